/*
 * Runs a hunter's trip from the search for an animal to the meat and skins brought home.
 * HunterUnit::makeTask starts a HunterTask, whose update moves m_phase through Searching, Aiming,
 * ArrowFlying, Hit and Finished, depending on the hunter's unit state. A search through FindPrey
 * brings the hunter near in legs, then a DeerRendezvousTask binds the animal until the shot. The
 * kill swaps the animal for a corpse and queues a HunterDeliveryTask, which carries the meat and
 * adds the skins. The task holds plain pointers to prey and arrow, so they must be cleared
 * whenever either leaves the map.
 */
#include "content/townsfolk/HunterTasks.h"

#include "content/buildings/AnimalCorpse.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/HunterUnit.h"
#include "framework/core/ActionQueue.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/Path.h"
#include "game/world/ProductionTask.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>

using game::map::Building;
using game::map::Coordinate;
using game::map::PathFinderResult;
using game::map::ResourceSlot;
using game::map::Unit;

namespace {

bool isWildAnimalLook(Unit* unit)
{
    const std::string look = varnholt::animalLook(unit);
    return look == "deer" || look == "bunny";
}

Coordinate hunterTileOf(const Unit* unit)
{
    return Coordinate(unit->getTileX(), unit->getTileY());
}

ResourceSlot* findSlot(Building* building, const game::eco::Resource* resource, std::uint32_t flags)
{
    return building ? building->findResourceSlot(resource, flags) : nullptr;
}

} // namespace

// ---- The search goal ----

FindPrey::FindPrey(game::map::TileMap* map, const std::vector<Unit*>& animals, int pathFlags)
    : PathFinderCallback(pathFlags), m_map(map), m_mutex(map->getMutex())
{
    // The tiles are those at the moment of the search and do not follow the animals. Of two
    // animals on one tile the later in the list takes the entry.
    for (Unit* animal : animals) {
        m_animals[{animal->getTileX(), animal->getTileY()}] = animal;
    }
    // The table is filled before the lock because nobody else knows this object yet; the map's
    // listener list is shared and needs it.
    std::lock_guard<glimmerix::Mutex> guard(*m_mutex);
    m_map->addListener(this);
}

FindPrey::~FindPrey()
{
    // Must leave the listeners before the object is gone, or the map would report removals to a
    // dead goal.
    std::lock_guard<glimmerix::Mutex> guard(*m_mutex);
    m_map->removeListener(this);
}

int FindPrey::evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area)
{
    auto it = m_animals.find({tile->x, tile->y});
    if (it == m_animals.end()) {
        return game::map::GoalAnswer::NotGoal;
    }
    if (area) {
        area->target = it->second;
        area->x = tile->x;
        area->y = tile->y;
        area->w = 1;
        area->h = 1;
    }
    return game::map::GoalAnswer::Goal;
}

// Ends the path at shooting distance instead of on the animal's tile. The squared distance must
// lie below the limit, equality is too far: an offset of 3 and 2 tiles gives 9 + 4 = 13 to
// compare. The straight line must be walkable too, so an animal behind an obstacle has to be
// approached further.
bool FindPrey::isGoalReached(const game::map::pathfinding::GoalArea& area, const Coordinate& c) const
{
    const int dx = c.x - area.x;
    const int dy = c.y - area.y;
    return dx * dx + dy * dy < ShotRangeSquared &&
           m_map->isLineWalkable(c, Coordinate(area.x, area.y), game::map::PathFlags::Default);
}

void FindPrey::onObjectRemoved(game::map::MapObject* object)
{
    // An animal has one entry at most, so the loop may stop after erasing, before the invalid
    // iterator is used again. Without this a search could return an animal that is gone.
    for (auto it = m_animals.begin(); it != m_animals.end(); ++it) {
        if (it->second == object) {
            m_animals.erase(it);
            return;
        }
    }
}

HunterNoPreyTicket::HunterNoPreyTicket() : BuildingTicket(0, "hunter_no_prey", "T_GAME_HINT_HUNTER_NODEAR") {}

std::shared_ptr<game::TicketInfo> HunterNoPreyTicket::getInstance()
{
    // One shared instance matters, as handlesTicket recognises the ticket by its pointer.
    static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<HunterNoPreyTicket>();
    return instance;
}

namespace varnholt {

// ---- The job ----

game::eco::ResourceList HunterUnit::getOutputs()
{
    game::eco::ResourceList outputs = TownieUnitClass::getOutputs();
    // Meat and skins share one amount, matching kill, which fills the corpse's stocks with the
    // same figure.
    outputs.add(&game::eco::Resources::meat, m_catch.amount);
    outputs.add(&game::eco::Resources::skins, m_catch.amount);
    return outputs;
}

game::map::UnitTask* HunterUnit::makeTask(Unit* unit)
{
    Building* workplace = unit->getWorkplace();
    // One full output is enough to stop hunting: with the skins at fill level 1.0 no hunter
    // leaves, even if the meat slot is empty. A missing slot does not hold the hunter back.
    for (const game::eco::ResourceAmount& output : getOutputs()) {
        ResourceSlot* slot = findSlot(workplace, output.resource, game::map::ResourceSlotInfo::Output);
        if (slot && slot->getStock() && slot->getStock()->getFillLevel() >= 1.0f) {
            return nullptr;
        }
    }
    const int state = unit->getState();
    if (state == Unit::StateVisibleWork || state == Unit::StateHiddenWork ||
        state == Unit::StateHiddenAction) {
        return nullptr;
    }
    return new HunterTask(unit);
}

bool HunterUnit::handlesTicket(const game::TicketEntry& entry)
{
    return entry.ticket == HunterNoPreyTicket::getInstance();
}

// ---- The hunt ----

HunterTask::HunterTask() : UnitTask(TypeName, nullptr, 1.0f) {}

HunterTask::HunterTask(Unit* hunter) : UnitTask(TypeName, hunter, 1.0f) {}

HunterTask::~HunterTask()
{
    // The arrow belongs to the map and may outlast the task, so it must not call back into a
    // deleted listener.
    forgetArrow();
}

void HunterTask::forgetArrow()
{
    if (m_arrow) {
        m_arrow->removeListener(this);
        m_arrow = nullptr;
    }
}

// The pointer is cleared first, so whatever clearTasks sets off finds no prey here. Clearing also
// drops the rendezvous, which lets the animal move and be hunted again.
void HunterTask::releasePrey()
{
    if (m_prey) {
        Unit* prey = m_prey;
        m_prey = nullptr;
        prey->clearTasks();
    }
}

void HunterTask::onFinished()
{
    // After a kill m_prey is already null and this does nothing; it matters when the hunt ends
    // with a living animal.
    releasePrey();
    forgetArrow();
}

void HunterTask::abort()
{
    UnitTask::abort();
    releasePrey();
    forgetArrow();
}

int HunterTask::onObjectRemoved(game::map::MapObject* object)
{
    // Losing the arrow does not fail the hunt, since the flight timer still leads to Hit. Losing
    // the prey does.
    if (object == m_arrow) {
        m_arrow = nullptr;
    }
    if (m_prey && object == m_prey) {
        m_prey = nullptr;
        return Failed;
    }
    return Running;
}

void HunterTask::onBulletHit(game::map::Bullet* bullet)
{
    bullet->removeListener(this);
    if (bullet == m_arrow) {
        m_arrow = nullptr;
    }
    // The arrow's report and the timer in update both lead to Hit, whichever comes first. The idle
    // state is needed because update calls kill only for an idle hunter.
    m_phase = Hit;
    getUnit()->setState(Unit::StateIdle);
}

std::vector<Unit*> HunterTask::findCandidates() const
{
    // Once an animal is bound, later searches look for that one alone, so the hunter does not
    // switch targets halfway.
    if (m_prey) {
        return {m_prey};
    }
    std::vector<Unit*> candidates;
    game::map::TileMap* map = getUnit()->getMap();
    if (!map) {
        return candidates;
    }
    for (Unit* unit : map->getUnits()) {
        // An animal with a rendezvous is already taken by a hunter and is left out.
        if (unit != getUnit() && isWildAnimalLook(unit) &&
            !dynamic_cast<DeerRendezvousTask*>(unit->getCurrentTask())) {
            candidates.push_back(unit);
        }
    }
    return candidates;
}

// Phases advance only while the hunter is idle or in visible work; in other states, such as
// walking, the call changes nothing. The phase is read again at the end, so a step that sets
// Finished ends the task in the same call.
int HunterTask::update(float dt)
{
    Unit* hunter = getUnit();
    const int state = hunter->getState();
    if (state == Unit::StateVisibleWork) {
        if (m_phase == Aiming) {
            m_timer -= dt;
            if (m_timer < 0.0f) {
                shoot();
            }
        } else if (m_phase == ArrowFlying) {
            m_timer -= dt;
            if (m_timer < 0.0f) {
                m_phase = Hit;
                hunter->setState(Unit::StateIdle);
            }
        } else if (m_phase == Hit) {
            // Applies after loading: a hunt saved while aiming comes back as Hit with the hunter
            // possibly still in its work state.
            hunter->setState(Unit::StateIdle);
        }
    } else if (state == Unit::StateIdle) {
        if (m_phase == Searching) {
            search();
        } else if (m_phase == Hit) {
            kill();
        }
    }
    return m_phase == Finished ? Done : Running;
}

void HunterTask::search()
{
    Unit* hunter = getUnit();
    Building* workplace = hunter->getWorkplace();
    game::GameInstance* game = hunter->getGame();
    const std::vector<Unit*> candidates = findCandidates();
    if (candidates.empty()) {
        // While this returns false the phase stays Searching, so the next idle update looks for
        // animals again and may drop the trip home.
        if (!hunter->goToBuilding(workplace, this)) {
            return;
        }
        hunter->changeState(Unit::StateComplaining, Wait);
        if (workplace && game && game->getTicketCenter()) {
            game->getTicketCenter()->postTicket(workplace, HunterNoPreyTicket::getInstance());
        }
        m_phase = Finished;
        return;
    }
    // The notice goes as soon as an animal exists, before it is known whether a path leads there.
    if (workplace && game && game->getTicketCenter()) {
        game->getTicketCenter()->removeTicket(workplace, HunterNoPreyTicket::getInstance());
    }
    auto goal = std::make_shared<FindPrey>(hunter->getMap(), candidates,
                                           hunter->getPathFlags() | game::map::PathFlags::Default);
    // The callback's copy of the goal keeps it alive until the result arrives, when its target is
    // read. FindPrey stores only units as targets, which makes the cast valid.
    findPath(goal, [this, goal](PathFinderResult result, const game::map::Path* path) {
        onSearchResult(result, path, static_cast<Unit*>(goal->target));
    });
}

void HunterTask::onSearchResult(PathFinderResult result, const game::map::Path* path, Unit* found)
{
    Unit* hunter = getUnit();
    const bool reached = (result == game::map::PathFound || result == game::map::PathPartial) && path;
    // A search cut short (a crowded path finder) names no animal but still shows the way.
    if (reached && path->size() >= FreezeDistance) {
        // Only the first Leg tiles are walked: a path of n tiles loses n - Leg from its end. The
        // phase stays Searching, so the next search starts from closer by and sees where the
        // animals have moved meanwhile.
        game::map::Path leg = *path;
        leg.removeLast(path->size() - Leg);
        hunter->followPath(leg);
        return;
    }
    if (!reached || !found) {
        hunter->changeState(Unit::StateNoPath, Wait);
        // Failures add up over the whole hunt, as no successful search resets the count. The hunt
        // ends on the first count above MaxRetries, not on reaching it.
        if (++m_retries > MaxRetries) {
            m_phase = Finished;
        }
        return;
    }
    const int n = path->size();
    // An animal bound earlier must be released before the pointer is overwritten, or it would keep
    // its rendezvous.
    if (found != m_prey) {
        releasePrey();
    }
    m_prey = found;
    // Clearing first stops the animal's own plans and also removes a rendezvous from an earlier
    // search, so repeated searches do not pile them up.
    m_prey->clearTasks();
    m_prey->addTask(new DeerRendezvousTask(m_prey, hunter));
    // A path this short means the hunter already stands where isGoalReached holds. A longer one is
    // walked with the phase still Searching, and the search after it leads here.
    if (n < 2) {
        const Coordinate from = hunterTileOf(hunter);
        const Coordinate to = hunterTileOf(m_prey);
        const int direction = Coordinate::toDirection(to.x - from.x, to.y - from.y);
        // A negative value means the offset gives no direction, so a fixed one is used.
        hunter->setDirection(direction < 0 ? 4 : direction);
        m_phase = Aiming;
        m_timer = AimTime;
        // Aiming and flight are timed by m_timer; the long state timer is there so that the work
        // state does not end before them.
        hunter->setStateTimer(99.0f);
        hunter->setActionName("");
        hunter->setState(Unit::StateVisibleWork);
    } else {
        hunter->followPath(*path);
    }
}

void HunterTask::shoot()
{
    Unit* hunter = getUnit();
    game::map::TileMap* map = hunter->getMap();
    if (!m_prey || !map) {
        // With the prey gone there is nothing to shoot at; going through Hit lets kill find no
        // prey and finish the hunt.
        m_phase = Hit;
        hunter->setState(Unit::StateIdle);
        return;
    }
    const Coordinate from = hunterTileOf(hunter);
    const Coordinate to = hunterTileOf(m_prey);
    auto* arrow = new game::map::Bullet(ArrowSprite, from.x, from.y, to.x, to.y);
    // Listening starts before the arrow joins the map, so no hit can go unnoticed.
    arrow->addListener(this);
    m_arrow = arrow;
    // The flight counts as over half a unit before the end: a distance of 4.5 takes 4.0 / Speed.
    // Below 0.5 the time is negative and the next update moves on to Hit.
    m_timer = (arrow->getDistance() - 0.5f) / game::map::Bullet::Speed;
    map->addObject(arrow);
    m_phase = ArrowFlying;
}

void HunterTask::kill()
{
    Unit* hunter = getUnit();
    if (!m_prey) {
        m_phase = Finished;
        return;
    }
    Unit* prey = m_prey;
    // Cleared before the animal is taken off the map, so that onObjectRemoved does not report the
    // hunter's own kill as a failure and onFinished does not touch the animal.
    m_prey = nullptr;
    game::map::TileMap* map = prey->getMap();
    if (!map) {
        m_phase = Finished;
        return;
    }
    AnimalCorpse& corpseClass = AnimalCorpse::forAppearance(animalLook(prey));
    Building* corpse = corpseClass.createBuilding(map->getGame());
    corpse->setOrientation(AnimalCorpse::orientationFor(prey->getDirection()));
    // The job's catch sets the amount; a hunter whose job is not a HunterUnit falls back to the
    // corpse's default.
    const float amount = getUnit()->getJob() && dynamic_cast<HunterUnit*>(getUnit()->getJob())
                             ? static_cast<HunterUnit*>(getUnit()->getJob())->getCatch().amount
                             : AnimalCorpse::Meat;
    for (ResourceSlot* slot : corpse->getResourceSlots()) {
        if (slot->getStock()) {
            slot->getStock()->setClamped(amount);
        }
    }
    const bool placed = AnimalCorpse::placeNear(map, corpse, prey->getTileX(), prey->getTileY());
    if (!placed) {
        // No tile of the map takes the corpse: the animal goes without meat for the hunter.
        delete corpse;
        // With a null corpse findSlot yields no source below, and the hunt ends without a
        // delivery.
        corpse = nullptr;
    }
    // The animal's look, direction and tile have all been read by now; the corpse needs them, so
    // the removal has to stay after its placing.
    map->releaseLater(prey);
    map->removeObject(prey);

    Building* workplace = hunter->getWorkplace();
    ResourceSlot* source =
        findSlot(corpse, &game::eco::Resources::meat, game::map::ResourceSlotInfo::Harvest);
    ResourceSlot* target =
        findSlot(workplace, &game::eco::Resources::meat, game::map::ResourceSlotInfo::Output);
    if (source && target) {
        // Put at the front so the meat is fetched before any task already waiting. Without a
        // workplace slot for meat the corpse simply stays where it is.
        hunter->addTaskFront(new HunterDeliveryTask(hunter, source, target));
    }
    m_phase = Finished;
}

void HunterTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    UnitTask::write(chunk, context);
    chunk.write32(getPriority());
    // Neither the arrow nor the timer is saved, so a hunt caught in these phases is stored as Hit
    // and kills its prey soon after loading.
    const std::int32_t phase = m_phase == Aiming || m_phase == ArrowFlying ? Hit : m_phase;
    chunk.write32(phase);
    chunk.write16(m_prey ? context.getNumber(m_prey) : game::map::TileMapSerializingContext::NoNumber);
}

void HunterTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    float priority = 1.0f;
    // The fields must be read in the order write stores them: priority, phase, prey.
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    setPriority(priority);
    std::int32_t phase = Searching;
    chunk.read32(phase);
    // A phase outside the known range restarts the search instead of leaving update with a value
    // it has no branch for.
    m_phase = phase >= Searching && phase <= Finished ? phase : Searching;
    std::uint16_t prey = game::map::TileMapSerializingContext::NoNumber;
    chunk.read16(prey);
    // A number that names no unit gives null as well: a loaded Hit then finishes without a kill,
    // while Searching picks a new animal.
    m_prey = prey == game::map::TileMapSerializingContext::NoNumber
                 ? nullptr
                 : dynamic_cast<Unit*>(context.getObjectByNumber(prey));
}

// ---- The frozen animal ----

DeerRendezvousTask::DeerRendezvousTask() : UnitTask(TypeName, nullptr, 0.0f) {}

DeerRendezvousTask::DeerRendezvousTask(Unit* animal, Unit* hunter)
    : UnitTask(TypeName, animal, 0.0f), m_hunter(hunter)
{
}

int DeerRendezvousTask::onObjectRemoved(game::map::MapObject* object)
{
    // When the hunter leaves the map the task fails, so the animal does not stay bound to someone
    // who will never come.
    if (m_hunter && object == m_hunter) {
        m_hunter = nullptr;
        return Failed;
    }
    return Running;
}

void DeerRendezvousTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    UnitTask::write(chunk, context);
    chunk.write16(m_hunter ? context.getNumber(m_hunter) : game::map::TileMapSerializingContext::NoNumber);
}

void DeerRendezvousTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    std::uint16_t hunter = game::map::TileMapSerializingContext::NoNumber;
    chunk.read16(hunter);
    m_hunter = hunter == game::map::TileMapSerializingContext::NoNumber
                   ? nullptr
                   : dynamic_cast<Unit*>(context.getObjectByNumber(hunter));
}

// ---- The way home ----

HunterDeliveryTask::HunterDeliveryTask() : PickUpTask(TypeName)
{
    setReportMissing(false);
}

HunterDeliveryTask::HunterDeliveryTask(Unit* hunter, ResourceSlot* source, ResourceSlot* target)
    : PickUpTask(hunter, {&game::eco::Resources::meat, Request}, source, target, 0.0f)
{
    // Set in both constructors, so a loaded delivery behaves like a new one.
    setReportMissing(false);
}

void HunterDeliveryTask::onDelivering(ResourceSlot* target)
{
    const game::eco::ResourceAmount& carried = getUnit()->getCarried();
    if (carried.resource == &game::eco::Resources::meat && carried.amount != 0.0f) {
        // The skins match the meat that really arrives: 2 carried meat give 2 skins. The figure is
        // noted here, while the load is still in hand, and used in onFinished.
        m_followUp = {&game::eco::Resources::skins, carried.amount};
    }
}

void HunterDeliveryTask::onFinished()
{
    PickUpTask::onFinished();
    if (m_followUp.resource && m_followUp.amount != 0.0f) {
        // The skins come from a production task without inputs, not from a second walk to the
        // corpse. Emptying m_followUp afterwards keeps a repeated call from producing them twice.
        getUnit()->addTaskFront(new game::map::ProductionTask(getUnit(), {}, m_followUp));
        m_followUp = {};
    }
}

} // namespace varnholt
