/*
 * Turns a save game or a scenario into a running map scene, moving a step counter on from frame to
 * frame. The create functions call init, which makes the game instance first because the view and
 * the preload list take their theme from it. After that update calls runStep, whose steps hand
 * their results on through gameInstance, tileLayout and mapScene. A null gameInstance is how the
 * making and loading methods tell runStep of a failure, and runStep then passes failureReason to
 * fail. Stored games that failed are remembered in a static map, which outlives the scene.
 */
#include "scenes/LoadingSceneGame.h"

#include "audio/AudioController.h"
#include "engine/2d/Transition.h"
#include "engine/base/StartupTrace.h"
#include "engine/core/Director.h"
#include "framework/resources/ResourceManager.h"
#include "game/instance/SaveGame.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/instance/VarnholtGameInstance.h"
#include "scenes/DefaultLoadingSceneView.h"
#include "scenes/GameSetup.h"
#include "scenes/LoadingSceneTransition.h"
#include "scenes/TexturePreload.h"
#include "scenes/core/RichPresence.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "scenes/mapscene/MapScene.h"
#include "ui/menus/saves/SaveDescriptions.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

using Trace = cocos2d::StartupTrace;

// A phase is often opened in one method and closed in another, and both ends must use the same
// name: init passes from the first to the fade, onTransitionFinished closes the fade, update opens
// the steps, and runStep passes on to the prompt and the title card.
constexpr const char* MakePhase = "game: loading scene and game instance made";
constexpr const char* FadePhase = "game: fade to the loading screen";
constexpr const char* StepsPhase = "game: loading steps";
constexpr const char* PromptPhase = "game: loading prompt (player)";
constexpr const char* TitlePhase = "game: title card";

// The trace's name of each step that works.
const char* stepName(int step)
{
    // The numbers are values of LoadingSceneGame::Step. Steps 2, 4 and 5 pause or wait, so they
    // get null, as do those from 11 on, and update then makes no trace entry.
    switch (step) {
    case 0:
        return "loading step: purge other scenes' frames";
    case 1:
        return "loading step: purge unused textures";
    case 3:
        return "loading step: preload starts";
    case 6:
        return "loading step: game data and map loaded";
    case 8:
        return "loading step: ground laid out";
    case 9:
        return "loading step: warm-up update";
    case 10:
        return "loading step: map scene made";
    default:
        return nullptr;
    }
}

LoadingSceneGame::FailureHandler& failureHandler()
{
    static LoadingSceneGame::FailureHandler handler;
    return handler;
}

// The stored games whose load failed in this run, by folder and header time, with the reason.
std::map<std::string, std::string>& failedSaves()
{
    static std::map<std::string, std::string> saves;
    return saves;
}

// The time is part of the key, so a save written again to the same folder with another time no
// longer counts as failed.
std::string saveKey(const game::SaveGame& save)
{
    return save.getDirectory().getPath() + "#" + std::to_string(save.getTime());
}

bool isStoredGame(const std::shared_ptr<game::SaveGame>& save)
{
    return save && !dynamic_cast<const game::ScenarioSaveGame*>(save.get());
}

void rememberFailure(const std::shared_ptr<game::SaveGame>& save, const std::string& reason)
{
    if (isStoredGame(save)) {
        failedSaves()[saveKey(*save)] = reason;
    }
}

} // namespace

// The handler is static and so serves later loading scenes too. An empty one brings back the
// return to the main menu, since fail tests it before calling it.
void LoadingSceneGame::setFailureHandler(FailureHandler handler)
{
    failureHandler() = std::move(handler);
}

LoadingSceneGame* LoadingSceneGame::createWithSaveGame(const std::shared_ptr<game::SaveGame>& saveGame)
{
    if (!saveGame) {
        return nullptr;
    }
    auto* scene = new LoadingSceneGame();
    std::shared_ptr<game::Scenario> scenario;
    if (saveGame->getProperties().contains("scenario_id")) {
        scenario = game::Scenario::find(saveGame->getProperties().get<std::string>("scenario_id", ""));
    }
    if (!scene->init(scenario, saveGame)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

LoadingSceneGame* LoadingSceneGame::createWithScenario(const std::shared_ptr<game::Scenario>& scenario)
{
    if (!scenario) {
        return nullptr;
    }
    auto* scene = new LoadingSceneGame();
    if (!scene->init(scenario, game::ScenarioSaveGame::create(*scenario))) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

LoadingSceneGame::~LoadingSceneGame()
{
    // A game not yet handed to a map scene belongs to this scene.
    if (gameInstance) {
        gameInstance->destroySubsystems();
        delete gameInstance;
        gameInstance = nullptr;
    }
    if (mapScene) {
        mapScene->release();
        mapScene = nullptr;
    }
}

bool LoadingSceneGame::init(const std::shared_ptr<game::Scenario>& scenarioRow,
                            const std::shared_ptr<game::SaveGame>& save)
{
    Trace::end(varnholt::MainMenuScene::NewGameChoicePhase);
    Trace::mark("game: start pressed");
    Trace::begin(MakePhase);
    scenario = scenarioRow;
    saveGame = save;
    if (scenario) {
        varnholt::setRichPresence("steam_display",
                                  scenario->getMode() == "sandbox" ? "#Sandbox" : "#Scenario");
        varnholt::setRichPresence("scenarioID", scenario->getId());
    }
    // The result is not tested here: without a game the scene is still set up, and the first
    // runStep finds gameInstance null and reports failureReason. The call must come before
    // createView and fillPreloadList run, as both read the theme from gameInstance.
    createGameInstance();
    const bool made = LoadingScene::init();
    Trace::nextFixed(MakePhase, FadePhase, FadeDuration);
    return made;
}

bool LoadingSceneGame::createGameInstance()
{
    if (!saveGame) {
        failureReason = "no save game";
        return false;
    }
    if (!saveGame->loadData()) {
        failureReason = saveGame->getInvalidReason();
        std::fprintf(stderr, "The game's data could not be read: %s\n", failureReason.c_str());
        rememberFailure(saveGame, failureReason);
        return false;
    }
    varnholt::GameSetup::getInstance();
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> created = varnholt::createGameInstance(saveGame, &error);
    if (!created) {
        failureReason = error;
        std::fprintf(stderr, "The game could not be made: %s\n", error.c_str());
        rememberFailure(saveGame, failureReason);
        return false;
    }
    gameInstance = created.release();
    return true;
}

void LoadingSceneGame::setInitialProperties(const glimmerix::Properties& properties)
{
    if (&properties == &initialProperties) {
        return;
    }
    initialProperties = properties;
}

void LoadingSceneGame::createView()
{
    const game::Theme* theme = gameInstance ? gameInstance->getTheme() : nullptr;
    if (vhui::DefaultLoadingSceneView* view = vhui::DefaultLoadingSceneView::create(theme)) {
        setLoadingView(view);
    }
}

void LoadingSceneGame::fillPreloadList()
{
    preloadTraceName = "game preload";
    if (gameInstance && gameInstance->getTheme()) {
        preloadList = util::getGamePreloadList(*gameInstance->getTheme());
    }
    audio::AudioController& sound = audio::AudioController::getInstance();
    if (!sound.isEnvironmentLoaded()) {
        sound.loadEnvironmentList();
    }
}

void LoadingSceneGame::onEnter()
{
    LoadingScene::onEnter();
    scheduleUpdate();
}

void LoadingSceneGame::onTransitionFinished()
{
    Trace::end(FadePhase);
    // The outgoing scene is released at the end of this frame, after this call.
    previousSceneGone = true;
}

void LoadingSceneGame::releasePreviousScene()
{
    // The steps run from the fade's start, so their purge found the main menu still holding its
    // landscape and logo skeletons and their pages. Once the menu has gone, those (and any other
    // texture nothing holds but the caches, this scene's list spared) leave as the purge meant.
    const Trace::Scope trace("loading: the previous scene's skeletons and textures released");
    util::ResourceManager::getInstance()->releaseUnusedSkeletons();
    purgeCaches(PurgeUnusedTextures);
}

void LoadingSceneGame::onExit()
{
    unscheduleUpdate();
    LoadingScene::onExit();
}

void LoadingSceneGame::update(float dt)
{
    cocos2d::Scene::update(dt);
    // Waiting until the counter has passed PurgeTextures puts this release after the purge of step
    // 1, even when the fade ends sooner. Clearing the flag makes it happen once.
    if (previousSceneGone && stepCounter > PurgeTextures) {
        previousSceneGone = false;
        releasePreviousScene();
    }
    if (stepCounter == PurgeOtherScenes) {
        Trace::begin(StepsPhase);
    }
    // The name is taken before runStep, which may change the counter; looked up again afterwards,
    // it could close the entry of another step.
    const char* step = stepName(stepCounter);
    if (step) {
        Trace::begin(step);
    }
    runStep();
    if (step) {
        Trace::end(step);
    }
    updateViewProgress();
}

void LoadingSceneGame::updateViewProgress()
{
    if (!loadingView) {
        return;
    }
    // Textures fill 70 percent of the bar and the steps 30. With 10 of 20 textures loaded and
    // stepProgress 0 it stands at 10 * 0.7 / 20 = 0.35; with all loaded and stepProgress 0.5 after
    // loadGame, at 0.7 + 0.15 = 0.85. The max keeps an empty list from dividing by zero.
    const float images = static_cast<float>(getLoadedImageCount()) * 0.7f /
                         static_cast<float>(std::max<std::size_t>(preloadList.size(), 1));
    loadingView->setProgress(images + stepProgress * 0.3f);
}

void LoadingSceneGame::loadGame()
{
    glimmerix::Properties& properties = gameInstance->getProperties();
    for (const std::string& key : initialProperties.getKeys()) {
        properties.set<std::string>(key, initialProperties.get<std::string>(key, ""));
    }
    // The map is loaded only when the data could be read. On failure an invalid save gives the
    // reason, and the game's own load error is used only when the save is still valid.
    bool loaded = saveGame->loadData() && gameInstance->loadMap(*saveGame);
    if (loaded) {
        const bool newGame = dynamic_cast<game::ScenarioSaveGame*>(saveGame.get()) != nullptr;
        if (newGame) {
            varnholt::GameSetup::getInstance().populateNewMap(gameInstance->getMap());
        }
        gameInstance->start(newGame);
    } else {
        failureReason = saveGame->isInvalid() ? saveGame->getInvalidReason() : gameInstance->getLoadError();
    }
    stepProgress = 0.5f;
    // The reason had to be copied above, because the game that holds the load error is deleted
    // here. The null pointer left behind makes runStep call fail.
    if (!loaded) {
        gameInstance->destroySubsystems();
        delete gameInstance;
        gameInstance = nullptr;
    }
}

bool LoadingSceneGame::failedBefore(const game::SaveGame& save, std::string* reason)
{
    const auto found = failedSaves().find(saveKey(save));
    if (found == failedSaves().end()) {
        return false;
    }
    if (reason) {
        *reason = found->second;
    }
    return true;
}

std::string LoadingSceneGame::getFailureMessage() const
{
    if (!isStoredGame(saveGame) || failureReason.empty()) {
        return std::string();
    }
    return vhui::SaveDescriptions::failureDetail(*saveGame, failureReason);
}

void LoadingSceneGame::fail(const std::string& reason)
{
    // Runs before anything else so that the check at the top of runStep, which would still find
    // neither a game nor a map scene, does not fail the load again on the next frame.
    stepCounter = Failed;
    failureReason = reason;
    std::fprintf(stderr, "The game could not be loaded: %s\n", reason.c_str());
    rememberFailure(saveGame, reason);
    if (loadingView) {
        loadingView->setContinueCallback(nullptr);
    }
    if (failureHandler()) {
        failureHandler()(reason);
        return;
    }
    // A stored game is named by its save and time; a scenario by the reason itself.
    const std::string message = getFailureMessage();
    replaceWithMainMenu(FadeDuration, true, message.empty() ? reason : message);
}

// After the six preload steps numbered from 0 the counter stands at 6, which must be LoadGame. A
// step added to PreloadStep stops the build here until the numbers fit again.
static_assert(LoadingSceneGame::LoadGame ==
                  LoadingSceneGame::PurgeOtherScenes + LoadingScene::PreloadStepCount,
              "the preload steps run from PurgeOtherScenes to Pause2");

void LoadingSceneGame::runStep()
{
    // Catches a game that init could not make: the load fails at counter 0, before a purge or
    // preload has run. From WaitForPlayer on the check no longer applies, since gameInstance is
    // null there after the handover.
    if (stepCounter < CreateMapScene + 1 && stepCounter != Failed && !gameInstance && !mapScene) {
        fail(failureReason.empty() ? std::string("the game could not be made") : failureReason);
        return;
    }
    switch (stepCounter) {
    case LoadGame:
        loadGame();
        if (!gameInstance) {
            fail(failureReason);
            return;
        }
        varnholt::loadThemeTileFrames(gameInstance);
        stepCounter = LayoutGround;
        break;
    case LayoutGround:
        tileLayout = game::scenes::mapscene::TileFrameList::getInstance().createTileLayout(
            *gameInstance->getMap(), false);
        stepProgress = 0.6f;
        stepCounter = WarmUp;
        break;
    case WarmUp:
        if (warmUpCount == 0) {
            stepProgress = 0.8f;
        }
        // One fixed update per frame, whatever the real frame time. The first raises warmUpCount
        // to 1 and the step stays; the second raises it to 2 and moves on, so the game has run 2 *
        // 0.1 = 0.2 s before its scene is made.
        gameInstance->update(WarmUpStep, WarmUpStep);
        ++warmUpCount;
        if (warmUpCount >= WarmUpUpdates) {
            stepCounter = CreateMapScene;
        }
        break;
    case CreateMapScene: {
        stepProgress = 1.0f;
        game::GameInstance* game = gameInstance;
        // The map scene owns the game from here on, also when it cannot be made.
        gameInstance = nullptr;
        mapScene = game::scenes::mapscene::MapScene::create(game, tileLayout);
        if (!mapScene) {
            fail("the map scene could not be made");
            return;
        }
        // The map scene must last through the wait for the player, however many frames that takes.
        // The matching release is in ReplaceScene, or in the destructor when this scene goes
        // earlier.
        mapScene->retain();
        if (loadingView) {
            // The callback only moves the counter; the replacement itself is left to the next
            // runStep.
            loadingView->setContinueCallback([this]() { stepCounter = ReplaceScene; });
            loadingView->setLoadingFinished();
        }
        Trace::next(StepsPhase, PromptPhase, Trace::Kind::Input);
        stepCounter = WaitForPlayer;
        break;
    }
    case WaitForPlayer:
        break;
    case ReplaceScene: {
        // The title card's cover fades in (1 s), holds (2.5 s) and fades out (1.25 s).
        Trace::nextFixed(PromptPhase, TitlePhase, scenario ? 4.75 : FadeDuration);
        cocos2d::Scene* transition = nullptr;
        if (scenario) {
            transition = vhui::LoadingSceneTransition::create(mapScene, scenario);
        }
        if (!transition) {
            transition = cocos2d::TransitionFade::create(FadeDuration, mapScene);
        }
        cocos2d::Director::getInstance()->replaceScene(transition);
        if (loadingView) {
            // Takes the place of the callback that sets ReplaceScene, as a second press would
            // otherwise run this step again after mapScene has been cleared.
            loadingView->setContinueCallback([]() {});
        }
        mapScene->release();
        mapScene = nullptr;
        stepCounter = Done;
        break;
    }
    // 247 contains the flag bits 1, 2 and 4 but not 8, so the unused textures are left to the
    // PurgeTextures step. Done and Failed also arrive here, and runPreloadStep does nothing for
    // them because they lie outside its six steps.
    default:
        // PurgeOtherScenes to Pause2.
        runPreloadStep(PurgeOtherScenes, 247);
        break;
    }
}
