// Listener interfaces of the game instance. Every operation has an empty default; a listener
// overrides what it needs. The game instance tells its listeners last registered first, over a
// copy of the list.
#pragma once

#include "game/eco/ResourceList.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class StreetConstructionListener {
public:
    virtual ~StreetConstructionListener() = default;
    // The tile positions that received street and the key of the street type laid.
    virtual void onStreetConstructed(const std::vector<std::pair<float, float>>& positions, int streetType) {}
};

class UnlockListener {
public:
    virtual ~UnlockListener() = default;
    virtual void onKeyUnlocked(const std::string& key) {}
    virtual void onKeyAllowedChanged(const std::string& key, bool allowed) {}
};

// Trades of the town: taxes, trades with the merchant and automatic trade orders.
class TradeListener {
public:
    virtual ~TradeListener() = default;
    virtual void onTaxCollected(const eco::ResourceAmount& coins) {}
    // The coin balance of a trade with the merchant (coins, balance).
    virtual void onTradeProfit(const eco::ResourceAmount& balance) {}
    // The goods of a trade with the merchant; negative amounts left the town.
    virtual void onResourcesTraded(const eco::ResourceList& goods) {}
    // Everything one run of the automatic trade traded.
    virtual void onAutoTradeExecuted(const eco::ResourceList& goods) {}
    // An automatic trade order was set: its goods and its mode (1 sell, 2 buy).
    virtual void onAutoTradeSet(const eco::ResourceList& goods, int mode) {}
};

} // namespace game
