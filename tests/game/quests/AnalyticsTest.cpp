/*
 * Checks the analytics helpers by putting in a sink that writes each call down as a line of text.
 * The tests call the helpers with ids or with building classes, then compare the recorded lines in
 * order, or expect that there are none. The installed sink is global state, so the fixture sets it
 * before each test and clears it afterwards.
 */
#include "game/quests/Analytics.h"

#include "game/world/BuildingClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace analytics = varnholt::analytics;
using Log = std::vector<std::string>;

class RecordingSink : public varnholt::AnalyticsSink {
public:
    void logEvent(const std::string& name, const std::string& key, const std::string& value) override
    {
        // Name, key and value are joined by single spaces, so a town level of 65535 reads
        // "XP_LEVEL LEVEL 65535".
        calls.push_back(name + " " + key + " " + value);
    }
    // Goes into the same log as the events, so the comparison also checks the order between the
    // two kinds of call.
    void setCurrentMap(const std::string& id) override { calls.push_back("map " + id); }
    Log calls;
};

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        varnholt::setAnalyticsSink(&sink);
        bakery.setAnalyticsKey("BAKERY");
    }
    // The sink is a member of the fixture and dies with it, so the global pointer must not outlive
    // the test.
    void TearDown() override { varnholt::setAnalyticsSink(nullptr); }

    RecordingSink sink;
    game::map::DynamicBuildingClass bakery{"bakery", 2, 2, 0};
    // Gets no analytics key, which leaves the helpers with an empty value to report.
    game::map::DynamicBuildingClass withoutKey{"fence", 1, 1, 0};
};

TEST_F(AnalyticsTest, OneCallPerRow)
{
    analytics::logMapStarted("scenario_brew");
    analytics::logMapContext("scenario_brew");
    analytics::logScenarioFinished("scenario_brew");
    analytics::logBuildingConstructed(bakery);
    analytics::logInstantBuild(bakery);
    analytics::logBuildingUpgraded(bakery, false);
    // An instant upgrade gives two rows, the upgrade and then the prestige spent on it, while an
    // instant build gives just one.
    analytics::logBuildingUpgraded(bakery, true);
    analytics::logBuildingRepaired(bakery, "worker");
    analytics::logBuildingExtinguished(bakery, "firefighter");
    analytics::logBuildingDestructed(bakery);
    analytics::logTownLevel(65535);
    analytics::logResearchCompleted("fin.tax.1", false);
    analytics::logResearchCompleted("fin.tax.2", true);
    EXPECT_EQ(sink.calls, (Log{
                              "MAP_STARTED MAP scenario_brew",
                              "map scenario_brew",
                              "SCENARIO_FINISHED MAP scenario_brew",
                              "BUILDING_CONSTRUCTED CONSTRUCT BAKERY",
                              "BUILDING_CONSTRUCTED INSTANT BAKERY",
                              "BUILDING_UPGRADED NORMAL BAKERY",
                              "BUILDING_UPGRADED INSTANT BAKERY",
                              "PRESTIGE_USAGE TYPE BUILDING_UPGRADE",
                              "BUILDING_REPAIRED BUILDING BAKERY",
                              "BUILDING_EXTINGUISHED BUILDING BAKERY",
                              "BUILDING_DESTRUCTED BUILDING BAKERY",
                              "XP_LEVEL LEVEL 65535",
                              "RESEARCH_COMPLETED RESEARCH fin.tax.1",
                              "RESEARCH_COMPLETED INSTANT fin.tax.2",
                              "PRESTIGE_USAGE TYPE RESEARCH",
                          }));
}

TEST_F(AnalyticsTest, EmptyValuesAndExcludedReasonsSendNothing)
{
    analytics::logMapStarted("");
    analytics::logScenarioFinished("");
    analytics::logBuildingConstructed(withoutKey);
    // Without a key the prestige row is dropped as well, not just the upgrade row.
    analytics::logBuildingUpgraded(withoutKey, true);
    analytics::logBuildingRepaired(withoutKey, "worker");
    analytics::logBuildingDestructed(withoutKey);
    analytics::logResearchCompleted("", true);
    // The bakery has a key, so from here on it is the reason alone that holds the event back.
    analytics::logBuildingRepaired(bakery, "instant_repair_all");
    analytics::logBuildingRepaired(bakery, "other");
    analytics::logBuildingExtinguished(bakery, "instant_all");
    EXPECT_TRUE(sink.calls.empty());
    EXPECT_EQ(analytics::toText(0), "0");

    // With no sink installed a helper given a valid id must still return normally.
    varnholt::setAnalyticsSink(nullptr);
    analytics::logMapStarted("scenario_brew");
    EXPECT_TRUE(sink.calls.empty());
}

} // namespace
