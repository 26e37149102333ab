/*
 * Checks how a merchant comes and goes over game time, how listeners hear of it, how it is saved
 * and loaded, and how a trader moves goods and coins. The fixture sets up a small map with an
 * economy, replaces the automatic trade by a listener that writes into a log, and pins the random
 * source to one global number so that stays and absences have exact lengths. Tests then drive the
 * merchant through setState, ticks of one second or unlocked keys, and compare the log and the
 * getters.
 */
#include "game/eco/Merchant.h"
#include "game/eco/AutoTrade.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/Trader.h"

#include "game/instance/ModifierSet.h"
#include "game/world/RandomSource.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tests/game/world/WorldFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using game::eco::Merchant;
using game::eco::Resources;

// The number handed out for every draw. With 0 an absence lasts 180 seconds, with 0xFFFFFFFF it
// lasts 300, and the value counts at the moment the absence begins.
std::uint32_t g_draw = 0;
std::uint32_t fixedDraw()
{
    return g_draw;
}

struct MerchantLog : game::eco::MerchantListener {
    MerchantLog(std::vector<std::string>& log, std::string id) : log(log), id(std::move(id)) {}
    void merchantArrived() override { log.push_back(id + " arrived"); }
    void merchantLeavingSoon() override { log.push_back(id + " leaving soon"); }
    void merchantLeft() override { log.push_back(id + " left"); }
    std::vector<std::string>& log;
    std::string id;
};

struct MerchantTest : ::testing::Test {
    // The global draw keeps what an earlier test put in it, hence the reset. The fixed source goes
    // in before setupEconomy so that a draw made during the setup is fixed too.
    MerchantTest()
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        g_draw = 0;
        game::map::setRandomSource(&fixedDraw);
        game::setupEconomy(world.game);
        merchant = world.game.getMerchant();
        // The automatic trade listens too; the tests watch only their own listener.
        merchant->removeListener(world.game.getAutoTrade());
        merchant->addListener(&listener);
    }
    ~MerchantTest() override { game::map::setRandomSource(nullptr); }

    // Passes the time in steps of 1.0 instead of one large delta, so that a warning or a change of
    // state falls on its own tick.
    void seconds(int count)
    {
        for (int i = 0; i < count; ++i) {
            merchant->update(1.0f);
        }
    }

    worldtest::GameMap world{60, 60};
    Merchant* merchant = nullptr;
    std::vector<std::string> log;
    MerchantLog listener{log, "m"};
};

TEST_F(MerchantTest, StayWarningAndAbsencesOverGameSeconds)
{
    seconds(5);
    EXPECT_EQ(merchant->getState(), Merchant::StateInitial);
    EXPECT_TRUE(log.empty());

    merchant->setState(Merchant::StateAvailable);
    EXPECT_EQ(log, (std::vector<std::string>{"m arrived"}));
    EXPECT_EQ(merchant->getRemaining(), 120.0f);
    EXPECT_EQ(merchant->getSellVolume(), 100.0f);
    world.game.getModifiers()->add(game::Modifier("mod_merchant_buy_volume", "map", 1.5f));
    EXPECT_EQ(merchant->getBuyVolume(), 150.0f);

    // The half second keeps the ticks off the limits. One tick goes from 10.5 to 9.5 and gives the
    // warning, nine more reach 0.5 without a second one, and the next passes zero and ends the
    // stay.
    merchant->setRemaining(10.5f);
    seconds(1);
    EXPECT_EQ(log.back(), "m leaving soon");
    seconds(9);
    EXPECT_EQ(log.size(), 2u);
    seconds(1);
    EXPECT_EQ(log.back(), "m left");
    EXPECT_EQ(merchant->getState(), Merchant::StateUnavailable);

    // No merchant building in town: every absence that ends starts a new one.
    g_draw = 0xFFFFFFFF;
    // This absence began while the draw was still 0, hence 180. The new draw counts for the next
    // one, which lasts 300 and is announced by another "m left", the fourth line.
    EXPECT_EQ(merchant->getRemaining(), 180.0f);
    seconds(180);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(merchant->getRemaining(), 300.0f);
}

TEST_F(MerchantTest, AMerchantBuildingBringsItAndItsLossSendsItAway)
{
    merchant->setState(Merchant::StateUnavailable);
    worldtest::TestClass market("trade_post", 2, 2);
    market.addUnlockKey("merchant-available");
    game::map::Building* building = market.createBuilding(&world.game);
    building->setOrientation(7);
    ASSERT_TRUE(world.map->placeBuilding(20, 22, building));
    EXPECT_EQ(merchant->getState(), Merchant::StateAvailable); // the key was unlocked
    EXPECT_TRUE(merchant->hasMerchantBuilding());

    // Unlocking again while in town changes nothing.
    merchant->onKeyUnlocked("merchant-available");
    EXPECT_EQ(log, (std::vector<std::string>{"m left", "m arrived"}));
    merchant->checkBuilding();
    EXPECT_EQ(merchant->getState(), Merchant::StateAvailable);

    // Away with the building still there: the next absence ends in an arrival.
    merchant->setState(Merchant::StateUnavailable);
    seconds(static_cast<int>(merchant->getRemaining()));
    EXPECT_EQ(merchant->getState(), Merchant::StateAvailable);

    // Taking the building off the map does not free it, so the test deletes it before the merchant
    // looks for a building again.
    ASSERT_TRUE(world.map->removeObject(building));
    delete building;
    merchant->checkBuilding();
    EXPECT_EQ(merchant->getState(), Merchant::StateUnavailable);
    EXPECT_EQ(log.back(), "m left");
}

TEST_F(MerchantTest, SetStateTable)
{
    struct Case {
        int from;
        int to;
        std::vector<std::string> heard;
    };
    // Entering 2 is heard as an arrival and entering 1 as a departure, even if the merchant was in
    // that state already. Entering 3 is heard as a departure from 2 but not from 1, and going from
    // 2 to 0 is silent.
    const Case cases[] = {
        {1, 3, {}}, {2, 3, {"m left"}}, {1, 1, {"m left"}},    {2, 2, {"m arrived"}},
        {2, 0, {}}, {3, 1, {"m left"}}, {0, 2, {"m arrived"}},
    };
    for (const Case& c : cases) {
        merchant->setState(c.from);
        log.clear();
        merchant->setState(c.to);
        EXPECT_EQ(log, c.heard) << c.from << " to " << c.to;
        EXPECT_EQ(merchant->getState(), c.to);
    }

    // Disabled: time stands still and the key does nothing.
    merchant->setState(Merchant::StateDisabled);
    EXPECT_EQ(merchant->getRemaining(), 0.0f);
    // Disabling sets the time to 0, so a value is put in by hand; ten ticks would use up these 5
    // seconds if the clock ran.
    merchant->setRemaining(5.0f);
    seconds(10);
    merchant->onKeyUnlocked("merchant-available");
    EXPECT_EQ(merchant->getState(), Merchant::StateDisabled);
    EXPECT_EQ(merchant->getRemaining(), 5.0f);
}

TEST_F(MerchantTest, ListenersHearLastFirstAndMayLeaveDuringTheCall)
{
    // Takes itself off the list from within the merchant's own call. The fixture's listener, added
    // earlier and so called later, must still be reached in that round.
    struct Leaving : MerchantLog {
        using MerchantLog::MerchantLog;
        void merchantArrived() override
        {
            MerchantLog::merchantArrived();
            merchant->removeListener(this);
        }
        Merchant* merchant = nullptr;
    } leaving(log, "x");
    leaving.merchant = merchant;
    merchant->addListener(&leaving);
    merchant->setState(Merchant::StateAvailable);
    merchant->setState(Merchant::StateAvailable);
    EXPECT_EQ(log, (std::vector<std::string>{"x arrived", "m arrived", "m arrived"}));
}

TEST_F(MerchantTest, ChunkOfTwentyEightBytes)
{
    merchant->setState(Merchant::StateAvailable);
    merchant->setRemaining(33.5f);
    merchant->addSoldVolume(12.0f);
    merchant->addBoughtVolume(7.0f);
    const auto chunk = merchant->save();
    EXPECT_EQ(chunk->getTag(), 13);
    EXPECT_EQ(chunk->getData().size(), 28u);

    varnholt::VarnholtMerchant loaded(&world.game);
    ASSERT_TRUE(loaded.load(*chunk));
    // Comparing the bytes of a second save also covers the sold and bought volumes, which are not
    // read through getters here.
    EXPECT_EQ(loaded.save()->getData(), chunk->getData());
    EXPECT_EQ(loaded.getState(), Merchant::StateAvailable);
    EXPECT_EQ(loaded.getRemaining(), 33.5f);

    game::DataChunk shortChunk(game::DataChunk::KindData, 0, 13, 0);
    shortChunk.getPayload().write(chunk->getData().data(), 27);
    EXPECT_FALSE(merchant->load(shortChunk));
    EXPECT_EQ(merchant->getRemaining(), 33.5f);
}

TEST_F(MerchantTest, TimersAndVolumesThatAreNoNumbersRefuseTheChunk)
{
    merchant->setState(Merchant::StateAvailable);
    merchant->setRemaining(33.5f);
    const std::string good = merchant->save()->getData();
    // Each of the six floats in turn (duration, remaining, four volumes) made damaged.
    for (std::size_t field = 0; field < 6; ++field) {
        for (float damaged :
             {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0e30f}) {
            std::string bytes = good;
            // Field 0 starts at byte 4 and field 5 at byte 24, which ends the 28 bytes. The first
            // 4 bytes are left as they were.
            std::memcpy(&bytes[4 + 4 * field], &damaged, 4);
            game::DataChunk chunk(game::DataChunk::KindData, 0, 13, 0);
            chunk.getPayload().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            EXPECT_FALSE(merchant->load(chunk)) << field << " " << damaged;
            // A refused chunk must change nothing: a damaged value that had been taken over would
            // show in this save.
            EXPECT_EQ(merchant->save()->getData(), good) << field << " " << damaged;
        }
    }
}

struct TradeLog : game::TradeListener {
    void onTradeProfit(const game::eco::ResourceAmount& balance) override
    {
        heard.push_back("profit " + std::to_string(static_cast<int>(balance.amount)));
    }
    void onResourcesTraded(const game::eco::ResourceList& goods) override
    {
        heard.push_back("goods " + std::to_string(goods.size()));
    }
    std::vector<std::string> heard;
};

TEST_F(MerchantTest, TradesMoveGoodsAndCoinsAndFeedTheDynamicPrices)
{
    game::eco::GlobalStock* global = world.game.getGlobalStock();
    global->getStockyard()->setBaseCapacity(40.0f);
    global->getStockyard()->updateCapacity();
    global->getStock(&Resources::stone)->add(30.0f);
    global->getStock(&Resources::wood)->add(8.0f);
    global->getStock(&Resources::coins)->add(100.0f);
    TradeLog trades;
    world.game.addListener(static_cast<game::TradeListener*>(&trades));

    game::eco::Trader& trader = *world.game.getTrader();
    const game::eco::PriceList& prices = *world.game.getPriceList();
    // A negative amount is sold and a positive one bought, so the balance is the sell price of 5
    // wood minus the buy price of 2 tools. It is worked out before the trade, which is then
    // recorded for the dynamic prices.
    const game::eco::ResourceList goods{{&Resources::wood, -5.0f}, {&Resources::tools, 2.0f}};
    const float balance = prices.getSellPrice(&Resources::wood, 5) - prices.getBuyPrice(&Resources::tools, 2);
    EXPECT_EQ(trader.getBalance(goods), balance);
    EXPECT_EQ(trader.getBalance({}), 0.0f);
    trader.trade(goods);
    EXPECT_EQ(global->getStock(&Resources::wood)->getAmount(), 3.0f);
    EXPECT_EQ(global->getStock(&Resources::tools)->getAmount(), 2.0f);
    EXPECT_EQ(global->getStock(&Resources::coins)->getAmount(), 100.0f + balance);
    EXPECT_EQ(trades.heard, (std::vector<std::string>{"goods 2", "profit " + std::to_string(int(balance))}));
    const auto& recorded = prices.getDynamicPrices()->getTradeBalance();
    EXPECT_EQ(recorded.at(Resources::wood.getIndex()), -5);
    EXPECT_EQ(recorded.at(Resources::tools.getIndex()), 2);

    // Goods bought ignore the storage room.
    trader.trade({{&Resources::wood, 30.0f}});
    EXPECT_EQ(global->getStock(&Resources::wood)->getAmount(), 33.0f);
    // A resource without a stock moves nothing; the trade is still paid.
    trader.trade({{&Resources::none, 3.0f}});
    // Each trade is heard twice, as goods and as profit, so three trades make six lines.
    EXPECT_EQ(trades.heard.size(), 6u);
    trader.trade({});
    EXPECT_EQ(trades.heard.size(), 6u);
    // The listener is a local and the game outlives it, so it has to be taken off before the test
    // ends.
    world.game.removeListener(static_cast<game::TradeListener*>(&trades));
}

} // namespace
