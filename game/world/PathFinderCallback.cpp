/*
 * Decides whether a search may take a step, first from the map's step-cost records and otherwise
 * from the map itself. The goal's evaluate supplies whether the entered tile is a destination. The
 * task helpers answer for goals with or without a task.
 */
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
    pathfinding::StepCostCache& cache = map.getStepCostCache();
    const pathfinding::StepCostCache::Record* record = nullptr;
    int direction = -1;
    if (cache.locate(from, to, pathFlags, record, direction)) {
        float recorded = 0.0f;
        // The goal is passed as a lambda, so evaluate runs only if the record needs it. A negative
        // answer leaves the step undecided and falls through to the full test below; cost is
        // written here only for an allowed step.
        const int answer = cache.answer(
            *record, direction, pathFlags, [&] { return GoalAnswer::isGoal(evaluate(to, nullptr)); },
            recorded);
        if (answer >= 0) {
            if (answer > 0 && cost) {
                *cost = recorded;
            }
            return answer > 0;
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
