/*
 * Runs the product's objective kinds against a small live game and checks what their trackers
 * report as events come in. A typical test builds a ProductGame, starts Tracked objectives, then
 * changes the town or sends a raid, tax, trade or fire notice and reads state, text or counts
 * after it. Trackers also take stock when started, so it matters whether something is placed
 * before or after that. The game comes first because trackers start on it and are stopped before
 * it goes. The control mode lives in a singleton rather than in the game, so its test sets the
 * mode itself.
 */
#include "game/quests/ProductObjectives.h"
#include "content/townsfolk/RaidParty.h"
#include "framework/controller/VHControllerManager.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/quests/ObjectiveCoverage.h"
#include "game/quests/ObjectiveEvents.h"
#include "game/quests/ObjectiveRaids.h"
#include "platform/chunks/DataChunk.h"
#include "tests/game/quests/ProductFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using game::AttributeMap;
using game::ObjectiveTracker;
using producttest::ProductGame;
using producttest::Tracked;

namespace {

constexpr int Unreached = ObjectiveTracker::Unreached;
constexpr int Reached = ObjectiveTracker::Reached;

game::eco::ResourceAmount coins(float amount)
{
    return {game::eco::Resource::findByName("coins"), amount};
}

TEST(ProductObjectives, EveryProductKindIsRegisteredUnderItsName)
{
    game::registerQuestKinds();
    for (const char* name : {"coverage", "trade-profit", "tax-collected", "population", "unemployed",
                             "townies-sick", "buildings-on-fire", "purge-plague", "purge-fire",
                             "raid-successful", "raid-defeated", "soldiers-in-town", "control-mode"}) {
        std::unique_ptr<game::Objective> objective(game::ObjectiveFactory::create(name));
        ASSERT_NE(objective, nullptr) << name;
        EXPECT_EQ(objective->getTypeName(), name);
    }
    for (const char* name :
         {"tutorial-finished", "load-next", "start-fire", "extinguish-fire", "start-plague", "cure-plague",
          "spawn-bandit-camp", "bandit-attack", "enable-bandits", "set-durabilitychange", "lightningstrike",
          "avalanche", "weather-set-intensity"}) {
        std::unique_ptr<game::Reward> reward(game::RewardFactory::create(name));
        ASSERT_NE(reward, nullptr) << name;
        EXPECT_EQ(reward->getTypeName(), name);
    }
}

TEST(ProductObjectives, ValueReadersGiveTheDefaultOnlyForAnAbsentName)
{
    // A present name does not fall back: "12abc" reads as its leading digits, 12, "abc" as 0
    // rather than the 5 offered, and "yes" as false rather than true. A mistyped value therefore
    // shows up as zero or false, not as the default.
    const AttributeMap attributes = {{"n", "12abc"}, {"t", "abc"}, {"b", "yes"}, {"e", ""}};
    EXPECT_EQ(game::readAttribute(attributes, "n", 5), 12);
    EXPECT_EQ(game::readAttribute(attributes, "t", 5), 0);
    EXPECT_EQ(game::readAttribute(attributes, "x", 5), 5);
    EXPECT_FALSE(game::readAttribute(attributes, "b", true));
    EXPECT_TRUE(game::readAttribute(attributes, "x", true));
    EXPECT_EQ(game::readAttribute(attributes, "e", std::string("d")), "");
    EXPECT_EQ(game::readAttribute(attributes, "x", std::string("d")), "d");
    EXPECT_EQ(attributes.size(), 4u);
}

TEST(ProductObjectives, ParseRefusesExactlyWhatCannotWork)
{
    struct Case {
        const char* name;
        AttributeMap attributes;
        bool accepted;
    };
    // Text that is no number reads as 0, so "coins" fails where a positive amount is needed, just
    // as a missing or negative one does. "many" passes for soldiers-in-town, where zero is a valid
    // target. Control mode refuses "Desktop", whereas coverage lets an unknown type through.
    const Case cases[] = {
        {"tax-collected", {{"amount", "2"}}, true},
        {"tax-collected", {}, false},
        {"tax-collected", {{"amount", "coins"}}, false},
        {"trade-profit", {{"amount", "-5"}}, false},
        {"population", {{"count", "10"}}, true},
        {"population", {{"count", "0"}}, false},
        {"unemployed", {{"amount", "2"}}, true},
        {"unemployed", {}, false},
        {"soldiers-in-town", {}, true},
        {"soldiers-in-town", {{"count", "many"}}, true},
        {"control-mode", {{"mode", "touch"}}, true},
        {"control-mode", {{"mode", "Desktop"}}, false},
        {"control-mode", {}, false},
        {"townies-sick", {{"amount", "20"}}, true},
        {"townies-sick", {{"type", "absolute"}}, false},
        {"buildings-on-fire", {{"amount", "0"}}, false},
        {"purge-plague", {}, true},
        {"purge-fire", {}, true},
        {"coverage", {{"type", "nonsense"}}, true},
        {"raid-successful", {}, true},
        {"raid-defeated", {{"count", "x"}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(producttest::makeObjective(c.name, c.attributes) != nullptr, c.accepted)
            << c.name << " with " << c.attributes.size() << " attributes";
    }
    // Control mode has no custom icon or description; the others read them.
    auto mode = producttest::makeObjective("control-mode", {{"mode", "touch"}, {"custom-icon", "x.png"}});
    EXPECT_EQ(mode->getCustomIcon(), "");
    auto sick = producttest::makeObjective("townies-sick", {{"amount", "1"}, {"custom-icon", "x.png"}});
    EXPECT_EQ(sick->getCustomIcon(), "x.png");
}

// The quest tracker writes the payloads one after the other with no length, so each load must
// read exactly what its save wrote: a mis-sized payload shifts every later one.
TEST(ProductObjectives, PayloadsFollowEachOtherAndReadBackExactly)
{
    ProductGame game;
    // Positions count: entries 0, 2 and 3 are fed and checked by index below, so a new kind
    // belongs at the end. Kinds that save nothing stand among those that do, which would expose a
    // stray byte written or read by one of them.
    const std::vector<std::pair<std::string, AttributeMap>> kinds = {
        {"tax-collected", {{"amount", "10"}}},
        {"coverage", {{"type", "military"}}},
        {"raid-defeated", {{"count", "3"}}},
        {"trade-profit", {{"amount", "10"}}},
        {"population", {{"count", "1"}}},
        {"unemployed", {{"amount", "1"}}},
        {"soldiers-in-town", {{"count", "1"}}},
        {"control-mode", {{"mode", "touch"}}},
        {"townies-sick", {{"amount", "1"}}},
        {"buildings-on-fire", {{"amount", "1"}}},
        {"purge-plague", {}},
        {"purge-fire", {}},
        {"raid-successful", {{"count", "3"}}},
    };
    // Tracked cannot be copied or moved, having its own destructor and unique_ptr members, so the
    // vector holds pointers.
    std::vector<std::unique_ptr<Tracked>> saved;
    for (const auto& kind : kinds) {
        saved.push_back(std::make_unique<Tracked>(game, kind.first, kind.second));
        ASSERT_NE(saved.back()->tracker, nullptr) << kind.first;
    }
    saved[0]->as<varnholt::ObjectiveTaxCollectedTracker>()->onTaxCollected(coins(7.5f));
    varnholt::RaidParty bandits{"bandits", 2};
    // Two defeats out of three leave the tracker one short, so a single raid after loading can
    // show whether the count came back.
    saved[2]->as<varnholt::ObjectiveRaidTracker>()->onRaidDefeated(&bandits, nullptr);
    saved[2]->as<varnholt::ObjectiveRaidTracker>()->onRaidDefeated(&bandits, nullptr);
    saved[3]->as<varnholt::ObjectiveTradeProfitTracker>()->onTradeProfit(coins(4.0f));

    game::DataChunk chunk(0, 0, 1, 1);
    for (const auto& tracked : saved) {
        ASSERT_TRUE(tracked->tracker->save(chunk));
    }
    const std::string bytes = chunk.encode();
    const auto back = game::DataChunk::decode(bytes.data(), bytes.size(), game::DataChunk::Reading::Strict);
    ASSERT_NE(back, nullptr);
    // Taxes f32, raids i32 + u8, trade f32, raids i32 + u8; the other kinds save nothing.
    EXPECT_EQ(back->getData().size(), 4u + 5u + 4u + 5u);

    std::vector<std::unique_ptr<ObjectiveTracker>> loaded;
    for (const auto& tracked : saved) {
        loaded.push_back(tracked->objective->createTracker(nullptr));
        // Start comes before load because attaching sets a raid count back to zero; the other
        // order would wipe the 2 just read.
        loaded.back()->start(&game);
        ASSERT_TRUE(loaded.back()->load(*back));
    }
    char extra = 0;
    // Nothing is left over, so the loads together consumed all 18 bytes that were saved.
    EXPECT_EQ(back->read(&extra, 1), 0u);
    EXPECT_FLOAT_EQ(dynamic_cast<varnholt::ObjectiveTaxCollectedTracker&>(*loaded[0]).getSum(), 7.5f);
    EXPECT_EQ(dynamic_cast<varnholt::ObjectiveRaidTracker&>(*loaded[2]).getRaids(), 2);
    EXPECT_FLOAT_EQ(dynamic_cast<varnholt::ObjectiveTradeProfitTracker&>(*loaded[3]).getSum(), 4.0f);
    // The next raid after loading 2 of 3 reaches the objective.
    EXPECT_EQ(loaded[2]->getState(), Unreached);
    dynamic_cast<varnholt::ObjectiveRaidTracker&>(*loaded[2]).onRaidDefeated(&bandits, nullptr);
    EXPECT_EQ(loaded[2]->getState(), Reached);
    // These trackers are not held by a Tracked, so nothing else here stops them before the game
    // goes.
    for (const auto& tracker : loaded) {
        tracker->stop();
    }
}

TEST(ProductObjectives, CoinTrackersAddUpOnlyTheirKindOfCoins)
{
    ProductGame game;
    Tracked taxes(game, "tax-collected", {{"amount", "2"}});
    auto* tax = taxes.as<varnholt::ObjectiveTaxCollectedTracker>();
    // Three payments of 0.5 make 1.5, short of 2; the fourth, after the wood, makes exactly 2.0,
    // since halves add up in a float without rounding.
    for (int payment = 1; payment <= 3; ++payment) {
        tax->onTaxCollected(coins(0.5f));
        EXPECT_EQ(taxes.state(), Unreached) << payment;
    }
    tax->onTaxCollected({game::eco::Resource::findByName("wood"), 10.0f});
    EXPECT_EQ(taxes.state(), Unreached);
    tax->onTaxCollected(coins(0.5f));
    EXPECT_EQ(taxes.state(), Reached);
    EXPECT_EQ(taxes.text(), "2 / 2");

    Tracked trade(game, "trade-profit", {{"amount", "10"}});
    auto* profit = trade.as<varnholt::ObjectiveTradeProfitTracker>();
    profit->onTradeProfit(coins(6.0f));
    // A loss is left out instead of being subtracted, and tax is not trade: 6 stays 6 through the
    // -20 and the 50, and the last 4 gives the 10 needed.
    profit->onTradeProfit(coins(-20.0f));
    profit->onTaxCollected(coins(50.0f));
    EXPECT_FLOAT_EQ(profit->getSum(), 6.0f);
    EXPECT_EQ(trade.state(), Unreached);
    profit->onTradeProfit(coins(4.0f));
    EXPECT_EQ(trade.state(), Reached);

    // Started twice, the tracker is told once per trade.
    trade.tracker->start(&game);
    // Read after the second start, so the check holds whatever starting does to the sum. A tracker
    // registered twice would add 2 here.
    const float before = profit->getSum();
    game.notifyTradeProfit(coins(1.0f));
    EXPECT_FLOAT_EQ(profit->getSum(), before + 1.0f);
}

TEST(ProductObjectives, TownCountsFollowTheTownBothWays)
{
    ProductGame game;
    Tracked population(game, "population", {{"count", "2"}});
    Tracked jobless(game, "unemployed", {{"amount", "2"}});
    // Without a count the target is zero soldiers, so it is reached in an empty town.
    Tracked soldiers(game, "soldiers-in-town", {});
    EXPECT_EQ(soldiers.state(), Reached);

    game::map::Unit* first = game.addTownie();
    game.addTownie();
    // A "bandit" townie is not counted among the jobless: three units give jobless 2 and
    // population 1, and a fourth, again a bandit, raises only the population, to 2.
    game.addTownie("bandit");
    // The population is the top bar's: three inhabitants read as one.
    EXPECT_EQ(population.state(), Unreached);
    EXPECT_EQ(population.text(), "1 / 2");
    EXPECT_EQ(jobless.state(), Reached);
    EXPECT_EQ(jobless.as<varnholt::ObjectiveUnemployedTracker>()->getJobless(), 2);
    game.addTownie("bandit");
    EXPECT_EQ(population.state(), Reached);
    EXPECT_EQ(population.text(), "2 / 2");

    // Three units remain, one of them no bandit, so population and jobless both drop to 1 against
    // a target of 2, and both objectives turn back to unreached.
    game.getMap()->removeObject(first);
    EXPECT_EQ(population.state(), Unreached);
    EXPECT_EQ(jobless.state(), Unreached);
    // Once off the map, the unit is the test's own to delete.
    delete first;
}

TEST(ProductObjectives, ControlModeIsReachedOnlyByItsModeAndStaysReached)
{
    ProductGame game;
    vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    // The manager is a singleton whose mode may have been left by earlier code, so a known mode is
    // set before the tracker starts and looks at it.
    manager->setControlMode(vhui::VHControllerManager::ModeDesktop);
    Tracked touch(game, "control-mode", {{"mode", "touch"}});
    EXPECT_EQ(touch.state(), Unreached);
    EXPECT_EQ(touch.text(), "0 / 1");
    manager->setControlMode(vhui::VHControllerManager::ModeTouch);
    EXPECT_EQ(touch.state(), Reached);
    // Leaving touch mode does not undo the objective, unlike the town counts, which go back.
    manager->setControlMode(vhui::VHControllerManager::ModeDesktop);
    EXPECT_EQ(touch.state(), Reached);
    touch.tracker->stop();
    // The singleton does not end with the tracker, so a listener still registered after stop would
    // be left as a dangling pointer.
    EXPECT_FALSE(manager->hasListener(touch.as<varnholt::ObjectiveControlModeTracker>()));
}

// Ten houses in a row; a fire station's range covers the first `covered` of them.
struct CoverageTown {
    explicit CoverageTown(int covered)
    {
        station->setInfluenceRange(3);
        for (int i = 0; i < 10; ++i) {
            // The first `covered` houses cycle over x 2, 3 and 4, near the station at x 3 with its
            // range of 3; the rest stand at x 30. With covered = 8, houses 0 to 7 are near and 8
            // and 9 far.
            game.place(*house, static_cast<float>(i < covered ? 2 + i % 3 : 30),
                       static_cast<float>(2 + i / 3 * 0));
        }
        game.place(*station, 3.0f, 2.0f);
    }
    ProductGame game;
    std::unique_ptr<game::map::BuildingClass> house = producttest::makeClass("house");
    std::unique_ptr<game::map::BuildingClass> station = producttest::makeClass("building_firewatch", 2, 0.0f);
};

TEST(ProductObjectives, CoverageRoundsTheShareAndCapsItsText)
{
    struct Case {
        int covered;
        const char* coverage;
        const char* target;
        int state;
        const char* text;
    };
    // Eight of ten is 80%, which just meets the target; seven gives 70. Ten of ten is 100%, yet
    // the text stops at "80/80%". With the target "all" the percentage plays no part: the text
    // counts buildings, and eight of ten is not enough.
    const Case cases[] = {
        {8, "80", "", Reached, "80/80%"},    {7, "80", "", Unreached, "70/80%"},
        {10, "80", "", Reached, "80/80%"},   {8, "80", "all", Unreached, "8/10"},
        {10, "80", "all", Reached, "10/10"},
    };
    for (const Case& c : cases) {
        CoverageTown town(c.covered);
        Tracked tracked(town.game, "coverage",
                        {{"type", "firefighters"}, {"coverage", c.coverage}, {"target", c.target}});
        EXPECT_EQ(tracked.state(), c.state) << c.covered << " " << c.target;
        EXPECT_EQ(tracked.text(), c.text) << c.covered << " " << c.target;
    }
}

TEST(ProductObjectives, CoverageOfTwoInThreeReachesSixtySevenPercent)
{
    // Two covered houses of three make 66.67%, rounded to 67: enough for 67 and short of 68.
    // Cutting off the fraction would give 66 and fail the first case.
    for (const auto& [coverage, state] :
         std::vector<std::pair<std::string, int>>{{"67", Reached}, {"68", Unreached}}) {
        ProductGame game;
        auto house = producttest::makeClass("house");
        auto station = producttest::makeClass("building_firewatch", 1, 0.0f);
        station->setInfluenceRange(2);
        game.place(*house, 2.0f, 2.0f);
        game.place(*house, 3.0f, 2.0f);
        game.place(*house, 20.0f, 20.0f);
        game.place(*station, 2.0f, 3.0f);
        Tracked tracked(game, "coverage", {{"type", "firefighters"}, {"coverage", coverage}});
        EXPECT_EQ(tracked.state(), state) << coverage;
    }
}

TEST(ProductObjectives, CoverageFollowsBuildingsOnlyAndNeedsBuildingsToCover)
{
    ProductGame game;
    auto house = producttest::makeClass("house");
    auto tower = producttest::makeClass("building_watchtower", 3, 0.01f);
    tower->setInfluenceRange(4);
    Tracked military(game, "coverage", {{"type", "military"}});
    Tracked all(game, "coverage", {{"type", "military"}, {"target", "x"}});
    EXPECT_EQ(military.state(), Unreached);
    EXPECT_EQ(military.text(), "0");
    // No building lacks cover in an empty town, so the objective with a target is reached, while
    // the percentage one, with nothing to cover, is not.
    EXPECT_EQ(all.state(), Reached);

    game::map::Building* home = game.place(*house, 5.0f, 5.0f);
    EXPECT_EQ(military.state(), Unreached);
    // A level-3 tower gives cover like the first level; the tower itself needs cover too.
    game::map::Building* guard = game.place(*tower, 6.0f, 6.0f);
    EXPECT_EQ(military.state(), Reached);
    // The tower decays at 0.01, so it is in the total beside the house.
    EXPECT_EQ(military.as<varnholt::ObjectiveCoverageTracker>()->getTotal(), 2);
    game.addTownie();
    // Only the house is left and nothing covers it, so the share falls from 2 of 2 to 0 of 1 and
    // the objective goes back to unreached.
    game.getMap()->removeObject(guard);
    EXPECT_EQ(military.state(), Unreached);
    delete guard;
    (void)home;
}

TEST(ProductObjectives, SicknessCountsPercentagesInFloatsAndStaysReached)
{
    ProductGame game;
    std::vector<game::map::Unit*> townies;
    for (int i = 0; i < 6; ++i) {
        townies.push_back(game.addTownie());
    }
    Tracked relative(game, "townies-sick", {{"amount", "20"}});
    Tracked absolute(game, "townies-sick", {{"type", "absolute"}, {"amount", "3"}});
    Tracked purge(game, "purge-plague", {});
    EXPECT_EQ(purge.state(), Reached);

    const auto infect = [&](int i) {
        game::map::Unit* townie = townies[static_cast<std::size_t>(i)];
        ProductGame::controllerOf(townie)->infect(townie);
    };
    // One of six is 16.7%, below 20; two of six is 33.3% and reaches it. The absolute objective
    // looks at heads and waits for the third.
    infect(0);
    EXPECT_EQ(relative.state(), Unreached);
    infect(1);
    EXPECT_EQ(relative.state(), Reached);
    EXPECT_EQ(absolute.state(), Unreached);
    infect(2);
    EXPECT_EQ(absolute.state(), Reached);
    // The text is the number of sick, not a percentage, and it goes on counting after the
    // objective was reached at two.
    EXPECT_EQ(relative.text(), "3");
    // Cures the three that were never infected as well. With nobody sick the share is 0, yet the
    // state holds.
    for (game::map::Unit* townie : townies) {
        ProductGame::controllerOf(townie)->cure(townie, "test");
    }
    EXPECT_EQ(relative.state(), Reached);
}

TEST(ProductObjectives, BurningBuildingsCountInIntegersOverTheBuildingsThatCanBurn)
{
    ProductGame game;
    auto house = producttest::makeClass("house");
    // NoRandomEvents takes the shrine out of the buildings that can burn, so fires are measured
    // against the four houses.
    auto shrine = producttest::makeClass("shrine", 1, 0.01f, game::map::BuildingClass::NoRandomEvents);
    game::map::Building* a = game.place(*house, 1.0f, 1.0f);
    game::map::Building* b = game.place(*house, 3.0f, 1.0f);
    game.place(*house, 5.0f, 1.0f);
    game.place(*house, 7.0f, 1.0f);
    game::map::Building* holy = game.place(*shrine, 9.0f, 1.0f);
    Tracked half(game, "buildings-on-fire", {{"amount", "50"}});
    Tracked none(game, "purge-fire", {});
    EXPECT_EQ(none.state(), Reached);

    // The shrine's fire is left out, so after both fires the text is "1" and the share 1 of 4, 25%
    // against the 50% asked for.
    game.burn(holy);
    varnholt::FireAction* fire = game.burn(a);
    EXPECT_EQ(half.state(), Unreached);
    EXPECT_FLOAT_EQ(half.tracker->getProgress(), 0.75f);
    EXPECT_EQ(half.text(), "1");
    // The state has to change before the notice, because the tracker recounts when told and must
    // no longer find this fire burning.
    fire->state = varnholt::FireAction::Extinguished;
    game.notifyFireExtinguished(a);
    EXPECT_EQ(half.as<varnholt::ObjectiveEventTracker>()->getLast().count, 0);
    // A new fire here and one on b make 2 of 4, exactly the 50% needed.
    game.burn(a);
    game.burn(b);
    EXPECT_EQ(half.state(), Reached);
}

TEST(ProductObjectives, PurgePlagueWithoutInhabitantsIsReachedWithFullProgress)
{
    ProductGame game;
    Tracked purge(game, "purge-plague", {});
    EXPECT_EQ(purge.state(), Reached);
    // With nobody to be sick there is no share to divide, so full progress is expected rather than
    // a quotient of zeros.
    EXPECT_FLOAT_EQ(purge.tracker->getProgress(), 1.0f);
}

TEST(ProductObjectives, RaidsCountBySideTargetAndInterception)
{
    ProductGame game;
    auto farm = producttest::makeClass("building_farm");
    auto camp = producttest::makeClass("building_banditcamp", 2);
    auto arena = producttest::makeClass("battleground", 1, 0.0f);
    game::map::Building* field = game.place(*farm, 2.0f, 2.0f);
    game::map::Building* hideout = game.place(*camp, 10.0f, 10.0f);
    game::map::Building* duel = game.place(*arena, 20.0f, 20.0f);
    varnholt::RaidParty bandits{"bandits", 3};
    varnholt::RaidParty townies{"townies", 2};

    Tracked defeated(game, "raid-defeated", {{"count", "3"}});
    Tracked noInterceptions(game, "raid-defeated", {{"count", "3"}, {"including-interceptions", "false"}});
    Tracked succeeded(game, "raid-successful", {{"count", "2"}});
    Tracked onCamps(game, "raid-successful", {{"target", "building_banditcamp"}});

    game.notifyRaidDefeated(&bandits, field);
    game.notifyRaidDefeated(&bandits, field);
    // A cancelled raid by townsfolk with no target does not count.
    game.notifyRaidDefeated(&townies, hideout);
    // Townsfolk winning on a battleground is an interception, which counts as a defeated raid.
    // That takes `defeated` to 3, while noInterceptions stays at the two raids on the farm.
    game.notifyRaidSucceeded(&townies, duel);
    EXPECT_EQ(defeated.state(), Reached);
    EXPECT_EQ(noInterceptions.as<varnholt::ObjectiveRaidTracker>()->getRaids(), 2);

    // Neither of these two raids counts as a success for `succeeded`: bandits at a bandit camp and
    // townsfolk at a farm have hit their own side. Bandits at the farm, next, do count.
    game.notifyRaidSucceeded(&bandits, hideout);
    game.notifyRaidSucceeded(&townies, field);
    EXPECT_EQ(succeeded.as<varnholt::ObjectiveRaidTracker>()->getRaids(), 0);
    game.notifyRaidSucceeded(&bandits, field);
    EXPECT_EQ(succeeded.as<varnholt::ObjectiveRaidTracker>()->getRaids(), 1);
    game.notifyRaidSucceeded(&townies, hideout);
    EXPECT_EQ(onCamps.state(), Reached);

    // The interception is tested before the target: it counts for a target that names another
    // building.
    Tracked farmDefence(game, "raid-defeated", {{"target", "building_farm"}});
    game.notifyRaidSucceeded(&townies, duel);
    EXPECT_EQ(farmDefence.state(), Reached);

    // Every attach starts from zero.
    defeated.tracker->stop();
    // The tracker had already reached its 3 raids, and none of them carries over.
    defeated.tracker->start(&game);
    EXPECT_EQ(defeated.as<varnholt::ObjectiveRaidTracker>()->getRaids(), 0);
}

} // namespace
