/*
 * Fills the hooks of the SceneStarts registry with functions that build the loading scenes, so a
 * caller can load a save, return to the menu or switch themes through the registry alone. The
 * constant at the end runs the installation during static initialisation, with no explicit call
 * needed.
 */
#include "scenes/LoadingScene.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/LoadingSceneMenu.h"
#include "scenes/LoadingSceneThemeSwitch.h"
#include "scenes/core/SceneStarts.h"

void LoadingScene::installSceneStarts()
{
    game::scenes::SceneStarts& starts = game::scenes::SceneStarts::get();
    // loadSave stands for the whole set: once it is filled, a further call leaves the hooks
    // untouched.
    if (starts.loadSave) {
        return;
    }
    starts.failedBefore = [](const game::SaveGame& save, std::string* reason) {
        return LoadingSceneGame::failedBefore(save, reason);
    };
    starts.loadSave = [](const std::shared_ptr<game::SaveGame>& save,
                         std::string& reason) -> cocos2d::Scene* {
        LoadingSceneGame* made = LoadingSceneGame::createWithSaveGame(save);
        // A scene that was made but holds no game counts as a failure too, and then supplies the
        // reason text itself.
        if (made && made->getGameInstance()) {
            return made;
        }
        reason = made ? made->getFailureReason() : std::string("the loading scene could not be made");
        return nullptr;
    };
    starts.menuAfterGame = [](game::GameInstance* game) -> cocos2d::Scene* {
        LoadingSceneMenu* menu = LoadingSceneMenu::create(game);
        if (menu) {
            menu->setOriginSceneName(LoadingSceneMenu::FromGame);
        }
        return menu;
    };
    starts.menuFadeDuration = LoadingSceneMenu::FadeDuration;
    starts.themeSwitch = [](const game::Theme* previous, const game::Theme* current, game::GameInstance* game,
                            game::scenes::mapscene::MapScene* scene) -> cocos2d::Scene* {
        return LoadingSceneThemeSwitch::create(previous, current, game, scene);
    };
    starts.themeSwitchFadeDuration = LoadingSceneThemeSwitch::FadeDuration;
}

namespace {

// At start-up of every program that has the loading scenes.
const bool installedAtStart = (LoadingScene::installSceneStarts(), true);

} // namespace
