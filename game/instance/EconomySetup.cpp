/*
 * Builds a game's economy in dependency order: first the objects that hold stocks, happiness,
 * merchant and prices, then the needs and desires, then the stocks themselves. Auto trade is
 * created early but initialised last, when all of these are in place. The two tables above the
 * function decide which goods share the town's stockyard and which desires exist.
 */
#include "game/eco/AutoTrade.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/Trader.h"
#include "game/eco/VarnholtEconomy.h"
#include "game/instance/GameInstance.h"

#include <limits>

namespace game {

namespace {

// The resources with a town stock, in the order their stocks are made.
const eco::Resource* const kSharedStockResources[] = {
    &eco::Resources::stone,   &eco::Resources::iron,    &eco::Resources::gold,    &eco::Resources::wood,
    &eco::Resources::planks,  &eco::Resources::wool,    &eco::Resources::flour,   &eco::Resources::corn,
    &eco::Resources::water,   &eco::Resources::bread,   &eco::Resources::fish,    &eco::Resources::meat,
    &eco::Resources::herbs,   &eco::Resources::tools,   &eco::Resources::grapes,  &eco::Resources::juice,
    &eco::Resources::fabric,  &eco::Resources::cloths,  &eco::Resources::coal,    &eco::Resources::ore,
    &eco::Resources::nuggets, &eco::Resources::jewelry, &eco::Resources::sausage, &eco::Resources::skins,
    &eco::Resources::armor,   &eco::Resources::weapons, &eco::Resources::leather, &eco::Resources::hops,
    &eco::Resources::brew,    &eco::Resources::pig,
};

// One desire as it is handed to addDesire. With gameHook set, its samples are also passed to the
// game's onDesireSample: "market" takes 10 samples, starts at 0 and reports, while "decay" starts
// at 1 and does not.
struct DesireRow {
    const char* name;
    int samples;
    float initialValue;
    bool gameHook;
};

// Registered after the needs "food" and "water", in this order.
const DesireRow kDesires[] = {
    {"decay", 10, 1.0f, false},        {"deco", 1, 0.0f, false},     {"market", 10, 0.0f, true},
    {"entertainment", 10, 0.0f, true}, {"religion", 10, 0.0f, true}, {"cloths", 10, 0.0f, false},
    {"jewelry", 10, 0.0f, false},      {"tavern", 10, 0.0f, true},   {"juice", 10, 0.0f, true},
    {"brew", 10, 0.0f, true},
};

} // namespace

void setupEconomy(GameInstance& game)
{
    // A stock, economy or merchant that the game already has is kept, whereas the price list, auto
    // trade and trader are made anew on each call.
    if (!game.m_stock) {
        game.m_stock = std::make_unique<eco::GlobalStock>(&game);
    }
    if (!game.m_economy) {
        game.m_economy = std::make_unique<varnholt::VarnholtEconomy>(&game);
    }
    if (!game.m_merchant) {
        game.m_merchant = std::make_unique<varnholt::VarnholtMerchant>(&game);
    }
    game.m_priceList = std::make_unique<eco::PriceList>(&game);
    game.m_autoTrade = std::make_unique<eco::AutoTrade>(&game);
    // The trader keeps the price list as a plain pointer, so replacing the list requires a new
    // trader as well.
    game.m_trader = std::make_unique<eco::Trader>(&eco::Resources::coins, &game, game.m_priceList.get());

    eco::Economy& economy = *game.m_economy;
    economy.addNeed(1.0f, "food");
    economy.addNeed(1.0f, "water");
    for (const DesireRow& row : kDesires) {
        // Stays empty for rows without gameHook, and is made afresh for each row because it is
        // moved away below.
        eco::Satisfaction::SampleCallback hook;
        if (row.gameHook) {
            // The callback captures the game as a plain pointer; the game owns the economy that
            // holds the callback.
            GameInstance* instance = &game;
            hook = [instance](const eco::Satisfaction* satisfaction, map::Unit* unit, float value) {
                instance->onDesireSample(satisfaction, unit, value);
            };
        }
        economy.addDesire(row.name, row.samples, std::move(hook), row.initialValue);
    }
    // Must follow the loop, which registers the three desires named here.
    economy.addCompositeDesire({"tavern", "juice", "brew"});

    eco::GlobalStock& global = *game.m_stock;
    // Prestige and coins are given infinity in place of the stockyard that the goods below share.
    global.addStock(&eco::Resources::prestige, std::numeric_limits<float>::infinity());
    global.addStock(&eco::Resources::coins, std::numeric_limits<float>::infinity());
    for (const eco::Resource* resource : kSharedStockResources) {
        global.addSharedStock(resource, global.getStockyard());
    }

    game.m_autoTrade->init();
}

} // namespace game
