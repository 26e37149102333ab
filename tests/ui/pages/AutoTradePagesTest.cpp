// The automatic-trade page, its two popups and the trade log over a game with a trade guild: slot
// locks by the best guild level, the cells of an order, the way from an empty slot through the
// resource popup into the order popup, the order popup's accept rule and sliders, an order from a
// save naming a resource without a town stock, and an order that trades when the merchant comes,
// shows in the log and survives a save.
#include "content/buildings/TradeGuild.h"
#include "game/eco/AutoTrade.h"
#include "platform/chunks/DataChunk.h"
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/pages/AutoTradeModifyPopupWidget.h"
#include "ui/pages/AutoTradePage.h"
#include "ui/pages/AutoTradeResourcePopupWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/TradeLogPage.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/window/SimpleMessagePage.h"

namespace {

using namespace pagestest;
using game::eco::AutoTradeItem;
using vhui::AutoTradeModifyPopupWidget;
using vhui::AutoTradePage;
using vhui::AutoTradeResourcePopupWidget;

// Adds to the shared pages fixture what the trade tests need: a guild to unlock slots, orders
// placed straight into the game, and time for popups to hide and follow each other.
class AutoTradePagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The popup takes its grayscale from a static source; one that returns null lets it be
        // built here without any. Being static, it would outlast the test, so TearDown resets it.
        AutoTradeResourcePopupWidget::setGrayscaleSource([] { return nullptr; });
    }
    void TearDown() override
    {
        AutoTradeResourcePopupWidget::setGrayscaleSource(nullptr);
        PagesTest::TearDown();
    }
    game::map::Building* placeGuild(int level)
    {
        // Levels count from 1 and the array from 0, so a level of 0 would wrap to a huge index.
        // The place is fixed, which allows one guild per test.
        return place(*varnholt::getStaticBuildings().tradeGuilds[size_t(level - 1)], 30, 30);
    }
    game::eco::AutoTrade* autoTrade() { return game().getAutoTrade(); }
    AutoTradePage* openAutoTrade() { return openPage<AutoTradePage>(vhui::AutoTradePageFactory()); }
    // Puts an order into the game directly, past the page and its popups, so even one that the
    // popups would not offer can be set up. The amount is given without a sign; the mode holds the
    // direction. The tests call it before opening the page, whose rows are then built from it.
    std::shared_ptr<AutoTradeItem> order(int slot, int mode, const game::eco::Resource* resource, int limit,
                                         float amount)
    {
        auto item = std::make_shared<AutoTradeItem>();
        item->mode = mode;
        item->resource = resource;
        item->limit = limit;
        item->amount = amount;
        autoTrade()->setItem(slot, item);
        return item;
    }
    // Ten steps of 0.2 s give two seconds, enough for a popup to finish hiding and for the one
    // that waits for it to open.
    void settle()
    {
        for (int i = 0; i < 10; ++i) {
            step(0.2f);
        }
    }
    // Compares the complete font style with the one registered under the number, so a cell that
    // merely has a similar colour does not pass.
    static bool sameStyle(const cocos2d::FontStyle& a, int style)
    {
        return a == vhui::TextStyles::getInstance()->getStyle(style);
    }
};

TEST_F(AutoTradePagesTest, SlotsOpenWithTheBestTradeGuildLevel)
{
    // (slot, best level, unlocked)
    const std::tuple<int, int, bool> cases[] = {{0, 0, true},  {2, 0, true}, {3, 0, false}, {3, 1, true},
                                                {4, 1, false}, {4, 2, true}, {5, 2, false}, {5, 3, true}};
    // Three slots are open without any guild, and each level adds one: a slot is open when its
    // index is at most the level plus 2. Slot 4 is thus closed at level 1 and open at level 2.
    for (const auto& [slot, level, open] : cases) {
        EXPECT_EQ(AutoTradePage::isSlotUnlocked(slot, level), open) << slot << " " << level;
    }
    ASSERT_NE(placeGuild(1), nullptr);
    EXPECT_EQ(vhui::AutoTradePageFactory::bestTradeGuildLevel(&game()), 1);
    AutoTradePage* page = openAutoTrade();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->getSlotRows().size(), 6u);
    // The guild has level 1, so slots 0 to 3 are open. A locked row differs in more than its icon:
    // it has no action at all, so a command cannot open a popup for it.
    for (int i = 0; i < 6; ++i) {
        const auto& row = page->getSlotRows()[size_t(i)];
        EXPECT_EQ(row->isUnlocked(), i <= 3) << i;
        EXPECT_EQ(row->getResourceCell()->getIcon(), i <= 3 ? "hud_plus.png" : "info_icon_locked.png") << i;
        EXPECT_EQ(row->getActions().count("command.action"), i <= 3 ? 1u : 0u) << i;
    }
    // The column's id is spelled this way, and code that looks the column up has to use the same
    // spelling.
    EXPECT_EQ(page->getTable()->getColumns().back().id, "treshold");
}

TEST_F(AutoTradePagesTest, WithoutATradeGuildTheTabShowsAMessage)
{
    // Without a guild the factory returns a page of another type, so a caller must not assume that
    // it always gets an AutoTradePage.
    auto* page = dynamic_cast<vhui::SimpleMessagePage*>(open(vhui::AutoTradePageFactory()));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getMessage(), "T_AUTOTRADE_NO_TRADEGUILD");
}

TEST_F(AutoTradePagesTest, AnOrdersCellsShowItsDirectionAmountStockAndThreshold)
{
    ASSERT_NE(placeGuild(3), nullptr);
    // The stock is cut to whole units and not rounded: 19.9 must read 19, since the twentieth unit
    // is not there yet.
    setAmount(&Resources::planks, 19.9f);
    // A new order has an amount of 0. It then shows a dash for both directions, although its mode
    // already says Sell, while the threshold is shown all the same.
    order(0, AutoTradeItem::Sell, &Resources::planks, 50, 0.0f);
    order(1, AutoTradeItem::Buy, &Resources::tools, 10, 25.0f);
    order(2, AutoTradeItem::Sell, &Resources::stone, 5, 12.0f);
    // An order from a save may name a resource without any stock.
    order(3, AutoTradeItem::Sell, &Resources::none, 5, 12.0f);
    AutoTradePage* page = openAutoTrade();
    const auto& rows = page->getSlotRows();
    EXPECT_EQ(rows[0]->getStockCell()->getText(), "19");
    EXPECT_EQ(rows[0]->getBuyCell()->getText(), "-");
    EXPECT_EQ(rows[0]->getSellCell()->getText(), "-");
    EXPECT_EQ(rows[0]->getThresholdCell()->getText(), "50");
    EXPECT_EQ(rows[1]->getBuyCell()->getText(), "+25");
    EXPECT_TRUE(sameStyle(rows[1]->getBuyCell()->getFontStyle(), vhui::pages::StyleGain));
    EXPECT_EQ(rows[1]->getSellCell()->getText(), "-");
    EXPECT_EQ(rows[2]->getSellCell()->getText(), "-12");
    EXPECT_TRUE(sameStyle(rows[2]->getSellCell()->getFontStyle(), vhui::pages::StyleSale));
    EXPECT_EQ(rows[3]->getStockCell()->getText(), "-");
    EXPECT_EQ(rows[1]->getActions().at("command.action").getText(), "T_AUTOTRADE_MODIFY_SLOT");
    // Its order popup: no badge stock, a threshold slider without room.
    page->openModifyPopup(3);
    auto* popup = dynamic_cast<AutoTradeModifyPopupWidget*>(top());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getThresholdSlider()->getMaximum(), 0.0f);
    EXPECT_EQ(popup->getStockText()->getText(), "0");
    // The slider has no room, but the order's own threshold of 5 must survive: a step neither
    // raises it nor pulls it down to the maximum of 0.
    popup->getThresholdSlider()->increase(1);
    EXPECT_EQ(popup->getThreshold(), 5.0f);
}

TEST_F(AutoTradePagesTest, ChoosingAResourceOpensTheOrderPopupOnceTheFirstHasHidden)
{
    ASSERT_NE(placeGuild(1), nullptr);
    // Wood is taken by slot 1, so the chooser for slot 0 must still list it but not let it be
    // selected; a resource has one slot at most.
    order(1, AutoTradeItem::Sell, &Resources::wood, 0, 5.0f);
    AutoTradePage* page = openAutoTrade();
    page->openResourcePopup(0);
    auto* chooser = dynamic_cast<AutoTradeResourcePopupWidget*>(top());
    ASSERT_NE(chooser, nullptr);
    const game::eco::Resource* planks = &Resources::planks;
    AutoTradeResourcePopupWidget::ResourceRowEntry* planksRow = nullptr;
    std::vector<std::uint16_t> keys;
    for (const auto& row : chooser->getRows()) {
        keys.push_back(row->getResource()->getSortKey());
        EXPECT_NE(row->getResource(), &Resources::coins);
        EXPECT_NE(row->getResource(), &Resources::prestige);
        if (row->getResource() == &Resources::wood) {
            EXPECT_FALSE(row->isSelectable());
            EXPECT_FALSE(row->getSelectAction().isEnabled());
        }
        if (row->getResource() == planks) {
            planksRow = row.get();
        }
    }
    // The keys were gathered in the order of the rows, so this checks the order on screen.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    ASSERT_NE(planksRow, nullptr);
    // Works on a row that belongs to the chooser, so planksRow must not be used once the popup has
    // closed.
    planksRow->select();
    // The slot has its resource at once; the order popup follows the hide.
    ASSERT_NE(autoTrade()->getItems()[0], nullptr);
    EXPECT_EQ(autoTrade()->getItems()[0]->resource, planks);
    EXPECT_EQ(dynamic_cast<AutoTradeModifyPopupWidget*>(top()), nullptr);
    settle();
    auto* modify = dynamic_cast<AutoTradeModifyPopupWidget*>(top());
    ASSERT_NE(modify, nullptr);
    EXPECT_EQ(modify->getAmountText()->getText(), "0");
    EXPECT_TRUE(sameStyle(modify->getAmountText()->getFontStyle(), vhui::pages::StyleQuiet));
    // Nothing differs from the stored order yet, so there is nothing to accept. The threshold set
    // next is enough to enable the button, even with the amount still at 0.
    EXPECT_FALSE(modify->getAcceptButton()->isEnabled());
    modify->onThresholdChanged(30.0f);
    EXPECT_TRUE(modify->getAcceptButton()->isEnabled());
    modify->accept();
    // An amount of 0 has no sign to tell a direction, and the order is stored as a sale.
    EXPECT_EQ(autoTrade()->getItems()[0]->mode, AutoTradeItem::Sell);
    EXPECT_EQ(autoTrade()->getItems()[0]->limit, 30);
    EXPECT_EQ(page->getSlotRows()[0]->getSellCell()->getText(), "-");

    // Cancelling the chooser leaves the slot empty and opens nothing.
    page->openResourcePopup(2);
    // Closes the chooser without a selection. The wait that follows matters, because an order
    // popup opened by mistake would appear only after the hide.
    top()->close();
    settle();
    EXPECT_EQ(autoTrade()->getItems()[2], nullptr);
    EXPECT_EQ(dynamic_cast<AutoTradeModifyPopupWidget*>(top()), nullptr);
}

TEST_F(AutoTradePagesTest, TheOrderPopupEnablesAcceptOnlyForAChangeAndClearEmptiesTheSlot)
{
    ASSERT_NE(placeGuild(1), nullptr);
    order(0, AutoTradeItem::Sell, &Resources::planks, 50, 20.0f);
    order(1, AutoTradeItem::Buy, &Resources::tools, 10, 30.0f);
    AutoTradePage* page = openAutoTrade();
    page->openModifyPopup(0);
    auto* popup = dynamic_cast<AutoTradeModifyPopupWidget*>(top());
    ASSERT_NE(popup, nullptr);
    // In the popup the direction is the sign: a sale of 20 is -20, and the purchase of 30 below
    // reads +30.
    EXPECT_EQ(popup->getAmount(), -20.0f);
    EXPECT_EQ(popup->getAmountText()->getText(), "-20");
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    // The fraction is cut off towards zero, so -25.7 becomes -25 and not -26.
    popup->onAmountChanged(-25.7f);
    EXPECT_EQ(popup->getAmount(), -25.0f);
    EXPECT_TRUE(popup->getAcceptButton()->isEnabled());
    // Both values are moved away and back to those of the order. Accept must be disabled again, so
    // the popup compares with the stored order and does not just remember that a slider was
    // touched.
    popup->onAmountChanged(-20.0f);
    popup->onThresholdChanged(60.0f);
    popup->onThresholdChanged(50.0f);
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    EXPECT_LE(popup->getThresholdSlider()->getMaximum(), global()->getStockyard()->getCapacity());
    // Empties the slot in the game, and the page's row must follow without the page being opened
    // again: its icon and action are those of an empty slot.
    popup->clearSlot();
    EXPECT_EQ(autoTrade()->getItems()[0], nullptr);
    EXPECT_EQ(page->getSlotRows()[0]->getResourceCell()->getIcon(), "hud_plus.png");
    EXPECT_EQ(page->getSlotRows()[0]->getActions().at("command.action").getText(),
              "T_AUTOTRADE_ADD_RESOURCE");

    page->openModifyPopup(1);
    popup = dynamic_cast<AutoTradeModifyPopupWidget*>(top());
    EXPECT_EQ(popup->getAmountText()->getText(), "+30");
    popup->onAmountChanged(500.0f);
    // The amount of a single order is limited to 100, whatever value the caller hands in.
    EXPECT_EQ(popup->getAmount(), 100.0f);
}

TEST_F(AutoTradePagesTest, TheThresholdSliderStepsFasterWhileHeldAndStaysBoundedOnAnUnlimitedStockyard)
{
    // The pairs stand on both sides of each change: single steps up to repeat 4, five at a time
    // from 5 to 7, and ten from 8 on.
    const std::pair<int, int> steps[] = {{0, 1}, {4, 1}, {5, 5}, {7, 5}, {8, 10}, {20, 10}};
    for (const auto& [repeat, count] : steps) {
        EXPECT_EQ(AutoTradeModifyPopupWidget::thresholdStepCount(repeat), count) << repeat;
    }
    AutoTradeItem coinsOrder;
    // Coins are not bounded by the stockyard's capacity, so the maximum has to come from the fixed
    // cap; the slider would otherwise have no usable range.
    coinsOrder.resource = &Resources::coins;
    EXPECT_EQ(AutoTradeModifyPopupWidget::thresholdMaximum(global(), coinsOrder),
              AutoTradeModifyPopupWidget::ThresholdCap);
    ASSERT_NE(placeGuild(1), nullptr);
    order(0, AutoTradeItem::Sell, &Resources::planks, 0, 0.0f);
    AutoTradePage* page = openAutoTrade();
    page->openModifyPopup(0);
    auto* popup = dynamic_cast<AutoTradeModifyPopupWidget*>(top());
    for (int repeat = 0; repeat < 9; ++repeat) {
        // Passes the repeat count a held key would deliver, so the slider itself has to turn it
        // into a growing step.
        popup->getThresholdSlider()->increase(repeat);
    }
    // 1 x 5, 5 x 3, 10 x 1.
    EXPECT_FLOAT_EQ(popup->getThreshold(), 30.0f);
}

TEST_F(AutoTradePagesTest, AnOrderTradesWhenTheMerchantComesShowsInTheLogAndSurvivesASave)
{
    // The log's factory also falls back to a message page, here as long as no trade has been made.
    EXPECT_EQ(dynamic_cast<vhui::SimpleMessagePage*>(open(vhui::TradeLogPageFactory()))->getMessage(),
              "T_AUTOTRADE_NO_TRADES_YET");
    ASSERT_NE(placeMarket(), nullptr);
    ASSERT_NE(placeGuild(1), nullptr);
    setAmount(&Resources::planks, 40.0f);
    setAmount(&Resources::coins, 1000.0f);
    AutoTradePage* page = openAutoTrade();
    page->assignResource(0, &Resources::planks);
    // Takes the signed amount as the order popup hands it over: -12 sells, 5 in the next order
    // buys. The resource must have been assigned to the slot first.
    page->onOrderConfirmed(0, -12.0f, 10);
    page->assignResource(1, &Resources::tools);
    page->onOrderConfirmed(1, 5.0f, 100);
    // The change to available is what starts a pass over the orders. 40 planks less 12 leave 28,
    // above the threshold of 10; the tools rise from 0 to 5, below theirs of 100.
    merchant()->setState(game::eco::Merchant::StateAvailable);
    EXPECT_FLOAT_EQ(stockOf(&Resources::planks)->getAmount(), 28.0f);
    EXPECT_FLOAT_EQ(stockOf(&Resources::tools)->getAmount(), 5.0f);
    // The merchant has to leave before he can come again, since the pass belongs to the change of
    // state. The second pass takes the planks from 28 to 16, still above 10, so both orders trade
    // once more.
    merchant()->setState(game::eco::Merchant::StateUnavailable);
    merchant()->setState(game::eco::Merchant::StateAvailable);

    auto* log = dynamic_cast<vhui::TradeLogPage*>(open(vhui::TradeLogPageFactory(), "log"));
    ASSERT_NE(log, nullptr);
    // Two passes of two trades: the newest two, a divider row, an empty row, the older two.
    ASSERT_EQ(log->getTable()->getRows().size(), 6u);
    EXPECT_EQ(log->getEntryWidgets().size(), 4u);
    const auto& rows = log->getTable()->getRows();
    EXPECT_NE(dynamic_cast<vhui::DividerHorizontalSoftWidget*>(rows[2].cells.at("coins").get()), nullptr);
    // Gives "?" for a cell that holds no text widget, so a wrong type shows up as a failed
    // comparison instead of a null access.
    auto text = [](const glimmerix::ui::RefPtr<glimmerix::ui::Widget>& w) {
        auto* t = dynamic_cast<glimmerix::ui::TextWidget*>(w.get());
        return t ? t->getText() : std::string("?");
    };
    // The newest entry first: the purchase of the second pass.
    EXPECT_EQ(text(rows[0].cells.at("buy_amount")), "+5");
    EXPECT_EQ(text(rows[0].cells.at("sell_amount")), "-");
    EXPECT_EQ(text(rows[1].cells.at("sell_amount")), "-12");
    EXPECT_EQ(text(rows[1].cells.at("buy_amount")), "-");
    auto* coins = dynamic_cast<glimmerix::ui::IconWithTextWidget*>(rows[1].cells.at("coins").get());
    ASSERT_NE(coins, nullptr);
    // Only the sign is checked, so the test does not depend on the price of planks: a sale must
    // bring coins in.
    EXPECT_EQ(coins->getTextWidget()->getText().substr(0, 1), "+");

    // The orders and the log read back from the automatic trade's save.
    const std::shared_ptr<game::DataChunk> chunk = autoTrade()->save();
    worldtest::GameMap other(20, 20);
    game::setupEconomy(other.game);
    // Saving leaves the stream at its end. The state flags are cleared first, because seekg does
    // nothing on a stream that is marked as failed.
    chunk->getPayload().clear();
    chunk->getPayload().seekg(0);
    ASSERT_TRUE(other.game.getAutoTrade()->load(*chunk));
    ASSERT_NE(other.game.getAutoTrade()->getItems()[0], nullptr);
    // Compares addresses: the loaded order must point to the one shared resource object, as code
    // that compares resources by pointer relies on it.
    EXPECT_EQ(other.game.getAutoTrade()->getItems()[0]->resource, &Resources::planks);
    EXPECT_EQ(other.game.getAutoTrade()->getItems()[0]->limit, 10);
    EXPECT_EQ(other.game.getAutoTrade()->getLog().size(), 4u);
    // The front entry is the purchase of the second pass, so the log keeps its newest-first order
    // through the save.
    EXPECT_EQ(other.game.getAutoTrade()->getLog().front().amount, 5.0f);
}

} // namespace
