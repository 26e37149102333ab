// Starting a game from a menu window: the loading scene of a scenario or of a save replaces the
// running scene through a 1 s fade. A game that cannot be made leaves the window where it is and
// shows "T_WARNING_FAILED_LOADING" with the reason over it.
//
// The menus know no scene: the scenes hand them, at start-up, the makers of the game's loading
// scenes and the way back to the main menu (setSceneSwitcher). Without them no game starts and no
// way leads back to the menu.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace cocos2d {
class Scene;
}

namespace game {
class SaveGame;
class Scenario;
} // namespace game

namespace glimmerix {
class Properties;
}

namespace glimmerix::ui {
class UiStack;
}

namespace vhui::window {

constexpr const char* FailedLoadingText = "T_WARNING_FAILED_LOADING";
constexpr float GameStartFadeDuration = 1.0f;

// A game's loading scene as the menus see it.
struct GameLoading {
    // Autoreleased; null when not even the loading scene could be made.
    cocos2d::Scene* scene = nullptr;
    // The scene holds its new game (else `failure` says why it could not be made).
    bool hasGame = false;
    std::string failure;
};

struct SceneSwitcher {
    // The loading scene of a new game of the scenario, with its start properties when given.
    std::function<GameLoading(const std::shared_ptr<game::Scenario>&, const glimmerix::Properties*)>
        loadScenario;
    std::function<GameLoading(const std::shared_ptr<game::SaveGame>&)> loadSave;
    // Leaves for a new main menu in the language just chosen, through the menu's loading scene;
    // false (and nothing changes) when that scene cannot be made.
    std::function<bool()> showMenuInNewLanguage;
};

void setSceneSwitcher(SceneSwitcher switcher);
const SceneSwitcher& getSceneSwitcher();

// Through the scene switcher; nothing made without one.
GameLoading loadScenario(const std::shared_ptr<game::Scenario>& scenario,
                         const glimmerix::Properties* properties = nullptr);
GameLoading loadSave(const std::shared_ptr<game::SaveGame>& save);
bool showMenuInNewLanguage();

// False when the game could not be started (the message is then on `stack`, when given).
bool startLoadingScene(const GameLoading& loading, glimmerix::ui::UiStack* stack);

} // namespace vhui::window
