// The headquarters: the castle at the heart of every town. It holds every resource of the town in
// the shared stockyard, whose size grows with its level and the warehouse modifier, employs the
// town's carriers and cannot be demolished or erased by the player. Its only entrance is the
// middle tile of its south-west edge.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Headquarters : public AbstractBuildingClass {
public:
    static constexpr const char* BaseId = "building_hq";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit Headquarters(int level);

    // The level's capacity times the game's "mod_warehouse_capacity"; the plain capacity
    // without a game.
    float getStockyardCapacity(game::GameInstance* game) const override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    // Always the slow (per-second) update list.
    std::int32_t getUpdateCategory(game::map::Building* building) const override;
};

// The headquarters place: a walkable 5 x 2 ground object before the castle, which the player cannot
// pick on the map. The travelling merchant appears on it when a new game starts and when its
// construction is finished, never when a game is loaded.
class HeadquartersPlace : public AbstractBuildingClass {
public:
    static constexpr const char* TypeId = "building_hq_place";

    HeadquartersPlace();

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    void onGameStarted(game::map::Building* building) override;
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;

    // A new merchant unit at the far end of the place's middle row, added to the map. The place
    // does not look for a merchant already in town.
    static game::map::Unit* spawnMerchant(game::map::Building* building, game::map::TileMap* map);
};

} // namespace varnholt
