// The displays bound to the running game: half the inhabitants, the ill and jobless counts flagged
// only by the events that concern them and recounted once per frame, the happiness icons, the
// stockyard's fill level, the polled value functions and listener registrations that follow the game.
#include "ui/hud/values/HudValueDisplays.h"
#include "content/townsfolk/FemaleController.h"
#include "content/townsfolk/TownieController.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "tests/content/townsfolk/TownsfolkFixtures.h"

#include <algorithm>

namespace {

using namespace game::widgets;

// Displays are made immediate and mostly read through their targets, so these tests check what is
// counted and when, not the counting animation.
class HudValuesTest : public townsfolktest::TownFixture {
protected:
    // Gives the director a window size, since the tests make widgets without opening a window.
    HudValuesTest() { cocos2d::Director::getInstance()->updateWinSize(cocos2d::Size(1280, 720)); }
    ~HudValuesTest() override
    {
        // Objects waiting in the pool are released while the director still exists. The second
        // clearing takes whatever its destruction puts there, so nothing is carried into the next
        // test.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    template <typename T> T* make()
    {
        T* widget = glimmerix::ui::Widget::create<T>();
        widget->setImmediate(true);
        return widget;
    }
    // The immediate flag is set before the game, so it already holds for the values that binding
    // brings in.
    template <typename T> T* makeFor()
    {
        T* widget = make<T>();
        widget->setGameInstance(&game);
        return widget;
    }
    // Returns the target and not the number on display, so a value can be checked before any tick.
    // A missing attribute gives -1, which no test here expects as a real value.
    static int shown(DisplayValueWidget* display, const std::string& name)
    {
        const DisplayValueWidget::Attribute* attribute = display->findAttribute(name);
        return attribute ? attribute->target : -1;
    }
    // Compares addresses, so callers cast the widget to the listener base the list stores: an
    // object with several bases can have a different address for each. Naming List picks one
    // listener list where an object has several.
    template <typename List, typename Listener> static bool listed(const List& list, Listener* listener)
    {
        const auto& all = list.getListeners();
        return std::find(all.begin(), all.end(), listener) != all.end();
    }
};

TEST_F(HudValuesTest, ThePopulationShowsHalfTheInhabitantsAndIgnoresBuildings)
{
    auto* population = makeFor<PopulationDisplayWidget>();
    for (int i = 0; i < 10; ++i) {
        addUnit<varnholt::TownieController>(2.0f + i, 3.0f);
    }
    population->update(0.05f);
    EXPECT_EQ(shown(population, "value"), 5);
    addUnit<varnholt::FemaleController>(4.0f, 4.0f);
    population->update(0.05f);
    // 11 / 2 = 5.5, and the half is dropped.
    EXPECT_EQ(shown(population, "value"), 5) << "eleven inhabitants show 5";
    const int recounts = population->getRecounts();
    place(well, 20, 20);
    // Checked before the update, which would clear the flag and hide a needless one; the unchanged
    // recount number then confirms it.
    EXPECT_FALSE(population->isDirty()) << "a building is not a unit";
    population->update(0.05f);
    EXPECT_EQ(population->getRecounts(), recounts);
}

TEST_F(HudValuesTest, ManyEventsBetweenTwoFramesCostOneRecount)
{
    auto* population = makeFor<PopulationDisplayWidget>();
    population->update(0.05f);
    // The baseline is taken after a first update, so the recount caused by binding the game is not
    // counted.
    const int recounts = population->getRecounts();
    for (int i = 0; i < 200; ++i) {
        // The positions repeat after 30 units, x running from 2 to 31; sharing a place doesn't
        // affect the count.
        addUnit<varnholt::FemaleController>(2.0f + i % 30, 5.0f);
    }
    population->update(0.05f);
    // The second update finds nothing flagged, so the total rises by one only, not by 200 and not
    // by two.
    population->update(0.05f);
    EXPECT_EQ(population->getRecounts(), recounts + 1);
    EXPECT_EQ(shown(population, "value"), 100);
}

TEST_F(HudValuesTest, JoblessWorkersOfAnotherTypeDoNotFlagTheCount)
{
    auto* workers = makeFor<FreeWorkerDisplayWidget>();
    // Sets the type before any unit arrives, so that the events can be told apart by it.
    workers->setWorkerType("townie");
    addUnit<varnholt::TownieController>(3.0f, 3.0f);
    addUnit<varnholt::TownieController>(4.0f, 3.0f);
    workers->update(0.05f);
    EXPECT_EQ(shown(workers, "workless"), 2);
    // The update just before has cleared the flag, so a set flag here could only come from the
    // worker of the other type.
    addUnit<varnholt::FemaleController>(5.0f, 3.0f);
    EXPECT_FALSE(workers->isDirty());
    addUnit<varnholt::TownieController>(6.0f, 3.0f);
    // The event only sets the flag; the new number, 3, is counted in the update after it.
    EXPECT_TRUE(workers->isDirty());
    workers->update(0.05f);
    EXPECT_EQ(shown(workers, "workless"), 3);
}

TEST_F(HudValuesTest, IllTowniesAreCountedAfterTheInfectionEvent)
{
    auto* ill = makeFor<IllTownieDisplayWidget>();
    game::map::Unit* sick = addUnit<varnholt::TownieController>(3.0f, 3.0f);
    addUnit<varnholt::TownieController>(4.0f, 3.0f);
    // Counts once while both are well, which clears the flag. A flag seen after infect can then
    // come only from the infection.
    ill->update(0.05f);
    EXPECT_EQ(shown(ill, "value"), 0);
    controllerOf<varnholt::TownieController>(sick).infect(sick);
    EXPECT_TRUE(ill->isDirty());
    ill->update(0.05f);
    EXPECT_EQ(shown(ill, "value"), 1);
}

TEST_F(HudValuesTest, ChangingTheGameTwiceLeavesNoRegistrationWithTheFirst)
{
    townsfolktest::TownGame other(20);
    auto* workers = makeFor<FreeWorkerDisplayWidget>();
    auto* happiness = makeFor<HappinessDisplayWidget>();
    auto* taxmen = makeFor<TaxmanDisplayWidget>();
    // Shows that the registration with the first game's map was really there, so its absence below
    // means something.
    EXPECT_TRUE(listed<game::map::TileMap>(map, static_cast<game::map::TileMapListener*>(workers)));
    // Each round goes to the other game, back, and to the other again. The second round therefore
    // starts by setting the game already set, which must not register a display twice.
    for (int i = 0; i < 2; ++i) {
        workers->setGameInstance(&other);
        happiness->setGameInstance(&other);
        taxmen->setGameInstance(&other);
        workers->setGameInstance(&game);
        happiness->setGameInstance(&game);
        taxmen->setGameInstance(&game);
        workers->setGameInstance(&other);
        happiness->setGameInstance(&other);
        taxmen->setGameInstance(&other);
    }
    EXPECT_FALSE(listed<game::map::TileMap>(map, static_cast<game::map::TileMapListener*>(workers)));
    EXPECT_FALSE(listed<game::eco::Economy>(*game.getEconomy(),
                                            static_cast<game::eco::HappynessListener*>(happiness)));
    EXPECT_FALSE(listed<glimmerix::ListenerSupport<game::BuildingAssignListener>>(
        game, static_cast<game::BuildingAssignListener*>(taxmen)));
    EXPECT_TRUE(listed<glimmerix::ListenerSupport<game::BuildingAssignListener>>(
        other, static_cast<game::BuildingAssignListener*>(taxmen)));
    auto& assign = static_cast<glimmerix::ListenerSupport<game::BuildingAssignListener>&>(other);
    // Being listed is not enough: a second entry would deliver each event twice, so the entries
    // are counted and must be exactly one.
    EXPECT_EQ(std::count(assign.getListeners().begin(), assign.getListeners().end(),
                         static_cast<game::BuildingAssignListener*>(workers)),
              1);
    // The other game is destroyed at the end of the test body, before the fixture clears the pool,
    // so the displays must let go of it first.
    workers->setGameInstance(nullptr);
    happiness->setGameInstance(nullptr);
    taxmen->setGameInstance(nullptr);
}

TEST(HappinessDisplay, TheIconIndexIsTruncatedAndClamped)
{
    // The cases agree with (2 - happiness) * 2.5 cut to a whole number and held within 0 to 4:
    // 1.61 gives 0.975 and so 0, 1.1 gives 2.25 and so 2, while -1 gives 7.5 and is held at 4.
    // Happier towns have lower numbers.
    const std::pair<float, int> cases[] = {{2.0f, 0}, {1.61f, 0}, {1.5f, 1}, {1.0f, 2}, {0.4f, 4},
                                           {0.0f, 4}, {-1.0f, 4}, {3.0f, 0}, {1.1f, 2}};
    for (const auto& [happiness, index] : cases) {
        EXPECT_EQ(HappinessDisplayWidget::iconIndex(happiness), index) << happiness;
    }
    EXPECT_EQ(HappinessDisplayWidget::iconName(1.0f), "satisfaction_icon_happiness_overview_02.png");
}

TEST_F(HudValuesTest, HappinessShowsItsPercentAndIconAtOnceAndOnEachChange)
{
    auto* happiness = makeFor<HappinessDisplayWidget>();
    // No update has run yet: binding the game alone sets the value.
    EXPECT_EQ(shown(happiness, "happiness_level"),
              int(std::round(game.getEconomy()->getHappiness() * 100.0f)));
    // The percentage is rounded while the icon's index is cut off: 0.555 shows 56, and its icon is
    // 03.
    for (const auto& [value, percent, icon] : {std::tuple<float, int, const char*>{1.0f, 100, "02"},
                                               {0.0f, 0, "04"},
                                               {2.0f, 200, "00"},
                                               {0.555f, 56, "03"}}) {
        // Calls the listener method directly, so the result doesn't depend on how an economy would
        // reach these values. Text value and icon must both change within the call.
        happiness->happinessChanged(value);
        EXPECT_EQ(shown(happiness, "happiness_level"), percent);
        EXPECT_EQ(happiness->getIcon(), std::string("satisfaction_icon_happiness_overview_") + icon + ".png");
    }
}

TEST_F(HudValuesTest, TheStockyardShowsItsClampedFillAndZeroWithoutRoom)
{
    // Starts with a capacity of 0, where a share of the capacity has no defined value.
    auto yard = std::make_shared<game::eco::Stockyard>(0.0f);
    game::eco::Stock wood(&game::eco::Resources::wood, yard);
    auto* display = make<StockyardDisplayWidget>();
    display->setStockyard(yard);
    display->update(0.05f);
    EXPECT_EQ(display->getShownText(), "0%") << "an empty yard without room reports nothing; 0 % shows";
    yard->setBaseCapacity(100.0f);
    yard->updateCapacity();
    EXPECT_EQ(shown(display, "fill_level"), 0);
    wood.addUnclamped(150.0f);
    // 150 lie in a yard for 100, but the amount is limited to the capacity, so the figure stops at
    // 100 %.
    EXPECT_FLOAT_EQ(display->getReportedStored(), 100.0f);
    EXPECT_EQ(shown(display, "fill_level"), 100);
    yard->setBaseCapacity(200.0f);
    yard->updateCapacity();
    wood.setClamped(33.0f);
    // 33 of 200 is 16.5 %, which rounds up to 17.
    EXPECT_EQ(shown(display, "fill_level"), 17);
    yard->setBaseCapacity(0.0f);
    yard->updateCapacity();
    // Goods are still in the yard but the capacity is 0 again, and the display falls back to 0.
    EXPECT_EQ(shown(display, "fill_level"), 0);
    // The stock and the yard are locals, so the display is detached before they go; the empty
    // listener list confirms it.
    display->setStockyard(nullptr);
    EXPECT_TRUE(wood.getListeners().empty());
}

// Goods a carrier has been promised lie in the store until he fetches them: the figure stays at
// what the stock holds while carriers queue for a construction site (as after a load, when they
// all reserve at once), and does not move when they are released.
TEST_F(HudValuesTest, TheStockyardCountsGoodsPromisedToCarriers)
{
    // A carrier's claim on a stock that lasts as long as the object: the constructor registers it
    // and the destructor takes it back.
    struct Promise : game::eco::StockReservation {
        Promise(game::eco::Stock* from, float amount) : from(from), amount(amount)
        {
            from->addReservation(this);
        }
        ~Promise() override { releaseFromOwner(); }
        float getReservedAmount() const override { return amount; }
        bool isOutgoingFrom(const game::eco::Stock* stock) const override { return stock == from; }
        void releaseFromOwner() override
        {
            // Clearing the pointer lets the release run more than once: after an explicit release,
            // the destructor's call does nothing.
            if (from) {
                from->removeReservation(this);
                from = nullptr;
            }
        }
        game::eco::Stock* from;
        float amount;
    };
    auto yard = std::make_shared<game::eco::Stockyard>(500.0f);
    game::eco::Stock wood(&game::eco::Resources::wood, yard);
    game::eco::Stock planks(&game::eco::Resources::planks, yard);
    game::eco::Stock stone(&game::eco::Resources::stone, yard);
    wood.setClamped(141.0f);
    planks.setClamped(40.0f);
    stone.setClamped(30.0f);
    auto* display = make<StockyardDisplayWidget>();
    display->setStockyard(yard);
    // 141 + 40 + 30 = 211 of 500 is 42.2 %, shown as 42.
    EXPECT_EQ(shown(display, "fill_level"), 42);
    {
        // The inner scope ends both promises before the next check, so the same figure is seen
        // before, during and after them.
        Promise first(&wood, 36.0f);
        Promise second(&planks, 25.0f);
        // The yard's own amount leaves out what is promised: 211 - 36 - 25 = 150. A display built
        // on it would drop to 30 %, so this proves that the promises do count in the yard.
        ASSERT_FLOAT_EQ(yard->getStoredAmount(), 150.0f);
        EXPECT_EQ(shown(display, "fill_level"), 42);
        EXPECT_FLOAT_EQ(display->getReportedStored(), 211.0f);
    }
    EXPECT_EQ(shown(display, "fill_level"), 42);
    wood.take(41.0f);
    // 211 - 41 = 170 of 500 is 34 %.
    EXPECT_EQ(shown(display, "fill_level"), 34) << "goods fetched leave the figure";
    display->setStockyard(nullptr);
}

TEST_F(HudValuesTest, ValueFunctionsArePolledAndTruncated)
{
    float needs = 55.7f;
    auto* value = make<CostumValueDisplayWidget>();
    // The function holds the variable by reference and no event tells of its change, so the
    // display can follow it only by asking again in update.
    value->setValueFunction([&] { return needs; });
    value->update(0.05f);
    EXPECT_EQ(shown(value, "value"), 55);
    EXPECT_EQ(value->getId(), "needs");
    needs = -3.9f;
    value->update(0.05f);
    // Cut towards zero: -3.9 gives -3, where rounding down would give -4.
    EXPECT_EQ(shown(value, "value"), -3);
    auto* capacity = make<StockCapacityDisplayWidget>();
    // Only the stock function is set; the capacity is left without one on purpose.
    capacity->setStockFunction([] { return 12.9f; });
    capacity->update(0.05f);
    EXPECT_EQ(shown(capacity, "stock"), 12);
    EXPECT_EQ(shown(capacity, "capacity"), 0) << "a missing function reads 0";
    EXPECT_EQ(capacity->getShownText(), "12 / 0");
}

} // namespace
