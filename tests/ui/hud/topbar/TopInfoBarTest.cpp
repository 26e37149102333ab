// The top information bar: the entries' tooltip timers (a rest of 0.25 s, two seconds after a click,
// none for prestige), the happiness face from the start, the food value over three stocks with its
// own icon and id, the tax estimate's truncated running total, the rows counting at once while the
// centre counts, and the full width.
#include "content/buildings/Residence.h"
#include "game/eco/Economy.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/IGameUi.h"
#include "tests/ui/hud/topbar/TopBarFixture.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"
#include "ui/hud/values/HudValueDisplays.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/pages/HappinessOverviewPage.h"

#include <cmath>
#include <set>
#include <string>

namespace {

using game::scenes::mapscene::TopInfoBarWidget;
using Entry = TopInfoBarWidget::TopInfoBarEntryWidget;
namespace dk = glimmerix::ui::declarative;

// Stands in for the game's interface and records instead of opening pages: each need index asked
// for is appended to happinessOpened, so a test can check the index and also how often a click was
// passed on.
class GameUi : public game::IGameUi {
public:
    explicit GameUi(game::GameInstance* game) : game(game) {}
    game::GameInstance* getGameInstance() override { return game; }
    void openHappinessStatistics(int needIndex) override { happinessOpened.push_back(needIndex); }
    game::GameInstance* game;
    std::vector<int> happinessOpened;
};

// The tooltip container joins the scene before any bar exists, because makeBar hands it to the
// bar. Tests remove their bar themselves at the end, while gameUi and the container, which the bar
// was given, are still alive.
class TopInfoBarTest : public topbartest::TopBarTest {
protected:
    TopInfoBarTest()
    {
        dk::WidgetBuilder<glimmerix::ui::TooltipContainerWidget> builder;
        container = builder.get();
        scene->addChild(container.get());
    }
    // Runs before the members and the base fixture are destroyed, so the container leaves the
    // scene while both still exist.
    ~TopInfoBarTest() override { container->removeFromParent(); }

    // Callers use the result without a null check, so the id must name a resource for which the
    // global stock has an entry.
    game::eco::Stock* stock(const char* id) const
    {
        return game.getGlobalStock()->getStock(game::eco::Resource::findByName(id));
    }
    // The scene holds the bar; treat the returned pointer as good only until removeFromParent is
    // called on it.
    TopInfoBarWidget* makeBar()
    {
        auto* bar = glimmerix::ui::Widget::create<TopInfoBarWidget>(ui, container.get(), nullptr);
        scene->addChild(bar);
        return bar;
    }
    // Compares by pointer: the entry's own tooltip object must be in the container's list. An
    // entry without a tooltip gives false before the search.
    bool inContainer(Entry* entry) const
    {
        const auto& shown = container->getTooltips();
        return entry->getTooltip() &&
               std::find(shown.begin(), shown.end(), entry->getTooltip()) != shown.end();
    }

    GameUi gameUi{&game};
    game::IGameUi* ui = &gameUi;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipContainerWidget> container;
    glimmerix::ui::PointerEvent event;
};

TEST_F(TopInfoBarTest, RestingShowsTheTooltipAfterAQuarterSecondUntilThePointerLeaves)
{
    TopInfoBarWidget* bar = makeBar();
    Entry* food = bar->getEntry(3);
    food->onPointerEnter(event);
    run(0.2f);
    EXPECT_FALSE(food->isTooltipShown());
    // The two waits of 0.2 s add up to 0.4 s, past the 0.25 s delay, so a timer that kept running
    // after the leave would show the tooltip here.
    food->onPointerLeave(event);
    run(0.2f);
    EXPECT_FALSE(food->isTooltipShown()) << "leaving within 0.25 s cancels the show";

    food->onPointerEnter(event);
    run(0.3f);
    EXPECT_TRUE(food->isTooltipShown());
    EXPECT_TRUE(inContainer(food));
    // Five seconds is well past the two seconds a clicked tooltip lasts, so a hover that borrowed
    // the click's hide timer would fail here.
    run(5.0f);
    EXPECT_TRUE(food->isTooltipShown()) << "shown while the pointer rests";
    // Leaving hides the tooltip directly; no time is run before the next check.
    food->onPointerLeave(event);
    EXPECT_FALSE(food->isTooltipShown());
    bar->removeFromParent();
}

TEST_F(TopInfoBarTest, AClickShowsTheTooltipForTwoSecondsAndAnotherKeepsIt)
{
    TopInfoBarWidget* bar = makeBar();
    Entry* coins = bar->getEntry(4);
    coins->onClick(event);
    EXPECT_TRUE(coins->isTooltipShown());
    // Just short of the two seconds, so the hide timer of the first click is still pending when
    // the second click comes.
    run(1.9f);
    EXPECT_TRUE(coins->isTooltipShown());
    coins->onClick(event); // stops the pending hide and leaves the tooltip shown
    // By now 2.2 s have passed since the first click. Its hide would have fired at 2 s, so a
    // tooltip still shown proves that the second click stopped it.
    run(0.3f);
    EXPECT_TRUE(coins->isTooltipShown());
    // Leaving first hides the tooltip, so the next click starts from a hidden one and gets its own
    // two seconds; 2.2 s outlasts them.
    coins->onPointerLeave(event);
    coins->onClick(event);
    run(2.2f);
    EXPECT_FALSE(coins->isTooltipShown());

    Entry* prestige = bar->getEntry(5);
    prestige->onClick(event);
    // Click and hover are both tried, and the 0.5 s that follows is twice the rest delay, so
    // neither path may bring up a tooltip for prestige.
    prestige->onPointerEnter(event);
    run(0.5f);
    EXPECT_FALSE(prestige->isTooltipShown()) << "prestige has no tooltip";
    EXPECT_EQ(prestige->getTooltip(), nullptr);
    bar->removeFromParent();
}

TEST_F(TopInfoBarTest, AClickOnTheHappinessValueOpensTheHappinessStatistics)
{
    TopInfoBarWidget* bar = makeBar();
    Entry* happiness = bar->getEntry(1);
    // Ties index 1 to the happiness display. If the order of the entries changed, the test would
    // stop here and not go on to click another value.
    ASSERT_EQ(happiness->getContent(), bar->getHappinessDisplay());
    happiness->onClick(event);
    // One call with need index 0, and no tooltip: for this entry the click opens the page instead.
    EXPECT_EQ(gameUi.happinessOpened, std::vector<int>{0});
    EXPECT_FALSE(happiness->isTooltipShown());
    bar->getEntry(4)->onClick(event);
    EXPECT_EQ(gameUi.happinessOpened.size(), 1u) << "the other values keep their tooltips";
    bar->removeFromParent();
}

// A bar made over a running town shows the face of its happiness at once, the one the happiness
// overview shows, without waiting for the happiness to change.
TEST_F(TopInfoBarTest, TheHappinessFaceShowsTheTownsHappinessFromTheStart)
{
    game::eco::Economy& economy = *game.getEconomy();
    std::set<std::string> faces;
    for (const float rate : {0.0f, 1.0f, 2.0f}) {
        // The rate is set and the economy updated before the bar is made. No happiness change
        // follows, so the bar can have the right face only by reading the current happiness while
        // it is built.
        economy.setTaxRate(rate);
        economy.update();
        const float happiness = economy.getHappinessClamped();
        TopInfoBarWidget* bar = makeBar();
        const std::string face = bar->getHappinessDisplay()->getIcon();
        EXPECT_EQ(face, game::widgets::HappinessDisplayWidget::iconName(happiness)) << happiness;
        // The overview's picture of the same mood carries the same number.
        const std::string overview = vhui::HappinessOverviewPage::overviewHappinessBarImage(happiness);
        // The last six characters are the two-digit number and the extension, such as "02.png", so
        // the differing picture names before them don't matter.
        EXPECT_EQ(face.substr(face.size() - 6), overview.substr(overview.size() - 6)) << happiness;
        faces.insert(face);
        bar->removeFromParent();
    }
    // Guards the loop itself: if all three rates gave the same mood, a bar with one fixed face
    // could pass the checks above.
    EXPECT_GE(faces.size(), 2u) << "the tax rates give the town different moods";
}

TEST_F(TopInfoBarTest, FoodSumsBreadFishAndMeatUnderItsOwnIcon)
{
    // Makes room for 1000 so that the amounts set below fit into the store.
    game.getGlobalStock()->getStockyard()->setBaseCapacity(1000.0f);
    game.getGlobalStock()->getStockyard()->updateCapacity();
    stock("bread")->setClamped(10.0f);
    stock("fish")->setClamped(5.0f);
    stock("meat")->setClamped(2.0f);
    TopInfoBarWidget* bar = makeBar();
    auto* food = bar->getFoodDisplay();
    EXPECT_EQ(food->getIcon(), "wish_food.png");
    EXPECT_EQ(food->getId(), "resources_food");
    EXPECT_EQ(food->getStocks().size(), 3u);
    // 10 bread + 5 fish + 2 meat = 17.
    EXPECT_EQ(food->findAttribute("resource")->target, 17);
    stock("fish")->setClamped(9.0f);
    // Fish going from 5 to 9 makes 10 + 9 + 2 = 21. No frame runs in between, so the target
    // follows the change of the stock itself and is not polled in an update.
    EXPECT_EQ(food->findAttribute("resource")->target, 21);
    EXPECT_EQ(bar->getCoinsDisplay()->getId(), "resource_coins");
    EXPECT_EQ(bar->getPrestigeDisplay()->getId(), "resource_prestige");
    bar->removeFromParent();
}

TEST_F(TopInfoBarTest, TheTooltipRowsShowAtOnceWhileTheCentreCounts)
{
    game.getGlobalStock()->getStockyard()->setBaseCapacity(1000.0f);
    game.getGlobalStock()->getStockyard()->updateCapacity();
    stock("coins")->setClamped(0.0f);
    TopInfoBarWidget* bar = makeBar();
    // The tooltip is opened while coins are still 0, so its rows already exist when the amount
    // jumps.
    bar->getEntry(4)->onClick(event); // the coins tooltip and its rows
    stock("coins")->setClamped(500.0f);
    // Counting from 0 to 500 takes 4 steps of 100, 9 of 10 and 10 of 1, at most one per frame, so
    // 0.1 s cannot finish it.
    run(0.1f);
    auto* coins = bar->getCoinsDisplay();
    EXPECT_LT(coins->findAttribute("resource")->shown, 500) << "the centre counts";
    EXPECT_EQ(coins->findAttribute("resource")->target, 500);
    auto* rows = static_cast<glimmerix::ui::LinearLayoutWidget*>(bar->getEntry(4)->getTooltipContent());
    // Without this check an empty tooltip would pass the loop below, which would then test
    // nothing. The casts rely on the rows being value displays in a linear layout.
    ASSERT_EQ(rows->getChildrenWidgets().size(), 3u);
    for (const auto& row : rows->getChildrenWidgets()) {
        EXPECT_TRUE(static_cast<game::widgets::DisplayValueWidget*>(row.get())->isImmediate());
    }
    EXPECT_FALSE(coins->isImmediate());
    bar->removeFromParent();
}

TEST_F(TopInfoBarTest, TheTaxEstimateKeepsATruncatedRunningTotal)
{
    varnholt::Residence first(1);
    varnholt::Residence second(1);
    first.setTaxFactor(0.31f);
    second.setTaxFactor(0.31f);
    // With no building on the map the total is 0.
    EXPECT_EQ(TopInfoBarWidget::estimateTaxes(&game), 0);
    map.addObject(first.createBuilding(&game));
    map.addObject(second.createBuilding(&game));
    // The well is there to be ignored: the expected total of 36 comes from the two residences
    // alone.
    map.addObject(well.createBuilding(&game));
    // 18.6 truncates to 18, then 18 + 18.6 to 36 (not 37.2).
    EXPECT_EQ(TopInfoBarWidget::estimateTaxes(&game),
              int(std::lround(game.getEconomy()->getTaxFactor() * 36.0f)));
    // A null game gives 0 and is not dereferenced.
    EXPECT_EQ(TopInfoBarWidget::estimateTaxes(nullptr), 0);
    // The map belongs to the fixture and outlives the two local residences, so the buildings made
    // from them are taken off while both still exist.
    map.clear();
}

TEST_F(TopInfoBarTest, TheBarTakesTheFullWidthOffered)
{
    TopInfoBarWidget* bar = makeBar();
    EXPECT_EQ(bar->getId(), "top_info_bar");
    // A narrow, a usual and a very wide offer: the bar must neither hold to a minimum such as its
    // content's width nor stop growing at some maximum.
    for (float width : {200.0f, 1280.0f, 3000.0f}) {
        EXPECT_EQ(bar->measure(width, 720.0f).width, width);
    }
    bar->removeFromParent();
}

} // namespace
