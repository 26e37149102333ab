// Carries out trades with the merchant: moves the goods into or out of the global stock, settles
// the price in coins by the price list, tells the game's trade listeners and feeds the dynamic
// prices. It checks nothing: affordability, storage room and the merchant's volumes are the
// callers' business.
#pragma once

#include "game/eco/ResourceList.h"

namespace game {
class GameInstance;
}

namespace game::eco {

class PriceList;
class Resource;

class Trader {
public:
    Trader(const Resource* currency, GameInstance* instance, PriceList* prices);

    // Positive amounts are goods the town buys (added without the storage clamp), negative
    // ones goods it sells. Entries whose resource has no stock move no goods.
    void trade(const ResourceList& goods);
    // The coins the trade yields: sell prices of the goods sold minus buy prices of those bought.
    float getBalance(const ResourceList& goods) const;

    const Resource* getCurrency() const { return m_currency; }

private:
    const Resource* m_currency;
    GameInstance* m_instance;
    PriceList* m_prices;
};

} // namespace game::eco
