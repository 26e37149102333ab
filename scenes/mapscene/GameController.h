// Steps the running game: every frame it turns the engine's frame time into the game's real and
// game time steps at the chosen speed, updates the game instance and the game audio, counts play
// time for the achievements and saves automatically every 480 s of real play (the environment's
// VH_AUTOSAVE_SECONDS sets another interval, for tests that wait for an automatic save). The engine's
// scheduler runs at the square root of the game speed, so the map's own timers undo that scale:
// real dt = min(0.1 s, dt / root), game dt = speed x real dt. Pausing stops the pause root's
// subtree (the tile map layer) and the model; "map.realtime" keeps counting. Main thread only.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/quests/QuestListener.h"
#include "ui/hud/topbar/GameSpeedControl.h"

#include <vector>

namespace cocos2d {
class Node;
}

namespace game {
class GameInstance;
}

namespace varnholt {
class SaveGameHost;
}

namespace game::scenes::mapscene {

class MapScene;

class GameController : public game::QuestListener, public game::ScenarioListener, public GameSpeedControl {
public:
    static constexpr float AutosaveInterval = 480.0f;
    static constexpr const char* AutosaveVariable = "VH_AUTOSAVE_SECONDS";
    static constexpr float MaxRealStep = 0.1f;
    // Play time is reported in portions once more than this has gathered.
    static constexpr float PlaytimePortion = 30.0f;

    GameController() = default;
    // Sets speed 1 first, so that the next scene's scheduler runs at the normal scale.
    ~GameController() override;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The map scene is also the save host of the automatic saves; either may be null in tests.
    void init(game::GameInstance* game, MapScene* scene, cocos2d::Node* pauseRoot);
    void setSaveHost(varnholt::SaveGameHost* host) { saveHost = host; }

    // Allocates nothing, except when it posts an automatic save.
    void update(float dt);
    void setGameSpeed(float speed) override;
    void pause() override;
    void resume() override;
    // Reports at least one gathered second of play time.
    void flushPlaytime();
    void restartAutosaveCountdown() { autosaveCountdown = autosaveInterval(); }
    // The real seconds between automatic saves: AutosaveInterval, or a positive number of seconds
    // that VH_AUTOSAVE_SECONDS gives, read once.
    static float autosaveInterval();

    // QuestListener. A quest's opening conversation plays when it starts (from Pending), not when
    // a success taken back returns it to InProgress.
    void questStateChanged(game::QuestTracker* tracker, int oldState, int newState) override;
    // The quests that started before the map's HUD existed (a new game starts its instant quests
    // while it loads) play their opening conversations now, those that finished meanwhile first;
    // only the first call plays them (the map scene enters again after a theme switch).
    void showStartedConversations();
    void questFinished(game::QuestTracker* tracker) override;
    // A game saved at its level end shows it again, without the autosave of a new level end; only
    // the first call shows it, as with the conversations.
    void showPendingLevelEnd();
    // ScenarioListener
    void onScenarioFinished(game::GameInstance* game, const game::LevelendInfo& info) override;
    void onScenarioFailed(game::GameInstance* game) override;

    bool isRunning() const override { return running; }
    float getSpeed() const override { return speed; }
    float getSpeedRoot() const { return speedRoot; }
    float getPlaytime() const { return playtime; }
    float getAutosaveCountdown() const { return autosaveCountdown; }
    // The automatic saves posted so far.
    int getPostedAutosaves() const { return postedAutosaves; }

private:
    void updateTimers(float realDt);
    void postAutosave();
    void tellListeners(int mode, float value);

    game::GameInstance* game = nullptr;
    MapScene* scene = nullptr;
    varnholt::SaveGameHost* saveHost = nullptr;
    cocos2d::Node* pauseRoot = nullptr;
    bool running = true;
    float playtime = 0.0f;
    float autosaveCountdown = 0.0f;
    float speed = 1.0f;
    float speedRoot = 1.0f;
    int postedAutosaves = 0;
    bool startedConversationsShown = false;
    bool pendingLevelEndShown = false;
    // The listeners are walked over a copy, so that one that leaves during the call does not
    // break the walk; the copy keeps its capacity.
    std::vector<GameControllerListener*> walk;
};

} // namespace game::scenes::mapscene
