// The goldsmith: its workers turn gold and tools into jewelry, the town's luxury good.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Goldsmith : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_goldsmith";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Goldsmith(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
