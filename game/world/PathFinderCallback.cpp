#include "game/world/PathFinderCallback.h"

#include "game/world/TileMap.h"
#include "game/world/UnitTask.h"

#include <algorithm>
#include <cstdlib>

namespace game::map {

bool PathFinderCallback::canStep(const TileMap& map, const Tile* from, const Tile* to, const Tile* parent,
                                 float* cost)
{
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
