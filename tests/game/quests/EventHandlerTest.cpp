/*
 * Drives the event handler directly with game events and checks what comes out on three sides:
 * achievement counters in the profile and game properties, analytics events, and requests to shake
 * the view. The fixture redirects the profile to a local store and rebuilds the achievement table
 * for each test, because the handler, the table and the hooks are shared by the whole process. A
 * last test, without the fixture, covers the list of achievement listeners.
 */
#include "game/quests/EventHandler.h"

#include "framework/core/Properties.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/ViewShake.h"
#include "game/quests/Achievement.h"
#include "game/quests/AchievementListenerManager.h"
#include "game/quests/Analytics.h"
#include "tests/game/quests/ProductFixtures.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace ach = varnholt::achievements;

// Lives outside the fixture because the profile source is a plain function, which cannot reach a
// fixture member.
glimmerix::Properties profileStore;

glimmerix::Properties* testProfile()
{
    return &profileStore;
}

class RecordingAnalytics : public varnholt::AnalyticsSink {
public:
    void logEvent(const std::string& eventName, const std::string& key, const std::string& value) override
    {
        // Keeps the name alone; the keys and values are left to the analytics tests.
        events.push_back(eventName);
    }
    void setCurrentMap(const std::string&) override {}
    std::vector<std::string> events;
};

class EventHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store outlives each fixture, so counts from an earlier test would otherwise still be
        // there.
        profileStore.clear();
        game::setProfilePropertiesSource(&testProfile);
        ach::resetTable();
        ach::initAchievements();
        varnholt::setAnalyticsSink(&analytics);
    }
    void TearDown() override
    {
        // The recorder is about to be destroyed with the fixture, so the global pointer to it goes
        // first.
        varnholt::setAnalyticsSink(nullptr);
        game::setProfilePropertiesSource(nullptr);
        ach::resetTable();
    }
    // A counter that was never written reads as 0, so tests can ask for it before the first event.
    int profileCount(const char* key) const { return profileStore.get<int>(key, 0); }

    // Shared instance that the fixture neither owns nor resets; just the state around it is set up
    // anew.
    varnholt::EventHandler* sink = varnholt::EventHandler::getInstance();
    RecordingAnalytics analytics;
};

// Every removal asks the game's UI for a short shake of the map, after the building has gone;
// only a removal by fire counts as burnt down. A game without a UI has no view to shake.
TEST_F(EventHandlerTest, RemovalsShakeTheViewAndCountAsBurntDownOnlyByFire)
{
    producttest::ProductGame game;
    auto house = producttest::makeClass("house");
    house->setAnalyticsKey("HOUSE");
    game::map::Building* a = game.place(*house, 2.0f, 2.0f);
    game::map::Building* b = game.place(*house, 4.0f, 2.0f);
    game::map::Building* c = game.place(*house, 6.0f, 2.0f);
    std::vector<std::string> shakes;
    producttest::recordViewShakes(game, shakes);
    gametest::RecordingGameUi ui(&game);
    game.setGameUi(&ui);

    // A disaster shakes the view like a fire does, but leaves the burnt down counter at 0.
    sink->onBuildingRemoved(game.getMap(), a, "disaster");
    EXPECT_EQ(profileCount("achievement.burnedDown"), 0);
    sink->onBuildingRemoved(game.getMap(), b, "fire");
    EXPECT_EQ(profileCount("achievement.burnedDown"), 1);
    // The same removal is counted twice, once in the profile and once in the properties of the
    // running game.
    EXPECT_EQ(game.getProperties().get<int>("achievement.burnedDown", 0), 1);
    const std::string shake = "game ui 0.400000 10.000000 0.200000";
    EXPECT_EQ(shakes, (std::vector<std::string>{shake, shake}));
    // From here the third removal adds no shake but is still reported to analytics. Detaching also
    // matters for lifetime: the UI is declared after the game and so is destroyed before it.
    game.setGameUi(nullptr);
    sink->onBuildingRemoved(game.getMap(), c, "user_destroyed");
    EXPECT_EQ(shakes.size(), 2u);
    // The recorder writes into the local vector, so the hook is cleared before that vector goes
    // away.
    game::setViewShake(nullptr);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"BUILDING_DESTRUCTED", "BUILDING_DESTRUCTED",
                                                          "BUILDING_DESTRUCTED"}));
}

TEST_F(EventHandlerTest, SinkRulesFilterRepairsCuresAndKnockOuts)
{
    producttest::ProductGame game;
    auto house = producttest::makeClass("house");
    house->setAnalyticsKey("HOUSE");
    game::map::Building* a = game.place(*house, 2.0f, 2.0f);

    // Three reasons, three results: "other" counts nowhere, "instant_repair_all" raises the
    // achievement without an analytics event, and "carpenter_repair" does both.
    sink->onBuildingRepaired(a, "other");
    EXPECT_EQ(profileCount("achievement.repaired"), 0);
    sink->onBuildingRepaired(a, "instant_repair_all");
    EXPECT_EQ(profileCount("achievement.repaired"), 1);
    EXPECT_TRUE(analytics.events.empty());
    sink->onBuildingRepaired(a, "carpenter_repair");
    EXPECT_EQ(profileCount("achievement.repaired"), 2);
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"BUILDING_REPAIRED"}));

    sink->onUnitCured("other");
    EXPECT_EQ(profileCount("achievement.plagueCured"), 0);
    sink->onUnitCured("quest");
    EXPECT_EQ(profileCount("achievement.plagueCured"), 1);

    game::map::Unit* townie = game.addTownie();
    game::map::Unit* bandit = game.addTownie("bandit");
    // Marks the unit's controller as belonging to the bandits; the plain townie keeps its default
    // and is not counted.
    producttest::ProductGame::controllerOf(bandit)->defaultName = "bandits";
    sink->onUnitKnockedOut(townie);
    EXPECT_EQ(profileCount("achievement.banditsDefeated"), 0);
    sink->onUnitKnockedOut(bandit);
    EXPECT_EQ(profileCount("achievement.banditsDefeated"), 1);
}

TEST_F(EventHandlerTest, RaidOutcomesCountOnTheirSide)
{
    producttest::ProductGame game;
    sink->onRaidFinished(&game, {"bandits", 1, 4}, 0);
    EXPECT_EQ(game.getProperties().get<int>("achievement.banditsWonRaids", 0), 1);
    EXPECT_EQ(profileCount("achievement.fightsWon"), 0);
    // These three outcomes together raise the fights won from 0 to 2, so they do not each add one.
    sink->onRaidFinished(&game, {"bandits", 1, 4}, 1);
    sink->onRaidFinished(&game, {"townies", 2, 2}, 0);
    sink->onRaidFinished(&game, {"townies", 2, 2}, 2);
    EXPECT_EQ(profileCount("achievement.fightsWon"), 2);
}

TEST_F(EventHandlerTest, PlaytimeCountsWholeMinutes)
{
    // The seconds left over must be carried to the next call: 59.5 gives no minute, and 0.5 more
    // makes exactly 60. Both values are exact as floats, so the sum does not fall short through
    // rounding.
    sink->addPlaytime(59.5f);
    const varnholt::Achievement* time1 = ach::findAchievement(ach::fullId("time1"));
    ASSERT_NE(time1, nullptr);
    EXPECT_EQ(time1->progress, 0u);
    sink->addPlaytime(0.5f);
    EXPECT_EQ(time1->progress, 1u);
}

// A listener that leaves the list while it is told must not make the walk skip or overrun.
TEST(AchievementListeners, AListenerMayRemoveItselfWhileTold)
{
    struct Leaving : varnholt::AchievementListener {
        void achievementCompleted(const std::string&) override
        {
            ++told;
            varnholt::AchievementListenerManager::getInstance().removeListener(this);
        }
        int told = 0;
    };
    Leaving first;
    Leaving second;
    varnholt::AchievementListenerManager& manager = varnholt::AchievementListenerManager::getInstance();
    manager.addListener(&first);
    manager.addListener(&second);
    // If the first listener leaves, the second moves into its place; a plain walk by index would
    // then step past it and leave its count at 0. Both also take themselves out of the shared
    // manager, so it keeps no pointer to these locals.
    manager.notifyCompleted("x");
    EXPECT_EQ(first.told, 1);
    EXPECT_EQ(second.told, 1);
    EXPECT_FALSE(manager.hasListener(&first));
}

} // namespace
