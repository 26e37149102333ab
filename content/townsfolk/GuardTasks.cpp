/*
 * Lets guards chase bandits and step into raids. GuardCatchBanditTask picks a bandit through
 * FindBanditPathIntersection, tries to meet it on its route and, when near enough, places a
 * battleground where both join a duel; if the bandit is already in another kind of raid, the guard
 * is given a GuardRaidTask for that building. GuardRaidTask finds its building through FindRaid.
 * Both goals collect their candidates before the search and listen to the map, so that removed
 * objects drop out. Search results arrive in callbacks, which leave them in the task's members for
 * later updates.
 */
#include "content/townsfolk/GuardTasks.h"

#include "content/townsfolk/DuelAction.h"
#include "content/townsfolk/GuardUnit.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidFx.h"
#include "content/townsfolk/RaidTickets.h"
#include "framework/core/ActionQueue.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/FindPathTo.h"
#include "game/world/Path.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "platform/chunks/DataChunk.h"

#include <cstdlib>
#include <mutex>

using game::map::Building;
using game::map::Coordinate;
using game::map::PathFinderResult;
using game::map::Unit;

namespace {

Coordinate tileOf(const Unit* unit)
{
    return Coordinate(unit->getTileX(), unit->getTileY());
}

// A partial path counts as success: it brings the guard closer, and the hunt decides anew when the
// guard is idle again.
bool reached(PathFinderResult result)
{
    return result == game::map::PathFound || result == game::map::PathPartial;
}

} // namespace

// ---- The hunt's goal ----

FindBanditPathIntersection::FindBanditPathIntersection(game::map::TileMap* map, std::vector<Unit*> bandits,
                                                       int pathFlags)
    : PathFinderCallback(pathFlags), m_map(map), m_mutex(map->getMutex()), m_bandits(std::move(bandits))
{
    priorityClass = 1;
    maxAreas = 0;
    std::lock_guard<glimmerix::Mutex> guard(*m_mutex);
    m_map->addListener(this);
}

// Pairs with the registration in the constructor, also under the map's mutex; without it the map
// would go on notifying a destroyed goal.
FindBanditPathIntersection::~FindBanditPathIntersection()
{
    std::lock_guard<glimmerix::Mutex> guard(*m_mutex);
    m_map->removeListener(this);
}

// Must run before the search starts, because evaluate and listGoalTiles look only at the tiles
// gathered here.
void FindBanditPathIntersection::build()
{
    m_tiles.clear();
    for (Unit* bandit : m_bandits) {
        const int state = bandit->getState();
        // Bandits in other states add no tiles and so cannot be found by this search.
        if (state != Unit::StateIdle && state != Unit::StateWalking && state != Unit::StateQueued &&
            state != Unit::StateWaitingForPath) {
            continue;
        }
        // The bandit's own tile is always a goal. Where bandits share a tile, the one entered last
        // owns it.
        m_tiles[{bandit->getTileX(), bandit->getTileY()}] = bandit;
        const game::map::Path& path = bandit->getPath();
        if (state != Unit::StateWalking) {
            continue;
        }
        // Only the part still ahead is of use for an interception: at node 3 of a path with 8
        // tiles, nodes 3 to 7 are added.
        for (int i = bandit->getPathNode(); i < path.size(); ++i) {
            const Coordinate c = path.tileAt(i);
            m_tiles[{c.x, c.y}] = bandit;
        }
    }
    m_built = true;
}

int FindBanditPathIntersection::evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area)
{
    auto it = tile ? m_tiles.find({tile->x, tile->y}) : m_tiles.end();
    if (it == m_tiles.end()) {
        return game::map::GoalAnswer::NotGoal;
    }
    if (area) {
        // The target tells the search's callback which bandit the reached tile belongs to, even
        // when that bandit is still some way off.
        area->target = it->second;
        area->x = tile->x;
        area->y = tile->y;
        area->w = 1;
        area->h = 1;
    }
    return game::map::GoalAnswer::Goal;
}

bool FindBanditPathIntersection::listGoalTiles(const game::map::TileMap& map,
                                               std::vector<Coordinate>& tiles) const
{
    // Lists the same tiles that evaluate accepts, so the two must go on reading the same map.
    for (const auto& entry : m_tiles) {
        tiles.emplace_back(entry.first.first, entry.first.second);
    }
    return true;
}

void FindBanditPathIntersection::onObjectRemoved(game::map::MapObject* object)
{
    // One bandit can own many tiles, so the whole map is swept. erase returns the next iterator,
    // which keeps the loop valid.
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        it = it->second == object ? m_tiles.erase(it) : std::next(it);
    }
    // The callback casts and uses the target, so it must not keep pointing at a removed unit.
    if (target == object) {
        target = nullptr;
    }
}

// ---- The raid task's goal ----

FindRaid::FindRaid(Unit* guard, Building* preset, game::map::UnitTask* goalTask, int pathFlags)
    : PathFinderCallback(pathFlags), m_map(guard->getMap()), m_mutex(m_map->getMutex()), m_preset(preset)
{
    task = goalTask;
    for (Building* building : m_map->getBuildings()) {
        // A preset narrows the search to that one building; without one, each building on the map
        // is considered.
        if (preset && building != preset) {
            continue;
        }
        if (!varnholt::GuardUnit::canJoinRaid(guard, building)) {
            continue;
        }
        // A raid the guard could join but the task turns down is kept apart, so that evaluate
        // answers Refused for it and not just NotGoal.
        if (task && !task->canVisit(building)) {
            m_refused.insert(building);
        } else {
            m_raids.insert(building);
        }
        // Refused buildings are listed as well, so listGoalTiles covers more than the tiles
        // evaluate accepts.
        m_areas.emplace_back(Coordinate(building->getTileX(), building->getTileY()),
                             Coordinate(building->getWidth(), building->getHeight()));
    }
    // Registered once the sets are filled; from here on removals are taken out of them by
    // onObjectRemoved.
    std::lock_guard<glimmerix::Mutex> lock(*m_mutex);
    m_map->addListener(this);
}

FindRaid::~FindRaid()
{
    std::lock_guard<glimmerix::Mutex> lock(*m_mutex);
    m_map->removeListener(this);
}

int FindRaid::evaluate(const game::map::Tile* tile, game::map::pathfinding::GoalArea* area)
{
    const Building* building = tile ? tile->building : nullptr;
    if (!building) {
        return game::map::GoalAnswer::NotGoal;
    }
    // With a preset, any other building is refused outright, whatever the sets hold.
    if (m_preset && building != m_preset) {
        return game::map::GoalAnswer::Refused;
    }
    if (m_refused.count(building) != 0) {
        return game::map::GoalAnswer::Refused;
    }
    if (m_raids.count(building) == 0) {
        return game::map::GoalAnswer::NotGoal;
    }
    // The whole footprint becomes the goal area, whichever of its tiles was tested.
    if (area) {
        area->target = const_cast<Building*>(building);
        area->x = building->getTileX();
        area->y = building->getTileY();
        area->w = building->getWidth();
        area->h = building->getHeight();
    }
    return game::map::GoalAnswer::Goal;
}

bool FindRaid::listGoalTiles(const game::map::TileMap& map, std::vector<Coordinate>& tiles) const
{
    for (const auto& [origin, size] : m_areas) {
        // An origin of (4, 7) with size (2, 3) gives the six tiles with x from 4 to 5 and y from 7
        // to 9.
        for (int i = 0; i < size.x; ++i) {
            for (int j = 0; j < size.y; ++j) {
                tiles.emplace_back(origin.x + i, origin.y + j);
            }
        }
    }
    return true;
}

void FindRaid::onObjectRemoved(game::map::MapObject* object)
{
    for (std::set<const Building*>* buildings : {&m_raids, &m_refused}) {
        for (auto it = buildings->begin(); it != buildings->end(); ++it) {
            // The set holds buildings while the removed object comes as its base type, so the
            // pointers are compared as the base type. The loop must stop after erase, since the
            // iterator is no longer valid, and a set holds a building only once.
            if (static_cast<const game::map::MapObject*>(*it) == object) {
                buildings->erase(it);
                break;
            }
        }
    }
    if (target == object) {
        target = nullptr;
    }
}

namespace varnholt {

// ---- The hunt ----

GuardCatchBanditTask::GuardCatchBanditTask() : UnitTask(TypeName, nullptr, 1.0f) {}

GuardCatchBanditTask::GuardCatchBanditTask(Unit* guard) : UnitTask(TypeName, guard, 1.0f) {}

// The charge begun here is ended by onFinished or by abort, so an end by either way must call
// endCharge.
void GuardCatchBanditTask::onStart()
{
    GuardUnit::startCharge(getUnit());
}

void GuardCatchBanditTask::onFinished()
{
    GuardUnit::endCharge(getUnit());
}

void GuardCatchBanditTask::abort()
{
    GuardUnit::endCharge(getUnit());
    UnitTask::abort();
}

int GuardCatchBanditTask::onObjectRemoved(game::map::MapObject* object)
{
    if (!object) {
        return Running;
    }
    // The pointer is cleared before failing, since callbacks and updates compare against m_target
    // or use it.
    if (object == m_target) {
        m_target = nullptr;
        return Failed;
    }
    Unit* guard = getUnit();
    // A guard that loses its workplace gives up the hunt too.
    return guard && object == guard->getWorkplace() ? Failed : Running;
}

void GuardCatchBanditTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    // read starts at the priority, so the type name must already have been consumed when it is
    // called. The order of the other two values must match read.
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
    chunk.write16(context.getReference(m_target));
}

void GuardCatchBanditTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    float priority = 0.0f;
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    setPriority(priority);
    m_target = game::map::readUnitRef(chunk, context);
    // The progress of the chase is not saved: a loaded hunt starts fresh from its target, or
    // searches for one if there is none.
    m_lastX = 0;
    m_lastY = 0;
    m_done = false;
}

void GuardCatchBanditTask::setTarget(Unit* bandit)
{
    // Searches report the same bandit again and again; returning here keeps the discovery notice
    // to one per change of target.
    if (bandit == m_target) {
        return;
    }
    m_target = bandit;
    game::GameInstance* game = bandit ? bandit->getGame() : nullptr;
    if (game && game->getTicketCenter()) {
        game->getTicketCenter()->postTicket(bandit, BanditDiscoveredTicket::getInstance());
    }
}

void GuardCatchBanditTask::storeGuardTile()
{
    m_lastX = getUnit()->getTileX();
    m_lastY = getUnit()->getTileY();
}

void GuardCatchBanditTask::searchBandit()
{
    Unit* guard = getUnit();
    game::map::TileMap* map = guard->getMap();
    if (!map) {
        m_done = true;
        return;
    }
    // A target that can no longer be caught is dropped, which widens the search below to the other
    // catchable bandits.
    if (m_target && !GuardUnit::isCatchable(guard, m_target)) {
        m_target = nullptr;
    }
    std::vector<Unit*> bandits;
    // As long as the target is valid, only its tiles are searched, so the guard does not switch to
    // a nearer bandit.
    if (m_target) {
        bandits.push_back(m_target);
    } else {
        for (Unit* unit : map->getUnits()) {
            if (unit != guard && GuardUnit::isCatchable(guard, unit)) {
                bandits.push_back(unit);
            }
        }
    }
    auto goal = std::make_shared<FindBanditPathIntersection>(
        map, std::move(bandits), guard->getPathFlags() | game::map::PathFlags::Default);
    goal->build();
    // The captured goal lives until the answer arrives. Any failure sets m_done, and the next
    // update then ends the hunt.
    findPath(goal, [this, goal](PathFinderResult result, const game::map::Path* path) {
        auto* found = static_cast<Unit*>(goal->target);
        if (!reached(result) || !path || !found) {
            m_done = true;
            return;
        }
        setTarget(found);
        storeGuardTile();
        getUnit()->followPath(*path);
    });
}

// Tells whether the guard stands on the part of the route the bandit still has to walk, and if so
// returns that stretch in reverse, from guard to bandit. With the bandit at node 2 and the guard
// at node 6, out holds nodes 5, 4 and 3. Both end tiles are left out, and out is untouched when
// the answer is false.
bool GuardCatchBanditTask::cutRoute(Unit* bandit, game::map::Path& out) const
{
    const Unit* guard = getUnit();
    const Coordinate here = tileOf(guard);
    const Coordinate banditTile = tileOf(bandit);
    const game::map::Path& route = bandit->getPath();
    // A negative node would index before the start of the route.
    const int first = std::max(0, bandit->getPathNode());
    for (int i = route.size() - 1; i >= first; --i) {
        const Coordinate c = route.tileAt(i);
        // Meeting the bandit's tile first means the guard is not ahead of it. Tested before the
        // guard's own tile, so two units on one tile also give false.
        if (c == banditTile) {
            return false;
        }
        if (c == here) {
            out.clear();
            for (int j = i - 1; j >= first; --j) {
                const Coordinate step = route.tileAt(j);
                if (step == banditTile) {
                    break;
                }
                out.append(step);
            }
            return true;
        }
    }
    return false;
}

// Returns true when the hunt is over because the duel was tried, false when the guard still has to
// walk. A path of exactly DuelDistance tiles already counts as near enough.
bool GuardCatchBanditTask::approach(Unit* bandit, const game::map::Path& path)
{
    if (path.size() > DuelDistance) {
        storeGuardTile();
        getUnit()->followPath(path);
        return false;
    }
    startDuel(bandit);
    return true;
}

// Used for a bandit that stands still, so a plain path to its tile will do. The callback compares
// the captured pointer with m_target before using it, since onObjectRemoved may have cleared the
// target meanwhile.
void GuardCatchBanditTask::searchIdleTarget(Unit* bandit)
{
    auto goal = std::make_shared<game::map::FindPathTo>(tileOf(bandit), getUnit()->getPathFlags() |
                                                                            game::map::PathFlags::Default);
    goal->priorityClass = 1;
    findPath(goal, [this, bandit](PathFinderResult result, const game::map::Path* path) {
        // Unlike in searchBandit, a failed search does not set m_done, so the next idle update
        // decides again.
        if (!reached(result) || !path) {
            return;
        }
        if (path->size() > DuelDistance) {
            storeGuardTile();
            getUnit()->followPath(*path);
            m_done = false;
        } else {
            // The bandit may have gone since the search started.
            if (bandit == m_target) {
                startDuel(bandit);
            }
            m_done = true;
        }
    });
}

bool GuardCatchBanditTask::startDuel(Unit* bandit)
{
    Unit* guard = getUnit();
    game::map::TileMap* map = guard->getMap();
    game::map::BuildingClass* groundClass =
        const_cast<game::map::BuildingClass*>(getRaidBuildingClasses().battleGround);
    // Without these nothing has been created yet, so there is nothing to undo.
    if (!map || !bandit || !groundClass) {
        return false;
    }
    Building* ground = groundClass->createBuilding(guard->getGame());
    if (!ground) {
        return false;
    }
    // A battleground that found no place would never be updated nor taken away again.
    if (!map->placeBuilding(bandit->getTileX(), bandit->getTileY(), ground)) {
        // The ground belongs to this method until the map has taken it, so a failed placement must
        // free it here.
        delete ground;
        return false;
    }
    // The action is added before the two join tasks, so the ground already has its duel when they
    // are created.
    ground->addAction(new DuelAction(ground));
    // The bandit drops all its plans, while the guard's join task goes in front of the tasks it
    // has. Both are sent to the same ground.
    bandit->clearTasks();
    bandit->addTaskFront(new JoinRaidTask(bandit, ground));
    guard->addTaskFront(new GuardJoinRaidTask(guard, ground));
    return true;
}

int GuardCatchBanditTask::update(float dt)
{
    if (m_done) {
        return Done;
    }
    Unit* guard = getUnit();
    const int state = guard->getState();
    // While the guard walks towards a target, only the distance is watched; decisions wait until
    // it is idle.
    if (state == Unit::StateWalking && m_target) {
        const Coordinate here = tileOf(guard);
        if (here.x != m_lastX || here.y != m_lastY) {
            m_lastX = here.x;
            m_lastY = here.y;
        }
        const Coordinate there = tileOf(m_target);
        // Distance is counted in straight steps: from (5, 5) a bandit at (6, 5) is 1 away and
        // stops the guard, one at (6, 6) is 2 away and does not. The next update then finds the
        // guard idle and acts.
        if (std::abs(here.x - there.x) + std::abs(here.y - there.y) <= 1) {
            guard->setState(Unit::StateIdle);
        }
        return Running;
    }
    if (state != Unit::StateIdle) {
        return Running;
    }
    Unit* bandit = m_target;
    if (!bandit) {
        searchBandit();
        // searchBandit sets m_done at once when there is no map; otherwise the answer may come
        // later and the task keeps running.
        return m_done ? Done : Running;
    }
    // A bandit in any state but 0 is no longer hunted.
    if (GuardUnit::banditStateOf(bandit) != 0) {
        m_target = nullptr;
        return Done;
    }
    if (auto* raidTask = dynamic_cast<RaidTask*>(bandit->getCurrentTask())) {
        if (RaidAction* raid = raidTask->getRaid()) {
            // A bandit in a duel already has its opponent, so the hunt just ends. In another raid
            // the guard gets a task for that very building before this one ends.
            if (!dynamic_cast<DuelAction*>(raid)) {
                guard->addTask(new GuardRaidTask(guard, raid->getBuilding()));
            }
            return Done;
        }
    }
    switch (bandit->getState()) {
    case Unit::StateWalking: {
        game::map::Path route;
        // A guard already on the route walks it towards the bandit without a path search;
        // otherwise a new search aims at the tiles still ahead of the bandit.
        if (cutRoute(bandit, route)) {
            return approach(bandit, route) ? Done : Running;
        }
        searchBandit();
        break;
    }
    case Unit::StateIdle:
        searchIdleTarget(bandit);
        break;
    default:
        searchBandit();
        break;
    }
    return m_done ? Done : Running;
}

// ---- The raid task ----

GuardRaidTask::GuardRaidTask() : RaidTask(TypeName)
{
    // Set in both constructors, so a task made for loading works as long as a new one.
    setWorkTime(WorkTime);
}

// A null preset means that any raid the guard can join will do.
GuardRaidTask::GuardRaidTask(Unit* guard, Building* preset)
    : RaidTask(TypeName, guard, nullptr, 0), m_preset(preset)
{
    setWorkTime(WorkTime);
}

int GuardRaidTask::chooseTarget()
{
    Unit* guard = getUnit();
    if (!guard->getMap()) {
        // Without a map FindRaid could not be built, as its constructor uses the guard's map
        // straight away.
        return 1;
    }
    auto goal = std::make_shared<FindRaid>(guard, m_preset, this,
                                           guard->getPathFlags() | game::map::PathFlags::Default);
    return goTo(goal, [this, goal](PathFinderResult result, const game::map::Path*) {
        // Only a search that names a building changes m_targetBuilding; the captured goal keeps
        // that name alive until the answer.
        if (reached(result) && goal->target) {
            m_targetBuilding = static_cast<Building*>(goal->target);
        }
    });
}

// FindRaid asks this while it is being built, to sort the joinable raids into accepted and refused
// ones.
bool GuardRaidTask::canVisit(const Building* building) const
{
    return building && RaidAction::findRaidAction(building) != nullptr;
}

bool GuardRaidTask::accepts(Building*, RaidAction* raid) const
{
    // A missing raid counts as KindNone and is turned down, as is any kind other than the three
    // below.
    const int kind = raid ? raid->getKind() : RaidAction::KindNone;
    return kind == RaidAction::KindFire || kind == RaidAction::KindLoot || kind == RaidAction::KindDemolish;
}

void GuardRaidTask::onLost()
{
    if (game::map::UnitController* controller = getUnit()->getController()) {
        controller->onRaidHook(getUnit());
    }
}

void GuardRaidTask::onStart()
{
    GuardUnit::startCharge(getUnit());
}

void GuardRaidTask::onFinished()
{
    GuardUnit::endCharge(getUnit());
}

void GuardRaidTask::abort()
{
    // The counterpart of onStart when the task is cut short; onFinished covers the normal end.
    GuardUnit::endCharge(getUnit());
    RaidTask::abort();
}

int GuardRaidTask::onObjectRemoved(game::map::MapObject* object)
{
    if (object && object == m_preset) {
        m_preset = nullptr;
        // The base class still hears of the removal so it can react, but its answer is dropped:
        // without its preset building the task fails.
        RaidTask::onObjectRemoved(object);
        return Failed;
    }
    Unit* guard = getUnit();
    if (object && guard && object == guard->getWorkplace()) {
        return Failed;
    }
    return RaidTask::onObjectRemoved(object);
}

void GuardRaidTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    RaidTask::write(chunk, context);
    // The preset itself is not saved, but these 16 bits must stay, because read takes a building
    // reference from this place and the data after it would shift.
    chunk.write16(0);
}

void GuardRaidTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    RaidTask::read(chunk, context);
    m_preset = game::map::readBuildingRef(chunk, context);
}

} // namespace varnholt
