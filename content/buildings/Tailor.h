// The tailor: its workers sew cloths from fabric.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Tailor : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_tailor";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Tailor(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
