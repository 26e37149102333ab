// The blacksmith: its workers forge tools from wood and iron.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Blacksmith : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_blacksmith";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Blacksmith(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
