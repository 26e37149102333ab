/*
 * Makes a unit stroll along a random path, or sends a wild animal towards the forest when a
 * player's building is close. onStart prepares m_path, directly or through the callback of a path
 * search; update hands it to the unit when it first finds the unit idle and takes the next idle
 * update as the end of the walk. onWalkDone then decides whether the task is done, which is where
 * ComplainTask adds its pose.
 */
#include "content/townsfolk/CruiseTask.h"

#include "content/townsfolk/AnimalController.h"
#include "content/townsfolk/TaskCandidates.h"
#include "game/eco/SaveChunkReading.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/FindBuilding.h"
#include "game/world/RandomSource.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <cmath>
#include <memory>

namespace varnholt {

using game::map::Unit;

namespace {

// The flee search's path flags: bit 3 alone.
constexpr int FleePathFlags = 0x08;

struct Step {
    int dx;
    int dy;
};
constexpr Step Orthogonal[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
constexpr Step AllEight[] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

bool isWildAnimal(const Unit* unit)
{
    const auto* animal = unit ? dynamic_cast<const AnimalController*>(unit->getController()) : nullptr;
    return animal && animal->getKind() == AnimalController::KindWild;
}

// A player's building stands within the 5 x 5 tiles around the unit (inside the play area).
bool nearPlayerBuilding(const Unit* unit)
{
    // The map is used untested; onStart checks it before calling.
    game::map::TileMap* map = unit->getMap();
    const int x = unit->getTileX();
    const int y = unit->getTileY();
    for (int i = x - 2; i <= x + 2; ++i) {
        for (int j = y - 2; j <= y + 2; ++j) {
            const game::map::Tile* tile = map->getTile(i, j);
            if (tile && map->isInPlayArea(i, j) && tile->building &&
                tile->building->getBuildingClass()->hasFlag(game::map::BuildingClass::UserContextMenu)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

CruiseTask::CruiseTask() : UnitTask(TypeName, nullptr, Priority) {}

CruiseTask::CruiseTask(Unit* unit, int pathLength, int neighbourhood)
    : UnitTask(TypeName, unit, Priority), m_pathLength(pathLength), m_neighbourhood(neighbourhood)
{
}

// Draws one neighbour per round from those that have a step cost. The starting tile counts towards
// length, so 5 gives at most 4 steps. The walk may cross its own track, and it stops short when no
// neighbour is open or after MaxWalkSteps rounds. Without a map the path is empty.
game::map::Path CruiseTask::makeRandomWalk(int length, int neighbourhood) const
{
    game::map::Path path;
    const Unit* unit = getUnit();
    game::map::TileMap* map = unit ? unit->getMap() : nullptr;
    if (!map) {
        return path;
    }
    const int flags = dynamic_cast<const AnimalController*>(unit->getController()) ? 1 : 0;
    int cx = static_cast<int>(std::lround(unit->getX()));
    int cy = static_cast<int>(std::lround(unit->getY()));
    path.append(static_cast<float>(cx), static_cast<float>(cy));
    std::vector<std::pair<int, int>> any;
    std::vector<std::pair<int, int>> good;
    for (int round = 0; path.size() < length && round < MaxWalkSteps; ++round) {
        any.clear();
        good.clear();
        const game::map::Tile* here = map->getTile(cx, cy);
        game::map::Building* bc = here ? here->building : nullptr;
        const bool eight = neighbourhood > 4;
        const Step* steps = eight ? AllEight : Orthogonal;
        const int count = eight ? 8 : 4;
        for (int k = 0; k < count; ++k) {
            const int nx = cx + steps[k].dx;
            const int ny = cy + steps[k].dy;
            float cost = 0.0f;
            if (!map->getStepCost(cx, cy, nx, ny, false, flags, &cost)) {
                continue;
            }
            const game::map::Tile* there = map->getTile(nx, ny);
            game::map::Building* bn = there ? there->building : nullptr;
            const bool expensive = cost > 3.0f;
            // True for a step from a building tile that is not passable to open ground or a
            // passable building. Such a step may be expensive, or a unit standing inside might
            // find no good way out.
            const bool leaving = bc && !bc->isPassable(here, flags) && (!bn || bn->isPassable(there, flags));
            any.emplace_back(nx, ny);
            const game::map::BuildingClass* nextClass = bn ? bn->getBuildingClass() : nullptr;
            // Buildings that are not walkable, or walkable with a penalty, stay in the fallback
            // list, which is drawn from when there is no good tile.
            const bool walkable = !bn || (nextClass->hasFlag(game::map::BuildingClass::Walkable) &&
                                          !nextClass->hasFlag(game::map::BuildingClass::WalkableWithPenalty));
            if (walkable && (leaving || !expensive)) {
                good.emplace_back(nx, ny);
            }
        }
        const std::vector<std::pair<int, int>>& from = good.empty() ? any : good;
        if (from.empty()) {
            break;
        }
        const std::pair<int, int> next = from[drawIndex(from.size())];
        cx = next.first;
        cy = next.second;
        path.append(static_cast<float>(cx), static_cast<float>(cy));
    }
    return path;
}

void CruiseTask::onStart()
{
    m_path.clear();
    Unit* unit = getUnit();
    if (!unit || !unit->getMap()) {
        return;
    }
    if (isWildAnimal(unit) && nearPlayerBuilding(unit)) {
        auto goal = std::make_shared<game::map::FindBuildingByTypeId>(
            std::vector<std::string>{"forest_1x1", "forest_2x2"}, FleePathFlags);
        goal->task = this;
        const double u = static_cast<double>(game::map::nextRandomUInt32());
        // The quotient is zero or negative, so the subtraction adds: the lowest draw gives 10, a
        // middle one is -5.5, cut to -5, and gives 15, and the highest gives 21.
        goal->maxSteps = 10 - static_cast<int>(u / -4294967295.0 * 11.0);
        findPath(goal, [this](game::map::PathFinderResult result, const game::map::Path* path) {
            onFleePath(result, path);
        });
        return;
    }
    m_path = makeRandomWalk(m_pathLength, m_neighbourhood);
}

void CruiseTask::onFleePath(game::map::PathFinderResult result, const game::map::Path* path)
{
    if ((result == game::map::PathFound || result == game::map::PathPartial) && path) {
        m_path = *path;
        // Without its last point the path ends one short of the goal.
        m_path.removeLast(1);
        return;
    }
    // The flight has failed. The random walk is prepared now, but update waits for the idle state,
    // so it starts after the 10 s wait.
    m_path = makeRandomWalk(m_pathLength, m_neighbourhood);
    getUnit()->changeState(Unit::StateVisibleWait, 10.0f);
}

int CruiseTask::update(float dt)
{
    Unit* unit = getUnit();
    if (unit->getState() != Unit::StateIdle) {
        return Running;
    }
    if (!m_started) {
        m_started = true;
        // A single point is the tile the unit stands on, so there is nothing to follow; the next
        // idle update then counts as the end of the walk.
        if (m_path.size() > 1) {
            unit->followPath(m_path);
        }
        return Running;
    }
    return onWalkDone() ? Done : Running;
}

// Path, lengths and progress are not saved: a loaded task starts from the default constructor's
// values and the saved priority.
void CruiseTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    chunk.writeString(TypeName);
    chunk.write32(getPriority());
}

void CruiseTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    float priority = Priority;
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    setPriority(priority);
}

ComplainTask::ComplainTask(Unit* unit, int pathLength, int neighbourhood)
    : CruiseTask(unit, pathLength, neighbourhood)
{
    setPriority(Priority);
}

// The pose is a state of the unit with its own time, so the task can report its end at once while
// the unit goes on complaining for PoseTime.
bool ComplainTask::onWalkDone()
{
    getUnit()->changeState(Unit::StateComplainingOther, PoseTime);
    return true;
}

} // namespace varnholt
