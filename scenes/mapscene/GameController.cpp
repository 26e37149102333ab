/*
 * Runs the game's clock and passes its events on to the HUD. Each frame update derives a real and
 * a game time step from the scheduler's scaled time, feeds them to the game instance and the
 * sound, and advances the play time and autosave timers. Speed, pause and resume share the speed,
 * its root and the running flag, and announce changes to the listeners. Quest and scenario
 * callbacks, registered in init and removed in the destructor, open conversations and level-end
 * dialogues.
 */
#include "scenes/mapscene/GameController.h"

#include "audio/AudioController.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "game/drawables/BuildingEffects.h"
#include "game/instance/GameInstance.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/quests/AchievementCounters.h"
#include "game/quests/EventHandler.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "scenes/mapscene/BgmController.h"
#include "scenes/mapscene/MapScene.h"
#include "ui/hud/VarnholtGameUi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace game::scenes::mapscene {

namespace {

// The scale belongs to the shared scheduler and so affects everything it calls; code that wants
// real seconds has to divide by the root again.
void setTimeScale(float scale)
{
    cocos2d::Director::getInstance()->getScheduler()->setTimeScale(scale);
}

// Every node of the subtree, depth first.
void forSubtree(cocos2d::Node* node, void (*action)(cocos2d::Node*))
{
    if (!node) {
        return;
    }
    action(node);
    for (cocos2d::Node* child : node->getChildren()) {
        forSubtree(child, action);
    }
}

// The quest's conversation on the map's HUD, when it has one.
void showConversation(MapScene* scene, const game::QuestConversation* conversation)
{
    if (conversation && scene && scene->getGameUi()) {
        scene->getGameUi()->showQuestDialogue(*conversation);
    }
}

} // namespace

// The speed reset may still call the listeners and the scene's music, and the removals use the
// game, so all of them must outlive this object.
GameController::~GameController()
{
    setGameSpeed(1.0f);
    if (game) {
        if (game::QuestHandler* quests = game->getQuestHandler()) {
            quests->removeQuestListener(this);
        }
        game->removeListener(static_cast<game::ScenarioListener*>(this));
    }
}

// Registers with the game without leaving an earlier one, so it is meant to be called once.
void GameController::init(game::GameInstance* gameInstance, MapScene* mapScene, cocos2d::Node* root)
{
    game = gameInstance;
    scene = mapScene;
    // A null scene leaves a save host given earlier through setSaveHost in place.
    if (mapScene) {
        saveHost = mapScene;
    }
    pauseRoot = root;
    if (game) {
        if (game::QuestHandler* quests = game->getQuestHandler()) {
            quests->addQuestListener(this);
        }
        game->addListener(static_cast<game::ScenarioListener*>(this));
    }
    autosaveCountdown = autosaveInterval();
}

float GameController::autosaveInterval()
{
    static const float interval = []() {
        const char* value = std::getenv(AutosaveVariable);
        char* end = nullptr;
        const float seconds = value ? std::strtof(value, &end) : 0.0f;
        // The whole text must be a finite positive number: "30" gives 30 s, while "30s", "-5" and
        // "inf" fall back to the default.
        return value && end != value && *end == '\0' && std::isfinite(seconds) && seconds > 0.0f
                   ? seconds
                   : AutosaveInterval;
    }();
    return interval;
}

// At speed 4 the root is 2: a dt of 0.032 gives 0.016 s of real and 0.064 s of game time. A long
// frame is cut to 0.1 s of real time, so at that speed the model advances by at most 0.4 s.
void GameController::update(float dt)
{
    float realDt = dt;
    if (running) {
        realDt = std::min(MaxRealStep, dt / speedRoot);
        const float gameDt = speed * realDt;
        if (game) {
            game->update(gameDt, realDt);
        }
        if (audio::AudioController::hasInstance()) {
            audio::AudioController& sound = audio::AudioController::getInstance();
            sound.updateEnvironment(gameDt);
            sound.updateWeatherLoops();
            sound.updateChatterAndPositions(gameDt);
        }
        updateTimers(realDt);
    }
    if (game) {
        // Runs during a pause too. The step is then the plain dt, since pausing sets the
        // scheduler's scale back to 1.
        game->realtimeUpdate(realDt);
    }
}

void GameController::updateTimers(float realDt)
{
    playtime += realDt;
    if (playtime > PlaytimePortion) {
        flushPlaytime();
    }
    // Counted in real time, so a faster game does not save more often. After a save the full
    // interval starts anew, without carrying over what the last frame overshot.
    autosaveCountdown -= realDt;
    if (autosaveCountdown <= 0.0f) {
        postAutosave();
        autosaveCountdown = autosaveInterval();
    }
}

void GameController::postAutosave()
{
    // Counts the due saves, also those that no host is there to carry out.
    ++postedAutosaves;
    if (!saveHost) {
        return;
    }
    // A failure shows its notice as every automatic save's does, once for each cause.
    varnholt::VarnholtSaveGameUtil(saveHost).autosaveDeferred();
}

// Less than a second stays gathered for the next call. A longer time is cleared even when there is
// no event handler to take it.
void GameController::flushPlaytime()
{
    if (playtime >= 1.0f) {
        if (varnholt::EventHandler* events = varnholt::EventHandler::getInstance()) {
            events->addPlaytime(playtime);
        }
        playtime = 0.0f;
    }
}

void GameController::tellListeners(int mode, float value)
{
    // Refills the member vector, which reuses its memory. A listener added during the calls is not
    // in the copy and first hears the next change.
    walk.assign(m_listeners.begin(), m_listeners.end());
    for (GameControllerListener* listener : walk) {
        // A listener removed by an earlier one during this call hears nothing more.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            listener->onGameSpeedChanged(mode, value);
        }
    }
}

void GameController::setGameSpeed(float value)
{
    if (value == speed) {
        return;
    }
    speed = value;
    speedRoot = std::sqrt(value);
    // A speed of 0 would give a root of 0, by which update divides; 1 stands in for it. The
    // negated test also catches NaN from a negative speed.
    if (!(speedRoot > 0.0f)) {
        speedRoot = 1.0f;
    }
    // Mode 1 is the normal speed and 2 any other; pause sends 0 itself.
    tellListeners(value == 1.0f ? 1 : 2, value);
    setTimeScale(speedRoot);
    if (BgmController* music = scene ? scene->getBgmController() : nullptr) {
        music->evaluate();
    }
}

void GameController::pause()
{
    if (!running) {
        return;
    }
    running = false;
    // Nodes with the cloud tag keep running, but the walk still goes into their children and
    // pauses those without the tag.
    forSubtree(pauseRoot, [](cocos2d::Node* node) {
        if (node->getTag() != util::CloudTag) {
            node->pause();
        }
    });
    // Set directly instead of through setGameSpeed, which would report mode 2. The 0 also lets
    // resume's call with 1 get past the check for an unchanged speed.
    speed = 0.0f;
    setTimeScale(1.0f);
    tellListeners(0, 0.0f);
}

// Play goes on at speed 1, whatever the speed before the pause. The whole subtree is resumed,
// including nodes that something else had paused.
void GameController::resume()
{
    if (running) {
        return;
    }
    running = true;
    forSubtree(pauseRoot, [](cocos2d::Node* node) { node->resume(); });
    setGameSpeed(1.0f);
}

// The old state matters only for the opening words; other changes of state show nothing.
void GameController::questStateChanged(game::QuestTracker* tracker, int oldState, int newState)
{
    const game::Quest* quest = tracker ? tracker->getQuest() : nullptr;
    if (!quest) {
        return;
    }
    if (newState == game::QuestTracker::Successful) {
        showConversation(scene, quest->onSuccessConversation.get());
    } else if (newState == game::QuestTracker::Failed) {
        showConversation(scene, quest->onFailedConversation.get());
    } else if (newState == game::QuestTracker::InProgress && oldState == game::QuestTracker::Pending) {
        showConversation(scene, quest->onStartedConversation.get());
    }
}

void GameController::showStartedConversations()
{
    game::QuestHandler* quests = game ? game->getQuestHandler() : nullptr;
    if (!quests || startedConversationsShown) {
        return;
    }
    // Set only once there is a quest handler, so a call that comes too early does not use up the
    // one showing. The HUD is not checked here: without it the conversations are dropped, so it
    // must exist first.
    startedConversationsShown = true;
    // A quest the start began may already be over (its objective held at once, such as a town
    // level the player reached in an earlier game): its opening words still come, before those
    // of the quests that followed it.
    if (const game::QuestDatabase* database = quests->getDatabase()) {
        for (const std::string& id : quests->getFinishedIds()) {
            if (const game::Quest* quest = database->findQuest(id)) {
                showConversation(scene, quest->onStartedConversation.get());
            }
        }
    }
    for (const auto& tracker : quests->getActiveTrackers()) {
        if (tracker && tracker->getState() == game::QuestTracker::InProgress && tracker->getQuest()) {
            showConversation(scene, tracker->getQuest()->onStartedConversation.get());
        }
    }
}

// Quests that are not visible are passed on too, along with that flag.
void GameController::questFinished(game::QuestTracker* tracker)
{
    if (!tracker || !tracker->getQuest()) {
        return;
    }
    // The profile's count and the three quest-count achievements move together.
    varnholt::achievements::countFinishedQuest(tracker->getQuest()->visible);
}

void GameController::showPendingLevelEnd()
{
    if (pendingLevelEndShown || !game || !game->getGameUi() || !scene || !scene->getGameUi()) {
        return;
    }
    // Reached only when the game, the scene and the HUD are all there; an earlier call returns
    // above and can be repeated.
    pendingLevelEndShown = true;
    game::LevelendInfo info;
    switch (game->getPendingLevelEnd(&info)) {
    case game::GameInstance::LevelEnd::Won:
        scene->getGameUi()->showLevelEnd(info);
        break;
    case game::GameInstance::LevelEnd::Lost:
        scene->getGameUi()->showLevelLost();
        break;
    case game::GameInstance::LevelEnd::None:
        break;
    }
}

void GameController::onScenarioFinished(game::GameInstance* instance, const game::LevelendInfo& info)
{
    if (!instance || !instance->getGameUi() || !scene) {
        return;
    }
    // Posted before the HUD is checked, so the finished level is saved even when there is no
    // dialogue to show. It does not count among the posted autosaves.
    varnholt::VarnholtSaveGameUtil(saveHost).autosaveDeferred();
    if (scene->getGameUi()) {
        scene->getGameUi()->showLevelEnd(info);
    }
}

// Unlike a finished level, a lost one posts no save.
void GameController::onScenarioFailed(game::GameInstance* instance)
{
    if (!instance || !instance->getGameUi() || !scene || !scene->getGameUi()) {
        return;
    }
    scene->getGameUi()->showLevelLost();
}

} // namespace game::scenes::mapscene
