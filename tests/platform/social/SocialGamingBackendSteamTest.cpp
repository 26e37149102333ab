/*
 * Drives the store back end of the social gaming manager against the offline store and compares
 * the notices a recording delegate receives. A request goes to the back end, the store's callbacks
 * run at the end of a pump of the main thread queue, and the resulting notices arrive at the next
 * pump. Tests therefore make calls, pump some frames and then take the events. Several begin by
 * taking the events once, to discard the sign-in notice from the start of the session.
 */
#include "platform/social/SocialGamingBackendSteam.h"

#include "SocialTestSupport.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/LambdaReceiver.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "platform/managers/ModuleDescriptor.h"
#include "platform/social/SocialGamingManager.h"
#include "platform/store/StoreClient.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using qvinternal::SocialGamingBackendSteam;
using qvutil::SocialGamingManager;
using Events = std::vector<std::string>;

const std::string kQuests1 = "com.qv.varnholt7.quests1";   // 50 steps
const std::string kTutorial = "com.qv.varnholt7.tutorial"; // 1 step

// Passed as a plain function to the module descriptor, which uses it to make the back end for the
// name "steam".
qvinternal::SocialGamingConnector* createSteam(const std::string& module, const std::string& backend)
{
    return new SocialGamingBackendSteam(module, backend);
}

// The manager as the game starts it: the offline store running, the store back end registered,
// the store's callbacks dispatched at the end of every pump.
class SteamBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        qvutil::initMainThreadQueue();
        qvutil::setStoreCallbacksHook(&SteamAPI_RunCallbacks);
        // Has to come before startSession, where the manager's init sets up its back end from what
        // is registered.
        qvinternal::registerModuleDescriptor(
            std::make_shared<qvinternal::ModuleDescriptor<
                SocialGamingManager, qvinternal::SocialGamingConnector, qvutil::SocialGamingDelegate>>(
                "steam", &createSteam));
        startSession();
    }
    void TearDown() override { endSession(); }

    // Kept apart from SetUp so that a test can end a session and start another on the same save
    // root, like a restart of the game.
    void startSession()
    {
        SteamAPI_Init();
        m_delegate = new vhtest::RecordingSocialDelegate();
        SocialGamingManager* manager = SocialGamingManager::getInstance();
        manager->init();
        manager->addDelegate(m_delegate, "");
        // Delivers the sign-in notice, so it is already in the delegate's list when a test begins.
        frame();
    }
    void endSession()
    {
        SteamAPI_Shutdown();
        // The manager goes before the test gives up its own reference to the delegate.
        qvutil::releaseSingletons();
        if (m_delegate) {
            m_delegate->release();
            m_delegate = nullptr;
        }
    }

    SocialGamingBackendSteam* steam()
    {
        // Looked up on each call because the back end does not outlive its session. The cast gives
        // null if the manager holds another kind of connector.
        return dynamic_cast<SocialGamingBackendSteam*>(SocialGamingManager::getInstance()->getConnector(""));
    }
    // The id must be in the achievement table. The reference points into the back end and must not
    // be kept across endSession.
    const SocialGamingBackendSteam::StoreAchievement& record(const std::string& id)
    {
        return *steam()->findAchievement(id);
    }
    void frame() { qvutil::processMainThreadQueue(); }
    // Store callbacks run at the end of a pump; the notices they post arrive at the next.
    void frames(int count = 3)
    {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    Events takeEvents()
    {
        // Copies and clears, so each check sees just what arrived since the last one.
        Events events = m_delegate->events;
        m_delegate->events.clear();
        return events;
    }

    vhtest::TempSaveRoot m_root;
    vhtest::RecordingSocialDelegate* m_delegate = nullptr;
};

TEST_F(SteamBackendTest, SignsInTheLocalPlayerAndReadsTheAchievementTable)
{
    ASSERT_NE(steam(), nullptr);
    EXPECT_EQ(SocialGamingManager::getInstance()->getConnectorType("SocialGamingPlugin"), "steam");
    ASSERT_NE(SocialGamingManager::getInstance()->getLocalPlayer(), nullptr);
    std::string name = SteamFriends()->GetPersonaName();
    EXPECT_EQ(takeEvents(), Events{"signedIn SocialGamingPlugin " + name});

    ASSERT_EQ(steam()->getAchievements().size(), 96u);
    EXPECT_EQ(record(kQuests1).steps, 50);
    EXPECT_EQ(record(kQuests1).progressStat, kQuests1 + ".progress");
    EXPECT_EQ(record("com.qv.varnholt7.taxes5").steps, 1000000);
}

TEST_F(SteamBackendTest, ProgressBelowTheStepsIsStoredWithoutUnlocking)
{
    takeEvents();
    steam()->setAchievementProgress(kQuests1, 10, 0);
    frames();
    EXPECT_EQ(takeEvents(), Events{"stored " + kQuests1});
    EXPECT_EQ(record(kQuests1).progress, 10);
    EXPECT_FALSE(record(kQuests1).unlocked);

    steam()->setAchievementProgress(kQuests1, 50, 0);
    // 50 reaches the 50 steps and unlocks; 60 is past them and is cut to 50. Both calls report a
    // store, but the unlock is reported once.
    steam()->setAchievementProgress(kQuests1, 60, 0);
    frames();
    EXPECT_EQ(takeEvents(), (Events{"stored " + kQuests1, "unlocked " + kQuests1, "stored " + kQuests1}));
    EXPECT_TRUE(record(kQuests1).unlocked);
    EXPECT_EQ(record(kQuests1).progress, 50);
}

TEST_F(SteamBackendTest, UnlockBeforeTheStatisticsArriveWaitsForThem)
{
    takeEvents();
    steam()->unlockAchievement(kTutorial, 0);
    steam()->unlockAchievement("com.qv.varnholt7.nosuchthing", 0);
    EXPECT_FALSE(steam()->isStatsReceived());
    // No frame has run yet, so the statistics are still on their way. The unknown id adds no
    // second request, and its failure comes first below because it has nothing to wait for.
    EXPECT_EQ(storeapi::offline::pendingCallbackCount(), 1) << "one statistics request";
    frames();
    EXPECT_EQ(takeEvents(), (Events{"updateFailed com.qv.varnholt7.nosuchthing", "stored " + kTutorial,
                                    "unlocked " + kTutorial}));
}

TEST_F(SteamBackendTest, AchievementListIsAnsweredOnceAndSurvivesARestart)
{
    takeEvents();
    steam()->requestAchievements();
    // Two requests before the answer arrives share one list notice.
    steam()->requestAchievements();
    frames();
    EXPECT_EQ(takeEvents(), Events{"loaded 96"});

    steam()->setAchievementProgress(kQuests1, 20, 0);
    steam()->unlockAchievement(kTutorial, 0);
    frames();
    takeEvents();

    // The save root stays in place, so the new session must read the progress back from it.
    endSession();
    startSession();
    takeEvents();
    steam()->requestAchievements();
    frames();
    EXPECT_EQ(takeEvents(), Events{"loaded 96"});
    // The flags make the test fail if an entry is missing; the checks inside the loop alone would
    // pass on a list without it.
    bool sawQuests = false;
    bool sawTutorial = false;
    for (const qvutil::AchievementEntry& entry : m_delegate->lastList) {
        if (entry.id == kQuests1) {
            sawQuests = true;
            EXPECT_EQ(entry.progress, 20);
            EXPECT_EQ(entry.steps, 50);
            EXPECT_FALSE(entry.unlocked);
        } else if (entry.id == kTutorial) {
            sawTutorial = true;
            EXPECT_EQ(entry.progress, 1);
            EXPECT_TRUE(entry.unlocked);
        }
    }
    EXPECT_TRUE(sawQuests && sawTutorial);
}

TEST_F(SteamBackendTest, NotLoggedOnAnswersEveryRequestWithTheLoadFailure)
{
    takeEvents();
    storeapi::offline::setLoggedOn(false);
    // The update and the list request each get their own failure, but neither is dropped: both
    // stay waiting for the statistics.
    steam()->setAchievementProgress(kQuests1, 5, 0);
    steam()->requestAchievements();
    frames();
    EXPECT_EQ(takeEvents(), (Events{"loadFailed", "loadFailed"}));

    // Once statistics can be had, the waiting update and list request are answered in order.
    storeapi::offline::setLoggedOn(true);
    steam()->setAchievementProgress(kQuests1, 6, 0);
    frames();
    // The waiting update to 5 and the new one to 6 each report a store, then the list is answered.
    // Progress ends at 6 because they are applied in order.
    EXPECT_EQ(takeEvents(), (Events{"stored " + kQuests1, "stored " + kQuests1, "loaded 96"}));
    EXPECT_EQ(record(kQuests1).progress, 6);
}

TEST_F(SteamBackendTest, FixedAnswersAndRichPresence)
{
    takeEvents();
    // The score and the request list are answered with a failure, and showing the achievements
    // gives no notice.
    steam()->submitScore("com.qv.varnholt7.lb.townlevel", 12);
    steam()->requestRequestList(true);
    steam()->showAchievements();
    frames();
    EXPECT_EQ(takeEvents(), (Events{"scoreFailed com.qv.varnholt7.lb.townlevel 12", "requestListFailed 0"}))
        << "there is no overlay, so nothing reports it closed";

    EXPECT_TRUE(steam()->setRichPresence("steam_display", "#Sandbox"));
    EXPECT_TRUE(steam()->setRichPresence("scenarioID", "sandbox_01"));
    EXPECT_EQ(storeapi::offline::getRichPresence("steam_display"), "#Sandbox");
    EXPECT_EQ(storeapi::offline::getRichPresence("scenarioID"), "sandbox_01");
    steam()->clearRichPresence();
    // A cleared key reads as an empty string.
    EXPECT_EQ(storeapi::offline::getRichPresence("steam_display"), "");
}

TEST(SteamStepsTest, StepsOptionParsing)
{
    struct Case {
        const char* text;
        int steps;
    };
    // Leading spaces are skipped and reading stops at the first character that is no digit, so "
    // 12abc" gives 12. Text without a number gives 1, so that an achievement has at least one
    // step.
    const Case cases[] = {{"50", 50}, {"  12abc", 12}, {"abc", 1}, {"", 1}, {"1000000", 1000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(SocialGamingBackendSteam::parseSteps(c.text), c.steps) << c.text;
    }
}

} // namespace
