// The warehouse: a storage building that adds its room to the town's shared stockyard. Its
// carriers fetch the goods waiting at the other buildings.
#pragma once

#include "content/buildings/BasicStorageBuildingClass.h"

namespace varnholt {

class Warehouse : public BasicStorageBuildingClass {
public:
    static constexpr const char* BaseId = "building_warehouse";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Warehouse(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

} // namespace varnholt
