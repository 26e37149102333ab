// The gatherers that bring raw goods in from the land around the town: the lumberjack, whose
// workers fell wood in the forests, and the hunter's cabin, whose hunters bring meat and skins.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Lumberjack : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_lumberjack";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Lumberjack(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class HuntersHome : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_hunters_cabin";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit HuntersHome(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

// Moves the framework's "carpenter" and "bandit" visitor slots to the one tile (x, y).
void moveServiceSlots(game::map::BuildingClass* buildingClass, int x, int y);

} // namespace varnholt
