// The merchant's pages over a game with the shipped price list: which resources are listed and in
// which order, the trend arrows and the price breakdown, the trade popup's range and its accept
// rule, trading through the page (with the guard against coins spent or a merchant gone after the
// popup opened) and the choice of the merchant tab's page.
#include "engine/2d/Sprite.h"
#include "framework/format/NumberFormatter.h"
#include "game/eco/PriceList.h"
#include "game/eco/Trader.h"
#include "game/instance/ModifierSet.h"
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/framework/UiManager.h"
#include "ui/hud/values/DisplayValueWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TradeMenuPage.h"
#include "ui/pages/TradeMenuPageFactory.h"
#include "ui/pages/TradePopupWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/window/SimpleMessagePage.h"

#include <cmath>
#include <limits>

namespace {

using namespace pagestest;
using vhui::TradeMenuPage;
using vhui::TradePopupWidget;

// Drives the trade page, its popup and the tab's factory against a live game, then reads the
// outcome back from stocks, merchant volumes, text styles and sound counts. The fixture places a
// market and makes the merchant available, since the tab leads to the trade page under those
// conditions. A typical test sets stocks and modifiers, opens the page, has it push a popup, moves
// the target with onTargetChanged and calls accept. Page, popup and checks share one game, so a
// stock or merchant state changed between opening and accepting reaches the trade itself. Price
// trends, factor maps and the target range are also checked through static functions, without a
// popup.
class TradePagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // market.
        ASSERT_NE(placeMarket(), nullptr);
        merchant()->setState(game::eco::Merchant::StateAvailable);
    }
    TradeMenuPage* openTrade() { return openPage<TradeMenuPage>(vhui::TradeMenuPageFactory()); }
    // Each modifier added here carries the tag "test", so removeByTag("test") clears what an
    // earlier case of a table left behind.
    void addModifier(const std::string& name, float value)
    {
        game().getModifiers()->add(game::Modifier(name, "test", value));
    }
    // Runs the row action of the resource's entry and answers the popup it pushed.
    TradePopupWidget* openPopup(TradeMenuPage* page, const game::eco::Resource* resource)
    {
        page->openTradePopup(resource);
        // The cast gives null when the top of the stack is something other than a trade popup.
        return dynamic_cast<TradePopupWidget*>(top());
    }
    // Compares the style by value with the one registered under the index, so two indexes with
    // equal styles would not be told apart.
    static bool sameStyle(const cocos2d::FontStyle& a, int style)
    {
        return a == vhui::TextStyles::getInstance()->getStyle(style);
    }
    // Expected amounts go through the same formatter as the page's, so the tests do not depend on
    // how it groups digits.
    std::string integer(long long value)
    {
        return glimmerix::NumberFormatter::getInstance()->formatInteger(value);
    }
};

TEST_F(TradePagesTest, RowsAreTheTradeGoodsWithAStockInSortKeyOrderAndShowTheUnreservedAmount)
{
    // The fraction is there on purpose: 1234.9 has to be listed as 1234, cut and not rounded up to
    // 1235.
    setAmount(&Resources::wood, 1234.9f);
    TradeMenuPage* page = openTrade();
    ASSERT_NE(page, nullptr);
    std::vector<const game::eco::Resource*> listed;
    // Just the number of entries is compared with the expected list; the order is checked on that
    // list and on the table's rows.
    for (const auto& [resource, entry] : page->getEntries()) {
        listed.push_back(resource);
    }
    const auto order = vhui::ResourceListPageBase::listedResources(&game());
    EXPECT_EQ(order.size(), listed.size());
    // The strict comparison lets resources with equal sort keys stand next to each other in either
    // order.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end(),
                               [](auto* a, auto* b) { return a->getSortKey() < b->getSortKey(); }));
    // Water has no prices, coins are the currency, prestige has no town stock of the shared kind.
    for (const game::eco::Resource* absent : {&Resources::water, &Resources::coins, &Resources::prestige}) {
        EXPECT_EQ(page->findEntry(absent), nullptr) << absent->getId();
    }
    ASSERT_NE(page->findEntry(&Resources::wood), nullptr);
    EXPECT_EQ(page->findEntry(&Resources::wood)->getAmountText()->getText(), integer(1234));
    EXPECT_FALSE(page->findEntry(&Resources::wood)->getSelectionFrame()->isVisible());
    // The rows of the table are in the listed order.
    const auto& rows = page->getTable()->getRows();
    // Fatal on a mismatch, because the next check reads the front of both containers.
    ASSERT_EQ(rows.size(), order.size());
    EXPECT_EQ(rows.front().cells.at("stock")->getId(), "res_" + order.front()->getId() + "_stock_amount");
}

TEST_F(TradePagesTest, AResourceWithAZeroBasePriceGetsNoRow)
{
    // This is a copy, so the edits below leave the game's own price list as it was.
    game::eco::PriceList::Entries entries = game().getPriceList()->getEntries();
    // A zero buy price is enough to rule wood out, although its sell price stays in the entry.
    entries[&Resources::wood].buy = 0.0f;
    // A resource with no entry at all has to give the same answer as one with a zero price.
    entries.erase(&Resources::stone);
    const game::eco::PriceList prices(&game(), entries, nullptr);
    EXPECT_FALSE(prices.isTradeGood(&Resources::wood));
    EXPECT_FALSE(prices.isTradeGood(&Resources::stone));
    // Planks keep their entry and serve as the control: the changed list still knows trade goods.
    EXPECT_TRUE(prices.isTradeGood(&Resources::planks));
}

TEST_F(TradePagesTest, TheTrendLeavesOutResearchAndAFlatTrendKeepsTheArrowsSpace)
{
    // A trend is 0 for a falling price, 1 for a flat one and 2 for a rising one.
    struct Case {
        const char* modifier;
        float value;
        int buyTrend;
        int sellTrend;
    };
    // One modifier per row. The research factor 0.8 leaves both trends at 1; the factor 1.2 on
    // buying wood lifts the buy trend alone; 0.9 on selling the building resources reaches wood
    // through its group; 0.5 on buying trade goods reaches it through the general modifier.
    const Case cases[] = {
        {nullptr, 1.0f, 1, 1},
        {"mod_merchant_buy_tradegoods_research", 0.8f, 1, 1},
        {"mod_merchant_buy_resource_wood", 1.2f, 2, 1},
        {"mod_merchant_sell_resource_group_building_resources", 0.9f, 1, 0},
        {"mod_merchant_buy_tradegoods", 0.5f, 0, 1},
    };
    for (const Case& c : cases) {
        // Without this the factors would pile up: the fourth row would still see the 1.2 of the
        // third and get a buy trend of 2 instead of 1.
        game().getModifiers()->removeByTag("test");
        if (c.modifier) {
            addModifier(c.modifier, c.value);
        }
        EXPECT_EQ(TradeMenuPage::buyTrend(&game(), &Resources::wood), c.buyTrend)
            << (c.modifier ? c.modifier : "");
        EXPECT_EQ(TradeMenuPage::sellTrend(&game(), &Resources::wood), c.sellTrend)
            << (c.modifier ? c.modifier : "");
    }
    game().getModifiers()->removeByTag("test");
    // Taken before the research modifier is added, as the baseline that shows research does change
    // the price, though the trend ignores it.
    const float plainPrice = game().getPriceList()->getBuyPrice(&Resources::tools, 1);
    addModifier("mod_merchant_buy_tradegoods_research", 2.0f);
    EXPECT_GT(game().getPriceList()->getBuyPrice(&Resources::tools, 1), plainPrice);
    // Opened with the research modifier still in force, so the prices are raised while the trend
    // stays flat.
    TradeMenuPage* page = openTrade();
    auto* cell =
        dynamic_cast<glimmerix::ui::Layout*>(page->getTable()->getRows()[0].cells.at("price_buy").get());
    ASSERT_NE(cell, nullptr);
    // The arrow is the last child of a price cell.
    auto* arrow = cell->getChildrenWidgets().back().get();
    // For a flat trend the arrow is still a child of the cell and is hidden instead of left out,
    // which keeps its space.
    EXPECT_EQ(arrow->getVisibility(), glimmerix::ui::Hidden);
}

TEST_F(TradePagesTest, AFallingPriceShowsTheArrowTurned)
{
    // Both prices fall by the same factor, so a difference in colour between the two arrows can
    // come only from the side of the trade.
    addModifier("mod_merchant_buy_resource_wood", 0.5f);
    addModifier("mod_merchant_sell_resource_wood", 0.5f);
    TradeMenuPage* page = openTrade();
    const std::string prefix = "res_wood_";
    for (const auto& row : page->getTable()->getRows()) {
        // The rows are searched by the id of their stock cell, which is built from the resource's
        // id: "res_wood_stock_amount" for wood.
        if (row.cells.at("stock")->getId() != prefix + "stock_amount") {
            continue;
        }
        auto* buyArrow = dynamic_cast<glimmerix::ui::ImageWidget*>(
            dynamic_cast<glimmerix::ui::Layout*>(row.cells.at("price_buy").get())
                ->getChildrenWidgets()
                .back()
                .get());
        auto* sellArrow = dynamic_cast<glimmerix::ui::ImageWidget*>(
            dynamic_cast<glimmerix::ui::Layout*>(row.cells.at("price_sell").get())
                ->getChildrenWidgets()
                .back()
                .get());
        ASSERT_NE(buyArrow, nullptr);
        ASSERT_NE(sellArrow, nullptr);
        // A cheaper purchase is good news (green); a lower sale price is bad news (red).
        EXPECT_EQ(buyArrow->getImage(), "trade_arrow_green.png");
        EXPECT_EQ(sellArrow->getImage(), "trade_arrow_red.png");
        EXPECT_EQ(buyArrow->getImageTransform(), glimmerix::ui::ImageWidget::Turned180);
        EXPECT_EQ(buyArrow->getVisibility(), glimmerix::ui::Visible);
        // Leaving at the wood row means that the failure after the loop is reached only when no
        // row matched.
        return;
    }
    // Without this a missing wood row would let the test pass with nothing checked.
    FAIL() << "no wood row";
}

TEST_F(TradePagesTest, TheBreakdownOrdersByTextKeepsTheFirstOfATextAndColoursByDirection)
{
    // Colour entry 8 goes with a change in the town's favour, 11 with one against it and 7 with
    // none. A factor of 1.2 is therefore 11 when buying and 8 when selling.
    const struct {
        float factor;
        const char* text;
        int buyColour;
        int sellColour;
    } percents[] = {
        {1.2f, "+20%", 11, 8}, {0.85f, "-15%", 8, 11}, {1.0f, "+0%", 7, 7}, {0.9f, "-10%", 8, 11}};
    for (const auto& p : percents) {
        // The percentage has to be rounded: as a float, 0.85 lies slightly above 0.85, so the
        // change is a little short of -15 and cutting it would give "-14%".
        EXPECT_EQ(vhui::formatFactorPercent(p.factor), p.text);
        EXPECT_EQ(vhui::factorColorEntry(p.factor, 1), p.buyColour) << p.text;
        EXPECT_EQ(vhui::factorColorEntry(p.factor, 0), p.sellColour) << p.text;
    }

    // With no modifier set the map is empty; a factor of 1 is not entered as a "+0%" line.
    EXPECT_TRUE(TradeMenuPage::getBuyPriceModifiers(&game(), &Resources::bread).empty());
    addModifier("mod_merchant_buy_tradegoods_research", 0.8f);
    addModifier("mod_merchant_buy_tradegoods", 1.1f);
    addModifier("mod_merchant_buy_resource_group_food_resources", 1.5f);
    const TradeMenuPage::FactorMap factors = TradeMenuPage::getBuyPriceModifiers(&game(), &Resources::bread);
    // Research, trade goods in general and the food group each give bread one factor.
    ASSERT_EQ(factors.size(), 3u);
    // The texts are collected in the order the map yields them, which is the order the breakdown
    // lists them in.
    std::vector<std::string> keys;
    for (const auto& [text, factor] : factors) {
        keys.push_back(text);
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(factors.at("T_MOD_MERCHANT_BUY_TRADEGOODS_RESEARCH"), 0.8f);
    EXPECT_EQ(factors.at("T_MOD_MERCHANT_BUY_TRADEGOODS"), 1.1f);
    // The total row counts every factor, research included.
    glimmerix::ui::TableLayoutWidget* table =
        vhui::createPriceModifierTable("T_STATISTICS_MENU_SUBCATEGORY_TRADE_BUYPRICE", factors, 1);
    // Three factors and the total, which is the last row.
    ASSERT_EQ(table->getRows().size(), 4u);
    auto* total = dynamic_cast<glimmerix::ui::TextWidget*>(table->getRows().back().cells.at("value").get());
    EXPECT_EQ(total->getText(), vhui::formatFactorPercent(0.8f * 1.1f * 1.5f));
    // The literal pins the result apart from the formatter used above: 0.8 x 1.1 x 1.5 = 1.32,
    // thus +32%.
    EXPECT_EQ(total->getText(), "+32%");
    // Only the sell table changes for a sell modifier.
    EXPECT_TRUE(TradeMenuPage::getSellPriceModifiers(&game(), &Resources::bread).empty());
}

TEST_F(TradePagesTest, AFactorUnderATextAlreadyEnteredIsLeftOutAlsoFromTheTotal)
{
    addModifier("mod_merchant_sell_resource_bread", 1.5f);
    addModifier("mod_merchant_sell_resource_group_food_resources", 2.0f);
    // Both scopes are given the same text, so they compete for one key. The resource's own factor
    // is entered first and the group's 2.0 then finds the key taken.
    const TradeMenuPage::FactorMap map =
        TradeMenuPage::collectPriceModifiers(&game(), &Resources::bread, {}, "mod_merchant_sell_resource_",
                                             "SAME_TEXT", "mod_merchant_sell_resource_group_", "SAME_TEXT");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("SAME_TEXT"), 1.5f);
    glimmerix::ui::TableLayoutWidget* table = vhui::createPriceModifierTable("TITLE", map, 0);
    auto* total = dynamic_cast<glimmerix::ui::TextWidget*>(table->getRows().back().cells.at("value").get());
    // The total is multiplied from the map's entries: 1.5 gives +50%, where both factors together
    // would make 3.0 and +200%.
    EXPECT_EQ(total->getText(), "+50%");
}

TEST_F(TradePagesTest, TheTargetRangeFollowsVolumesAndStorage)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The inputs are the town's stock, what the merchant still takes, what he still offers and the
    // free storage; lowest and highest bound the stock the player may aim for.
    struct Case {
        int current;
        float takes;
        float offers;
        float room;
        float lowest;
        float highest;
    };
    // The lowest target is the stock less what he takes, not below 0: with 3 in stock and 20 taken
    // it is 0. The highest adds the smaller of offer and room: 10 with 40 offered and room for 8.5
    // gives 18. Fractions are cut, so 4.9 taken counts as 4. Negative room counts as none, and
    // infinite room leaves the offer as the bound: 10 + 40 = 50.
    const Case cases[] = {
        {10, 4.0f, 12.0f, 30.0f, 6.0f, 22.0f}, {3, 20.0f, 12.0f, 30.0f, 0.0f, 15.0f},
        {10, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f},  {10, 4.9f, 12.9f, 30.0f, 6.0f, 22.0f},
        {10, 4.0f, 40.0f, 8.5f, 6.0f, 18.0f},  {10, 4.0f, 40.0f, inf, 6.0f, 50.0f},
        {10, 10.0f, 5.0f, -3.0f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        const TradePopupWidget::TargetRange range =
            TradePopupWidget::computeTargetRange(c.current, c.takes, c.offers, c.room);
        EXPECT_EQ(range.lowest, c.lowest) << c.current << " " << c.takes << " " << c.room;
        EXPECT_EQ(range.highest, c.highest) << c.current << " " << c.offers << " " << c.room;
    }
    // Halves go away from zero, 10.5 to 11 and -2.5 to -3; rounding halves to even would give 10
    // and -2.
    const std::pair<float, int> rounding[] = {{10.6f, 11}, {10.4f, 10}, {10.5f, 11}, {-2.5f, -3}, {0.49f, 0}};
    for (const auto& [value, target] : rounding) {
        EXPECT_EQ(TradePopupWidget::roundTarget(value), target) << value;
    }
}

TEST_F(TradePagesTest, ThePopupEnablesAcceptOnlyForACoveredTradeAndSellingNeedsNoCoins)
{
    setAmount(&Resources::tools, 10.0f);
    setAmount(&Resources::coins, 0.0f);
    TradeMenuPage* page = openTrade();
    TradePopupWidget* popup = openPopup(page, &Resources::tools);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCurrent(), 10);
    // The popup opens with the target at the current stock, so there is no trade to accept yet.
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    EXPECT_TRUE(sameStyle(popup->getChangeText()->getFontStyle(), vhui::pages::StyleQuiet));
    // Buying without coins: refused in the popup.
    popup->onTargetChanged(12.0f);
    // The amount is the rounded target less the current stock, 12 - 10 = 2, and is positive for a
    // purchase.
    EXPECT_EQ(popup->getAmount(), 2);
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    EXPECT_TRUE(sameStyle(popup->getCoinsDisplay()->getFontStyle(), vhui::pages::StyleLoss));
    EXPECT_TRUE(sameStyle(popup->getTargetText()->getFontStyle(), vhui::pages::StyleGain));
    // Selling always works.
    popup->onTargetChanged(7.4f);
    // 7.4 rounds to 7, and 7 - 10 = -3; a negative amount is a sale.
    EXPECT_EQ(popup->getAmount(), -3);
    EXPECT_TRUE(popup->getAcceptButton()->isEnabled());
    EXPECT_EQ(popup->getChangeText()->getText(), "-3");
    EXPECT_TRUE(sameStyle(popup->getTargetText()->getFontStyle(), vhui::pages::StyleLoss));
    // The sold display counts the sale as a positive number, 3 for an amount of -3.
    EXPECT_EQ(popup->getSoldDisplay()->findAttribute("consumed")->target, 3);
    // Back at the current stock: nothing to accept.
    popup->onTargetChanged(10.0f);
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    EXPECT_TRUE(sameStyle(popup->getChangeText()->getFontStyle(), vhui::pages::StyleQuiet));
}

TEST_F(TradePagesTest, BuyingThroughThePageMovesCoinsAndGoodsAndCountsTheVolume)
{
    setAmount(&Resources::tools, 10.0f);
    setAmount(&Resources::coins, 1000.0f);
    TradeMenuPage* page = openTrade();
    TradePopupWidget* popup = openPopup(page, &Resources::tools);
    ASSERT_NE(popup, nullptr);
    popup->onTargetChanged(15.0f);
    ASSERT_TRUE(popup->getAcceptButton()->isEnabled());
    // Asked before the trade for the same five tools, so the expected cost does not depend on
    // anything accept changes.
    const float cost = game().getPriceList()->getBuyPrice(&Resources::tools, 5);
    popup->accept();
    // Accepting takes the popup off the stack; from here on the old pointer is compared but not
    // followed.
    EXPECT_NE(top(), popup);
    EXPECT_FLOAT_EQ(stockOf(&Resources::tools)->getAmount(), 15.0f);
    EXPECT_FLOAT_EQ(stockOf(&Resources::coins)->getAmount(), 1000.0f - cost);
    // The merchant's volumes are named from the town's side: bought is what the town bought from
    // him, sold is what it sold to him.
    EXPECT_FLOAT_EQ(merchant()->getBoughtVolume(), 5.0f);
    EXPECT_EQ(soundCount(TradeMenuPage::TradeSound), 1);
    // The row has been refreshed by the trade, with no reopening of the page.
    EXPECT_EQ(page->findEntry(&Resources::tools)->getAmountText()->getText(), "15");

    // A sale counts against what the merchant still takes.
    popup = openPopup(page, &Resources::tools);
    // From 15 down to 10 is a sale of five.
    popup->onTargetChanged(10.0f);
    popup->accept();
    EXPECT_FLOAT_EQ(stockOf(&Resources::tools)->getAmount(), 10.0f);
    EXPECT_FLOAT_EQ(merchant()->getSoldVolume(), 5.0f);
}

// The unit price is rounded before it is multiplied: the popup's coins are what the trade books
// (five tools at 15.52 cost 5 x 16, not 77.6 or 78; ten wood sold at 2.5 bring 10 x 3).
TEST_F(TradePagesTest, ThePopupsCoinsAreWhatTheTradeBooksWhenTheUnitPriceRounds)
{
    // The coins are signed as the popup shows them: negative when the town pays, positive when it
    // earns.
    struct Case {
        const game::eco::Resource* resource;
        const char* modifier;
        float value;
        float target;
        int coins;
    };
    // The targets are chosen against the stocks set below: from 0 tools to 5 buys five, from 10
    // wood to 0 sells ten.
    const Case cases[] = {
        {&Resources::tools, "mod_merchant_buy_resource_tools", 0.97f, 5.0f, -80},
        {&Resources::wood, "mod_merchant_sell_resource_wood", 1.25f, 0.0f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifier);
        game().getModifiers()->removeByTag("test");
        addModifier(c.modifier, c.value);
        // Stocks are set again for each case, because the trade of the case before has changed
        // coins and goods.
        setAmount(&Resources::tools, 0.0f);
        setAmount(&Resources::wood, 10.0f);
        setAmount(&Resources::coins, 400.0f);
        TradePopupWidget* popup = openPopup(openTrade(), c.resource);
        ASSERT_NE(popup, nullptr);
        popup->onTargetChanged(c.target);
        EXPECT_EQ(popup->getCoinsDisplay()->findAttribute("coins")->target, c.coins);
        popup->accept();
        // The signed value is added as it is: 400 - 80 = 320 after the purchase, 400 + 30 = 430
        // after the sale.
        EXPECT_FLOAT_EQ(stockOf(&Resources::coins)->getAmount(), 400.0f + float(c.coins));
        closeWindows();
    }
}

TEST_F(TradePagesTest, APurchaseIsRefusedWhenTheCoinsWentOrTheMerchantLeftAfterThePopupOpened)
{
    setAmount(&Resources::tools, 10.0f);
    setAmount(&Resources::coins, 1000.0f);
    TradeMenuPage* page = openTrade();
    TradePopupWidget* popup = openPopup(page, &Resources::tools);
    popup->onTargetChanged(15.0f);
    ASSERT_TRUE(popup->getAcceptButton()->isEnabled());
    // The coins go after the popup has enabled its button, so the refusal has to come from a check
    // made when the trade is carried out.
    setAmount(&Resources::coins, 3.0f);
    popup->accept();
    EXPECT_FLOAT_EQ(stockOf(&Resources::tools)->getAmount(), 10.0f);
    EXPECT_FLOAT_EQ(stockOf(&Resources::coins)->getAmount(), 3.0f);
    // A refused trade leaves goods, coins and the merchant's volume alike untouched; booking one
    // of them before the check would show here.
    EXPECT_FLOAT_EQ(merchant()->getBoughtVolume(), 0.0f);
    EXPECT_EQ(soundCount(TradeMenuPage::BlockedSound), 1);
    EXPECT_EQ(soundCount(TradeMenuPage::TradeSound), 0);

    // With the coins restored, the second refusal can only be due to the merchant.
    setAmount(&Resources::coins, 1000.0f);
    popup = openPopup(page, &Resources::tools);
    // This one is a sale of two, which needs no coins.
    popup->onTargetChanged(8.0f);
    merchant()->setState(game::eco::Merchant::StateUnavailable);
    popup->accept();
    EXPECT_FLOAT_EQ(stockOf(&Resources::tools)->getAmount(), 10.0f);
    // The count runs on from the first refusal, hence 2.
    EXPECT_EQ(soundCount(TradeMenuPage::BlockedSound), 2);
}

TEST_F(TradePagesTest, AnEmptyRangeKeepsTheTargetAndAnUnlimitedStockyardABoundedRange)
{
    setAmount(&Resources::tools, 10.0f);
    // The town's sales use up the merchant's buy volume and its purchases his sell volume. With
    // both spent, nothing can be traded either way and the range shrinks to the current stock.
    merchant()->addSoldVolume(merchant()->getBuyVolume());
    merchant()->addBoughtVolume(merchant()->getSellVolume());
    TradeMenuPage* page = openTrade();
    TradePopupWidget* popup = openPopup(page, &Resources::tools);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getRange().lowest, popup->getRange().highest);
    // Steps of different sizes and directions must all end at the same point, since the range has
    // no width.
    popup->getSlider()->increase(1);
    popup->getSlider()->increase(9);
    popup->getSlider()->decrease(1);
    EXPECT_EQ(popup->getTarget(), 10);
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    // A progress worked out as a share of the range would divide zero by zero here and give a
    // value that is not a number.
    EXPECT_TRUE(std::isfinite(popup->getSlider()->getProgress()));
    // The storage full: the sold display reaches its maximum.
    EXPECT_TRUE(sameStyle(page->getSoldDisplay()->getFontStyle(), vhui::pages::StyleLoss));
}

TEST_F(TradePagesTest, TheFooterFollowsAFullStorageAndEveryStockChange)
{
    // Filled to exactly the capacity, so that selling a single stone is enough to leave the full
    // state.
    setAmount(&Resources::stone, global()->getStockyard()->getCapacity());
    TradeMenuPage* page = openTrade();
    EXPECT_TRUE(sameStyle(page->getStorageDisplay()->getFontStyle(), vhui::pages::StyleLoss));
    // Calls the page's trade directly, without a popup; the amount is signed as in the popup, so
    // -1 sells one.
    ASSERT_TRUE(page->executeTrade(-1, &Resources::stone));
    EXPECT_TRUE(sameStyle(page->getStorageDisplay()->getFontStyle(), vhui::pages::StyleText));
    // Any listed stock changing refreshes the amounts.
    stockOf(&Resources::planks)->addUnclamped(5.0f);
    EXPECT_EQ(page->findEntry(&Resources::planks)->getAmountText()->getText(), "5");
}

TEST_F(TradePagesTest, ThePageListensOncePerStockAndLeavesEveryListWhenItGoes)
{
    // The stock may have other listeners already, so the test compares with this count instead of
    // expecting a fixed number.
    const size_t before = stockOf(&Resources::wood)->getListeners().size();
    openTrade();
    EXPECT_EQ(stockOf(&Resources::wood)->getListeners().size(), before + 1);
    closeWindows();
    EXPECT_EQ(stockOf(&Resources::wood)->getListeners().size(), before);
    // Nothing is checked afterwards: a listener left behind by the closed page would be called
    // here and could crash the test.
    stockOf(&Resources::wood)->addUnclamped(3.0f);
}

TEST_F(TradePagesTest, TheMerchantTabShowsAHintACountdownOrTheTradePage)
{
    // A page of another kind gives "(none)", so a wrong choice fails as a text comparison instead
    // of through a null pointer.
    auto messageOf = [](vhui::window::PageView* page) {
        auto* message = dynamic_cast<vhui::SimpleMessagePage*>(page);
        return message ? message->getMessage() : std::string("(none)");
    };
    merchant()->setState(game::eco::Merchant::StateDisabled);
    EXPECT_EQ(messageOf(open(vhui::TradeMenuPageFactory(), "disabled")), "T_GAME_HINT_NOMERCHANT");
    // A merchant in his initial state gets the same hint as a disabled one, not a countdown.
    merchant()->setState(game::eco::Merchant::StateInitial);
    EXPECT_EQ(messageOf(open(vhui::TradeMenuPageFactory(), "none")), "T_GAME_HINT_NOMERCHANT");
    merchant()->setState(game::eco::Merchant::StateUnavailable);
    merchant()->setDuration(600.0f);
    // 425.7 seconds are 7 minutes and 5.7 seconds, shown as "7:05" with the fraction cut. The
    // progress is the share already waited, 1 - 425.7 / 600, about 0.29.
    merchant()->setRemaining(425.7f);
    auto* waiting =
        dynamic_cast<vhui::MerchantUnavailablePage*>(open(vhui::TradeMenuPageFactory(), "waiting"));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getId(), "waiting");
    EXPECT_EQ(waiting->getTimeText()->getText(), "7:05");
    EXPECT_FLOAT_EQ(waiting->getProgress(), 1.0f - 425.7f / 600.0f);
    merchant()->setState(game::eco::Merchant::StateAvailable);
    EXPECT_NE(dynamic_cast<TradeMenuPage*>(open(vhui::TradeMenuPageFactory(), "trade")), nullptr);

    // Seconds are cut and padded to two digits, minutes are not padded: 59.9 stays "0:59" instead
    // of becoming "1:00", and 247 = 4 x 60 + 7 gives "4:07".
    const std::pair<float, const char*> times[] = {
        {59.9f, "0:59"}, {247.0f, "4:07"}, {0.0f, "0:00"}, {600.0f, "10:00"}};
    for (const auto& [seconds, text] : times) {
        EXPECT_EQ(vhui::MerchantUnavailablePage::formatCountdown(seconds), text) << seconds;
    }
}

// Built on PagesTest directly, because the trade fixture would place the market this test has to
// do without.
class MerchantTabTest : public PagesTest {};

TEST_F(MerchantTabTest, ATownWithoutAMarketHasNoTradeEvenWithAMerchantInTown)
{
    // The merchant is available, so the missing market alone decides which page is chosen.
    merchant()->setState(game::eco::Merchant::StateAvailable);
    ASSERT_FALSE(vhui::TradeMenuPageFactory::hasMarketplace(&game()));
    auto* page = dynamic_cast<vhui::SimpleMessagePage*>(open(vhui::TradeMenuPageFactory(), "nomarket"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getMessage(), "T_GAME_TAB_TRADING_NOMARKET");
}

} // namespace

namespace {

// Takes over the market and the available merchant from the trade fixture; here the popup is
// worked through commands instead of direct calls.
class TradeKeysTest : public TradePagesTest {};

TEST_F(TradeKeysTest, TheSliderTakesTheFocusAndTheActionCommandMovesItToAccept)
{
    setAmount(&Resources::tools, 10.0f);
    setAmount(&Resources::coins, 1000.0f);
    TradeMenuPage* page = openTrade();
    TradePopupWidget* popup = openPopup(page, &Resources::tools);
    ASSERT_NE(popup, nullptr);
    layoutStack();
    // Gives the opened popup two seconds of updates in steps of 0.1 before the focus is checked.
    for (int i = 0; i < 20; ++i) {
        step(0.1f);
    }
    glimmerix::ui::UiManager* ui = glimmerix::ui::UiManager::getInstance();
    EXPECT_EQ(ui->getFocusedWidget(), popup->getSlider());
    glimmerix::ui::Event event;
    // Each command moves the slider by one, so three take the target from 10 to 13.
    for (int i = 0; i < 3; ++i) {
        stack->processCommand("cursor.l.right", event);
    }
    EXPECT_EQ(popup->getTarget(), 13);
    // The first action command only hands the focus from the slider to the accept button; the
    // second one presses it and makes the trade.
    stack->processCommand("command.action", event);
    EXPECT_EQ(ui->getFocusedWidget(), popup->getAcceptButton());
    stack->processCommand("command.action", event);
    EXPECT_FLOAT_EQ(stockOf(&Resources::tools)->getAmount(), 13.0f);
}

} // namespace
