/*
 * Changes the theme under a running game as a step machine that advances from update, one step per
 * call. The old theme's resources go first, the base class's preload steps then bring in the new
 * textures, and only after that are tile frames, ground and drawables rebuilt and the scene
 * popped. The machine works on the retained map scene and on the game's map, and passes over
 * whichever of them is absent. Steps and loaded images together feed the progress shown by the
 * view.
 */
#include "scenes/LoadingSceneThemeSwitch.h"

#include "audio/AudioController.h"
#include "engine/core/Director.h"
#include "framework/animation/AnimationScriptCache.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/MapObject.h"
#include "game/world/TileMap.h"
#include "scenes/DefaultLoadingSceneView.h"
#include "scenes/GameSetup.h"
#include "scenes/LoadingSceneView.h"
#include "scenes/TexturePreload.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/render/WeatherLayer.h"

#include <algorithm>

namespace {

// One-shot flag shared by failNextCreation, which sets it, and create, which consumes it.
bool& themeSwitchBlocked()
{
    static bool blocked = false;
    return blocked;
}

} // namespace

void LoadingSceneThemeSwitch::failNextCreation()
{
    themeSwitchBlocked() = true;
}

LoadingSceneThemeSwitch* LoadingSceneThemeSwitch::create(const game::Theme* oldTheme,
                                                         const game::Theme* newTheme,
                                                         game::GameInstance* game,
                                                         game::scenes::mapscene::MapScene* scene)
{
    if (themeSwitchBlocked()) {
        // Cleared at once, so that a single create fails and the following one builds a scene
        // again.
        themeSwitchBlocked() = false;
        return nullptr;
    }
    auto* sceneSwitch = new LoadingSceneThemeSwitch();
    sceneSwitch->oldTheme = oldTheme;
    sceneSwitch->newTheme = newTheme;
    sceneSwitch->gameInstance = game;
    sceneSwitch->mapScene = scene;
    // Retained before init, because the destructor releases mapScene also when init fails and the
    // new scene is deleted below.
    if (scene) {
        scene->retain();
    }
    if (!sceneSwitch->init()) {
        delete sceneSwitch;
        return nullptr;
    }
    sceneSwitch->autorelease();
    return sceneSwitch;
}

LoadingSceneThemeSwitch::~LoadingSceneThemeSwitch()
{
    if (mapScene) {
        mapScene->release();
        mapScene = nullptr;
    }
}

void LoadingSceneThemeSwitch::fillPreloadList()
{
    // The list comes from the theme the game currently holds, not from newTheme, so the game must
    // already carry the new theme when this runs. Without a game or theme the list stays as it
    // was.
    if (gameInstance && gameInstance->getTheme()) {
        preloadList = util::getGamePreloadList(*gameInstance->getTheme());
    }
}

void LoadingSceneThemeSwitch::createView()
{
    if (vhui::DefaultLoadingSceneView* view = vhui::DefaultLoadingSceneView::create(newTheme)) {
        setLoadingView(view);
    }
}

void LoadingSceneThemeSwitch::onEnterTransitionDidFinish()
{
    LoadingScene::onEnterTransitionDidFinish();
    audio::AudioController& sound = audio::AudioController::getInstance();
    if (!sound.isEnvironmentLoaded()) {
        sound.loadEnvironmentList();
    }
}

void LoadingSceneThemeSwitch::onExit()
{
    unscheduleUpdate();
    LoadingScene::onExit();
}

void LoadingSceneThemeSwitch::update(float dt)
{
    // Calls Scene::update directly and so bypasses LoadingScene::update; the steps are driven by
    // runStep alone.
    cocos2d::Scene::update(dt);
    runStep();
}

void LoadingSceneThemeSwitch::releaseOldTheme()
{
    // The layer drops its ground, which was built from the tile frame lists, before those lists
    // are cleared.
    game::scenes::mapscene::TileMapLayer* layer = mapScene ? mapScene->getTileMapLayer() : nullptr;
    if (layer) {
        layer->clearGround();
        layer->clearWeather();
    }
    game::scenes::mapscene::clearTileFrameLists();
    if (game::map::TileMap* map = gameInstance ? gameInstance->getMap() : nullptr) {
        for (game::map::MapObject* object : map->getObjects()) {
            // Objects that never made a drawable are left alone.
            if (game::drawables::IDrawable* drawable = object->peekDrawable()) {
                drawable->onThemeUnloading(oldTheme);
            }
        }
    }
    util::AnimationScriptCache::remove(ThemeAnimationScript);
}

// Counterpart of releaseOldTheme, run once the textures are preloaded and the ground is laid out.
// Only drawables that already exist are told.
void LoadingSceneThemeSwitch::loadNewTheme()
{
    if (game::map::TileMap* map = gameInstance ? gameInstance->getMap() : nullptr) {
        for (game::map::MapObject* object : map->getObjects()) {
            if (game::drawables::IDrawable* drawable = object->peekDrawable()) {
                drawable->onThemeLoaded(newTheme);
            }
        }
    }
    game::scenes::mapscene::TileMapLayer* layer = mapScene ? mapScene->getTileMapLayer() : nullptr;
    if (layer) {
        layer->refreshSelectionTint();
    }
    if (layer && layer->getWeatherLayer()) {
        layer->getWeatherLayer()->setup();
    }
}

// With the preload starting at 2 and LoadTileFrames at 8, the base class must have exactly 6
// steps, 2 to 7. If a step is added there, the later values here have to move too, or the preload
// would not hand over to LoadTileFrames.
static_assert(LoadingSceneThemeSwitch::LoadTileFrames ==
                  LoadingSceneThemeSwitch::PurgeOtherScenes + LoadingScene::PreloadStepCount,
              "the preload steps run from PurgeOtherScenes to Pause2");

void LoadingSceneThemeSwitch::runStep()
{
    game::scenes::mapscene::TileMapLayer* layer = mapScene ? mapScene->getTileMapLayer() : nullptr;
    switch (stepCounter) {
    case Begin:
        stepProgress = 0.1f;
        stepCounter = ReleaseOldTheme;
        break;
    case ReleaseOldTheme:
        releaseOldTheme();
        stepProgress = 0.2f;
        stepCounter = PurgeOtherScenes;
        break;
    case LoadTileFrames:
        varnholt::GameSetup::getInstance();
        if (gameInstance) {
            varnholt::loadThemeTileFrames(gameInstance);
        }
        stepProgress = 0.3f;
        stepCounter = LayoutGround;
        break;
    case LayoutGround:
        // With no layer, game or map there is no ground to build, but the machine still moves on,
        // so it cannot get stuck here.
        if (layer && gameInstance && gameInstance->getMap()) {
            layer->buildGround(game::scenes::mapscene::TileFrameList::getInstance().createTileLayout(
                *gameInstance->getMap(), false));
        }
        stepProgress = 1.0f;
        stepCounter = LoadNewTheme;
        break;
    case LoadNewTheme:
        loadNewTheme();
        stepCounter = PopScene;
        break;
    case PopScene:
        // The director changes scenes on its next frame and mapScene is still retained, so the
        // layer can be used after the pop.
        cocos2d::Director::getInstance()->popScene();
        if (layer) {
            layer->fadeInAfterThemeSwitch();
            layer->resume();
        }
        stepCounter = Done;
        break;
    default:
        // PurgeOtherScenes to Pause2: tile frames and other scenes' sprite frames go, the
        // animation scripts stay.
        runPreloadStep(PurgeOtherScenes, 246);
        break;
    }
    if (loadingView) {
        // Images make up 70 % of the bar and steps 30 %: with 10 of 20 images loaded and
        // stepProgress at 0.2, it shows 0.35 + 0.06 = 0.41. The minimum of 1 prevents a division
        // by zero for an empty list.
        const float images = static_cast<float>(getLoadedImageCount()) * 0.7f /
                             static_cast<float>(std::max<std::size_t>(preloadList.size(), 1));
        loadingView->setProgress(images + stepProgress * 0.3f);
    }
}
