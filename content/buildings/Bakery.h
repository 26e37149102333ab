// The bakery: its workers bake bread from wood and flour at the stoves.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Bakery : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_bakery";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Bakery(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
