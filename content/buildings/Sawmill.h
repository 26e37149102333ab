// The sawmill: its workers saw the wood carried to it into planks.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Sawmill : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_sawmill";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Sawmill(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
