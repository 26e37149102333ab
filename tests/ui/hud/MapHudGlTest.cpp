// The map's HUD on a hidden window with the shipped "starter" scenario: the HUD root's window
// bookkeeping, tooltips (those at map objects going with their object) and quest dialogues (their
// portraits beside the text, and the click just after one closed), the map widget's actions, zoom keys
// (around the placement marker in the build mode) and cover handling (the map's tooltips hidden behind
// windows), the windows clear of the speed buttons, the overlay's popup queue, speed label and input modes,
// the side toolbar and the save icon.
#include "audio/AudioController.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/events/EventMouse.h"
#include "engine/events/Touch.h"
#include "engine/gl/GLStateCache.h"
#include "engine/math/AffineTransform.h"
#include "engine/renderer/Renderer.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "framework/resources/ResourceManager.h"
#include "game/buildmenu/BuildMenuConfig.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/instance/ViewShake.h"
#include "game/quests/Achievement.h"
#include "game/quests/BuildingSelector.h"
#include "game/quests/DurabilityRewards.h"
#include "game/quests/EventHandler.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/RewardList.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "game/world/Unit.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapBuildMode.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/PlacementMarker.h"
#include "scenes/mapscene/modes/PlacementMarkerStreet.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/StarterMapGlTest.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/audio/RecordingSoundComponent.h"
#include "tests/support/game/TestGame.h"
#include "ui/buildmenu/BuildMenu.h"
#include "ui/buildmenu/BuildMenuPages.h"
#include "ui/framework/PointerAdapter.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/AchievementPopups.h"
#include "ui/hud/ActionInfoBarPointerWidget.h"
#include "ui/hud/Overlay.h"
#include "ui/hud/QueuedPopupWidget.h"
#include "ui/hud/SavingAnimationWidget.h"
#include "ui/hud/TileMapWidget.h"
#include "ui/hud/TooltipControllerMapObjectWidget.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/hud/notifications/MainNotificationDisplayAreaWidget.h"
#include "ui/hud/selection/GroupSelectionWidget.h"
#include "ui/hud/topbar/GameSpeedIndicatorWidget.h"
#include "ui/hud/topbar/TopInfoBarWidget.h"
#include "ui/menus/IngameMenu.h"
#include "ui/pages/TicketFilterPopupWidget.h"
#include "ui/pages/TicketListPage.h"
#include "ui/toolkit/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/DialogPopupWidget.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/MapMarkerWidget.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/TooltipUiStateWidget.h"
#include "ui/toolkit/UnitPortraitWidget.h"
#include "ui/toolkit/controls/CheckBoxWidget.h"
#include "ui/window/MoreInfoWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using game::scenes::mapscene::MapScene;
using game::scenes::mapscene::Overlay;
using game::scenes::mapscene::TileMapWidget;
using game::scenes::mapscene::VarnholtGameUi;

// The keyboard scheme's codes of R (zoom in) and F (zoom out).
constexpr int ZoomInKey = 141;
constexpr int ZoomOutKey = 129;

// A popup that finishes only when told.
class ManualPopup : public vhui::QueuedPopupWidget {
public:
    // Counts the calls instead of setting a flag, so the tests can tell a popup that is still
    // waiting (0) from one shown exactly once (1).
    void show() override { ++shown; }
    // Makes the inherited finish() callable from a test. The overlay reacts within this call: in
    // the queue test the next popup has been shown by the time end() returns.
    void end() { finish(); }
    int shown = 0;

protected:
    // The constructor is protected, so the friend declaration is what lets
    // Widget::create<ManualPopup>() build one.
    friend class glimmerix::ui::Widget;
    ManualPopup() = default;
};

// Adds pointer presses and two ways of running time to the starter map's fixture. playFrame also
// advances the pointer's held events and renders for real, which the click tests need; frames only
// updates and lays out, which is enough for tests that read bounds, visibility and widget states.
class MapHudGlTest : public vhtest::StarterMapGlTest {
protected:
    // A finger put down at `at`, as the window hands it to the pointer adapter; kept for its release.
    static glimmerix::ui::RefPtr<cocos2d::Touch> pressAt(glimmerix::ui::PointerAdapter* pointer,
                                                         const cocos2d::Vec2& at)
    {
        // The new touch starts with one reference, which autorelease hands to the current pool.
        // playFrame empties that pool, so the returned RefPtr is what keeps the touch alive when
        // frames run between the press and its release.
        auto* touch = new cocos2d::Touch();
        touch->autorelease();
        // The position is set once. Passing the same touch to onTouchEnded therefore releases it
        // where it was pressed, which makes a click and not a drag.
        touch->setTouchInfo(0, at.x, at.y);
        pointer->onTouchBegan(touch, nullptr);
        return glimmerix::ui::RefPtr<cocos2d::Touch>(touch);
    }

    // One frame of the game as the window runs it: the scheduler, the pointer's held events, a draw.
    void playFrame(glimmerix::ui::PointerAdapter* pointer, float dt)
    {
        // Time moves first, then the events the pointer holds back, then the scene is laid out and
        // drawn with the results of both. The autorelease pool is emptied last, as cocos2d's main
        // loop does, so objects released during the frame live until it has been drawn.
        cocos2d::Director::getInstance()->getScheduler()->update(dt);
        pointer->updateEvents(dt);
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->clear();
        scene->visit();
        renderer->render();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The game's frames for `seconds`, a tenth of a second each, each laid out and drawn.
    void frames(float seconds)
    {
        // Steps by a fixed tenth: frames(0.5f) runs five steps, at t = 0, 0.1, 0.2, 0.3 and 0.4.
        // Nothing is rendered, so the draws that visit() queues stay queued until a later
        // render().
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            cocos2d::Director::getInstance()->getScheduler()->update(0.1f);
            cocos2d::Director::getInstance()->getRenderer()->clear();
            scene->visit();
        }
    }
};

using vhui::DialogPopupWidget;

// Checks the field behind getBuildMenu and getEventsMenu along each way a window can close: its
// toggle, its back action, and another window taking its place. A field that kept a closed window
// would make the next toggle close something that is no longer there instead of opening a new one.
TEST_F(MapHudGlTest, AToggledWindowClosesOnTheSecondCallAndIsForgottenWhenReportedClosed)
{
    ui->toggleBuildMenu();
    glimmerix::ui::UiState* first = ui->getBuildMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(top(), first);
    EXPECT_EQ(first->getId(), "build_menu");
    ui->toggleBuildMenu();
    EXPECT_EQ(top(), nullptr);
    EXPECT_EQ(ui->getBuildMenu(), nullptr) << "the closing report cleared the field";
    ui->toggleBuildMenu();
    ASSERT_NE(ui->getBuildMenu(), nullptr);
    EXPECT_NE(ui->getBuildMenu(), first) << "a new window";

    // Closed by its own back action, or removed by another window: forgotten as well.
    send("command.back");
    EXPECT_EQ(ui->getBuildMenu(), nullptr);
    // The events menu is open when the in-game menu is toggled. Opening the second window must
    // take the first off the stack, and the first window's field must be cleared although its own
    // toggle was not called.
    ui->toggleEventsMenu();
    ASSERT_NE(ui->getEventsMenu(), nullptr);
    ui->toggleIngameMenu();
    EXPECT_EQ(ui->getEventsMenu(), nullptr);
    EXPECT_EQ(top(), ui->getIngameMenu());
}

// An open call at a path is a toggle too. With the window closed it opens at the path, with the
// window open it closes it and the path has no effect.
TEST_F(MapHudGlTest, OpeningAtAPathWhileTheWindowIsOpenClosesItAndIgnoresThePath)
{
    ui->openIngameMenu({"cat_research"});
    auto* menu = dynamic_cast<vhui::window::WindowBaseWidget*>(ui->getIngameMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getPath().empty());
    EXPECT_EQ(menu->getPath().front(), "cat_research");
    // The second path names another page, so a window that moved there instead of closing would
    // fail the next check. The empty stack shows that no new window was opened in its place
    // either.
    ui->openIngameMenu({"cat_quests", "first_steps"});
    EXPECT_EQ(ui->getIngameMenu(), nullptr);
    EXPECT_TRUE(stack->getStates().empty());
}

TEST_F(MapHudGlTest, AQuestDialogueWaitsForAnOpenWindowAndShowsAfterIt)
{
    ui->toggleOptionsMenu();
    ASSERT_NE(ui->getOptionsMenu(), nullptr);
    game::QuestConversation conversation(1);
    conversation[0].message = "T_QUEST_TEXT";
    ui->showQuestDialogue(conversation);
    EXPECT_EQ(top(), ui->getOptionsMenu());
    // A waiting dialogue sits in the stack's queue and not among its states, so the options window
    // stays on top. Closing that window moves the dialogue up within the same call: no frame runs
    // before the last check.
    ASSERT_EQ(stack->getQueue().size(), 1u);
    ui->toggleOptionsMenu();
    EXPECT_NE(dynamic_cast<vhui::DialogPopupWidget*>(top()), nullptr);
}

// The starter's welcome quest from its start to the claim of its reward: its opening conversation
// does not play again when the scene enters again (a theme switch returns to it before the first
// save), when a success is taken back, nor after the claim, which starts the next quest (the fisher
// hut's) while the in-game menu is open: only that quest's opening waits for the window and shows
// after it. Its tooltip closes with the success and does not come back with the claim.
TEST_F(MapHudGlTest, TheWelcomeQuestSpeaksAndPointsOnlyOnceUpToItsClaim)
{
    game::GameInstance* game = scene->getGameInstance();
    // Counts the dialogues on the stack and those waiting in its queue, so that one held back by
    // an open window counts as well. Each comparison adds 0 or 1.
    auto dialogues = [this]() {
        int count = 0;
        for (const auto& state : stack->getStates()) {
            count += dynamic_cast<vhui::DialogPopupWidget*>(state.get()) != nullptr;
        }
        for (const auto& state : stack->getQueue()) {
            count += dynamic_cast<vhui::DialogPopupWidget*>(state.get()) != nullptr;
        }
        return count;
    };
    // Clears what is on the stack, then removes waiting states from the front of the queue until
    // it is empty. Otherwise a dialogue that is still waiting would be counted in the next step.
    auto clearDialogues = [this]() {
        stack->clear();
        while (!stack->getQueue().empty()) {
            stack->remove(stack->getQueue().front().get());
        }
    };
    // A closed tooltip can still be listed in its container, so this counts by state and not by
    // the container's size.
    auto openTooltips = [this]() {
        int count = 0;
        for (const auto& tooltip : scene->getMapWidget()->getMapObjectTooltipContainer()->getTooltips()) {
            count += tooltip->getState() != glimmerix::ui::UiView::Closed;
        }
        return count;
    };
    // Leaving and entering the scene by hand runs its entry code a second time on the same game.
    // The count of 0 holds only if that entry queues nothing for a quest that has already started.
    scene->onExit();
    scene->onEnter();
    EXPECT_EQ(dialogues(), 0) << "entering again replayed the opening";

    game::QuestHandler* quests = game->getQuestHandler();
    game::QuestTracker* welcome = quests->findActive("STARTER_WELCOME");
    ASSERT_NE(welcome, nullptr);
    ASSERT_EQ(welcome->getState(), game::QuestTracker::InProgress);
    // A persistent tooltip at the headquarters, as a quest's opening shows one.
    ASSERT_TRUE(game->showTooltip("building_hq", "T_QUEST_STARTER_WELCOME_TITLE",
                                  "T_QUEST_STARTER_WELCOME_DESC", "persistent"));
    ASSERT_EQ(openTooltips(), 1);

    // Met: the success's rewards close the tooltip, and its notification speaks once.
    game::applyRewards(welcome->getQuest()->onSuccessRewards, game);
    welcome->setState(game::QuestTracker::Successful);
    EXPECT_EQ(openTooltips(), 0);
    EXPECT_EQ(dialogues(), 1);
    clearDialogues();
    // Goes back from Successful to InProgress, the state in which a freshly started quest also
    // stands. The opening must depend on a real start and not on reaching this state.
    welcome->setState(game::QuestTracker::InProgress);
    EXPECT_EQ(dialogues(), 0) << "a success taken back is no new start";
    // The second success may bring its notification up again, which is not judged here. Clearing
    // the dialogues sets the count back to 0, so what is counted after the claim comes from the
    // claim.
    welcome->setState(game::QuestTracker::Successful);
    clearDialogues();

    // The window is opened before the claim so that the next quest's opening has to wait. The
    // count is already 1 while it waits in the queue and must still be 1 after the window closes,
    // when the same dialogue has moved to the top; a replayed welcome would make it 2.
    ui->openIngameMenu({"cat_quests"});
    ASSERT_NE(ui->getIngameMenu(), nullptr);
    quests->finishQuest(welcome);
    EXPECT_EQ(quests->findActive("STARTER_WELCOME"), nullptr) << "the claim started the quest again";
    EXPECT_TRUE(game->isKeyUnlocked("building_sawmill"));
    ASSERT_NE(quests->findActive("STARTER_FOOD"), nullptr) << "the claim started no next quest";
    EXPECT_EQ(dialogues(), 1);
    ui->toggleIngameMenu();
    EXPECT_EQ(ui->getIngameMenu(), nullptr);
    EXPECT_EQ(dialogues(), 1) << "only the next quest's opening speaks";
    EXPECT_NE(dynamic_cast<vhui::DialogPopupWidget*>(top()), nullptr);
    EXPECT_EQ(openTooltips(), 0);
    EXPECT_FALSE(game->getProperties().contains("active_tooltip.target")) << "a load would show it again";
}

// Walks through the three outcomes of asking for a tooltip: an unknown target changes nothing, a
// plain tooltip closes the others even in another container, and a modal one leaves the others and
// goes onto the UI stack as a state of its own.
TEST_F(MapHudGlTest, TooltipsCloseEachOtherUnlessModalAndAnUnknownTargetShowsNothing)
{
    Overlay* overlay = scene->getOverlay();
    TileMapWidget* map = scene->getMapWidget();
    game::map::MapObject* building = scene->getGameInstance()->getMap()->getBuildings().front();
    ui->showMapObjectTooltip(building, "T_TITLE", "T_TEXT", "");
    EXPECT_EQ(map->getMapObjectTooltipContainer()->getTooltips().size(), 1u);

    ui->showTooltip("no/such/widget", "T_TITLE", "T_TEXT", "");
    EXPECT_EQ(map->getMapObjectTooltipContainer()->getTooltips().size(), 1u) << "nothing happened";

    ui->showTooltip(vhui::ActionInfoBarPointerWidget::WidgetId, "T_TITLE", "T_TEXT", "");
    // The building's tooltip lives in the map's container and the new one in the overlay's, so the
    // closing has to reach across both. A closed tooltip may still be listed, hence both an empty
    // container and a Closed state are accepted.
    EXPECT_TRUE(map->getMapObjectTooltipContainer()->getTooltips().empty() ||
                map->getMapObjectTooltipContainer()->getTooltips().front()->getState() ==
                    glimmerix::ui::UiView::Closed)
        << "a plain tooltip closes the others";
    ASSERT_EQ(overlay->getTooltipContainer()->getTooltips().size(), 1u);

    ui->showMapObjectTooltip(building, "T_TITLE", "T_TEXT", VarnholtGameUi::ModalMode);
    auto* modal = dynamic_cast<vhui::TooltipUiStateWidget*>(top());
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(overlay->getTooltipContainer()->getTooltips().size(), 1u) << "a modal one leaves them alone";
    // A modal tooltip's state has a container of its own that holds a TooltipWidget, and the
    // visible content is inside that. The mouse hints are checked on the innermost widget, since
    // it is the one that draws them.
    auto* content = dynamic_cast<vhui::SimpleTooltipWidget*>(
        dynamic_cast<glimmerix::ui::TooltipWidget*>(modal->getContainer()->getTooltips().front().get())
            ->getContent());
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getMouseHints()->getVisibility(), glimmerix::ui::Visible);

    // Dismissing is blocked for half a second; another key's command does nothing meanwhile.
    EXPECT_EQ(send("menu.buildmenu"), glimmerix::ui::Command::Refused);
    EXPECT_EQ(ui->getBuildMenu(), nullptr);
    // The first back command arrives at once and must leave the tooltip open. After 0.6 seconds,
    // past the half second of blocking, the same command closes it.
    send("command.back");
    EXPECT_EQ(top(), modal);
    advance(0.6f);
    send("command.back");
    EXPECT_EQ(top(), nullptr);
}

// The tooltip the model anchors at a map object: it goes with its object only, and naming the same
// object again does not start its placement over.
TEST_F(MapHudGlTest, AMapObjectsTooltipClosesWithItsObjectAndKeepsItsPlaceForTheSameOne)
{
    // At least two buildings are needed: one that carries the tooltip and is demolished, and
    // another that leaves the map first without touching the tooltip.
    game::map::TileMap* tiles = scene->getGameInstance()->getMap();
    ASSERT_GE(tiles->getBuildings().size(), 2u);
    game::map::Building* target = nullptr;
    // Takes the first building the player may demolish. One that is not erasable would not fit the
    // "user_destroyed" demolition further down.
    for (game::map::Building* building : tiles->getBuildings()) {
        if (building->isErasable()) {
            target = building;
            break;
        }
    }
    ASSERT_NE(target, nullptr) << "the player may demolish something on the starter";
    // Takes the last building, or the first when the last one is the target. With two or more
    // buildings in the list the two differ in either case.
    game::map::Building* other =
        tiles->getBuildings().back() != target ? tiles->getBuildings().back() : tiles->getBuildings().front();
    ui->showMapObjectTooltip(target, "T_TITLE", "T_TEXT", "");
    glimmerix::ui::TooltipContainerWidget* container = scene->getMapWidget()->getMapObjectTooltipContainer();
    ASSERT_EQ(container->getTooltips().size(), 1u);
    auto* tooltip = dynamic_cast<glimmerix::ui::TooltipWidget*>(container->getTooltips().front().get());
    ASSERT_NE(tooltip, nullptr);
    // Keeps a reference of its own, because the container may drop the tooltip once it has closed
    // and its state and controller are still read after that.
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipWidget> kept(tooltip);
    auto* controller =
        dynamic_cast<game::widgets::TooltipControllerMapObjectWidget*>(tooltip->getController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getTarget(), target);
    // Three frames of updates and layout let the controller choose the side on which the tooltip
    // stands. The check after them is the starting point for the next one: a flag that is already
    // set could not show that setTarget left it alone.
    for (int frame = 0; frame < 3; ++frame) {
        cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
    }
    ASSERT_FALSE(controller->isSideChanged()) << "placed by the frames";

    controller->setTarget(target);
    EXPECT_FALSE(controller->isSideChanged()) << "the same target starts nothing over";

    // Another object leaves the map: the tooltip stays on its own.
    tiles->removeObject(other);
    tiles->releaseLater(other);
    tiles->deleteReleased();
    EXPECT_EQ(controller->getTarget(), target);
    EXPECT_NE(tooltip->getState(), glimmerix::ui::UiView::Closed);

    // Its own object is demolished: the tooltip closes and the controller lets go.
    target->demolish("user_destroyed");
    EXPECT_EQ(tooltip->getState(), glimmerix::ui::UiView::Closed);
    // The controller must have dropped its pointer by now, since the building itself is freed a
    // few lines below.
    EXPECT_EQ(controller->getTarget(), nullptr);
    EXPECT_EQ(controller->getAnchorState(), glimmerix::ui::TooltipControllerWidget::AnchorGone);
    tiles->deleteReleased();
}

TEST_F(MapHudGlTest, CenterOnUsesTheDefaultMoveOnlyForMinusOne)
{
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    // Close enough that the map is larger than the view; the building farthest from the centre.
    layer->setZoom(layer->getZoomLimits().maxZoom);
    const game::scenes::mapscene::TileCoord centre = layer->getCentreTile();
    game::map::MapObject* building = nullptr;
    // Starts below zero so that a building exactly on the centre tile, at distance 0, would still
    // be taken. The comparison uses squared distances, which give the same order as the distances
    // and need no root.
    float farthest = -1.0f;
    for (game::map::Building* candidate : scene->getGameInstance()->getMap()->getBuildings()) {
        const float dx = candidate->getX() - centre.x, dy = candidate->getY() - centre.y;
        if (dx * dx + dy * dy > farthest) {
            farthest = dx * dx + dy * dy;
            building = candidate;
        }
    }
    ASSERT_NE(building, nullptr);
    const cocos2d::Vec2 before = layer->getPosition();
    // Both positions are read right after the call, with no frame in between. A duration of 0 must
    // therefore move the layer within the call itself; it must not be taken as a request for the
    // default move.
    ui->centerOn(building, 0.0f);
    const cocos2d::Vec2 atOnce = layer->getPosition();
    EXPECT_NE(atOnce, before) << "a duration of 0 jumps at once";
    // The default duration stands for the layer's usual move. The view is already at the building,
    // so the position must not change; the check catches a move that starts from somewhere else.
    ui->centerOn(building, game::IGameUi::DefaultMoveDuration);
    EXPECT_EQ(layer->getPosition(), atOnce) << "already there";
}

// The model's shakes reach the map of the HUD root they are given, after their delay and within
// their amplitude; any other game UI has no map to shake. The avalanche shakes at once; a
// building demolished in the running game shakes a little, once it has gone.
TEST_F(MapHudGlTest, TheModelsShakesMoveTheMapOfTheHudRootOnlyAfterTheirDelay)
{
    // Installs the function through which the model's shakes reach a map. It is shared by the
    // whole process, which is why the test sets it back to null at the end.
    VarnholtGameUi::installMapShake();
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    game::GameInstance* game = scene->getGameInstance();
    game::map::Building* building = nullptr;
    for (game::map::Building* candidate : game->getMap()->getBuildings()) {
        building = building ? building : candidate;
    }
    ASSERT_NE(building, nullptr);
    // The avalanche is applied to a separate game with the winter theme, not to the scene's own.
    // The map that shakes is therefore decided by the UI this game is given and not by the game
    // itself.
    gametest::TestGameInstance winter;
    winter.setThemeById("winter");
    varnholt::RewardAvalanche reward;
    // The layer keeps the largest offset since the frame it last drew.
    auto shaken = [layer]() {
        const cocos2d::Vec2 offset = layer->getShakeOffset();
        return std::max(std::abs(offset.x), std::abs(offset.y));
    };
    // Drawing a frame starts the layer's record of the largest offset anew. Without it, shaken()
    // would still report a shake that has already ended.
    auto drawFrame = [this]() {
        cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
    };

    // With a recording UI that has no map the reward still applies and returns true, but the
    // scene's map must stay still, although its HUD root exists and the shake function is
    // installed.
    gametest::RecordingGameUi other(&winter);
    winter.setGameUi(&other);
    EXPECT_TRUE(reward.apply(&winter));
    advance(0.1f);
    EXPECT_EQ(shaken(), 0.0f) << "a UI without a map";

    const struct {
        const char* what;
        std::function<void()> cause;
        float delay;
        float amplitude;
    } cases[] = {
        {"avalanche",
         [&]() {
             // The HUD root is this game's UI only while the reward is applied. Taking it away
             // right after keeps the winter game, which is destroyed at the end of the test, from
             // holding on to the scene's UI.
             winter.setGameUi(ui);
             EXPECT_TRUE(reward.apply(&winter));
             winter.setGameUi(nullptr);
         },
         0.0f, varnholt::RewardAvalanche::ShakeAmplitude},
        {"demolished building", [&]() { building->demolish("disaster"); },
         varnholt::EventHandler::RemovalShakeDelay, varnholt::EventHandler::RemovalShakeAmplitude},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets the shake of the case before run out, then draws a frame to drop its recorded
        // maximum. The assertion after that makes sure that whatever is measured next comes from
        // this case.
        advance(4.0f);
        drawFrame();
        ASSERT_EQ(shaken(), 0.0f) << "the shake before has not ended";
        c.cause();
        // A delayed shake is looked at 0.05 seconds before its delay ends and again 0.05 seconds
        // after it: 0.1 seconds pass in between, so the start must fall between the two looks. A
        // case without a delay is looked at once, 0.1 seconds after its cause.
        if (c.delay > 0.0f) {
            advance(c.delay - 0.05f);
            EXPECT_EQ(shaken(), 0.0f) << "shaken before its delay";
        }
        advance(0.1f);
        // The larger of the two axes must pass a tenth of the amplitude, so that a barely moving
        // map does not count as a shake, and must not go beyond the amplitude itself.
        EXPECT_GT(shaken(), 0.1f * c.amplitude);
        EXPECT_LE(shaken(), c.amplitude);
    }
    // Removes the shared shake function so that later tests in the same process run without it.
    game::setViewShake(nullptr);
}

TEST_F(MapHudGlTest, ZoomKeysFollowThePressedKeyAndOnlyTheirOwnReleaseStopsThem)
{
    TileMapWidget* map = scene->getMapWidget();
    // Starts at the smallest zoom, so that the zoom-in step further down has room to change
    // something and is not stopped by a limit.
    scene->getTileMapLayer()->setZoom(scene->getTileMapLayer()->getZoomLimits().minZoom);
    // Presses zoom out and then zoom in while the first is still held: the later key wins and
    // turns the rate from negative to positive. Releasing the first key must then change nothing,
    // since it no longer drives the zoom.
    map->onZoomKeyPressed(ZoomOutKey);
    EXPECT_FLOAT_EQ(map->getZoomRate(), -TileMapWidget::ZoomRate);
    map->onZoomKeyPressed(ZoomInKey);
    EXPECT_FLOAT_EQ(map->getZoomRate(), TileMapWidget::ZoomRate);
    map->onZoomKeyReleased(ZoomOutKey);
    EXPECT_FLOAT_EQ(map->getZoomRate(), TileMapWidget::ZoomRate) << "the opposite key's release";
    EXPECT_TRUE(map->isScheduled(TileMapWidget::ZoomScheduleKey));
    const float zoom = scene->getTileMapLayer()->getZoom();
    // Steps the widget and then the layer by hand instead of running the scheduler. The zoom is
    // compared after both have run, so the check covers the whole way from the held key to the
    // map.
    map->zoomStep(0.1f);
    scene->getTileMapLayer()->update(0.05f);
    EXPECT_GT(scene->getTileMapLayer()->getZoom(), zoom);
    // The release of the key that drives the zoom both sets the rate to 0 and takes the step off
    // the schedule. A step left scheduled would go on running in each frame for nothing.
    map->onZoomKeyReleased(ZoomInKey);
    EXPECT_FLOAT_EQ(map->getZoomRate(), 0.0f);
    EXPECT_FALSE(map->isScheduled(TileMapWidget::ZoomScheduleKey));
    map->onZoomKeyPressed(59);
    EXPECT_FLOAT_EQ(map->getZoomRate(), 0.0f) << "space is bound to no zoom";
}

// Opens each window on its own and compares its close button with the speed buttons as laid out,
// in screen coordinates.
TEST_F(MapHudGlTest, AWindowsCloseButtonStaysClearOfTheGameSpeedButtons)
{
    glimmerix::ui::Widget* overlay = scene->getOverlay();
    ASSERT_NE(overlay, nullptr);
    struct Case {
        const char* window;
        // A pointer to the toggle method, so that the three windows share one loop although each
        // has its own method.
        void (VarnholtGameUi::*toggle)();
    };
    const Case cases[] = {{"build menu", &VarnholtGameUi::toggleBuildMenu},
                          {"in-game menu", &VarnholtGameUi::toggleIngameMenu},
                          {"options", &VarnholtGameUi::toggleOptionsMenu}};
    for (const Case& c : cases) {
        (ui->*c.toggle)();
        // Alternates layout and time, three times 0.2 seconds, so that the bounds are read after
        // the opening animation and the layouts it causes and not at a position in between.
        for (int i = 0; i < 3; ++i) {
            scene->visit();
            advance(0.2f);
        }
        ASSERT_NE(top(), nullptr) << c.window;
        glimmerix::ui::Widget* close = top()->findById("window_close_button");
        glimmerix::ui::Widget* speed = overlay->findById("gamespeed_indicator");
        ASSERT_NE(close, nullptr) << c.window;
        ASSERT_NE(speed, nullptr);
        const cocos2d::Rect button = close->getWorldBounds();
        const cocos2d::Rect buttons = speed->getWorldBounds();
        // An empty rectangle could pass the overlap check without showing anything, so the button
        // must have been laid out with a real width first.
        EXPECT_GT(button.size.width, 0.0f) << c.window;
        EXPECT_FALSE(button.intersectsRect(buttons))
            << c.window << ": close button (" << button.origin.x << ", " << button.origin.y << ", "
            << button.size.width << " x " << button.size.height << ") over the speed buttons ("
            << buttons.origin.x << ", " << buttons.origin.y << ", " << buttons.size.width << " x "
            << buttons.size.height << ")";
        // Still on the screen.
        EXPECT_GE(top()->getWorldBounds().origin.y, 0.0f) << c.window;
        // Leaves the stack empty before the next case. A window still open would change what the
        // next toggle does, since toggles also replace or close windows.
        stack->removeAll();
        advance(0.5f);
    }
}

TEST_F(MapHudGlTest, InTheBuildModeTheZoomKeysTurnAroundThePlacementMarker)
{
    // Zooms with the key while the street mode is on and follows one point of the map: the point
    // under the marker must stay at the same place on the screen.
    TileMapWidget* map = scene->getMapWidget();
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    layer->setZoom(layer->getZoomLimits().minZoom);
    ui->toggleStreetBuildMode();
    game::scenes::mapscene::MapBuildMode* build = scene->getActiveBuildMode();
    ASSERT_NE(build, nullptr);
    for (int i = 0; i < 10; ++i) {
        // Runs one second of updates so that the mode has taken over and its marker hangs in the
        // map before its parent and position are used.
        cocos2d::Director::getInstance()->getScheduler()->update(0.1f);
    }
    cocos2d::Node* marker = build->getMarker();
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->getParent(), nullptr);
    // The marker away from the selector, as the pointer leaves it, on a tile of its own.
    const cocos2d::Vec2 selector = layer->getMapSelector()->getPosition();
    // Puts the marker away from the selector, which would otherwise share its place. A zoom around
    // the selector and one around the marker could then not be told apart; the assertion below
    // asks for more than 50 units between them on the screen.
    build->moveMarkerTo(selector + cocos2d::Vec2(256.0f, 128.0f), true);
    // The map's point under the marker, on the screen.
    const cocos2d::Vec2 before = marker->convertToWorldSpace(cocos2d::Vec2::ZERO);
    // Keeps the same place twice: `before` on the screen, `point` in the layer's own coordinates.
    // After the zoom `point` is turned back into a screen position, and the distance to `before`
    // is how far the map slid under the marker.
    const cocos2d::Vec2 point = layer->convertToNodeSpace(before);
    ASSERT_GT(before.distance(layer->getMapSelector()->convertToWorldSpace(cocos2d::Vec2::ZERO)), 50.0f);

    map->onZoomKeyPressed(ZoomInKey);
    const float zoom = layer->getZoom();
    map->zoomStep(0.1f);
    // The pivot is given in the space of the layer's parent, so the screen position has to be
    // converted into that space before the two can be compared.
    EXPECT_LT(layer->getZoomPivot().distance(layer->getParent()->convertToNodeSpace(before)), 0.01f);
    // The step has set the pivot and this update carries the zoom on. That the zoom really grew is
    // checked first, because a map that did not zoom would also keep its point in place.
    layer->update(0.05f);
    EXPECT_GT(layer->getZoom(), zoom);
    EXPECT_LT(layer->convertToWorldSpace(point).distance(before), 1.0f)
        << "the map under the marker stays where it was on the screen";
    map->onZoomKeyReleased(ZoomInKey);
}

// In the street mode the pointer over the speed buttons is theirs: the marker does not follow it
// there, and a click presses the button and starts no street under it.
TEST_F(MapHudGlTest, InTheStreetModeAClickOnTheSpeedButtonsPressesThemAndLeavesTheMapAlone)
{
    game::scenes::mapscene::GameController* controller = scene->getGameController();
    ui->toggleStreetBuildMode();
    game::scenes::mapscene::MapBuildMode* build = scene->getActiveBuildMode();
    ASSERT_NE(build, nullptr);
    for (int i = 0; i < 10; ++i) {
        cocos2d::Director::getInstance()->getScheduler()->update(0.1f);
    }
    auto* marker = dynamic_cast<game::scenes::mapscene::PlacementMarkerStreet*>(build->getMarker());
    ASSERT_NE(marker, nullptr);
    ASSERT_FLOAT_EQ(controller->getSpeed(), 1.0f);
    // Lays the scene out once before the buttons' bounds are read; the pointer positions below are
    // computed from them.
    cocos2d::Director::getInstance()->getRenderer()->clear();
    scene->visit();

    glimmerix::ui::PointerAdapter* pointer = scene->getRootLayer()->getPointerAdapter();
    // Sends a mouse move and then lets the adapter handle its held events, so that the move has
    // taken effect before the marker's position is read.
    auto mouseTo = [pointer](const cocos2d::Vec2& at) {
        cocos2d::EventMouse event(cocos2d::EventMouse::MouseEventType::MOUSE_MOVE);
        event.setCursorPosition(at.x, at.y);
        pointer->onMouseMove(&event);
        pointer->updateEvents(1.0f / 60.0f);
    };
    // The pointer on the map first: the marker follows it.
    const cocos2d::Rect speed = scene->getOverlay()->getTopBar()->getGameSpeed()->getWorldBounds();
    const cocos2d::Vec2 onMap(float(Width) / 2.0f, float(Height) / 2.0f);
    mouseTo(onMap);
    const cocos2d::Vec2 followed = marker->getPosition();
    const cocos2d::Vec2 onButton(speed.getMidX(), speed.getMidY());
    mouseTo(onButton);
    EXPECT_EQ(marker->getPosition(), followed) << "the marker went under the speed buttons";

    auto* touch = new cocos2d::Touch();
    touch->autorelease();
    touch->setTouchInfo(0, onButton.x, onButton.y);
    pointer->onTouchBegan(touch, nullptr);
    pointer->onTouchEnded(touch, nullptr);
    // The click in the middle of the indicator changed the speed from the 1 asserted above to 5.
    // The next checks show that the same click was used up there: the marker did not move, no
    // street has a start, and the mode is still on.
    EXPECT_FLOAT_EQ(controller->getSpeed(), 5.0f) << "the button was not pressed";
    EXPECT_EQ(marker->getPosition(), followed);
    EXPECT_EQ(marker->getStage(), 0) << "a street was started under the button";
    EXPECT_EQ(scene->getActiveBuildMode(), build);
}

// Streets chosen in the build menu by the pointer, as the game receives it (a press and release on
// the Streets page's build button, quick or held past a hold): the next press and release on an
// open tile starts a street there, also when it comes before the map's next frame, as on a busy
// machine whose slow frame took the choice and the click in one go.
TEST_F(MapHudGlTest, TheFirstClickAfterChoosingStreetsInTheBuildMenuStartsAStreet)
{
    using game::scenes::mapscene::PlacementMarkerStreet;
    using game::scenes::mapscene::TileMapLayer;
    // With steps of 0.05 seconds, the eight frames of a held press last 0.4 seconds and the six
    // frames before a late click 0.3 seconds.
    constexpr float Frame = 0.05f;
    glimmerix::ui::PointerAdapter* pointer = scene->getRootLayer()->getPointerAdapter();
    auto frame = [this, pointer]() { playFrame(pointer, Frame); };
    auto press = [pointer](const cocos2d::Vec2& at) { return pressAt(pointer, at); };
    std::string category;
    // Looks through the categories for the one that lists the streets entry and keeps its id. The
    // build menu is opened at this path below, and the assertion stops the test when no category
    // lists the entry.
    for (const game::BuildMenuCategory& candidate : game::BuildMenuConfig::getInstance().getCategories()) {
        for (const game::BuildMenuEntry& entry : candidate.entries) {
            category = entry.id == VarnholtGameUi::StreetsEntryId ? candidate.id : category;
        }
    }
    ASSERT_FALSE(category.empty());
    // An open tile near the middle of the view, where a street may start.
    TileMapLayer* layer = scene->getTileMapLayer();
    cocos2d::Vec2 open;
    game::scenes::mapscene::TileCoord openTile;
    {
        // A marker made only to answer whether a tile may start a street. It is dropped at the end
        // of this block, before the street mode creates its own.
        glimmerix::ui::RefPtr<PlacementMarkerStreet> probe(PlacementMarkerStreet::create(layer, nullptr));
        ASSERT_NE(probe.get(), nullptr);
        bool found = false;
        // Tries points from the middle of the view to the right and downwards, 16 units apart: up
        // to 13 rows of 19 points. Both loops stop as soon as a tile fits, so `open` and
        // `openTile` keep the values of the point that was found.
        for (float dy = 0.0f; dy <= 200.0f && !found; dy += 16.0f) {
            for (float dx = 0.0f; dx <= 300.0f && !found; dx += 16.0f) {
                open = cocos2d::Vec2(float(Width) / 2.0f + dx, float(Height) / 2.0f - dy);
                // The point goes from view to layer coordinates and then to a tile, so that
                // `openTile` is the very tile the later click at `open` must start the street on.
                openTile = layer->positionToTile(layer->viewToLayer(open), true);
                found = probe->isPlaceable(openTile);
            }
        }
        ASSERT_TRUE(found);
    }

    struct Case {
        bool held;
        int framesAfter;
    };
    // Combines a quick or held press with 0, 1 or 6 frames before the next click. With 0 frames
    // the click comes in the same frame as the choice, before the new mode has run once.
    for (const Case c : {Case{false, 0}, Case{false, 1}, Case{false, 6}, Case{true, 0}, Case{true, 6}}) {
        SCOPED_TRACE(std::string(c.held ? "held" : "quick") + " press, " + std::to_string(c.framesAfter) +
                     " frames after");
        // The menu is created here and pushed directly, already open at the streets page. The
        // reference keeps it valid through the case, although choosing an entry may take it off
        // the stack.
        glimmerix::ui::RefPtr<vhui::window::WindowBaseWidget> window(
            vhui::window::createBuildMenu(scene, {category, VarnholtGameUi::StreetsEntryId}));
        ASSERT_NE(window.get(), nullptr);
        stack->push(window.get());
        for (int i = 0; i < 10; ++i) {
            frame();
        }
        glimmerix::ui::Widget* button = window->findById(vhui::BuildMenuEntryPage::BuildButtonId);
        ASSERT_NE(button, nullptr);
        const cocos2d::Rect bounds = button->getWorldBounds();
        const glimmerix::ui::RefPtr<cocos2d::Touch> choosing = press({bounds.getMidX(), bounds.getMidY()});
        // The condition on `held` stands in the loop, so a quick press runs no frame at all and a
        // held one runs eight before its release.
        for (int i = 0; c.held && i < 8; ++i) {
            frame();
        }
        pointer->onTouchEnded(choosing.get(), nullptr);
        // Read right after the release with no frame in between: the build button must start the
        // mode within the release itself, or the click of the cases with 0 frames would find no
        // mode to go to.
        game::scenes::mapscene::MapBuildMode* build = scene->getActiveBuildMode();
        ASSERT_NE(build, nullptr) << "the build button started no build mode";
        for (int i = 0; i < c.framesAfter; ++i) {
            frame();
        }
        const glimmerix::ui::RefPtr<cocos2d::Touch> click = press(open);
        pointer->onTouchEnded(click.get(), nullptr);
        auto* marker = dynamic_cast<PlacementMarkerStreet*>(build->getMarker());
        ASSERT_NE(marker, nullptr);
        // Stage 1 means that the street has its start and waits for its end. The tile is compared
        // as well, so that a start set under the menu's button instead of under the click would be
        // noticed.
        EXPECT_EQ(marker->getStage(), 1) << "the first click set no street start";
        EXPECT_EQ(marker->getStartTile(), openTile);
        // The mode's first frame keeps the start.
        frame();
        // Checked once more after a frame, together with the marker's identity: a mode that set
        // itself up late and made a new marker, or reset the old one, would lose the start that
        // was just set.
        EXPECT_EQ(marker->getStage(), 1);
        EXPECT_EQ(build->getMarker(), marker);
        // Takes the street mode off the stack and lets half a second pass, so that the next case
        // opens its menu without a street mode left from this one.
        stack->clear();
        for (int i = 0; i < 10; ++i) {
            frame();
        }
    }
}

// The street mode stays on under a conversation: the conversation hides the mode's bar and takes
// the click that closes it, on its panel or beside it over the map, and the mode shows its bar
// again; the next click on the map is the street's.
TEST_F(MapHudGlTest, AConversationOverTheStreetModeTakesItsClosingClickAndTheModeShowsAgain)
{
    using game::scenes::mapscene::PlacementMarkerStreet;
    using game::scenes::mapscene::TileMapLayer;
    constexpr float Frame = 0.05f;
    glimmerix::ui::PointerAdapter* pointer = scene->getRootLayer()->getPointerAdapter();
    auto frame = [this, pointer]() { playFrame(pointer, Frame); };
    auto click = [pointer](const cocos2d::Vec2& at) {
        const glimmerix::ui::RefPtr<cocos2d::Touch> touch = pressAt(pointer, at);
        pointer->onTouchEnded(touch.get(), nullptr);
    };
    // On the map and drawn: in the scene, with no hidden node above it.
    auto onScreen = [this](cocos2d::Node* node) {
        for (; node; node = node->getParent()) {
            if (!node->isVisible()) {
                return false;
            }
            if (node == scene) {
                return true;
            }
        }
        return false;
    };
    // An open tile in the lower left of the view, clear of the conversation's panel and of the
    // mode's bar.
    TileMapLayer* layer = scene->getTileMapLayer();
    cocos2d::Vec2 open;
    {
        glimmerix::ui::RefPtr<PlacementMarkerStreet> probe(PlacementMarkerStreet::create(layer, nullptr));
        ASSERT_NE(probe.get(), nullptr);
        bool found = false;
        // Searches the area between a tenth and 30 percent of the view's width, from 80 units
        // above the bottom up to 30 percent of its height. The assertion on the panel below
        // confirms that the point found lies outside the conversation.
        for (float y = 80.0f; y <= float(Height) * 0.3f && !found; y += 16.0f) {
            for (float x = float(Width) * 0.1f; x <= float(Width) * 0.3f && !found; x += 16.0f) {
                open = cocos2d::Vec2(x, y);
                found = probe->isPlaceable(layer->positionToTile(layer->viewToLayer(open), true));
            }
        }
        ASSERT_TRUE(found);
    }
    ui->toggleStreetBuildMode();
    game::scenes::mapscene::MapBuildMode* build = scene->getActiveBuildMode();
    ASSERT_NE(build, nullptr);
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    auto* marker = dynamic_cast<PlacementMarkerStreet*>(build->getMarker());
    ASSERT_NE(marker, nullptr);

    // Closes one conversation by a click on its panel and a second one by a click on the open tile
    // beside it. The second is the harder case, since the same point on the map would start a
    // street.
    for (const bool onPanel : {true, false}) {
        SCOPED_TRACE(onPanel ? "closed on its panel" : "closed beside it");
        game::QuestConversation conversation(1);
        conversation[0].message = "T_QUEST_TEXT";
        ui->showQuestDialogue(conversation);
        glimmerix::ui::RefPtr<vhui::DialogPopupWidget> popup(dynamic_cast<vhui::DialogPopupWidget*>(top()));
        ASSERT_NE(popup.get(), nullptr);
        // Twenty frames of 0.05 seconds make one second, enough for the popup to fade in and for
        // its input lock to end; a click during the lock would not close it.
        for (int i = 0; i < 20; ++i) {
            frame();
        }
        ASSERT_FALSE(popup->isInputLocked());
        EXPECT_FALSE(build->isVisible()) << "the mode's bar shows over the conversation";
        const cocos2d::Rect panel = popup->getWorldBounds();
        // If the open point lay under the panel, the two cases would be the same click, and the
        // closing click over the bare map would not be tested.
        ASSERT_FALSE(panel.containsPoint(open));
        click(onPanel ? cocos2d::Vec2(panel.getMidX(), panel.getMidY()) : open);
        // The build mode is itself a state on the stack, so closing the conversation brings it
        // back to the top. Comparing with `build` also shows that the mode was kept and not
        // started anew.
        ASSERT_EQ(top(), build) << "the click did not close the conversation";
        // Half a second passes before the stage is read, so that a street started late, by a click
        // passed on in a following frame, would be caught as well.
        for (int i = 0; i < 10; ++i) {
            frame();
        }
        EXPECT_EQ(marker->getStage(), 0) << "the closing click started a street";
        EXPECT_EQ(scene->getActiveBuildMode(), build);
        EXPECT_EQ(build->getMarker(), marker);
        EXPECT_TRUE(build->isVisible()) << "the mode is on without its bar";
        ASSERT_NE(build->getGroupSelection(), nullptr);
        EXPECT_TRUE(build->getGroupSelection()->isVisible());
        EXPECT_TRUE(onScreen(marker)) << "the mode is on without its marker";
    }
    // A window in between leaves the mode on with its bar and its marker too.
    send("menu.ingame");
    ASSERT_NE(ui->getIngameMenu(), nullptr);
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    // An in-game window hides the bar just as the conversation did. After it closes, the same mode
    // must be back with both its bar and its marker.
    EXPECT_FALSE(build->isVisible());
    send("menu.ingame");
    ASSERT_EQ(ui->getIngameMenu(), nullptr);
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_EQ(scene->getActiveBuildMode(), build);
    EXPECT_TRUE(build->isVisible());
    EXPECT_TRUE(onScreen(marker));
    // The same point that closed the second conversation now starts the street. This also proves
    // that the tile was usable, so that the earlier stage of 0 came from the conversation taking
    // the click.
    click(open);
    EXPECT_EQ(marker->getStage(), 1) << "the next click started no street";
}

TEST_F(MapHudGlTest, AWindowPausesTheGameAndStopsTheZoomAndClosingItResumesAtNormalSpeed)
{
    game::scenes::mapscene::GameController* controller = scene->getGameController();
    TileMapWidget* map = scene->getMapWidget();
    // Sets up two things for the window to end: fast-forward at speed 5, and a zoom key that is
    // pressed here and not released in this test.
    EXPECT_EQ(send("ingame.ffwd.toggle"), glimmerix::ui::Command::HandledNoRepeat);
    EXPECT_FLOAT_EQ(controller->getSpeed(), 5.0f);
    send("ingame.ffwd.start");
    EXPECT_FLOAT_EQ(controller->getSpeed(), 5.0f);
    map->onZoomKeyPressed(ZoomInKey);

    send("menu.ingame");
    ASSERT_NE(ui->getIngameMenu(), nullptr);
    EXPECT_FALSE(controller->isRunning());
    // No release of the key has arrived, so the window itself must stop the zoom. Otherwise the
    // map would go on zooming behind it for as long as the release goes missing.
    EXPECT_FLOAT_EQ(map->getZoomRate(), 0.0f);
    send("menu.ingame");
    EXPECT_EQ(ui->getIngameMenu(), nullptr);
    EXPECT_TRUE(controller->isRunning());
    EXPECT_FLOAT_EQ(controller->getSpeed(), 1.0f) << "fast-forward is not restored";
    // A late stop command, as when the fast-forward key is let go after the window has closed,
    // must leave the normal speed as it is.
    send("ingame.ffwd.stop");
    EXPECT_FLOAT_EQ(controller->getSpeed(), 1.0f);
}

TEST_F(MapHudGlTest, KeysOpenTheWindowsAndTheCameraKeysScroll)
{
    // Pairs each key command with the getter of the window it should open. The getter is called
    // anew after each step, because the window behind it comes and goes.
    const std::pair<const char*, std::function<glimmerix::ui::UiState*()>> cases[] = {
        {"menu.buildmenu", [this]() { return ui->getBuildMenu(); }},
        {"menu.eventsmenu", [this]() { return ui->getEventsMenu(); }},
        {"menu.options", [this]() { return ui->getOptionsMenu(); }},
        {"menu.ingame.military", [this]() { return ui->getIngameMenu(); }},
    };
    for (const auto& [command, field] : cases) {
        send(command);
        ASSERT_NE(field(), nullptr) << command;
        EXPECT_EQ(top(), field()) << command;
        // The window's own close command or the map's toggle closes it again; the events menu
        // has no close command and stops its key, so back closes it.
        const std::string close = command == std::string("menu.ingame.military") ? "menu.ingame"
                                  : command == std::string("menu.eventsmenu")    ? "command.back"
                                                                                 : command;
        send(close);
        EXPECT_EQ(field(), nullptr) << command;
    }
    game::scenes::mapscene::TileMapLayer* layer = scene->getTileMapLayer();
    // At the largest zoom the map is bigger than the view; a map that fits into the view would
    // have nowhere to scroll.
    layer->setZoom(layer->getZoomLimits().maxZoom);
    for (const char* command : {"ingame.camera.right", "ingame.camera.up"}) {
        const cocos2d::Vec2 before = layer->getPosition();
        // Handled lets a held key repeat the command, which scrolling needs. A toggle such as
        // fast-forward answers HandledNoRepeat instead, or it would switch back and forth while
        // its key is down.
        EXPECT_EQ(send(command), glimmerix::ui::Command::Handled) << "repeats while held";
        for (int frame = 0; frame < 5; ++frame) {
            layer->update(1.0f / 60.0f);
        }
        EXPECT_NE(layer->getPosition(), before) << command;
    }
}

// F10 hides the HUD for a picture of the town: the quest's tip and markers at the map's objects go
// with it (the tip stood over the map alone) and come back with it.
TEST_F(MapHudGlTest, DisablingTheUiTwiceRestoresTheHud)
{
    Overlay* overlay = scene->getOverlay();
    TileMapWidget* map = scene->getMapWidget();
    game::scenes::mapscene::MapObjectsLayer* objects = scene->getTileMapLayer()->getObjectsLayer();
    // The persistent tip and the marker are placed on the map and not in the overlay. Hiding the
    // overlay alone would leave them standing, so their containers are checked separately below.
    ASSERT_TRUE(scene->getGameInstance()->showTooltip("building_hq", "T_QUEST_STARTER_WELCOME_TITLE",
                                                      "T_QUEST_STARTER_WELCOME_DESC", "persistent"));
    ui->addMapMarker(scene->getGameInstance()->getMap()->getBuildings().front());
    frames(0.5f);
    ASSERT_EQ(map->getMapObjectTooltipContainer()->getTooltips().size(), 1u);
    EXPECT_EQ(map->getMapObjectTooltipContainer()->getVisibility(), glimmerix::ui::Visible);
    send("special.ui.disable");
    EXPECT_EQ(overlay->getVisibility(), glimmerix::ui::Hidden);
    EXPECT_FALSE(scene->getTileMapLayer()->getHudNode()->isVisible());
    EXPECT_FALSE(objects->showIcons);
    EXPECT_EQ(map->getMapObjectTooltipContainer()->getVisibility(), glimmerix::ui::Hidden) << "the tip stays";
    EXPECT_EQ(map->getMarkerContainer()->getVisibility(), glimmerix::ui::Hidden) << "the marker stays";
    // A window opened and closed meanwhile does not bring them back.
    ui->toggleIngameMenu();
    advance(0.3f);
    ui->toggleIngameMenu();
    advance(0.6f);
    // A closing window normally brings the map's tips back. Here the switched-off HUD must win, so
    // the containers' visibility depends on both conditions and not on whichever changed last.
    EXPECT_EQ(map->getMapObjectTooltipContainer()->getVisibility(), glimmerix::ui::Hidden);
    send("special.ui.disable");
    EXPECT_EQ(overlay->getVisibility(), glimmerix::ui::Visible);
    EXPECT_TRUE(scene->getTileMapLayer()->getHudNode()->isVisible());
    EXPECT_TRUE(objects->showIcons);
    EXPECT_EQ(map->getMapObjectTooltipContainer()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(map->getMarkerContainer()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(map->getMapObjectTooltipContainer()->getTooltips().size(), 1u) << "the tip was closed";
}

// Follows two popups through the overlay's queue. A popup enqueued while none is showing is shown
// within the call, and its finish() shows the next one at once, so this test runs no frame.
TEST_F(MapHudGlTest, PopupsShowStrictlyOneAfterAnother)
{
    Overlay* overlay = scene->getOverlay();
    auto* first = glimmerix::ui::Widget::create<ManualPopup>();
    auto* second = glimmerix::ui::Widget::create<ManualPopup>();
    overlay->enqueuePopup(first);
    overlay->enqueuePopup(second);
    EXPECT_EQ(first->shown, 1);
    EXPECT_EQ(second->shown, 0) << "the second waits";
    EXPECT_EQ(overlay->getPopupFrame()->getContent(), first);
    first->end();
    EXPECT_EQ(second->shown, 1);
    EXPECT_EQ(overlay->getPopupFrame()->getContent(), second);
    second->end();
    EXPECT_TRUE(overlay->getPopupQueue().empty());
    // After the last popup has finished, the frame must let go of its content as well. Otherwise
    // the finished popup would stay on the screen with nothing left to take it away.
    EXPECT_EQ(overlay->getPopupFrame()->getContent(), nullptr);
}

TEST_F(MapHudGlTest, APopupThatCannotPlayLetsTheNextOneShow)
{
    // The level-up skeleton is missing (a resource tree without it); the popup behind it still shows.
    Overlay* overlay = scene->getOverlay();
    vhtest::TempDir emptyTree;
    // Points the resource root at an empty folder just while the popup is created, so that its
    // skeleton cannot be found. The root is shared by the whole process and is set back at once,
    // before anything else loads a resource.
    qvutil::setLocationRoot(qvutil::Resources, emptyTree.path());
    auto* levelUp = vhui::LevelUpPopupWidget::create(scene->getGameInstance(), 1, 2);
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    ASSERT_NE(levelUp, nullptr);
    EXPECT_EQ(levelUp->getSkeletonNode(), nullptr);
    auto* behind = glimmerix::ui::Widget::create<ManualPopup>();
    overlay->enqueuePopup(levelUp);
    overlay->enqueuePopup(behind);
    // The broken popup takes its turn first and does not give up within the enqueue call. It
    // finishes in a following update, which is why the one behind it is shown only after time has
    // passed.
    EXPECT_EQ(behind->shown, 0);
    advance(0.05f);
    EXPECT_EQ(behind->shown, 1);
}

// Reports speeds to the overlay directly, without changing the game's own, and reads the label
// after each report.
TEST_F(MapHudGlTest, TheSpeedLabelShowsForFastSpeedsOnly)
{
    Overlay* overlay = scene->getOverlay();
    overlay->onGameSpeedChanged(2, 5.0f);
    ASSERT_TRUE(overlay->isFastForwardShown());
    // The string is the multiplication sign followed by the speed as a whole number, so a speed of
    // 5 reads as "times 5".
    EXPECT_EQ(overlay->getFastForwardLabel()->getString(), "\u00d75");
    overlay->onGameSpeedChanged(2, 5.0f);
    EXPECT_TRUE(overlay->isFastForwardShown());
    // The second report of the same speed must keep the animation that runs. Starting another
    // would leave two actions on the label, both changing it.
    EXPECT_EQ(overlay->getFastForwardLabel()->getNumberOfRunningActions(), 1u) << "not started again";
    overlay->onGameSpeedChanged(1, 1.0f);
    EXPECT_FALSE(overlay->isFastForwardShown());
    overlay->onGameSpeedChanged(2, 5.0f);
    overlay->onGameSpeedChanged(0, 0.0f);
    EXPECT_FALSE(overlay->isFastForwardShown()) << "pausing hides it";
}

// A gamepad turns the hint bar on and takes the toolbar away, and touch input does the reverse.
// The switch back is tested too, so that neither part stays in the state of the mode before.
TEST_F(MapHudGlTest, TheInputModeSwitchesBetweenHintBarAndToolbar)
{
    Overlay* overlay = scene->getOverlay();
    overlay->onControlModeChanged(vhui::VHControllerManager::ModeController);
    EXPECT_TRUE(overlay->getHintBar()->isGamepadActive());
    EXPECT_EQ(overlay->getSideToolbar()->getVisibility(), glimmerix::ui::Hidden);
    overlay->onControlModeChanged(vhui::VHControllerManager::ModeTouch);
    EXPECT_FALSE(overlay->getHintBar()->isGamepadActive());
    EXPECT_EQ(overlay->getSideToolbar()->getVisibility(), glimmerix::ui::Visible);
}

TEST_F(MapHudGlTest, ClickingTheNotificationAreaWithAWindowOpenDoesNothing)
{
    ui->toggleBuildMenu();
    // getOnAction returns the area's callback, and the second pair of brackets calls it, as a
    // click on the area would. With a window open it must do nothing; the same call with the
    // window closed then proves that the callback works at all.
    scene->getOverlay()->getNotificationArea()->getOnAction()();
    EXPECT_EQ(ui->getEventsMenu(), nullptr);
    ui->toggleBuildMenu();
    scene->getOverlay()->getNotificationArea()->getOnAction()();
    EXPECT_NE(ui->getEventsMenu(), nullptr);
}

TEST_F(MapHudGlTest, ToolbarButtonsToggleTheirWindowsAndFollowTheViews)
{
    // The recorder must exist before the first press, because the click sounds counted further
    // down are taken from the requests it collects during its lifetime.
    testsupport::ScopedSoundRecorder recorder;
    vhui::ActionInfoBarPointerWidget* toolbar = scene->getOverlay()->getSideToolbar();
    auto* build = toolbar->getButton(vhui::ActionInfoBarPointerWidget::Build);
    EXPECT_EQ(build->getGlowImage(), "ui_big_button_glow.png");
    EXPECT_EQ(build->getActiveImage(), "ui_big_button_active.png");
    build->press();
    ASSERT_NE(ui->getBuildMenu(), nullptr);
    advance(0.5f);
    // The button follows the window and not its own press: it is active while the window is open
    // and no longer active once the window has closed.
    EXPECT_TRUE(build->isActive());
    build->press();
    EXPECT_EQ(ui->getBuildMenu(), nullptr);
    EXPECT_FALSE(build->isActive());
    // Counts the click sound alone among the requests, since the windows may play sounds of their
    // own. Two presses must give two clicks, the one that opens the window and the one that closes
    // it.
    int clicks = 0;
    for (const auto& request : recorder.getRequests()) {
        clicks += request.soundId == vhui::ActionInfoBarPointerWidget::ClickSound ? 1 : 0;
    }
    EXPECT_EQ(clicks, 2);

    // The erase mode's view shows the erase panel; other ids change nothing.
    toolbar->onViewOpened(vhui::ActionInfoBarPointerWidget::EraseModeViewId, nullptr);
    EXPECT_TRUE(toolbar->getButton(vhui::ActionInfoBarPointerWidget::Delete)->isActive());
    EXPECT_EQ(toolbar->getEraseArea()->getVisibility(), glimmerix::ui::Visible);
    // This opened id and the closed one after it are not the erase mode's view id. Neither may
    // touch the erase panel, which must go on showing until its own view is reported closed.
    toolbar->onViewOpened("erase_mode", nullptr);
    toolbar->onViewClosed("some_view", nullptr);
    EXPECT_EQ(toolbar->getEraseArea()->getVisibility(), glimmerix::ui::Visible);
    toolbar->onViewClosed(vhui::ActionInfoBarPointerWidget::EraseModeViewId, nullptr);
    EXPECT_EQ(toolbar->getEraseArea()->getVisibility(), glimmerix::ui::Hidden);
}

// The toolbar's buttons still open their windows over the level end and over a conversation, but
// what the player must answer or read comes back when the window closes, a conversation at the
// statement it showed; a second window in a row changes nothing of that.
TEST_F(MapHudGlTest, AToolbarWindowOverTheLevelEndOrAConversationHandsItBackWhenItCloses)
{
    vhui::ActionInfoBarPointerWidget* toolbar = scene->getOverlay()->getSideToolbar();
    auto* statistics = toolbar->getButton(vhui::ActionInfoBarPointerWidget::Statistics);
    auto* settings = toolbar->getButton(vhui::ActionInfoBarPointerWidget::Settings);
    // Each case opens something the player has to answer or read. The same sequence of presses
    // then runs over both.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"level end", [this]() { ui->showLevelEnd(game::LevelendInfo()); }},
        {"conversation",
         [this]() {
             game::QuestConversation conversation(2);
             conversation[0].message = "T_QUEST_TEXT";
             conversation[1].message = "T_QUEST_TEXT";
             ui->showQuestDialogue(conversation);
         }},
    };
    for (const auto& [name, open] : cases) {
        SCOPED_TRACE(name);
        open();
        // Holds the state by reference, so that it can still be compared with the top of the stack
        // after the windows have put it aside.
        glimmerix::ui::RefPtr<glimmerix::ui::UiState> shown(top());
        ASSERT_NE(shown.get(), nullptr);
        advance(1.0f);
        auto* popup = dynamic_cast<vhui::DialogPopupWidget*>(shown.get());
        if (popup) {
            // Two calls reach the second statement either way. If the text is still being typed,
            // the first completes it and the second advances; if it is complete, the first
            // advances and the second falls into the lock that follows a new statement.
            popup->onContinue();
            popup->onContinue();
            ASSERT_EQ(popup->getCurrentIndex(), 1);
        }

        // Statistics opens and closes the in-game window, then Settings does the same with the
        // options window. The covered state must come back on top both times, so being put aside
        // twice must not lose it.
        statistics->press();
        ASSERT_NE(ui->getIngameMenu(), nullptr);
        EXPECT_EQ(top(), ui->getIngameMenu());
        advance(0.3f);
        statistics->press();
        advance(0.5f);
        EXPECT_EQ(ui->getIngameMenu(), nullptr);
        EXPECT_EQ(top(), shown.get()) << "lost under the window";
        settings->press();
        ASSERT_NE(ui->getOptionsMenu(), nullptr);
        advance(0.5f);
        settings->press();
        advance(0.5f);
        ASSERT_EQ(top(), shown.get());
        // Being on top is not enough: the state must be open again and must cover the map, or it
        // would stand there without taking input or with the map's tips showing through.
        EXPECT_EQ(shown->getState(), glimmerix::ui::UiView::Open);
        EXPECT_TRUE(scene->getOverlay()->isMapCovered());
        if (popup) {
            EXPECT_EQ(popup->getCurrentIndex(), 1) << "the conversation started again";
        }
        // After the state itself is closed nothing may be left, neither on the stack nor in the
        // queue. A copy that was queued when a window covered it would show up here.
        shown->close();
        advance(0.5f);
        EXPECT_EQ(top(), nullptr);
        EXPECT_TRUE(stack->getQueue().empty());
    }
}

TEST_F(MapHudGlTest, TheSaveIconReadsTheOutcomeOnlyAtTheEndOfAPulse)
{
    game::scenes::mapscene::SavingAnimationWidget* icon = scene->getOverlay()->getSavingAnimation();
    cocos2d::Node* node = icon->getFrame()->getInnerNode();
    icon->play();
    // The result is set right after the start, before the first pulse has run. At 0.9 seconds the
    // icon must still be showing, and at 1.5 seconds in total it must be gone.
    icon->setState(game::scenes::mapscene::SavingAnimationWidget::Finished);
    advance(0.9f);
    EXPECT_TRUE(icon->isShown()) << "the first pulse runs to its end";
    advance(0.6f);
    EXPECT_FALSE(icon->isShown());

    icon->play();
    icon->setState(game::scenes::mapscene::SavingAnimationWidget::Failed);
    // A failure is read at the end of a pulse as well: 1.05 seconds is just past the first one,
    // when the icon has turned red. After 1.75 seconds in total it has gone.
    advance(1.05f);
    EXPECT_EQ(node->getColor(), cocos2d::Color3B(255, 0, 0));
    advance(0.7f);
    EXPECT_FALSE(icon->isShown());
    // A new save starts over from the beginning: the red of the failure before is taken back to
    // white and the opacity to 0, from where the icon fades in.
    icon->play();
    EXPECT_EQ(node->getColor(), cocos2d::Color3B(255, 255, 255));
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(MapHudGlTest, AnEmptyTitleTakesNoLineAndOnlyModalTooltipsShowTheDismissHint)
{
    auto* tooltip = vhui::makeWidget<vhui::SimpleTooltipWidget>();
    tooltip->setText("some text");
    EXPECT_EQ(tooltip->getTitleLabel()->getVisibility(), glimmerix::ui::Collapsed);
    // Measured without a title, with limits far larger than the text needs. The height must grow
    // once a title is set, which shows that an empty title label takes no room instead of leaving
    // a blank line.
    const cocos2d::Size plain = tooltip->measure(1000, 1000);
    tooltip->setTitle("A title");
    EXPECT_EQ(tooltip->getTitleLabel()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_GT(tooltip->measure(1000, 1000).height, plain.height);
    tooltip->setTitle("");
    EXPECT_EQ(tooltip->getTitleLabel()->getVisibility(), glimmerix::ui::Collapsed);
    EXPECT_EQ(tooltip->getMouseHints()->getVisibility(), glimmerix::ui::Collapsed);
    tooltip->showDismissHints();
    EXPECT_EQ(tooltip->getMouseHints()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(tooltip->getGamepadHints()->getVisibility(), glimmerix::ui::Visible);
}

// Follows a conversation of two statements by time. The waits of 0.55 seconds are chosen just
// beyond the half second of the lock, while the 90 letters are still being typed.
TEST_F(MapHudGlTest, InputIsLockedAfterEachStatementAndContinueTypesThenAdvancesThenCloses)
{
    game::QuestConversation statements(2);
    // Long enough to type for more than a second.
    statements[0].message = std::string(90, 'a');
    statements[1].message = std::string(90, 'b');
    auto* popup = vhui::makeWidget<vhui::DialogPopupWidget>();
    popup->setStatements(statements);
    stack->enqueue(popup);
    ASSERT_EQ(top(), popup);
    cocos2d::Director::getInstance()->getRenderer()->clear();
    scene->visit();
    // The index is -1 while the popup fades in. No statement is current yet, so code that reads
    // the index must expect this value.
    EXPECT_EQ(popup->getCurrentIndex(), -1);
    advance(0.3f);
    ASSERT_EQ(popup->getCurrentIndex(), 0) << "the first shows once the fade has ended";
    EXPECT_TRUE(popup->isInputLocked());
    EXPECT_TRUE(popup->isTyping());
    // During the lock both continue and skip must have no effect, so a player who is still
    // clicking from before does not lose the first text unread.
    popup->onContinue();
    popup->onSkip();
    EXPECT_EQ(popup->getCurrentIndex(), 0) << "locked";
    EXPECT_TRUE(popup->isTyping());
    advance(0.55f);
    EXPECT_TRUE(popup->isTyping());
    popup->onContinue();
    EXPECT_FALSE(popup->isTyping()) << "the first continue completes the text";
    EXPECT_EQ(popup->getCurrentIndex(), 0);
    popup->onContinue();
    EXPECT_EQ(popup->getCurrentIndex(), 1) << "the second advances";
    // Comes right after the advance, so it falls into the new statement's lock and must not
    // complete its text. After the next 0.55 seconds the two calls count again: one completes the
    // text, the other closes the popup.
    popup->onContinue();
    EXPECT_TRUE(popup->isTyping()) << "locked again";
    advance(0.55f);
    popup->onContinue();
    popup->onContinue();
    EXPECT_TRUE(stack->getStates().empty()) << "the last statement closes it";
}

// A click just after the player closed a conversation reaches what lies under the pointer, a
// building (its context menu) or the toolbar's build button: in the frame the popup closed, while
// it fades out, in the frame its node goes and after; its press and release in one frame or in two.
TEST_F(MapHudGlTest, AClickJustAfterAConversationClosedReachesTheMapAndTheToolbar)
{
    using game::scenes::mapscene::TileMapLayer;
    constexpr float Frame = 0.05f;
    glimmerix::ui::PointerAdapter* pointer = scene->getRootLayer()->getPointerAdapter();
    auto frame = [this]() {
        cocos2d::Director::getInstance()->getScheduler()->update(Frame);
        cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
        renderer->clear();
        scene->visit();
        renderer->render();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    };
    auto press = [pointer](const cocos2d::Vec2& at) { return pressAt(pointer, at); };

    // A building with a context menu in the middle of the view, and a point of it.
    TileMapLayer* layer = scene->getTileMapLayer();
    game::map::Building* building = nullptr;
    cocos2d::Vec2 onBuilding;
    // Looks for a building that can be hit by a click. Each candidate that has a context menu is
    // brought to the middle of the view at once, and a frame is drawn so that the hit test sees
    // the new position.
    for (game::map::Building* candidate : scene->getGameInstance()->getMap()->getBuildings()) {
        const game::map::BuildingClass* type = candidate->getBuildingClass();
        if (building || !type || (type->getFlags() & TileMapLayer::ContextMenuClassFlag) == 0) {
            continue;
        }
        layer->moveCameraToObject(candidate, 0.0f);
        frame();
        // Probes a grid of 21 by 21 points, 6 units apart, around the middle. A point counts only
        // if the topmost object there is the candidate itself, since a neighbour in front would
        // take the click; the loops stop there, so `onBuilding` keeps that point.
        for (float dy = -60.0f; dy <= 60.0f && !building; dy += 6.0f) {
            for (float dx = -60.0f; dx <= 60.0f && !building; dx += 6.0f) {
                onBuilding = cocos2d::Vec2(float(Width) / 2.0f + dx, float(Height) / 2.0f + dy);
                building = layer->objectAt(onBuilding, 0) == candidate ? candidate : nullptr;
            }
        }
    }
    ASSERT_NE(building, nullptr);
    int menus = 0;
    // The hook counts the requests for a context menu. The counter is captured by reference, so
    // the test can set it back to 0 between the cases.
    layer->setContextMenuHook([&menus](game::map::Building*, const cocos2d::Vec2&) { ++menus; });
    const cocos2d::Rect button = scene->getOverlay()
                                     ->getSideToolbar()
                                     ->getButton(vhui::ActionInfoBarPointerWidget::Build)
                                     ->getWorldBounds();
    const cocos2d::Vec2 onButton(button.getMidX(), button.getMidY());

    bool fading = false;
    bool gone = false;
    // Runs 16 cases: 0 to 7 frames between the closing click and the next one, each time for the
    // building and for the toolbar. At 0.05 seconds a frame this covers the first 0.35 seconds
    // after the closing.
    for (int framesAfter = 0; framesAfter < 8; ++framesAfter) {
        for (const bool toolbar : {false, true}) {
            game::QuestConversation conversation(1);
            conversation[0].message = "T_QUEST_TEXT";
            ui->showQuestDialogue(conversation);
            glimmerix::ui::RefPtr<vhui::DialogPopupWidget> popup(
                dynamic_cast<vhui::DialogPopupWidget*>(top()));
            ASSERT_NE(popup.get(), nullptr);
            for (int i = 0; i < 20; ++i) {
                frame();
            }
            ASSERT_FALSE(popup->isInputLocked());
            const cocos2d::Rect panel = popup->getWorldBounds();
            const glimmerix::ui::RefPtr<cocos2d::Touch> closing = press({panel.getMidX(), panel.getMidY()});
            pointer->onTouchEnded(closing.get(), nullptr);
            // The state must leave the stack within the click that closes it, although its node
            // may still be fading out. The clicks below depend on this difference between being
            // closed and being gone.
            ASSERT_TRUE(stack->getStates().empty()) << "the click on the popup closes it";
            EXPECT_EQ(menus, 0) << "the click on the popup reached the map";

            for (int i = 0; i < framesAfter; ++i) {
                frame();
            }
            // The reference held by the test keeps the popup readable after its node has been
            // taken out. A missing parent then tells that the fade has ended.
            const bool attached = popup->getParent() != nullptr;
            fading = fading || attached;
            gone = gone || !attached;
            const glimmerix::ui::RefPtr<cocos2d::Touch> click = press(toolbar ? onButton : onBuilding);
            // With an odd number of frames the press and the release fall into two frames, with an
            // even number into one. Both kinds of click are thus tested while the popup fades and
            // after it has gone.
            if (framesAfter % 2 == 1) {
                frame();
            }
            pointer->onTouchEnded(click.get(), nullptr);
            frame();
            if (toolbar) {
                EXPECT_NE(ui->getBuildMenu(), nullptr)
                    << framesAfter << " frames after, the popup " << (attached ? "fading" : "gone");
            } else {
                EXPECT_EQ(menus, 1) << framesAfter << " frames after, the popup "
                                    << (attached ? "fading" : "gone");
            }
            // Sets the counter back and closes what the click opened, then waits half a second, so
            // that the next conversation does not queue behind a window.
            menus = 0;
            stack->clear();
            for (int i = 0; i < 10; ++i) {
                frame();
            }
        }
    }
    // Makes sure that the chosen frame counts really met both phases. If the fade became much
    // shorter or longer, the loop could pass without having tested one of them.
    EXPECT_TRUE(fading && gone) << "the clicks came while the popup faded out and after it had gone";
}

TEST_F(MapHudGlTest, APortraitFollowsItsUnitUntilTheUnitLeavesTheMap)
{
    auto* portrait = vhui::makeWidget<vhui::UnitPortraitWidget>();
    EXPECT_EQ(portrait->getImageName(), vhui::UnitPortraitWidget::NoWorkerImage);
    ASSERT_FALSE(scene->getGameInstance()->getMap()->getUnits().empty());
    game::map::Unit* unit = scene->getGameInstance()->getMap()->getUnits().front();
    // Sets the same unit twice. One removal further down must then leave no registration behind,
    // so the second call must not have added the portrait as a listener again.
    portrait->setUnit(unit);
    portrait->setUnit(unit);
    EXPECT_NE(portrait->getImageName(), vhui::UnitPortraitWidget::NoWorkerImage);
    EXPECT_TRUE(unit->hasListener(portrait));
    unit->removeListener(portrait);
    EXPECT_FALSE(unit->hasListener(portrait)) << "registered once";
    // Puts the registration back that the check above took away, so that the portrait's own
    // removal has something to remove.
    unit->addListener(portrait);

    // The unit leaves the map: the portrait lets it go and keeps its picture.
    const std::string picture = portrait->getImageName();
    // Reports the removal to the portrait directly, while the unit itself stays on the map. The
    // unit can therefore still be asked afterwards whether the portrait listens to it.
    portrait->onObjectRemoved(unit);
    EXPECT_FALSE(unit->hasListener(portrait));
    EXPECT_EQ(portrait->getObservedUnit(), nullptr);
    EXPECT_EQ(portrait->getImageName(), picture);
    portrait->setUnit(nullptr);
    EXPECT_EQ(portrait->getImageName(), vhui::UnitPortraitWidget::NoWorkerImage);
}

TEST_F(MapHudGlTest, MoreInfoOpensItsTooltipsOnlyInsideAWindowAndNotBeforeTheDelay)
{
    // A widget that belongs to no window cannot open its tooltip, and says so by returning false.
    auto* outside = vhui::makeWidget<vhui::MoreInfoWidget>();
    outside->setTitle("T_MENU_ACTIONS_BUILDMENU");
    EXPECT_FALSE(outside->openModalTooltip()) << "outside any window";

    ui->toggleIngameMenu();
    auto* window = dynamic_cast<vhui::window::WindowBaseWidget*>(ui->getIngameMenu());
    ASSERT_NE(window, nullptr);
    auto* inside = vhui::makeWidget<vhui::MoreInfoWidget>();
    inside->setTitle("T_MENU_ACTIONS_BUILDMENU");
    inside->setText("T_MENU_ACTIONS_MOREINFO");
    window->getContentFrame()->setContent(inside);
    glimmerix::ui::PointerEvent event;
    event.location = cocos2d::Vec2(640.0f, 360.0f);
    inside->onPointerEnter(event);
    // The pointer stays for 0.3 seconds and is then away for 0.5. In all 0.8 seconds pass since it
    // entered, so a timer that went on running after the pointer left would have opened the
    // tooltip by now.
    advance(0.3f);
    inside->onPointerLeave(event);
    advance(0.5f);
    EXPECT_EQ(inside->getHoverTooltip(), nullptr) << "left within half a second";
    inside->onPointerEnter(event);
    advance(0.6f);
    EXPECT_NE(inside->getHoverTooltip(), nullptr);
    inside->onPointerLeave(event);
    EXPECT_EQ(inside->getHoverTooltip(), nullptr);

    EXPECT_TRUE(inside->openModalTooltip());
    EXPECT_NE(dynamic_cast<vhui::TooltipUiStateWidget*>(top()), nullptr);
    // The window stays at the front of the states with the tooltip's state above it, so dismissing
    // the tooltip leads back to the window.
    EXPECT_EQ(stack->getStates().front().get(), window) << "over the window";
}

TEST_F(MapHudGlTest, TheLevelUpPopupNamesTheResearchesOfTheLevelsJustReached)
{
    game::GameInstance* game = scene->getGameInstance();
    const game::ResearchCatalogue* catalogue = game->getResearchHandler()->getCatalogue();
    ASSERT_NE(catalogue, nullptr);
    // Counts the researches whose level lies above `previous` and up to `reached`. From 1 to 3
    // that means levels 2 and 3: those of level 1 were announced before, and those of level 3 have
    // just come in.
    auto between = [catalogue](int previous, int reached) {
        int count = 0;
        for (const auto& category : *catalogue) {
            for (const game::Research* research : category.second) {
                count +=
                    research->requiredTownLevel > previous && research->requiredTownLevel <= reached ? 1 : 0;
            }
        }
        return count;
    };
    // The pairs cover the first level, a jump over two levels, the whole range from 0 to 20, and
    // the last level alone.
    for (const auto& [previous, reached] :
         {std::pair{0, 1}, std::pair{1, 3}, std::pair{0, 20}, std::pair{19, 20}}) {
        auto* popup = vhui::LevelUpPopupWidget::create(game, previous, reached);
        ASSERT_NE(popup, nullptr);
        const int lines = popup->getLineCount();
        EXPECT_EQ(lines, between(previous, reached)) << previous << " to " << reached;
        popup->show();
        // The animation follows the number of lines. One and two have their own; any other count,
        // including 0 and those above 3, plays the one for three.
        EXPECT_EQ(popup->getPlayedAnimation(), lines == 1   ? "levelup_1"
                                               : lines == 2 ? "levelup_2"
                                                            : "levelup_3");
        ASSERT_NE(popup->getLevelLabel(), nullptr);
        EXPECT_EQ(popup->getLevelLabel()->getString(),
                  qvutil::Localization::getTextRef("T_STATISTICS_MENU_RESEARCH_LEVEL") +
                      std::to_string(reached));
        // A label exists for each line in use and for no other. There are three places, so from
        // three researches on all of them are filled.
        for (int line = 0; line < 3; ++line) {
            EXPECT_EQ(popup->getLine(line) != nullptr, line < lines) << line;
        }
        // With four or more the third line gives a number instead of a name. Five researches give
        // two names and a third line that counts the remaining 3.
        if (lines >= 4) {
            EXPECT_EQ(popup->getLine(2)->getString(),
                      qvutil::Localization::getTextWithParameters({{"NUMBER", std::to_string(lines - 2)}},
                                                                  "T_STATISTICS_MENU_RESEARCH_UNLOCK_MORE"));
        }
    }
}

// The level's title and the researches' lines stand on the banner's ribbon between its tails, in
// every language and for every level's researches (a long line is drawn smaller).
TEST_F(MapHudGlTest, TheLevelUpsTitleAndLinesStayWithinItsBannerInEveryLanguage)
{
    game::GameInstance* game = scene->getGameInstance();
    qvutil::LanguageParserOSXStrings parser;
    for (const char* language : {"en", "de", "es", "fr", "ja"}) {
        qvutil::Localization::load(parser, game::LanguageFolder, qvutil::Locale(language, ""));
        // The first 20 rounds take one level each. In round 21 the previous level is 0 and min(21,
        // 20) gives 20, so that popup covers the whole range.
        for (int reached = 1; reached <= 21; ++reached) {
            // The last pair names every research at once, with the "more" line.
            const int previous = reached == 21 ? 0 : reached - 1;
            auto* popup = vhui::LevelUpPopupWidget::create(game, previous, std::min(reached, 20));
            ASSERT_NE(popup, nullptr);
            const float banner = popup->getSlotPictureWidth(vhui::LevelUpPopupWidget::BannerSlot);
            const float room = popup->getTextRoom();
            // Makes sure that the room was really measured: a missing picture could give a width
            // near 0, and one as wide as the whole banner would include the tails.
            ASSERT_GT(room, 300.0f) << "no ribbon to stand on";
            ASSERT_LT(room, banner);
            std::vector<cocos2d::BitmapLabel*> labels{popup->getLevelLabel()};
            for (int line = 0; line < 3; ++line) {
                if (popup->getLine(line)) {
                    labels.push_back(popup->getLine(line));
                }
            }
            for (cocos2d::BitmapLabel* label : labels) {
                ASSERT_NE(label, nullptr);
                EXPECT_GT(label->getContentSize().width, 0.0f);
                // The content size does not include the label's scale. A long text that has been
                // drawn smaller must therefore be judged by its width times its scale, with half a
                // unit for rounding.
                EXPECT_LE(label->getContentSize().width * label->getScaleX(), room + 0.5f)
                    << language << ": " << label->getString();
            }
        }
    }
    // The texts are shared by the whole process, so the language loaded last is taken out again
    // before other tests run.
    qvutil::Localization::clear();
}

TEST_F(MapHudGlTest, AnAchievementPopupShowsItsIconAndName)
{
    // Fills the table of achievements, from which the popup takes its entry. The first one is used
    // below, and its name is expected under the key for TUTORIAL.
    varnholt::achievements::initAchievements();
    ASSERT_FALSE(varnholt::achievements::getTable().empty());
    const varnholt::Achievement& achievement = varnholt::achievements::getTable().front();
    auto* popup = vhui::AchievementUnlockedPopupWidget::create(&achievement);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->getSkeletonNode(), nullptr) << "the skeleton ships";
    EXPECT_NE(popup->getIconSprite(), nullptr);
    ASSERT_NE(popup->getNameLabel(), nullptr);
    EXPECT_EQ(popup->getNameLabel()->getString(),
              qvutil::Localization::getTextRef("T_ACHIEVEMENT_" + std::string("TUTORIAL") + "_NAME"));
    // Without an achievement no popup is created. The overlay meets the same situation when it is
    // given an id that the table does not know, and must then leave its queue empty.
    EXPECT_EQ(vhui::AchievementUnlockedPopupWidget::create(nullptr), nullptr);
    // An id not in the table shows nothing.
    scene->getOverlay()->achievementCompleted("no.such.achievement.id");
    EXPECT_TRUE(scene->getOverlay()->getPopupQueue().empty());
}

// The event list's filter button stands clear of the sort caption, and its key clears the
// warnings: the HUD drops them at once, the game's
// properties keep the choice, the popup shows it when opened again, and a game loaded from the
// save hides warnings in a notification area built over it.
TEST_F(MapHudGlTest, TheEventFiltersWarningChoiceReachesTheHudAndTravelsWithTheSavedGame)
{
    // The senders have no content; the ticket center needs them to tell whose tickets are whose.
    // Each ticket has its own, so the two can be removed separately.
    struct Sender : game::ITicketSender {};
    Sender warned, told;
    // The first argument is the severity: 3 for the ticket that the warnings filter must hide, 0
    // for the one that must go on showing. The second ticket proves that the filter does not drop
    // everything.
    auto warning = std::make_shared<game::map::BuildingTicket>(3, "decaying", "T_W");
    auto info = std::make_shared<game::map::BuildingTicket>(0, "missing_worker", "T_I");
    game::GameInstance* game = scene->getGameInstance();
    game->getTicketCenter()->postTicket(&warned, warning);
    game->getTicketCenter()->postTicket(&told, info);
    vhui::NotificationDisplayAreaWidget* area = scene->getOverlay()->getNotificationArea()->getArea();
    // Finds a ticket by identity and not by its key, so the same function works for the HUD of the
    // running game and for that of the loaded one.
    const auto shows = [](vhui::NotificationDisplayAreaWidget* list,
                          const std::shared_ptr<game::TicketInfo>& t) {
        for (const auto& entry : list->getEntries()) {
            if (entry.ticket == t) {
                return true;
            }
        }
        return false;
    };
    // Hides the fixture's method of the same name within this test. It runs the scheduler in steps
    // of a sixtieth of a second and lays nothing out, so the scene is visited by hand before
    // bounds are read.
    const auto frames = [](float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        }
    };
    frames(1.0f);
    ASSERT_TRUE(shows(area, warning));

    // Opens the events menu and sends the filter's key to it. The menu has to be closed before the
    // call, because its toggle would close an open one; the result is null when the top state is
    // not the filter popup.
    const auto openFilter = [&]() -> vhui::TicketFilterPopupWidget* {
        ui->toggleEventsMenu();
        send(vhui::TicketListPage::FilterActionId);
        return dynamic_cast<vhui::TicketFilterPopupWidget*>(top());
    };
    ui->toggleEventsMenu();
    auto* events = dynamic_cast<vhui::window::WindowBaseWidget*>(ui->getEventsMenu());
    ASSERT_NE(events, nullptr);
    auto* list = dynamic_cast<vhui::TicketListPage*>(events->getCurrentPage());
    ASSERT_NE(list, nullptr);
    scene->visit();
    // The filter button stands above the header row (it hid the sort caption).
    const cocos2d::Rect filter = list->getFilterFrame()->getWorldBounds();
    const cocos2d::Rect caption = list->getSeverityHeader()->getWorldBounds();
    EXPECT_GT(filter.size.height, 0.0f);
    // The vertical axis points upwards, so the caption's upper edge must lie at or below the lower
    // edge of the filter button.
    EXPECT_LE(caption.getMaxY(), filter.getMinY()) << "the filter button covers the sort caption";
    ui->toggleEventsMenu();

    vhui::TicketFilterPopupWidget* popup = openFilter();
    ASSERT_NE(popup, nullptr) << "the filter key opened no popup";
    for (int severity = 0; severity < 5; ++severity) {
        EXPECT_TRUE(popup->getCheckBox(severity)->isChecked()) << "nothing stored yet: " << severity;
    }
    popup->getCheckBox(3)->setChecked(false);
    // The change is stored as soon as the box is unticked, without a button to confirm it. The
    // property holds the text "0", which is read as false further down.
    EXPECT_EQ(game->getProperties().getString("tickets.show.warnings"), "0");
    frames(2.0f);
    EXPECT_FALSE(shows(area, warning)) << "the HUD kept the warning";
    EXPECT_TRUE(shows(area, info));

    // Closes both the popup and the menu below it. openFilter can then open them anew, and the box
    // must take its state from the stored property, since the old popup is gone.
    stack->clear();
    popup = openFilter();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->getCheckBox(3)->isChecked());
    EXPECT_TRUE(popup->getCheckBox(4)->isChecked());
    stack->clear();
    // The tickets belong to senders that live in this test and not in the game, so they are taken
    // out before the game is saved.
    game->getTicketCenter()->removeTicketsOf(&warned);
    game->getTicketCenter()->removeTicketsOf(&told);

    qvutil::Directory folder("filter_slot", qvutil::SaveData);
    folder.create();
    std::shared_ptr<game::SaveGame> save = game::createSaveGame(*game, folder);
    ASSERT_NE(save, nullptr);
    save->save();
    auto stored = game::SaveGame::create(folder);
    // The header is read first, and the data only if that succeeded. Each step can fail by its own
    // result, and the reason is printed with the failure.
    ASSERT_TRUE(stored->readHeader() && stored->loadData()) << stored->getInvalidReason();
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> loaded = varnholt::createGameInstance(stored, &error);
    ASSERT_NE(loaded, nullptr) << error;
    ASSERT_TRUE(loaded->loadMap(*stored)) << loaded->getLoadError();
    // The default of true would apply if the property were missing, so a false can only come from
    // the save. The property for severity 4 was not changed and must still give true.
    EXPECT_FALSE(loaded->getProperties().get<bool>("tickets.show.warnings", true));
    EXPECT_TRUE(loaded->getProperties().get<bool>("tickets.show.fatals", true));
    {
        // The notification area is built over the loaded game and must be gone before that game's
        // subsystems are destroyed. The surrounding block ends its life in time.
        glimmerix::ui::RefPtr<vhui::MainNotificationDisplayAreaWidget> hud(
            vhui::MainNotificationDisplayAreaWidget::create(loaded.get()));
        // Posts the same two tickets to the loaded game, after its area has been built. The
        // warning must be filtered as it arrives and not by a later change of the setting.
        loaded->getTicketCenter()->postTicket(&warned, warning);
        loaded->getTicketCenter()->postTicket(&told, info);
        EXPECT_FALSE(shows(hud->getArea(), warning)) << "the loaded game shows warnings";
        EXPECT_TRUE(shows(hud->getArea(), info));
        loaded->getTicketCenter()->removeTicketsOf(&warned);
        loaded->getTicketCenter()->removeTicketsOf(&told);
    }
    loaded->destroySubsystems();
}

// Behind a conversation or a window the map shows blurred: the tooltips and markers at its objects
// wait hidden, still open, and come back with the map; a state that does not cover the map (a
// modal tooltip, the build mode) leaves them shown.
TEST_F(MapHudGlTest, MapTooltipsAndMarkersHideWhileAConversationOrAWindowCoversTheMap)
{
    TileMapWidget* map = scene->getMapWidget();
    game::GameInstance* game = scene->getGameInstance();
    ASSERT_TRUE(game->showTooltip("building_hq", "T_QUEST_STARTER_WELCOME_TITLE",
                                  "T_QUEST_STARTER_WELCOME_DESC", "persistent"));
    ui->addMapMarker(game->getMap()->getBuildings().front());
    ASSERT_EQ(map->getMapObjectTooltipContainer()->getTooltips().size(), 1u);
    ASSERT_EQ(map->getMarkerContainer()->getTooltips().size(), 1u);
    // Reads the tooltips' container and checks on the way that the markers' container agrees with
    // it, so each use of this function tests both.
    auto shown = [map]() {
        const bool tooltips = map->getMapObjectTooltipContainer()->getVisibility() == glimmerix::ui::Visible;
        EXPECT_EQ(map->getMarkerContainer()->getVisibility() == glimmerix::ui::Visible, tooltips);
        return tooltips;
    };
    // Being hidden must not mean being closed: the same tooltip has to stay in its container in a
    // state other than Closed, or there would be nothing left to bring back.
    auto stillOpen = [map]() {
        const auto& tooltips = map->getMapObjectTooltipContainer()->getTooltips();
        return tooltips.size() == 1u && tooltips.front()->getState() != glimmerix::ui::UiView::Closed;
    };
    EXPECT_TRUE(shown());

    const std::pair<const char*, std::function<void()>> coverers[] = {
        {"conversation",
         [this]() {
             game::QuestConversation conversation(1);
             conversation[0].message = "T_QUEST_TEXT";
             ui->showQuestDialogue(conversation);
         }},
        {"in-game window", [this]() { ui->toggleIngameMenu(); }},
        {"build window", [this]() { send("menu.buildmenu"); }},
    };
    for (const auto& [name, open] : coverers) {
        open();
        glimmerix::ui::UiState* state = top();
        ASSERT_NE(state, nullptr) << name;
        // Checked right after the state opens, with no frame in between, so the tips go at once.
        // After the closing, 0.6 seconds pass before they are expected back.
        EXPECT_FALSE(shown()) << name;
        EXPECT_TRUE(stillOpen()) << name;
        stack->remove(state);
        advance(0.6f);
        EXPECT_TRUE(shown()) << name << " closed";
        EXPECT_TRUE(stillOpen()) << name << " closed";
    }

    // The build mode covers nothing: the step's words stay in view while the player places what
    // it asks for, and give way only where the placement marker comes (the site the quest asks
    // for may lie under them).
    ui->toggleStreetBuildMode();
    game::scenes::mapscene::MapBuildMode* build = scene->getActiveBuildMode();
    ASSERT_NE(build, nullptr);
    frames(0.6f);
    EXPECT_TRUE(shown()) << "build mode";
    EXPECT_TRUE(stillOpen()) << "build mode";
    glimmerix::ui::UiView* tip = map->getMapObjectTooltipContainer()->getTooltips().front().get();
    auto* content = dynamic_cast<glimmerix::ui::TooltipWidget*>(tip)->getContent();
    cocos2d::Node* marker = build->getMarker();
    ASSERT_NE(marker, nullptr);
    const cocos2d::Rect words = content->getWorldBounds();
    // A place one tip's width to the left of the words: for a tip from x = 400 to 600 this is x =
    // 200. The marker's position is set in its parent's space, hence the conversion from screen
    // coordinates.
    const cocos2d::Vec2 away = marker->getParent()->convertToNodeSpace(
        cocos2d::Vec2(words.getMinX() - words.size.width, words.getMidY()));
    build->moveMarkerTo(away, false);
    frames(0.6f);
    EXPECT_EQ(tip->getState(), glimmerix::ui::UiView::Open) << "the words go with the marker away from them";
    build->moveMarkerTo(
        marker->getParent()->convertToNodeSpace(cocos2d::Vec2(words.getMidX(), words.getMidY())), false);
    frames(0.6f);
    // The tip leaves the Open state while its container stays visible and the tip stays listed.
    // This is a hiding of the single tip, apart from the hiding of the whole container behind a
    // window.
    EXPECT_NE(tip->getState(), glimmerix::ui::UiView::Open) << "the words stay over the placement marker";
    EXPECT_TRUE(stillOpen());
    // Moving the marker away again must bring the words back without anyone asking for the tooltip
    // anew.
    build->moveMarkerTo(away, false);
    frames(0.6f);
    EXPECT_EQ(tip->getState(), glimmerix::ui::UiView::Open) << "the words stay away";
    ui->toggleStreetBuildMode();
    advance(0.6f);
    // Makes sure that the mode has really ended, since the modal tooltip opened next must be the
    // only state on the stack that is tested.
    ASSERT_EQ(scene->getActiveBuildMode(), nullptr);
    EXPECT_TRUE(shown()) << "build mode closed";
    EXPECT_TRUE(stillOpen()) << "build mode closed";

    ui->showMapObjectTooltip(game->getMap()->getBuildings().front(), "T_TITLE", "T_TEXT",
                             VarnholtGameUi::ModalMode);
    ASSERT_NE(dynamic_cast<vhui::TooltipUiStateWidget*>(top()), nullptr);
    EXPECT_TRUE(shown()) << "a modal tooltip covers nothing";
}

// The speaker's portrait stands in its column beside the text, on either side, and never covers
// the text's first letters.
TEST_F(MapHudGlTest, AStatementsTextStartsBesideItsPortraitOnEitherSide)
{
    // Runs the same statement with the portrait on the left (0) and on the right (1), and compares
    // the drawn picture with the text area and with the column that holds both.
    for (int side : {0, 1}) {
        game::QuestConversation conversation(1);
        conversation[0].avatar = "mayor";
        conversation[0].align = side;
        // Long enough to wrap, so that the text fills its column.
        conversation[0].message =
            std::string(40, 'W') + " " + std::string(40, 'W') + " " + std::string(40, 'W');
        auto* popup = vhui::makeWidget<vhui::DialogPopupWidget>();
        popup->setStatements(conversation);
        stack->enqueue(popup);
        ASSERT_EQ(top(), popup);
        cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
        advance(0.3f);
        cocos2d::Director::getInstance()->getRenderer()->clear();
        scene->visit();
        cocos2d::Sprite* portrait = popup->getPortraitSprite();
        ASSERT_NE(portrait, nullptr) << "no portrait of the mayor";
        // A portrait no wider than its inset would fit in any case. The test needs one that must
        // be scaled or shifted to stay in its column, so it stops if the picture is too small to
        // show this.
        ASSERT_GT(portrait->getContentSize().width, DialogPopupWidget::PortraitInset)
            << "the generated portrait is wider than its column: the case to show";
        // The bounding box is given in the parent's space, so the parent's transform takes it to
        // the screen. The portrait's own transform would apply its scale and position a second
        // time.
        const cocos2d::Rect picture = cocos2d::RectApplyTransform(
            portrait->getBoundingBox(), portrait->getParent()->getNodeToWorldTransform());
        const cocos2d::Rect text = popup->getViews().front().textArea->getWorldBounds();
        const cocos2d::Rect column = popup->getStatementStack()->getWorldBounds();
        ASSERT_GT(text.size.width, 100.0f);
        // On the left the picture must end before the text begins and stay inside the column's
        // left edge. On the right the same two conditions are mirrored.
        if (side == 0) {
            EXPECT_LE(picture.getMaxX(), text.getMinX()) << "the portrait covers the text's start";
            EXPECT_GE(picture.getMinX(), column.getMinX());
        } else {
            EXPECT_GE(picture.getMinX(), text.getMaxX()) << "the portrait covers the text's end";
            EXPECT_LE(picture.getMaxX(), column.getMaxX());
        }
        stack->remove(popup);
        advance(0.6f);
    }
}

// A quest's marker, added the way its reward adds it, stands as an upright yellow flag on the
// drawn top of its building (the roof the player sees, not the top of a picture's frame or of a
// selection shape above it), for every class the campaign marks, and goes with the quest's end.
TEST_F(MapHudGlTest, AQuestsMapMarkerStandsUprightOnItsBuildingUntilRemoved)
{
    game::GameInstance* game = scene->getGameInstance();
    game::map::TileMap* map = game->getMap();
    // The opening quest's tooltip would cover some of the flags.
    game->hideTooltip();
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    // Draws the whole scene and returns its pixels, four bytes each. glFinish waits until the
    // drawing is done before they are read.
    auto render = [&]() {
        renderer->clear();
        scene->visit();
        renderer->render();
        glFinish();
        return context.readPixels();
    };
    // A new building of the class the selector names on the free ground nearest the map's middle:
    // the map's own may stand near its edge, where the view cannot centre on them and the top bar
    // covers them.
    auto buildingOf = [&](const std::string& selector) -> game::map::Building* {
        for (game::map::BuildingClass* type : game->getTypes()->getBuildingClasses()) {
            if (!type || !game::BuildingSelector::matchesClass(selector, type)) {
                continue;
            }
            // The new building belongs to this function until placeBuilding accepts it, and to the
            // map from then on. If no place on any ring takes it, it is deleted here and the next
            // matching class is tried.
            game::map::Building* building = type->createBuilding(game);
            const int cx = map->getWidth() / 2, cy = map->getHeight() / 2;
            // Searches in growing squares around the middle, in steps of two tiles. The `onRing`
            // test skips the inside of a square, which has been tried before: ring 4 tries only
            // places that lie 4 tiles away in x or in y.
            for (int ring = 0; ring < std::max(cx, cy); ring += 2) {
                for (int y = cy - ring; y <= cy + ring; y += 2) {
                    for (int x = cx - ring; x <= cx + ring; x += 2) {
                        const bool onRing = std::abs(x - cx) == ring || std::abs(y - cy) == ring;
                        if (onRing && map->placeBuilding(x, y, building)) {
                            return building;
                        }
                    }
                }
            }
            delete building;
        }
        return nullptr;
    };
    // The building's art alone over black and over white: where at least half covers the ground,
    // the two differ by at most half the range.
    auto coverOf = [&](cocos2d::Node* art) {
        const cocos2d::Color4F clear = renderer->getClearColor();
        renderer->render(); // what the frames before left queued
        std::vector<std::vector<uint8_t>> shots;
        for (const cocos2d::Color4F& ground : {cocos2d::Color4F(0, 0, 0, 1), cocos2d::Color4F(1, 1, 1, 1)}) {
            renderer->setClearColor(ground);
            renderer->clear();
            // Visits the building's node alone instead of the scene, so neither the ground nor a
            // neighbour gets into the picture. Its parent's transform puts it where the scene
            // draws it, and the dirty flag makes it compute its transform again.
            art->visit(renderer, art->getParent()->getNodeToWorldTransform(),
                       cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
            renderer->render();
            glFinish();
            shots.push_back(context.readPixels());
        }
        // Puts the clear colour back, because the pictures taken later with render() use the same
        // renderer.
        renderer->setClearColor(clear);
        std::vector<bool> covered(shots[0].size() / 4);
        for (std::size_t i = 0; i < covered.size(); ++i) {
            int spread = 0;
            for (int c = 0; c < 3; ++c) {
                // The difference between the two pictures shows how much of the ground comes
                // through. A solid pixel gives 0, an empty one 255; one that covers half gives
                // about 128 and still counts, one that covers 40 percent gives about 153 and does
                // not.
                spread = std::max(spread, int(shots[1][i * 4 + c]) - int(shots[0][i * 4 + c]));
            }
            covered[i] = spread <= 128;
        }
        return covered;
    };

    for (const char* selector : {"building_residence_00", "building_lumberjack", "building_market",
                                 "building_barracks", "building_collector"}) {
        SCOPED_TRACE(selector);
        game::map::Building* house = buildingOf(selector);
        ASSERT_NE(house, nullptr);
        ui->centerOn(house, 0.0f);
        ASSERT_TRUE(game->showMapMarkers(selector));
        glimmerix::ui::TooltipContainerWidget* container = scene->getMapWidget()->getMarkerContainer();
        glimmerix::ui::TooltipWidget* tooltip = nullptr;
        // The request may mark other buildings of the same class as well, so the tooltip is chosen
        // by the target of its controller, which must be the building placed above.
        for (const auto& shown : container->getTooltips()) {
            auto* candidate = dynamic_cast<glimmerix::ui::TooltipWidget*>(shown.get());
            auto* anchor = candidate ? dynamic_cast<game::widgets::TooltipControllerMapObjectWidget*>(
                                           candidate->getController())
                                     : nullptr;
            if (anchor && anchor->getTarget() == house) {
                tooltip = candidate;
            }
        }
        ASSERT_NE(tooltip, nullptr);
        auto* marker = dynamic_cast<vhui::MapMarkerWidget*>(tooltip->getContent());
        ASSERT_NE(marker, nullptr);
        // Draws for real, in steps of a sixtieth of a second, so that the marker is placed and the
        // flag's picture is up to date before positions and pixels are read.
        auto play = [&](int frames) {
            for (int frame = 0; frame < frames; ++frame) {
                cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
                renderer->clear();
                scene->visit();
                renderer->render();
            }
        };
        play(10);
        const cocos2d::Rect building = tooltip->getController()->getAnchorRect();
        cocos2d::Sprite* flag = marker->getSprite();
        ASSERT_NE(flag, nullptr);
        ASSERT_TRUE(flag->isVisible());
        // The picture's own rectangle, from zero to its content size, taken to the screen by the
        // flag's full transform. It therefore includes the flag's scale and position at this
        // moment.
        const cocos2d::Rect drawn = cocos2d::RectApplyTransform(
            cocos2d::Rect(cocos2d::Vec2::ZERO, flag->getContentSize()), flag->getNodeToWorldTransform());
        EXPECT_GE(drawn.size.height, 40.0f) << "a flag large enough to see at a glance";

        // The roof the player sees: the highest row of the building's art (smoke painted over a
        // chimney counts where it covers at least half) in the building's columns.
        const std::vector<bool> covered = coverOf(house->getDrawable()->getNode());
        // Cuts the building's columns to the screen, because they are used as indices into the
        // pixels below.
        const int left = std::max(0, int(building.getMinX()));
        const int right = std::min(context.width(), int(building.getMaxX()));
        int top = -1;
        // The first row of the pixels is the bottom of the screen, so the search runs from the top
        // row down and stops at the first covered one. `top` is the row just above it: if row 299
        // is the highest covered row, `top` is 300.
        for (int y = context.height() - 1; y >= 0 && top < 0; --y) {
            for (int x = left; x < right; ++x) {
                if (covered[std::size_t(y) * std::size_t(context.width()) + std::size_t(x)]) {
                    top = y + 1;
                    break;
                }
            }
        }
        ASSERT_GT(top, 0) << "the building is on screen";
        // If the highest row of the screen were covered, `top` would equal the height: the roof
        // would be cut off and its real top unknown.
        ASSERT_LT(top, context.height()) << "the building's top is on screen";

        // The pixels the flag draws (what changes when it is left out) within its picture's box.
        const int x0 = std::max(0, int(drawn.getMinX()) - 2);
        const int x1 = std::min(context.width() - 1, int(drawn.getMaxX()) + 2);
        const int y0 = std::max(0, int(drawn.getMinY()) - 2);
        const int y1 = std::min(context.height() - 1, int(drawn.getMaxY()) + 2);
        std::vector<uint8_t> flagged;
        // Draws the scene with the flag and again with the flag at opacity 0, and marks the pixels
        // that differ. The sum over the three colours must exceed 30, so small changes between two
        // frames do not count. `flagged` keeps the first picture for the colour test.
        auto flagDraws = [&]() {
            flagged = render();
            flag->setOpacity(0);
            const std::vector<uint8_t> bare = render();
            flag->setOpacity(255);
            std::vector<bool> mask(flagged.size() / 4);
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(context.width()) + std::size_t(x);
                    mask[i] = std::abs(int(flagged[i * 4]) - bare[i * 4]) +
                                  std::abs(int(flagged[i * 4 + 1]) - bare[i * 4 + 1]) +
                                  std::abs(int(flagged[i * 4 + 2]) - bare[i * 4 + 2]) >
                              30;
                }
            }
            return mask;
        };
        // The foot, the lowest row the flag draws, stands on the roof over the building's middle,
        // also while the flag breathes smaller.
        std::vector<bool> fullSize;
        std::vector<uint8_t> fullColours;
        for (const bool breath : {false, true}) {
            SCOPED_TRACE(breath ? "smaller" : "full size");
            if (breath) {
                // Two seconds on, near the smallest breath.
                cocos2d::Director::getInstance()->getScheduler()->update(2.0f);
                play(1);
                EXPECT_LT(flag->getScale(), 0.9f);
            }
            const std::vector<bool> byFlag = flagDraws();
            // Keeps the mask and the picture of the full-size flag. The second round overwrites
            // `flagged`, and the pennant is judged afterwards from the full-size picture.
            if (!breath) {
                fullSize = byFlag;
                fullColours = flagged;
            }
            int foot = -1;
            float footX = 0.0f;
            // Searches upwards for the lowest row that the flag draws and takes the middle of its
            // pixels. Half a unit is added to reach each pixel's centre: columns 100 to 103 give
            // 102.
            for (int y = y0; y <= y1 && foot < 0; ++y) {
                int count = 0;
                for (int x = x0; x <= x1; ++x) {
                    if (byFlag[std::size_t(y) * std::size_t(context.width()) + std::size_t(x)]) {
                        footX += float(x) + 0.5f;
                        ++count;
                    }
                }
                if (count > 0) {
                    foot = y;
                    footX /= float(count);
                }
            }
            ASSERT_GE(foot, 0) << "the flag is drawn";
            EXPECT_NEAR(footX, building.getMidX(), 3.0f) << "the flag stands over the building's middle";
            // `top` is the first row above the roof, so a gap of 0 means that the flag stands
            // directly on it. A negative gap of up to 3 rows lets the foot overlap the roof a
            // little; upwards an eighth of the picture's height is allowed, 5 rows for one of 40.
            const float gap = float(foot - top);
            EXPECT_GE(gap, -3.0f) << "the flag's foot sinks into the roof";
            EXPECT_LE(gap, drawn.size.height * 0.125f) << "the flag floats above the roof";
        }
        // A failed expectation does not end a test by itself. This stops before the colours are
        // counted and before the next class is tried.
        if (HasFailure()) {
            return;
        }

        // The pennant, yellow (darker with the map's light), is the upper part of an upright flag:
        // counted among the pixels the flag draws at full size, not the building's behind it.
        int upper = 0, lower = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(context.width()) + std::size_t(x);
                const int r = fullColours[i * 4], g = fullColours[i * 4 + 1], b = fullColours[i * 4 + 2];
                // Yellow has much more red and green than blue. A pixel of (200, 170, 60) counts,
                // since 200 is above 130 and 170 is above 115; a grey one does not, however bright
                // it is.
                if (fullSize[i] && r > b + 70 && g > b + 55) {
                    // Sorts the yellow pixels by the middle of the flag's picture. The vertical
                    // axis points upwards, so a larger y belongs to the upper half, where the
                    // pennant must be; one yellow pixel in the lower half is enough to fail.
                    ++(y > drawn.getMidY() ? upper : lower);
                }
            }
        }
        EXPECT_GT(upper, 8) << "the flag's pennant is drawn at its top";
        EXPECT_EQ(lower, 0) << "the flag hangs upside down";

        // The end of the quest closes the marker at once, and the wait lets it fade away before
        // the next class is drawn. The placed building stays on the map, so the next search finds
        // its place on other ground.
        game->hideMapMarkers();
        EXPECT_EQ(tooltip->getState(), glimmerix::ui::UiView::Closed);
        advance(0.6f);
    }
}

} // namespace
