// The resource-costs bar: coins and prestige only, shown at once as negative numbers, lined up 5
// points left of the top bar's coins entry (else its prestige entry); a display stays once shown,
// a cost of 0 included, and a bar with nothing to show draws nothing, not even its background.
#include "game/eco/Resource.h"
#include "tests/ui/hud/topbar/TopBarFixture.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"
#include "ui/hud/topbar/TopResourceCostsBarWidget.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"

namespace {

using game::eco::Resources;
using game::scenes::mapscene::TopInfoBarWidget;
using vhui::TopResourceCostsBarWidget;

// Places a real top bar first and then gives it to the costs bar, whose position is taken from the
// top bar's entries. Costs are set through setCost, and layout() has to follow before positions
// and the background's visibility are checked.
class CostsBarTest : public topbartest::TopBarTest {
protected:
    CostsBarTest()
    {
        topBar = glimmerix::ui::Widget::create<TopInfoBarWidget>(nullptr, nullptr, nullptr);
        scene->addChild(topBar);
        // The top bar needs its layout before the costs bar is laid out, since its entries have
        // meaningful world bounds only afterwards.
        topBar->measure(1280.0f, 720.0f);
        topBar->layout(cocos2d::Rect(0.0f, 660.0f, 1280.0f, 60.0f));
        costs = glimmerix::ui::Widget::create<TopResourceCostsBarWidget>();
        scene->addChild(costs);
        costs->setTopBar(topBar);
    }
    ~CostsBarTest() override
    {
        // The costs bar goes first because it was given the top bar through setTopBar.
        costs->removeFromParent();
        topBar->removeFromParent();
    }
    void layout()
    {
        costs->measure(1280.0f, 100.0f);
        costs->layout(cocos2d::Rect(0.0f, 600.0f, 1280.0f, 40.0f));
    }
    // Runs a single 0.05 s update and returns the number on display, not its target. A display
    // that counted would still be far from the cost after one tick, so a match proves it shows at
    // once.
    static int shown(game::widgets::ResourceDisplayWidget* display)
    {
        display->update(0.05f);
        return display->findAttribute("resource")->shown;
    }

    TopInfoBarWidget* topBar = nullptr;
    TopResourceCostsBarWidget* costs = nullptr;
};

TEST_F(CostsBarTest, OtherResourcesLeaveTheBarEmptyAndUndrawn)
{
    // First with no cost set at all, then with a wood cost; both must leave the background hidden.
    layout();
    EXPECT_FALSE(costs->getContainer()->isVisible()) << "an empty background under the top bar";
    costs->setCost(&Resources::wood, 30.0f);
    layout();
    EXPECT_FALSE(costs->isContainerLaidOut());
    EXPECT_FALSE(costs->getContainer()->isVisible());
    // Here 2 goes with a display that has never had a cost to show; the tests below expect 0 once
    // it has one.
    EXPECT_EQ(costs->getCoinsCost()->getVisibility(), 2);
    EXPECT_EQ(costs->getPrestigeCost()->getVisibility(), 2);
}

TEST_F(CostsBarTest, ACoinsCostShowsAtOnceBelowTheCoinsEntry)
{
    costs->setCost(&Resources::coins, 150.0f);
    layout();
    ASSERT_TRUE(costs->isContainerLaidOut());
    EXPECT_EQ(costs->getCoinsCost()->getVisibility(), 0);
    // Costs go in as positive amounts and come out negated: 150 shows as -150.
    EXPECT_EQ(shown(costs->getCoinsCost()), -150);
    EXPECT_EQ(costs->getCoinsCost()->getId(), "resource_coins");
    const float coinsLeft = topBar->getCoinsDisplay()->getWorldBounds().getMinX();
    // The offset is rounded to whole points: a coins entry starting at 402.4 would put the
    // container at 397, not 397.4.
    EXPECT_FLOAT_EQ(costs->getContainer()->getWorldBounds().getMinX(), std::round(coinsLeft - 5.0f));
    costs->setCost(&Resources::coins, 900.0f);
    // Going from -150 to -900 within one update rules out counting for later changes too, not only
    // for the first value.
    EXPECT_EQ(shown(costs->getCoinsCost()), -900) << "no counting";
}

TEST_F(CostsBarTest, CoinsAndPrestigeLineUpWithCoinsAndACostOfZeroStaysShown)
{
    // With prestige alone the bar lines up with the prestige entry.
    costs->setCost(&Resources::prestige, 4.0f);
    layout();
    EXPECT_TRUE(costs->getContainer()->isVisible());
    const float prestigeLeft = topBar->getPrestigeDisplay()->getWorldBounds().getMinX();
    EXPECT_FLOAT_EQ(costs->getContainer()->getWorldBounds().getMinX(), std::round(prestigeLeft - 5.0f));
    costs->setCost(&Resources::coins, 20.0f);
    layout();
    const float coinsLeft = topBar->getCoinsDisplay()->getWorldBounds().getMinX();
    // Coins must lie left of prestige, or the check below could not tell which entry the container
    // lines up with.
    ASSERT_LT(coinsLeft, prestigeLeft);
    EXPECT_FLOAT_EQ(costs->getContainer()->getWorldBounds().getMinX(), std::round(coinsLeft - 5.0f));
    // The coins cost joins the prestige cost and does not replace it.
    EXPECT_EQ(costs->getPrestigeCost()->getVisibility(), 0);

    // A stretch of street that costs nothing (the street just laid): 0, in the same place.
    costs->setCost(&Resources::coins, 0.0f);
    costs->setCost(&Resources::prestige, 0.0f);
    layout();
    EXPECT_EQ(costs->getCoinsCost()->getVisibility(), 0);
    EXPECT_EQ(shown(costs->getCoinsCost()), 0);
    ASSERT_TRUE(costs->isContainerLaidOut());
    EXPECT_TRUE(costs->getContainer()->isVisible());
    // coinsLeft can be used again because the top bar has not been laid out since it was read.
    EXPECT_FLOAT_EQ(costs->getContainer()->getWorldBounds().getMinX(), std::round(coinsLeft - 5.0f));
}

} // namespace
