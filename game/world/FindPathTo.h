// The goals of a walk to one tile, and of laying a street to one tile.
#pragma once

#include "game/world/PathFinderCallback.h"

namespace game::map {

class FindPathTo : public PathFinderCallback {
public:
    FindPathTo(const Coordinate& target, int pathFlags) : PathFinderCallback(pathFlags), m_target(target) {}

    int evaluate(const Tile* tile, pathfinding::GoalArea* area) override;
    std::string getDebugText() const override;
    // The target tile, for this class and the street goal; a further subclass may have its own
    // evaluate and gets the whole scan.
    bool listGoalTiles(const TileMap& map, std::vector<Coordinate>& tiles) const override;
    const Coordinate& getTarget() const { return m_target; }

protected:
    Coordinate m_target;
};

// The street preview's goal: the step test of the street layer, bridges crossed straight and
// never beside another street, every step costing 1.
class BuildStreetTo : public FindPathTo {
public:
    using FindPathTo::FindPathTo;

    bool canStep(const TileMap& map, const Tile* from, const Tile* to, const Tile* parent,
                 float* cost) override;
    std::string getDebugText() const override;
};

} // namespace game::map
