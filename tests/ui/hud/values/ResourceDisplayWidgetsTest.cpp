// Resource displays: the stock property's reports (unreserved totals, no increase on the first
// report), the stock display's icon, id and pop, the amount display clearing itself, and the
// required-amount display's warning style, decided again by the stock and by the required amount
// (also cleared), which goes again once the stock covers the amount, and
// a question's cost rows made of required-amount displays that follow the town's stocks.
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/AutoreleasePool.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/Layout.h"
#include "ui/hud/values/ResourceCostRows.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <cmath>

namespace {

using game::eco::Resources;
using game::eco::Stock;
using namespace game::widgets;

// Drives stock properties and display widgets with stocks built inside each test and checks what
// comes out. A changed stock reports to its listeners at once, so ids, styles, targets and the
// callback log are read straight after setClamped. Displayed text is read after an update, and the
// pop's scale after stepping a scene. The recorder turns a property's callbacks into lines that
// can be compared in order, while the fixture provides the stocks and the icon frames. The last
// test uses its own town instead, because cost rows look their stocks up there.
class Recorder : public ResourceStockProperty {
public:
    std::vector<std::string> log;
    int stockSets = 0;

protected:
    // Counts the reports instead of keeping the lists, so a test can tell a repeated call that
    // changes nothing from one that reports the same list again.
    void onStocksChanged(const StockList&) override { ++stockSets; }
    void onAmountChanged(float, float amount) override
    {
        // The cast drops fractions, so the logged amounts stay readable as long as tests use whole
        // numbers.
        log.push_back("amount " + std::to_string(int(amount)));
    }
    void onIncreased(float delta) override { log.push_back("up " + std::to_string(int(delta))); }
    // The delta arrives as a positive size in both directions: a fall from 50 to 40 logs "down
    // 10", not "down -10".
    void onDecreased(float delta) override { log.push_back("down " + std::to_string(int(delta))); }
};

// A reservation of a fixed amount that calls itself outgoing from whichever stock asks. It has no
// owner to be released from, so the test that adds it also has to remove it.
class Outgoing : public game::eco::StockReservation {
public:
    explicit Outgoing(float amount) : amount(amount) {}
    float getReservedAmount() const override { return amount; }
    bool isOutgoingFrom(const Stock*) const override { return true; }
    void releaseFromOwner() override {}
    float amount;
};

class ResourceDisplayTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (const game::eco::Resource* r : {&Resources::wood, &Resources::stone, &Resources::coins}) {
            // Empty frames are enough here: the tests look at icon names and running actions, not
            // at pixels, so no sprite sheet has to be loaded.
            auto* frame = new cocos2d::SpriteFrame();
            cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(frame, r->getIconFile());
            // The cache holds its own reference once the frame is added; this gives up the one
            // from new, which would otherwise leak.
            frame->release();
        }
    }

    template <typename T> T* make()
    {
        T* widget = glimmerix::ui::Widget::create<T>();
        return widget;
    }

    Stock wood{&Resources::wood, 1000.0f};
    // A second stock of the same resource, for summing over several stocks. As fixture members the
    // stocks outlive the objects local to a test body, such as the recorder that listens to them.
    Stock moreWood{&Resources::wood, 1000.0f};
    Stock stone{&Resources::stone, 1000.0f};
};

TEST_F(ResourceDisplayTest, TheStockPropertyReportsUnreservedTotalsAndNoChangeOnItsFirstReport)
{
    wood.setClamped(40.0f);
    moreWood.setClamped(10.0f);
    Recorder recorder;
    recorder.setStock(&wood);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"amount 40"})) << "no increase from nothing";
    recorder.addStock(&moreWood);
    // The repeated add is ignored: the log below has a single "amount 50" and "up 10" for 40 + 10.
    // If the stock counted twice, the total would be 60.
    recorder.addStock(&moreWood);
    wood.setClamped(30.0f);
    EXPECT_EQ(recorder.log,
              (std::vector<std::string>{"amount 40", "amount 50", "up 10", "amount 40", "down 10"}));
    // The floor at 0 applies to each stock, not to the sum: wood gives 30 - 35, taken as 0, and
    // moreWood adds 10. Subtracting from the sum instead would give 40 - 35 = 5.
    Outgoing reserved(35.0f);
    wood.addReservation(&reserved);
    EXPECT_FLOAT_EQ(recorder.getLastAmount(), 10.0f)
        << "a reservation above the amount leaves 0 of that stock";
    // The reservation is a local object and wood outlives it, so it has to be taken off before the
    // test ends.
    wood.removeReservation(&reserved);
    // Taken just before the switch from two stocks to one. That switch accounts for both extra
    // reports, so a third would mean the repeated call was not ignored.
    const int sets = recorder.stockSets;
    recorder.setStock(&moreWood);
    recorder.setStock(&moreWood);
    EXPECT_EQ(recorder.stockSets, sets + 2) << "setting the only stock again does nothing";
    // The replaced stock must drop its listener too, or it would go on reporting to a property
    // that no longer tracks it.
    EXPECT_TRUE(wood.getListeners().empty());
    EXPECT_EQ(recorder.getStocks(), (ResourceStockProperty::StockList{&moreWood}));
}

TEST_F(ResourceDisplayTest, AStockDisplayTakesItsResourceAndPopsOnlyWhenTheStockGrows)
{
    wood.setClamped(5.0f);
    auto* display = make<ResourceStockDisplayWidget>();
    display->setStock(&wood);
    EXPECT_EQ(display->getIcon(), "res_wood.png");
    EXPECT_EQ(display->getId(), "resource_wood");
    // The first amount is in "shown" without an update, so the display does not count up from 0
    // when it appears.
    EXPECT_EQ(display->findAttribute("resource")->shown, 5);
    cocos2d::Sprite* icon = display->getIconSprite();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u) << "the first report does not pop";
    display->addStock(&stone);
    EXPECT_EQ(display->getIcon(), "res_wood.png") << "mixed resources keep icon and id";
    EXPECT_EQ(display->getId(), "resource_wood");
    stone.setClamped(7.0f);
    // The total is 5 wood + 7 stone. The target is checked because no update has run since the
    // change to move the shown number.
    EXPECT_EQ(display->findAttribute("resource")->target, 12);
    EXPECT_EQ(icon->getNumberOfRunningActions(), 1u);
    // No frame is stepped in this test, so the pop from the stone would still be running and would
    // hide whether the next change starts one.
    icon->stopAllActions();
    // The total falls from 12 to 8, which is the shrinking case.
    wood.setClamped(1.0f);
    EXPECT_EQ(icon->getNumberOfRunningActions(), 0u) << "a shrinking stock does not pop";
    display->setStock(nullptr);
    EXPECT_TRUE(wood.getListeners().empty());
    EXPECT_TRUE(stone.getListeners().empty());
    EXPECT_TRUE(display->getStocks().empty());

    // A stock the global stock does not have: the display tracks nothing and shows nothing.
    auto* missing = make<ResourceStockDisplayWidget>();
    // Both ways of handing over a stock have to accept null without storing it as an entry.
    missing->setStock(nullptr);
    missing->addStock(nullptr);
    EXPECT_TRUE(missing->getStocks().empty());
    EXPECT_EQ(missing->findAttribute("resource"), nullptr);
}

TEST_F(ResourceDisplayTest, TheIconPopsToOnePointTwoAndBack)
{
    // Actions advance only for nodes in a running scene, so the display has to be added to one
    // before the pop can be measured.
    cocos2d::Scene* scene = startScene();
    auto* display = make<ResourceStockDisplayWidget>();
    scene->addChild(display);
    display->setStock(&wood);
    // The stock must change after setStock, because the first report never pops.
    wood.setClamped(50.0f);
    cocos2d::Sprite* icon = display->getIconSprite();
    ASSERT_NE(icon, nullptr);
    // An interval action spends its first tick on starting and ignores that tick's time. Without
    // this empty step, the 0.1 s below would be lost and the icon would still be at its old scale.
    step(0.0f);
    step(0.1f);
    EXPECT_NEAR(icon->getScaleX(), 1.2f, 1e-4);
    step(0.1f);
    // Goes slightly past 0.2 s, so that rounding in the summed steps cannot leave the action just
    // short of its end.
    step(0.01f);
    EXPECT_NEAR(icon->getScaleX(), 1.0f, 1e-4);
    display->removeFromParent();
}

TEST_F(ResourceDisplayTest, AnAmountOfZeroClearsIconIdAttributeAndText)
{
    auto* display = make<ResourceStockDisplayWidget>();
    // The amount is given directly here, with no stock tracked.
    display->setResourceAmount(&Resources::coins, 149.5f);
    EXPECT_EQ(display->getId(), "resource_coins");
    EXPECT_EQ(display->findAttribute("resource")->target, 150) << "halves round away from zero";
    display->update(0.05f);
    EXPECT_EQ(display->getShownText(), "150");
    display->setResourceAmount(&Resources::coins, 0.0f);
    EXPECT_EQ(display->getIcon(), "");
    EXPECT_EQ(display->getId(), "");
    EXPECT_EQ(display->findAttribute("resource"), nullptr);
    display->update(0.05f);
    EXPECT_EQ(display->getShownText(), "") << "the old amount leaves the screen";
    // NaN compares unequal to 0, so a check for exactly zero lets it through, while a check for
    // "greater than 0" would clear the display.
    display->setResourceAmount(&Resources::coins, NAN);
    EXPECT_EQ(display->getId(), "resource_coins") << "NaN counts as an amount";
}

TEST_F(ResourceDisplayTest, TheRequiredDisplayWarnsWhileTheStockFallsShortAndRecoversAfter)
{
    cocos2d::FontStyle normal;
    normal.size = 20;
    // The two styles differ in colour alone, so comparing the whole style shows which of them is
    // in use.
    cocos2d::FontStyle failed = normal;
    failed.color = cocos2d::Color3B(255, 0, 0);
    auto* display = make<ResourceRequiredDisplayWidget>();
    EXPECT_EQ(display->getFormat(), "{resource} / {available}");
    display->setFontStyle(normal);
    display->setFailedFontStyle(failed);
    display->setResourceAmount(&Resources::wood, 100.0f);
    // Without a stock there is nothing to fall short of, so the 100 required do not warn yet.
    EXPECT_EQ(display->getFontStyle(), normal);

    wood.setClamped(50.0f);
    display->setStock(&wood);
    EXPECT_EQ(display->getFontStyle(), failed);
    EXPECT_TRUE(display->isShowingFailed());
    display->update(0.05f);
    EXPECT_EQ(display->getShownText(), "100 / 50");

    // A new required amount decides again against the stock last reported.
    display->setResourceAmount(&Resources::wood, 20.0f);
    EXPECT_EQ(display->getFontStyle(), normal) << "50 cover 20";
    EXPECT_FALSE(display->isShowingFailed());
    display->setResourceAmount(&Resources::wood, 100.0f);
    EXPECT_EQ(display->getFontStyle(), failed) << "50 do not cover 100";
    cocos2d::FontStyle larger = normal;
    larger.size = 24;
    display->setFontStyle(larger);
    EXPECT_EQ(display->getFontStyle(), failed) << "a new normal style waits while the stock falls short";

    wood.setClamped(120.0f);
    // The style set during the warning was kept, not lost: 120 cover 100, and the display returns
    // to size 24 instead of the first style's 20.
    EXPECT_EQ(display->getFontStyle(), larger) << "a covered cost shows in the normal style again";
    EXPECT_FALSE(display->isShowingFailed());
    display->update(0.05f);
    EXPECT_EQ(display->findAttribute("available")->target, 120);
}

TEST_F(ResourceDisplayTest, AClearedRequiredAmountLeavesTheTextAndTheWarning)
{
    cocos2d::FontStyle normal;
    normal.size = 20;
    cocos2d::FontStyle failed = normal;
    failed.color = cocos2d::Color3B(255, 0, 0);
    auto* display = make<ResourceRequiredDisplayWidget>();
    display->setFontStyle(normal);
    display->setFailedFontStyle(failed);
    display->setResourceAmount(&Resources::wood, 100.0f);
    wood.setClamped(50.0f);
    display->setStock(&wood);
    display->update(0.05f);
    ASSERT_EQ(display->getShownText(), "100 / 50");
    ASSERT_TRUE(display->isShowingFailed());

    // Clears the required half alone. The stock is still tracked, so "{available}" keeps its 50
    // and the template's separator stays.
    display->setResourceAmount(nullptr, 0.0f);
    display->update(0.05f);
    EXPECT_EQ(display->getShownText(), " / 50") << "the old amount leaves the template";
    EXPECT_FALSE(display->isShowingFailed()) << "nothing required, nothing missing";
    EXPECT_EQ(display->getFontStyle(), normal);
}

TEST_F(ResourceDisplayTest, AQuestionsCostRowsFollowTheTownsStocks)
{
    // The town is local to this test, while the displays made below are held by the autorelease
    // pool. That is why the pool is cleared at the end, before the town is destroyed.
    game::eco::GlobalStock town(nullptr);
    town.addStock(&Resources::wood, 1000.0f);
    town.addStock(&Resources::stone, 1000.0f);
    town.getStock(&Resources::wood)->setClamped(500.0f);
    // The three costs cover three cases: 500 wood cover 100, 5 stone fall short of 50, and coins
    // have no stock in this town.
    town.getStock(&Resources::stone)->setClamped(5.0f);
    const std::vector<game::eco::ResourceAmount> costs{
        {&Resources::wood, 100.0f}, {&Resources::stone, 50.0f}, {&Resources::coins, 10.0f}};
    const std::vector<glimmerix::ui::Widget*> made = makeResourceCostWidgets(costs, &town);
    ASSERT_EQ(made.size(), 3u);
    const cocos2d::FontStyle red = vhui::TextStyles::getInstance()->getStyle(15);
    // These names hide the fixture's stocks of the same name. The casts are unchecked, so they
    // rely on makeResourceCostWidgets returning this widget type for each cost.
    auto* wood = static_cast<ResourceRequiredDisplayWidget*>(made[0]);
    auto* stone = static_cast<ResourceRequiredDisplayWidget*>(made[1]);
    auto* coins = static_cast<ResourceRequiredDisplayWidget*>(made[2]);
    EXPECT_EQ(wood->getId(), "resource_wood");
    EXPECT_FALSE(wood->isShowingFailed());
    EXPECT_TRUE(stone->isShowingFailed());
    EXPECT_EQ(stone->getFontStyle(), red);
    EXPECT_TRUE(coins->getStocks().empty()) << "a resource the town does not stock tracks nothing";
    // 60 cover the required 50, and the warning goes without an update or rebuilt rows, because
    // the display listens to the town's stock.
    town.getStock(&Resources::stone)->setClamped(60.0f);
    EXPECT_FALSE(stone->isShowingFailed());

    // Seven costs in a popup: rows of three, three and one; none adds nothing.
    auto* popup = glimmerix::ui::Widget::create<vhui::QuestionPopupWidget>();
    addResourceCostsRow(popup, {}, &town);
    EXPECT_TRUE(popup->getCostsColumn()->getChildrenWidgets().empty());
    std::vector<game::eco::ResourceAmount> seven(7, game::eco::ResourceAmount(&Resources::wood, 1.0f));
    addResourceCostsRow(popup, seven, &town);
    // The popup's column gains one child however many costs there are. That child holds the rows,
    // and each row holds its displays, which is why the checks below go down two more levels.
    ASSERT_EQ(popup->getCostsColumn()->getChildrenWidgets().size(), 1u);
    const auto layout = [](glimmerix::ui::Widget* widget) {
        return static_cast<glimmerix::ui::Layout*>(widget);
    };
    const auto& rows = layout(popup->getCostsColumn()->getChildrenWidgets()[0].get())->getChildrenWidgets();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(layout(rows[0].get())->getChildrenWidgets().size(), 3u);
    EXPECT_EQ(layout(rows[2].get())->getChildrenWidgets().size(), 1u);
    // The displays leave the stocks before the town goes.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
