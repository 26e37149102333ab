/*
 * Leads to a new main menu by way of a preload. showMenuLoadingScene makes the scene and fades to
 * it; update then calls runStep, which goes through two purges, the preload and the replacement,
 * and sets the bar after the step. The counter and stepValue are the state these steps share.
 */
#include "scenes/LoadingSceneMenu.h"

#include "audio/AudioController.h"
#include "engine/2d/Transition.h"
#include "engine/core/Director.h"
#include "game/instance/GameInstance.h"
#include "scenes/DefaultLoadingSceneView.h"
#include "scenes/LoadingSceneView.h"
#include "scenes/TexturePreload.h"
#include "scenes/mainmenu/MainMenuScene.h"

#include <algorithm>

namespace {

bool& menuLoadingBlocked()
{
    static bool blocked = false;
    return blocked;
}

} // namespace

void LoadingSceneMenu::failNextCreation()
{
    menuLoadingBlocked() = true;
}

LoadingSceneMenu* LoadingSceneMenu::create(game::GameInstance* game)
{
    if (menuLoadingBlocked()) {
        // Cleared at once, so that one request makes just one create fail.
        menuLoadingBlocked() = false;
        return nullptr;
    }
    auto* scene = new LoadingSceneMenu();
    // Must be set before init, as createView takes the theme from it. A null game gives the view a
    // null theme.
    scene->gameInstance = game;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    // The game is read only while the scene is made.
    scene->gameInstance = nullptr;
    scene->autorelease();
    return scene;
}

void LoadingSceneMenu::fillPreloadList()
{
    preloadList = util::getMenuPreloadList();
}

void LoadingSceneMenu::createView()
{
    const game::Theme* theme = gameInstance ? gameInstance->getTheme() : nullptr;
    if (vhui::DefaultLoadingSceneView* view = vhui::DefaultLoadingSceneView::create(theme)) {
        setLoadingView(view);
    }
}

void LoadingSceneMenu::onExit()
{
    unscheduleUpdate();
    LoadingScene::onExit();
}

void LoadingSceneMenu::update(float dt)
{
    cocos2d::Scene::update(dt);
    runStep();
}

void LoadingSceneMenu::runStep()
{
    // The first three steps overwrite this with 0.3, 0.7 and 1. From StartPreload on it stays 1,
    // and only the loaded textures still move the bar.
    stepValue = stepCounter < StartPreload ? 0.0f : 1.0f;
    switch (stepCounter) {
    case Begin:
        stepValue = 0.3f;
        stepCounter = PurgeOtherScenes;
        break;
    case PurgeOtherScenes:
        purgeCaches(247);
        stepValue = 0.7f;
        stepCounter = PurgeTextures;
        break;
    case PurgeTextures:
        purgeCaches(PurgeUnusedTextures);
        stepValue = 1.0f;
        stepCounter = StartPreload;
        break;
    case StartPreload:
        startPreloading();
        stepCounter = Pause;
        break;
    case Pause:
        stepCounter = WaitForPreload;
        break;
    case WaitForPreload:
        // The counter stays here until the preload is done; the menu is then opened by the next
        // call.
        if (updatePreload()) {
            stepCounter = ReplaceScene;
        }
        break;
    case ReplaceScene:
        replaceWithMainMenu(FadeDuration, false, std::string());
        if (audio::AudioController::hasInstance()) {
            audio::AudioController::getInstance().stopAll();
        }
        stepCounter = Done;
        break;
    default:
        break;
    }
    if (loadingView) {
        // Textures fill 40 percent of the bar and the steps 60. After the first purge it stands at
        // 0.7 * 0.6 = 0.42; with 10 of 20 textures loaded, at 0.2 + 0.6 = 0.8.
        const float images = static_cast<float>(getLoadedImageCount()) * 0.4f /
                             static_cast<float>(std::max<std::size_t>(preloadList.size(), 1));
        loadingView->setProgress(images + stepValue * 0.6f);
    }
}

bool showMenuLoadingScene(game::GameInstance* game, const std::string& origin)
{
    LoadingSceneMenu* scene = LoadingSceneMenu::create(game);
    if (!scene) {
        return false;
    }
    scene->setOriginSceneName(origin);
    cocos2d::Director::getInstance()->replaceScene(
        cocos2d::TransitionFade::create(LoadingSceneMenu::FadeDuration, scene));
    return true;
}
