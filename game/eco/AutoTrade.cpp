/*
 * Carries out standing buy and sell orders whenever the merchant arrives and keeps a log of the
 * trades. init must come first: it fetches the trader, registers for the merchant's events and
 * creates the order slots, without which setItem and therefore load drop every order. On arrival
 * all sales are made before any purchase, and both are logged under one visit number. Orders and
 * log are saved in one chunk, whose field order save and load must share.
 */
#include "game/eco/AutoTrade.h"

#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/SaveChunkReading.h"
#include "game/eco/TradeUnits.h"
#include "game/eco/Trader.h"
#include "game/instance/GameInstance.h"
#include "platform/chunks/DataChunk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::eco {

namespace {

// Bytes per saved order: slot, buy flag, limit, resource index, amount. The log record below holds
// price, amount, resource index and id. Both have to change together with save and load, as load
// checks its counts against them.
constexpr std::size_t kOrderRecordSize = 4 + 1 + 4 + 1 + 4;
constexpr std::size_t kLogRecordSize = 4 + 4 + 1 + 4;

// The most units, at most n, whose buy price the coins cover. Prices grow with the units, so
// this is the first m of the search n, n - 1, ..., 0, found without walking every step.
int affordableUnits(const PriceList& prices, const Resource* resource, int n, float coins)
{
    if (!(prices.getBuyPrice(resource, n) > coins)) {
        return n;
    }
    int low = 0;  // affordable (0 units cost 0)
    int high = n; // not affordable
    // Halves the gap while `low` stays affordable and `high` does not. At 3 coins a unit, with n =
    // 10 and 14 coins, it tries 5, 2, 3 and 4 and ends with 4.
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (prices.getBuyPrice(resource, middle) > coins) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return low;
}

} // namespace

AutoTrade::AutoTrade(GameInstance* instance) : m_instance(instance), m_currency(&Resources::coins) {}

AutoTrade::~AutoTrade()
{
    // The merchant holds a plain pointer to this listener, which would dangle if it stayed
    // registered.
    Merchant* merchant = m_instance ? m_instance->getMerchant() : nullptr;
    if (merchant) {
        merchant->removeListener(this);
    }
}

void AutoTrade::init()
{
    m_trader = m_instance ? m_instance->getTrader() : nullptr;
    if (Merchant* merchant = m_instance ? m_instance->getMerchant() : nullptr) {
        merchant->addListener(this);
    }
    m_items.resize(m_items.size() + SlotCount);
}

void AutoTrade::merchantArrived()
{
    if (!m_instance || !m_instance->getMap()) {
        return;
    }
    GlobalStock* global = m_instance->getGlobalStock();
    PriceList* prices = m_instance->getPriceList();
    if (!global || !prices) {
        return;
    }
    // The newest entry is at the front, so its id plus one numbers this visit; every trade of the
    // visit shares it.
    const std::int32_t id = m_log.empty() ? 0 : m_log.front().id + 1;
    // A copy of the slots, so replacing an order while trades and notifications run neither
    // disturbs the loops nor frees an item in use.
    const std::vector<std::shared_ptr<AutoTradeItem>> items = m_items;
    ResourceList traded;

    ResourceList sales;
    for (const auto& item : items) {
        if (!item || item->mode == AutoTradeItem::Buy) {
            continue;
        }
        const Stock* stock = global->getStock(item->resource);
        if (!stock) {
            continue;
        }
        const int have = stock->getUnreservedAmountInt();
        int n = 0;
        // For a sale the limit is the stock to keep. With 50 in stock, an amount of 20 and a limit
        // of 40, the full amount would leave 30, so only 10 are sold; with 70 in stock all 20 go.
        if (static_cast<float>(have) - item->amount >= static_cast<float>(item->limit)) {
            n = toUnits(item->amount);
        } else {
            // Computed in 64 bits, since subtracting a negative limit could overflow an int.
            const long long rest = static_cast<long long>(have) - item->limit;
            if (rest <= 0) {
                continue;
            }
            n = static_cast<int>(std::min<long long>(rest, std::numeric_limits<int>::max()));
        }
        if (n <= 0) {
            continue;
        }
        // Negative amounts are goods leaving the stock. Log prices have the opposite sense:
        // positive for coins earned, negative for coins spent.
        sales.add(item->resource, -static_cast<float>(n));
        traded.add(item->resource, -static_cast<float>(n));
        addLogEntry(id, {item->resource, -static_cast<float>(n)},
                    toUnits(prices->getSellPrice(item->resource, n)));
    }
    if (m_trader) {
        m_trader->trade(sales);
    }

    Stock* coins = global->getStock(m_currency);
    // A running count in whole coins that serves just the early stop at the end of the loop; what
    // can be afforded is read from the stock for each order.
    long long money = coins ? coins->getUnreservedAmountInt() : 0;
    for (const auto& item : items) {
        if (!item || item->mode != AutoTradeItem::Buy) {
            continue;
        }
        const Stock* stock = global->getStock(item->resource);
        if (!stock) {
            continue;
        }
        const int room = toUnits(stock->getStockyard()->getFreeRoom());
        if (room <= 0) {
            continue;
        }
        long long n = std::min(toUnits(item->amount), room);
        const long long have = toUnits(stock->getAmount());
        // For a purchase the limit is the stock to reach: with 35 in stock, an amount of 10 and a
        // limit of 40, 5 are bought. The stock here includes reserved units, while sales count
        // unreserved ones.
        if (have + n > item->limit) {
            n = item->limit - have;
            if (n <= 0) {
                continue;
            }
        }
        // Read again for each order because the purchases before it are traded one at a time.
        const float available = coins ? coins->getUnreservedAmount() : 0.0f;
        bool searched = false;
        if (toUnits(prices->getBuyPrice(item->resource, static_cast<int>(n))) > toUnits(available)) {
            n = affordableUnits(*prices, item->resource, static_cast<int>(n), available);
            searched = true;
        }
        if (n > 0) {
            const int price = toUnits(prices->getBuyPrice(item->resource, static_cast<int>(n)));
            money -= price;
            addLogEntry(id, {item->resource, static_cast<float>(n)}, -price);
            traded.add(item->resource, static_cast<float>(n));
            if (m_trader) {
                m_trader->trade({{item->resource, static_cast<float>(n)}});
            }
        }
        // Ends the visit's buying when an order had to be cut to the coins at hand and nothing is
        // left. While coins remain, later and cheaper orders still get their turn.
        if (searched && money == 0) {
            break;
        }
    }
    // Sent even when nothing was traded, with an empty list.
    m_instance->notifyAutoTradeExecuted(traded);
}

void AutoTrade::merchantLeft()
{
    PriceList* prices = m_instance ? m_instance->getPriceList() : nullptr;
    if (prices && prices->getDynamicPrices()) {
        // Done at the departure, so this class does not shift prices in the middle of a visit.
        prices->getDynamicPrices()->recompute();
    }
}

void AutoTrade::setItem(int slot, std::shared_ptr<AutoTradeItem> item)
{
    if (slot < 0 || slot >= static_cast<int>(m_items.size())) {
        return;
    }
    // A null item empties the slot; neither that nor an order of amount 0 is announced.
    m_items[static_cast<std::size_t>(slot)] = item;
    if (item && item->amount != 0.0f && m_instance) {
        m_instance->notifyAutoTradeSet({{item->resource, item->amount}}, item->mode);
    }
}

void AutoTrade::changeItem(float amount, int slot, std::int32_t limit)
{
    if (slot < 0 || slot >= static_cast<int>(m_items.size()) || !m_items[static_cast<std::size_t>(slot)]) {
        return;
    }
    AutoTradeItem& item = *m_items[static_cast<std::size_t>(slot)];
    item.limit = limit;
    // The sign of the amount carries the direction: 15 buys 15, -15 sells 15, and 0 becomes a sale
    // of nothing. The item is changed in place, so others that share it see the change.
    item.mode = amount > 0.0f ? AutoTradeItem::Buy : AutoTradeItem::Sell;
    item.amount = std::fabs(amount);
    if (m_instance) {
        ResourceList goods;
        goods.add(item.resource, item.amount);
        m_instance->notifyAutoTradeSet(goods, item.mode);
    }
}

void AutoTrade::addLogEntry(std::int32_t id, const ResourceAmount& amount, std::int32_t price)
{
    // Newest first, which merchantArrived relies on for its visit number; the oldest entries fall
    // off the back beyond LogLimit.
    m_log.push_front({id, amount.resource, amount.amount, price});
    while (m_log.size() > LogLimit) {
        m_log.pop_back();
    }
}

std::shared_ptr<DataChunk> AutoTrade::save() const
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, 0, ChunkTag, ChunkVersion);
    const auto occupied =
        std::count_if(m_items.begin(), m_items.end(), [](const auto& item) { return item != nullptr; });
    // Counts filled slots only, because empty ones are skipped below and load reads exactly this
    // many records.
    chunk->write32(static_cast<std::int32_t>(occupied));
    for (std::size_t slot = 0; slot < m_items.size(); ++slot) {
        const auto& item = m_items[slot];
        if (!item) {
            continue;
        }
        chunk->write32(static_cast<std::int32_t>(slot));
        chunk->write8(static_cast<std::uint8_t>(item->mode == AutoTradeItem::Buy ? 1 : 0));
        chunk->write32(item->limit);
        chunk->write8(item->resource ? item->resource->getIndex() : std::uint8_t(0));
        chunk->write32(item->amount);
    }
    chunk->write32(static_cast<std::int32_t>(m_log.size()));
    // Written oldest first, so that load, which pushes each entry to the front, restores the same
    // order.
    for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
        chunk->write32(it->price);
        chunk->write32(it->amount);
        chunk->write8(it->resource ? it->resource->getIndex() : std::uint8_t(0));
        chunk->write32(it->id);
    }
    return chunk;
}

// Reads everything into local lists and applies it at the end, so a false result leaves orders and
// log unchanged.
bool AutoTrade::load(DataChunk& chunk)
{
    std::int32_t orderCount = 0;
    chunk.read32(orderCount);
    if (orderCount < 0 || !payloadHolds(chunk, static_cast<std::size_t>(orderCount), kOrderRecordSize)) {
        return false;
    }
    std::vector<std::pair<std::int32_t, std::shared_ptr<AutoTradeItem>>> orders;
    for (std::int32_t i = 0; i < orderCount; ++i) {
        std::int32_t slot = 0;
        std::uint8_t isBuy = 0;
        std::uint8_t index = 0;
        auto item = std::make_shared<AutoTradeItem>();
        chunk.read32(slot);
        chunk.read8(isBuy);
        chunk.read32(item->limit);
        chunk.read8(index);
        chunk.read32(item->amount);
        // An amount per visit is a count of units, truncated when used.
        if (!savedFloatIn(item->amount, 0.0f, MaxSavedAmount)) {
            return false;
        }
        item->mode = isBuy == 1 ? AutoTradeItem::Buy : AutoTradeItem::Sell;
        item->resource = Resource::findByIndex(index);
        orders.emplace_back(slot, std::move(item));
    }
    std::int32_t logCount = 0;
    chunk.read32(logCount);
    // Checked before the vector below is sized, so a false count cannot cause a huge allocation.
    if (logCount < 0 || !payloadHolds(chunk, static_cast<std::size_t>(logCount), kLogRecordSize)) {
        return false;
    }
    std::vector<AutoTradeLogEntry> log(static_cast<std::size_t>(logCount));
    for (AutoTradeLogEntry& entry : log) {
        std::uint8_t index = 0;
        chunk.read32(entry.price);
        chunk.read32(entry.amount);
        chunk.read8(index);
        chunk.read32(entry.id);
        if (!savedFloatIn(entry.amount, -MaxSavedAmount, MaxSavedAmount)) {
            return false;
        }
        entry.resource = Resource::findByIndex(index);
    }
    // Catches failed reads from the whole chunk in one place, before anything is applied.
    if (payloadReadFailed(chunk)) {
        return false;
    }
    for (auto& [slot, item] : orders) {
        // Orders with a slot out of range are dropped, and slots the chunk does not mention keep
        // what they hold. setItem announces each restored order whose amount is not 0.
        if (slot >= 0 && slot < SlotCount) {
            setItem(slot, std::move(item));
        }
    }
    for (const AutoTradeLogEntry& entry : log) {
        addLogEntry(entry.id, {entry.resource, entry.amount}, entry.price);
    }
    return true;
}

} // namespace game::eco
