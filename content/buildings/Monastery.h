// The monastery: its monks brew from hops, water and corn.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Monastery : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_monestary";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Monastery(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
