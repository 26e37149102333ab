// The farm: its farmers harvest corn, wool and herbs from the fields around it and bring them
// home. When a farm is finished it plants a block of cornfields next to itself.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/FieldPlanting.h"

namespace varnholt {

class Farm : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_farm";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Farm(int level);

    // The framework's completion, then the planting of the best block of cornfields beside the
    // farm.
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

    // The block the four searches around the farm at (x, y) choose; false when none has a free
    // tile.
    bool scoreFieldBlocks(const game::map::TileMap* map, int x, int y, FieldBlock& best) const;
    // Plants cornfields on the free tiles of the block; answers how many.
    int plantFieldBlock(game::map::TileMap* map, const FieldBlock& block) const;
};

} // namespace varnholt
