/*
 * Builds single quest rewards from an XML name and a set of attributes, then checks what parse
 * refuses, what describe prints and what apply changes in a game. A table covers parsing and
 * texts; the later tests apply rewards to a headless game and read the result back through its
 * stock, modifiers, keys, properties and listeners. Steps within a test share one game, so later
 * expectations rest on what earlier rewards left behind. Listeners and the UI are locals declared
 * after the game, so they are detached before the test ends.
 */
#include "game/eco/GlobalStock.h"
#include "game/eco/Merchant.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/LevelendInfo.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/Theme.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestTypeRegistry.h"
#include "game/quests/RewardsGoods.h"
#include "game/quests/RewardsUi.h"
#include "tests/game/quests/QuestFixtures.h"

#include <gtest/gtest.h>

using game::AttributeMap;

namespace {

// A reward of that XML name with those attributes; null when the name is unknown or parse refuses.
std::unique_ptr<game::Reward> makeReward(const std::string& name, AttributeMap attributes)
{
    // Registering the kinds here, on each call, lets a test run alone or in another order and
    // still find its reward in the factory.
    game::registerQuestKinds();
    game::QuestDatabase database;
    // The parser gets a null type list, so these rewards are read without building classes. Parser
    // and database end with this function, while the parsed reward passes to the caller.
    game::QuestDB_XmlParser parser(nullptr, database);
    std::unique_ptr<game::Reward> reward(game::RewardFactory::create(name));
    if (!reward || !reward->parse(parser, attributes)) {
        return nullptr;
    }
    return reward;
}

// The setup callback gives the game its economy, which the stock, merchant and trade checks read.
struct EconomyGame {
    EconomyGame() : game([](gametest::TestGameInstance& g) { game::setupEconomy(g); }) {}
    gametest::TestGameInstance game;
};

// Keeps the bare pointers it is told about and owns none of them, so a test must hold the reward
// for as long as it reads from heard.
struct RewardHeard : game::GameRewardListener {
    void onRewardGiven(game::Reward* reward) override { heard.push_back(reward); }
    std::vector<game::Reward*> heard;
};

// Writes each change as text, such as "f=1", so a single comparison covers key, value, order and
// number of calls.
struct FlagHeard : game::QuestFlagListener {
    void onQuestFlagChanged(game::GameInstance*, const std::string& key, bool value) override
    {
        heard.push_back(key + "=" + (value ? "1" : "0"));
    }
    std::vector<std::string> heard;
};

// Copies each LevelendInfo, so the details of a finished scenario can be checked after the reward
// that caused it is gone.
struct ScenarioHeard : game::ScenarioListener {
    void onScenarioFinished(game::GameInstance*, const game::LevelendInfo& info) override
    {
        finished.push_back(info);
    }
    void onScenarioFailed(game::GameInstance*) override { ++failed; }
    std::vector<game::LevelendInfo> finished;
    int failed = 0;
};

} // namespace

TEST(RewardKinds, ParseRefusesWhatTheyCannotUseAndDescribeTheRest)
{
    const std::string wood = game::eco::Resources::wood.getName();
    struct Case {
        const char* name;
        AttributeMap attributes;
        const char* describe; // null: parse refuses
    };
    // Numbers are read from their leading digits, so "12abc" gives 12 while "many" is refused.
    // Out-of-range values differ by kind: durability 150 is held at 1 and resource value -4 at 0,
    // but xp -3 is refused. Names are case-sensitive, so "Wood" and "Available" fail. A tag ends
    // at its first space, turning "quest one" into "quest", and a trade price that is left out
    // shows as -1. A row that expects refusal needs a registered name, because makeReward returns
    // null for an unknown one too.
    const std::vector<Case> cases = {
        {"resource", {{"resource", "wood"}, {"amount", "2.5"}}, "resource: 2.5x wood"},
        {"resource", {{"resource", "Wood"}, {"amount", "2"}}, nullptr},
        {"resource", {{"resource", "wood"}, {"amount", "0"}}, nullptr},
        {"xp", {{"value", "12abc"}}, "xp: 12"},
        {"xp", {{"value", "-3"}}, nullptr},
        {"xp", {{"value", "many"}}, nullptr},
        {"destruct-building", {{"type", "no_such_class"}}, nullptr},
        {"set-durability", {{"value", "150"}}, "set-durability:  = 1"},
        {"set-durability", {{"value", "-5"}, {"type", "no_such_class"}}, nullptr},
        {"set-resource", {{"value", "-4"}}, "set-resource:   = 0"},
        {"set-resource", {{"value", "4"}, {"resource", "gems"}}, nullptr},
        {"center-to-building", {{"target", "bakery"}}, "center-to-building: bakery"},
        {"center-to-building", {}, nullptr},
        {"unlock-upgrade", {{"upgrade", "no_such_class"}}, "unlock-upgrade: "},
        {"set-quest-state", {{"id", "Q"}, {"state", "failed"}}, "set-quest-state: Q = failed"},
        {"set-quest-state", {{"id", "Q"}, {"state", "done"}}, nullptr},
        {"start-quest", {{"id", "Q"}}, "start-quest: Q"},
        {"start-quest", {{"id", ""}}, nullptr},
        {"unlock", {{"key", "k"}}, "unlock: k"},
        {"disallow", {{"key", "k"}}, "disallow: k"},
        {"allow", {}, nullptr},
        {"set-flag", {}, "set-flag:  = 0"},
        {"set-flag", {{"key", "f"}, {"value", "true"}}, "set-flag: f = 1"},
        {"set-modifier",
         {{"name", "mod_taxes"}, {"tag", "quest one"}, {"value", "25"}},
         "set-modifier: mod_taxes[quest] = 25"},
        {"set-modifier", {{"name", "mod_taxes"}, {"value", "25"}}, nullptr},
        {"remove-modifier-by-tag", {{"tag", "map"}}, "remove-modifier-by-tag: map"},
        {"set-merchant", {{"state", "disabled"}}, "set-merchant: disabled"},
        {"set-merchant", {{"state", "Available"}}, nullptr},
        {"set-trade-costs", {{"resource", "wood"}}, nullptr},
        {"set-trade-costs-group",
         {{"name", "food_resources"}, {"buy", "5"}, {"tag", ""}},
         "set-trade-costs-group: food_resources buy=5 sell=-1"},
        {"set-trade-costs-group", {{"name", "food"}, {"buy", "5"}}, nullptr},
        {"set-enable-trade", {{"resource", "wood"}}, nullptr},
        {"set-season", {{"season", "none"}}, "set-season: "},
        {"set-season", {{"season", "monsoon"}}, nullptr},
        {"switch-theme", {{"theme", "winter"}}, "switch-theme: winter"},
        {"switch-theme", {{"theme", "none"}}, nullptr},
        {"weather-set-intensity", {{"type", "rain"}}, ""},
        {"weather-set-intensity", {{"intensity", "3"}}, nullptr},
        {"debug-message", {{"message", "note"}}, "debug-message: note"},
        {"debug-message", {{"message", ""}}, nullptr},
        {"show-tooltip", {{"target", "b"}, {"text", "T_X"}}, "show-tooltip: @b => T_X"},
        {"show-tooltip", {{"target", "b"}}, nullptr},
        {"close-tooltips", {}, "close-tooltips"},
        {"add-map-marker", {{"building", "house"}}, "add-map-marker: house"},
        {"add-map-marker", {}, nullptr},
        {"remove-map-markers", {}, "remove-map-markers"},
        {"scenario-finished", {}, "scenario-finished"},
        {"scenario-failed", {}, "scenario-failed"},
    };
    for (const Case& c : cases) {
        const auto reward = makeReward(c.name, c.attributes);
        if (!c.describe) {
            EXPECT_EQ(reward, nullptr) << c.name;
        } else {
            // ASSERT rather than EXPECT, because the next line dereferences the reward; a failure
            // here ends the test and leaves the remaining rows unchecked.
            ASSERT_NE(reward, nullptr) << c.name;
            EXPECT_EQ(reward->describe(), c.describe);
        }
    }
    // The resource's localised name stands in the trade rewards' texts.
    EXPECT_EQ(makeReward("set-trade-costs", {{"resource", "wood"}, {"sell", "20"}, {"buy", ""}})->describe(),
              "set-trade-costs: " + wood + "[map] buy=0 sell=20");
    // Only the exact lower-case "true" switches the lock on, so "TRUE" reads as 0.
    EXPECT_EQ(makeReward("set-enable-trade", {{"resource", "wood"}, {"lock", "TRUE"}})->describe(),
              "set-enable-trade: " + wood + " lock=0");
}

TEST(RewardKinds, ResourceAddsRoundedUnitsBeyondTheCapacityAndTellsTheUnscaledReward)
{
    EconomyGame world;
    RewardHeard listener;
    world.game.addListener(&listener);
    game::eco::Stock* stock = world.game.getGlobalStock()->getStock(&game::eco::Resources::wood);
    ASSERT_NE(stock, nullptr);
    // With no base capacity left, the units added below can only arrive if the reward ignores the
    // limit. The starting amount is read after this change, so the comparison measures the reward
    // alone.
    stock->getStockyard()->setBaseCapacity(0.0f);
    const float before = stock->getAmount();

    // Held in a variable because the listener stores a plain pointer to it, which is read again
    // after apply.
    const auto reward = makeReward("resource", {{"resource", "wood"}, {"amount", "2.4"}});
    EXPECT_TRUE(reward->apply(&world.game));
    EXPECT_FLOAT_EQ(stock->getAmount(), before + 2.0f);
    ASSERT_EQ(listener.heard.size(), 1u);
    // The cast holds because the one reward applied so far is a "resource" reward. It still
    // carries 2.4 although 2 units reached the stock: rounding belongs to the units, not to the
    // reward's own amount.
    const auto* heard = static_cast<game::RewardResource*>(listener.heard[0]);
    EXPECT_FLOAT_EQ(heard->getAmount(), 2.4f);
    EXPECT_EQ(heard->getResource(), &game::eco::Resources::wood);

    world.game.addModifier(1.25f, "mod_quest_rewards_resource_wood", "test");
    // 10 x 1.25 = 12.5 becomes 13, while 2.4 became 2 above, so units go to the nearest whole
    // number, with this half going up. The temporary reward lives until the whole expression has
    // been evaluated, which is long enough for getUnits.
    EXPECT_EQ(static_cast<game::RewardResource*>(
                  makeReward("resource", {{"resource", "wood"}, {"amount", "10"}}).get())
                  ->getUnits(&world.game),
              13);
    // The listener is destroyed before the game, so it must be taken off first or the game would
    // keep a dangling pointer.
    world.game.removeListener(&listener);
}

TEST(RewardKinds, KeysFlagsModifiersAndTheMerchantGoThroughTheGame)
{
    EconomyGame world;
    game::GameInstance& g = world.game;
    FlagHeard flags;
    g.addListener(&flags);

    // Without attributes the reward still makes an entry in the quest flags, yet the listener
    // hears nothing.
    makeReward("set-flag", {})->apply(&g);
    EXPECT_TRUE(flags.heard.empty());
    EXPECT_EQ(g.getQuestFlags().count(""), 1u);
    makeReward("set-flag", {{"key", "f"}, {"value", "true"}})->apply(&g);
    // The second, identical reward leaves the flag as it is, so the listener hears "f=1" once: it
    // is told of changes, not of assignments.
    makeReward("set-flag", {{"key", "f"}, {"value", "true"}})->apply(&g);
    EXPECT_EQ(flags.heard, std::vector<std::string>{"f=1"});

    // Values are percentages, so 25 is stored as the factor 0.25, and it is found under the
    // shortened tag "quest".
    makeReward("set-modifier", {{"name", "mod_taxes"}, {"tag", "quest one"}, {"value", "25"}})->apply(&g);
    EXPECT_FLOAT_EQ(g.getModifiers()->getValueWithTag("mod_taxes", "quest"), 0.25f);
    // With no tag given the modifiers go under "map". Sell 20 becomes 0.2, while buy 0 reads as
    // 1.0, the same neutral factor the sell side returns to once the tag is removed below.
    makeReward("set-trade-costs", {{"resource", "wood"}, {"sell", "20"}, {"buy", "0"}})->apply(&g);
    EXPECT_FLOAT_EQ(g.getModifiers()->getValueWithTag("mod_merchant_sell_resource_wood", "map"), 0.2f);
    EXPECT_FLOAT_EQ(g.getModifiers()->getValueWithTag("mod_merchant_buy_resource_wood", "map"), 1.0f);
    makeReward("remove-modifier-by-tag", {{"tag", "map"}})->apply(&g);
    EXPECT_FLOAT_EQ(g.getModifiers()->getValueWithTag("mod_merchant_sell_resource_wood", "map"), 1.0f);

    makeReward("unlock", {{"key", "k"}})->apply(&g);
    EXPECT_TRUE(g.isKeyUnlocked("k"));
    makeReward("set-enable-trade", {{"resource", "wood"}, {"lock", "true"}})->apply(&g);
    EXPECT_TRUE(g.isKeyAllowed("mod_merchant_lock_resource_wood"));
    // Both settings act on the same key: lock "true" allows it, and the unrecognised "TRUE" counts
    // as false and disallows it again. The order matters, as the second reward overrides the
    // first.
    makeReward("set-enable-trade", {{"resource", "wood"}, {"lock", "TRUE"}})->apply(&g);
    EXPECT_TRUE(g.isKeyDisallowed("mod_merchant_lock_resource_wood"));

    // Without a class there is no key to allow.
    const auto sizeBefore = g.getAllowedKeys().size();
    EXPECT_FALSE(makeReward("unlock-upgrade", {})->apply(&g));
    EXPECT_EQ(g.getAllowedKeys().size(), sizeBefore);

    // The timeout sets both the remaining time and the full duration, which stay equal here
    // because the game is not updated in between.
    makeReward("set-merchant", {{"state", "available"}, {"timeout", "42"}})->apply(&g);
    EXPECT_EQ(g.getMerchant()->getState(), 2);
    EXPECT_FLOAT_EQ(g.getMerchant()->getRemaining(), 42.0f);
    EXPECT_FLOAT_EQ(g.getMerchant()->getDuration(), 42.0f);

    // The intensity is kept as a text property whose name contains the weather type, so the check
    // compares strings, not numbers.
    makeReward("weather-set-intensity", {{"type", "snow"}, {"intensity", "0.7"}})->apply(&g);
    EXPECT_EQ(g.getProperty("weather_snow_intensity"), "0.7");
    makeReward("switch-theme", {{"theme", "winter"}})->apply(&g);
    ASSERT_NE(g.getTheme(), nullptr);
    EXPECT_EQ(g.getTheme()->getId(), "winter");
    g.removeListener(&flags);
}

TEST(RewardKinds, TooltipsMarkersAndTheScenarioEnd)
{
    EconomyGame world;
    game::GameInstance& g = world.game;
    gametest::RecordingGameUi ui(&g);
    g.setGameUi(&ui);
    ScenarioHeard scenario;
    g.addListener(&scenario);

    // Target "b" passes parse, as the table shows, but is turned down on apply. A tooltip can
    // therefore be well formed and still answer false once the UI is involved.
    EXPECT_FALSE(
        makeReward("show-tooltip", {{"target", "b"}, {"title", "A title"}, {"text", "T_X"}})->apply(&g));
    EXPECT_TRUE(makeReward("show-tooltip", {{"target", "hud_button"}, {"text", "T_X"}})->apply(&g));
    EXPECT_EQ(g.getProperty("active_tooltip.target"), "hud_button");
    makeReward("close-tooltips", {})->apply(&g);
    EXPECT_EQ(g.getProperty("active_tooltip.target"), "");
    EXPECT_TRUE(makeReward("add-map-marker", {{"building", "house"}})->apply(&g));
    EXPECT_EQ(g.getProperty("active_map_markers.filter"), "house");
    makeReward("remove-map-markers", {})->apply(&g);
    EXPECT_EQ(ui.log.back(), "remove markers");

    // Set before the reward runs, because finishing marks the scenario named by this property as
    // completed.
    g.getProperties().set("scenario_id", "coast");
    makeReward("scenario-finished", {})->apply(&g);
    ASSERT_EQ(scenario.finished.size(), 1u);
    EXPECT_TRUE(scenario.finished[0].continueButton);
    EXPECT_TRUE(scenario.finished[0].exitButton);
    EXPECT_TRUE(world.game.context.isCompleted("coast"));
    // "yes" is not "true", so the exit button is switched off, whereas leaving the attribute out
    // above kept it on.
    makeReward("scenario-finished", {{"button-exit", "yes"}, {"next-scenario", "hills"}})->apply(&g);
    EXPECT_FALSE(scenario.finished[1].exitButton);
    EXPECT_EQ(scenario.finished[1].nextScenario, "hills");
    makeReward("scenario-failed", {})->apply(&g);
    EXPECT_EQ(scenario.failed, 1);
    g.removeListener(&scenario);
    // The UI is destroyed before the game, so the game must let go of its pointer first.
    g.setGameUi(nullptr);
}

TEST(RewardKinds, QuestStateIsForcedOnlyInProgressAndNotRevocable)
{
    // Three quests that differ in one point each: "held" has a plain objective, "shaky" a
    // revocable one, and "later" waits for a start condition that is never met here.
    questtest::QuestGame world(R"(<questdb>
        <quest id="held"><objectives><test-flag name="a"/></objectives>
          <onSuccess><test-log text="onSuccess"/></onSuccess></quest>
        <quest id="shaky"><objectives><test-flag name="b" revocable="true"/></objectives></quest>
        <quest id="later"><start_condition><test-flag name="s"/></start_condition><objectives><test-flag name="c"/></objectives></quest>
      </questdb>)");
    auto& g = world.game;
    EXPECT_FALSE(makeReward("start-quest", {{"id", "missing"}})->apply(&g));
    for (const char* id : {"held", "shaky", "later"}) {
        EXPECT_TRUE(makeReward("start-quest", {{"id", id}})->apply(&g)) << id;
    }
    // "held" is already active, so starting it again answers false, just as the unknown id did.
    EXPECT_FALSE(makeReward("start-quest", {{"id", "held"}})->apply(&g));
    ASSERT_EQ(world.active("later")->getState(), game::QuestTracker::Pending);

    // All three get the same order, but only "held" obeys: "shaky" has a revocable objective and
    // "later" is still pending.
    for (const char* id : {"held", "shaky", "later"}) {
        makeReward("set-quest-state", {{"id", id}, {"state", "successful"}})->apply(&g);
    }
    EXPECT_EQ(world.active("held")->getState(), game::QuestTracker::Successful);
    EXPECT_EQ(world.active("shaky")->getState(), game::QuestTracker::InProgress);
    EXPECT_EQ(world.active("later")->getState(), game::QuestTracker::Pending);
    // "held" is now successful, yet its onSuccess reward has not written to the log, so forcing
    // the state does not itself hand out the rewards.
    EXPECT_TRUE(questtest::rewardLog().empty());
}
