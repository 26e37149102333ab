// The hops farm: its monks harvest hops on the hop fields around it. When the farm is finished it
// plants a 3 x 3 block of hop fields next to itself.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Hopsfarm : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_hopsfarm";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Hopsfarm(int level);

    // The framework's completion, then the planting of the hop fields.
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

    // Scores the 3 x 3 blocks with the origins (startX + i * sx, startY + j * sy), i from 0 to
    // countX - 1 (outer), j from 0 to countY - 1, each extending in the directions (dx, dy), by
    // their free field tiles. A count above bestCount replaces the best and its origin (ties keep
    // the earlier one); a full block ends the search and answers true. The best carries over
    // between calls.
    static bool findBlock(const game::map::TileMap* map, int startX, int startY, int countX, int countY,
                          int& bestCount, int& bestX, int& bestY, int dx, int dy, int sx, int sy);
};

} // namespace varnholt
