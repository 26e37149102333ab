/*
 * Checks the achievement table, its saved progress, the reports to the platform and the game
 * counters that feed it. Fixtures build on one another: the first installs an in-memory profile, a
 * recording platform and a recording listener, the second adds a game with a map and known
 * targets, the third adds building classes and building tests. A test typically raises a counter
 * or sets progress, then compares the stored value, the platform calls and the listener's notices
 * with what it expects. The table, profile source, platform and listener list are shared by the
 * whole process, so setup resets them and teardown detaches the fixture's objects.
 */
#include "game/quests/Achievement.h"

#include "game/eco/Resource.h"
#include "game/instance/ProfileProperties.h"
#include "game/quests/AchievementCounters.h"
#include "game/quests/AchievementListenerManager.h"
#include "game/quests/AchievementPlatform.h"
#include "game/quests/Analytics.h"
#include "game/quests/ResearchTree.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "tests/game/instance/InstanceFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ach = varnholt::achievements;
using varnholt::Achievement;
using Log = std::vector<std::string>;

// Lives at namespace scope because the profile source is installed as a plain function, which has
// no fixture object to reach into. Its contents outlast a test, so SetUp must clear it.
glimmerix::Properties profileStore;

glimmerix::Properties* testProfile()
{
    return &profileStore;
}

// Tests name achievements by suffix; the full id is what the table, the platform and the profile
// keys use.
std::string id(const std::string& suffix)
{
    return ach::fullId(suffix);
}

// Writes every platform call as a short text.
class RecordingPlatform : public varnholt::AchievementPlatform {
public:
    bool hasPlayer() const override { return player; }
    bool unlockAchievement(const std::string& achievement) override
    {
        // The id prefix is 17 characters long, so the log shows just the suffix. An id shorter
        // than that would make substr throw.
        log.push_back("unlock " + achievement.substr(17));
        return connected;
    }
    bool setAchievementProgress(const std::string& achievement, std::uint32_t value) override
    {
        // Logs the value handed to the platform, which may be above the progress kept in the
        // table, so the tests can tell the two apart.
        log.push_back("progress " + achievement.substr(17) + " " + std::to_string(value));
        return connected;
    }
    bool requestAchievements() override
    {
        log.push_back("request");
        return connected;
    }
    bool submitScore(const std::string& board, std::uint64_t score) override
    {
        log.push_back("score " + board + " " + std::to_string(score));
        return connected;
    }
    void registerDataListener() override { log.push_back("listener"); }

    // Tests switch this off to act as if nobody were logged in. The connected flag below is the
    // result the calls return, and it stays true throughout these tests.
    bool player = true;
    bool connected = true;
    Log log;
};

// Keeps the notices in order and with repeats, so a second announcement of the same achievement
// would show up as an extra entry.
class RecordingListener : public varnholt::AchievementListener {
public:
    void achievementCompleted(const std::string& achievement) override
    {
        told.push_back(achievement.substr(17));
    }
    Log told;
};

class AchievementTest : public ::testing::Test {
protected:
    // The order matters: the profile is emptied before initialisation reads saved progress from
    // it, and the platform is installed before initialisation registers with it. The log is
    // cleared last, so tests don't see the registration call.
    void SetUp() override
    {
        profileStore.clear();
        game::setProfilePropertiesSource(&testProfile);
        ach::resetTable();
        varnholt::setAchievementPlatform(&platform);
        varnholt::AchievementListenerManager::getInstance().addListener(&listener);
        ach::initAchievements();
        platform.log.clear();
    }
    // The platform and listener are members of the fixture and die with it, so the global pointers
    // to them are taken back here before the next test runs.
    void TearDown() override
    {
        varnholt::AchievementListenerManager::getInstance().removeListener(&listener);
        varnholt::setAchievementPlatform(nullptr);
        varnholt::setAchievementBuildingTests({});
        game::setProfilePropertiesSource(nullptr);
        ach::resetTable();
    }

    // The platform's list as the store would send it: the given targets, nothing held yet.
    void receiveList(const std::vector<std::pair<std::string, std::uint32_t>>& targets)
    {
        // The zero is the progress the platform holds and the last field says whether it already
        // counts the achievement as earned, so whatever the game has reached is still open for
        // reporting.
        std::vector<varnholt::PlatformAchievement> list;
        for (const auto& [suffix, target] : targets) {
            list.push_back({id(suffix), 0, target, false});
        }
        ach::receiveAchievementList(list);
    }
    // Empties the log as it returns it, so an expectation covers only the calls made since the
    // previous take. Calling it for its effect alone discards calls that a test's preparation
    // caused.
    Log takeCalls()
    {
        Log calls = platform.log;
        platform.log.clear();
        return calls;
    }
    // The lookup gives null for an unknown id and the result is used unchecked, so the suffix must
    // be one the table holds.
    std::uint32_t progressOf(const std::string& suffix) { return ach::findAchievement(id(suffix))->progress; }

    RecordingPlatform platform;
    RecordingListener listener;
    glimmerix::Properties& profile = profileStore;
};

// Pins the table's size, order and fixed fields. Order is part of the behaviour because pending
// reports go out in table order.
TEST_F(AchievementTest, TableHoldsTheNinetySixEntriesInItsOwnOrder)
{
    const std::vector<Achievement>& table = ach::getTable();
    ASSERT_EQ(table.size(), 96u);
    EXPECT_EQ(table.front().id, "com.qv.varnholt7.tutorial");
    EXPECT_EQ(table.back().id, "com.qv.varnholt7.tutorial_campaign_mission06");
    // The stretch where the table differs from the store's index order.
    std::vector<std::string> stretch;
    // Indices 62 to 75, fourteen entries, must match the list below one for one.
    for (size_t i = 62; i < 76; ++i) {
        stretch.push_back(table[i].id.substr(17));
    }
    EXPECT_EQ(stretch,
              (Log{"fire1", "burnedDown1", "plageAfflicted1", "researchCompleted1", "researchCompleted2",
                   "researchCompleted3", "lastmanstanding", "bites_dust", "artofwar", "renewedIt",
                   "fireProtector", "lostPlague", "youshallnotpass", "serve_protect"}));

    // An empty previous marks an entry with no predecessor; otherwise it is the suffix of the step
    // before it in the chain, as taxes4 is for taxes5.
    struct Row {
        const char* suffix;
        int kind;
        int group;
        const char* previous;
    };
    const Row rows[] = {
        {"scenario_girlsdesires", Achievement::Unlock, 2, ""},
        {"quests1", Achievement::Progress, 1, ""},
        {"taxes5", Achievement::Progress, 1, "taxes4"},
        {"jewels2", Achievement::Progress, 3, "jewels1"},
        {"lordofwar", Achievement::Progress, 3, ""},
        {"time5", Achievement::Progress, 1, "time4"},
        {"fire1", Achievement::Progress, 4, ""},
        {"artofwar", Achievement::Progress, 5, ""},
        {"serve_protect", Achievement::Unlock, 5, ""},
        {"autotrade_01", Achievement::Progress, 1, ""},
        {"four_desasters", Achievement::Unlock, 4, ""},
        {"election_factions", Achievement::Progress, 4, ""},
        {"deco_categories", Achievement::Progress, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.suffix);
        const Achievement* achievement = ach::findAchievement(id(row.suffix));
        ASSERT_NE(achievement, nullptr);
        EXPECT_EQ(achievement->kind, row.kind);
        EXPECT_EQ(achievement->group, row.group);
        EXPECT_EQ(achievement->previousId, *row.previous ? id(row.previous) : "");
        // Before the platform's list arrives, each of these has the target 1 and is unlisted,
        // progress achievements included.
        EXPECT_EQ(achievement->target, 1u);
        EXPECT_FALSE(achievement->listed);
    }
    int scenarios = 0;
    for (const Achievement& achievement : table) {
        // The leading dot ties the match to the start of the suffix, so an id with the word
        // further inside is not counted. The comparison adds 0 or 1.
        scenarios += achievement.id.find(".scenario_") != std::string::npos;
    }
    EXPECT_EQ(scenarios, 26);
    ach::addUnlockAchievement(id("tutorial"), 3);
    EXPECT_EQ(ach::getTable().size(), 96u) << "an id is added once";
    EXPECT_EQ(ach::findAchievement("com.qv.varnholt7.nosuchthing"), nullptr);
}

// With the target 50, a value of 60 is kept as 50 but sent as 60. The test for sending compares
// the new value with the kept progress, so 70 is still above 50 and goes out too, while the
// listener hears of the completion once.
TEST_F(AchievementTest, ProgressIsClampedToTheTargetButTheValuePassedInIsSent)
{
    receiveList({{"quests1", 50}});
    takeCalls();
    ach::setProgress(id("quests1"), 10);
    ach::setProgress(id("quests1"), 10);
    ach::setProgress(id("quests1"), 5);
    EXPECT_EQ(takeCalls(), Log{"progress quests1 10"}) << "a value not above progress sends nothing";
    // The lower value 5 that came last has not replaced the saved 10.
    EXPECT_EQ(profile.getString("achievementprogress." + id("quests1")), "10");

    ach::setProgress(id("quests1"), 60);
    EXPECT_EQ(progressOf("quests1"), 50u);
    EXPECT_EQ(takeCalls(), Log{"progress quests1 60"});
    ach::setProgress(id("quests1"), 70);
    EXPECT_EQ(listener.told, Log{"quests1"}) << "told exactly once";
    EXPECT_EQ(takeCalls(), Log{"progress quests1 70"}) << "progress at the target is below the value";

    // An id missing from the table is ignored: nothing is sent.
    ach::setProgress("com.qv.varnholt7.nosuchthing", 5);
    EXPECT_TRUE(takeCalls().empty());
}

// A progress achievement has the target 1 until it is listed, so reaching 1 proves nothing and
// must not be announced. Once the list sets 50, a value of 49 stays silent, 50 announces, and 51
// adds no second notice. Unlock achievements need no list.
TEST_F(AchievementTest, ProgressAchievementsAreAnnouncedOnlyOnceTheirTargetIsKnown)
{
    ach::setProgress(id("quests1"), 1);
    EXPECT_EQ(progressOf("quests1"), 1u) << "clamped to the stand-in target";
    EXPECT_TRUE(listener.told.empty()) << "one finished quest is not fifty";
    ach::completeAchievement(id("scenario_brew"));
    EXPECT_EQ(listener.told, Log{"scenario_brew"}) << "unlock achievements really have the target 1";

    receiveList({{"quests1", 50}});
    ach::setProgress(id("quests1"), 49);
    EXPECT_EQ(listener.told, Log{"scenario_brew"});
    ach::setProgress(id("quests1"), 50);
    ach::setProgress(id("quests1"), 51);
    EXPECT_EQ(listener.told, (Log{"scenario_brew", "quests1"}));
}

// Loading and saving follow different rules. Loading takes the stored 5000 although the target is
// still 1, while saving keeps the larger number: with progress forced down to 3, the store still
// says 5000.
TEST_F(AchievementTest, SavedProgressNeverGoesDownAndLoadsWithoutComparing)
{
    profile.set("achievementprogress." + id("taxes1"), 5000);
    ach::loadProgress();
    EXPECT_EQ(progressOf("taxes1"), 5000u) << "loading copies the value, whatever the target";
    Achievement* taxes = ach::findAchievement(id("taxes1"));
    taxes->progress = 3;
    taxes->saveProgress();
    EXPECT_EQ(taxes->storedProgress(), 5000u);
    profile.set("achievementprogress." + id("taxes2"), -7);
    // A negative stored number reads as 0 rather than wrapping round to a huge unsigned value.
    EXPECT_EQ(ach::findAchievement(id("taxes2"))->storedProgress(), 0u);
}

// A pending report needs a player and a listed record that the platform neither holds nor has
// confirmed. The steps below satisfy these conditions one after the other.
TEST_F(AchievementTest, PendingReportsSendListedRecordsInTableOrderWithAPlayer)
{
    ach::completeAchievement(id("scenario_brew"));
    ach::setProgress(id("quests1"), 20);
    ach::setProgress(id("tutorial"), 1);
    // Drops the calls made at the moment of progress, leaving only what the pending reports send.
    takeCalls();

    platform.player = false;
    ach::reportPending();
    EXPECT_TRUE(takeCalls().empty());

    platform.player = true;
    ach::reportPending();
    EXPECT_TRUE(takeCalls().empty()) << "nothing is listed yet";

    std::vector<varnholt::PlatformAchievement> list = {{id("quests1"), 0, 50, false},
                                                       {id("scenario_brew"), 1, 1, true},
                                                       {id("tutorial"), 0, 1, false},
                                                       {"com.qv.varnholt7.unknown", 3, 9, false}};
    // Receiving the list sends the pending reports by itself. The 20 set earlier for quests1 was
    // clamped to the target of that time, so 1 is sent even though the list now raises the target
    // to 50. The unknown id is skipped.
    ach::receiveAchievementList(list);
    EXPECT_EQ(takeCalls(), (Log{"unlock tutorial", "progress quests1 1"}))
        << "table order; the platform holds scenario_brew already";
    EXPECT_EQ(ach::findAchievement(id("quests1"))->target, 50u);

    // A confirmation marks the value as reported, so the next pass has nothing left to send.
    ach::onProgressConfirmed(id("quests1"));
    ach::onUnlockConfirmed(id("tutorial"));
    ach::reportPending();
    EXPECT_TRUE(takeCalls().empty());

    // Logging out forgets what was listed and reported, since both describe the platform's view
    // for one player.
    ach::onPlayerLoggedOut();
    EXPECT_FALSE(ach::findAchievement(id("quests1"))->listed);
    EXPECT_EQ(ach::findAchievement(id("tutorial"))->reported, 0u);
}

TEST_F(AchievementTest, InitialisationRegistersTheListenerAndReadsSavedProgress)
{
    // The fixture has already initialised once, so the table is reset to let a second
    // initialisation pick up the value stored here.
    ach::resetTable();
    profile.set("achievementprogress." + id("repair1"), 12);
    ach::initAchievements();
    EXPECT_EQ(takeCalls(), Log{"listener"});
    EXPECT_EQ(progressOf("repair1"), 12u);
}

// The counters over a test game.
class AchievementCounterTest : public AchievementTest {
protected:
    // Gives targets to the achievements whose counting is checked beyond 1; those left out keep
    // the target 1 and so stop there. The calls caused by receiving the list are dropped.
    void SetUp() override
    {
        AchievementTest::SetUp();
        std::vector<std::pair<std::string, std::uint32_t>> targets = {
            {"election_factions", 8}, {"lordofwar", 500}, {"time1", 60},
            {"time2", 120},           {"artofwar", 100},  {"bread1", 200},
            {"bread2", 500},          {"bread3", 1000},   {"deco_categories", 8}};
        receiveList(targets);
        takeCalls();
    }
    void produce(const char* resource, float amount)
    {
        ach::countProduction(world.game, {game::eco::Resource::findByName(resource), amount});
    }

    // Its property store starts new with each test and holds the per-game counters, while those
    // that span games go to the profile.
    instancetest::GameWithMap world;
};

// Progress is the number of profile keys with the election prefix, not the number of events: one
// older key plus merchants gives 2, merchants again stays 2, farmers makes 3.
TEST_F(AchievementCounterTest, ElectionFlagsCountDistinctProfileKeys)
{
    profile.set("achievement_election_old_game", std::string("1"));
    ach::onQuestFlagSet(world.game, "achievement_election_merchants");
    EXPECT_EQ(progressOf("election_factions"), 2u) << "keys of earlier games count";
    ach::onQuestFlagSet(world.game, "achievement_election_merchants");
    EXPECT_EQ(progressOf("election_factions"), 2u);
    ach::onQuestFlagSet(world.game, "achievement_election_farmers");
    EXPECT_EQ(progressOf("election_factions"), 3u);
    EXPECT_EQ(profile.getString("achievement_election_farmers"), "1");
}

TEST_F(AchievementCounterTest, FourDisastersNeedFourTrueFlags)
{
    auto& flags = world.game.getQuestFlags();
    flags["achievement_disaster_fire"] = true;
    flags["achievement_disaster_plague"] = true;
    flags["achievement_disaster_bandits"] = true;
    // Present but false, so it must not count: three flags are true at the first check, and the
    // snowstorm flag makes the fourth.
    flags["achievement_disaster_lightning"] = false;
    ach::onQuestFlagSet(world.game, "achievement_disaster_fire");
    EXPECT_EQ(progressOf("four_desasters"), 0u);
    flags["achievement_disaster_snowstorm"] = true;
    ach::onQuestFlagSet(world.game, "achievement_disaster_fire");
    EXPECT_EQ(progressOf("four_desasters"), 1u);
    EXPECT_EQ(flags.count("achievement_disaster_draught"), 1u) << "a missing flag is entered as false";
}

// The game's counter keeps a whole number, 210 from 150.7 and 60.0. It feeds all steps of the
// bread chain, where each clamps to its own target: 200 for the first, 210 of 500 for the second.
TEST_F(AchievementCounterTest, ProductionCountsPerGameAndArmsShareOneTarget)
{
    produce("bread", 150.7f);
    produce("bread", 60.0f);
    EXPECT_EQ(world.game.getProperties().getString("achievement.bread"), "210");
    EXPECT_EQ(progressOf("bread1"), 200u);
    EXPECT_EQ(progressOf("bread2"), 210u);
    EXPECT_EQ(listener.told, Log{"bread1"});

    produce("armor", 300.0f);
    produce("weapons", 100.0f);
    // Armour and weapons each contribute at most half of the shared target of 500. 300 armour
    // counts as 250, and 100 weapons bring it to 350; at 250 weapons both halves are full and the
    // total is 500. One kind alone cannot finish it.
    EXPECT_EQ(progressOf("lordofwar"), 350u);
    produce("weapons", 150.0f);
    EXPECT_EQ(progressOf("lordofwar"), 500u);
    EXPECT_EQ(listener.told, (Log{"bread1", "lordofwar"}));
    produce("wood", 10.0f);
    EXPECT_FALSE(world.game.getProperties().contains("achievement.wood"));
}

// Seconds add up across calls and only whole minutes are passed on: 3599 seconds are 59 minutes,
// and one more second makes 60. The remainder must therefore survive between calls. The same count
// goes to time2, which has the target 120.
TEST_F(AchievementCounterTest, PlaytimeCountsWholeMinutes)
{
    ach::countPlaytime(3599.0f);
    EXPECT_EQ(progressOf("time1"), 59u);
    ach::countPlaytime(1.0f);
    EXPECT_EQ(progressOf("time1"), 60u);
    EXPECT_EQ(progressOf("time2"), 60u);
    EXPECT_EQ(listener.told, Log{"time1"});
}

// The last argument tells how the raid went for the named party: 0 means it won, 1 that it lost. A
// town victory is thus either bandits with 1 or townies with 0, and both raise artofwar.
TEST_F(AchievementCounterTest, RaidOutcomes)
{
    ach::countRaidOutcome(world.game, {"townies", 1, 5}, 1);
    EXPECT_FALSE(profile.contains("achievement.fightsWon")) << "townies losing their own raid count nothing";
    ach::countRaidOutcome(world.game, {"bandits", 2, 5}, 0);
    // Raids won by bandits are counted in the game's own properties, not in the profile.
    EXPECT_EQ(world.game.getProperties().getString("achievement.banditsWonRaids"), "1");
    ach::countRaidOutcome(world.game, {"bandits", 1, 4}, 1);
    EXPECT_EQ(progressOf("artofwar"), 1u);
    EXPECT_EQ(progressOf("lastmanstanding"), 1u);
    ach::countRaidOutcome(world.game, {"townies", 2, 9}, 0);
    EXPECT_EQ(progressOf("artofwar"), 2u);
}

// Finishing a scenario completes the achievement named by its id and those for what did not go
// wrong in this game. The burnt building set here blocks fireProtector, while the absent counters
// for plague deaths, raids won by bandits and lost mines let the others through.
TEST_F(AchievementCounterTest, ScenarioFinishedRules)
{
    glimmerix::Properties& properties = world.game.getProperties();
    properties.set("scenario_id", std::string("scenario_avalanche"));
    properties.set("mode", std::string("bandits"));
    properties.set("achievement.burnedDown", 1);
    ach::onScenarioFinished(world.game);
    EXPECT_EQ(progressOf("scenario_avalanche"), 1u);
    EXPECT_EQ(progressOf("fireProtector"), 0u);
    EXPECT_EQ(progressOf("lostPlague"), 1u);
    EXPECT_EQ(progressOf("youshallnotpass"), 1u);
    EXPECT_EQ(progressOf("avalanche_mines"), 1u);

    // The first five missions are completed directly, so finishing the sixth through the scenario
    // rule is what completes the tutorial.
    for (int mission = 1; mission <= 5; ++mission) {
        ach::completeAchievement(id("tutorial_campaign_mission0" + std::to_string(mission)));
    }
    properties.set("scenario_id", std::string("tutorial_campaign_mission06"));
    ach::onScenarioFinished(world.game);
    EXPECT_EQ(progressOf("tutorial"), 1u);
}

// Checks the filter in front of each counter: taxes count coins but not wood and keep whole
// numbers, so 999.9 is stored as 999, and a defeated townie is no bandit.
TEST_F(AchievementCounterTest, ProfileCountersFeedTheirChains)
{
    ach::countTaxes({&game::eco::Resources::coins, 999.9f});
    ach::countTaxes({&game::eco::Resources::wood, 50.0f});
    EXPECT_EQ(profile.getString("achievement.taxcoll"), "999");
    ach::countPrestigeReward({&game::eco::Resources::prestige, 12.0f});
    EXPECT_EQ(progressOf("prestige1"), 1u) << "targets stay 1 until listed";
    ach::countAutoTrade(2);
    EXPECT_EQ(profile.getString("achievement.autotrade_01"), "2");
    ach::countDefeatedBandit("townies");
    ach::countDefeatedBandit("bandits");
    EXPECT_EQ(profile.getString("achievement.banditsDefeated"), "1");
    ach::countFinishedQuest(false);
    ach::countFinishedQuest(true);
    EXPECT_EQ(profile.getString("achievement.quests"), "1") << "hidden quests do not count";
    // Unlike the counters above, plague deaths belong to the current game and go into its own
    // properties.
    ach::countPlagueDeath(world.game);
    EXPECT_EQ(world.game.getProperties().getString("achievement.lostPlague"), "1");
    EXPECT_TRUE(listener.told.empty()) << "no progress achievement is listed among these";
}

// Writes into a log it is given rather than one of its own; sharing the platform's log lets a test
// check the order of analytics and platform calls together.
class RecordingSink : public varnholt::AnalyticsSink {
public:
    explicit RecordingSink(Log* log) : log(log) {}
    void logEvent(const std::string& name, const std::string& key, const std::string& value) override
    {
        log->push_back(name + " " + key + " " + value);
    }
    void setCurrentMap(const std::string& scenario) override { log->push_back("map " + scenario); }
    Log* log;
};

TEST_F(AchievementCounterTest, GameStartReportsTheMapTheResearchCountAndTheScore)
{
    RecordingSink sink(&platform.log);
    varnholt::setAnalyticsSink(&sink);
    auto handler = std::make_unique<gametest::TestResearchHandler>(
        &world.game, &varnholt::ResearchTree::getInstance().categories);
    // Marks six items of one category as researched; the category must hold at least that many for
    // the expected count to come out.
    for (const game::Research* item : varnholt::ResearchTree::getInstance().categories.at("finances")) {
        if (handler->researched.size() < 6) {
            handler->researched.insert(item);
        }
    }
    world.game.setResearchHandler(std::move(handler));
    world.game.getProperties().set("scenario_id", std::string("scenario_brew"));
    world.game.addExperience(1234, 0, nullptr, "");
    // Read back from the game instead of assuming 1234, because the score must equal whatever
    // total the game keeps.
    const std::uint64_t experience = world.game.getExperience();

    ach::reportGameStart(world.game, true);
    // The research steps are not in the received list, so their kept progress stops at 1, yet the
    // full count of 6 is what gets sent.
    EXPECT_EQ(takeCalls(),
              (Log{"MAP_STARTED MAP scenario_brew", "map scenario_brew", "progress researchCompleted1 6",
                   "progress researchCompleted2 6", "progress researchCompleted3 6",
                   "score com.qv.varnholt7.lb.townlevel " + std::to_string(experience)}));
    EXPECT_EQ(ach::countResearched(world.game), 6);

    platform.player = false;
    // Only the current map is set this time: the start event belongs to a new game, and the
    // research count and score need a player.
    ach::reportGameStart(world.game, false);
    EXPECT_EQ(takeCalls(), Log{"map scenario_brew"}) << "a loaded game without a player";
    // The sink is a local object, so it must be detached before the test returns.
    varnholt::setAnalyticsSink(nullptr);
}

// Buildings on the test map: houses that decay, a fence that never does, guard towers.
class AchievementBuildingTest : public AchievementCounterTest {
protected:
    // The building tests are the hooks through which the achievement code asks about workers,
    // towers, mines and bandit targets. Here they go by class id, so a test controls the answers
    // through the kind of building it places. The base teardown clears them again.
    void SetUp() override
    {
        AchievementCounterTest::SetUp();
        house.setDecayRate(0.01f);
        house.getProperties().set("buildmenu.groupId", std::string("homes"));
        tower.setInfluenceRange(3);
        fence.getProperties().set("buildmenu.groupId", std::string("deco"));
        varnholt::AchievementBuildingTests tests;
        tests.countWorkers = [](const game::map::TileMap&) { return workers; };
        tests.isGuardtower = [](const game::map::Building& b) {
            return b.getBuildingClass()->getId() == "tower";
        };
        tests.isMine = [](const game::map::Building& b) { return b.getBuildingClass()->getId() == "mine"; };
        tests.isBanditTarget = [](const game::map::Building& b) {
            return b.getBuildingClass()->getId() == "house";
        };
        varnholt::setAchievementBuildingTests(tests);
        workers = 100;
    }
    // Puts a building on the map without reporting it as constructed; tests pass the result to the
    // achievement call themselves, so they decide which buildings trigger a check.
    game::map::Building* place(game::map::BuildingClass& buildingClass, float x, float y)
    {
        auto* building = new game::map::Building(&world.game, buildingClass.getId(), &buildingClass);
        building->setPosition(x, y);
        world.map->addObject(building);
        return building;
    }

    // Static so that the worker-count lambda can read it without capturing the fixture. It keeps
    // its value from one test to the next, which is why SetUp sets it back to 100.
    static int workers;
    game::map::BuildingClass house{"house", 1, 1, game::map::BuildingClass::UserContextMenu};
    game::map::BuildingClass fence{"fence", 1, 1,
                                   game::map::BuildingClass::UserContextMenu |
                                       game::map::BuildingClass::AlwaysInstantBuild};
    game::map::BuildingClass tower{"tower", 1, 1, game::map::BuildingClass::UserContextMenu};
    game::map::BuildingClass mine{"mine", 1, 1, 0};
};
int AchievementBuildingTest::workers = 100;

// The two houses raise the building counter, but the fence carries the instant-build flag and is
// left out. Its group still counts for decoration, so homes and deco make two groups, and the
// second house adds none.
TEST_F(AchievementBuildingTest, ConstructionCountsBuildingsAndDecorationGroups)
{
    ach::onBuildingConstructed(*place(house, 1, 1));
    ach::onBuildingConstructed(*place(house, 2, 1));
    ach::onBuildingConstructed(*place(fence, 3, 1));
    EXPECT_EQ(world.game.getProperties().getString("achievement.buildings"), "2")
        << "instant builds do not count";
    EXPECT_EQ(progressOf("buildings1"), 1u);
    EXPECT_EQ(progressOf("deco_categories"), 2u) << "one per build-menu group";
    EXPECT_EQ(profile.getString("achievement_deco_categories_homes"), "1");
}

// The check runs when a building is reported as constructed. The first tower, with range 3,
// reaches the house at 1,1 but not the one at 12,12; the second covers that one but finds 99
// workers. Raising the number alone triggers nothing, so a third tower is reported to run the
// check again.
TEST_F(AchievementBuildingTest, ServeAndProtectNeedsEveryTargetCoveredAndAHundredWorkers)
{
    place(house, 1, 1);
    place(house, 12, 12);
    ach::onBuildingConstructed(*place(tower, 2, 2));
    EXPECT_EQ(progressOf("serve_protect"), 0u) << "the far house is not covered";
    workers = 99;
    ach::onBuildingConstructed(*place(tower, 11, 11));
    EXPECT_EQ(progressOf("serve_protect"), 0u) << "too few workers";
    workers = 100;
    ach::onBuildingConstructed(*place(tower, 13, 13));
    EXPECT_EQ(progressOf("serve_protect"), 1u);
}

// A burnt building is counted both in the profile and in the game. renewedIt is earned when no
// other decaying building is left; the fence never decays and so does not stand in the way.
TEST_F(AchievementBuildingTest, BurnedDownAndLostMines)
{
    game::map::Building* first = place(house, 1, 1);
    place(house, 3, 3);
    place(fence, 5, 5);
    ach::onBuildingBurnedDown(world.game, *first);
    EXPECT_EQ(progressOf("renewedIt"), 0u) << "another house still decays";
    EXPECT_EQ(profile.getString("achievement.burnedDown"), "1");
    EXPECT_EQ(world.game.getProperties().getString("achievement.burnedDown"), "1");

    // Fetched by index before the demolition below can change the list; buildings stand in the
    // order they were added.
    game::map::Building* second = world.map->getBuildings()[1];
    first->demolish("fire");
    // The second house is still on the map during this call, so the building being reported must
    // be left out of the search for decaying ones.
    ach::onBuildingBurnedDown(world.game, *second);
    EXPECT_EQ(progressOf("renewedIt"), 1u);
    EXPECT_EQ(progressOf("burnedDown1"), 1u) << "the target is 1 until listed";

    game::map::Building* pit = place(mine, 7, 7);
    // Two conditions must hold together: the avalanche scenario and a building that is a mine. The
    // first call lacks the scenario, the second passes a house, and only the third sets the flag.
    ach::noteLostMine(world.game, *pit);
    EXPECT_FALSE(world.game.getProperties().contains("achievement.lostMines"));
    world.game.getProperties().set("scenario_id", std::string("scenario_avalanche"));
    ach::noteLostMine(world.game, *second);
    EXPECT_FALSE(world.game.getProperties().contains("achievement.lostMines"));
    ach::noteLostMine(world.game, *pit);
    EXPECT_TRUE(world.game.getProperties().get<bool>("achievement.lostMines", false));
}

} // namespace
