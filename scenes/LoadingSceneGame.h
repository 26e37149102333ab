// The scene between a menu and a running game. It creates the game instance at once (for a stored
// game or a new game of a scenario), then spreads the heavy work over frames so that its loading
// view keeps drawing the bar: the image preload on the loading worker, the data and map load, the
// ground layout, two warm-up updates of 0.1 s and the map scene. Once the player continues it
// replaces itself with the map scene, through the scenario's title card when a scenario is known,
// else through a one-second fade.
//
// A game that cannot be made (its data or map do not load) goes no further: the scene returns to
// the main menu, which tells the player why (and the log, in the loader's words); the save's files
// are left as they were, and the save is remembered as one that does not open. A loading
// scene left before it handed its game to the map scene deletes the game.
#pragma once

#include "framework/core/Properties.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "scenes/LoadingScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {
class GameInstance;
class SaveGame;
class Scenario;
} // namespace game

namespace game::scenes::mapscene {
class MapScene;
}

class LoadingSceneGame : public LoadingScene {
public:
    static constexpr float FadeDuration = 1.0f;
    static constexpr int WarmUpUpdates = 2;
    static constexpr float WarmUpStep = 0.1f;

    enum Step : int {
        PurgeOtherScenes = 0,
        PurgeTextures = 1,
        Pause = 2,
        StartPreload = 3,
        WaitForPreload = 4,
        Pause2 = 5,
        LoadGame = 6,
        LayoutGround = 8,
        WarmUp = 9,
        CreateMapScene = 10,
        WaitForPlayer = 11,
        ReplaceScene = 12,
        Done = 13,
        // The game could not be made; the scene has gone back to the main menu.
        Failed = 99,
    };

    // Autoreleased, or null when the scene cannot be made (the caller stays where it is).
    static LoadingSceneGame* createWithSaveGame(const std::shared_ptr<game::SaveGame>& saveGame);
    static LoadingSceneGame* createWithScenario(const std::shared_ptr<game::Scenario>& scenario);
    ~LoadingSceneGame() override;

    bool init(const std::shared_ptr<game::Scenario>& scenario,
              const std::shared_ptr<game::SaveGame>& saveGame);
    // Copied into the game's properties before the data and the map are loaded.
    void setInitialProperties(const glimmerix::Properties& properties);
    const glimmerix::Properties& getInitialProperties() const { return initialProperties; }

    void createView() override;
    void fillPreloadList() override;
    void update(float dt) override;
    void onEnter() override;
    void onTransitionFinished() override;
    void onExit() override;

    // Runs the step the counter names (the per-frame update without the engine's part).
    void runStep();

    game::GameInstance* getGameInstance() const { return gameInstance; }
    const std::shared_ptr<game::Scenario>& getScenario() const { return scenario; }
    const std::shared_ptr<game::SaveGame>& getSaveGame() const { return saveGame; }
    game::scenes::mapscene::MapScene* getMapScene() const { return mapScene; }
    int getWarmUpCount() const { return warmUpCount; }
    // The loader's own account of a failure, paths and all (for the log and the tests).
    const std::string& getFailureReason() const { return failureReason; }
    // The failure in the player's words: the stored game by its name and time, and why it did not
    // open; empty for a new game of a scenario.
    std::string getFailureMessage() const;
    // Whether a load of this very save (its folder, as it was written then) failed before in this
    // run, with the reason: a save that did not build once is not offered again.
    static bool failedBefore(const game::SaveGame& save, std::string* reason = nullptr);
    const std::vector<game::scenes::mapscene::TileLayoutEntry>& getTileLayout() const { return tileLayout; }

    // What a failed load does; by default a new main menu through a fade, telling the reason.
    using FailureHandler = std::function<void(const std::string& reason)>;
    static void setFailureHandler(FailureHandler handler);

protected:
    LoadingSceneGame() = default;

private:
    // Releases what only the scene the fade came from used, once it has gone.
    void releasePreviousScene();
    bool createGameInstance();
    void loadGame();
    void fail(const std::string& reason);
    void updateViewProgress();

    game::GameInstance* gameInstance = nullptr;
    std::shared_ptr<game::SaveGame> saveGame;
    std::shared_ptr<game::Scenario> scenario;
    glimmerix::Properties initialProperties;
    std::vector<game::scenes::mapscene::TileLayoutEntry> tileLayout;
    game::scenes::mapscene::MapScene* mapScene = nullptr;
    int warmUpCount = 0;
    // The scene the fade came from has gone: what only it used can be released.
    bool previousSceneGone = false;
    std::string failureReason;
};
