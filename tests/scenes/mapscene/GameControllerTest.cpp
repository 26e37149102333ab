// The game controller on a test game: both time steps at each speed, the speed modes its
// listeners hear, the pause, the timers of play time and automatic saves, "map.realtime" while
// paused, that a frame allocates nothing, and that a finished visible quest moves the profile's
// quest count and the quest-count achievements.
#include "scenes/mapscene/GameController.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"
#include "game/drawables/BuildingEffects.h"
#include "game/instance/ProductServices.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/quests/Achievement.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestTracker.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

namespace {
// Counts calls of the replaced operator new below. It is atomic because an allocation on another
// thread lands here too, and its constant initialisation means it is ready before the constructors
// of other globals allocate.
std::atomic<long> allocations{0};
}

// Replaces the global allocator for the whole test program, not just for this file, so container
// growth inside the controller or the game is counted as well. Direct calls of malloc bypass the
// count.
void* operator new(std::size_t size)
{
    ++allocations;
    // malloc(0) may return null, which would be mistaken for exhausted memory, so a request for
    // zero bytes takes one.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

// Memory from the replaced operator new comes from malloc, so both forms of delete have to hand it
// to free. The compiler chooses between the plain and the sized form.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using game::scenes::mapscene::GameController;
using game::scenes::mapscene::GameControllerListener;

// Records the two steps the controller passes on instead of running the game's own update, so the
// tests see the controller's arithmetic alone. The -1 start values keep "never called" apart from
// a step of zero.
class SteppedGame : public gametest::TestGameInstance {
public:
    void update(float gameDt, float realDt) override
    {
        ++updates;
        lastGame = gameDt;
        lastReal = realDt;
    }
    int updates = 0;
    float lastGame = -1.0f;
    float lastReal = -1.0f;
};

// Notes each call before running the hook, so a listener that removes itself from within onHeard
// still keeps the entry for that call.
struct RecordingListener : GameControllerListener {
    void onGameSpeedChanged(int mode, float speed) override
    {
        heard.push_back({mode, speed});
        if (onHeard) {
            onHeard();
        }
    }
    std::vector<std::pair<int, float>> heard;
    std::function<void()> onHeard;
};

// The scheduler belongs to the shared Director, so a scale set through one controller stays
// visible outside it until something sets it again.
float timeScale()
{
    return cocos2d::Director::getInstance()->getScheduler()->getTimeScale();
}

TEST(GameControllerTest, TheTimeStepsFollowTheSpeedAndAreCappedInRealTime)
{
    struct Case {
        float speed;
        float dt;
        float real;
        float game;
    };
    // The scheduler runs at the root of the speed, so dt arrives scaled by it.
    const Case cases[] = {{1.0f, 0.5f, 0.1f, 0.1f},
                          {1.0f, 0.016f, 0.016f, 0.016f},
                          {4.0f, 0.04f, 0.02f, 0.08f},
                          {4.0f, 1.0f, 0.1f, 0.4f},
                          {0.25f, 0.01f, 0.02f, 0.005f}};
    // Each round has its own controller, declared after the game so that it is destroyed first. At
    // speed 4 the scale is 2: dt 0.04 gives 0.02 real and 0.08 game seconds. With dt 1.0 the real
    // step would be 0.5, is capped at 0.1, and the game step follows from the capped value as 0.4.
    for (const Case& c : cases) {
        SteppedGame game;
        GameController controller;
        controller.init(&game, nullptr, nullptr);
        controller.setGameSpeed(c.speed);
        EXPECT_FLOAT_EQ(timeScale(), std::sqrt(c.speed));
        controller.update(c.dt);
        EXPECT_EQ(game.updates, 1);
        EXPECT_FLOAT_EQ(game.lastReal, c.real) << "speed " << c.speed << " dt " << c.dt;
        EXPECT_FLOAT_EQ(game.lastGame, c.game) << "speed " << c.speed << " dt " << c.dt;
    }
    EXPECT_FLOAT_EQ(timeScale(), 1.0f) << "the destructor sets speed 1";
}

TEST(GameControllerTest, ListenersHearTheSpeedModesAndAPausedGameResumesAtNormalSpeed)
{
    SteppedGame game;
    GameController controller;
    controller.init(&game, nullptr, nullptr);
    RecordingListener first;
    RecordingListener leaving;
    RecordingListener last;
    controller.addListener(&first);
    controller.addListener(&leaving);
    // Registered behind the one that leaves, so its full list shows that a removal during the walk
    // skips nobody.
    controller.addListener(&last);
    // A listener that leaves while it is told keeps the walk going.
    leaving.onHeard = [&]() { controller.removeListener(&leaving); };

    controller.setGameSpeed(1.0f);
    EXPECT_TRUE(first.heard.empty()) << "the current speed again tells nobody";
    controller.setGameSpeed(3.0f);
    controller.setGameSpeed(1.0f);
    controller.pause();
    // A second pause adds no entry: the expected list holds a single {0, 0.0f}.
    controller.pause();
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    controller.setGameSpeed(3.0f);
    controller.resume();
    // The last two entries come after the pause: speed 3 is still announced, then resuming brings
    // mode 1 at speed 1 rather than the 3 just chosen.
    const std::vector<std::pair<int, float>> expected{{2, 3.0f}, {1, 1.0f}, {0, 0.0f}, {2, 3.0f}, {1, 1.0f}};
    EXPECT_EQ(first.heard, expected);
    EXPECT_EQ(last.heard, expected);
    // It heard only the change to speed 3, during which it removed itself.
    EXPECT_EQ(leaving.heard.size(), 1u);
    EXPECT_TRUE(controller.isRunning());
    EXPECT_FLOAT_EQ(controller.getSpeed(), 1.0f);
}

// A pause stops every node under the map, but a building's cloud plays to its end: a conversation
// that pauses the game as the building is finished leaves no cloud's first frame hanging.
TEST(GameControllerTest, APauseStopsTheMapsNodesButABuildingsCloudPlaysOut)
{
    SteppedGame game;
    GameController controller;
    cocos2d::Node* root = cocos2d::Node::create();
    // create() returns an autoreleased node, so the test holds its own reference until the release
    // at the end. The children are kept by their parent.
    root->retain();
    cocos2d::Node* building = cocos2d::Node::create();
    cocos2d::Node* cloud = cocos2d::Node::create();
    // The tag is the only difference between the two nodes, so it alone decides which one keeps
    // moving.
    cloud->setTag(util::CloudTag);
    root->addChild(building);
    root->addChild(cloud);
    // Actions started on a node that has not entered are added paused, so the root has to enter
    // before runAction or the cloud would not move either.
    root->onEnter();
    controller.init(&game, nullptr, root);
    building->runAction(cocos2d::MoveBy::create(1.0f, cocos2d::Vec2(10.0f, 0.0f)));
    cloud->runAction(cocos2d::MoveBy::create(1.0f, cocos2d::Vec2(10.0f, 0.0f)));
    controller.pause();
    cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager();
    // The first tick of an interval action only starts its clock. The 0.5 s after it then carries
    // the cloud halfway, to about 5 of 10.
    actions->update(0.0f);
    actions->update(0.5f);
    EXPECT_FLOAT_EQ(building->getPositionX(), 0.0f);
    EXPECT_GT(cloud->getPositionX(), 4.0f) << "the cloud stopped with the game";
    controller.resume();
    root->onExit();
    root->release();
}

TEST(GameControllerTest, WhilePausedOnlyTheRealTimeCounts)
{
    SteppedGame game;
    GameController controller;
    controller.init(&game, nullptr, nullptr);
    controller.pause();
    const float countdown = controller.getAutosaveCountdown();
    // Thirty frames of 0.5 s make 15 real seconds; with the 0.1 s cap they would make only 3. The
    // check for at least 14 leaves room for rounding to whole seconds.
    for (int i = 0; i < 30; ++i) {
        controller.update(0.5f);
    }
    EXPECT_EQ(game.updates, 0);
    EXPECT_FLOAT_EQ(controller.getAutosaveCountdown(), countdown);
    EXPECT_FLOAT_EQ(controller.getPlaytime(), 0.0f);
    EXPECT_GE(game.getProperties().get<int>("map.realtime", 0), 14) << "the engine's dt, uncapped";
}

TEST(GameControllerTest, PlayTimeGoesOutInPortionsAndAutosavesEvery480RealSeconds)
{
    SteppedGame game;
    GameController controller;
    controller.init(&game, nullptr, nullptr);
    EXPECT_FLOAT_EQ(controller.getAutosaveCountdown(), GameController::AutosaveInterval);
    controller.setGameSpeed(4.0f);
    // 0.1 s of real time a frame, whatever the speed.
    for (int i = 0; i < 301; ++i) {
        // At speed 4 the scale is 2, so 0.2 counts as 0.1 real seconds and 301 frames pass the 30
        // s portion once. The 0.11 allows one frame of overshoot plus rounding.
        controller.update(0.2f);
        EXPECT_LE(controller.getPlaytime(), GameController::PlaytimePortion + 0.11f);
    }
    EXPECT_LT(controller.getPlaytime(), 1.0f) << "flushed once past 30 s";
    // Together with the 301 frames before, this makes 4800 frames, or 480 real seconds.
    for (int i = 0; i < 4499; ++i) {
        controller.update(0.2f);
    }
    EXPECT_EQ(controller.getPostedAutosaves(), 1);
    EXPECT_NEAR(controller.getAutosaveCountdown(), GameController::AutosaveInterval, 0.2f);
    // A save restarts the countdown.
    controller.restartAutosaveCountdown();
    // 479 seconds, one short of the interval, so no second save may be posted.
    for (int i = 0; i < 4790; ++i) {
        controller.update(0.2f);
    }
    EXPECT_EQ(controller.getPostedAutosaves(), 1);
}

// Saves nothing: the game cannot be built into a save.
class RefusingSaveHost : public varnholt::SaveGameHost {
public:
    // Keeps a plain pointer, so the game must outlive the host.
    explicit RefusingSaveHost(game::GameInstance* game) : game(game) {}
    game::GameInstance* getSavedGame() override { return game; }
    std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory&) override { return nullptr; }
    void showWarning(const std::string& textId, const varnholt::SaveFailure&) override
    {
        warnings.push_back(textId);
    }

    game::GameInstance* game;
    std::vector<std::string> warnings;
};

// The timed autosave that fails shows the failed save's notice, as the other automatic saves do.
TEST(GameControllerTest, ATimedAutosaveThatFailsShowsTheNotice)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    varnholt::VarnholtSaveGameUtil::forgetToldFailure();
    // A derived struct can reach the map id member of its base and fill it in.
    struct : SteppedGame {
        void setUuid() { m_mapUuid = "0f8e2c1a-77b4-4c3d-9e21-5a6b7c8d9e0f"; }
    } game;
    game.setUuid();
    RefusingSaveHost host(&game);
    GameController controller;
    controller.init(&game, nullptr, nullptr);
    controller.setSaveHost(&host);
    // At speed 1 the 480 s take about 4800 frames; the extra one absorbs float rounding, and the
    // bound ends the loop if no save is ever posted.
    for (int i = 0; i < 4801 && controller.getPostedAutosaves() == 0; ++i) {
        controller.update(0.1f);
    }
    ASSERT_EQ(controller.getPostedAutosaves(), 1);
    ::testing::internal::CaptureStderr();
    // The countdown only queues the save. It runs here, when the pending calls are drained, so the
    // warning cannot be present earlier.
    EXPECT_EQ(varnholt::runPendingMainThreadCalls(), 1u);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(host.warnings, std::vector<std::string>{varnholt::VarnholtSaveGameUtil::FailedWarning});
    qvutil::setLocationRoot(qvutil::SaveData, "");
}

TEST(GameControllerTest, AFrameAllocatesNothing)
{
    SteppedGame game;
    GameController controller;
    controller.init(&game, nullptr, nullptr);
    // Past the first counted real second, whose property the game stores for the first time.
    for (int i = 0; i < 100; ++i) {
        controller.update(0.016f);
    }
    const long before = allocations.load();
    // Another 16 s, which crosses more whole seconds but stays below the 30 s play time portion
    // and the autosave interval, so neither falls into the measured stretch.
    for (int i = 0; i < 1000; ++i) {
        controller.update(0.016f);
    }
    EXPECT_EQ(allocations.load(), before);
}

namespace achievementtest {
// At namespace scope because the source is a plain function pointer, which cannot carry a local
// object along.
glimmerix::Properties profile;
glimmerix::Properties* profileSource()
{
    return &profile;
}
} // namespace achievementtest

TEST(GameControllerTest, AFinishedVisibleQuestMovesTheQuestAchievements)
{
    namespace ach = varnholt::achievements;
    achievementtest::profile.clear();
    game::setProfilePropertiesSource(&achievementtest::profileSource);
    ach::resetTable();
    ach::initAchievements();
    ach::receiveAchievementList({{ach::fullId("quests1"), 0, 10, false},
                                 {ach::fullId("quests2"), 0, 50, false},
                                 {ach::fullId("quests3"), 0, 100, false}});
    GameController controller;
    game::Quest visible;
    game::Quest hidden;
    hidden.visible = false;
    game::QuestTracker shown(&visible);
    game::QuestTracker unseen(&hidden);
    // Of the four calls two count: the hidden quest and the null tracker are passed over, while
    // the same visible tracker counts each time it is reported.
    controller.questFinished(&shown);
    controller.questFinished(&unseen);
    controller.questFinished(&shown);
    controller.questFinished(nullptr);
    EXPECT_EQ(achievementtest::profile.getString("achievement.quests"), "2");
    // The three levels share one quest count, so each shows progress 2.
    for (const char* level : {"quests1", "quests2", "quests3"}) {
        const varnholt::Achievement* achievement = ach::findAchievement(ach::fullId(level));
        ASSERT_NE(achievement, nullptr) << level;
        EXPECT_EQ(achievement->progress, 2u) << level;
    }
    // The table and the profile source outlive this test, so both are put back for those that
    // follow.
    ach::resetTable();
    game::setProfilePropertiesSource(nullptr);
}

} // namespace
