// The vineyard (grapes into juice), the weaver (wool into fabric), the windmill (corn into flour)
// and the wine farm, whose harvesters pick grapes on the vine fields it plants around itself.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"
#include "content/buildings/FieldPlanting.h"

namespace varnholt {

class Vineyard : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_vineyard";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Vineyard(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class Weaver : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_weaver";

    explicit Weaver(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class Windmill : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_windmill";

    explicit Windmill(int level);
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

class Winefarm : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_winefarm";

    explicit Winefarm(int level);

    // The framework's completion, then the planting of the vine fields.
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;

    // The block of vine fields for a wine farm at (x, y): the first full block of the four
    // searches around it in their own directions, else the best partial block, which is planted
    // towards +x and -y whichever search found it. False when no block has a free tile.
    bool scoreVineBlock(const game::map::TileMap* map, int x, int y, FieldBlock& best) const;
};

} // namespace varnholt
