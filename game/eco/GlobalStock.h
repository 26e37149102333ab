// The town's store: one stock per tradeable resource, all sharing one stockyard that the storage
// buildings feed, and two unlimited stocks for "prestige" and "coins". It answers whether costs
// can be paid and pays them. A resource without a town stock falls back to the stock the
// player's profile keeps of it, when there is one. Saved as chunk tag 3.
#pragma once

#include "game/eco/ResourceList.h"
#include "game/eco/Stock.h"
#include "game/instance/TicketCenter.h"

#include <map>
#include <memory>
#include <vector>

namespace game {
class DataChunk;
class GameInstance;
} // namespace game

namespace game::eco {

class GlobalStock : public ITicketSender {
public:
    static constexpr int ChunkTag = 3;
    static constexpr int ChunkVersion = 0;

    // The game's user profile (GameInstance::getProfile, may be null) is asked for the stock
    // of every resource that has no town stock.
    explicit GlobalStock(GameInstance* instance);
    ~GlobalStock() override;
    GlobalStock(const GlobalStock&) = delete;
    GlobalStock& operator=(const GlobalStock&) = delete;

    // A stock with a stockyard of its own ("prestige" and "coins", unlimited); nothing when the
    // resource has a stock already.
    void addStock(const Resource* resource, float capacity);
    // A stock in the given stockyard; nothing when the resource has a stock already.
    void addSharedStock(const Resource* resource, std::shared_ptr<Stockyard> stockyard);

    std::shared_ptr<Stockyard> getStockyard() const { return m_sharedStockyard; }
    // The town's stock of the resource, else the profile's, else null.
    Stock* getStock(const Resource* resource) const;
    // The town's own stocks in resource order (not the profile's).
    std::vector<Stock*> getStocks() const;

    // True when a stock is found and holds at least that much unreserved.
    bool hasResource(const ResourceAmount& amount) const;
    // True when every entry passes hasResource; an empty list passes.
    bool hasResources(const ResourceList& list) const;
    bool canAfford(const ResourceList& list) const { return hasResources(list); }

    // Removes the amount as Stock::take does; nothing when no stock is found.
    void take(const ResourceAmount& amount);
    // Takes every entry in order, skipping those without a stock. Checks nothing first.
    void takeResources(const ResourceList& list);
    void pay(const ResourceList& list) { takeResources(list); }

    // A data chunk of tag 3: the count, then per town stock the resource index and the amount.
    std::shared_ptr<DataChunk> save() const;
    // Sets each saved amount, clamped to 0 and the room of its stockyard. Records of unknown
    // resources or resources without a stock, and NaN amounts, are skipped. A chunk whose count
    // its bytes cannot hold, or that ends early, is refused (false) with nothing applied.
    bool load(DataChunk& chunk);

private:
    GameInstance* m_instance = nullptr;
    std::map<const Resource*, std::unique_ptr<Stock>> m_stocks;
    std::shared_ptr<Stockyard> m_sharedStockyard;
};

} // namespace game::eco
