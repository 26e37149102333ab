// The game loading scene, the map scene and the game controller on a hidden window with the
// shipped scenarios: the step machine from a scenario to a waiting map scene, its failures, and
// the map scene's first save, camera properties and focus handling.
#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/l10n/Localization.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/GameInstance.h"
#include "game/instance/LevelendInfo.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/quests/Objective.h"
#include "game/quests/ProductRewards.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/device/Timestamp.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/NextScenarioLoader.h"
#include "scenes/core/SceneStarts.h"
#include "scenes/mainmenu/MainMenu.h"
#include "scenes/mainmenu/MainMenuBackground.h"
#include "scenes/mainmenu/MainMenuIntro.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapBuildMode.h"
#include "scenes/mapscene/modes/MapEraseMode.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/LoadingSteps.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/buildmenu/BuildMenuPages.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/TileMapWidget.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/menus/IngameMenu.h"
#include "ui/menus/LevelendMenu.h"
#include "ui/menus/OptionsMenu.h"
#include "ui/menus/TitlePage.h"
#include "ui/menus/saves/SaveDescriptions.h"
#include "ui/quests/UiObjectiveHooks.h"
#include "ui/toolkit/ButtonWidgets.h"
#include "ui/toolkit/DialogPopupWidget.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/WindowBaseWidget.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using game::scenes::mapscene::MapScene;
using loadingsteps::runUntil;
using loadingsteps::startMap;

class GameLoadingGlTest : public mapgl::MapGlFixture {
protected:
    void SetUp() override
    {
        MapGlFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        failures.clear();
        LoadingSceneGame::setFailureHandler(
            [this](const std::string& reason) { failures.push_back(reason); });
        MapScene::setExitHandler([this]() { ++exits; });
    }

    void TearDown() override
    {
        // The scenes the tests made go while the model they hold can still be torn down.
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        LoadingSceneGame::setFailureHandler(nullptr);
        MapScene::setExitHandler(nullptr);
        audio::AudioController::destroyInstance();
        varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
        MapGlFixture::TearDown();
    }

    vhtest::TempSaveRoot saveRoot;
    varnholt::StaticBuildingsScope buildings;
    std::vector<std::string> failures;
    int exits = 0;
};

TEST_F(GameLoadingGlTest, AScenarioLoadsStepByStepToAWaitingMapScene)
{
    LoadingSceneGame* scene = LoadingSceneGame::createWithScenario(game::Scenario::find("starter"));
    ASSERT_NE(scene, nullptr);
    scene->retain();
    ASSERT_NE(scene->getGameInstance(), nullptr) << scene->getFailureReason();
    EXPECT_FALSE(scene->getPreloadList().empty());
    ASSERT_TRUE(runUntil(scene, LoadingSceneGame::WarmUp)) << "stopped at " << scene->getStepCounter();
    EXPECT_FALSE(scene->getTileLayout().empty());
    scene->runStep();
    EXPECT_EQ(scene->getWarmUpCount(), 1);
    EXPECT_FLOAT_EQ(scene->getStepProgress(), 0.8f);
    EXPECT_EQ(scene->getStepCounter(), LoadingSceneGame::WarmUp);
    scene->runStep();
    EXPECT_EQ(scene->getWarmUpCount(), 2);
    EXPECT_EQ(scene->getStepCounter(), LoadingSceneGame::CreateMapScene);
    scene->runStep();
    ASSERT_NE(scene->getMapScene(), nullptr);
    EXPECT_EQ(scene->getGameInstance(), nullptr) << "the map scene owns the game";
    EXPECT_EQ(scene->getStepCounter(), LoadingSceneGame::WaitForPlayer);
    for (int i = 0; i < 5; ++i) {
        scene->runStep();
    }
    EXPECT_EQ(scene->getStepCounter(), LoadingSceneGame::WaitForPlayer) << "it waits for the player";
    EXPECT_TRUE(failures.empty());
    scene->release();
}

TEST_F(GameLoadingGlTest, InitialPropertiesAreInTheGameBeforeItsDataLoads)
{
    LoadingSceneGame* scene = LoadingSceneGame::createWithScenario(game::Scenario::find("starter"));
    ASSERT_NE(scene, nullptr);
    scene->retain();
    glimmerix::Properties properties;
    properties.set<std::string>("map.playtime", "1234");
    properties.set<std::string>("map.uuid", "keep-me");
    scene->setInitialProperties(properties);
    ASSERT_TRUE(runUntil(scene, LoadingSceneGame::LayoutGround));
    EXPECT_EQ(scene->getGameInstance()->getProperties().get<std::string>("map.playtime", ""), "1234");
    scene->release();
}

TEST_F(GameLoadingGlTest, ADamagedSaveOrMapStopsTheStepsAndReportsWhy)
{
    // A save folder whose files are not chunk files.
    const std::filesystem::path folder = std::filesystem::path(saveRoot.path()) / "broken";
    std::filesystem::create_directories(folder);
    for (const char* name : {"savegame", "data", "map"}) {
        std::ofstream(folder / name) << "not a save";
    }
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    auto save = game::SaveGame::create(qvutil::Directory("broken", qvutil::SaveData));
    LoadingSceneGame* scene = LoadingSceneGame::createWithSaveGame(save);
    ASSERT_NE(scene, nullptr) << "the scene itself can be made";
    scene->retain();
    EXPECT_EQ(scene->getGameInstance(), nullptr);
    EXPECT_EQ(scene->getScenario(), nullptr) << "no scenario id, no scenario";
    scene->runStep();
    EXPECT_EQ(scene->getStepCounter(), LoadingSceneGame::Failed);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].empty());
    scene->runStep();
    EXPECT_EQ(failures.size(), 1u) << "the failure is reported once";
    scene->release();

    // A scenario whose map file is missing.
    game::Scenario missing({"nomap", "no_such_map.vhm", "T", "", "", "", "", "", "scenario"});
    LoadingSceneGame* noMap = LoadingSceneGame::createWithScenario(std::make_shared<game::Scenario>(missing));
    ASSERT_NE(noMap, nullptr);
    noMap->retain();
    EXPECT_EQ(noMap->getGameInstance(), nullptr);
    noMap->runStep();
    EXPECT_EQ(failures.size(), 2u);
    noMap->release();
}

TEST_F(GameLoadingGlTest, ANewMapSavesAfterEnteringAndStoresItsCamera)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    game::GameInstance* game = scene->getGameInstance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(varnholt::SaveGameGroup::find(game->getMapUuid()), nullptr);
    scene->checkFirstSave();
    const auto group = varnholt::SaveGameGroup::find(game->getMapUuid());
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->getLastSave(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(group->getLastSave()->getThumbnailPath().getNativePath()));
    EXPECT_TRUE(game->getProperties().contains("camera.center.x"));
    EXPECT_TRUE(game->getProperties().contains("camera.zoom"));
    EXPECT_FALSE(game->getMapName().empty()) << "the default town name";
    // A map with a save gets no second first save.
    const std::int64_t time = group->getLastSave()->getTime();
    scene->checkFirstSave();
    EXPECT_EQ(varnholt::SaveGameGroup::find(game->getMapUuid())->getLastSave()->getTime(), time);
    scene->release();
}

TEST_F(GameLoadingGlTest, SaveAndExitLeavesAfterTheSaveAndTheInGameMenuToggles)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    scene->getGameUi()->toggleIngameMenu();
    EXPECT_TRUE(scene->getGameUi()->isIngameMenuOpen());
    EXPECT_FALSE(scene->getGameController()->isRunning()) << "the menu covers the map";
    scene->getGameUi()->toggleIngameMenu();
    EXPECT_FALSE(scene->getGameUi()->isIngameMenuOpen());
    scene->saveGame();
    EXPECT_EQ(exits, 1);
    const auto group = varnholt::SaveGameGroup::find(scene->getGameInstance()->getMapUuid());
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->getLastSave(), nullptr);
    scene->onExit();
    scene->release();
}

TEST_F(GameLoadingGlTest, TheStreetCommandAndTheEraseKeyOpenTheirModesOverTheMap)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    game::scenes::mapscene::VarnholtGameUi* ui = scene->getGameUi();
    // The street group of the build menu, as a strip of its two street classes.
    ui->toggleStreetBuildMode();
    game::scenes::mapscene::MapBuildMode* build = scene->getActiveBuildMode();
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(ui->getStreetBuildMode(), build);
    EXPECT_EQ(build->getEntry().id, "group_streets");
    EXPECT_EQ(build->getEntryKind(), game::scenes::mapscene::MapBuildMode::Group);
    for (int i = 0; i < 10; ++i) {
        cocos2d::Director::getInstance()->getScheduler()->update(0.1f);
    }
    EXPECT_NE(build->getMarker(), nullptr) << "the strip's first street is chosen on showing";
    // The erase key closes the build mode and opens the erase mode, which survives a removeAll.
    ui->toggleEraseMode();
    EXPECT_EQ(scene->getActiveBuildMode(), nullptr);
    ASSERT_NE(scene->getActiveEraseMode(), nullptr);
    EXPECT_EQ(ui->getEraseMode(), scene->getActiveEraseMode());
    scene->getUiStack()->removeAll();
    EXPECT_NE(scene->getActiveEraseMode(), nullptr);
    ui->toggleEraseMode();
    EXPECT_EQ(scene->getActiveEraseMode(), nullptr);
    scene->onExit();
    scene->release();
}

// The first mission's street step starts while the build menu is open. The player who picks
// Streets there goes on to lay the street: no conversation of the step may wait for the street to
// be laid, and the step's tooltip stands open, in view whenever the map is bare.
TEST_F(GameLoadingGlTest, TheFirstMissionsStreetStepWaitsBehindNothingWhenTheBuildMenuLeadsToTheStreets)
{
    // As the program does: the steps hear the windows open.
    game::installUiObjectiveHooks();
    MapScene* scene = startMap("tutorial_campaign_mission01");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    game::scenes::mapscene::VarnholtGameUi* ui = scene->getGameUi();
    game::QuestHandler* quests = scene->getGameInstance()->getQuestHandler();
    auto frames = [](int count) {
        for (int i = 0; i < count; ++i) {
            cocos2d::Director::getInstance()->getScheduler()->update(0.1f);
        }
    };
    auto running = [quests](const char* id) {
        const game::QuestTracker* tracker = quests->findActive(id);
        return tracker && tracker->getState() == game::QuestTracker::InProgress;
    };
    // The welcome, read; B opens the build menu, which the first step waits for.
    stack->clear();
    frames(5);
    ASSERT_TRUE(running("TUT01_BUILDMENU"));
    ui->toggleBuildMenu();
    for (int i = 0; i < 50 && !running("TUT01_STREETS"); ++i) {
        frames(1);
    }
    ASSERT_TRUE(running("TUT01_STREETS"));
    auto* menu = dynamic_cast<vhui::window::WindowBaseWidget*>(ui->getBuildMenu());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(stack->getStates().back().get(), menu) << "the build menu stays open";

    // Streets, from the build menu's infrastructure tab.
    menu->openTabPath({"cat_build_infrastructure", "group_streets"});
    auto* category = dynamic_cast<vhui::window::PageContentTabbedWidget*>(menu->getCurrentPage());
    ASSERT_NE(category, nullptr);
    auto* streets = dynamic_cast<vhui::BuildMenuEntryPage*>(category->getCurrentPage());
    ASSERT_NE(streets, nullptr);
    ASSERT_EQ(streets->getEntry().id, "group_streets");
    vhui::UiButtonWidget* build = streets->getBuildButton()->getButton();
    ASSERT_TRUE(build->isEnabled()) << "the streets are locked";
    build->processCommand(glimmerix::ui::Command::Action, glimmerix::ui::Event::shared());
    frames(5);
    ASSERT_NE(scene->getActiveBuildMode(), nullptr);
    EXPECT_EQ(scene->getActiveBuildMode()->getEntry().id, "group_streets");

    // The step speaks through its tooltip at the headquarters, open now; the map's tooltips give
    // way while the player places the street (the conversation before said the step), and it is
    // in view again as soon as the placing ends.
    const game::Quest* step = quests->findActive("TUT01_STREETS")->getQuest();
    glimmerix::ui::TooltipContainerWidget* tooltips = scene->getMapWidget()->getMapObjectTooltipContainer();
    ASSERT_NE(tooltips, nullptr);
    auto stepTooltipOpen = [&]() {
        for (const auto& view : tooltips->getTooltips()) {
            auto* tooltip = dynamic_cast<glimmerix::ui::TooltipWidget*>(view.get());
            auto* content =
                tooltip ? dynamic_cast<vhui::SimpleTooltipWidget*>(tooltip->getContent()) : nullptr;
            if (content && content->getTitleLabel()->getText() == step->title &&
                !content->getTextLabel()->getText().empty()) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(stepTooltipOpen()) << "the street step's tooltip is not open";
    for (const auto& state : stack->getStates()) {
        EXPECT_EQ(dynamic_cast<vhui::DialogPopupWidget*>(state.get()), nullptr)
            << "a conversation covers the street building";
    }
    EXPECT_TRUE(stack->getQueue().empty()) << "a conversation waits until the street is laid";
    for (const auto& state : std::vector<glimmerix::ui::RefPtr<glimmerix::ui::UiState>>(stack->getStates())) {
        if (state->getId() == game::scenes::mapscene::TileMapWidget::BuildModeId) {
            state->close();
        }
    }
    frames(3);
    std::string open;
    for (const auto& state : stack->getStates()) {
        open += " " + state->getId();
    }
    EXPECT_EQ(tooltips->getVisibility(), glimmerix::ui::Visible)
        << "the map's tooltips stay hidden under" << open;
    EXPECT_TRUE(stepTooltipOpen());
    scene->onExit();
    scene->release();
}

// The fifth mission's first step, a town level, is met while the map loads: at once when the
// player's town level carried over from the missions before, else by the experience it gives.
// Its words still come first when the map shows, then the next step's.
TEST_F(GameLoadingGlTest, AStepMetWhileTheMapLoadsStillSaysItsWordsFirst)
{
    for (const char* level : {"3", "1"}) {
        SCOPED_TRACE(std::string("town level ") + level);
        varnholt::getPlayerProperties().set<std::string>("townlevel", level);
        varnholt::getPlayerProperties().set<std::string>("townlevel.xp", level[0] == '3' ? "900" : "0");
        MapScene* scene = startMap("tutorial_campaign_mission05");
        ASSERT_NE(scene, nullptr);
        game::QuestHandler* quests = scene->getGameInstance()->getQuestHandler();
        ASSERT_EQ(quests->findActive("TUT05_LEVEL"), nullptr)
            << "the step is still running: the case to show";
        scene->onEnter();
        glimmerix::ui::UiStack* stack = scene->getUiStack();
        std::vector<std::string> said;
        for (int i = 0; i < 5 && !stack->getStates().empty(); ++i) {
            auto* dialogue = dynamic_cast<vhui::DialogPopupWidget*>(stack->getStates().back().get());
            ASSERT_NE(dialogue, nullptr);
            said.push_back(dialogue->getViews().front().textArea->getText());
            stack->remove(dialogue);
            stack->pushQueued();
        }
        const game::QuestDatabase* database = quests->getDatabase();
        std::vector<std::string> expected;
        for (const char* id : {"TUT05_LEVEL", "TUT05_OPEN"}) {
            expected.push_back(qvutil::Localization::getTextRef(
                database->findQuest(id)->onStartedConversation->front().message));
        }
        EXPECT_EQ(said, expected);
        scene->onExit();
        scene->release();
    }
}

TEST_F(GameLoadingGlTest, FocusReturnOpensTheInGameMenuUnlessAModalStateIsOpen)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    // A new map plays the welcome conversation its start began.
    ASSERT_FALSE(stack->getStates().empty());
    EXPECT_NE(dynamic_cast<vhui::DialogPopupWidget*>(stack->getStates().back().get()), nullptr);
    stack->clear();
    // Only the map: the in-game menu comes on the next frame.
    scene->onActiveStateChanged(true);
    EXPECT_FALSE(scene->getGameUi()->isIngameMenuOpen());
    scene->getActionManager()->update(0.016f);
    EXPECT_TRUE(scene->getGameUi()->isIngameMenuOpen());

    // A modal popup stays where it is.
    stack->removeAll();
    vhui::QuestionPopupWidget* popup = vhui::QuestionPopupWidget::create("T_MENU_OK", nullptr, nullptr);
    stack->push(popup);
    scene->onActiveStateChanged(true);
    scene->getActionManager()->update(0.016f);
    EXPECT_FALSE(scene->getGameUi()->isIngameMenuOpen());
    ASSERT_FALSE(stack->getStates().empty());
    EXPECT_EQ(stack->getStates().back().get(), popup);
    scene->onExit();
    scene->release();
}

TEST_F(GameLoadingGlTest, GoingInactiveSavesTheWholeGameAtOnceAndOnceWhileItStandsStill)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    game::GameInstance* game = scene->getGameInstance();
    game->getProperties().set<int>("map.realtime", 10);
    scene->checkFirstSave();
    const std::string uuid = game->getMapUuid();
    auto playTimeIn = [&uuid](const char* slot) {
        const auto group = varnholt::SaveGameGroup::find(uuid);
        if (!group) {
            return -1;
        }
        auto save = game::SaveGame::create(group->getDirectory().getSubDirectory(slot));
        return save->readHeader() ? save->getProperties().get<int>("map.realtime", -1) : -1;
    };
    const int first = playTimeIn("autosave00");
    ASSERT_EQ(first, 10);
    cocos2d::Director* director = cocos2d::Director::getInstance();

    // Iconified, or closed: the save stands before the notice returns, without another frame
    // (a paused director runs no main-thread queue, and a closing window gets none).
    game->getProperties().set<int>("map.realtime", first + 150);
    scene->onActiveStateChanged(false);
    director->pause();
    EXPECT_EQ(playTimeIn("autosave00"), first + 150);
    EXPECT_EQ(playTimeIn("autosave01"), first);
    // A close while iconified finds the game written already: the older autosave stays.
    scene->onActiveStateChanged(false);
    EXPECT_EQ(playTimeIn("autosave01"), first);

    // Back, played on, away again: a new save.
    director->resume();
    scene->onActiveStateChanged(true);
    game->getProperties().set<int>("map.realtime", first + 200);
    scene->onActiveStateChanged(false);
    EXPECT_EQ(playTimeIn("autosave00"), first + 200);
    EXPECT_EQ(playTimeIn("autosave01"), first + 150);
    scene->onExit();
    scene->release();
}

// The autosave's notice on the map and the save when the window goes away say why the save failed
// and that the town's last save stands, once for each failure: the same failure again says nothing
// until a save has succeeded.
TEST_F(GameLoadingGlTest, TheAutosaveAndTheSaveOnGoingAwaySayWhyTheyFailed)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    scene->checkFirstSave();
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    varnholt::SaveFailure failure;
    failure.cause = varnholt::SaveFailure::Cause::SystemError;
    failure.systemReason = std::strerror(EIO);
    failure.previousSave = true;
    const std::string detail = vhui::SaveDescriptions::saveFailureDetail(failure, false);
    const auto autosave = [scene]() {
        varnholt::VarnholtSaveGameUtil(scene).autosaveDeferred();
        varnholt::runPendingMainThreadCalls();
    };
    const auto goAway = [scene]() { scene->onActiveStateChanged(false); };
    const struct {
        const char* what;
        std::function<void()> save;
        bool saveBefore;
        bool told;
    } saves[] = {
        {"the autosave", autosave, false, true},
        {"going away with the same failure", goAway, false, false},
        {"going away after a save", goAway, true, true},
    };
    for (const auto& c : saves) {
        if (c.saveBefore) {
            autosave();
        }
        stack->removeAll();
        qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
            return operation == qvplatform::FileOperation::Write;
        });
        c.save();
        qvplatform::setFileFaultHook(nullptr);
        vhui::QuestionPopupWidget* warning = nullptr;
        for (const auto& state : stack->getStates()) {
            if (auto* popup = dynamic_cast<vhui::QuestionPopupWidget*>(state.get())) {
                warning = popup;
            }
        }
        ASSERT_EQ(warning != nullptr, c.told) << c.what;
        if (warning) {
            EXPECT_EQ(warning->getTextKey(), "T_WARNING_FAILED_SAVING") << c.what;
            EXPECT_FALSE(warning->isQuestion()) << c.what;
            EXPECT_EQ(warning->getDetail(), detail) << c.what;
        }
    }
    stack->removeAll();
    scene->onExit();
    scene->release();
}

} // namespace

namespace {

using varnholt::MainMenu;
using varnholt::MainMenuBackground;

std::vector<std::string> buttonIds(const MainMenu* menu)
{
    std::vector<std::string> ids;
    for (const MainMenu::MenuButtonWidget* button : menu->getButtons()) {
        if (button->getVisibility() == int(glimmerix::ui::Visible)) {
            ids.push_back(button->getId());
        }
    }
    return ids;
}

TEST_F(GameLoadingGlTest, TheMainMenuOffersContinueAndLoadOnlyWithASaveAndResetsTheTimeScale)
{
    cocos2d::Director::getInstance()->getScheduler()->setTimeScale(2.0f);
    MainMenu* empty = MainMenu::create(MainMenuBackground::create(false));
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(cocos2d::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f);
    const std::vector<std::string> withoutSaves{MainMenu::StartText, MainMenu::OptionsText,
                                                MainMenu::CreditsText, MainMenu::CloseText};
    EXPECT_EQ(buttonIds(empty), withoutSaves);
    EXPECT_EQ(empty->getButtons().front(), empty->findButton(MainMenu::StartText))
        << "the first to come in and take the focus";
    empty->continueGame();
    EXPECT_EQ(empty->getContinueSave(), nullptr) << "no continue without a save";

    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->checkFirstSave();
    scene->release();
    MainMenu* menu = MainMenu::create(MainMenuBackground::create(false));
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> withSaves{MainMenu::ContinueText, MainMenu::LoadText,
                                             MainMenu::StartText,    MainMenu::OptionsText,
                                             MainMenu::CreditsText,  MainMenu::CloseText};
    EXPECT_EQ(buttonIds(menu), withSaves);
    ASSERT_NE(menu->getContinueSave(), nullptr);
    EXPECT_EQ(menu->getContinueButton()->getText(), menu->getContinueSave()->getName());

    // The last group's folder gone: Continue collapses, Load stays while another group exists.
    std::filesystem::remove_all(std::filesystem::path(saveRoot.path()) / "Quellfield" /
                                "com.qv.varnholt.renewed" / "savegames");
    menu->updateContinueSave();
    menu->refreshSaveButtons();
    EXPECT_EQ(buttonIds(menu), withoutSaves);
}

// Stamps saves a minute apart from September 2020 on, so that their header times differ without
// waiting for the clock, and lie far from the times their files are written.
class SaveClock {
public:
    static constexpr std::int64_t Start = 1600000000;

    SaveClock() : previous(game::SaveGame::setClock(&next)) { now = Start; }
    ~SaveClock() { game::SaveGame::setClock(previous); }
    SaveClock(const SaveClock&) = delete;
    SaveClock& operator=(const SaveClock&) = delete;

private:
    static std::int64_t next() { return now += 60; }

    static std::int64_t now;
    game::SaveGame::Clock previous;
};

std::int64_t SaveClock::now = SaveClock::Start;

// The save of the game loading scene that the director is about to fade to; "" when none.
std::string loadingSave()
{
    auto* fade = dynamic_cast<cocos2d::TransitionScene*>(cocos2d::Director::getInstance()->getNextScene());
    auto* loading = fade ? dynamic_cast<LoadingSceneGame*>(fade->getInScene()) : nullptr;
    return loading && loading->getSaveGame() ? loading->getSaveGame()->getDirectory().getName()
                                             : std::string();
}

// Gives the file the modification time, in seconds since 1970.
void setWrittenAt(const std::string& path, std::int64_t time)
{
    utimbuf times{};
    times.actime = static_cast<time_t>(time);
    times.modtime = static_cast<time_t>(time);
    ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

TEST_F(GameLoadingGlTest, ContinuePassesOverADamagedNewestSaveAndSaysWhichAndWhyOnce)
{
    SaveClock clock;
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    varnholt::VarnholtSaveGameUtil util(scene);
    // Two good autosaves; each case then writes a newer manual save and damages it.
    ASSERT_NE(util.autosave().game, nullptr);
    const std::shared_ptr<game::SaveGame> good = util.autosave().game;
    ASSERT_NE(good, nullptr);
    qvutil::Localization::addText("T_SAVEGAMES_SKIPPED_NEWER", "{SAVE} | {REASON} | {OTHER}");

    struct Case {
        const char* file;
        bool truncate;
    };
    for (const Case& c : {Case{"save", true}, Case{"map", false}, Case{"data", false}}) {
        const std::shared_ptr<game::SaveGame> newest = util.saveManual(0).game;
        ASSERT_NE(newest, nullptr);
        ASSERT_GT(newest->getTime(), good->getTime());
        const std::filesystem::path file = newest->getDirectory().getFile(c.file).getNativePath();
        if (c.truncate) {
            // The intact files were written when the save was; the header is damaged now.
            for (const char* intact : {"map", "data"}) {
                setWrittenAt(newest->getDirectory().getFile(intact).getNativePath(), newest->getTime());
            }
            std::filesystem::resize_file(file, 7);
        } else {
            std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
            bytes.seekp(std::streamoff(std::filesystem::file_size(file) / 2));
            bytes.put('\x5a').put('\xa5').put('\x5a');
        }
        MainMenu* menu = MainMenu::create(MainMenuBackground::create(false));
        ASSERT_NE(menu, nullptr);
        glimmerix::ui::RefPtr<glimmerix::ui::UiStack> stack(glimmerix::ui::UiStack::create());
        stack->setBaseState(menu);
        ASSERT_NE(menu->getContinueSave(), nullptr) << c.file << ": Continue is offered";
        const std::string before = loadingSave();

        menu->continueGame();
        ASSERT_FALSE(stack->getStates().empty()) << c.file << ": no notice";
        auto* notice = dynamic_cast<vhui::QuestionPopupWidget*>(stack->getStates().back().get());
        ASSERT_NE(notice, nullptr) << c.file;
        EXPECT_FALSE(notice->isQuestion());
        const std::string text = notice->getText();
        // The skipped save by its town and the time it was saved (a header that did not read names
        // no town, the other saves of its group do, and its time is that of its intact files, not
        // of the damage), why, and the save the game goes on from; no folder.
        const std::string when = qvutil::formatDateTime(newest->getTime() * 10000000LL);
        const std::string skipped = c.truncate ? good->getName() + " (" + when + ")" : when;
        EXPECT_NE(text.find(skipped), std::string::npos) << text;
        EXPECT_NE(text.find(qvutil::Localization::getTextRef("T_SAVEGAMES_REASON_DAMAGED")),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(qvutil::formatDateTime(good->getTime() * 10000000LL)), std::string::npos) << text;
        EXPECT_EQ(text.find("savedata"), std::string::npos) << text;
        EXPECT_EQ(loadingSave(), before) << c.file << ": nothing starts before the notice is answered";
        notice->answerNo();
        EXPECT_EQ(loadingSave(), "autosave00") << c.file;

        // Said once: the next menu's Continue goes straight to the good save, and offers that one.
        stack->removeAll();
        stack->setBaseState(nullptr);
        MainMenu* next = MainMenu::create(MainMenuBackground::create(false));
        ASSERT_NE(next, nullptr);
        stack->setBaseState(next);
        ASSERT_NE(next->getContinueSave(), nullptr);
        if (!c.truncate) {
            EXPECT_EQ(next->getContinueSave()->getDirectory().getName(), "autosave00") << c.file;
        }
        next->continueGame();
        EXPECT_TRUE(stack->getStates().empty()) << c.file;
        EXPECT_EQ(loadingSave(), "autosave00") << c.file;
        stack->setBaseState(nullptr);
    }
    qvutil::Localization::clear();
    scene->release();
}

TEST_F(GameLoadingGlTest, TwoQuickPressesOfContinueReadTheSaveOnce)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->checkFirstSave();
    scene->release();
    auto& starts = game::scenes::SceneStarts::get();
    const auto loadSave = starts.loadSave;
    int loads = 0;
    starts.loadSave = [&loads, loadSave](const std::shared_ptr<game::SaveGame>& save, std::string& reason) {
        ++loads;
        return loadSave ? loadSave(save, reason) : nullptr;
    };
    MainMenu* menu = MainMenu::create(MainMenuBackground::create(false));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getContinueSave(), nullptr);

    // Both presses come before the frame that changes the scene.
    menu->continueGame();
    cocos2d::Scene* fade = cocos2d::Director::getInstance()->getNextScene();
    menu->continueGame();
    starts.loadSave = loadSave;
    EXPECT_EQ(loads, 1);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(cocos2d::Director::getInstance()->getNextScene(), fade);
}

// A town's "last" file lost (removed, emptied, or a folder in its place) costs nothing: its slots
// are the town. The menu offers Continue and Load game, and Continue loads the newest save.
TEST_F(GameLoadingGlTest, ATownWhoseLastFileIsLostIsStillOfferedAndContinued)
{
    SaveClock clock;
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    varnholt::VarnholtSaveGameUtil util(scene);
    ASSERT_NE(util.autosave().game, nullptr);
    ASSERT_NE(util.autosave().game, nullptr);
    const std::shared_ptr<game::SaveGame> newest = util.saveManual(1).game;
    ASSERT_NE(newest, nullptr);
    const auto group = varnholt::SaveGameGroup::find(newest->getMapUuid());
    ASSERT_NE(group, nullptr);
    const std::filesystem::path lastFile = group->getDirectory().getFile("last").getNativePath();
    scene->release();

    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> lose;
    } cases[] = {
        {"removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); }},
        {"emptied", [](const std::filesystem::path& file) { std::ofstream(file, std::ios::trunc); }},
        {"a folder",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    const std::vector<std::string> withSaves{MainMenu::ContinueText, MainMenu::LoadText,
                                             MainMenu::StartText,    MainMenu::OptionsText,
                                             MainMenu::CreditsText,  MainMenu::CloseText};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(lastFile);
        std::ofstream(lastFile) << "autosave00";
        c.lose(lastFile);
        MainMenu* menu = MainMenu::create(MainMenuBackground::create(false));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(buttonIds(menu), withSaves);
        ASSERT_NE(menu->getContinueSave(), nullptr);
        EXPECT_EQ(menu->getContinueSave()->getDirectory().getName(), "save01");
        glimmerix::ui::RefPtr<glimmerix::ui::UiStack> stack(glimmerix::ui::UiStack::create());
        stack->setBaseState(menu);
        menu->continueGame();
        EXPECT_TRUE(stack->getStates().empty()) << "nothing to tell";
        ASSERT_EQ(loadingSave(), "save01");
        auto* fade =
            dynamic_cast<cocos2d::TransitionScene*>(cocos2d::Director::getInstance()->getNextScene());
        auto* loading = dynamic_cast<LoadingSceneGame*>(fade->getInScene());
        ASSERT_TRUE(runUntil(loading, LoadingSceneGame::WaitForPlayer)) << loading->getFailureReason();
        ASSERT_NE(loading->getMapScene(), nullptr);
        EXPECT_EQ(loading->getMapScene()->getGameInstance()->getMapUuid(), newest->getMapUuid());
        std::ifstream written(lastFile);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "save01") << "written anew";
        stack->setBaseState(nullptr);
    }
}

TEST_F(GameLoadingGlTest, TheLandscapeKeepsFiftyCloudsAndPlaysItsRandomAnimationsOnTheirTracks)
{
    MainMenuBackground* background = MainMenuBackground::create(true);
    ASSERT_NE(background, nullptr);
    background->retain();
    background->layout(0.0f, 0.0f, 1280.0f, 720.0f);
    EXPECT_EQ(background->getClouds().size(), std::size_t(MainMenuBackground::CloudCount));
    EXPECT_EQ(background->getRandomAnimations().size(), 6u);
    EXPECT_EQ(background->getLoopAnimations().size(), 11u);
    EXPECT_EQ(background->getIntroTrack(), 17);
    ASSERT_NE(background->getLandscape(), nullptr) << "the landscape skeleton loads";
    for (int track = 6; track <= 16; ++track) {
        EXPECT_NE(background->getLandscape()->getCurrent(track), nullptr) << "loop track " << track;
    }
    // A long drift: clouds that leave are replaced at once.
    for (int i = 0; i < 2000; ++i) {
        background->updateClouds(5.0f);
        ASSERT_EQ(background->getClouds().size(), std::size_t(MainMenuBackground::CloudCount));
    }
    // Each random animation starts within its maximum delay and then waits for its end.
    for (int i = 0; i < 410; ++i) {
        background->updateRandomAnimations(0.1f);
    }
    for (const auto& state : background->getRandomStates()) {
        EXPECT_FALSE(state.waiting);
    }
    background->onTrackComplete(2);
    EXPECT_TRUE(background->getRandomStates()[2].waiting);

    // The intro holds the leaves back until its track completes.
    int finished = 0;
    background->setIntroFinishedCallback([&finished]() { ++finished; });
    background->startIntro();
    EXPECT_FALSE(background->areLeavesEnabled());
    EXPECT_TRUE(background->getLeaves().empty());
    background->onTrackComplete(background->getIntroTrack());
    EXPECT_TRUE(background->areLeavesEnabled());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(background->getLogo() == nullptr || background->getLogo()->isVisible());
    background->skipIntro();
    cocos2d::Action* move = background->getLogoMove();
    background->skipIntro();
    EXPECT_EQ(background->getLogoMove(), move) << "one logo move";
    background->release();
}

TEST_F(GameLoadingGlTest, TheIntroLeavesOnTheFirstCommandOnly)
{
    varnholt::MainMenuScene* scene = varnholt::MainMenuScene::create(0);
    ASSERT_NE(scene, nullptr);
    varnholt::MainMenuIntro* intro = scene->getIntro();
    ASSERT_NE(intro, nullptr);
    glimmerix::ui::Event event;
    EXPECT_EQ(intro->handleCommand("anything", event), glimmerix::ui::Command::HandledNoRepeat);
    EXPECT_TRUE(intro->isExiting());
    EXPECT_EQ(intro->onActionCommand("command.action"), glimmerix::ui::Command::HandledNoRepeat);
    EXPECT_EQ(scene->getMainMenu(), nullptr) << "the menu comes after the 0.5 s fade";
}

} // namespace

namespace {

TEST_F(GameLoadingGlTest, AFailedSaveAndExitAsksAndNoKeepsPlayingWithTheLastSaveIntact)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    scene->checkFirstSave();
    const std::string uuid = scene->getGameInstance()->getMapUuid();
    const std::int64_t goodTime = varnholt::SaveGameGroup::find(uuid)->getLastSave()->getTime();

    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
        return operation == qvplatform::FileOperation::Rename;
    });
    scene->saveGame();
    qvplatform::setFileFaultHook(nullptr);
    EXPECT_EQ(exits, 0);
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    ASSERT_FALSE(stack->getStates().empty());
    auto* question = dynamic_cast<vhui::QuestionPopupWidget*>(stack->getStates().back().get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTextKey(), "T_WARNING_FAILED_SAVING_EXIT");
    EXPECT_TRUE(question->isQuestion());
    question->answerNo();
    EXPECT_EQ(exits, 0) << "no keeps playing";
    EXPECT_FALSE(scene->isLeaving());
    const auto group = varnholt::SaveGameGroup::find(uuid);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->getLastSave(), nullptr);
    EXPECT_EQ(group->getLastSave()->getTime(), goodTime) << "the last good save stands";

    // Asked again, yes leaves without a save.
    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
        return operation == qvplatform::FileOperation::Rename;
    });
    scene->saveGame();
    qvplatform::setFileFaultHook(nullptr);
    auto* again = dynamic_cast<vhui::QuestionPopupWidget*>(stack->getStates().back().get());
    ASSERT_NE(again, nullptr);
    again->answerYes();
    EXPECT_EQ(exits, 1);
    scene->onExit();
    scene->release();
}

} // namespace

namespace {

TEST_F(GameLoadingGlTest, LeavingThroughTheOptionsOnABrokenDiskAsksToLeaveUnsavedOrStay)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    scene->checkFirstSave();
    const std::string uuid = scene->getGameInstance()->getMapUuid();
    const std::int64_t goodTime = varnholt::SaveGameGroup::find(uuid)->getLastSave()->getTime();
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    vhui::window::WindowBaseWidget* options = vhui::window::createOptionsMenu(scene, {"cat_settings"});
    ASSERT_NE(options, nullptr);
    stack->removeAll();
    stack->push(options);
    auto top = [stack]() { return stack->getStates().empty() ? nullptr : stack->getStates().back().get(); };

    // A full disk fails the writes, a read-only one every file it would make.
    struct Case {
        const char* disk;
        qvplatform::FileOperation failing;
    };
    for (const Case& c : {Case{"full", qvplatform::FileOperation::Write},
                          Case{"read-only", qvplatform::FileOperation::OpenForWriting}}) {
        const qvplatform::FileOperation failing = c.failing;
        qvplatform::setFileFaultHook([failing](qvplatform::FileOperation operation, const std::string&) {
            return operation == failing;
        });
        vhui::window::askLeaveGame(options->getPageContext());
        auto* leave = dynamic_cast<vhui::QuestionPopupWidget*>(top());
        ASSERT_NE(leave, nullptr) << c.disk;
        leave->answerYes();
        varnholt::runPendingMainThreadCalls();
        qvplatform::setFileFaultHook(nullptr);
        EXPECT_EQ(exits, 0) << c.disk;
        auto* failed = dynamic_cast<vhui::QuestionPopupWidget*>(top());
        ASSERT_NE(failed, nullptr) << c.disk << ": the failure goes unsaid";
        EXPECT_EQ(failed->getTextKey(), "T_WARNING_FAILED_SAVING_EXIT") << c.disk;
        EXPECT_TRUE(failed->isQuestion()) << c.disk;
        // Why (the broken disk's error in the system's words), that the last save stands, and
        // the question.
        varnholt::SaveFailure failure;
        failure.cause = varnholt::SaveFailure::Cause::SystemError;
        failure.systemReason = std::strerror(EIO);
        failure.previousSave = true;
        EXPECT_EQ(failed->getDetail(), vhui::SaveDescriptions::saveFailureDetail(failure, true)) << c.disk;
        ASSERT_EQ(stack->getStates().size(), 2u)
            << c.disk << ": the leave question is gone, the window stays";
        EXPECT_EQ(stack->getStates().front().get(), options) << c.disk;

        // No stays in the options window with the last good save.
        failed->answerNo();
        varnholt::runPendingMainThreadCalls();
        EXPECT_EQ(top(), options) << c.disk;
        EXPECT_EQ(exits, 0) << c.disk;
        EXPECT_FALSE(scene->isLeaving()) << c.disk;
        EXPECT_EQ(varnholt::SaveGameGroup::find(uuid)->getLastSave()->getTime(), goodTime) << c.disk;
    }

    // Yes leaves without the save.
    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
        return operation == qvplatform::FileOperation::Write;
    });
    vhui::window::askLeaveGame(options->getPageContext());
    dynamic_cast<vhui::QuestionPopupWidget*>(top())->answerYes();
    varnholt::runPendingMainThreadCalls();
    qvplatform::setFileFaultHook(nullptr);
    auto* failed = dynamic_cast<vhui::QuestionPopupWidget*>(top());
    ASSERT_NE(failed, nullptr);
    failed->answerYes();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(varnholt::SaveGameGroup::find(uuid)->getLastSave()->getTime(), goodTime);
    qvutil::processMainThreadQueue();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    scene->onExit();
    scene->release();
}

// Without a data folder the options' leave question says that nothing can be saved, and yes leaves
// at once: no save is tried, and no second question follows.
TEST_F(GameLoadingGlTest, LeavingWithoutADataFolderSaysSoAndLeavesAtOnce)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    vhui::window::WindowBaseWidget* options = vhui::window::createOptionsMenu(scene, {"cat_settings"});
    ASSERT_NE(options, nullptr);
    stack->removeAll();
    stack->push(options);
    const std::string root = qvutil::getLocationRoot(qvutil::SaveData);
    qvutil::setLocationRoot(qvutil::SaveData, "");
    vhui::window::askLeaveGame(options->getPageContext());
    auto* leave = dynamic_cast<vhui::QuestionPopupWidget*>(stack->getStates().back().get());
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->getText(), qvutil::Localization::getTextRef("T_GAME_QUESTION_LEAVE_UNSAVED"));
    leave->answerYes();
    varnholt::runPendingMainThreadCalls();
    qvutil::setLocationRoot(qvutil::SaveData, root);
    EXPECT_EQ(exits, 1);
    qvutil::processMainThreadQueue();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    scene->onExit();
    scene->release();
}

TEST_F(GameLoadingGlTest, TheInGameMenuTakesTheKeyboardAndTheOptionsWindowSavesAndLeaves)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    scene->getGameUi()->toggleIngameMenu();
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    auto* menu = dynamic_cast<vhui::window::WindowBaseWidget*>(stack->getStates().back().get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getId(), vhui::window::IngameMenuId);
    EXPECT_EQ(menu->getPageContext().gameInstance, scene->getGameInstance());
    // A frame lays the window out.
    cocos2d::Director::getInstance()->getRenderer()->clear();
    scene->visit();
    EXPECT_EQ(menu->getPath().front(), "cat_quests");
    glimmerix::ui::Event event;
    stack->processCommand("tab.next", event);
    EXPECT_EQ(menu->getPath().front(), "cat_stock");
    stack->processCommand("menu.ingame.research", event);
    EXPECT_EQ(menu->getPath(), (vhui::window::PageReference{"cat_research", "research_overview"}));
    scene->getGameUi()->toggleIngameMenu();
    EXPECT_FALSE(scene->getGameUi()->isIngameMenuOpen());

    // Over the map the options window has the way back to the main menu: asked, then saved.
    stack->removeAll();
    vhui::window::WindowBaseWidget* options = vhui::window::createOptionsMenu(scene, {"cat_settings"});
    ASSERT_NE(options, nullptr);
    stack->push(options);
    EXPECT_EQ(vhui::window::askLeaveGame(options->getPageContext()), glimmerix::ui::Command::HandledNoRepeat);
    auto* question = dynamic_cast<vhui::QuestionPopupWidget*>(stack->getStates().back().get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(exits, 0);
    question->answerYes();
    EXPECT_EQ(exits, 1);
    // What the frames left queued or pooled (the pages of the windows shown) goes while the game
    // they show still lives, as the game's loop runs and drains them every frame.
    qvutil::processMainThreadQueue();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    scene->onExit();
    scene->release();
}

} // namespace

namespace {

std::vector<std::string> levelendButtons(vhui::LevelendMenu* menu)
{
    std::vector<std::string> ids;
    for (const auto& child : menu->getButtonColumn()->getChildrenWidgets()) {
        ids.push_back(child->getId());
    }
    return ids;
}

TEST_F(GameLoadingGlTest, TheLevelEndShowsItsFaceButtonsAndMusicAndPlaysOnOrLeaves)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    // The two tracks in the sound engine, as the intro registers every sound.
    qvutil::AudioEngine::getInstance()->init();
    qvutil::createGameSoundPools();
    for (const char* track : {vhui::LevelendMenu::WonMusic, vhui::LevelendMenu::LostMusic}) {
        const audio::SoundEntry* entry = audio::AudioList::getInstance()->findEntry(track);
        ASSERT_NE(entry, nullptr) << track;
        qvutil::AudioEngine::getInstance()->registerSound(entry->id, entry->channel, entry->path, true, true);
    }
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    const auto player = glimmerix::BackgroundAudioController::getInstance();
    player->poolId = qvutil::MusicCategory;
    auto top = [stack]() {
        return stack->getStates().empty()
                   ? nullptr
                   : dynamic_cast<vhui::LevelendMenu*>(stack->getStates().back().get());
    };
    auto music = [&player]() {
        return player->getPlaying().empty() ? -1 : player->getPlaying().back().trackId;
    };

    // Won, with a message and only the next button.
    game::LevelendInfo info;
    info.message = "T_LEVELEND_TEST_MESSAGE";
    info.nextScenario = "sandbox_coast";
    info.continueButton = false;
    info.exitButton = false;
    scene->getGameUi()->showLevelEnd(info);
    vhui::LevelendMenu* won = top();
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->getTitleKey(), "T_LEVELENDSCENE_COMPLETE_TITLE");
    EXPECT_EQ(won->getDescriptionText(), "T_LEVELEND_TEST_MESSAGE");
    EXPECT_EQ(levelendButtons(won), (std::vector<std::string>{vhui::LevelendMenu::NextId}));
    EXPECT_NE(won->getEmblem(), nullptr);
    EXPECT_TRUE(won->isModal() && won->isCovering());
    const audio::SoundEntry* wonTrack =
        audio::AudioList::getInstance()->findEntry(vhui::LevelendMenu::WonMusic);
    ASSERT_NE(wonTrack, nullptr);
    EXPECT_EQ(music(), wonTrack->id);
    ASSERT_FALSE(player->getPlaying().empty());
    EXPECT_EQ(player->getPlaying().back().flags, glimmerix::Keep);
    // The panel and the emblem above it stand centred together.
    const float reach = won->getEmblemReach();
    EXPECT_GT(reach, vhui::LevelendMenu::EmblemLift);
    const float measured = won->measure(1280, 720).height;
    EXPECT_FLOAT_EQ(measured - reach, won->getPanel()->getMeasuredSize().height);
    won->layout(cocos2d::Rect(390, (720 - 300 - reach) / 2, 500, 300 + reach));
    const cocos2d::Rect panel = won->getPanel()->getLayoutRect();
    EXPECT_FLOAT_EQ(panel.size.width, vhui::LevelendMenu::PanelWidth);
    EXPECT_FLOAT_EQ(panel.size.height, vhui::LevelendMenu::PanelHeight);
    EXPECT_FLOAT_EQ(won->getEmblem()->getPositionX(), panel.getMidX());
    EXPECT_FLOAT_EQ(won->getEmblem()->getPositionY(), panel.getMaxY() + vhui::LevelendMenu::EmblemLift);
    // Back plays on although the button is not shown.
    glimmerix::ui::Event event;
    stack->processCommand(glimmerix::ui::Command::Back, event);
    for (int i = 0; i < 10; ++i) {
        cocos2d::Director::getInstance()->getActionManager()->update(0.1f);
    }
    EXPECT_EQ(top(), nullptr);

    // A next id that names no scenario gives no next button; a custom text only changes a label.
    info.nextScenario = "no_such_scenario";
    info.continueButton = true;
    info.continueText = "T_LEVELEND_TEST_GO_ON";
    scene->getGameUi()->showLevelEnd(info);
    EXPECT_EQ(levelendButtons(top()), (std::vector<std::string>{vhui::LevelendMenu::PlayOnId}));

    // Lost: the default description, play on and menu; the menu button saves and leaves.
    scene->getGameUi()->showLevelLost();
    vhui::LevelendMenu* lost = top();
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getTitleKey(), "T_LEVELENDSCENE_FAILED_TITLE");
    EXPECT_EQ(lost->getDescriptionText(), "T_LEVELENDSCENE_FAILED_DESC");
    EXPECT_EQ(levelendButtons(lost),
              (std::vector<std::string>{vhui::LevelendMenu::PlayOnId, vhui::LevelendMenu::MenuId}));
    EXPECT_EQ(music(), audio::AudioList::getInstance()->findEntry(vhui::LevelendMenu::LostMusic)->id);
    EXPECT_EQ(lost->handleCommand("menu.build", event), glimmerix::ui::Command::NotHandled);
    lost->findButton(vhui::LevelendMenu::PlayOnId)->processCommand(glimmerix::ui::Command::Action, event);
    for (int i = 0; i < 10; ++i) {
        cocos2d::Director::getInstance()->getActionManager()->update(0.1f);
    }
    EXPECT_EQ(top(), nullptr);
    scene->getGameUi()->showLevelLost();
    EXPECT_EQ(exits, 0);
    top()->findButton(vhui::LevelendMenu::MenuId)->processCommand(glimmerix::ui::Command::Action, event);
    EXPECT_EQ(exits, 1);
    player->stop();
    // The HUD's tooltips made meanwhile go while the game they show is still there.
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    scene->onExit();
    scene->release();
}

} // namespace

namespace {

TEST_F(GameLoadingGlTest, QuickPressesOfTheLevelEndsNextStartOneGame)
{
    MapScene* scene = startMap("starter");
    ASSERT_NE(scene, nullptr);
    scene->onEnter();
    game::LevelendInfo info;
    info.nextScenario = "sandbox_coast";
    info.continueButton = true;
    info.exitButton = true;
    scene->getGameUi()->showLevelEnd(info);
    glimmerix::ui::UiStack* stack = scene->getUiStack();
    auto* menu = dynamic_cast<vhui::LevelendMenu*>(stack->getStates().back().get());
    ASSERT_NE(menu, nullptr);
    glimmerix::ui::ButtonWidget* next = menu->findButton(vhui::LevelendMenu::NextId);
    ASSERT_NE(next, nullptr);
    glimmerix::ui::Event event;
    next->processCommand(glimmerix::ui::Command::Action, event);
    auto* started = dynamic_cast<LoadingSceneGame*>(menu->getNextGame());
    ASSERT_NE(started, nullptr);
    ASSERT_NE(started->getGameInstance(), nullptr);
    // Before the queued switch runs: the button again, the handler itself, play on, the menu
    // button and back change nothing.
    next->processCommand(glimmerix::ui::Command::Action, event);
    menu->onNext();
    menu->onPlayOn();
    menu->onMenu();
    stack->processCommand(glimmerix::ui::Command::Back, event);
    EXPECT_EQ(menu->getNextGame(), started);
    EXPECT_EQ(exits, 0);
    ASSERT_FALSE(stack->getStates().empty());
    EXPECT_EQ(stack->getStates().back().get(), menu);
    for (const char* id :
         {vhui::LevelendMenu::NextId, vhui::LevelendMenu::PlayOnId, vhui::LevelendMenu::MenuId}) {
        EXPECT_FALSE(menu->findButton(id)->isEnabled()) << id;
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    scene->onExit();
    scene->release();
    // The one queued switch hands the loading scene to the director, which lets it go at the end.
    qvutil::processMainThreadQueue();
}

// The game loading scene the director is about to fade to, and the fade; null when none.
LoadingSceneGame* fadingTo(cocos2d::TransitionScene** fade = nullptr)
{
    auto* next = dynamic_cast<cocos2d::TransitionScene*>(cocos2d::Director::getInstance()->getNextScene());
    if (fade) {
        *fade = next;
    }
    return next ? dynamic_cast<LoadingSceneGame*>(next->getInScene()) : nullptr;
}

// Greenmeadow's last quest met, with the hooks the game installs: the level end comes first, and
// only its play-on button leads on. Through the reward, the coast's loading scene then replaces
// the map in a one-second fade, given the town's play time, speed, save group and military
// setting. Back stays in Greenmeadow and the menu button leaves for the menu; neither loads the
// coast.
TEST_F(GameLoadingGlTest, GreenmeadowsLevelEndLeadsOnToTheCoastCarryingTheTownsRun)
{
    game::installUiObjectiveHooks();
    game::scenes::installNextScenarioLoader();
    const struct {
        const char* press;
        bool onward;
        int exits;
    } cases[] = {
        {"back", false, 0},
        {vhui::LevelendMenu::MenuId, false, 1},
        {vhui::LevelendMenu::PlayOnId, true, 0},
    };
    const char* const carried[] = {"fastforward", "map.playtime", "map.realtime", "map.uuid", "military"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        exits = 0;
        MapScene* scene = startMap("starter");
        ASSERT_NE(scene, nullptr);
        scene->onEnter();
        game::GameInstance* game = scene->getGameInstance();
        glimmerix::Properties& properties = game->getProperties();
        properties.set<std::string>("fastforward", "5");
        properties.set<std::string>("map.playtime", "3600");
        properties.set<std::string>("map.realtime", "4000");
        properties.set<std::string>("military", "true");
        properties.set<std::string>("unrelated", "stays");
        glimmerix::ui::UiStack* stack = scene->getUiStack();
        stack->clear();

        // The town reaches its last goals.
        game::QuestHandler* quests = game->getQuestHandler();
        game::QuestTracker* end = quests->findActive("STARTER_END");
        ASSERT_NE(end, nullptr);
        ASSERT_EQ(end->getState(), game::QuestTracker::Pending);
        end->start();
        for (const auto& objective : end->getObjectiveTrackers()) {
            objective->setState(game::ObjectiveTracker::Reached);
        }
        ASSERT_EQ(end->getState(), game::QuestTracker::Successful);
        auto* menu = stack->getStates().empty()
                         ? nullptr
                         : dynamic_cast<vhui::LevelendMenu*>(stack->getStates().back().get());
        ASSERT_NE(menu, nullptr) << "no level end";
        EXPECT_EQ(menu->getResult(), vhui::LevelendMenu::Won);
        EXPECT_EQ(levelendButtons(menu),
                  (std::vector<std::string>{vhui::LevelendMenu::PlayOnId, vhui::LevelendMenu::MenuId}));
        // The autosave before the level end runs; nothing leaves yet.
        const cocos2d::Scene* before = cocos2d::Director::getInstance()->getNextScene();
        qvutil::processMainThreadQueue();
        ASSERT_EQ(cocos2d::Director::getInstance()->getNextScene(), before) << "the map left at once";

        glimmerix::ui::Event event;
        if (c.press == std::string("back")) {
            stack->processCommand(glimmerix::ui::Command::Back, event);
        } else {
            menu->findButton(c.press)->processCommand(glimmerix::ui::Command::Action, event);
        }
        qvutil::processMainThreadQueue();
        EXPECT_EQ(exits, c.exits);
        cocos2d::TransitionScene* fade = nullptr;
        LoadingSceneGame* loading = fadingTo(&fade);
        if (!c.onward) {
            EXPECT_EQ(cocos2d::Director::getInstance()->getNextScene(), before) << "a scene change started";
        } else {
            ASSERT_NE(loading, nullptr) << "no game loading scene to fade to";
            EXPECT_NE(fade, before);
            EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
            ASSERT_NE(loading->getScenario(), nullptr);
            EXPECT_EQ(loading->getScenario()->getId(), "sandbox_coast");
            const glimmerix::Properties& given = loading->getInitialProperties();
            EXPECT_EQ(given.getKeys(), std::set<std::string>(std::begin(carried), std::end(carried)));
            for (const char* key : carried) {
                EXPECT_EQ(given.getString(key), properties.getString(key)) << key;
            }
            // The coast's game goes on in the town's save group.
            ASSERT_TRUE(runUntil(loading, LoadingSceneGame::LayoutGround)) << loading->getFailureReason();
            EXPECT_EQ(loading->getGameInstance()->getMapUuid(), game->getMapUuid());
            EXPECT_EQ(loading->getGameInstance()->getProperties().getString("map.playtime"), "3600");
        }
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        scene->onExit();
        scene->release();
    }
    varnholt::RewardLoadGame::setSceneFactory(nullptr);
}

// The map scene of the town's newest save as Continue opens it, entered and retained for the
// caller; null when the game does not get there.
MapScene* continueTown(const std::string& uuid)
{
    const auto group = varnholt::SaveGameGroup::find(uuid);
    if (!group || !group->getLastSave()) {
        return nullptr;
    }
    LoadingSceneGame* loading = LoadingSceneGame::createWithSaveGame(group->getLastSave());
    if (!loading) {
        return nullptr;
    }
    loading->retain();
    MapScene* scene = runUntil(loading, LoadingSceneGame::WaitForPlayer) ? loading->getMapScene() : nullptr;
    if (scene) {
        scene->retain();
        scene->onEnter();
    }
    loading->release();
    return scene;
}

// Greenmeadow ended and saved at its level end (the autosave before the won screen, the menu
// button of the lost one): Continue shows that level end again, as the last quest does not run
// its rewards again, and the won one's play on still leads on to the coast. Played on before the
// save, it stays away.
TEST_F(GameLoadingGlTest, AGameSavedAtItsLevelEndShowsItAgainWhenContinued)
{
    game::installUiObjectiveHooks();
    game::scenes::installNextScenarioLoader();
    // The model's calls for the main thread, caught here: calls that earlier tests left queued
    // would reach for their scenes.
    struct Posted {
        Posted()
        {
            varnholt::setMainThreadPoster(
                [this](std::function<void()> call) { calls.push_back(std::move(call)); });
        }
        ~Posted() { varnholt::setMainThreadPoster(nullptr); }
        void run()
        {
            std::vector<std::function<void()>> running;
            running.swap(calls);
            for (auto& call : running) {
                call();
            }
        }
        std::vector<std::function<void()>> calls;
    } posted;
    enum Save { Autosave, MenuButton, AfterPlayingOn };
    const struct {
        const char* name;
        bool won;
        Save save;
        int face; // -1: none
    } cases[] = {
        {"lost, saved and left", false, MenuButton, vhui::LevelendMenu::Lost},
        {"won, played on, saved", true, AfterPlayingOn, -1},
        // Last: its play on starts the coast's loading.
        {"won, autosaved", true, Autosave, vhui::LevelendMenu::Won},
    };
    auto levelend = [](MapScene* scene) {
        glimmerix::ui::UiStack* stack = scene->getUiStack();
        return stack->getStates().empty()
                   ? nullptr
                   : dynamic_cast<vhui::LevelendMenu*>(stack->getStates().back().get());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exits = 0;
        MapScene* scene = startMap("starter");
        ASSERT_NE(scene, nullptr);
        scene->onEnter();
        game::GameInstance* game = scene->getGameInstance();
        scene->getUiStack()->clear();
        game::QuestTracker* end = game->getQuestHandler()->findActive("STARTER_END");
        ASSERT_NE(end, nullptr);
        end->start();
        for (const auto& objective : c.won ? end->getObjectiveTrackers() : end->getFailTrackers()) {
            objective->setState(game::ObjectiveTracker::Reached);
        }
        vhui::LevelendMenu* shown = levelend(scene);
        ASSERT_NE(shown, nullptr) << "no level end";
        glimmerix::ui::Event event;
        switch (c.save) {
        case Autosave:
            // The autosave posted before the level end.
            ASSERT_FALSE(posted.calls.empty()) << "no autosave before the level end";
            posted.run();
            break;
        case MenuButton:
            shown->findButton(vhui::LevelendMenu::MenuId)
                ->processCommand(glimmerix::ui::Command::Action, event);
            EXPECT_EQ(exits, 1);
            break;
        case AfterPlayingOn:
            scene->getUiStack()->processCommand(glimmerix::ui::Command::Back, event);
            ASSERT_NE(varnholt::VarnholtSaveGameUtil(scene).autosave().game, nullptr);
            break;
        }
        const std::string uuid = game->getMapUuid();
        posted.calls.clear();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        scene->onExit();
        scene->release();

        MapScene* continued = continueTown(uuid);
        ASSERT_NE(continued, nullptr)
            << "the save does not load: " << (varnholt::SaveGameGroup::find(uuid) ? "" : "no save group ")
            << (failures.empty() ? std::string() : failures.back());
        vhui::LevelendMenu* again = levelend(continued);
        if (c.face < 0) {
            EXPECT_EQ(again, nullptr) << "the level end came back after playing on";
        } else {
            ASSERT_NE(again, nullptr) << "no level end after loading";
            EXPECT_EQ(again->getResult(), c.face);
            EXPECT_EQ(levelendButtons(again),
                      (std::vector<std::string>{vhui::LevelendMenu::PlayOnId, vhui::LevelendMenu::MenuId}));
        }
        if (c.won && again) {
            // Play on leads on to the coast as it did before the save.
            again->findButton(vhui::LevelendMenu::PlayOnId)
                ->processCommand(glimmerix::ui::Command::Action, event);
            qvutil::processMainThreadQueue();
            LoadingSceneGame* coast = fadingTo();
            ASSERT_NE(coast, nullptr) << "play on does not lead on";
            ASSERT_NE(coast->getScenario(), nullptr);
            EXPECT_EQ(coast->getScenario()->getId(), "sandbox_coast");
        }
        posted.calls.clear();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        continued->onExit();
        continued->release();
    }
    varnholt::RewardLoadGame::setSceneFactory(nullptr);
}

} // namespace
