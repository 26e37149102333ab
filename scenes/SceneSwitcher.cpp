/*
 * Fills a switcher with three callbacks and installs it, so the menus can open loading scenes
 * through it. The two game callbacks create a scene and pass it to a shared helper, which reports
 * the scene, whether it has a game and otherwise a failure message; the language callback returns
 * its result directly.
 */
#include "scenes/SceneSwitcher.h"

#include "scenes/LoadingSceneGame.h"
#include "scenes/LoadingSceneMenu.h"
#include "ui/menus/GameStart.h"

namespace game::scenes {

namespace {

vhui::window::GameLoading describe(LoadingSceneGame* loading)
{
    vhui::window::GameLoading result;
    result.scene = loading;
    // Without a scene the remaining fields keep their defaults, and no failure message is read.
    if (loading) {
        result.hasGame = loading->getGameInstance() != nullptr;
        if (!result.hasGame) {
            result.failure = loading->getFailureMessage();
        }
    }
    return result;
}

} // namespace

void installSceneSwitcher()
{
    vhui::window::SceneSwitcher switcher;
    switcher.loadScenario = [](const std::shared_ptr<game::Scenario>& scenario,
                               const glimmerix::Properties* properties) {
        LoadingSceneGame* loading = LoadingSceneGame::createWithScenario(scenario);
        if (loading && properties) {
            loading->setInitialProperties(*properties);
        }
        return describe(loading);
    };
    switcher.loadSave = [](const std::shared_ptr<game::SaveGame>& save) {
        return describe(LoadingSceneGame::createWithSaveGame(save));
    };
    switcher.showMenuInNewLanguage = []() {
        return showMenuLoadingScene(nullptr, LoadingSceneMenu::FromLanguageSelection);
    };
    vhui::window::setSceneSwitcher(std::move(switcher));
}

} // namespace game::scenes
