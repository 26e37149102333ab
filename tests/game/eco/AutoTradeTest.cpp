/*
 * Runs the automatic trade on a small map and checks what each merchant visit does to the stocks,
 * the coins, the trade log and the listeners. Orders sit in numbered slots; a visit first carries
 * out the sales and then the purchases, which are cut to the order's limit, the free room and the
 * coins left. The fixture gives the shared stockyard 100 units of room, and many expected amounts
 * follow from that figure. The last test saves orders and log to a chunk and loads them into a
 * second game.
 */
#include "game/eco/AutoTrade.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"

#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tests/game/world/WorldFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::eco::AutoTrade;
using game::eco::AutoTradeItem;
using game::eco::Resources;

// Keeps each call's goods by value, so that tests can look at earlier visits after later ones have
// run.
struct AutoTradeLog : game::TradeListener {
    void onAutoTradeExecuted(const game::eco::ResourceList& goods) override { executed.push_back(goods); }
    void onAutoTradeSet(const game::eco::ResourceList& goods, int mode) override
    {
        set.emplace_back(goods, mode);
    }
    std::vector<game::eco::ResourceList> executed;
    std::vector<std::pair<game::eco::ResourceList, int>> set;
};

struct AutoTradeTest : ::testing::Test {
    AutoTradeTest()
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        // Must come before the getters below, because it is what gives the game its automatic
        // trade and global stock.
        game::setupEconomy(world.game);
        autoTrade = world.game.getAutoTrade();
        global = world.game.getGlobalStock();
        // Purchase tests count on exactly 100: with 97 stone in the yard, 3 pieces of wood still
        // fit.
        global->getStockyard()->setBaseCapacity(100.0f);
        global->getStockyard()->updateCapacity();
        world.game.addListener(static_cast<game::TradeListener*>(&log));
    }
    // The log is declared after the world and so is destroyed before it. Removing it here keeps
    // the game from holding a pointer to a dead listener.
    ~AutoTradeTest() override { world.game.removeListener(static_cast<game::TradeListener*>(&log)); }

    // The fields are filled before setItem, since setting an order announces its mode and amount
    // to the listeners at that moment.
    std::shared_ptr<AutoTradeItem> order(int slot, int mode, const game::eco::Resource* resource, int limit,
                                         float amount)
    {
        auto item = std::make_shared<AutoTradeItem>();
        item->mode = mode;
        item->resource = resource;
        item->limit = limit;
        item->amount = amount;
        autoTrade->setItem(slot, item);
        return item;
    }
    float amountOf(const game::eco::Resource* resource) { return global->getStock(resource)->getAmount(); }
    // Empties the stock first, then adds without the capacity check, so the amount is exact even
    // when the yard is full or over its limit.
    void setAmount(const game::eco::Resource* resource, float amount)
    {
        game::eco::Stock* stock = global->getStock(resource);
        stock->take(stock->getAmount());
        stock->addUnclamped(amount);
    }
    // The price of all n pieces together, not of one piece.
    float price(const game::eco::Resource* resource, int n, bool buy)
    {
        return buy ? world.game.getPriceList()->getBuyPrice(resource, n)
                   : world.game.getPriceList()->getSellPrice(resource, n);
    }

    worldtest::GameMap world{20, 20};
    AutoTrade* autoTrade = nullptr;
    game::eco::GlobalStock* global = nullptr;
    AutoTradeLog log;
};

// A sale is the smaller of the order's amount and what lies above the limit, and never below 0.
// With limit 20 and amount 10, a stock of 35 sells 10, 25 sells 5, and 18 or 20 sells nothing.
TEST_F(AutoTradeTest, SalesKeepTheLimit)
{
    order(0, AutoTradeItem::Sell, &Resources::wood, 20, 10.0f);
    struct Case {
        float have;
        float sold;
    };
    for (const Case& c : {Case{35, 10}, Case{25, 5}, Case{18, 0}, Case{20, 0}}) {
        setAmount(&Resources::wood, c.have);
        setAmount(&Resources::coins, 0.0f);
        autoTrade->merchantArrived();
        EXPECT_EQ(amountOf(&Resources::wood), c.have - c.sold) << c.have;
        EXPECT_EQ(amountOf(&Resources::coins),
                  c.sold > 0 ? price(&Resources::wood, int(c.sold), false) : 0.0f);
    }
    // Four visits leave two log entries, because visits without a sale are not logged. The
    // listener is still told of all four, with an empty list where nothing was sold.
    ASSERT_EQ(autoTrade->getLog().size(), 2u);
    // The newest entry is at the front. Sales carry a negative amount and a positive price, which
    // is cut to a whole number.
    EXPECT_EQ(autoTrade->getLog().front().amount, -5.0f);
    EXPECT_EQ(autoTrade->getLog().front().price, int(price(&Resources::wood, 5, false)));
    EXPECT_EQ(autoTrade->getLog().front().id, 1);
    EXPECT_EQ(autoTrade->getLog().back().id, 0);
    EXPECT_EQ(log.executed.size(), 4u);
    EXPECT_EQ(log.executed[0], (game::eco::ResourceList{{&Resources::wood, -10.0f}}));
    EXPECT_TRUE(log.executed[2].empty());
}

TEST_F(AutoTradeTest, ASavedOrderWithExtremeValuesSellsWhatIsThere)
{
    // Stock minus limit is 5 + 2147483648 here, which does not fit an int, and neither does the
    // amount of 1e10. The trade has to bound both before it can compare them.
    order(1, AutoTradeItem::Sell, &Resources::stone, std::numeric_limits<std::int32_t>::min(), 1e10f);
    setAmount(&Resources::stone, 5.0f);
    autoTrade->merchantArrived();
    EXPECT_EQ(amountOf(&Resources::stone), 0.0f);
    EXPECT_EQ(autoTrade->getLog().front().amount, -static_cast<float>(std::numeric_limits<int>::max()));
}

TEST_F(AutoTradeTest, PurchasesStopAtTheLimitAndTheRoom)
{
    setAmount(&Resources::coins, 10000.0f);
    order(1, AutoTradeItem::Buy, &Resources::wood, 50, 10.0f);
    setAmount(&Resources::wood, 45.0f);
    autoTrade->merchantArrived();
    // The order asks for 10 but the limit of 50 leaves 5. The second visit finds the limit reached
    // and buys nothing.
    EXPECT_EQ(amountOf(&Resources::wood), 50.0f);
    autoTrade->merchantArrived();
    EXPECT_EQ(amountOf(&Resources::wood), 50.0f);

    setAmount(&Resources::wood, 0.0f);
    setAmount(&Resources::stone, 97.0f); // room for 3
    autoTrade->merchantArrived();
    EXPECT_EQ(amountOf(&Resources::wood), 3.0f);
    setAmount(&Resources::stone, 100.0f); // no room
    autoTrade->merchantArrived();
    EXPECT_EQ(amountOf(&Resources::wood), 3.0f);
    // The 5 pieces bought first and the 3 bought later cost as much as 8 at once. Visits that
    // bought nothing took no coins.
    EXPECT_EQ(amountOf(&Resources::coins), 10000.0f - price(&Resources::wood, 8, true));
}

// Purchases go through the slots in rising order and share one purse, so an earlier slot can leave
// a later one with less or with nothing.
TEST_F(AutoTradeTest, PurchasesShrinkToTheCoinsAndStopWhenTheyRunOut)
{
    const float planks = price(&Resources::planks, 1, true);
    const float wood = price(&Resources::wood, 1, true);
    order(0, AutoTradeItem::Buy, &Resources::planks, 1000, 10.0f);
    order(3, AutoTradeItem::Buy, &Resources::wood, 1000, 10.0f);

    // Coins for 5 planks and one piece of wood: the wood order sees what is left.
    setAmount(&Resources::coins, 5 * planks + wood);
    autoTrade->merchantArrived();
    EXPECT_EQ(amountOf(&Resources::planks), 5.0f);
    EXPECT_EQ(amountOf(&Resources::wood), 1.0f);
    EXPECT_EQ(amountOf(&Resources::coins), 0.0f);

    // Exactly 5 planks' worth: the coins reach 0 and the wood order is not looked at.
    setAmount(&Resources::planks, 0.0f);
    setAmount(&Resources::wood, 0.0f);
    setAmount(&Resources::coins, 5 * planks);
    autoTrade->merchantArrived();
    EXPECT_EQ(amountOf(&Resources::planks), 5.0f);
    EXPECT_EQ(amountOf(&Resources::wood), 0.0f);
    // Purchases are logged with a negative price and a positive amount, the reverse of sales.
    EXPECT_EQ(autoTrade->getLog().front().price, -int(5 * planks));
    EXPECT_EQ(log.executed.back(), (game::eco::ResourceList{{&Resources::planks, 5.0f}}));
}

// The purchase has the lower slot and there are no coins at the start, so it can succeed only if
// the sale in slot 5 is carried out first.
TEST_F(AutoTradeTest, SalesComeFirstAndPayForPurchases)
{
    setAmount(&Resources::coins, 0.0f);
    setAmount(&Resources::stone, 40.0f);
    order(0, AutoTradeItem::Buy, &Resources::wood, 100, 2.0f);
    order(5, AutoTradeItem::Sell, &Resources::stone, 0, 30.0f);
    // The trade is set off by the merchant's change of state here, instead of a direct call to
    // merchantArrived.
    world.game.getMerchant()->setState(game::eco::Merchant::StateAvailable);
    EXPECT_EQ(amountOf(&Resources::stone), 10.0f);
    EXPECT_EQ(amountOf(&Resources::wood), 2.0f);
    // The prices are asked for while the merchant is still there, because his departure changes
    // them.
    EXPECT_EQ(amountOf(&Resources::coins),
              price(&Resources::stone, 30, false) - price(&Resources::wood, 2, true));
    EXPECT_EQ(log.executed.back(),
              (game::eco::ResourceList{{&Resources::stone, -30.0f}, {&Resources::wood, 2.0f}}));

    // Leaving recomputes the dynamic prices from what was traded.
    world.game.getMerchant()->setState(game::eco::Merchant::StateUnavailable);
    EXPECT_NE(world.game.getPriceList()->getDynamicPrices()->getFactor(&Resources::stone), 1.0f);
}

// The stock and the order are both in place, so only the absent map can be what holds the trade
// back. Nothing is sold and nothing is logged.
TEST_F(AutoTradeTest, NothingRunsWithoutAMap)
{
    gametest::TestGameInstance mapless;
    game::setupEconomy(mapless);
    mapless.getGlobalStock()->getStock(&Resources::wood)->addUnclamped(50.0f);
    auto item = std::make_shared<AutoTradeItem>();
    item->resource = &Resources::wood;
    item->amount = 10.0f;
    mapless.getAutoTrade()->setItem(0, item);
    mapless.getAutoTrade()->merchantArrived();
    EXPECT_EQ(mapless.getGlobalStock()->getStock(&Resources::wood)->getAmount(), 50.0f);
    EXPECT_TRUE(mapless.getAutoTrade()->getLog().empty());
}

TEST_F(AutoTradeTest, LogKeepsTheNewestTwenty)
{
    for (int i = 0; i < 25; ++i) {
        autoTrade->addLogEntry(i, {&Resources::wood, 1.0f}, -i);
    }
    // Ids 0 to 4 were pushed out at the back, which leaves 24 at the front and 5 at the end.
    ASSERT_EQ(autoTrade->getLog().size(), 20u);
    EXPECT_EQ(autoTrade->getLog().front().id, 24);
    EXPECT_EQ(autoTrade->getLog().back().id, 5);
}

// Slots run from 0 to 5. A new order is announced only if its amount is not 0, while a change to
// an existing order is announced even when it becomes 0, with an empty list.
TEST_F(AutoTradeTest, OrdersAreAnnouncedWhenSetOrChanged)
{
    order(2, AutoTradeItem::Sell, &Resources::fish, 5, 0.0f); // amount 0: not announced
    order(4, AutoTradeItem::Buy, &Resources::fish, 5, 3.0f);
    order(6, AutoTradeItem::Buy, &Resources::fish, 5, 3.0f); // no such slot
    ASSERT_EQ(log.set.size(), 1u);
    EXPECT_EQ(log.set[0].second, AutoTradeItem::Buy);

    // The arguments are amount, slot and limit. The sign picks the mode and the size is stored
    // without it, so -4 turns the purchase in slot 4 into a sale of 4.
    autoTrade->changeItem(-4.0f, 4, 9);
    autoTrade->changeItem(0.0f, 2, 1);
    autoTrade->changeItem(5.0f, 1, 1); // empty slot: left alone
    ASSERT_EQ(log.set.size(), 3u);
    EXPECT_EQ(log.set[1].first, (game::eco::ResourceList{{&Resources::fish, 4.0f}}));
    EXPECT_EQ(log.set[1].second, AutoTradeItem::Sell);
    EXPECT_EQ(autoTrade->getItems()[4]->limit, 9);
    EXPECT_EQ(autoTrade->getItems()[4]->amount, 4.0f);
    EXPECT_TRUE(log.set[2].first.empty());
    EXPECT_EQ(autoTrade->getItems()[1], nullptr);
}

TEST_F(AutoTradeTest, ChunkRoundTripAndRefusals)
{
    order(0, AutoTradeItem::Sell, &Resources::wood, 20, 10.0f);
    order(2, AutoTradeItem::Buy, &Resources::iron, 5, 2.5f);
    order(5, AutoTradeItem::Buy, &Resources::pig, 1, 1.0f);
    autoTrade->addLogEntry(0, {&Resources::wood, -3.0f}, 6);
    autoTrade->addLogEntry(1, {&Resources::iron, 2.0f}, -26);
    const auto chunk = autoTrade->save();
    EXPECT_EQ(chunk->getTag(), 16);
    const std::string bytes = chunk->getData();
    // Each order takes 14 bytes: slot 4, mode 1, limit 4, resource 1 and amount 4. Each log entry
    // takes 13, and both lists start with a 4-byte count, 76 bytes in all.
    ASSERT_EQ(bytes.size(), 4u + 3u * 14u + 4u + 2u * 13u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    // Empty slots are not written, so each record has to carry its slot number. The second record
    // starts at byte 18 and the third at byte 32.
    EXPECT_EQ(bytes[4 + 14], 2);
    EXPECT_EQ(bytes[4 + 28], 5);

    gametest::TestGameInstance other;
    game::setupEconomy(other);
    AutoTradeLog heard;
    other.addListener(static_cast<game::TradeListener*>(&heard));
    ASSERT_TRUE(other.getAutoTrade()->load(*chunk));
    EXPECT_EQ(other.getAutoTrade()->save()->getData(), bytes);
    // Loading announces each order just as setting it does.
    EXPECT_EQ(heard.set.size(), 3u);
    EXPECT_EQ(other.getAutoTrade()->getLog().front().id, 1);

    // Each shorter prefix must be refused, down to no bytes at all.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        game::DataChunk cut(game::DataChunk::KindData, 0, 16, 0);
        cut.getPayload().write(bytes.data(), static_cast<std::streamsize>(length));
        EXPECT_FALSE(other.getAutoTrade()->load(cut)) << length;
    }
    // Counts that the bytes behind them cannot back up, one negative and one far too large.
    for (std::int32_t count : {-1, 0x7FFFFFFF}) {
        game::DataChunk inflated(game::DataChunk::KindData, 0, 16, 0);
        inflated.write32(count);
        EXPECT_FALSE(other.getAutoTrade()->load(inflated));
    }
    // None of the refused chunks announced an order or touched the log, so a chunk is checked in
    // full before anything is taken over.
    EXPECT_EQ(heard.set.size(), 3u);
    EXPECT_EQ(other.getAutoTrade()->getLog().size(), 2u);

    // A slot outside 0 to 5 is skipped.
    game::DataChunk stray(game::DataChunk::KindData, 0, 16, 0);
    stray.write32(std::int32_t(1));
    stray.write32(std::int32_t(9));
    stray.write8(std::uint8_t(1));
    stray.write32(std::int32_t(5));
    stray.write8(Resources::fish.getIndex());
    stray.write32(2.0f);
    stray.write32(std::int32_t(0));
    // The record itself is well formed, so the load succeeds, but an order for slot 9 is neither
    // stored nor announced.
    EXPECT_TRUE(other.getAutoTrade()->load(stray));
    EXPECT_EQ(heard.set.size(), 3u);
    other.removeListener(static_cast<game::TradeListener*>(&heard));
}

} // namespace
