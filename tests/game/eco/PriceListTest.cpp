/*
 * Checks how merchant prices come about: text tables are parsed into entries per resource, unit
 * prices are rounded and scaled by modifiers, and a trade balance becomes a factor that moves the
 * price. The fixture ties a price list to a test game and to a calculator with a two-row table, so
 * the expected numbers can be worked out by hand. Tests that touch the factors record trades first
 * and then call recompute, which turns balances into factors. The later tests cover the
 * calculator's saved form and the price files found under the resource directory.
 */
#include "game/eco/PriceList.h"
#include "game/eco/DynamicPriceChangeCalculator.h"
#include "game/eco/Resource.h"

#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using game::DynamicPriceChangeCalculator;
using game::PriceChangeTable;
using game::eco::PriceList;
using game::eco::Resources;

// A row reads id, percent per unit bought, percent per unit sold, lowest percent and highest
// percent. The last two bound the resulting price level, where 100 means unchanged.
std::unique_ptr<DynamicPriceChangeCalculator> calculator(const std::string& table)
{
    return std::make_unique<DynamicPriceChangeCalculator>(PriceChangeTable::parse(table));
}

struct PriceListTest : ::testing::Test {
    // A price row reads id, sell price, buy price, value. The planks prices 0.3 and 2.5 exercise
    // the rounding, and water has zero prices so that it is listed without being a trade good.
    PriceListTest()
        : prices(&game, PriceList::parse("wood;2;12;3\nplanks;0.3;2.5;1\nwater;0;0;1\n"),
                 calculator("wood;2;-3;50;150\nplanks;2;3;50;150\n"))
    {
    }
    void modifier(const char* name, float value, const char* tag = "map")
    {
        game.getModifiers()->add(game::Modifier(name, tag, value));
    }
    // Declared before the price list because the list is constructed with a pointer to it; members
    // are also destroyed in reverse, so the game outlives the list.
    gametest::TestGameInstance game;
    PriceList prices;
};

TEST(PriceListFile, LineRules)
{
    // Four keys survive: wood, tools, the null key and iron. Spaces and carriage returns around
    // fields are dropped, and iron's fifth field is ignored.
    const auto entries = PriceList::parse("# comment\r\n"
                                          "\n"
                                          " wood ; 2 ; 12.5 ; 3 \r"
                                          "wood;9;9;9\n"
                                          "stone;1;2\n"        // too few fields
                                          ";1;2;3\n"           // no id
                                          "tools;x;nan;1e40\n" // no numbers
                                          "ale;1;1;1\n"        // unknown: the null key
                                          "iron;4;6;5;extra");
    ASSERT_EQ(entries.size(), 4u);
    // The first wood line wins; the later one with nines does not overwrite it.
    EXPECT_EQ(entries.at(&Resources::wood).sell, 2.0f);
    EXPECT_EQ(entries.at(&Resources::wood).buy, 12.5f);
    // A field that is no finite float counts as 0 and the line is still kept: x is no number, nan
    // is not accepted, and 1e40 exceeds the float range.
    EXPECT_EQ(entries.at(&Resources::tools).sell, 0.0f);
    EXPECT_EQ(entries.at(&Resources::tools).buy, 0.0f);
    EXPECT_EQ(entries.at(&Resources::tools).value, 0.0f);
    EXPECT_TRUE(entries.count(nullptr));
    EXPECT_EQ(entries.at(&Resources::iron).value, 5.0f);

    // Both wood rows stay in the list and only the short stone row is dropped, hence two rows. The
    // lookup returns the later wood row, the opposite of the price list, where the first line
    // wins.
    const PriceChangeTable table = PriceChangeTable::parse("wood;1;2;3;4\nwood;5;6;7;8\nstone;1;2;3\n");
    EXPECT_EQ(table.getRows().size(), 2u);
    EXPECT_EQ(table.find(&Resources::wood)->percentPerUnitBought, 5.0f);
    EXPECT_EQ(table.find(&Resources::stone), nullptr);
}

TEST_F(PriceListTest, UnitPricesRoundHalfAwayFromZeroAndCostAtLeastOne)
{
    EXPECT_EQ(prices.getBuyPrice(&Resources::wood, 1), 12.0f);
    EXPECT_EQ(prices.getBuyPrice(&Resources::wood, 5), 60.0f);
    EXPECT_EQ(prices.getBuyPrice(&Resources::wood, 0), 0.0f);
    // The sign of the amount does not matter: -4 units cost 4 × 12 = 48.
    EXPECT_EQ(prices.getBuyPrice(&Resources::wood, -4), 48.0f);
    EXPECT_EQ(prices.getSellPrice(&Resources::planks, 1), 1.0f); // 0.3 rounds to 0, at least 1
    EXPECT_EQ(prices.getBuyPrice(&Resources::planks, 1), 3.0f);  // 2.5 rounds up
    EXPECT_EQ(prices.getBuyPrice(&Resources::fish, 2), 2.0f);    // no entry: 1 per unit
    EXPECT_TRUE(prices.isTradeGood(&Resources::wood));
    EXPECT_FALSE(prices.isTradeGood(&Resources::water));
    EXPECT_FALSE(prices.isTradeGood(&Resources::fish));
    // Values are plain sums without rounding to whole coins per unit: wood gives 2 × 3 = 6, fish
    // has no entry and adds 0, planks give -1 × 1 = -1, together 5. So a resource without an entry
    // costs 1 to buy but has no value.
    EXPECT_EQ(
        prices.getValue({{&Resources::wood, 2.0f}, {&Resources::fish, 5.0f}, {&Resources::planks, -1.0f}}),
        5.0f);
}

TEST_F(PriceListTest, ModifiersMultiplyPerResourceTradeGoodResearchAndGroup)
{
    game::ModifierSet* modifiers = game.getModifiers();
    EXPECT_EQ(modifiers->getMerchantBuyFactor(&Resources::wood), 1.0f);

    modifier("mod_merchant_buy_resource_wood", 2.0f);
    modifier("mod_merchant_buy_tradegoods", 1.5f);
    modifier("mod_merchant_buy_tradegoods_research", 0.5f);
    modifier("mod_merchant_buy_resource_group_building_resources", 0.5f);
    modifier("mod_merchant_sell_resource_group_food_resources", 3.0f);
    // Without its price list the game knows no trade goods.
    EXPECT_EQ(modifiers->getMerchantBuyFactor(&Resources::wood), 2.0f);
    // The research modifier for trade goods applies even though the plain trade goods modifier
    // does not yet: 2 × 0.5 = 1.
    EXPECT_EQ(modifiers->getMerchantBuyFactorWithResearch(&Resources::wood), 1.0f);
    EXPECT_EQ(modifiers->getMerchantBuyGroupFactor(&Resources::wood), 0.5f);
    // Gold belongs to no group with a modifier, so its factor stays neutral. Buy and sell
    // modifiers are separate, which is why bread needs the sell one.
    EXPECT_EQ(modifiers->getMerchantBuyGroupFactor(&Resources::gold), 1.0f);
    EXPECT_EQ(modifiers->getMerchantSellGroupFactor(&Resources::bread), 3.0f);
    EXPECT_EQ(prices.getBuyPrice(&Resources::wood, 1), 6.0f); // 2 × 0.5 (research) × 0.5 (group) × 12

    // The resource root has to be set before the economy is set up, since the price list is read
    // from there.
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    game::setupEconomy(game); // the game's own price list: wood is a trade good
    // Now the trade goods modifier counts as well: 2 × 1.5 = 3. The sell factor stays 1 because
    // the only sell modifier added is for a group, which this call leaves out.
    EXPECT_EQ(modifiers->getMerchantBuyFactor(&Resources::wood), 3.0f);
    EXPECT_EQ(modifiers->getMerchantSellFactorWithResearch(&Resources::wood), 1.0f);
}

TEST_F(PriceListTest, DynamicFactorsFollowTheBalanceClampAndFade)
{
    DynamicPriceChangeCalculator& dynamic = *prices.getDynamicPrices();
    // Positive amounts are units bought. Wood gets 10 × 2 = 20 percent on top of 100; planks would
    // get 40 × 2 = 80 percent and are held at the maximum of 150.
    dynamic.recordTrade(&Resources::wood, 10);
    dynamic.recordTrade(&Resources::planks, 40);
    dynamic.recompute();
    EXPECT_FLOAT_EQ(dynamic.getFactor(&Resources::wood), 1.2f);
    EXPECT_FLOAT_EQ(dynamic.getFactor(&Resources::planks), 1.5f);
    // The factor is worked out from the full balance, and the balance is halved afterwards: 10
    // becomes 5 while the factor still reflects 10.
    EXPECT_EQ(dynamic.getTradeBalance().at(Resources::wood.getIndex()), 5);
    EXPECT_EQ(dynamic.getTradeBalance().at(Resources::planks.getIndex()), 20);
    EXPECT_EQ(prices.getBuyPrice(&Resources::wood, 1), 14.0f); // 12 × 1.2 = 14.4

    // Balances fade 20, 10, 5, 2, gone.
    for (int expected : {10, 5, 2}) {
        dynamic.recompute();
        EXPECT_EQ(dynamic.getTradeBalance().at(Resources::planks.getIndex()), expected);
    }
    // The balance of 2 is used once more, for a factor of 1 + 2 × 0.02 = 1.04, and then its entry
    // is removed. That is why the factor outlasts the balance by one step and needs another
    // recompute to return to exactly 1.
    dynamic.recompute();
    EXPECT_EQ(dynamic.getTradeBalance().count(Resources::planks.getIndex()), 0u);
    EXPECT_NE(dynamic.getFactor(&Resources::planks), 1.0f);
    dynamic.recompute();
    EXPECT_EQ(dynamic.getFactor(&Resources::planks), 1.0f);
}

TEST(DynamicPrices, SoldGoodsMoveThePriceByTheSignOfTheTable)
{
    struct Case {
        const char* table;
        float factor;
    };
    // Ten units sold are multiplied by the third field, sign included: 10 × -3 gives 70 percent,
    // 10 × 3 gives 130, and 10 × -30 would give -200 and is held at the minimum of 50.
    for (const Case& c :
         {Case{"wood;2;-3;50;150", 0.7f}, Case{"wood;2;3;50;150", 1.3f}, Case{"wood;2;-30;50;150", 0.5f}}) {
        auto dynamic = calculator(c.table);
        dynamic->recordTrade(&Resources::wood, -10);
        dynamic->recompute();
        EXPECT_FLOAT_EQ(dynamic->getFactor(&Resources::wood), c.factor) << c.table;
    }
    // No row, or an index that names no resource: skipped, the factor stays 1.
    auto dynamic = calculator("");
    dynamic->recordTrade(&Resources::stone, 50);
    dynamic->recompute();
    EXPECT_EQ(dynamic->getFactor(&Resources::stone), 1.0f);
    EXPECT_TRUE(dynamic->getFactors().empty());
}

TEST(DynamicPrices, ChunkRoundTripVersionZeroAndDamagedChunks)
{
    auto dynamic = calculator("wood;2;-3;50;150\nstone;1;-1;50;150");
    dynamic->recordTrade(&Resources::wood, 10);
    dynamic->recordTrade(&Resources::stone, -7);
    dynamic->recompute();
    // Recorded after the recompute, so the saved balances include a trade that the saved factors
    // do not reflect yet.
    dynamic->recordTrade(&Resources::pig, 3);
    const std::shared_ptr<game::DataChunk> chunk = dynamic->save();
    EXPECT_EQ(chunk->getTag(), 17);
    EXPECT_EQ(chunk->getVersion(), 1);

    auto loaded = calculator("");
    ASSERT_TRUE(loaded->load(*chunk));
    // The loading calculator has a different table, yet it writes the same bytes: balances and
    // factors are restored from the chunk and not worked out again from the rows.
    EXPECT_EQ(loaded->save()->getData(), chunk->getData());

    // Version 0 carries balances only; the factors stay as they were.
    game::DataChunk old(game::DataChunk::KindData, 0, 17, 0);
    // The layout is a 32-bit count, then one index byte and a signed 32-bit balance per record.
    old.write32(std::uint32_t(1));
    old.write8(Resources::iron.getIndex());
    old.write32(std::int32_t(-4));
    ASSERT_TRUE(loaded->load(old));
    // Loading replaces the balances instead of merging them, so only iron is left.
    EXPECT_EQ(loaded->getTradeBalance().size(), 1u);
    EXPECT_EQ(loaded->getFactors(), dynamic->getFactors());

    // Truncated at every length, or a count the bytes cannot hold: refused, nothing changed.
    const std::string whole = chunk->getData();
    // The loop stops one byte short of the full length, because the complete payload is valid.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        game::DataChunk cut(game::DataChunk::KindData, 0, 17, 1);
        cut.getPayload().write(whole.data(), static_cast<std::streamsize>(length));
        EXPECT_FALSE(loaded->load(cut)) << length;
    }
    game::DataChunk inflated(game::DataChunk::KindData, 0, 17, 1);
    inflated.write32(std::uint32_t(0xFFFFFFFF));
    EXPECT_FALSE(loaded->load(inflated));
    EXPECT_EQ(loaded->getTradeBalance().size(), 1u);
}

TEST(ShippedPriceFiles, EveryIdIsKnownAndEveryTradeGoodHasAPriceChangeRow)
{
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    gametest::TestGameInstance game;
    PriceList prices(&game);
    // Unknown ids are filed under the null key, so its absence shows that each id in the file
    // names a resource. The loops below rely on this when they use the resource pointer.
    EXPECT_EQ(prices.getEntries().count(nullptr), 0u);
    EXPECT_EQ(prices.getEntries().size(), 30u);
    const PriceChangeTable& table = prices.getDynamicPrices()->getTable();
    for (const auto& [resource, entry] : prices.getEntries()) {
        EXPECT_GE(entry.buy, entry.sell) << resource->getId();
        if (prices.isTradeGood(resource)) {
            EXPECT_NE(table.find(resource), nullptr) << resource->getId();
        }
    }
    for (const auto& row : table.getRows()) {
        // Fatal on purpose: the following checks use the resource pointer.
        ASSERT_NE(row.resource, nullptr);
        EXPECT_TRUE(prices.isTradeGood(row.resource)) << row.resource->getId();
        // The bounds must lie on both sides of 100 percent, otherwise trading could move the price
        // in one direction only and the neutral price could fall outside the clamp.
        EXPECT_LT(row.minPercent, 100.0f);
        EXPECT_GT(row.maxPercent, 100.0f);
    }
    // Raw goods are cheaper than what is made of them; luxury goods are the dearest.
    EXPECT_LT(prices.findEntry(&Resources::wood)->buy, prices.findEntry(&Resources::planks)->buy);
    EXPECT_LT(prices.findEntry(&Resources::corn)->buy, prices.findEntry(&Resources::flour)->buy);
    EXPECT_LT(prices.findEntry(&Resources::flour)->buy, prices.findEntry(&Resources::bread)->buy);
    for (const auto& [resource, entry] : prices.getEntries()) {
        EXPECT_LE(entry.buy, prices.findEntry(&Resources::jewelry)->buy) << resource->getId();
    }
}

} // namespace
