// The scenes that the main menu and the map scene go on to: the loading scene of a saved game,
// the menu's loading scene after a game and the theme switch over the running map. The loading
// scenes that make them sit above the main menu and the map scene and install these at the start of
// every program that has them; without them each is empty and its caller goes on as if the scene
// could not be made.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace cocos2d {
class Scene;
}

namespace game {
class GameInstance;
class SaveGame;
class Theme;
namespace scenes::mapscene {
class MapScene;
}
} // namespace game

namespace game::scenes {

// The message of a game that could not be loaded (and of a main menu that could not be made).
constexpr const char* FailedLoadingText = "T_WARNING_FAILED_LOADING";

struct SceneStarts {
    // Whether a load of this very save failed before in this run, with the reason.
    std::function<bool(const game::SaveGame& save, std::string* reason)> failedBefore;
    // The loading scene of the save once its game is made (autoreleased); null otherwise, with
    // the reason.
    std::function<cocos2d::Scene*(const std::shared_ptr<game::SaveGame>& save, std::string& reason)> loadSave;
    // The menu's loading scene after the game (autoreleased), null when it cannot be made, and the
    // length of the fade into it.
    std::function<cocos2d::Scene*(game::GameInstance* game)> menuAfterGame;
    float menuFadeDuration = 0.0f;
    // The scene that switches the running map from one theme to the other (autoreleased), null when
    // it cannot be made, and the length of the fade into it.
    std::function<cocos2d::Scene*(const game::Theme* previous, const game::Theme* current,
                                  game::GameInstance* game, mapscene::MapScene* scene)>
        themeSwitch;
    float themeSwitchFadeDuration = 0.0f;

    static SceneStarts& get();
};

} // namespace game::scenes
