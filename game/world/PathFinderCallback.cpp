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

float PathFinderCallback::getHeuristic(const pathfinding::GoalArea& area, const Coordinate& c) const
{
    const int cx = std::max(area.x, std::min(c.x, area.x + area.w - 1));
    const int cy = std::max(area.y, std::min(c.y, area.y + area.h - 1));
    return static_cast<float>(std::abs(c.x - cx) + std::abs(c.y - cy));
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
