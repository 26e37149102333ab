/*
 * Checks how a game hands its notices to registered listeners: order, double registration, changes
 * made during a dispatch, and separation by interface. The small listeners below record what they
 * are told, and the tests compare these records after calling the notify methods directly. The
 * game keeps plain pointers to the listeners, which are locals destroyed before it, so the tests
 * take them off again before they end.
 */
#include "InstanceFixtures.h"

#include "game/eco/ResourceList.h"

#include <gtest/gtest.h>

using instancetest::GameWithMap;

namespace {

struct Repaired : game::BuildingRepairedListener {
    Repaired(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void onBuildingRepaired(game::map::Building*, const std::string& cause) override
    {
        log->push_back(name + " " + cause);
        // The line is logged before the callback runs, so the record is complete even if the
        // callback changes the listener lists. The check is needed because calling an empty
        // std::function throws.
        if (onTold) {
            onTold();
        }
    }
    std::string name;
    std::vector<std::string>* log;
    std::function<void()> onTold;
};

struct Flags : game::QuestFlagListener {
    void onQuestFlagChanged(game::GameInstance*, const std::string& key, bool value) override
    {
        told.push_back(key + (value ? "=1" : "=0"));
    }
    std::vector<std::string> told;
};

struct Scenario : game::ScenarioListener {
    void onScenarioFailed(game::GameInstance*) override { ++failed; }
    int failed = 0;
};

} // namespace

TEST(GameListeners, LastRegisteredFirstAndOnlyOnce)
{
    GameWithMap world;
    std::vector<std::string> log;
    Repaired a("a", &log);
    Repaired b("b", &log);
    world.game.addListener(&a);
    world.game.addListener(&b);
    // Adding a second time neither doubles the entry nor moves it to the end: b is still told
    // first, and a once.
    world.game.addListener(&a);
    world.game.notifyBuildingRepaired(nullptr, "carpenter_repair");
    EXPECT_EQ(log, (std::vector<std::string>{"b carpenter_repair", "a carpenter_repair"}));
    world.game.removeListener(&a);
    // Removing a listener that is no longer registered has no effect.
    world.game.removeListener(&a);
    world.game.removeListener(&b);
    log.clear();
    world.game.notifyBuildingRepaired(nullptr, "other");
    EXPECT_TRUE(log.empty());
}

TEST(GameListeners, RemovalsAndAdditionsDuringADispatchTakeEffectAfterIt)
{
    GameWithMap world;
    std::vector<std::string> log;
    Repaired a("a", &log);
    Repaired b("b", &log);
    Repaired c("c", &log);
    world.game.addListener(&a);
    world.game.addListener(&b);
    // b removes itself and a, and adds c: a is still told this time, c is not.
    b.onTold = [&] {
        // This runs in the middle of the dispatch: b was registered last and is told first, so a
        // is still waiting for its turn when it is removed.
        world.game.removeListener(&b);
        world.game.removeListener(&a);
        world.game.addListener(&c);
    };
    world.game.notifyBuildingRepaired(nullptr, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"b x", "a x"}));
    log.clear();
    world.game.notifyBuildingRepaired(nullptr, "y");
    // The second dispatch sees the changed list: b and a are gone, and c is told for the first
    // time.
    EXPECT_EQ(log, (std::vector<std::string>{"c y"}));
    world.game.removeListener(&c);
}

// addListener() picks the list by the listener's type, so a quest flag notice and a scenario
// notice reach different objects although both are registered with the same game.
TEST(GameListeners, EachInterfaceHasItsOwnList)
{
    GameWithMap world;
    Flags flags;
    Scenario scenario;
    world.game.addListener(&flags);
    world.game.addListener(&scenario);
    world.game.notifyQuestFlagChanged("bridge", true);
    world.game.notifyScenarioFailed();
    EXPECT_EQ(flags.told, (std::vector<std::string>{"bridge=1"}));
    EXPECT_EQ(scenario.failed, 1);
    world.game.removeListener(&flags);
    world.game.removeListener(&scenario);
}

TEST(GameListeners, TradeNoticesReachTheTradeListenersLastFirst)
{
    struct Trades : game::TradeListener {
        Trades(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
        void onTaxCollected(const game::eco::ResourceAmount& coins) override
        {
            // Only the amount is read, which is why the test can pass amounts with a null first
            // field. The cast keeps the sign, so -3.0 logs as -3.
            log->push_back(name + " tax " + std::to_string(static_cast<int>(coins.amount)));
        }
        void onTradeProfit(const game::eco::ResourceAmount& balance) override
        {
            log->push_back(name + " profit " + std::to_string(static_cast<int>(balance.amount)));
        }
        void onResourcesTraded(const game::eco::ResourceList&) override { log->push_back(name + " traded"); }
        void onAutoTradeExecuted(const game::eco::ResourceList&) override { log->push_back(name + " auto"); }
        void onAutoTradeSet(const game::eco::ResourceList&, int mode) override
        {
            log->push_back(name + " set " + std::to_string(mode));
        }
        std::string name;
        std::vector<std::string>* log;
    };
    GameWithMap world;
    std::vector<std::string> log;
    Trades a("a", &log);
    Trades b("b", &log);
    world.game.addListener(&a);
    world.game.addListener(&b);
    // An empty list is enough, since the listeners record only that the notice arrived, not the
    // goods.
    const game::eco::ResourceList goods;
    world.game.notifyTaxCollected({nullptr, 12.0f});
    world.game.notifyTradeProfit({nullptr, -3.0f});
    world.game.notifyResourcesTraded(goods);
    world.game.notifyAutoTradeExecuted(goods);
    world.game.notifyAutoTradeSet(goods, 2);
    // One notice reaches both listeners before the next is sent, so the entries come in pairs with
    // b ahead of a.
    EXPECT_EQ(log, (std::vector<std::string>{"b tax 12", "a tax 12", "b profit -3", "a profit -3", "b traded",
                                             "a traded", "b auto", "a auto", "b set 2", "a set 2"}));
    world.game.removeListener(&a);
    world.game.removeListener(&b);
}
