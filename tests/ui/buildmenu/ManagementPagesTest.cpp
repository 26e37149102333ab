// The context menu's workers and upgrade pages over a test game (the generated town with a
// building of every class, no townsfolk unless a test adds them): the worker rows in each of their
// states, the job choice by the arrow actions, a worker or building that went meanwhile; the
// upgrade's price, its question answered after the building or the prestige went, the stars of the
// next level and the explanation of a lock.
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/TownieController.h"
#include "engine/actions/ActionManager.h"
#include "framework/l10n/Localization.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/Research.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/AssignToTask.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/support/game/TestGame.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildingContextInfoWidget.h"
#include "ui/buildmenu/BuildingUpgradePage.h"
#include "ui/buildmenu/WorkerSlotsPage.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/Layout.h"
#include "ui/framework/TextWidget.h"
#include "ui/hud/values/ResourceDisplayWidgets.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UnitPortraitWidget.h"
#include "ui/toolkit/controls/ToggleSelectionWidget.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game::eco::Resources;
using game::map::Building;
using game::map::Unit;
using vhui::WorkerSlotWidget;
using State = WorkerSlotWidget::SlotState;
using Ids = std::vector<std::string>;

// The test game with the product's economy; a test may give it a price list of its own.
class PagesGame : public gametest::TestGameInstance {
public:
    // The callback gives the game its economy during construction, so prices and stocks are there
    // before a town is generated.
    PagesGame() : TestGameInstance([](gametest::TestGameInstance& game) { game::setupEconomy(game); }) {}
    void usePrices(game::eco::PriceList::Entries entries)
    {
        // Replaces the whole list instead of adding to it. An empty set of entries therefore makes
        // upgrades free, which the price test uses. Set the prices before opening a page, so that
        // the page is built from them.
        m_priceList = std::make_unique<game::eco::PriceList>(this, std::move(entries), nullptr);
    }
};

// Each test gets a game and town of its own. Tests prepare workers, prestige or keys first, then
// open a building's menu at one tab, act on the page or row directly, and check both the widgets
// and the game behind them. Townsfolk exist only where addTownie made them, which is what makes
// the expected slot states exact.
class ManagementPagesTest : public windowtest::WindowTest {
protected:
    void SetUp() override
    {
        // The window fixture and the built resources have to be ready before the game, whose town
        // is generated last.
        WindowTest::SetUp();
        vhtown::useBuiltResources();
        game = std::make_unique<PagesGame>();
        vhtown::TownOptions options;
        options.size = 96;
        // No random buildings or units: `everyKind` supplies the buildings that findById looks up,
        // and the fixed seed gives each run the same town.
        options.buildings = 0;
        options.units = 0;
        options.everyKind = true;
        options.seed = 7;
        vhtown::generateTown(*game, options);
    }

    void TearDown() override
    {
        // Windows go before the game because their pages and rows refer to its buildings and
        // units.
        stack->clear();
        // Ten steps of 0.1 make one second of run time for whatever closing the windows has
        // started.
        for (int i = 0; i < 10; ++i) {
            step(0.1f);
        }
        // Work queued for the main thread runs now, while the game it may refer to still exists.
        qvutil::processMainThreadQueue();
        drainPool();
        // Actions still running are dropped before the game goes, and the pool is drained again
        // for what they held.
        director->getActionManager()->removeAllActions();
        drainPool();
        // Objects handed to releaseLater are freed while their map is still there.
        game->getMap()->deleteReleased();
        // The lock test installs a handler that points to a catalogue among its local variables.
        // Those are gone when TearDown runs, so the handler is dropped before the subsystems are
        // taken down.
        game->setResearchHandler(nullptr);
        game->destroySubsystems();
        // The game is destroyed explicitly here, before the window fixture takes down its own
        // part.
        game.reset();
        WindowTest::TearDown();
    }

    game::map::TileMap* map() const { return game->getMap(); }

    Building* findById(const std::string& id) const
    {
        for (Building* building : map()->getBuildings()) {
            // The id must match exactly, so "building_bakery" does not find "building_bakery_x2".
            // Buildings without a class are passed over.
            if (building->getBuildingClass() && building->getBuildingClass()->getId() == id) {
                return building;
            }
        }
        return nullptr;
    }

    // The menu of the building on the stack, at the tab, laid out.
    vhui::window::WindowBaseWidget* open(Building* building, const std::string& tab)
    {
        vhui::window::WindowBaseWidget* window = vhui::window::createContextMenu(building, nullptr);
        if (!window) {
            return nullptr;
        }
        stack->push(window);
        // Laid out once before the tab is opened and again after it, so that the tab's own widgets
        // are in place when a test reads them.
        layoutStack();
        // When the tab is missing the result is null although the window stays on the stack;
        // TearDown clears it.
        if (!window->openTabPath({tab})) {
            return nullptr;
        }
        layoutStack();
        return window;
    }

    // A jobless townsman beside the building.
    Unit* addTownie(Building* near)
    {
        auto* unit = new Unit();
        unit->setController(new varnholt::TownieController());
        // One tile further along y than the building's own tile: for a building at (10, 20) the
        // townsman stands at (10, 21).
        unit->setPosition(float(near->getTileX()), float(near->getTileY() + 1));
        // He is given no job, which makes him count as jobless. From here on he belongs to the
        // map's objects, and tests do not delete him themselves.
        map()->addObject(unit);
        return unit;
    }

    void setPrestige(float amount)
    {
        game::eco::Stock* stock = game->getGlobalStock()->getStock(&Resources::prestige);
        // Emptying the stock and then adding without a clamp gives exactly `amount`, whatever was
        // there and whatever the capacity: 30 in stock and a wish for 100000 becomes 0, then
        // 100000.
        stock->take(stock->getAmount());
        stock->addUnclamped(amount);
    }
    float prestige() const { return game->getGlobalStock()->getStock(&Resources::prestige)->getAmount(); }

    void unlockUpgradeOf(Building* building)
    {
        // The first member class is the next level. The building must have one, since front() is
        // not defined for an empty list.
        for (const std::string& key :
             building->getBuildingClass()->getMemberClasses().front()->getRequiredKeys()) {
            game->unlockKey(key);
        }
    }

    static std::vector<WorkerSlotWidget*> rowsOf(vhui::window::WindowBaseWidget* window)
    {
        std::vector<WorkerSlotWidget*> rows;
        // Rows are numbered from "worker_0" without gaps, so the first id that is not found ends
        // the search, and the result is in slot order. The pointers belong to the window and last
        // no longer than it does.
        for (int i = 0;; ++i) {
            auto* row = dynamic_cast<WorkerSlotWidget*>(window->findById("worker_" + std::to_string(i)));
            if (!row) {
                return rows;
            }
            rows.push_back(row);
        }
    }

    static Ids entryIds(WorkerSlotWidget* row)
    {
        Ids ids;
        // The row needs a job selector; a locked row has none.
        for (const auto& entry : row->getJobSelector()->getEntries()) {
            ids.push_back(entry.id);
        }
        return ids;
    }

    // Every text and image name below the widget.
    static void names(glimmerix::ui::Widget* widget, std::vector<std::string>& out)
    {
        // A null widget simply adds nothing, so `shows` answers false for it.
        if (!widget) {
            return;
        }
        if (auto* text = dynamic_cast<glimmerix::ui::TextWidget*>(widget)) {
            out.push_back(text->getText());
        }
        if (auto* image = dynamic_cast<glimmerix::ui::ImageWidget*>(widget)) {
            out.push_back(image->getImage());
        }
        // A layout is walked through its own list of children and returns before the general list,
        // so nothing below it is collected twice.
        if (auto* layout = dynamic_cast<glimmerix::ui::Layout*>(widget)) {
            for (const auto& child : layout->getChildrenWidgets()) {
                names(child.get(), out);
            }
            return;
        }
        for (const auto& child : widget->getChildWidgets()) {
            names(child.get(), out);
        }
    }
    static bool shows(glimmerix::ui::Widget* widget, const std::string& name)
    {
        std::vector<std::string> all;
        names(widget, all);
        // Compares whole strings, so part of a text or of an image name does not count as shown.
        return std::find(all.begin(), all.end(), name) != all.end();
    }

    glimmerix::ui::UiState* top() const
    {
        return stack->getStates().empty() ? nullptr : stack->getStates().back().get();
    }

    // Declared before `game` because members are destroyed in reverse order: the building classes
    // then outlast the game that uses them, even if TearDown did not get as far as resetting it.
    varnholt::StaticBuildingsScope classes;
    std::unique_ptr<PagesGame> game;
};

// ---- Worker rows ----

TEST(WorkerSlotRules, StatesJobIdsAndTheLargestSlotCount)
{
    // A slot at or past the level's count is locked, however many are jobless. Otherwise it is
    // selectable while its index is below workers plus jobless: slot 1 with no workers and 1
    // jobless fails (1 < 1), with 3 jobless it passes (1 < 3).
    const struct {
        unsigned int slot;
        int slots;
        std::size_t workers;
        int jobless;
        State state;
    } cases[] = {
        {2, 2, 0, 5, State::Locked},   {3, 2, 2, 0, State::Locked},     {1, 2, 1, 0, State::NoWorker},
        {0, 2, 0, 0, State::NoWorker}, {0, 2, 1, 0, State::Selectable}, {1, 2, 0, 3, State::Selectable},
        {1, 2, 0, 1, State::NoWorker}, {0, 1, 0, 1, State::Selectable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkerSlotWidget::computeState(c.slot, c.slots, c.workers, c.jobless), c.state)
            << c.slot << " of " << c.slots << ", " << c.workers << " workers, " << c.jobless << " jobless";
    }
    varnholt::StaticBuildingsScope classes;
    gametest::TestGameInstance game;
    // A game without a town is enough here; the classes only have to be registered so that they
    // can be found by id.
    game.getTypes()->addPackage("global/buildings",
                                varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
    game::map::BuildingClass* armory = game.getTypes()->findBuildingClass("building_armory");
    ASSERT_NE(armory, nullptr);
    // Asked of the first level, which has only two slots itself, so the answer must come from
    // looking through the later levels as well.
    EXPECT_EQ(vhui::WorkerSlotsPage::getMaxWorkerSlots(armory), 4) << "the third level's count";
    // The job has an id of its own, so the index passed with it is not used.
    EXPECT_EQ(WorkerSlotWidget::jobId(armory->getJobs()[1], 1), "armorer");
    game::map::BuildingClass* bakery = game.getTypes()->findBuildingClass("building_bakery");
    ASSERT_NE(bakery, nullptr);
    // The index 3 does not match job 0 on purpose: it shows that the substitute id is made from
    // the index that is passed in.
    EXPECT_EQ(WorkerSlotWidget::jobId(bakery->getJobs()[0], 3), "item_3") << "a job without an id";
    EXPECT_EQ(WorkerSlotWidget::jobTextKey(armory->getJobs()[1]), "T_CONTEXT_MENU_WORKERS_JOB_ARMORER");
    // A job without an id falls back to the general worker text instead of a key made from its
    // index.
    EXPECT_EQ(WorkerSlotWidget::jobTextKey(bakery->getJobs()[0]), "T_CONTEXT_MENU_WORKERS_JOB_WORKER");
    // A guard tower's guards are chosen as soldiers, the job they serve in.
    game::map::BuildingClass* tower = game.getTypes()->findBuildingClass("building_watchtower");
    ASSERT_NE(tower, nullptr);
    ASSERT_EQ(tower->getJobs().size(), 1u);
    EXPECT_EQ(WorkerSlotWidget::jobTextKey(tower->getJobs()[0]), "T_CONTEXT_MENU_WORKERS_JOB_SOLDIER");
}

TEST_F(ManagementPagesTest, ASlotTheLevelLacksIsLocked)
{
    Building* armory = findById("building_armory");
    ASSERT_NE(armory, nullptr);
    vhui::window::WindowBaseWidget* window = open(armory, "workers");
    ASSERT_NE(window, nullptr);
    const std::vector<WorkerSlotWidget*> rows = rowsOf(window);
    ASSERT_EQ(rows.size(), 4u) << "as many rows as the third level has slots";
    // The first level has slots 0 and 1; rows 2 and 3 stand for slots that come with later levels.
    for (WorkerSlotWidget* row : {rows[2], rows[3]}) {
        EXPECT_EQ(row->getSlotState(), State::Locked);
        EXPECT_TRUE(shows(row, WorkerSlotWidget::LockedImage));
        EXPECT_TRUE(shows(row, WorkerSlotWidget::LockedText));
        EXPECT_EQ(row->getJobSelector(), nullptr);
        EXPECT_TRUE(row->getActions().empty()) << "no job actions without a selector";
    }
}

TEST_F(ManagementPagesTest, ASlotNoTownspersonIsFreeForSaysSo)
{
    Building* armory = findById("building_armory");
    ASSERT_NE(armory, nullptr);
    vhui::window::WindowBaseWidget* window = open(armory, "workers");
    ASSERT_NE(window, nullptr);
    // Both slots are open at this level, but the town has no townsfolk at all, so neither row has
    // anybody to offer.
    for (WorkerSlotWidget* row : {rowsOf(window)[0], rowsOf(window)[1]}) {
        EXPECT_EQ(row->getSlotState(), State::NoWorker);
        EXPECT_TRUE(shows(row, WorkerSlotWidget::NoWorkerImage));
        EXPECT_TRUE(shows(row, WorkerSlotWidget::NoWorkerText));
        EXPECT_EQ(row->getPortrait(), nullptr);
    }
}

TEST_F(ManagementPagesTest, AnEmptySlotWithJoblessTownsfolkOffersTheJobsWithEmptyChosen)
{
    Building* armory = findById("building_armory");
    ASSERT_NE(armory, nullptr);
    addTownie(armory);
    vhui::window::WindowBaseWidget* window = open(armory, "workers");
    ASSERT_NE(window, nullptr);
    const std::vector<WorkerSlotWidget*> rows = rowsOf(window);
    // With no workers and one jobless townsman the limit is 1: row 0 is below it, row 1 is not.
    EXPECT_EQ(rows[0]->getSlotState(), State::Selectable);
    EXPECT_EQ(rows[1]->getSlotState(), State::NoWorker) << "one townsman for one slot";
    WorkerSlotWidget* row = rows[0];
    // "empty" takes index 0, so each job's entry sits one higher than in the class's job list:
    // index 1 is jobs[0], index 2 is jobs[1].
    EXPECT_EQ(entryIds(row), (Ids{"empty", "weaponsmith", "armorer"}));
    EXPECT_EQ(row->getJobSelector()->getSelectedIndex(), 0);
    ASSERT_NE(row->getPortrait(), nullptr);
    // The portrait is there from the start but holds no unit until a job is chosen.
    EXPECT_EQ(row->getPortrait()->getUnit(), nullptr);
    EXPECT_EQ(row->getActions().count(glimmerix::ui::Command::CursorLLeft), 1u);
    EXPECT_EQ(row->getActions().count(glimmerix::ui::Command::CursorLRight), 1u);
    EXPECT_TRUE(shows(row, "icon_unitclass_armorer.png"));
    // Every entry says in words what it offers, under its picture.
    EXPECT_TRUE(shows(row, qvutil::Localization::getTextRef(WorkerSlotWidget::NoJobText)));
    EXPECT_TRUE(shows(row, qvutil::Localization::getTextRef("T_CONTEXT_MENU_WORKERS_JOB_ARMORER")));
}

TEST_F(ManagementPagesTest, ASlotWithAWorkerShowsItAndItsJobWithoutChoosingAgain)
{
    Building* armory = findById("building_armory");
    ASSERT_NE(armory, nullptr);
    Unit* smith = addTownie(armory);
    // Given directly on the unit before the menu opens, so the row has to find the worker and his
    // job by itself.
    smith->setJob(armory->getBuildingClass()->getJobs()[1], armory);
    ASSERT_EQ(armory->getWorkers().size(), 1u);
    // Counted before the menu opens, because opening the tab plays this same sound once. A second
    // one would mean that showing the current job had been taken for a choice.
    const int sounds = count(WorkerSlotWidget::ChoiceSound);
    vhui::window::WindowBaseWidget* window = open(armory, "workers");
    ASSERT_NE(window, nullptr);
    WorkerSlotWidget* row = rowsOf(window)[0];
    EXPECT_EQ(row->getSlotState(), State::Selectable);
    EXPECT_EQ(row->getPortrait()->getUnit(), smith);
    EXPECT_EQ(row->getWorker(), smith);
    // The worker has jobs[1], which is entry 2 because "empty" comes first.
    EXPECT_EQ(row->getJobSelector()->getEntries()[size_t(row->getJobSelector()->getSelectedIndex())].id,
              "armorer");
    EXPECT_EQ(count(WorkerSlotWidget::ChoiceSound), sounds + 1) << "only the tab's own sound";
    EXPECT_EQ(smith->getJob(), armory->getBuildingClass()->getJobs()[1]);
}

TEST_F(ManagementPagesTest, TheArrowsAssignChangeAndSendAwayWithTheSoundEachTime)
{
    Building* armory = findById("building_armory");
    ASSERT_NE(armory, nullptr);
    Unit* townie = addTownie(armory);
    vhui::window::WindowBaseWidget* window = open(armory, "workers");
    ASSERT_NE(window, nullptr);
    WorkerSlotWidget* row = rowsOf(window)[0];
    const std::vector<game::map::UnitClass*>& jobs = armory->getBuildingClass()->getJobs();
    // Counted after the menu is open, so the tab's own sound is not part of the sums below.
    const int sounds = count(WorkerSlotWidget::ChoiceSound);
    auto press = [row](const std::string& command) {
        // Calls the row's action handler directly, so the test does not depend on where the focus
        // is. `at` throws if the row offers no such action.
        row->getActions().at(command).getHandler()(glimmerix::ui::Event::shared());
    };

    // The selection does not wrap round: a step left from index 0 changes nothing and stays
    // silent.
    press(glimmerix::ui::Command::CursorLLeft);
    EXPECT_EQ(row->getJobSelector()->getSelectedIndex(), 0) << "nothing before the first entry";
    EXPECT_EQ(count(WorkerSlotWidget::ChoiceSound), sounds);

    // Index 0 to 1, which is jobs[0].
    press(glimmerix::ui::Command::CursorLRight);
    ASSERT_EQ(armory->getWorkers(), (std::vector<Unit*>{townie})) << "the free townsman joins at once";
    // He counts as a worker at once, while the chosen job is read from his assignment task rather
    // than from the unit.
    ASSERT_NE(game::map::AssignToTask::find(townie), nullptr);
    EXPECT_EQ(game::map::AssignToTask::find(townie)->getJob(), jobs[0]);
    EXPECT_EQ(row->getPortrait()->getUnit(), townie);

    press(glimmerix::ui::Command::CursorLRight);
    // The same townsman is given another task; nobody else could have been taken, since he is the
    // only one.
    EXPECT_EQ(game::map::AssignToTask::find(townie)->getJob(), jobs[1]) << "the worker changes its job";
    // A third step right would pass index 2, the last entry, so it has no effect.
    press(glimmerix::ui::Command::CursorLRight);
    EXPECT_EQ(row->getJobSelector()->getSelectedIndex(), 2) << "nothing after the last entry";

    // From index 2 the first step goes back to jobs[0], the second to "empty".
    press(glimmerix::ui::Command::CursorLLeft);
    press(glimmerix::ui::Command::CursorLLeft);
    EXPECT_TRUE(armory->getWorkers().empty()) << "\"empty\" sends the worker away";
    EXPECT_EQ(row->getPortrait()->getUnit(), nullptr);
    // Two steps right and two steps left took effect, giving 4 sounds. The refused steps at either
    // end added none.
    EXPECT_EQ(count(WorkerSlotWidget::ChoiceSound), sounds + 4);

    // "empty" again on a row without a worker only plays the sound.
    row->selectJob(nullptr);
    // The count goes up although there was nobody to send away, so the sound belongs to the choice
    // and not to a change of worker.
    EXPECT_EQ(count(WorkerSlotWidget::ChoiceSound), sounds + 5);
    EXPECT_TRUE(armory->getWorkers().empty());
}

TEST_F(ManagementPagesTest, AWorkerWhoDiedMeanwhileIsNeverAssigned)
{
    Building* armory = findById("building_armory");
    ASSERT_NE(armory, nullptr);
    Unit* smith = addTownie(armory);
    // He is made a worker before the menu opens, so the row holds on to him when he dies.
    smith->setJob(armory->getBuildingClass()->getJobs()[0], armory);
    vhui::window::WindowBaseWidget* window = open(armory, "workers");
    ASSERT_NE(window, nullptr);
    WorkerSlotWidget* row = rowsOf(window)[0];
    ASSERT_EQ(row->getWorker(), smith);

    // The townsman dies with the menu open; the map lets him go.
    map()->releaseLater(smith);
    // He leaves the map before deleteReleased frees him. After that `smith` must not be used, and
    // the checks below go through the row and the building only.
    map()->removeObject(smith);
    map()->deleteReleased();
    // The row has to notice by itself that its worker is gone, since nobody tells it and the menu
    // was not rebuilt.
    EXPECT_EQ(row->getWorker(), nullptr);
    // Choosing a job would first turn to the old worker, then to a free townsman; with neither
    // there, it must end without an assignment. The choice of "empty" after it must cope with a
    // missing worker as well.
    row->selectJob(armory->getBuildingClass()->getJobs()[1]);
    row->selectJob(nullptr);
    EXPECT_TRUE(armory->getWorkers().empty()) << "no townsman is free, none was assigned";
    EXPECT_EQ(row->getPortrait()->getUnit(), nullptr);
}

TEST_F(ManagementPagesTest, AChoiceAfterTheBuildingWentDoesNothing)
{
    Building* armory = findById("building_armory");
    ASSERT_NE(armory, nullptr);
    Unit* townie = addTownie(armory);
    vhui::window::WindowBaseWidget* window = open(armory, "workers");
    ASSERT_NE(window, nullptr);
    // The reference keeps the row alive after the building is gone, even if its window is closed.
    glimmerix::ui::RefPtr<WorkerSlotWidget> row(rowsOf(window)[0]);
    // Read before the demolition, so that the class is not asked for through a building that has
    // gone.
    game::map::UnitClass* job = armory->getBuildingClass()->getJobs()[0];
    armory->demolish("user_destroyed");
    // Counted after the demolition, so only a sound made by the choice itself would show.
    const int sounds = count(WorkerSlotWidget::ChoiceSound);
    row->selectJob(job);
    // The townsman was free and could have been taken, so his empty workplace shows that the
    // choice stopped at the missing building.
    EXPECT_EQ(townie->getWorkplace(), nullptr);
    EXPECT_EQ(game::map::AssignToTask::find(townie), nullptr);
    EXPECT_EQ(count(WorkerSlotWidget::ChoiceSound), sounds);
}

// ---- Upgrade page ----

TEST_F(ManagementPagesTest, ThePriceIsThePriceListValueOfTheNextLevelRounded)
{
    game::map::BuildingClass next("test_priced_upgrade", 2, 2, 2, 0);
    // A single unit of wood makes the unrounded price equal to the wood's listed value.
    next.addConstructionCost(&Resources::wood, 1);
    // 2.5 goes up to 3 and 2.4 down to 2. A value above zero costs at least 1, so 0.4 gives 1 and
    // not 0, while a true 0 stays free.
    const struct {
        float value;
        float price;
    } cases[] = {{0.4f, 1.0f}, {2.5f, 3.0f}, {2.4f, 2.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        game->usePrices({{&Resources::wood, game::eco::PriceEntry{0.0f, 0.0f, c.value}}});
        EXPECT_EQ(vhui::BuildingUpgradePage::getUpgradePrice(game.get(), &next), c.price) << c.value;
        const game::eco::ResourceList costs = vhui::BuildingUpgradePage::getUpgradeCosts(game.get(), &next);
        EXPECT_EQ(costs.getAmount(&Resources::prestige), c.price) << c.value;
        // For a price of 0 the list has no prestige entry at all, rather than one with the amount
        // 0, so the page can tell a free upgrade by empty().
        EXPECT_EQ(costs.empty(), c.price == 0.0f) << "a price of 0 costs nothing at all";
    }

    // Free and allowed: the button works without any prestige.
    Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    unlockUpgradeOf(bakery);
    // Without any entries the upgrade has no price. The keys were unlocked above, so neither money
    // nor a lock stands in the way.
    game->usePrices({});
    setPrestige(0.0f);
    vhui::window::WindowBaseWidget* window = open(bakery, "upgrade");
    ASSERT_NE(window, nullptr);
    auto* page = dynamic_cast<vhui::BuildingUpgradePage*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getCosts().empty());
    EXPECT_TRUE(page->isUpgradeEnabled());
    EXPECT_TRUE(page->getUpgradeButton()->getButton()->isEnabled());
}

TEST_F(ManagementPagesTest, AnUpgradeToLevelTwoPaysAndTheMenuThenShowsTwoStars)
{
    Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    unlockUpgradeOf(bakery);
    setPrestige(100000.0f);
    // Taken before the upgrade, because the building's class is replaced by it and its first
    // member class would then no longer be this one.
    game::map::BuildingClass* levelTwo = bakery->getBuildingClass()->getMemberClasses().front();
    vhui::window::WindowBaseWidget* window = open(bakery, "upgrade");
    ASSERT_NE(window, nullptr);
    auto* page = dynamic_cast<vhui::BuildingUpgradePage*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    // Kept as a number, since the page goes with its window once the answer is given.
    const float price = page->getCosts().getAmount(&Resources::prestige);
    ASSERT_GT(price, 0.0f);
    ASSERT_TRUE(page->isUpgradeEnabled());

    // The comparison: current values shown, the new ones placed over them and hidden.
    ASSERT_FALSE(page->getFirstComparisonWidgets().empty());
    // The two lists belong together by index: entry i of the second is the new value for entry i
    // of the first.
    ASSERT_EQ(page->getFirstComparisonWidgets().size(), page->getSecondComparisonWidgets().size());
    for (std::size_t i = 0; i < page->getFirstComparisonWidgets().size(); ++i) {
        auto* shown =
            dynamic_cast<glimmerix::ui::AnimatedFrameWidget*>(page->getFirstComparisonWidgets()[i].get());
        auto* hidden =
            dynamic_cast<glimmerix::ui::AnimatedFrameWidget*>(page->getSecondComparisonWidgets()[i].get());
        // Opacity is read from the inner node of each frame, where 255 is fully visible and 0
        // hidden.
        EXPECT_EQ(int(shown->getInnerNode()->getOpacity()), 255) << i;
        EXPECT_EQ(int(hidden->getInnerNode()->getOpacity()), 0) << i;
    }

    // askUpgrade only puts the question on the stack and returns it; the payment and the change of
    // class follow from answerYes.
    auto* question = dynamic_cast<vhui::QuestionPopupWidget*>(page->askUpgrade());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(top(), question);
    question->answerYes();
    EXPECT_EQ(bakery->getBuildingClass(), levelTwo);
    EXPECT_FLOAT_EQ(prestige(), 100000.0f - price);
    // Compares addresses only, as the closed window may no longer exist.
    for (const auto& state : stack->getStates()) {
        EXPECT_NE(state.get(), window) << "the window closed";
    }

    // Built anew from the upgraded building, because the header of the closed window is not there
    // to be read.
    glimmerix::ui::RefPtr<vhui::BuildingContextInfoWidget> header(
        vhui::BuildingContextInfoWidget::create(nullptr, bakery, false));
    ASSERT_NE(header, nullptr);
    // Star i stands for level i + 1, so at level two stars 0 and 1 are filled and star 2 is not.
    const int filled[] = {255, 255, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(int(header->getStars()[std::size_t(i)]->getOpacity()), filled[i]) << "star " << i;
    }
}

TEST_F(ManagementPagesTest, AnUpgradeAnsweredAfterTheBuildingWasDemolishedCostsNothing)
{
    Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    unlockUpgradeOf(bakery);
    setPrestige(100000.0f);
    vhui::window::WindowBaseWidget* window = open(bakery, "upgrade");
    ASSERT_NE(window, nullptr);
    // Page and question are both used after the demolition, so the test holds references to keep
    // them alive even if their window goes.
    glimmerix::ui::RefPtr<vhui::BuildingUpgradePage> page(
        dynamic_cast<vhui::BuildingUpgradePage*>(window->getCurrentPage()));
    ASSERT_NE(page, nullptr);
    glimmerix::ui::RefPtr<vhui::QuestionPopupWidget> question(
        dynamic_cast<vhui::QuestionPopupWidget*>(page->askUpgrade()));
    ASSERT_NE(question, nullptr);

    // The question is already open; the answer must find out by itself that its building is gone.
    bakery->demolish("user_destroyed");
    question->answerYes();
    EXPECT_FLOAT_EQ(prestige(), 100000.0f);
    EXPECT_EQ(dynamic_cast<vhui::MessageBoxWidget*>(top()), nullptr)
        << "nothing to tell about a building gone";
    // Confirming directly on the page, without the question, is refused in the same way.
    EXPECT_FALSE(page->confirmUpgrade());
}

TEST_F(ManagementPagesTest, AnUpgradeAnsweredAfterThePrestigeWentFailsWithAMessageAndPaysNothing)
{
    Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    unlockUpgradeOf(bakery);
    setPrestige(100000.0f);
    // Remembered so that the building can be shown to have kept its class.
    game::map::BuildingClass* levelOne = bakery->getBuildingClass();
    vhui::window::WindowBaseWidget* window = open(bakery, "upgrade");
    ASSERT_NE(window, nullptr);
    auto* page = dynamic_cast<vhui::BuildingUpgradePage*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    auto* question = dynamic_cast<vhui::QuestionPopupWidget*>(page->askUpgrade());
    ASSERT_NE(question, nullptr);

    // A price that is not 0 is at least 1, so 0.5 can never cover it. A rest above zero also shows
    // that nothing is taken in part: it must still be 0.5 afterwards.
    setPrestige(0.5f);
    question->answerYes();
    EXPECT_EQ(bakery->getBuildingClass(), levelOne);
    EXPECT_FLOAT_EQ(prestige(), 0.5f);
    auto* message = dynamic_cast<vhui::MessageBoxWidget*>(top());
    ASSERT_NE(message, nullptr) << "the failure is told";
    EXPECT_EQ(message->getText(), vhui::BuildingUpgradePage::FailedText);
    ASSERT_GE(stack->getStates().size(), 2u);
    // The state directly below the message is the window, so the question has gone from between
    // them.
    EXPECT_EQ(stack->getStates()[stack->getStates().size() - 2].get(), window) << "the window stays";
}

TEST_F(ManagementPagesTest, APriceThePrestigeDoesNotCoverShowsInTheCostRowsWarningStyle)
{
    Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    unlockUpgradeOf(bakery);
    // The keys are unlocked, so the missing prestige is the only thing wrong with this upgrade.
    setPrestige(0.0f);
    vhui::window::WindowBaseWidget* window = open(bakery, "upgrade");
    ASSERT_NE(window, nullptr);
    auto* page = dynamic_cast<vhui::BuildingUpgradePage*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->getCosts().empty());
    // Looked up by the resource's id within the page, so the check is on the price in the cost row
    // and not on another prestige display.
    auto* cost =
        dynamic_cast<game::widgets::ResourceRequiredDisplayWidget*>(page->findById("resource_prestige"));
    ASSERT_NE(cost, nullptr);
    EXPECT_TRUE(cost->isShowingFailed());
    EXPECT_TRUE(cost->getFontStyle() == vhui::TextStyles::getInstance()->getStyle(13));
}

TEST_F(ManagementPagesTest, TheNextLevelsStarPulsesWhileTheTabIsShown)
{
    // Levels one and two, the ones that still have a next level among the three stars.
    for (const char* id : {"building_bakery", "building_bakery_x2"}) {
        SCOPED_TRACE(id);
        Building* bakery = findById(id);
        ASSERT_NE(bakery, nullptr);
        vhui::window::WindowBaseWidget* window = open(bakery, "upgrade");
        ASSERT_NE(window, nullptr);
        auto* header =
            dynamic_cast<vhui::BuildingContextInfoWidget*>(window->findById("building_context_header"));
        ASSERT_NE(header, nullptr);
        // Stars count from 0 and levels from 1, so the level used as an index gives the next star:
        // at level two it is star 2, the third.
        const std::size_t star = std::size_t(bakery->getBuildingClass()->getLevel());
        EXPECT_GT(header->getStars()[star]->getNumberOfRunningActions(), 0);
        // Going to another tab of the same window must stop the pulse, though the header with its
        // stars stays in view.
        ASSERT_TRUE(window->openTabPath({"info"}));
        EXPECT_EQ(header->getStars()[star]->getNumberOfRunningActions(), 0) << "stopped when the tab goes";
        // Closed so that the next bakery's menu does not open on top of this one.
        window->close();
    }
}

TEST_F(ManagementPagesTest, ALockedUpgradeIsDisabledAndSaysWhy)
{
    Building* bakery = findById("building_bakery");
    ASSERT_NE(bakery, nullptr);
    game::map::BuildingClass* next = bakery->getBuildingClass()->getMemberClasses().front();
    // More than enough prestige, so the disabled button below can only come from the lock.
    setPrestige(100000.0f);

    // Two missing keys, each unlocked by a research: both names, one after the other.
    game::Research first("r_first"), second("r_second");
    first.addUnlockKey("test_key_a");
    second.addUnlockKey("test_key_b");
    game::ResearchCatalogue catalogue{{"a", {&first}}, {"b", {&second}}};
    // The handler gets a pointer to the catalogue, which in turn points to the two researches, so
    // all of them must live until the last check of this test.
    game->setResearchHandler(std::make_unique<gametest::TestResearchHandler>(game.get(), &catalogue));
    // The keys are changed in the class itself, not in a copy of it, so the original set is saved
    // here and put back at the end.
    const std::set<std::string> keys = next->getRequiredKeys();
    next->getRequiredKeys() = {"test_key_a", "test_key_b"};
    // The keys are an ordered set, so "test_key_a" comes before "test_key_b" and the names follow
    // in that order with nothing added between them.
    EXPECT_EQ(vhui::BuildingUpgradePage::missingResearchText(next, game.get()),
              first.getName() + second.getName());

    // Opened after the keys were changed, so the page is built with the lock in place.
    vhui::window::WindowBaseWidget* window = open(bakery, "upgrade");
    ASSERT_NE(window, nullptr);
    auto* page = dynamic_cast<vhui::BuildingUpgradePage*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isUpgradeEnabled());
    EXPECT_FALSE(page->getUpgradeButton()->getButton()->isEnabled());
    EXPECT_TRUE(shows(page->getLockColumn(), vhui::BuildingUpgradePage::ResearchIcon));
    EXPECT_TRUE(shows(page->getLockColumn(), first.getName() + second.getName()));

    // A temporary lock wins over the researches; the class's own permission over "buildings".
    game->setKeyAllowed("buildings", false);
    // Made straight from the class and the game, without a page; the reference owns the widget,
    // since no parent does.
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> locked(
        vhui::BuildingUpgradePage::createLockInfo(next, game.get()));
    EXPECT_TRUE(shows(locked.get(), vhui::BuildingUpgradePage::TemporaryLockIcon));
    EXPECT_TRUE(shows(locked.get(), vhui::BuildingUpgradePage::TemporaryLockText));
    // The general permission stays refused; allowing the class by its own id is enough to lift the
    // temporary lock.
    game->setKeyAllowed(next->getId(), true);
    glimmerix::ui::RefPtr<glimmerix::ui::Widget> allowed(
        vhui::BuildingUpgradePage::createLockInfo(next, game.get()));
    // The research keys are still missing, so this checks only that the temporary text has gone
    // and not that the upgrade is open.
    EXPECT_FALSE(shows(allowed.get(), vhui::BuildingUpgradePage::TemporaryLockText));
    next->getRequiredKeys() = keys;
}

} // namespace
