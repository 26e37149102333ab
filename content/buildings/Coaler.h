// The coaler: its workers burn wood into coal.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Coaler : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_coaler";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Coaler(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
