// The trade guild: a storage building that enlarges the town's shared stockyard and whose level
// decides how many of the town's automatic-trade orders may stand. When one leaves the map the
// orders are trimmed to what the remaining trade guilds allow. No workers; two market stalls
// where visitors trade.
#pragma once

#include "content/buildings/BasicStorageBuildingClass.h"

namespace game::eco {
class AutoTrade;
}

namespace varnholt {

class TradeGuild : public BasicStorageBuildingClass {
public:
    static constexpr const char* BaseId = "building_tradeguild";

    // The class object of the level (1 to 3); another level keeps only the shared part.
    explicit TradeGuild(int level);

    game::drawables::IDrawable* createDrawable(game::map::Building* building) override;
    void onDemolished(game::map::Building* building, game::map::TileMap* map, int x, int y,
                      const std::string& cause) override;

    // Clears the orders that the best remaining trade guild level no longer allows: all of them
    // without a trade guild, else those from bestLevel + slots - 3 on.
    static void trimOrders(game::eco::AutoTrade* autoTrade, int bestLevel);
};

} // namespace varnholt
