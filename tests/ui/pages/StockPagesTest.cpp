// The stock page and its discard popup over a game with the shipped price list: the amounts a
// discard leaves (clamped like a stock's removal, listeners told only when the whole-unit amount
// moved), the storage display, and the popup's whole-unit amounts and empty range.
#include "game/eco/StockListener.h"
#include "tests/ui/pages/PagesTestSupport.h"
#include "ui/hud/values/DisplayValueWidget.h"
#include "ui/pages/DiscardResourcePopupWidget.h"
#include "ui/pages/PageParts.h"
#include "ui/pages/StockPage.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/controls/SliderWidget.h"
#include "ui/window/MenuWindowPattern.h"

namespace {

using namespace pagestest;
using vhui::DiscardResourcePopupWidget;
using vhui::StockPage;

// Checks discarding goods from the stock page, both through the popup and by calling the page
// directly. A test sets the amounts, opens the page in a window on the UI stack and, where it
// needs the popup, asks the page for it and takes it from the top of that stack. Results are then
// read back from the stock, the page's row, the storage display or the pairs of old and new
// amounts the listener recorded. The popup holds only a chosen amount; the stock changes when that
// amount is accepted.
struct CountingListener : game::eco::StockListener {
    void stockChanged(game::eco::Stock*, float oldAmount, float newAmount) override
    {
        changes.emplace_back(oldAmount, newAmount);
    }
    std::vector<std::pair<float, float>> changes;
};

class StockPagesTest : public PagesTest {
protected:
    StockPage* openStock() { return openPage<StockPage>(vhui::window::makePageFactory<StockPage>()); }
    DiscardResourcePopupWidget* openPopup(StockPage* page, const game::eco::Resource* resource)
    {
        page->openDiscardPopup(resource);
        return dynamic_cast<DiscardResourcePopupWidget*>(top());
    }
    // Reads the attribute's target, so a test can check the sum straight after a discard without
    // running frames first.
    int used(StockPage* page) { return page->getStorageDisplay()->findAttribute("used")->target; }
    static bool sameStyle(const cocos2d::FontStyle& a, int style)
    {
        return a == vhui::TextStyles::getInstance()->getStyle(style);
    }
};

TEST_F(StockPagesTest, DiscardingThreeOfTenLeavesSevenOnTheRowAndInTheStorage)
{
    setAmount(&Resources::planks, 10.0f);
    setAmount(&Resources::stone, 20.0f);
    StockPage* page = openStock();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(used(page), 30);
    DiscardResourcePopupWidget* popup = openPopup(page, &Resources::planks);
    ASSERT_NE(popup, nullptr);
    // The slider may stand between whole units; 3.9 is cut to 3, so 10 - 3 = 7 planks stay and the
    // storage falls from 30 to 27.
    popup->onAmountChanged(3.9f);
    EXPECT_EQ(popup->getAmount(), 3.0f);
    ASSERT_TRUE(popup->getAcceptButton()->isEnabled());
    popup->accept();
    // Compares the pointer only: after accept() the popup has left the top of the stack and must
    // not be used any more.
    EXPECT_NE(top(), popup);
    EXPECT_FLOAT_EQ(stockOf(&Resources::planks)->getAmount(), 7.0f);
    EXPECT_EQ(page->findEntry(&Resources::planks)->getAmountText()->getText(), "7");
    EXPECT_EQ(used(page), 27);
    EXPECT_EQ(soundCount(StockPage::DiscardSound), 1);
}

TEST_F(StockPagesTest, ADiscardIsClampedLikeARemovalAndWorksOnAFullStockyard)
{
    // Taken from the stockyard instead of written as 200, so the test follows whatever
    // updateCapacity() makes of the base capacity.
    const float capacity = global()->getStockyard()->getCapacity();
    setAmount(&Resources::stone, capacity);
    StockPage* page = openStock();
    EXPECT_EQ(used(page), int(capacity));
    // A full stockyard still lets goods go.
    page->discardResource(5.0f, &Resources::stone);
    EXPECT_FLOAT_EQ(stockOf(&Resources::stone)->getAmount(), capacity - 5.0f);
    // More than there is leaves nothing, never less.
    page->discardResource(1000.0f, &Resources::stone);
    EXPECT_FLOAT_EQ(stockOf(&Resources::stone)->getAmount(), 0.0f);
    EXPECT_EQ(page->findEntry(&Resources::stone)->getAmountText()->getText(), "0");
}

TEST_F(StockPagesTest, ListenersHearADiscardOnlyWhenTheWholeUnitAmountMoves)
{
    // The fraction is chosen for the two steps below: 10.5 - 0.3 = 10.2 is still 10 whole units,
    // while 10.2 - 1.0 = 9.2 crosses to 9.
    setAmount(&Resources::wood, 10.5f);
    StockPage* page = openStock();
    CountingListener listener;
    stockOf(&Resources::wood)->addListener(&listener);
    page->discardResource(0.3f, &Resources::wood);
    EXPECT_TRUE(listener.changes.empty());
    page->discardResource(1.0f, &Resources::wood);
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_FLOAT_EQ(listener.changes[0].second, 9.2f);
    // The listener is a local and the stock outlives it, so it has to be taken off before the test
    // returns.
    stockOf(&Resources::wood)->removeListener(&listener);
}

TEST_F(StockPagesTest, ThePopupChoosesWholeUnitsAndAZeroAmountDisablesAccept)
{
    setAmount(&Resources::tools, 12.7f);
    StockPage* page = openStock();
    DiscardResourcePopupWidget* popup = openPopup(page, &Resources::tools);
    ASSERT_NE(popup, nullptr);
    // The slider's range keeps the fraction; only the amount taken from it is cut to whole units.
    EXPECT_FLOAT_EQ(popup->getSlider()->getMaximum(), 12.7f);
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    popup->onAmountChanged(12.7f);
    EXPECT_EQ(popup->getAmount(), 12.0f);
    EXPECT_EQ(popup->getAmountText()->getText(), "-12");
    // 12.7 - 12 leaves 0.7, shown as 1: the remaining text rounds where the chosen amount is cut
    // down.
    EXPECT_EQ(popup->getRemainingText()->getText(), "1");
    EXPECT_TRUE(sameStyle(popup->getRemainingText()->getFontStyle(), vhui::pages::StyleLoss));
    popup->onAmountChanged(0.0f);
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    EXPECT_EQ(popup->getAmountText()->getText(), "0");
    EXPECT_TRUE(sameStyle(popup->getAmountText()->getFontStyle(), vhui::pages::StyleQuiet));
    EXPECT_TRUE(sameStyle(popup->getRemainingText()->getFontStyle(), vhui::pages::StyleText));
    // Closing without accepting discards nothing.
    popup->close();
    EXPECT_FLOAT_EQ(stockOf(&Resources::tools)->getAmount(), 12.7f);
}

TEST_F(StockPagesTest, AnEmptyStockKeepsTheAmountAtZeroUnderStepCommands)
{
    setAmount(&Resources::tools, 0.0f);
    StockPage* page = openStock();
    DiscardResourcePopupWidget* popup = openPopup(page, &Resources::tools);
    ASSERT_NE(popup, nullptr);
    // With nothing in stock the range is empty, and a progress worked out as a share of it would
    // be zero divided by zero; isfinite() below catches that.
    for (int repeat : {1, 6, 9}) {
        popup->getSlider()->increase(repeat);
    }
    EXPECT_EQ(popup->getAmount(), 0.0f);
    EXPECT_FALSE(popup->getAcceptButton()->isEnabled());
    EXPECT_TRUE(std::isfinite(popup->getSlider()->getProgress()));
}

TEST_F(StockPagesTest, ThePageLeavesEveryStocksListenersWhenItGoes)
{
    // Counted first because the stock may have other listeners already; the page must add exactly
    // one and take that one away.
    const size_t before = stockOf(&Resources::planks)->getListeners().size();
    openStock();
    EXPECT_EQ(stockOf(&Resources::planks)->getListeners().size(), before + 1);
    // Besides emptying the stack this runs two seconds of frames, drops the held windows and
    // drains the pool, so the page is gone before the count.
    closeWindows();
    EXPECT_EQ(stockOf(&Resources::planks)->getListeners().size(), before);
}

} // namespace
