/*
 * Puts the chosen town events into a started game and tallies what they lead to. The constructor
 * adds the events through addEvents, stocks and furnishes the town for them, notes the starting
 * states and registers as a listener on the map and the game. From then on tallies arrive two
 * ways: the listener callbacks count collapses, removed units, duels and skins as they happen,
 * while afterFrame has count compare the town with its last scan when the game second changes.
 * Both write into m_counts, which starts from the carried counts and which print shows. For a
 * loaded game, addEvents runs before the load and the constructor after it with `resumed` set, so
 * the events are not added twice.
 */
#include "tools/headless/TownEventRun.h"

#include "content/buildings/Gatherers.h"
#include "content/buildings/Headquarters.h"
#include "content/buildings/ResidenceBase.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/DeerController.h"
#include "content/townsfolk/DuelAction.h"
#include "content/townsfolk/FairAndRespawnEvents.h"
#include "content/townsfolk/FemaleController.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/HunterUnit.h"
#include "content/townsfolk/LeaveTownTask.h"
#include "content/townsfolk/MerchantController.h"
#include "content/townsfolk/PlagueTasks.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/TownEvents.h"
#include "content/townsfolk/TownieController.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"
#include "tools/headless/BanditEventRun.h"
#include "tools/headless/MilitaryRun.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace vhtown {

namespace {

// The respawn event, counting the deer and townsfolk each of its updates brings.
class CountingRespawnEvent : public varnholt::RespawnEvent {
public:
    using RespawnEvent::RespawnEvent;

    void update(float dt) override
    {
        // The two walks over the units are skipped while both timers outlast this step: with 5 s
        // and 8 s left and a dt of 0.1, the base update runs alone. Once either timer would reach
        // zero, the units are counted before and after it.
        if (deerTimer - dt > 0.0f && townieTimer - dt > 0.0f) {
            RespawnEvent::update(dt);
            return;
        }
        const auto [deerBefore, townsfolkBefore] = census();
        RespawnEvent::update(dt);
        const auto [deerAfter, townsfolkAfter] = census();
        // The net growth of this one update is added; a drop adds nothing, so the totals never
        // fall.
        spawnedDeer += deerAfter > deerBefore ? deerAfter - deerBefore : 0;
        spawnedTownsfolk += townsfolkAfter > townsfolkBefore ? townsfolkAfter - townsfolkBefore : 0;
    }

    // Running totals of this event object, starting at zero; TownEventRun::count reads them and
    // adds the carried counts.
    long spawnedDeer = 0;
    long spawnedTownsfolk = 0;

private:
    // Returns deer first, then townsfolk; without a game or a map both are 0. A unit is recognised
    // by its controller's class, and one without a controller matches neither.
    std::pair<long, long> census() const
    {
        long deer = 0;
        long townsfolk = 0;
        if (game::map::TileMap* map = getGame() ? getGame()->getMap() : nullptr) {
            for (const game::map::Unit* unit : map->getUnits()) {
                const game::map::UnitController* controller = unit->getController();
                deer += dynamic_cast<const varnholt::DeerController*>(controller) ? 1 : 0;
                townsfolk += dynamic_cast<const varnholt::TownieController*>(controller) ||
                                     dynamic_cast<const varnholt::FemaleController*>(controller)
                                 ? 1
                                 : 0;
            }
        }
        return {deer, townsfolk};
    }
};

// The residence's treasury: its coins slot with the treasury flag.
game::map::ResourceSlot* treasuryOf(const game::map::Building* building)
{
    // Null for a building that is no residence, so count can pass any building of the map.
    if (!dynamic_cast<const varnholt::ResidenceBase*>(building->getBuildingClass())) {
        return nullptr;
    }
    for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
        if (slot->getDefinition()->hasFlag(varnholt::ResidenceBase::TreasuryFlag) &&
            slot->getStock()->getResource() == &game::eco::Resources::coins) {
            return slot;
        }
    }
    return nullptr;
}

} // namespace

// Each row ties a name to a member of TownEventOptions, through which parseTownEvents sets the
// switch without knowing the events. The table is built on the first call and lives until the
// program ends, so the returned reference stays valid.
const std::vector<std::pair<std::string, bool TownEventOptions::*>>& townEventNames()
{
    static const std::vector<std::pair<std::string, bool TownEventOptions::*>> names = {
        {"fire", &TownEventOptions::fire},       {"plague", &TownEventOptions::plague},
        {"fair", &TownEventOptions::fair},       {"respawn", &TownEventOptions::respawn},
        {"bandits", &TownEventOptions::bandits},
    };
    return names;
}

// Switches are only turned on, never off, and names must match exactly, without spaces. Names
// before an unknown one have already taken effect: "fire,foo" sets `fire` and then returns false.
bool parseTownEvents(const std::string& list, TownEventOptions& out)
{
    std::stringstream stream(list);
    std::string name;
    bool any = false;
    while (std::getline(stream, name, ',')) {
        bool known = false;
        // The loop does not stop at a match, because "all" has to match every row.
        for (const auto& [eventName, flag] : townEventNames()) {
            if (name == eventName || name == "all") {
                out.*flag = true;
                known = true;
            }
        }
        if (!known) {
            return false;
        }
        any = true;
    }
    // False for an empty list, which never enters the loop. An empty name between two commas is
    // unknown and fails above, while a trailing comma as in "fire," yields no further name and
    // passes.
    return any;
}

void TownEventRun::addEvents(game::GameInstance& game, const TownEventOptions& options)
{
    // A fire draw every 90 s and a plague draw every 3 minutes, each far likelier than in play.
    game::ModifierSet* modifiers = game.getModifiers();
    if (options.fire) {
        modifiers->add(game::Modifier("mod_event_fire_timeout", "headless", 0.05f));
        modifiers->add(game::Modifier("mod_event_fire_chance", "headless", 2.0f));
        game.unlockKey("building_blacksmith_constructed");
        game.addGameEvent(new varnholt::FireGameEvent(&game));
    }
    if (options.plague) {
        modifiers->add(game::Modifier("mod_event_plague_timeout", "headless", 0.2f));
        modifiers->add(game::Modifier("mod_event_plague_chance", "headless", 10.0f));
        game.addGameEvent(new varnholt::PlagueGameEvent(&game));
    }
    // The fair and the respawning run at the game's own pace.
    if (options.fair) {
        game.addGameEvent(new varnholt::FairgroundEvent(&game));
    }
    if (options.respawn) {
        // The counting subclass stands in for the plain respawn event; count finds it again among
        // the game's events by its type, so no pointer is kept here.
        game.addGameEvent(new CountingRespawnEvent(&game));
    }
    if (options.bandits) {
        BanditEventRun::addEvent(game);
    }
    // Runs once after the last add, so that one recompute takes in the modifiers of all chosen
    // events.
    modifiers->recompute();
}

// The order matters: the events and stores come first, then the merchant's stand, then the
// starting states, and the listeners last, so that the setup itself raises no counts through the
// callbacks.
TownEventRun::TownEventRun(game::GameInstance& game, const TownEventOptions& options,
                           const TownEventCounts& counts, bool resumed)
    : m_game(game), m_carried(counts), m_counts(counts)
{
    if (!resumed) {
        addEvents(game, options);
    }
    if (options.plague && !resumed) {
        // The town grows no herbs: the medical centres start with a full herb store.
        for (game::map::Building* building : game.getMap()->getBuildings()) {
            if (varnholt::isOfFamily(building, varnholt::family::MedicalCenter)) {
                for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
                    if (slot->getStock()->getResource() == game::eco::Resource::findByName("herbs")) {
                        slot->getStock()->setClamped(slot->getCapacity());
                    }
                }
            }
        }
    }
    // Also done for a resumed game; placeMerchant does nothing when the loaded town already has
    // the place or the merchant's unit.
    if (options.respawn || options.fair) {
        placeMerchant();
    }
    // The merchant's state and the fair are noted before the first scan, so a merchant already
    // available or a fair already running at the start counts as neither an arrival nor a new
    // fair.
    if (game::eco::Merchant* merchant = game.getMerchant()) {
        m_merchantState = merchant->getState();
    }
    m_fair = varnholt::FairgroundEvent::isFairRunning(&game);
    game.getMap()->addListener(this);
    // The cast names the base under which this object registers; the destructor removes it with
    // the same one.
    game.addListener(static_cast<game::ProductionListener*>(this));
    if (options.bandits) {
        m_bandits = std::make_unique<BanditEventRun>(game, resumed);
        // MilitaryRun is given the bandit run by reference, so that one is created first. The
        // header declares m_military after m_bandits, which destroys it before the object it was
        // given.
        m_military = std::make_unique<MilitaryRun>(game, *m_bandits, resumed);
    }
}

// The map and the game were given a pointer to this object, so it signs off from both before it
// goes. The game is held by reference and must outlive this run.
TownEventRun::~TownEventRun()
{
    if (game::map::TileMap* map = m_game.getMap()) {
        map->removeListener(this);
    }
    m_game.removeListener(static_cast<game::ProductionListener*>(this));
}

// Safe to call on any town: an existing place or merchant unit ends it early, and so does a town
// without headquarters. With several headquarters the last one in the list is used.
void TownEventRun::placeMerchant()
{
    game::map::TileMap* map = m_game.getMap();
    game::map::Building* headquarters = nullptr;
    for (game::map::Building* building : map->getBuildings()) {
        if (dynamic_cast<const varnholt::HeadquartersPlace*>(building->getBuildingClass())) {
            return;
        }
        if (dynamic_cast<const varnholt::Headquarters*>(building->getBuildingClass())) {
            headquarters = building;
        }
    }
    for (const game::map::Unit* unit : map->getUnits()) {
        if (dynamic_cast<const varnholt::MerchantController*>(unit->getController())) {
            return;
        }
    }
    if (!headquarters) {
        return;
    }
    // The headquarters' place on the nearest free ground around the castle, where the merchant
    // stands; without room the merchant stands at the castle itself.
    varnholt::HeadquartersPlace& placeClass = varnholt::getStaticBuildings().headquartersPlace;
    game::map::Building* place = placeClass.createBuilding(&m_game);
    const int x0 = headquarters->getTileX();
    const int y0 = headquarters->getTileY();
    // Searches outwards in square rings, up to 12 tiles away. A tile belongs to the ring when its
    // larger offset equals `ring`: for ring 2, 16 of the 25 offsets pass, and the inner 9 are
    // skipped before placeBuilding is tried on them. The first tile that accepts the place ends
    // the search.
    for (int ring = 1; ring <= 12; ++ring) {
        for (int dx = -ring; dx <= ring; ++dx) {
            for (int dy = -ring; dy <= ring; ++dy) {
                if ((std::abs(dx) == ring || std::abs(dy) == ring) &&
                    map->placeBuilding(x0 + dx, y0 + dy, place)) {
                    varnholt::HeadquartersPlace::spawnMerchant(place, map);
                    return;
                }
            }
        }
    }
    // No tile took the place, so it never reached the map and still belongs to this function.
    delete place;
    varnholt::HeadquartersPlace::spawnMerchant(headquarters, map);
}

void TownEventRun::onBuildingDemolished(game::map::Building*, const std::string& cause)
{
    // Other causes of demolition are not counted.
    if (cause == "fire") {
        ++m_counts.collapses;
    }
}

void TownEventRun::onObjectRemoved(game::map::MapObject* object)
{
    if (auto* unit = dynamic_cast<game::map::Unit*>(object)) {
        // Units without a controller and those that are no inhabitants are left out. Every other
        // removed unit goes into exactly one of three counts, chosen by the task it holds at this
        // moment.
        if (unit->getController() && unit->getController()->isInhabitant()) {
            // A unit without a task gets an empty name, which matches neither task type below and
            // so ends among the other losses.
            const std::string task =
                unit->getCurrentTask() ? unit->getCurrentTask()->getSerialTypeName() : std::string();
            if (task == varnholt::LeaveTownTask::TypeName) {
                ++m_counts.departures;
            } else if (task == varnholt::TownieDiesTask::TypeName) {
                ++m_counts.plagueDeaths;
            } else {
                ++m_counts.otherLosses;
            }
        }
        return;
    }
    // A duel takes its battleground off the map in the update that ends it, and goes with it: its
    // state can only be read here.
    auto* ground = dynamic_cast<game::map::Building*>(object);
    const auto* duel =
        ground ? dynamic_cast<const varnholt::DuelAction*>(varnholt::RaidAction::findRaidAction(ground))
               : nullptr;
    // The range check takes in the states from Succeeded to Defeated and relies on their order in
    // the enum. A duel removed in an earlier state is not counted.
    if (duel && duel->getState() >= varnholt::RaidAction::Succeeded &&
        duel->getState() <= varnholt::RaidAction::Defeated) {
        ++m_counts.duels;
    }
}

void TownEventRun::onResourceProduced(game::map::Unit* unit, const game::eco::Resource* resource,
                                      float amount)
{
    // Only skins made by a unit with the hunter's job count; the unit may be null. The amount is
    // cut to whole skins per call, so 2.7 adds 2.
    if (resource == &game::eco::Resources::skins && unit &&
        dynamic_cast<const varnholt::HunterUnit*>(unit->getJob())) {
        m_counts.skins += static_cast<long>(amount);
    }
}

// Call it after each frame: the bandit and military runs get every frame, the scan only those in
// which the playtime shows a new second. m_lastSecond starts at -1, so the first frame of a run
// scans at playtime 0 too.
void TownEventRun::afterFrame()
{
    if (m_bandits) {
        m_bandits->afterFrame();
    }
    if (m_military) {
        m_military->afterFrame();
    }
    const int second = m_game.getProperties().get<int>("map.playtime", 0);
    if (second != m_lastSecond) {
        m_lastSecond = second;
        count();
    }
}

void TownEventRun::count()
{
    // What this second's scan sees replaces what the last one saw: objects that are gone drop out,
    // and a fire, raid or townie is new when the last scan did not see it.
    game::map::TileMap* map = m_game.getMap();
    // The pointers in these sets and maps serve as keys for recognising an object and are never
    // followed, so the previous scan may still hold some whose objects are gone.
    std::set<const void*> fires;
    std::set<const void*> finishedRaids;
    std::map<const void*, float> cabinMeat;
    std::map<const void*, float> treasuries;
    std::map<const game::map::Unit*, bool> ill;
    // These two are figures of the moment and start anew with each scan, unlike the totals in
    // m_counts.
    m_burning = 0;
    m_repairs = 0;
    for (game::map::Building* building : map->getBuildings()) {
        if (varnholt::FireAction* fire = varnholt::FireAction::findActive(building)) {
            // Looked up in the last scan's set but stored in the new one, so a fire burning for 30
            // scans counts once.
            m_counts.fires += m_fires.count(fire) == 0 ? 1 : 0;
            fires.insert(fire);
            ++m_burning;
        }
        for (game::map::BuildingAction* action : building->getActions()) {
            // Duels are counted as their battlegrounds go (onObjectRemoved).
            const auto* raid = dynamic_cast<const varnholt::RaidAction*>(action);
            if (raid && !dynamic_cast<const varnholt::DuelAction*>(raid) &&
                raid->getState() >= varnholt::RaidAction::Succeeded &&
                raid->getState() <= varnholt::RaidAction::Defeated) {
                // A finished raid can stay on its building over several scans; it counts in the
                // first that sees it finished.
                m_counts.raids += m_finishedRaids.count(raid) == 0 ? 1 : 0;
                finishedRaids.insert(raid);
            }
        }
        if (dynamic_cast<const varnholt::HuntersHome*>(building->getBuildingClass())) {
            for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
                if (slot->getStock()->getResource() == &game::eco::Resources::meat) {
                    const float amount = slot->getStock()->getAmount();
                    const auto known = m_cabinMeat.find(building);
                    const float before = known != m_cabinMeat.end() ? known->second : 0.0f;
                    // Only a rise counts, rounded to the nearest whole: from 12 to 14.6 adds 3. A
                    // fall adds nothing but still becomes the new base, so meat used up and
                    // brought in again counts again. A cabin the last scan did not know starts
                    // from 0.
                    m_counts.meat += amount > before ? static_cast<long>(amount - before + 0.5f) : 0;
                    cabinMeat[building] = amount;
                }
            }
        }
        if (game::map::ResourceSlot* treasury = treasuryOf(building)) {
            const float amount = treasury->getStock()->getAmount();
            const auto known = m_treasuries.find(building);
            // Counts the rise, not the coins: from 10 to 50 is one collection. A treasury seen for
            // the first time is only recorded, as there is no earlier amount to compare it with.
            m_counts.collections += known != m_treasuries.end() && amount > known->second ? 1 : 0;
            treasuries[building] = amount;
        }
    }
    const bool fair = varnholt::FairgroundEvent::isFairRunning(&m_game);
    // Counts the change from no fair to a running one, so a fair lasting many scans counts once.
    m_counts.fairs += fair && !m_fair ? 1 : 0;
    m_fair = fair;
    if (game::eco::Merchant* merchant = m_game.getMerchant()) {
        const int state = merchant->getState();
        if (state != m_merchantState) {
            // Any change into the available state is an arrival, but a departure must go straight
            // from available to unavailable. The old state is needed for that test, so
            // m_merchantState is updated last.
            m_counts.merchantArrivals += state == game::eco::Merchant::StateAvailable ? 1 : 0;
            m_counts.merchantDepartures += state == game::eco::Merchant::StateUnavailable &&
                                                   m_merchantState == game::eco::Merchant::StateAvailable
                                               ? 1
                                               : 0;
            m_merchantState = state;
        }
    }
    // Rebuilt from the carried counts on each scan, because the event holds running totals: with 3
    // carried and 2 spawned the result stays 5, where adding to the last result would give 5, 7,
    // 9.
    m_counts.respawnedDeer = m_carried.respawnedDeer;
    m_counts.respawnedTownsfolk = m_carried.respawnedTownsfolk;
    for (game::GameEvent* event : m_game.getGameEvents()) {
        if (const auto* respawn = dynamic_cast<const CountingRespawnEvent*>(event)) {
            m_counts.respawnedDeer += respawn->spawnedDeer;
            m_counts.respawnedTownsfolk += respawn->spawnedTownsfolk;
        }
    }
    for (game::map::Unit* unit : map->getUnits()) {
        const varnholt::BasicTownieController* controller = varnholt::getTownieController(unit);
        if (!controller) {
            continue;
        }
        // A unit unknown to the last scan counts as healthy before, so one first seen ill is an
        // infection. A cure needs a unit seen ill last time and well now; one that left the map
        // while ill is no cure.
        const auto known = m_ill.find(unit);
        const bool wasIll = known != m_ill.end() && known->second;
        if (controller->isIll() && !wasIll) {
            ++m_counts.infections;
        } else if (!controller->isIll() && wasIll) {
            ++m_counts.cures;
        }
        ill[unit] = controller->isIll();
        if (unit->getCurrentTask() && unit->getCurrentTask()->getSerialTypeName() == "visit_carpenter") {
            ++m_repairs;
        }
    }
    // The new scan replaces the old one only here, after the loops above have made all their
    // comparisons with it.
    m_fires = std::move(fires);
    m_finishedRaids = std::move(finishedRaids);
    m_cabinMeat = std::move(cabinMeat);
    m_treasuries = std::move(treasuries);
    m_ill = std::move(ill);
}

// Prints the totals so far; the fires burning and the repairs under way are those of the last
// scan, up to a game second old.
void TownEventRun::print() const
{
    if (m_bandits) {
        m_bandits->print();
    }
    std::printf("fires: %ld started, %ld burning now, %ld collapsed; carpenters repairing now: %ld\n",
                m_counts.fires, m_burning, m_counts.collapses, m_repairs);
    // The deaths come from the game's own property, not from m_counts.plagueDeaths, and an unset
    // property prints as 0.
    std::printf("plague: %ld infections, %ld cures, %s deaths\n", m_counts.infections, m_counts.cures,
                m_game.getProperties().getString("achievement.lostPlague").empty()
                    ? "0"
                    : m_game.getProperties().getString("achievement.lostPlague").c_str());
    std::printf("fair: %ld fairs; respawned: %ld deer, %ld townsfolk\n", m_counts.fairs,
                m_counts.respawnedDeer, m_counts.respawnedTownsfolk);
    std::printf("hunters: %ld meat brought home, %ld skins made; tax collectors: %ld treasuries filled\n",
                m_counts.meat, m_counts.skins, m_counts.collections);
    std::string stand = "no unit";
    // The merchant's position is read from the map at the time of printing; "no unit" stays when
    // no unit has the merchant's controller.
    for (const game::map::Unit* unit : m_game.getMap()->getUnits()) {
        if (dynamic_cast<const varnholt::MerchantController*>(unit->getController())) {
            stand =
                "its unit at " + std::to_string(unit->getTileX()) + "," + std::to_string(unit->getTileY());
        }
    }
    std::printf("merchant: %ld arrivals, %ld departures (%s); raids: %ld finished, %ld duels\n",
                m_counts.merchantArrivals, m_counts.merchantDepartures, stand.c_str(), m_counts.raids,
                m_counts.duels);
}

} // namespace vhtown
