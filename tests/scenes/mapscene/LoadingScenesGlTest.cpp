// The menu and theme-switch loading scenes on a hidden window with the shipped "starter": the
// menu scene's steps and progress from a game and from the language choice, the way out of a
// map through it (and staying on the map, its actions running, when it cannot be made), the message
// and the retry when the main menu itself cannot be made, and the theme switch's steps
// that lay the ground out again in the new theme and set the weather up anew (and the old look
// kept when the switch cannot be made). After the way out through the menu to a new game, and after
// the seasons' switches there and back, every frame the loaded sheets hold is in the frame cache,
// also of a sheet whose texture a node still showed when the way out purged its frames.
#include "audio/AudioController.h"
#include "content/buildings/StaticBuildings.h"
#include "content/buildings/drawables/InstallBuildingDrawables.h"
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/drawables/TownieDrawable.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "framework/resources/ResourceManager.h"
#include "framework/sprites/SpriteSheetParser.h"
#include "game/drawables/DrawableHooksImpl.h"
#include "game/drawables/NodeUtils.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Scenario.h"
#include "game/instance/Theme.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileRoots.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/LoadingSceneMenu.h"
#include "scenes/LoadingSceneThemeSwitch.h"
#include "scenes/LoadingSceneView.h"
#include "scenes/TexturePreload.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/mapscene/BgmController.h"
#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/MapObjectSelectionRenderer.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/WeatherLayer.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/scenes/mapscene/LoadingSteps.h"
#include "tests/scenes/mapscene/MapGlFixture.h"
#include "tests/support/GlTestContext.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::scenes::mapscene::MapScene;
using loadingsteps::runUntil;
using loadingsteps::startMap;

class LoadingScenesGlTest : public mapgl::MapGlFixture {
protected:
    void SetUp() override
    {
        MapGlFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        LoadingSceneGame::setFailureHandler([](const std::string&) {});
    }

    void TearDown() override
    {
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        LoadingSceneGame::setFailureHandler(nullptr);
        audio::AudioController::destroyInstance();
        varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
        MapGlFixture::TearDown();
    }

    // The scene the director put in place after one frame, through its transition.
    static cocos2d::Scene* sceneShownNext()
    {
        cocos2d::Director::getInstance()->drawScene();
        auto* transition =
            dynamic_cast<cocos2d::TransitionScene*>(cocos2d::Director::getInstance()->getRunningScene());
        return transition ? transition->getInScene() : cocos2d::Director::getInstance()->getRunningScene();
    }

    // The frames of the list's sheets that the frame cache does not give, each after its sheet.
    static std::vector<std::string> unresolvedFrames(const util::TexturePreloadList& list)
    {
        std::vector<std::string> missing;
        cocos2d::SpriteFrameCache* frames = cocos2d::SpriteFrameCache::getInstance();
        for (const util::TexturePreloadEntry& entry : list) {
            qvutil::SpriteSheetParser_SimpleXml sheet(
                true, nullptr, [&](const qvutil::SpriteSheetParser_SimpleXml::SpriteData& sprite) {
                    if (!frames->findSpriteFrame(sprite.name)) {
                        missing.push_back(entry.name + ": " + sprite.name);
                    }
                });
            sheet.parse(entry.name, qvutil::Resources);
        }
        return missing;
    }

    // The first frame of the sheet; empty when it has none.
    static std::string firstFrame(const std::string& sheetName)
    {
        std::string first;
        qvutil::SpriteSheetParser_SimpleXml sheet(
            true, nullptr, [&](const qvutil::SpriteSheetParser_SimpleXml::SpriteData& sprite) {
                if (first.empty()) {
                    first = sprite.name;
                }
            });
        sheet.parse(sheetName, qvutil::Resources);
        return first;
    }

    vhtest::TempSaveRoot saveRoot;
    varnholt::StaticBuildingsScope buildings;
};

TEST_F(LoadingScenesGlTest, TheMenuLoadingSceneStepsToANewMainMenuAndStopsTheGamesSounds)
{
    LoadingSceneMenu* scene = LoadingSceneMenu::create(nullptr);
    ASSERT_NE(scene, nullptr);
    scene->retain();
    EXPECT_EQ(scene->getPreloadList().size(), util::getMenuPreloadList().size());
    EXPECT_NE(scene->getLoadingView(), nullptr);
    audio::AudioController::getInstance().loadEnvironmentList("");
    // Step, its value: 0 (0.3), 1 (0.7), 2 (1.0), 3, 4 (1.0), then the preload, then the menu.
    const struct {
        int next;
        float value;
    } steps[] = {{1, 0.3f}, {2, 0.7f}, {3, 1.0f}, {4, 1.0f}, {5, 1.0f}};
    for (const auto& step : steps) {
        scene->runStep();
        EXPECT_EQ(scene->getStepCounter(), step.next);
        EXPECT_FLOAT_EQ(scene->getStepValue(), step.value) << step.next;
    }
    ASSERT_TRUE(runUntil(scene, LoadingSceneMenu::Done));
    EXPECT_EQ(scene->getLoadedImageCount(), int(scene->getPreloadList().size()));
    EXPECT_FALSE(audio::AudioController::getInstance().isEnvironmentLoaded()) << "the game's sounds stopped";
    scene->runStep();
    EXPECT_EQ(scene->getStepCounter(), LoadingSceneMenu::Done);
    EXPECT_NE(dynamic_cast<varnholt::MainMenuScene*>(sceneShownNext()), nullptr);
    scene->release();
}

TEST_F(LoadingScenesGlTest, LeavingAGameGoesThroughTheMenuLoadingSceneOrStaysWhenItCannotBeMade)
{
    MapScene* map = startMap("starter");
    ASSERT_NE(map, nullptr);
    // An action of the game's, running when the player leaves.
    cocos2d::Node* layer = map->getTileMapLayer();
    layer->runAction(cocos2d::RepeatForever::create(cocos2d::DelayTime::create(1.0f)));
    cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager();
    LoadingSceneMenu::failNextCreation();
    map->exitToMainMenu();
    EXPECT_FALSE(map->isLeaving()) << "without the loading scene the game goes on";
    EXPECT_EQ(actions->getNumberOfRunningActionsInTarget(layer), 1u) << "and so do its actions";
    EXPECT_EQ(cocos2d::Director::getInstance()->getScenesStackSize(), 0u);

    map->exitToMainMenu();
    EXPECT_TRUE(map->isLeaving());
    EXPECT_EQ(actions->getNumberOfRunningActionsInTarget(layer), 0u) << "the game's actions end";
    auto* menu = dynamic_cast<LoadingSceneMenu*>(sceneShownNext());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getOriginSceneName(), "Game");
    for (int frame = 0; frame < 3; ++frame) {
        cocos2d::Director::getInstance()->drawScene();
    }
    ASSERT_NE(menu->getLoadingView(), nullptr);
    EXPECT_FALSE(menu->getLoadingView()->isTransitionRunning()) << "the loading scene's own actions run";
    map->release();
}

// The main menu cannot be made at the end of a loading scene: the message stays over the
// finished loading view until it is answered, and each answer tries again.
TEST_F(LoadingScenesGlTest, WithoutAMainMenuTheLoadingScenesSaySoAndTryAgainOnTheAnswer)
{
    struct Menus {
        Menus()
        {
            varnholt::MainMenuScene::setFactory([this](int flag) -> cocos2d::Scene* {
                ++made;
                return refuse ? nullptr : varnholt::MainMenuScene::create(flag);
            });
        }
        ~Menus() { varnholt::MainMenuScene::setFactory(nullptr); }
        int made = 0;
        bool refuse = true;
    } menus;
    auto advance = [](float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            cocos2d::Director::getInstance()->getActionManager()->update(1.0f / 60.0f);
        }
    };
    auto message = [](LoadingScene* scene) -> vhui::QuestionPopupWidget* {
        const auto& states = scene->getUiStack()->getStates();
        return states.empty() ? nullptr : dynamic_cast<vhui::QuestionPopupWidget*>(states.back().get());
    };

    // After a game: the menu loading scene.
    LoadingSceneMenu* scene = LoadingSceneMenu::create(nullptr);
    ASSERT_NE(scene, nullptr);
    scene->retain();
    scene->onEnter();
    ASSERT_TRUE(runUntil(scene, LoadingSceneMenu::Done));
    EXPECT_EQ(menus.made, 1);
    EXPECT_EQ(cocos2d::Director::getInstance()->getScenesStackSize(), 0u) << "nothing took its place";
    vhui::QuestionPopupWidget* shown = message(scene);
    ASSERT_NE(shown, nullptr) << "the player is told";
    EXPECT_EQ(shown->getTextKey(), LoadingScene::FailedLoadingText);
    // Closed while the menu still cannot be made: told again.
    shown->answerNo();
    advance(1.0f);
    EXPECT_EQ(menus.made, 2);
    ASSERT_NE(message(scene), nullptr);
    menus.refuse = false;
    message(scene)->answerNo();
    advance(1.0f);
    EXPECT_EQ(menus.made, 3);
    EXPECT_NE(dynamic_cast<varnholt::MainMenuScene*>(sceneShownNext()), nullptr);
    scene->onExit();
    scene->release();

    // A game that cannot be loaded: the reason shows on its loading scene, then on the menu.
    LoadingSceneGame::setFailureHandler(nullptr);
    menus.refuse = true;
    game::Scenario missing({"nomap", "no_such_map.vhm", "T", "", "", "", "", "", "scenario"});
    LoadingSceneGame* noMap = LoadingSceneGame::createWithScenario(std::make_shared<game::Scenario>(missing));
    ASSERT_NE(noMap, nullptr);
    noMap->retain();
    noMap->onEnter();
    noMap->runStep();
    EXPECT_EQ(noMap->getStepCounter(), LoadingSceneGame::Failed);
    shown = message(noMap);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getTextKey(), LoadingScene::FailedLoadingText);
    EXPECT_EQ(shown->getDetail(), noMap->getFailureReason());
    EXPECT_FALSE(shown->getDetail().empty());
    menus.refuse = false;
    shown->answerNo();
    advance(1.0f);
    auto* menu = dynamic_cast<varnholt::MainMenuScene*>(sceneShownNext());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getUiStack()->getStates().empty());
    auto* onMenu = dynamic_cast<vhui::QuestionPopupWidget*>(menu->getUiStack()->getStates().back().get());
    ASSERT_NE(onMenu, nullptr);
    EXPECT_EQ(onMenu->getDetail(), noMap->getFailureReason());
    noMap->onExit();
    noMap->release();
}

TEST_F(LoadingScenesGlTest, TheThemeSwitchLaysTheGroundOutAgainAndSetsTheWeatherUpInTheNewTheme)
{
    MapScene* map = startMap("starter");
    ASSERT_NE(map, nullptr);
    game::GameInstance* game = map->getGameInstance();
    game::scenes::mapscene::TileMapLayer* layer = map->getTileMapLayer();
    const game::Theme* old = game->getTheme();
    const game::Theme* winter = game::Theme::getById("winter");
    ASSERT_NE(winter, nullptr);
    ASSERT_NE(old, winter);
    const auto centre = layer->getCentreTile();
    // A selected building keeps its outline, in the new theme's colour.
    game::map::Building* selected = game->getMap()->getBuildings().front();
    layer->setOutlinedObject(selected);
    ASSERT_NE(layer->getSelectionRenderer(), nullptr);
    EXPECT_EQ(layer->getSelectionRenderer()->getOutlineSprite()->getColor(), cocos2d::Color3B(255, 255, 255));
    game->setTheme(winter);

    LoadingSceneThemeSwitch* scene = LoadingSceneThemeSwitch::create(old, winter, game, map);
    ASSERT_NE(scene, nullptr);
    scene->retain();
    EXPECT_EQ(scene->getPreloadList().size(), util::getGamePreloadList(*winter).size());
    scene->runStep();
    EXPECT_FLOAT_EQ(scene->getStepProgress(), 0.1f);
    scene->runStep();
    EXPECT_TRUE(layer->getSuperTiles().empty()) << "the old ground goes";
    EXPECT_FLOAT_EQ(scene->getStepProgress(), 0.2f);
    ASSERT_TRUE(runUntil(scene, LoadingSceneThemeSwitch::LoadNewTheme));
    EXPECT_FLOAT_EQ(scene->getStepProgress(), 1.0f);
    EXPECT_FALSE(layer->getSuperTiles().empty()) << "the new ground is laid";
    scene->runStep();
    EXPECT_EQ(scene->getStepCounter(), LoadingSceneThemeSwitch::PopScene);
    ASSERT_NE(layer->getWeatherLayer()->findEffect("snow"), nullptr) << "winter's own effect";
    EXPECT_EQ(layer->getOutlinedObject(), selected);
    EXPECT_EQ(layer->getSelectionRenderer()->getOutlineSprite()->getColor(), cocos2d::Color3B(255, 255, 190));
    scene->runStep();
    EXPECT_EQ(scene->getStepCounter(), LoadingSceneThemeSwitch::Done);
    EXPECT_NE(layer->getThemeSwitchCover(), nullptr) << "the map fades in from black";
    EXPECT_EQ(layer->getCentreTile(), centre) << "the camera stays";
    scene->release();
    map->release();
}

// The music looks at the town again when the player changes the game's speed: a fire that broke
// out without a notice is heard once the speed changes.
TEST_F(LoadingScenesGlTest, ASpeedChangeMakesTheMusicLookAtTheTownAgain)
{
    MapScene* map = startMap("starter");
    ASSERT_NE(map, nullptr);
    game::scenes::mapscene::BgmController* music = map->getBgmController();
    ASSERT_NE(music, nullptr);
    music->evaluate();
    EXPECT_EQ(music->getState(), game::scenes::mapscene::BgmController::Calm);
    game::map::Building* building = map->getGameInstance()->getMap()->getBuildings().front();
    building->addAction(new varnholt::FireAction(building));
    EXPECT_EQ(music->getState(), game::scenes::mapscene::BgmController::Calm) << "no notice, no look";
    map->getGameController()->setGameSpeed(5.0f);
    EXPECT_EQ(music->getState(), game::scenes::mapscene::BgmController::Desaster);
    map->getGameController()->setGameSpeed(1.0f);
    building->getActions().front()->stop();
    map->release();
}

TEST_F(LoadingScenesGlTest, WithoutTheSwitchSceneTheMapKeepsItsLookAndGoesOn)
{
    MapScene* map = startMap("starter");
    ASSERT_NE(map, nullptr);
    map->onEnter();
    game::scenes::mapscene::TileMapLayer* layer = map->getTileMapLayer();
    const size_t tiles = layer->getSuperTiles().size();
    LoadingSceneThemeSwitch::failNextCreation();
    map->getGameInstance()->setTheme(game::Theme::getById("winter"));
    EXPECT_EQ(cocos2d::Director::getInstance()->getScenesStackSize(), 0u) << "nothing pushed";
    EXPECT_NE(LoadingSceneThemeSwitch::create(nullptr, nullptr, nullptr, nullptr), nullptr)
        << "the layer asked for the switch scene";
    EXPECT_EQ(layer->getSuperTiles().size(), tiles);
    // The layer runs on: its scheduled update is not paused.
    EXPECT_FALSE(cocos2d::Director::getInstance()->getScheduler()->isTargetPaused(layer));
    map->onExit();
    map->release();
}

// The level end's way back to the menu leaves a node of the map that shows a notification's plate
// (its texture outlives the map), and the menu's loading scene purges the HUD's frames. The new game
// that follows asks for no frame it does not find while its map and HUD are made and drawn, and every
// frame of its sheets is there.
TEST_F(LoadingScenesGlTest, ANewGameAfterTheMenuFindsTheFramesOfTheHudSheetAnOldNodeStillShowed)
{
    MapScene* old = startMap("starter");
    ASSERT_NE(old, nullptr);
    cocos2d::Sprite* plate = cocos2d::Sprite::createWithSpriteFrameName("notification_background.png");
    ASSERT_NE(plate, nullptr);
    plate->retain();
    old->release();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();

    LoadingSceneMenu* menu = LoadingSceneMenu::create(nullptr);
    ASSERT_NE(menu, nullptr);
    menu->retain();
    ASSERT_TRUE(runUntil(menu, LoadingSceneMenu::Done));
    ASSERT_EQ(cocos2d::SpriteFrameCache::getInstance()->findSpriteFrame("notification_background.png"),
              nullptr)
        << "the menu's loading scene keeps the HUD's frames";

    ::testing::internal::CaptureStderr();
    MapScene* map = startMap("starter");
    if (map) {
        map->onEnter();
        drawScene(map);
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_EQ(unresolvedFrames(util::getGamePreloadList(*map->getGameInstance()->getTheme())),
              std::vector<std::string>());
    map->onExit();
    map->release();
    menu->release();
    plate->release();
}

// Autumn's end turns the map to winter, and the year brings summer back. A node still showed a summer
// object when the way to winter purged the summer objects' frames; back in summer, every frame of the
// summer sheets is there.
TEST_F(LoadingScenesGlTest, ASeasonComingBackFindsTheFramesOfItsSheetThatANodeStillShowed)
{
    MapScene* map = startMap("starter");
    ASSERT_NE(map, nullptr);
    game::GameInstance* game = map->getGameInstance();
    const game::Theme* summer = game->getTheme();
    const game::Theme* winter = game::Theme::getById("winter");
    ASSERT_NE(winter, nullptr);
    ASSERT_NE(summer, winter);
    ASSERT_FALSE(summer->objectAtlases.empty());
    const std::string objectFrame = firstFrame(summer->objectAtlases.front());
    cocos2d::Sprite* object = cocos2d::Sprite::createWithSpriteFrameName(objectFrame);
    ASSERT_NE(object, nullptr) << objectFrame;
    object->retain();
    cocos2d::Texture2D* summerObjects = object->getTexture();

    for (const game::Theme* next : {winter, summer}) {
        const game::Theme* previous = game->getTheme();
        game->setTheme(next);
        LoadingSceneThemeSwitch* scene = LoadingSceneThemeSwitch::create(previous, next, game, map);
        ASSERT_NE(scene, nullptr);
        scene->retain();
        EXPECT_TRUE(runUntil(scene, LoadingSceneThemeSwitch::Done)) << next->getId();
        scene->release();
        // The themes name their objects alike: in winter the name gives the winter object.
        const cocos2d::SpriteFrame* frame =
            cocos2d::SpriteFrameCache::getInstance()->findSpriteFrame(objectFrame);
        ASSERT_NE(frame, nullptr) << next->getId();
        EXPECT_EQ(frame->getTexture() == summerObjects, next == summer) << next->getId();
    }
    EXPECT_EQ(util::loadTextureAnySuffix(summer->objectAtlases.front()), summerObjects)
        << "read again, not made again";
    EXPECT_EQ(unresolvedFrames(util::getGamePreloadList(*summer)), std::vector<std::string>());
    object->release();
    map->release();
}

} // namespace
