// The armory: its craftsmen forge weapons from iron and tools and make armor from iron and
// leather, both at the same three work places.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Armory : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_armory";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Armory(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
