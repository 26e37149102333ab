// The butcher: its workers turn pigs into meat and skins, or pigs and herbs into sausage and skins.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Butcher : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_butcher";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Butcher(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
