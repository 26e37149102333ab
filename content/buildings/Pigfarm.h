// The pig farm: its swineherds raise pigs on corn and water.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Pigfarm : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_pigfarm";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Pigfarm(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
