// The marketplace: a shared stockyard of consumer goods that townsfolk visit. It serves the
// town's satisfaction "market" and brings the travelling merchant; when the last marketplace goes,
// a merchant in town leaves.
#pragma once

#include "content/buildings/AbstractBuildingClass.h"

namespace varnholt {

class Marketplace : public AbstractBuildingClass {
public:
    static constexpr const char* SatisfactionId = "market";
    static constexpr const char* MerchantKey = "merchant-available";

    explicit Marketplace(int level);

    // The level's capacity times the game's "mod_warehouse_capacity".
    float getStockyardCapacity(game::GameInstance* game) const override;
    // A new game starts with the market well liked.
    void onGameStarted(game::map::Building* building) override;
    // The town is served from the new market at the quality of its repair.
    void onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y) override;
    void onDemolished(game::map::Building* building, game::map::TileMap* map, int x, int y,
                      const std::string& cause) override;
    void onBurntDown(game::map::Building* building, game::map::TileMap* map, int tileX, int tileY) override;
    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
};

// The public buildings' satisfaction samples: ten samples of 1.0 into the satisfaction (a need
// before a desire of that name) when a new game starts.
void feedSatisfactionOnNewGame(game::GameInstance* game, const std::string& satisfaction);

// 1 from the last durability threshold up, the share of that threshold below it; the durability
// itself for a class without thresholds.
float serviceQuality(const game::map::Building* building);

} // namespace varnholt
