/*
 * Drives achievements and analytics against the offline store instead of a live one. The fixture
 * points the profile at an in-memory store and registers a Steam connector factory; start() then
 * brings up the store, the social manager and the achievement table in that order. Results come
 * back while the main-thread queue is pumped, so a test acts, calls frames() and then reads the
 * table, the profile, the stats file and the listener. Progress that has to exist beforehand must
 * be put into the profile before start(). The analytics test stands apart from the fixture, so it
 * sets up and tears down its own services.
 */
#include "game/quests/store/StoreAchievementPlatform.h"

#include "game/instance/ProfileProperties.h"
#include "game/quests/Achievement.h"
#include "game/quests/AchievementListenerManager.h"
#include "game/quests/Analytics.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "platform/managers/ModuleDescriptor.h"
#include "platform/moregames/AnalyticsManager.h"
#include "platform/social/SocialGamingBackendSteam.h"
#include "platform/social/SocialGamingManager.h"
#include "platform/store/StoreClient.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ach = varnholt::achievements;
using Log = std::vector<std::string>;

// Lives at namespace scope because the profile source is a plain function pointer that cannot
// carry a fixture. SetUp clears it, or progress stored by one test would be loaded by the next.
glimmerix::Properties profileStore;

glimmerix::Properties* testProfile()
{
    return &profileStore;
}

qvinternal::SocialGamingConnector* createSteam(const std::string& module, const std::string& backend)
{
    return new qvinternal::SocialGamingBackendSteam(module, backend);
}

class RecordingListener : public varnholt::AchievementListener {
public:
    // Cuts the 17 characters of "com.qv.varnholt7." so that "com.qv.varnholt7.quests1" is logged
    // as "quests1". An id shorter than that would make substr throw.
    void achievementCompleted(const std::string& id) override { told.push_back(id.substr(17)); }
    Log told;
};

// The game's start-up as far as achievements go: the offline store running, the social-gaming
// manager started, then the achievement table with its platform listener.
class StoreAchievementsTest : public ::testing::Test {
protected:
    // Prepares the hooks but starts nothing, which leaves a test room to seed the profile before
    // it calls start().
    void SetUp() override
    {
        profileStore.clear();
        game::setProfilePropertiesSource(&testProfile);
        qvutil::initPlatformDirectories();
        qvutil::initMainThreadQueue();
        qvutil::setStoreCallbacksHook(&SteamAPI_RunCallbacks);
        qvinternal::registerModuleDescriptor(
            std::make_shared<
                qvinternal::ModuleDescriptor<qvutil::SocialGamingManager, qvinternal::SocialGamingConnector,
                                             qvutil::SocialGamingDelegate>>("steam", &createSteam));
        varnholt::AchievementListenerManager::getInstance().addListener(&listener);
    }
    // Undoes the global registrations, since they outlive the fixture. The listener in particular
    // is a member, and the manager would keep a dangling pointer to it if it stayed registered.
    void TearDown() override
    {
        SteamAPI_Shutdown();
        qvutil::releaseSingletons();
        varnholt::AchievementListenerManager::getInstance().removeListener(&listener);
        varnholt::setAchievementPlatform(nullptr);
        varnholt::setAnalyticsSink(nullptr);
        ach::resetTable();
        game::setProfilePropertiesSource(nullptr);
    }

    // The store is initialised before the manager that talks to it, and the table is emptied
    // before startAchievements() so that its entries come from this start alone.
    void start()
    {
        SteamAPI_Init();
        qvutil::SocialGamingManager::getInstance()->init();
        ach::resetTable();
        varnholt::startAchievements();
        frames();
    }
    // Stands for a few turns of the main loop. A test calls it wherever it expects an answer that
    // arrives through the queue rather than as a return value.
    void frames(int count = 4)
    {
        for (int i = 0; i < count; ++i) {
            qvutil::processMainThreadQueue();
        }
    }
    // Gives null when the active connector is of another type, which is how the first test proves
    // that the registered factory was used.
    qvinternal::SocialGamingBackendSteam* steam()
    {
        return dynamic_cast<qvinternal::SocialGamingBackendSteam*>(
            qvutil::SocialGamingManager::getInstance()->getConnector(""));
    }
    // A file that is not there yet reads as empty text, so a search in it fails the expectation
    // instead of the helper.
    std::string statsFile()
    {
        std::ifstream in(
            qvutil::FilePath(storeapi::offline::kStatsFileName, qvutil::SaveData).getNativePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The suffix must be one the table holds, as the result of the lookup is dereferenced at once;
    // call start() first.
    const varnholt::Achievement& record(const std::string& suffix)
    {
        return *ach::findAchievement(ach::fullId(suffix));
    }

    vhtest::TempSaveRoot root;
    RecordingListener listener;
};

TEST_F(StoreAchievementsTest, TheStoreListSetsTheTargetsAtStart)
{
    start();
    ASSERT_NE(steam(), nullptr);
    ASSERT_NE(qvutil::SocialGamingManager::getInstance()->getLocalPlayer(), nullptr);
    EXPECT_TRUE(record("quests1").listed);
    EXPECT_EQ(record("quests1").target, 50u);
    EXPECT_EQ(record("taxes5").target, 1000000u);
    EXPECT_EQ(record("tutorial").target, 1u);
}

TEST_F(StoreAchievementsTest, CountersReachTheStoreFileAndTheListenersOnce)
{
    start();
    // Sends 1, 2 and so on up to 50. The target is 50, so just the last step completes the
    // achievement, and the listener must hear of it a single time.
    for (int quest = 0; quest < 50; ++quest) {
        ach::setProgress(ach::fullId("quests1"), quest + 1);
    }
    frames();
    EXPECT_EQ(listener.told, Log{"quests1"});
    EXPECT_EQ(record("quests1").reported, 50u) << "the store confirmed the stored progress";
    EXPECT_NE(statsFile().find("com.qv.varnholt7.quests1.progress"), std::string::npos);
    EXPECT_EQ(profileStore.getString("achievementprogress.com.qv.varnholt7.quests1"), "50");
}

TEST_F(StoreAchievementsTest, PendingProgressReachesTheStoreAfterTheNextSignIn)
{
    // Progress made while the platform's list was missing is sent once the list arrives.
    profileStore.set("achievementprogress.com.qv.varnholt7.repair1", 7);
    // Both values are seeded before start(), because the start is what picks up saved progress and
    // passes it on.
    profileStore.set("achievementprogress.com.qv.varnholt7.scenario_brew", 1);
    start();
    frames();
    EXPECT_EQ(record("repair1").reported, 7u);
    EXPECT_EQ(record("scenario_brew").reported, 1u);
    // The store writes its file at most once a second; the rest follows at shut-down.
    SteamAPI_Shutdown();
    // The file holds the key, a tab and the number, so this finds the value 7 as well as the name.
    EXPECT_NE(statsFile().find("com.qv.varnholt7.repair1.progress\t7"), std::string::npos);
    EXPECT_TRUE(listener.told.empty()) << "saved progress is not news";
}

// Records the analytics calls that reach the connector.
class RecordingAnalytics : public qvinternal::AnalyticsConnector {
public:
    explicit RecordingAnalytics(const std::string& module) : AnalyticsConnector(module, "dummy") {}
    void startSession() override {}
    void endSession() override {}
    void logEvent(const std::string& name, const std::string& key, const std::string& value) override
    {
        // Joins the three parts with blanks, as in "MAP_STARTED MAP scenario_brew"; the map
        // context goes into the same log as "map scenario_brew", which keeps the two apart and
        // their order visible.
        calls.push_back(name + " " + key + " " + value);
    }
    void logScreen(const std::string&) override {}
    void setUserProperty(const std::string&, const std::string&) override {}
    void setScenarioId(const std::string& id) override { calls.push_back("map " + id); }

    // Static because the connector is made inside the manager by the factory, and the test holds
    // no pointer to it. It must be cleared before use.
    static Log calls;
};
Log RecordingAnalytics::calls;

qvinternal::AnalyticsConnector* createRecordingAnalytics(const std::string& module, const std::string&)
{
    return new RecordingAnalytics(module);
}

TEST(StoreAnalyticsTest, EventsReachTheConnectorOnlyWithConsent)
{
    vhtest::TempSaveRoot root;
    qvutil::initPlatformDirectories();
    qvinternal::registerModuleDescriptor(
        std::make_shared<qvinternal::ModuleDescriptor<qvutil::AnalyticsManager,
                                                      qvinternal::AnalyticsConnector, cocos2d::Ref>>(
            "dummy", &createRecordingAnalytics));
    varnholt::installStoreServices();
    RecordingAnalytics::calls.clear();

    // Without consent the start-up leaves the manager uninitialised.
    varnholt::analytics::logMapStarted("scenario_brew");
    varnholt::analytics::logMapContext("scenario_brew");
    EXPECT_TRUE(RecordingAnalytics::calls.empty());

    // Initialising the manager is the one thing that changes between the two rounds: the same two
    // map calls left no trace above and are logged below.
    qvutil::AnalyticsManager::getInstance()->init();
    varnholt::analytics::logMapStarted("scenario_brew");
    varnholt::analytics::logMapContext("scenario_brew");
    varnholt::analytics::logResearchCompleted("fin.tax.1", true);
    // An instant research yields two entries, the completion itself and a prestige usage, so three
    // further calls give four lines.
    EXPECT_EQ(RecordingAnalytics::calls,
              (Log{"MAP_STARTED MAP scenario_brew", "map scenario_brew",
                   "RESEARCH_COMPLETED INSTANT fin.tax.1", "PRESTIGE_USAGE TYPE RESEARCH"}));
    varnholt::setAchievementPlatform(nullptr);
    varnholt::setAnalyticsSink(nullptr);
    qvutil::releaseSingletons();
}

} // namespace
