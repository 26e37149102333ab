// The tannery: its workers tan skins into leather.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Tannery : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_tanner";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Tannery(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
