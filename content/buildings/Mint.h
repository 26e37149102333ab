// The mint: its workers melt coal with ore into iron and with nuggets into gold, either job at
// any furnace.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Mint : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_mint";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Mint(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
