/*
 * Defines the goal of reaching one fixed tile, and the variant for laying streets, which keeps
 * that goal but restricts the steps. BuildStreetTo first asks the map whether a step is possible,
 * then applies its bridge rules, and gives each permitted step the same cost.
 */
#include "game/world/FindPathTo.h"

#include "game/world/Tile.h"
#include "game/world/TileMap.h"

#include <typeinfo>

namespace game::map {

int FindPathTo::evaluate(const Tile* tile, pathfinding::GoalArea* area)
{
    if (tile->x != m_target.x || tile->y != m_target.y) {
        return GoalAnswer::NotGoal;
    }
    if (area) {
        area->x = tile->x;
        area->y = tile->y;
        area->w = 1;
        area->h = 1;
        // The area's target is not const, hence the cast; the tile itself is not changed here.
        area->target = const_cast<Tile*>(tile);
    }
    return GoalAnswer::Goal;
}

bool FindPathTo::listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const
{
    // The exact type is compared because a further derived class may override evaluate and accept
    // other tiles. Such a class gets the full scan unless it supplies its own list.
    if (typeid(*this) != typeid(FindPathTo) && typeid(*this) != typeid(BuildStreetTo)) {
        return false;
    }
    tiles.push_back(m_target);
    return true;
}

std::string FindPathTo::getDebugText() const
{
    return "FindPathTo [" + std::to_string(m_target.x) + "," + std::to_string(m_target.y) + "]";
}

namespace {

// A tile that a street crosses as a bridge in the direction: ground that is not all walkable
// but can carry a bridge.
bool isBridgeTile(const Tile* tile, int direction)
{
    return !tile->isWalkableGround() && tile->canCarryBridge(direction);
}

// A position without a tile counts as having no street, so bridges along the map's edge need no
// special case.
bool hasStreet(const TileMap& map, int x, int y)
{
    const Tile* tile = map.getTile(x, y);
    return tile && tile->street;
}

} // namespace

bool BuildStreetTo::canStep(const TileMap& map, const Tile* from, const Tile* to, const Tile* parent,
                            float* cost)
{
    const bool isDestination = GoalAnswer::isGoal(evaluate(to, nullptr));
    // Only whether the step is possible matters; the map's own cost is dropped.
    if (!map.getStepCost(from->x, from->y, to->x, to->y, isDestination, pathFlags)) {
        return false;
    }
    const int d = Coordinate::toDirection(to->x - from->x, to->y - from->y);
    if (isBridgeTile(to, d)) {
        if (parent) {
            // The direction in which the previous tile was entered. If that tile was a bridge too,
            // this step must keep the direction: a bridge begun in direction 5 cannot turn to 3.
            // The first step has no parent and skips the test.
            const int e = Coordinate::toDirection(from->x - parent->x, from->y - parent->y);
            if (isBridgeTile(from, e) && e != d) {
                return false;
            }
        }
        if (!Coordinate::isStraight(d)) {
            return false;
        }
        // Codes 1 and 5 run along x, so the tiles beside the bridge are at y - 1 and y + 1. A
        // bridge onto (4, 7) in direction 5 is refused if (4, 6) or (4, 8) has a street. For 3 and
        // 7 the sides lie along x.
        if (d == 1 || d == 5) {
            if (hasStreet(map, to->x, to->y - 1) || hasStreet(map, to->x, to->y + 1)) {
                return false;
            }
        } else if (hasStreet(map, to->x - 1, to->y) || hasStreet(map, to->x + 1, to->y)) {
            return false;
        }
    }
    // With a flat cost the search favours the fewest tiles, and a diagonal step counts no more
    // than a straight one.
    if (cost) {
        *cost = 1.0f;
    }
    return true;
}

std::string BuildStreetTo::getDebugText() const
{
    return "BuildStreetTo [" + std::to_string(m_target.x) + "," + std::to_string(m_target.y) + "]";
}

} // namespace game::map
