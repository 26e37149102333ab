// The map's browsing modes on a hidden window with the shipped "starter" scenario: the quick menu's
// entries, clicks and stick (and its menu of a bare tile), the follow view's residents, workers and
// inside states, the building view's repair and demolition questions, the action drop-down the
// mouse opens from a building's header and chooses from, the ticket view's live entries, the jumps of the
// event list and of the buildings page (also when their window goes the moment it closes), and the gamepad's
// held action button; each view closes when what it shows leaves the map.
#include "audio/AudioController.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/events/EventMouse.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/l10n/Localization.h"
#include "framework/resources/ResourceManager.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/ResearchTickets.h"
#include "game/instance/Scenario.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/quests/Achievement.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTickets.h"
#include "game/quests/QuestTracker.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/mapscene/ControllerHandlerMap.h"
#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/BuildingCoverageViewMode.h"
#include "scenes/mapscene/modes/BuildingQuestions.h"
#include "scenes/mapscene/modes/BuildingViewMode.h"
#include "scenes/mapscene/modes/FollowMode.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/QuickMenuMode.h"
#include "scenes/mapscene/modes/TicketAffectedViewMode.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/audio/RecordingSoundComponent.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildingContextActionDropdownWidget.h"
#include "ui/buildmenu/BuildingContextInfoWidget.h"
#include "ui/buildmenu/BuildingContextMenuBasePage.h"
#include "ui/framework/PointerAdapter.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/AchievementPopups.h"
#include "ui/hud/ActionInfoBarPointerWidget.h"
#include "ui/hud/Overlay.h"
#include "ui/hud/QueuedPopupWidget.h"
#include "ui/hud/SavingAnimationWidget.h"
#include "ui/hud/TileMapWidget.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/hud/notifications/MainNotificationDisplayAreaWidget.h"
#include "ui/hud/selection/GroupSelectionWidget.h"
#include "ui/hud/selection/QuickMenuWidget.h"
#include "ui/menus/IngameMenu.h"
#include "ui/pages/BuildingsPage.h"
#include "ui/pages/TicketListPage.h"
#include "ui/toolkit/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DialogPopupWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/TooltipUiStateWidget.h"
#include "ui/toolkit/UnitPortraitWidget.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/MoreInfoWidget.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using game::scenes::mapscene::MapScene;
using game::scenes::mapscene::Overlay;
using game::scenes::mapscene::TileMapWidget;
using game::scenes::mapscene::VarnholtGameUi;

using game::scenes::mapscene::BuildingViewMode;
using game::scenes::mapscene::ControllerHandlerMap;
using game::scenes::mapscene::FollowMode;
using game::scenes::mapscene::QuickMenuMode;
using game::scenes::mapscene::TicketAffectedViewMode;
using vhui::VHControllerManager;
namespace questions = game::scenes::mapscene::questions;

class MapBrowseGlTest : public vhtest::StarterMapGlTest {};

// A ticket whose affected objects are given.
class ObjectsTicket : public game::TicketInfo {
public:
    explicit ObjectsTicket(int types = game::TicketTypes::Notification) : TicketInfo(0, types) {}
    const void* getSubject() const override { return this; }
    std::set<game::ITicketSender*> getAffectedObjects(game::GameInstance*) const override { return objects; }
    std::string getTitle() const override { return "T_TEST_TICKET"; }
    std::set<game::ITicketSender*> objects;
};

// Stands for a close path that lets a window go the moment it closes: the closing window's
// transition runs on a stand-in node and the window leaves its parent at once, and the pointer
// holds no widget (a mouse button is down while a key chooses), so the last reference to the
// window goes with the UI stack's. What a window's page does after closing it must not read the
// page any more.
class WindowGoesAtOnce : public glimmerix::ui::UiListener {
public:
    // Sets `gone` when the window is deleted.
    class Watch : public cocos2d::Node {
    public:
        explicit Watch(bool* flag) : flag(flag) {}
        ~Watch() override { *flag = true; }
        bool* flag;
    };

    WindowGoesAtOnce(glimmerix::ui::UiView* window, glimmerix::ui::PointerAdapter* pointer)
        : window(window), pointer(pointer)
    {
        // The frame's autorelease pool is drained first, as the game's loop drains it.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        pointer->onMouseDown(nullptr);
        standIn = cocos2d::Node::create();
        standIn->retain();
        auto* watch = new Watch(&gone);
        window->addChild(watch);
        watch->release();
        glimmerix::ui::UiManager::getInstance()->addListener(this);
    }
    ~WindowGoesAtOnce() override
    {
        glimmerix::ui::UiManager::getInstance()->removeListener(this);
        cocos2d::EventMouse up(cocos2d::EventMouse::MouseEventType::MOUSE_UP);
        pointer->onMouseUp(&up);
        standIn->release();
    }
    void onViewClosed(const std::string&, glimmerix::ui::UiView* view) override
    {
        if (view == window && !gone) {
            view->setTransitionTarget(standIn);
            view->removeFromParentAndCleanup(false);
            window = nullptr;
        }
    }

    glimmerix::ui::UiView* window;
    glimmerix::ui::PointerAdapter* pointer;
    cocos2d::Node* standIn = nullptr;
    bool gone = false;
};

class MapBrowseTest : public MapBrowseGlTest {
protected:
    game::map::TileMap* map() const { return scene->getGameInstance()->getMap(); }

    // Runs the UI's transitions and a few frames.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            cocos2d::Director::getInstance()->getScheduler()->update(0.05f);
        }
        advance(0.3f);
    }

    // A building with worker slots, no workers, and a jobless unit one of its jobs takes: the
    // starter's townsfolk all work, so the first staffed building lets its workers go.
    game::map::Building* emptyWorkplace()
    {
        for (game::map::Building* building : map()->getBuildings()) {
            const game::map::BuildingClass* type = building->getBuildingClass();
            if (type && type->getMaxWorkers() >= 2 && !building->getWorkers().empty()) {
                const std::vector<game::map::Unit*> workers = building->getWorkers();
                for (game::map::Unit* unit : workers) {
                    unit->assignTo(nullptr, nullptr);
                }
                break;
            }
        }
        for (game::map::Building* building : map()->getBuildings()) {
            const game::map::BuildingClass* type = building->getBuildingClass();
            if (!type || type->getMaxWorkers() < 1 || !building->getWorkers().empty()) {
                continue;
            }
            for (game::map::UnitClass* job : type->getJobs()) {
                if (job && job->acceptsWorkplace(building) && map()->findFreeWorker(job)) {
                    return building;
                }
            }
        }
        return nullptr;
    }

    game::map::Unit* hire(game::map::Building* building)
    {
        for (game::map::UnitClass* job : building->getBuildingClass()->getJobs()) {
            if (game::map::Unit* unit = map()->findFreeWorker(job)) {
                unit->assignTo(job, building);
                return unit;
            }
        }
        return nullptr;
    }

    QuickMenuMode* openQuickMenu(game::map::Building* building)
    {
        ui->pushQuickMenuMode(building, cocos2d::Vec2(400.0f, 300.0f));
        settle();
        return dynamic_cast<QuickMenuMode*>(top());
    }

    // A building whose class decays, with repair costs.
    game::map::Building* decaying()
    {
        for (game::map::Building* building : map()->getBuildings()) {
            const game::map::BuildingClass* type = building->getBuildingClass();
            if (type && type->getDecayRate() != 0.0f && !type->getBaseRepairCosts().getEntries().empty()) {
                return building;
            }
        }
        return nullptr;
    }

    // Puts the map cursor on a point of the view where the building is picked; false when there
    // is none near its tile.
    bool cursorOn(game::map::Building* building)
    {
        game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
        layer->moveCameraToObject(building, 0.0f);
        settle();
        const cocos2d::Vec2 anchor = layer->layerToView(
            layer->getTilePosition(questions::tileX(building) + building->getWidth() / 2,
                                   questions::tileY(building) + building->getHeight() / 2));
        for (float dy = -60.0f; dy <= 120.0f; dy += 6.0f) {
            for (float dx = -90.0f; dx <= 90.0f; dx += 6.0f) {
                const cocos2d::Vec2 point = anchor + cocos2d::Vec2(dx, dy);
                if (layer->objectAt(point, 0) == building) {
                    layer->getMapSelector()->setPosition(layer->viewToLayer(point));
                    return true;
                }
            }
        }
        return false;
    }

    bool onStack(glimmerix::ui::UiState* state) const
    {
        for (const auto& s : stack->getStates()) {
            if (s.get() == state) {
                return true;
            }
        }
        return false;
    }

    void release(game::map::MapObject* object)
    {
        map()->removeObject(object);
        map()->releaseLater(object);
        map()->deleteReleased();
    }

    // The first page of that kind on the window's path of shown pages.
    template <typename Page> static Page* shownPage(glimmerix::ui::UiState* state)
    {
        auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(state);
        vhui::window::PageView* page = window ? window->getCurrentPage() : nullptr;
        while (page) {
            if (auto* found = dynamic_cast<Page*>(page)) {
                return found;
            }
            auto* tabbed = dynamic_cast<vhui::window::PageContentTabbedWidget*>(page);
            page = tabbed ? tabbed->getCurrentPage() : nullptr;
        }
        return nullptr;
    }

    // The event list's row of the ticket, in the events window the HUD opens.
    vhui::TicketListPage::TicketRowEntryWidget* eventRow(const std::shared_ptr<game::TicketInfo>& ticket)
    {
        if (!ui->getEventsMenu()) {
            ui->toggleEventsMenu();
            settle();
        }
        auto* page = shownPage<vhui::TicketListPage>(ui->getEventsMenu());
        if (!page) {
            return nullptr;
        }
        std::vector<glimmerix::ui::Widget*> open{page->getSeverityList()};
        while (!open.empty()) {
            glimmerix::ui::Widget* widget = open.back();
            open.pop_back();
            if (auto* row = dynamic_cast<vhui::TicketListPage::TicketRowEntryWidget*>(widget)) {
                if (row->getGroup().ticket == ticket) {
                    return row;
                }
            }
            for (const auto& child : widget->getChildWidgets()) {
                open.push_back(child.get());
            }
        }
        return nullptr;
    }

    std::unique_ptr<WindowGoesAtOnce> goesAtOnce(glimmerix::ui::UiView* window)
    {
        return std::make_unique<WindowGoesAtOnce>(window, scene->getRootLayer()->getPointerAdapter());
    }

    static glimmerix::ui::Command::Result press(glimmerix::ui::Widget* widget)
    {
        return widget->processCommand(glimmerix::ui::Command::Action, glimmerix::ui::Event::shared());
    }

    // A left click on the middle of the widget as the window gives it to the scene: a press and
    // a release at one point, through the scene's pointer, the button held down that long.
    void clickOn(glimmerix::ui::Widget* widget, float heldSeconds = 0.0f)
    {
        // Two frames lay out what opened since the last (a drop-down places its list in its
        // second).
        for (int i = 0; i < 2; ++i) {
            cocos2d::Director::getInstance()->getRenderer()->clear();
            scene->visit();
            cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        }
        const cocos2d::Rect bounds = widget->getWorldBounds();
        auto* touch = new cocos2d::Touch();
        touch->autorelease();
        touch->setTouchInfo(0, bounds.getMidX(), bounds.getMidY());
        glimmerix::ui::PointerAdapter* pointer = scene->getRootLayer()->getPointerAdapter();
        pointer->onTouchBegan(touch, nullptr);
        for (float held = 0.0f; held < heldSeconds; held += 1.0f / 60.0f) {
            cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        }
        pointer->onTouchEnded(touch, nullptr);
    }

    // The row of the drop-down's entry; null when it has none of that id.
    static glimmerix::ui::Widget* entryRow(vhui::DropDownBoxWidget* dropdown, const std::string& id)
    {
        for (const auto& entry : dropdown->getEntries()) {
            if (entry.id == id) {
                return entry.row.rowWidget.get();
            }
        }
        return nullptr;
    }
};

TEST_F(MapBrowseTest, TheQuickMenuOffersWhatTheBuildingAllowsAndAClickOutsideOnlyCloses)
{
    game::map::Building* building = emptyWorkplace();
    ASSERT_NE(building, nullptr) << "the starter has a workplace and jobless townsfolk";
    QuickMenuMode* menu = openQuickMenu(building);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->hasAction(QuickMenuMode::Up)) << "no worker to follow";
    EXPECT_FALSE(menu->hasAction(QuickMenuMode::Left)) << "no worker to release";
    EXPECT_TRUE(menu->hasAction(QuickMenuMode::Right));
    EXPECT_FALSE(menu->hasAction(QuickMenuMode::Down)) << "an intact building needs no repair";
    EXPECT_EQ(menu->getMenuWidget()->getEnabledMask(), 1 << QuickMenuMode::Right);

    // An entry without an action ignores its command; the menu stays.
    EXPECT_EQ(send("quickmenu.down"), glimmerix::ui::Command::HandledNoRepeat);
    EXPECT_TRUE(onStack(menu));
    // Assign takes one free worker per use and closes.
    EXPECT_EQ(send("quickmenu.right"), glimmerix::ui::Command::HandledNoRepeat);
    EXPECT_EQ(building->getWorkers().size(), 1u);
    EXPECT_FALSE(onStack(menu));

    menu = openQuickMenu(building);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->hasAction(QuickMenuMode::Up));
    EXPECT_TRUE(menu->hasAction(QuickMenuMode::Left));
    EXPECT_EQ(menu->hasAction(QuickMenuMode::Right), static_cast<int>(building->getWorkers().size()) <
                                                         building->getBuildingClass()->getMaxWorkers());
    // A click in the middle of the ring runs nothing and closes.
    glimmerix::ui::PointerEvent click;
    click.location = cocos2d::Vec2(400.0f, 300.0f);
    menu->onClick(click);
    EXPECT_FALSE(onStack(menu));
    EXPECT_EQ(building->getWorkers().size(), 1u);

    // Release takes the last worker.
    menu = openQuickMenu(building);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->runEntry(QuickMenuMode::Left));
    EXPECT_TRUE(building->getWorkers().empty());
}

TEST_F(MapBrowseTest, TheQuickMenuTakesTheStackAloneAndOpensOnABareTileWithEveryEntryOff)
{
    ui->toggleEventsMenu();
    settle();
    glimmerix::ui::UiState* window = top();
    ASSERT_NE(window, nullptr);
    QuickMenuMode* menu = openQuickMenu(nullptr);
    ASSERT_NE(menu, nullptr) << "a bare tile has its menu";
    EXPECT_FALSE(onStack(window)) << "the window made way";
    EXPECT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(menu->getMenuWidget()->getEnabledMask(), 0);
    for (int entry : {QuickMenuMode::Left, QuickMenuMode::Right, QuickMenuMode::Up, QuickMenuMode::Down}) {
        EXPECT_FALSE(menu->hasAction(entry)) << entry;
    }
    EXPECT_EQ(send("quickmenu.up"), glimmerix::ui::Command::HandledNoRepeat);
    EXPECT_TRUE(onStack(menu));
    glimmerix::ui::PointerEvent click;
    click.location = cocos2d::Vec2(400.0f, 300.0f);
    menu->onClick(click);
    EXPECT_FALSE(onStack(menu));
}

TEST_F(MapBrowseTest, TheStickPicksByQuadrantAndRunsTheEntryWhenItSpringsBack)
{
    struct Case {
        float x, y;
        int entry;
    };
    for (const Case& c : {Case{0.0f, 1.0f, QuickMenuMode::Up}, Case{1.0f, 0.0f, QuickMenuMode::Right},
                          Case{-1.0f, 0.0f, QuickMenuMode::Left}, Case{0.0f, -1.0f, QuickMenuMode::Down},
                          Case{0.7f, 0.7f, QuickMenuMode::None}, Case{0.9f, 0.3f, QuickMenuMode::Right}}) {
        EXPECT_EQ(QuickMenuMode::entryForStick(c.x, c.y), c.entry) << c.x << "," << c.y;
    }

    game::map::Building* building = emptyWorkplace();
    ASSERT_NE(building, nullptr);
    QuickMenuMode* menu = openQuickMenu(building);
    ASSERT_NE(menu, nullptr);
    // Towards the empty follow entry: nothing pending.
    menu->onControllerAxis(2, 1.0f, 0.0f);
    EXPECT_FALSE(menu->hasPendingAction());
    // Between the radii nothing changes; past 0.75 towards assign it is pending.
    menu->onControllerAxis(2, 0.0f, 1.0f);
    menu->onControllerAxis(1, 0.6f, 0.0f);
    EXPECT_FALSE(menu->hasPendingAction());
    menu->onControllerAxis(1, 0.9f, 0.6f);
    EXPECT_TRUE(menu->hasPendingAction());
    EXPECT_EQ(menu->getMenuWidget()->getHighlighted(), QuickMenuMode::Right);
    // Towards an empty entry the highlight and the pending action go.
    menu->onControllerAxis(1, -0.9f, 0.9f);
    EXPECT_FALSE(menu->hasPendingAction());
    EXPECT_EQ(menu->getMenuWidget()->getHighlighted(), QuickMenuMode::None);
    menu->onControllerAxis(1, 0.9f, -0.9f);
    // Back to rest: the pending entry runs and the menu closes.
    menu->onControllerAxis(1, 0.0f, 0.9f);
    EXPECT_EQ(building->getWorkers().size(), 1u);
    EXPECT_FALSE(onStack(menu));
}

TEST_F(MapBrowseTest, TheQuickMenuClosesWhenItsBuildingIsDemolished)
{
    game::map::Building* building = emptyWorkplace();
    ASSERT_NE(building, nullptr);
    QuickMenuMode* menu = openQuickMenu(building);
    ASSERT_NE(menu, nullptr);
    glimmerix::ui::RefPtr<QuickMenuMode> hold(menu);
    building->demolish(questions::DemolishCause);
    map()->deleteReleased();
    EXPECT_FALSE(onStack(menu));
    EXPECT_EQ(menu->getBuilding(), nullptr);
}

TEST_F(MapBrowseTest, TheFollowViewPointsAtTheBuildingWhileItsWorkerIsInsideAndClosesWhenHeLeaves)
{
    game::map::Building* building = emptyWorkplace();
    ASSERT_NE(building, nullptr);
    game::map::Unit* worker = hire(building);
    ASSERT_NE(worker, nullptr);
    ui->pushFollowMode(building);
    settle();
    auto* view = dynamic_cast<FollowMode*>(top());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getUnits(), std::vector<game::map::Unit*>{worker});
    EXPECT_EQ(view->getFollowedUnit(), worker);
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    EXPECT_EQ(layer->getFollowedObject(), worker);

    // Into the workplace and out again.
    worker->setPosition(building->getX(), building->getY());
    view->canChangeState(worker, game::map::Unit::StateWalking, game::map::Unit::StateHiddenWork);
    EXPECT_EQ(view->getArrowTarget(), building);
    EXPECT_EQ(layer->getOutlinedObject(), building);
    view->canChangeState(worker, game::map::Unit::StateHiddenWork, game::map::Unit::StateWalking);
    EXPECT_EQ(view->getArrowTarget(), worker);
    EXPECT_TRUE(worker->hasListener(view));

    // The worker leaves town and dies: the view lets go of him while he still exists.
    glimmerix::ui::RefPtr<FollowMode> hold(view);
    release(worker);
    EXPECT_FALSE(onStack(view));
    EXPECT_EQ(view->getFollowedUnit(), nullptr);
    EXPECT_EQ(layer->getFollowedObject(), nullptr);
    settle();
}

TEST_F(MapBrowseTest, AResidenceShowsItsResidents)
{
    game::map::Building* residence = nullptr;
    for (game::map::Building* building : map()->getBuildings()) {
        const std::string id = building->getBuildingClass()->getBaseId();
        if (id == FollowMode::ResidenceClasses[0] || id == FollowMode::ResidenceClasses[1]) {
            residence = building;
            break;
        }
    }
    ASSERT_NE(residence, nullptr);
    std::vector<game::map::Unit*> residents;
    for (game::map::Unit* unit : map()->getUnits()) {
        if (unit->getHome() == residence) {
            residents.push_back(unit);
        }
    }
    ui->pushFollowMode(residence);
    settle();
    auto* view = dynamic_cast<FollowMode*>(top());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getUnits(), residents);
}

TEST_F(MapBrowseTest, TheBuildingViewAsksForRepairsAndSaysSoWhenTheMoneyIsGone)
{
    game::map::Building* building = decaying();
    ASSERT_NE(building, nullptr);
    const std::vector<game::map::Building*> kind = BuildingViewMode::buildingsOfKind(building);
    ASSERT_FALSE(kind.empty());
    ui->pushBuildingView(kind);
    settle();
    auto* view = dynamic_cast<BuildingViewMode*>(top());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getSelectedBuilding(), kind.front());
    game::map::Building* selected = kind.front();
    EXPECT_TRUE(view->getSelectedItem()->getActions().repair != nullptr);

    selected->setDurability(0.96f);
    view->askRepair();
    auto* box = dynamic_cast<vhui::MessageBoxWidget*>(top());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getText(), questions::NoRepairsText);
    box->close();
    settle();

    selected->setDurability(0.94f);
    game::eco::GlobalStock* stock = scene->getGameInstance()->getGlobalStock();
    const game::eco::ResourceList costs = selected->getMissingRepairCosts();
    for (const game::eco::ResourceAmount& amount : costs) {
        EXPECT_GE(amount.amount, 1.0f);
        game::eco::Stock* own = stock->getStock(amount.resource);
        ASSERT_NE(own, nullptr);
        own->addUnclamped(amount.amount * 2.0f);
    }
    view->askRepair();
    auto* question = dynamic_cast<vhui::QuestionPopupBuildingDependendWidget*>(top());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getText(), questions::RepairText);
    // The money goes before the answer: nothing is paid, the missing-money message says so and
    // the view stays for another try.
    for (const game::eco::ResourceAmount& amount : costs) {
        game::eco::Stock* own = stock->getStock(amount.resource);
        own->addUnclamped(-own->getAmount());
    }
    question->answerYes();
    EXPECT_FLOAT_EQ(selected->getDurability(), 0.94f);
    auto* message = dynamic_cast<vhui::MessageBoxWidget*>(top());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getText(), questions::NoMoneyText);
    EXPECT_TRUE(onStack(view));
}

TEST_F(MapBrowseTest, TheContextWindowsActionOpensTheBuildingsOfItsKindAndBackReturnsToTheMap)
{
    game::map::Building* building = decaying();
    ASSERT_NE(building, nullptr);
    ui->openContextMenu(building);
    settle();
    auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(top());
    ASSERT_NE(window, nullptr);
    // The action drop-down's "buildings of this kind".
    auto* page = dynamic_cast<vhui::BuildingContextMenuBasePage*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    page->showBuildingsOfKind();
    settle();
    auto* view = dynamic_cast<BuildingViewMode*>(top());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getBuildings(), BuildingViewMode::buildingsOfKind(building));
    EXPECT_EQ(stack->getStates().size(), 1u) << "the window made way";
    send("command.back");
    settle();
    EXPECT_TRUE(stack->getStates().empty());
}

// The header's actions button takes the mouse: a click opens the action drop-down beside it while
// the page keeps the focus (its key opens the list again once the list is gone), and a click on
// the coverage entry shows the building's coverage. The building view's header takes it too.
TEST_F(MapBrowseTest, AClickOnTheHeadersActionsButtonOpensTheActionDropDown)
{
    // A guard tower (it has a range) at the first free place from the middle of the map.
    game::map::BuildingClass* tower =
        scene->getGameInstance()->getTypes()->findBuildingClass("building_watchtower");
    ASSERT_NE(tower, nullptr);
    game::map::Building* building = nullptr;
    for (int radius = 2; radius < 40 && !building; ++radius) {
        for (int dy = -radius; dy <= radius && !building; dy += 2) {
            for (int dx = -radius; dx <= radius && !building; dx += 2) {
                game::map::Building* placed = tower->createBuilding(scene->getGameInstance(), "");
                if (map()->placeBuilding(map()->getWidth() / 2 + dx, map()->getHeight() / 2 + dy, placed)) {
                    building = placed;
                } else {
                    delete placed;
                }
            }
        }
    }
    ASSERT_NE(building, nullptr) << "no place for a guard tower";
    ui->openContextMenu(building);
    settle();
    auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(top());
    ASSERT_NE(window, nullptr);
    auto* header = dynamic_cast<vhui::BuildingContextInfoWidget*>(
        window->findById(vhui::BuildingContextInfoWidget::WidgetId));
    ASSERT_NE(header, nullptr);

    // A quick click, and a press held past the pointer's hold time that does nothing else.
    for (const float held : {0.0f, 2.0f * glimmerix::ui::PointerAdapter::HoldSeconds}) {
        clickOn(header->getActionsButton()->getButton(), held);
        settle();
        auto* dropdown = dynamic_cast<vhui::BuildingContextActionDropdownWidget*>(top());
        ASSERT_NE(dropdown, nullptr) << "the click opened no drop-down (held " << held << " s)";
        send("command.back");
        settle();
        ASSERT_EQ(top(), window);
        glimmerix::ui::Widget* focused = glimmerix::ui::UiManager::getInstance()->getFocusedWidget();
        vhui::window::PageView* page = window->getCurrentPage();
        EXPECT_TRUE(focused && (focused == page || focused->isDescendantOf(page)))
            << "the click took the page's focus";
    }
    send(vhui::BuildingContextMenuBasePage::DropdownActionId);
    settle();
    auto* dropdown = dynamic_cast<vhui::BuildingContextActionDropdownWidget*>(top());
    ASSERT_NE(dropdown, nullptr) << "the page's key opens the list again";
    send("command.back");
    settle();

    clickOn(header->getActionsButton()->getButton());
    settle();
    dropdown = dynamic_cast<vhui::BuildingContextActionDropdownWidget*>(top());
    ASSERT_NE(dropdown, nullptr);
    glimmerix::ui::Widget* coverage =
        entryRow(dropdown, vhui::BuildingContextActionDropdownWidget::CoverageEntry);
    ASSERT_NE(coverage, nullptr);
    clickOn(coverage);
    settle();
    EXPECT_NE(dynamic_cast<game::scenes::mapscene::BuildingCoverageViewMode*>(top()), nullptr);
    EXPECT_FALSE(onStack(window));
    send("command.back");
    settle();

    ui->pushBuildingView(BuildingViewMode::buildingsOfKind(building));
    settle();
    auto* view = dynamic_cast<BuildingViewMode*>(top());
    ASSERT_NE(view, nullptr);
    clickOn(view->getSelectedItem()->getActionsButton()->getButton());
    settle();
    EXPECT_NE(dynamic_cast<vhui::BuildingContextActionDropdownWidget*>(top()), nullptr)
        << "the building view's header took no click";
}

TEST_F(MapBrowseTest, TheBuildingViewMakesAHeaderWhenItsEntryIsFirstShown)
{
    const std::vector<game::map::Building*> three(map()->getBuildings().begin(),
                                                  map()->getBuildings().begin() + 3);
    ui->pushBuildingView(three);
    settle();
    auto* view = dynamic_cast<BuildingViewMode*>(top());
    ASSERT_NE(view, nullptr);
    const auto& items = view->getItems();
    ASSERT_EQ(items.size(), 3u);
    ASSERT_NE(items[0], nullptr);
    EXPECT_EQ(items[1], nullptr);
    EXPECT_EQ(items[2], nullptr);
    EXPECT_EQ(view->getSelectedItem(), items[0].get());
    view->getGroupSelection()->setSelectedIndex(2);
    EXPECT_EQ(view->getSelectedBuilding(), three[2]);
    ASSERT_NE(items[2], nullptr);
    EXPECT_EQ(items[2]->getBuilding(), three[2]);
    EXPECT_EQ(view->getSelectedItem(), items[2].get());
    EXPECT_EQ(items[1], nullptr) << "an entry never shown has no header";
    view->getGroupSelection()->setSelectedIndex(0);
    EXPECT_EQ(view->getSelectedItem(), items[0].get()) << "a header once made is kept";
    send("command.back");
    settle();
    EXPECT_TRUE(stack->getStates().empty());
}

TEST_F(MapBrowseTest, DemolishingAListedBuildingClosesTheBuildingView)
{
    game::map::Building* building = decaying();
    ASSERT_NE(building, nullptr);
    ui->pushBuildingView(BuildingViewMode::buildingsOfKind(building));
    settle();
    auto* view = dynamic_cast<BuildingViewMode*>(top());
    ASSERT_NE(view, nullptr);
    glimmerix::ui::RefPtr<BuildingViewMode> hold(view);
    view->getBuildings().back()->demolish(questions::DemolishCause);
    map()->deleteReleased();
    EXPECT_FALSE(onStack(view));
    EXPECT_TRUE(view->getBuildings().empty());
    settle();
}

TEST_F(MapBrowseTest, TheTicketViewFollowsTheEntriesOfItsTicket)
{
    std::vector<game::map::Building*> three(map()->getBuildings().begin(), map()->getBuildings().begin() + 3);
    auto ticket = std::make_shared<ObjectsTicket>();
    for (game::map::Building* building : three) {
        ticket->objects.insert(building);
    }
    game::TicketCenter* centre = scene->getGameInstance()->getTicketCenter();
    const game::TicketEntry first = centre->postTicket(three[0], ticket);
    ui->showTicketObjects(ticket);
    settle();
    auto* view = dynamic_cast<TicketAffectedViewMode*>(top());
    ASSERT_NE(view, nullptr);
    const std::string id = first.getIdString();
    EXPECT_EQ(view->getLabels(), (std::vector<std::string>{id + "_0", id + "_1", id + "_2"}));
    ASSERT_NE(view->getCurrentObject(), nullptr);

    // Another ticket is ignored; a second entry of this one is added at the end.
    auto other = std::make_shared<ObjectsTicket>();
    centre->postTicket(three[1], other);
    EXPECT_EQ(view->getLabels().size(), 3u);
    const game::TicketEntry second = centre->postTicket(three[1], ticket);
    EXPECT_EQ(view->getLabels().size(), 6u);
    EXPECT_EQ(view->getLabels()[3], second.getIdString() + "_0");

    centre->removeTicket(three[0], ticket);
    EXPECT_EQ(view->getLabels().size(), 3u);
    EXPECT_TRUE(onStack(view));
    centre->removeTicket(three[1], ticket);
    EXPECT_FALSE(onStack(view)) << "no entry left";
    centre->removeTicket(three[1], other);
}

// Each jump of the event list closes the events window, and the window may go at once: what the
// jump still needs was taken before.
TEST_F(MapBrowseTest, TheEventListJumpsToTheObjectsTheQuestAndTheResearchOfARow)
{
    game::GameInstance* game = scene->getGameInstance();
    game::TicketCenter* centre = game->getTicketCenter();

    // The objects: the map view of the ticket's buildings.
    const std::vector<game::map::Building*> two(map()->getBuildings().begin(),
                                                map()->getBuildings().begin() + 2);
    auto objects = std::make_shared<ObjectsTicket>(game::TicketTypes::Default);
    objects->objects.insert(two.begin(), two.end());
    const game::TicketEntry entry = centre->postTicket(two[0], objects);
    vhui::TicketListPage::TicketRowEntryWidget* row = eventRow(objects);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getActionText(), "T_MENU_ACTIONS_JUMP_TO_OBJECT");
    {
        auto goes = goesAtOnce(ui->getEventsMenu());
        press(row);
        EXPECT_TRUE(goes->gone) << "the window went with its page and rows";
    }
    auto* view = dynamic_cast<TicketAffectedViewMode*>(top());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(stack->getStates().size(), 1u) << "the events window made way";
    const std::string id = entry.getIdString();
    EXPECT_EQ(view->getLabels(), (std::vector<std::string>{id + "_0", id + "_1"}));
    settle();
    centre->removeTicket(two[0], objects);
    EXPECT_TRUE(stack->getStates().empty());

    // The quest: the in-game menu on the quest of the row's last ticket.
    game::QuestTracker* tracker = nullptr;
    for (const auto& active : game->getQuestHandler()->getActiveTrackers()) {
        if (active->getState() == game::QuestTracker::InProgress && active->getQuest()->visible) {
            tracker = active.get();
        }
    }
    ASSERT_NE(tracker, nullptr) << "the starter runs a quest";
    centre->postTicket(tracker, game::QuestNewTicket::getTicketInfo());
    // The row opens the quest of its last ticket.
    for (const game::TicketEntry& posted : centre->getEntries()) {
        if (posted.ticket == game::QuestNewTicket::getTicketInfo()) {
            tracker = dynamic_cast<game::QuestTracker*>(posted.sender);
        }
    }
    ASSERT_NE(tracker, nullptr);
    row = eventRow(game::QuestNewTicket::getTicketInfo());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getActionText(), "T_MENU_ACTIONS_JUMP_TO_QUEST");
    {
        auto goes = goesAtOnce(ui->getEventsMenu());
        press(row);
        EXPECT_TRUE(goes->gone);
    }
    settle();
    auto* menu = dynamic_cast<vhui::window::WindowBaseWidget*>(ui->getIngameMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(top(), menu);
    EXPECT_EQ(stack->getStates().size(), 1u);
    EXPECT_EQ(menu->getPath(), (vhui::window::PageReference{"cat_quests", tracker->getQuest()->id}));
    ui->toggleIngameMenu();
    settle();

    // The research: the in-game menu on the research tab of its category.
    const game::ResearchCatalogue* catalogue = game->getResearchHandler()->getCatalogue();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_NE(catalogue->find("military"), catalogue->end());
    ASSERT_FALSE(catalogue->at("military").empty());
    game::Research* research = catalogue->at("military").front();
    centre->postTicket(research, game::ResearchUnlockedTicket::getTicketInfo());
    row = eventRow(game::ResearchUnlockedTicket::getTicketInfo());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getActionText(), "T_MENU_ACTIONS_JUMP_TO_RESEARCH");
    {
        auto goes = goesAtOnce(ui->getEventsMenu());
        press(row);
        EXPECT_TRUE(goes->gone);
    }
    settle();
    menu = dynamic_cast<vhui::window::WindowBaseWidget*>(ui->getIngameMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(stack->getStates().size(), 1u);
    const vhui::window::PageReference path = menu->getPath();
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path[0], "cat_research");
    EXPECT_EQ(path[1], "research_military");
}

// The statistics' buildings page: a row with buildings leaves the in-game menu for the map view of
// the buildings of its kind; a row without any offers nothing.
TEST_F(MapBrowseTest, TheBuildingsPageGoesToTheBuildingsOfARowsKind)
{
    ui->openIngameMenu({"cat_statistics", "statistics_buildings"});
    settle();
    auto* page = shownPage<vhui::BuildingsPage>(ui->getIngameMenu());
    ASSERT_NE(page, nullptr);
    vhui::BuildingsPage::BuildingEntry* row = nullptr;
    vhui::BuildingsPage::BuildingEntry* empty = nullptr;
    for (const auto& [type, entry] : page->getEntries()) {
        (entry->hasBuildings() ? row : empty) = entry.get();
    }
    ASSERT_NE(row, nullptr) << "the starter has buildings of a listed kind";
    ASSERT_NE(empty, nullptr) << "and kinds it has none of";
    EXPECT_EQ(press(empty), glimmerix::ui::Command::NotHandled);
    EXPECT_EQ(top(), ui->getIngameMenu());

    std::set<game::map::Building*> expected;
    for (game::map::Building* building : map()->getBuildings()) {
        if (building->getBuildingClass()->getBaseId() == row->getBuildingClass()->getBaseId()) {
            expected.insert(building);
        }
    }
    {
        auto goes = goesAtOnce(ui->getIngameMenu());
        press(row);
        EXPECT_TRUE(goes->gone);
    }
    auto* view = dynamic_cast<BuildingViewMode*>(top());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(stack->getStates().size(), 1u) << "the in-game menu made way";
    const std::vector<game::map::Building*>& shown = view->getBuildings();
    EXPECT_EQ(std::set<game::map::Building*>(shown.begin(), shown.end()), expected);
    settle();
    send("command.back");
    settle();
    EXPECT_TRUE(stack->getStates().empty());
}

TEST_F(MapBrowseTest, HoldingTheActionButtonOnTheOutlinedBuildingOpensItsQuickMenu)
{
    game::map::Building* building = nullptr;
    for (game::map::Building* candidate : map()->getBuildings()) {
        if (candidate->getBuildingClass()->hasFlag(game::map::BuildingClass::UserContextMenu)) {
            building = candidate;
            break;
        }
    }
    ASSERT_NE(building, nullptr);
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    ControllerHandlerMap* pad = scene->getGamepadHandler();
    // The hold counts in every input mode; in the gamepad's the cursor would outline what lies
    // under it instead.
    VHControllerManager::getInstance()->setControlMode(VHControllerManager::ModeDesktop);
    std::vector<game::map::Building*> opened;
    layer->setQuickMenuHook([&opened](game::map::Building* b, const cocos2d::Vec2&) { opened.push_back(b); });
    layer->setOutlinedObject(building);

    // Released before the quarter second: nothing.
    pad->onControllerButtonDown(6);
    EXPECT_TRUE(pad->isActionHeld());
    pad->update(0.1f);
    pad->onControllerButtonUp(6);
    EXPECT_FALSE(pad->isActionHeld());
    pad->update(0.3f);
    EXPECT_TRUE(opened.empty());

    // Held: the quick menu asks for the building under the cursor after 0.25 s.
    pad->onControllerButtonDown(6);
    EXPECT_FLOAT_EQ(pad->getHoldTimer(), ControllerHandlerMap::HoldDelay);
    EXPECT_EQ(layer->getOutlinedObject(), building);
    pad->update(0.1f);
    EXPECT_TRUE(pad->isActionHeld());
    pad->update(0.2f);
    EXPECT_FALSE(pad->isActionHeld());
    EXPECT_FALSE(layer->isClicked());
    layer->setQuickMenuHook(nullptr);
}

TEST_F(MapBrowseTest, PostedGamepadInputOpensTheQuickMenuAndChoosesItsEntryWithTheDPad)
{
    game::map::Building* building = emptyWorkplace();
    ASSERT_NE(building, nullptr);
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    VHControllerManager* manager = VHControllerManager::getInstance();
    manager->setControlMode(VHControllerManager::ModeController);
    layer->getMapSelector()->refreshVisibility();
    // The cursor on the building outlines it.
    ASSERT_TRUE(cursorOn(building));
    ASSERT_EQ(layer->getOutlinedObject(), building);

    // The action button held a quarter of a second.
    manager->onGamepadButton(1, "pad", 6, true);
    EXPECT_TRUE(scene->getGamepadHandler()->isActionHeld());
    for (int i = 0; i < 12; ++i) {
        cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    }
    EXPECT_EQ(top(), nullptr) << "not before a quarter of a second";
    settle();
    auto* menu = dynamic_cast<QuickMenuMode*>(top());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getBuilding(), building);
    EXPECT_TRUE(menu->hasAction(QuickMenuMode::Right));
    // Releasing the button that opened it would close it; the d-pad's right chooses assign.
    manager->onGamepadButton(1, "pad", 4, true);
    manager->onGamepadButton(1, "pad", 4, false);
    EXPECT_EQ(building->getWorkers().size(), 1u);
    EXPECT_EQ(top(), nullptr);
    manager->onGamepadButton(1, "pad", 6, false);
}

TEST_F(MapBrowseTest, TheLeftStickMovesTheCursorAndTheRightOneOnlyWhileTheLeftRests)
{
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    ControllerHandlerMap* pad = scene->getGamepadHandler();
    VHControllerManager::getInstance()->setControlMode(VHControllerManager::ModeController);
    pad->resetStickStates();
    const cocos2d::Vec2 cursor = layer->getMapSelector()->getPosition();
    const cocos2d::Vec2 camera = layer->getPosition();
    pad->onControllerAxis(1, 1.0f, 0.0f);
    pad->onControllerAxis(3, 1.0f, 0.0f);
    for (int i = 0; i < 10; ++i) {
        pad->update(1.0f / 60.0f);
    }
    EXPECT_GT(layer->getMapSelector()->getPosition().x, cursor.x);
    EXPECT_EQ(pad->getRightStick().velocity, cocos2d::Vec2::ZERO) << "the right stick waits for the left";
    pad->onControllerAxis(1, 0.0f, 1.0f);
    for (int i = 0; i < 10; ++i) {
        pad->update(1.0f / 60.0f);
    }
    EXPECT_GT(pad->getRightStick().velocity.x, 0.0f);
    // The camera moves unless it stands at the edge of the map already; then the other way.
    bool moved = layer->getPosition() != camera;
    if (!moved) {
        pad->onControllerAxis(3, -1.0f, 1.0f);
        for (int i = 0; i < 20; ++i) {
            pad->update(1.0f / 60.0f);
        }
        moved = layer->getPosition() != camera;
    }
    EXPECT_TRUE(moved);
    pad->resetStickStates();
}

} // namespace
