#include "game/world/PathFinderCallback.h"

#include "game/world/TileMap.h"
#include "game/world/UnitTask.h"
#include "game/world/pathfinding/StepCostCache.h"

#include <algorithm>
#include <cstdlib>

namespace game::map {

bool PathFinderCallback::canStep(const TileMap& map, const Tile* from, const Tile* to, const Tile* parent,
                                 float* cost)
{
    using Cache = pathfinding::StepCostCache;
    Cache& cache = map.getStepCostCache();
    const Cache::Record* record = nullptr;
    int direction = -1;
    if (cache.locate(from, to, pathFlags, record, direction)) {
        const std::uint8_t bits = record->bits[static_cast<size_t>(direction)];
        if ((bits & Cache::NotRecorded) == 0) {
            // The goal is asked only where its answer can change the step.
            if ((bits & Cache::DependsOnDestination) != 0 && GoalAnswer::isGoal(evaluate(to, nullptr))) {
                if ((bits & Cache::AllowedAsDestination) == 0) {
                    return false;
                }
                if (cost) {
                    *cost = cache.getDestinationCost(*record, direction);
                }
                return true;
            }
            if ((bits & Cache::Allowed) == 0) {
                return false;
            }
            if (cost) {
                *cost = cache.getCost(*record, direction);
            }
            return true;
        }
    }
    const bool isDestination = GoalAnswer::isGoal(evaluate(to, nullptr));
    return map.getStepCost(from->x, from->y, to->x, to->y, isDestination, pathFlags, cost);
}

bool PathFinderCallback::taskCanVisit(const Building* building) const
{
    return !task || task->canVisit(building);
}

bool PathFinderCallback::taskIsWorkingAt(const VisitorSlot* slot) const
{
    return task && task->isWorkingAt(slot);
}

} // namespace game::map
