// The building's actions in the context menu: the drop-down's entries and their states, the
// repair and demolish questions and what their answers change, and the window's lifetime when its
// building goes while it is open.
#include "tests/ui/buildmenu/ContextMenuTestSupport.h"

#include "content/townsfolk/FireAction.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "game/world/Unit.h"
#include "scenes/mapscene/modes/BuildingViewMode.h"
#include "ui/buildmenu/BuildingContextActionDropdownWidget.h"
#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/buildmenu/BuildingQuestions.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/SimpleMessagePage.h"

#include <algorithm>

namespace {

using namespace contextmenutest;
using Ids = std::vector<std::string>;
using vhui::BuildingActionSet;
using vhui::BuildingContextActionDropdownWidget;

// Keeps the order of the drop-down's entries, so comparing the result with a list checks the order
// as well as the contents. The pointer must not be null.
Ids entryIds(const BuildingContextActionDropdownWidget* dropdown)
{
    Ids ids;
    for (const auto& entry : dropdown->getEntries()) {
        ids.push_back(entry.id);
    }
    return ids;
}

// Chooses the entry as a click or the action button does.
void choose(BuildingContextActionDropdownWidget* dropdown, const std::string& id)
{
    for (const auto& entry : dropdown->getEntries()) {
        if (entry.id == id) {
            // The row is stored as a general widget. An ASSERT that fails here leaves this helper
            // but not the calling test, which goes on with its own checks.
            auto* button = dynamic_cast<glimmerix::ui::ButtonWidget*>(entry.row.rowWidget.get());
            ASSERT_NE(button, nullptr);
            // Runs the button's callback directly, without a touch event, so a disabled entry's
            // callback runs too and must itself decide to do nothing.
            button->getOnAction()();
            // Leaves at once, because the callback can close the list and the loop must not step
            // on through entries that may have gone with it.
            return;
        }
    }
    FAIL() << "no entry " << id;
}

TEST_F(ContextMenuTest, TheDropDownListsTheActionsInTheirOrderAndPreselectsTheFirstOne)
{
    // The body is never run here; it only has to be a non-empty function, since an entry is listed
    // when its function is set. The empty set in the last case therefore gives no entries and an
    // empty preselection.
    auto action = [] {};
    struct Case {
        BuildingActionSet set;
        Ids ids;
        std::string preselected;
    };
    BuildingActionSet repairDemolishBuildings;
    repairDemolishBuildings.buildings = action;
    repairDemolishBuildings.demolish = action;
    repairDemolishBuildings.repair = action;
    repairDemolishBuildings.buildingsEnabled = repairDemolishBuildings.demolishEnabled = true;
    BuildingActionSet disabledWorkersOnly;
    disabledWorkersOnly.workers = action;
    // Starts from a copy, so the three actions set above stay in place and coverage and workers
    // join them. The expected list puts these two between demolish and buildings.
    BuildingActionSet all = repairDemolishBuildings;
    all.coverage = all.workers = action;
    all.repairEnabled = false; // the enabled flags do not choose the preselection
    const Case cases[] = {
        {repairDemolishBuildings,
         {"dropdown_action_repair", "dropdown_action_demolish", "dropdown_action_buildings"},
         "dropdown_action_repair"},
        {disabledWorkersOnly, {"dropdown_action_workers"}, "dropdown_action_workers"},
        {all,
         {"dropdown_action_repair", "dropdown_action_demolish", "dropdown_action_coverage",
          "dropdown_action_workers", "dropdown_action_buildings"},
         "dropdown_action_repair"},
        {BuildingActionSet(), {}, ""},
    };
    for (const Case& c : cases) {
        // These drop-downs are never pushed on the stack, so the reference held here keeps each
        // one alive through its checks.
        glimmerix::ui::RefPtr<BuildingContextActionDropdownWidget> dropdown(
            BuildingContextActionDropdownWidget::create(c.set));
        ASSERT_NE(dropdown, nullptr);
        EXPECT_EQ(dropdown->getId(), "building_context_action_dropdown");
        EXPECT_EQ(entryIds(dropdown.get()), c.ids);
        EXPECT_EQ(dropdown->getPreselectedEntry(), c.preselected);
        // The icon exists exactly when a workers action was given, whether or not that action is
        // enabled.
        EXPECT_EQ(dropdown->getWorkersIcon() != nullptr, bool(c.set.workers));
    }
}

TEST_F(ContextMenuTest, ADisabledWorkersEntryIsGreyAndChoosingItOnlyClosesTheList)
{
    // Counts the runs of the action, so the test can tell a choice that ran it from one that
    // merely closed the list.
    int runs = 0;
    BuildingActionSet set;
    set.workers = [&runs] { ++runs; };
    set.workersEnabled = false;
    BuildingContextActionDropdownWidget* dropdown = BuildingContextActionDropdownWidget::create(set);
    ASSERT_NE(dropdown, nullptr);
    // Enabled and disabled entries differ in two ways: the icon is 150 grey instead of 230, and
    // the text uses style 16 instead of 9.
    EXPECT_EQ(dropdown->getWorkersIcon()->getColor(), cocos2d::Color3B(150, 150, 150));
    EXPECT_EQ(dropdown->getWorkersText()->getFontStyle(), vhui::TextStyles::getInstance()->getStyle(16));
    // The list is the one thing on the stack, so an empty top afterwards means that it closed.
    stack->push(dropdown);
    choose(dropdown, "dropdown_action_workers");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(top(), nullptr) << "the list closed";

    // Changing the set does not reach the list built before, so a second list is created from it.
    set.workersEnabled = true;
    dropdown = BuildingContextActionDropdownWidget::create(set);
    EXPECT_EQ(dropdown->getWorkersIcon()->getColor(), cocos2d::Color3B(230, 230, 230));
    EXPECT_EQ(dropdown->getWorkersText()->getFontStyle(), vhui::TextStyles::getInstance()->getStyle(9));
    stack->push(dropdown);
    choose(dropdown, "dropdown_action_workers");
    EXPECT_EQ(runs, 1);
}

TEST_F(ContextMenuTest, ThePagesInstallTheActionsTheBuildingQualifiesFor)
{
    // The four flags say which actions must be set after opening the building's menu. The
    // buildings action has no column because it is expected in every case.
    struct Case {
        const char* id;
        bool repair;
        bool demolish;
        bool coverage;
        bool workers;
    };
    const Case cases[] = {
        {"building_bakery", true, true, false, true},
        {"building_hq", false, false, false, true},     // no decay, may not be demolished
        {"building_firewatch", true, true, true, true}, // covers an area
        {"building_church", true, true, false, false},  // no workers, not a residence
    };
    for (const Case& c : cases) {
        game::map::Building* building = findById(c.id);
        ASSERT_NE(building, nullptr) << c.id;
        vhui::window::WindowBaseWidget* window = open(building);
        ASSERT_NE(window, nullptr);
        // A reference into the window's header, so it has to be read before the stack is cleared
        // below.
        const BuildingActionSet& set = headerOf(window)->getActions();
        EXPECT_EQ(bool(set.repair), c.repair) << c.id;
        EXPECT_EQ(bool(set.demolish), c.demolish) << c.id;
        EXPECT_EQ(bool(set.coverage), c.coverage) << c.id;
        EXPECT_EQ(bool(set.workers), c.workers) << c.id;
        EXPECT_TRUE(bool(set.buildings)) << c.id;
        // The page must also register the drop-down under this name, or the actions would be set
        // with no way to open their list.
        EXPECT_EQ(window->getCurrentPage()->getActions().count("contextmenu.actions.dropdown"), 1u) << c.id;
        stack->clear();
    }
}

TEST_F(ContextMenuTest, NoRepairIsOfferedWhileTheBuildingBurns)
{
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    auto* fire = new varnholt::FireAction(bakery);
    bakery->addAction(fire);
    // The test keeps its own pointer to the fire, so it can move the same action from one state to
    // another while it stays on the building.
    fire->state = varnholt::FireAction::Burning;
    vhui::window::WindowBaseWidget* window = open(bakery);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(bool(headerOf(window)->getActions().repair));
    // The menu is closed and opened again, so the second check looks at actions installed under
    // the new fire state.
    stack->clear();
    fire->state = varnholt::FireAction::Smouldering;
    window = open(bakery);
    EXPECT_TRUE(bool(headerOf(window)->getActions().repair)) << "not yet burning";
}

TEST_F(ContextMenuTest, TheWorkersEntryFollowsTheWorkerListAndAnOpenListKeepsItsCopy)
{
    game::map::Building* warehouse = findById("building_warehouse_x3");
    ASSERT_NE(warehouse, nullptr);
    ASSERT_TRUE(warehouse->getWorkers().empty());
    vhui::window::WindowBaseWidget* window = open(warehouse);
    ASSERT_NE(window, nullptr);
    vhui::BuildingContextInfoWidget* header = headerOf(window);
    EXPECT_TRUE(bool(header->getActions().workers));
    // Without workers the entry is still offered, but disabled; this is the case that the grey
    // icon stands for.
    EXPECT_FALSE(header->getActions().workersEnabled);

    // The unit lives on this function's stack while the building holds its address, so it has to
    // be removed before the test ends. The checks up to the removal are EXPECTs, which do not
    // leave the function early.
    game::map::Unit worker;
    warehouse->addWorker(&worker);
    // The same header is read again without reopening the window, so the flag must follow the
    // building's worker list by itself.
    EXPECT_TRUE(header->getActions().workersEnabled);
    glimmerix::ui::RefPtr<BuildingContextActionDropdownWidget> before(
        BuildingContextActionDropdownWidget::create(header->getActions()));

    warehouse->removeWorker(&worker); // the last worker leaves
    EXPECT_FALSE(header->getActions().workersEnabled);
    glimmerix::ui::RefPtr<BuildingContextActionDropdownWidget> after(
        BuildingContextActionDropdownWidget::create(header->getActions()));
    // The first list was built while there was a worker and keeps its bright icon, although the
    // header it was built from has changed since.
    EXPECT_EQ(before->getWorkersIcon()->getColor(), cocos2d::Color3B(230, 230, 230));
    EXPECT_EQ(after->getWorkersIcon()->getColor(), cocos2d::Color3B(150, 150, 150));
}

// Adds what the question tests share: setting the town's stocks to plenty or nothing, and finding
// out what lies on the window stack.
class ContextMenuQuestionTest : public ContextMenuTest {
protected:
    // Enough of every resource for any repair.
    void fillStock()
    {
        for (game::eco::Stock* s : town->getGlobalStock()->getStocks()) {
            // Adds to what is there and ignores the storage limit, so the amount does not depend
            // on how much room the town has. Calling it twice adds twice.
            s->addUnclamped(100000.0f);
        }
    }
    void emptyStock()
    {
        for (game::eco::Stock* s : town->getGlobalStock()->getStocks()) {
            s->setClamped(0.0f);
        }
    }
    vhui::BuildingContextMenuBasePage* page(vhui::window::WindowBaseWidget* window)
    {
        // Gives null when the current page is of another kind. Several tests call through the
        // result directly, so they must have a building page open.
        return dynamic_cast<vhui::BuildingContextMenuBasePage*>(window->getCurrentPage());
    }
    // Null both when the stack is empty and when the top is of another type, so a null check on
    // the result also checks which kind of box was opened. A base type matches its derived boxes
    // too.
    template <typename T> T* topAs() const { return dynamic_cast<T*>(top()); }
    // Compares addresses and reads nothing through the pointer, since it is mostly asked about
    // windows that should have closed.
    bool onStack(glimmerix::ui::UiState* state) const
    {
        for (const auto& s : stack->getStates()) {
            if (s.get() == state) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ContextMenuQuestionTest, RepairIsAskedFromAFifthOfAPercentOfWearOn)
{
    // With full stocks, a lack of goods cannot replace the answer that the wear alone should give.
    fillStock();
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    // The limit lies between the first two cases: at 0.96, 4 percent worn, the player is told that
    // there is nothing to repair, and at 0.95, 5 percent worn, the question comes.
    const std::pair<float, const char*> cases[] = {{0.96f, vhui::buildingquestions::NoRepairsText},
                                                   {0.95f, vhui::buildingquestions::RepairText},
                                                   {0.2f, vhui::buildingquestions::RepairText}};
    for (const auto& [durability, text] : cases) {
        bakery->setDurability(durability);
        vhui::window::WindowBaseWidget* window = open(bakery);
        page(window)->askRepair();
        // The notice and the question are different boxes, so the common base is asked for and the
        // text tells them apart.
        auto* box = topAs<vhui::MessageBoxBaseWidget>();
        ASSERT_NE(box, nullptr) << durability;
        EXPECT_EQ(box->getText(), text) << durability;
        stack->clear();
    }
}

TEST_F(ContextMenuQuestionTest, YesPaysTheCostsOfTheMomentAndClosesTheWindow)
{
    fillStock();
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    bakery->setDurability(0.5f);
    vhui::window::WindowBaseWidget* window = open(bakery);
    page(window)->askRepair();
    auto* question = topAs<vhui::QuestionPopupBuildingDependendWidget>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getBuilding(), bakery);

    // The question was asked at 0.5 and is answered at 0.2, so a price remembered from the moment
    // of asking would not match the costs read on the next line.
    bakery->setDurability(0.2f); // worn further while the question is open
    const game::eco::ResourceList costs = bakery->getMissingRepairCosts();
    // The first entry is read right after this, which an empty list would not allow.
    ASSERT_FALSE(costs.empty());
    const game::eco::ResourceAmount& first = *costs.begin();
    const float before = town->getGlobalStock()->getStock(first.resource)->getAmount();
    question->answerYes();
    EXPECT_FLOAT_EQ(bakery->getDurability(), 1.0f);
    // Checks the payment on the first resource of the costs: the stock must have dropped by
    // exactly its amount at 0.2 durability.
    EXPECT_FLOAT_EQ(town->getGlobalStock()->getStock(first.resource)->getAmount(), before - first.amount);
    EXPECT_FALSE(onStack(window));
}

TEST_F(ContextMenuQuestionTest, WithoutTheGoodsTheMenuSaysSoAndStaysOpen)
{
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    bakery->setDurability(0.5f);
    // Emptied before asking, so the menu refuses at once and no question appears.
    emptyStock();
    vhui::window::WindowBaseWidget* window = open(bakery);
    page(window)->askRepair();
    auto* message = topAs<vhui::MessageBoxWidget>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getText(), vhui::buildingquestions::NoMoneyText);
    EXPECT_FALSE(message->getCostsColumn()->getChildWidgets().empty()) << "the missing costs are shown";
    // Takes away the message alone; the window stays on the stack because the second half asks
    // again from the same page.
    stack->remove(message);

    // The goods were there when asked and are gone when the player says yes.
    fillStock();
    page(window)->askRepair();
    auto* question = topAs<vhui::QuestionPopupBuildingDependendWidget>();
    ASSERT_NE(question, nullptr);
    // The costs must be checked again when the answer comes. Trusting the check made on asking
    // would repair the bakery from empty stocks.
    emptyStock();
    question->answerYes();
    // Nothing was repaired: the durability is what it was before the question.
    EXPECT_FLOAT_EQ(bakery->getDurability(), 0.5f);
    ASSERT_NE(topAs<vhui::MessageBoxWidget>(), nullptr);
    EXPECT_EQ(topAs<vhui::MessageBoxWidget>()->getText(), vhui::buildingquestions::NoMoneyText);
    EXPECT_TRUE(onStack(window)) << "the window stays for another try";
}

TEST_F(ContextMenuQuestionTest, ARepairQuestionClosesItselfWhenItsBuildingGoes)
{
    // A building can go in two ways, by removal from the map or by demolition, and the question
    // has to notice both. Each round uses another building, because the first one no longer exists
    // in the second round.
    for (const bool burnt : {true, false}) {
        fillStock();
        game::map::Building* building = findById(burnt ? "building_bakery" : "building_butcher");
        ASSERT_NE(building, nullptr);
        building->setDurability(0.5f);
        vhui::window::WindowBaseWidget* window = open(building);
        page(window)->askRepair();
        // The question leaves the stack when it closes; this reference keeps it alive so that its
        // building can still be read afterwards.
        glimmerix::ui::RefPtr<vhui::QuestionPopupBuildingDependendWidget> question(
            topAs<vhui::QuestionPopupBuildingDependendWidget>());
        ASSERT_NE(question, nullptr);
        if (burnt) {
            map()->removeObject(building); // as a fire that burns it down
            map()->releaseLater(building);
        } else {
            building->demolish("user_destroyed");
        }
        // Checked before the main thread queue runs: the question must close and drop its building
        // at once, not with the queued work.
        EXPECT_FALSE(onStack(question.get()));
        EXPECT_EQ(question->getBuilding(), nullptr);
        // The building is freed before the queued work runs, so closing the window must not need
        // the building any more.
        map()->deleteReleased();
        qvutil::processMainThreadQueue();
        EXPECT_FALSE(onStack(window)) << "the menu of a building that went closes itself";
        stack->clear();
    }
}

TEST_F(ContextMenuQuestionTest, ATabOpenedAfterTheBuildingWentReadsNothingOfIt)
{
    game::map::Building* warehouse = findById("building_warehouse_x3");
    ASSERT_NE(warehouse, nullptr);
    vhui::window::WindowBaseWidget* window = open(warehouse);
    // The window opens on the workers tab, so the switch to the info tab below happens after the
    // building is gone.
    ASSERT_EQ(window->getCurrentPage()->getId(), "workers");
    glimmerix::ui::RefPtr<vhui::window::WindowBaseWidget> kept(window);
    // From the next line on, the warehouse pointer must not be followed; the test uses nothing but
    // the window and its header.
    warehouse->demolish("fire");
    map()->deleteReleased(); // the building's memory is gone now

    // Opening the tab still succeeds, but it shows a plain message page in place of the page that
    // would read the building.
    ASSERT_TRUE(window->openTabPath({"info"}));
    EXPECT_NE(dynamic_cast<vhui::SimpleMessagePage*>(window->getCurrentPage()), nullptr);
    // The actions of the page built before find no building and do nothing.
    vhui::BuildingContextInfoWidget* header = headerOf(window);
    ASSERT_NE(header, nullptr);
    // The list holds copies of the functions, so they stay valid while they are called, whatever a
    // call does to the header.
    for (const auto& action : {header->getActions().repair, header->getActions().demolish,
                               header->getActions().buildings, header->getActions().workers}) {
        // An action the building did not qualify for is an empty function, and calling one would
        // throw.
        if (action) {
            action();
        }
    }
    // The window is closed by work in the main thread queue, so it is still open here and goes
    // once the queue has run. Code running in between meets an open menu without a building.
    EXPECT_TRUE(onStack(window));
    qvutil::processMainThreadQueue();
    EXPECT_FALSE(onStack(window));
}

TEST_F(ContextMenuQuestionTest, ALiveHeaderEndedBeforeItsBuildingGoesReadsNothingOfIt)
{
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> live(
        vhui::BuildingContextInfoWidget::create(nullptr, bakery, true));
    // The header stands in the scene by itself, without a window, so the steps of the scene reach
    // it.
    scene->addChild(live.get());
    step(0.1f);
    // Has to come before the building goes: it ends the updates, and the step after the memory is
    // freed must find none that reads the building.
    live->endLiveUpdate();
    bakery->demolish("fire");
    map()->deleteReleased();
    step(0.1f); // no update reads the freed building
    EXPECT_EQ(live->getBuilding(), nullptr);
    live->removeFromParent();
}

TEST_F(ContextMenuQuestionTest, YesDemolishesTheBuildingAndClosesTheWindow)
{
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    vhui::window::WindowBaseWidget* window = open(bakery);
    page(window)->askDemolish();
    auto* question = topAs<vhui::QuestionPopupWidget>();
    ASSERT_NE(question, nullptr);
    // A question tied to the building would pass the cast above as well, so this second cast makes
    // sure that the plain kind was opened.
    EXPECT_EQ(dynamic_cast<vhui::QuestionPopupBuildingDependendWidget*>(question), nullptr)
        << "the demolish question is not bound to the building";
    EXPECT_EQ(question->getText(), vhui::buildingquestions::DemolishText);
    EXPECT_EQ(question->getOverlayFrame()->getColor(), cocos2d::Color3B(255, 101, 0));
    question->answerYes();
    const auto& buildings = map()->getBuildings();
    // Searches by address and does not read the bakery, which has just been demolished.
    EXPECT_EQ(std::find(buildings.begin(), buildings.end(), bakery), buildings.end());
    EXPECT_FALSE(onStack(window));
}

TEST_F(ContextMenuQuestionTest, AConfirmationAfterTheBuildingWentDemolishesNothing)
{
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    vhui::window::WindowBaseWidget* window = open(bakery);
    page(window)->askDemolish();
    // Holds the question through the demolition, so that it can still be answered after the
    // building was freed.
    glimmerix::ui::RefPtr<vhui::QuestionPopupWidget> question(topAs<vhui::QuestionPopupWidget>());
    ASSERT_NE(question, nullptr);
    bakery->demolish("fire");
    map()->deleteReleased();
    question->answerYes(); // must not touch the freed bakery
    // The queue is not run in this test, so the answer itself must close the window even though
    // there is nothing left to demolish.
    EXPECT_FALSE(onStack(window));
}

TEST_F(ContextMenuQuestionTest, AStorageBuildingGoesOnlyWhenItsGoodsFitElsewhere)
{
    game::map::Building* warehouse = findById("building_warehouse_x3");
    ASSERT_NE(warehouse, nullptr);
    std::shared_ptr<game::eco::Stockyard> yard = town->getGlobalStock()->getStockyard();
    ASSERT_NE(yard, nullptr);
    std::vector<game::eco::Stock*> stocks = yard->getStocks();
    ASSERT_FALSE(stocks.empty());
    // The yard's capacity includes the warehouse's own share, which is what would be lost with it.
    const float own = warehouse->getCapacity();
    ASSERT_GT(own, 0.0f);
    for (game::eco::Stock* s : stocks) {
        s->setClamped(0.0f);
    }
    // Free room exactly the warehouse's own room: it may go; one unit less: it may not.
    stocks.front()->addUnclamped(yard->getCapacity() - own);
    EXPECT_TRUE(vhui::buildingquestions::storageAllowsDemolish(warehouse, town.get()));
    stocks.front()->addUnclamped(1.0f);
    EXPECT_FALSE(vhui::buildingquestions::storageAllowsDemolish(warehouse, town.get()));

    // The yard is still one unit too full, so asking brings up the message instead of the demolish
    // question.
    vhui::window::WindowBaseWidget* window = open(warehouse);
    page(window)->askDemolish();
    ASSERT_NE(topAs<vhui::MessageBoxWidget>(), nullptr);
    EXPECT_EQ(topAs<vhui::MessageBoxWidget>()->getText(), vhui::buildingquestions::StorageFullText);
}

TEST_F(ContextMenuQuestionTest, TheBuildingsOfAKindSpanItsLevels)
{
    game::map::Building* second = findById("building_bakery_x2");
    ASSERT_NE(second, nullptr);
    Ids ids;
    // Starts from the middle level, so the result has to reach both down to the first level and up
    // to the third.
    for (game::map::Building* b : game::scenes::mapscene::BuildingViewMode::buildingsOfKind(second)) {
        ids.push_back(b->getBuildingClass()->getId());
    }
    // Several buildings may share a class, and unique removes only neighbouring duplicates, so the
    // ids are sorted first. This also gives them the order of the expected list.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids, (Ids{"building_bakery", "building_bakery_x2", "building_bakery_x3"}));
}

TEST_F(ContextMenuQuestionTest, PagesLeaveTheBuildingsListenersWithTheWindow)
{
    game::map::Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    // The building may have listeners of its own, so the end is compared with this count and not
    // with zero.
    const std::size_t before = bakery->getListeners().size();
    vhui::window::WindowBaseWidget* window = open(bakery);
    auto* first = page(window);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(bakery->hasListener(first));
    // Sets the page up a second time with its own tab, context, building and header, as a repeated
    // setup would.
    first->setup(first->getTab(), first->getPageContext(), bakery, first->getHeader());
    EXPECT_EQ(std::count(bakery->getListeners().begin(), bakery->getListeners().end(), first), 1)
        << "registering twice leaves one entry";
    stack->clear();
    for (int i = 0; i < 10; ++i) {
        step(0.1f); // the hide transition
    }
    // Clearing the stack does not end the page at once. The transition, the queued work and the
    // pool of released objects must be finished before the listeners are counted, or the page
    // could still be among them.
    qvutil::processMainThreadQueue();
    drainPool();
    EXPECT_EQ(bakery->getListeners().size(), before);
}

} // namespace
