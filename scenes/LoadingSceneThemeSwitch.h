// The scene pushed over the paused map scene when the game's theme changes (a new season): it
// drops what belongs to the old theme (ground, weather particles, tile frames, the drawables' theme
// resources), preloads the new theme's textures, lays the ground out again, gives the drawables
// their new resources, sets the weather up again and pops itself, so that the same map scene and
// game go on with the new look, the camera where it was.
#pragma once

#include "scenes/LoadingScene.h"

namespace game {
class GameInstance;
class Theme;
} // namespace game

namespace game::scenes::mapscene {
class MapScene;
}

class LoadingSceneThemeSwitch : public LoadingScene {
public:
    static constexpr float FadeDuration = 1.0f;
    // The one animation script of the old theme that goes; the others stay cached.
    static constexpr const char* ThemeAnimationScript = "ani_metal_veins_00";

    enum Step : int {
        Begin = 0,
        ReleaseOldTheme = 1,
        PurgeOtherScenes = 2,
        PurgeTextures = 3,
        Pause = 4,
        StartPreload = 5,
        WaitForPreload = 6,
        Pause2 = 7,
        LoadTileFrames = 8,
        LayoutGround = 9,
        LoadNewTheme = 10,
        PopScene = 13,
        Done = 14,
    };

    // Autoreleased; retains the map scene. Null when the scene cannot be made.
    static LoadingSceneThemeSwitch* create(const game::Theme* oldTheme, const game::Theme* newTheme,
                                           game::GameInstance* game, game::scenes::mapscene::MapScene* scene);
    ~LoadingSceneThemeSwitch() override;

    void fillPreloadList() override;
    void createView() override;
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    void onExit() override;
    // One step of the machine and the view's progress.
    void runStep();

    const game::Theme* getOldTheme() const { return oldTheme; }
    const game::Theme* getNewTheme() const { return newTheme; }
    game::scenes::mapscene::MapScene* getMapScene() const { return mapScene; }

    // The next create answers null (tests of the caller's fallback).
    static void failNextCreation();

protected:
    LoadingSceneThemeSwitch() = default;

private:
    void releaseOldTheme();
    void loadNewTheme();

    game::GameInstance* gameInstance = nullptr;
    const game::Theme* oldTheme = nullptr;
    const game::Theme* newTheme = nullptr;
    game::scenes::mapscene::MapScene* mapScene = nullptr;
};
