// Standing orders with the merchant: sell a resource down to a floor or buy it up to a ceiling,
// a fixed number of units per visit, in six slots. The orders run each time the merchant
// arrives: first all sales in one trade, then the purchases one by one while coins last. The
// last 20 automatic trades are logged for the trade-log page. When the merchant leaves, the
// dynamic prices are recomputed. Saved as chunk tag 16.
#pragma once

#include "game/eco/Merchant.h"
#include "game/eco/ResourceList.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace game {
class DataChunk;
class GameInstance;
} // namespace game

namespace game::eco {

class Resource;
class Trader;

struct AutoTradeItem {
    enum Mode {
        Sell = 1,
        Buy = 2,
    };
    std::int32_t limit = 0; // sell: units to keep; buy: units not to exceed
    std::int32_t mode = Sell;
    const Resource* resource = nullptr;
    float amount = 0.0f; // units per visit
};

struct AutoTradeLogEntry {
    std::int32_t id = 0; // the merchant visit (batch) of the trade
    const Resource* resource = nullptr;
    float amount = 0.0f;    // negative sold, positive bought
    std::int32_t price = 0; // positive income, negative cost
};

class AutoTrade : public MerchantListener {
public:
    static constexpr int ChunkTag = 16;
    static constexpr int ChunkVersion = 0;
    static constexpr int SlotCount = 6;
    static constexpr std::size_t LogLimit = 20;

    explicit AutoTrade(GameInstance* instance);
    ~AutoTrade() override;
    AutoTrade(const AutoTrade&) = delete;
    AutoTrade& operator=(const AutoTrade&) = delete;

    // Takes the game's trader, listens to the merchant and makes the six empty slots.
    void init();

    // Runs the orders.
    void merchantArrived() override;
    // Recomputes the dynamic prices.
    void merchantLeft() override;

    // Replaces the slot's order (null clears it); an order with a non-zero amount is announced.
    // Slots outside the six are ignored.
    void setItem(int slot, std::shared_ptr<AutoTradeItem> item);
    // Edits an occupied slot: x > 0 buys x units, otherwise sells |x|; always announced.
    void changeItem(float amount, int slot, std::int32_t limit);
    void addLogEntry(std::int32_t id, const ResourceAmount& amount, std::int32_t price);

    std::shared_ptr<DataChunk> save() const;
    // Places every saved order through setItem and puts the log entries at the front in turn.
    // A count its bytes cannot hold, or a chunk that ends early, is refused (false) with
    // nothing changed; a slot index outside 0 to 5 is skipped.
    bool load(DataChunk& chunk);

    const std::vector<std::shared_ptr<AutoTradeItem>>& getItems() const { return m_items; }
    const std::deque<AutoTradeLogEntry>& getLog() const { return m_log; }

private:
    GameInstance* m_instance;
    Trader* m_trader = nullptr;
    const Resource* m_currency;
    std::vector<std::shared_ptr<AutoTradeItem>> m_items;
    std::deque<AutoTradeLogEntry> m_log;
};

} // namespace game::eco
