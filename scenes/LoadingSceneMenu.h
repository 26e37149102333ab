// The scene between a game (or a change of language) and a new main menu: it purges the game's
// caches, preloads the menu's textures on the loading worker and, as soon as they are in, replaces
// itself with the main menu in its menu form. It reads the game it comes from only while it is
// made (for the look of its loading view); the game stays the map scene's.
#pragma once

#include "scenes/LoadingScene.h"

#include <string>

namespace game {
class GameInstance;
}

class LoadingSceneMenu : public LoadingScene {
public:
    static constexpr float FadeDuration = 1.0f;
    // The origin names its creators give it.
    static constexpr const char* FromGame = "Game";
    static constexpr const char* FromLanguageSelection = "LanguageSelection";

    enum Step : int {
        Begin = 0,
        PurgeOtherScenes = 1,
        PurgeTextures = 2,
        StartPreload = 3,
        Pause = 4,
        WaitForPreload = 5,
        ReplaceScene = 6,
        Done = 7,
    };

    // Autoreleased; null when the scene cannot be made. The game may be null.
    static LoadingSceneMenu* create(game::GameInstance* game);

    void fillPreloadList() override;
    void createView() override;
    void update(float dt) override;
    void onExit() override;
    // One step of the machine and the view's progress (the per-frame update without the engine's
    // part).
    void runStep();

    void setOriginSceneName(const std::string& name) { originSceneName = name; }
    const std::string& getOriginSceneName() const { return originSceneName; }
    float getStepValue() const { return stepValue; }

    // The next create answers null (tests of the callers' fallback).
    static void failNextCreation();

protected:
    LoadingSceneMenu() = default;

private:
    game::GameInstance* gameInstance = nullptr;
    std::string originSceneName;
    float stepValue = 0.0f;
};

// Leaves for a new main menu through the menu loading scene, with the origin name; false (and
// nothing changes) when the scene cannot be made.
bool showMenuLoadingScene(game::GameInstance* game, const std::string& origin);
