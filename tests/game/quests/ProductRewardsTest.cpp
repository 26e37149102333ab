/*
 * Builds quest rewards from a name and an attribute map, applies them to a game and checks what
 * changed there. Most tests follow one path: the game is populated, producttest::makeReward yields
 * a reward or null, apply runs it, and the effect is read back from buildings, units, the bandit
 * event or the profile. Effects that need a scene, a map object or a view are caught by static
 * hooks such as setStrikeFactory, which a test fills with a recording lambda. Those hooks outlast
 * a single test, so each test that installs one resets it on its way out.
 */
#include "game/quests/ProductRewards.h"
#include "content/townsfolk/TownEvents.h"
#include "framework/core/Properties.h"
#include "game/eco/Resource.h"
#include "game/instance/ProductServices.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/Scenario.h"
#include "game/instance/Theme.h"
#include "game/instance/ViewShake.h"
#include "game/quests/DurabilityRewards.h"
#include "game/world/RandomSource.h"
#include "tests/game/quests/ProductFixtures.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <algorithm>

using game::AttributeMap;
using producttest::ProductGame;

namespace {

TEST(ProductRewards, LoadRulesRejectOnlyTheFaultyReward)
{
    // The decision is made from the name and attributes alone, with no game at hand; accepted
    // means that makeReward gives a reward and not null.
    struct Case {
        const char* name;
        AttributeMap attributes;
        bool accepted;
    };
    // Neighbouring rows often differ in one attribute, which pins the verdict on it. The
    // start-plague reward loads with a target alone but not once an amount joins it, and
    // enable-bandits takes "false" but not "True". The seven attributes that satisfy
    // set-durabilitychange are too few for lightningstrike, which loads in a later test with its
    // target counts and produceFire added.
    const Case cases[] = {
        {"start-fire", {}, true},
        {"extinguish-fire", {}, true},
        {"start-plague", {{"target", "house"}, {"amount", "2"}}, false},
        {"start-plague", {{"target", "house"}}, true},
        {"cure-plague", {}, true},
        {"spawn-bandit-camp", {}, true},
        {"bandit-attack", {}, true},
        {"bandit-attack", {{"amount", "0"}}, false},
        {"bandit-attack", {{"resource", "unobtainium"}}, false},
        {"bandit-attack", {{"resource", "wood"}, {"amount", "5"}}, true},
        {"bandit-attack", {{"intention", "pillage"}}, false},
        {"bandit-attack", {{"source", "sky"}}, false},
        {"enable-bandits", {}, false},
        {"enable-bandits", {{"enable", "false"}}, true},
        {"enable-bandits", {{"enable", "True"}}, false},
        {"tutorial-finished", {{"type", "advanced"}}, true},
        {"load-next", {}, false},
        {"load-next", {{"scenario", "starter"}}, true},
        {"set-durabilitychange",
         {{"topLeftX", "1"},
          {"topLeftY", "1"},
          {"bottomRightX", "2"},
          {"bottomRightY", "2"},
          {"destroyOnNoDurability", "true"},
          {"minValue", "-1"},
          {"maxValue", "1"}},
         true},
        {"set-durabilitychange",
         {{"topLeftX", "1"},
          {"topLeftY", "1"},
          {"bottomRightX", "2"},
          {"bottomRightY", "2"},
          {"minValue", "-1"},
          {"maxValue", "1"}},
         false},
        {"set-durabilitychange",
         {{"topLeftX", "1"},
          {"topLeftY", "1"},
          {"bottomRightX", "2"},
          {"destroyOnNoDurability", "x"},
          {"minValue", "-1"},
          {"maxValue", "1"}},
         false},
        {"lightningstrike",
         {{"topLeftX", "1"},
          {"topLeftY", "1"},
          {"bottomRightX", "2"},
          {"bottomRightY", "2"},
          {"destroyOnNoDurability", "true"},
          {"minValue", "-1"},
          {"maxValue", "1"}},
         false},
        {"avalanche",
         {{"topLeftX", "1"},
          {"topLeftY", "1"},
          {"bottomRightX", "2"},
          {"bottomRightY", "2"},
          {"destroyOnNoDurability", "true"},
          {"minValue", "-1"},
          {"maxValue", "1"},
          {"avalancheSize", "2"},
          {"startOrientation", "left"}},
         true},
    };
    for (const Case& c : cases) {
        // Several rows share a reward name, so the failure message adds the attribute count to
        // help tell them apart.
        EXPECT_EQ(producttest::makeReward(c.name, c.attributes) != nullptr, c.accepted)
            << c.name << " with " << c.attributes.size() << " attributes";
    }
    // No source is given here, so 3 is the default source, while 3 as intention comes from
    // "blow_up". The bandit event test below shows "camp" loading as source 1 and "steal" as
    // intention 2.
    auto attack =
        producttest::makeRewardAs<varnholt::RewardSpawnBandits>("bandit-attack", {{"intention", "blow_up"}});
    EXPECT_EQ(attack->source, 3);
    EXPECT_EQ(attack->intention, 3);
    // The state "Burning" does not reject the reward, it just leaves the burning flag false. The
    // amount falls back to 1 because none is given.
    auto fire = producttest::makeRewardAs<varnholt::RewardBurn>("start-fire", {{"state", "Burning"}});
    EXPECT_EQ(fire->amount, 1);
    EXPECT_FALSE(fire->burning);
    auto water = producttest::makeRewardAs<varnholt::RewardExtinguishFire>("extinguish-fire", {});
    EXPECT_FLOAT_EQ(water->strength, 1.0f);
    EXPECT_EQ(water->reason, "quest");
}

// An amount above the number of candidates is no error: 5 fires are asked for, three houses exist,
// and all three catch fire while the statue stays untouched.
TEST(ProductRewards, FiresStartOnCandidatesAndArePutOut)
{
    ProductGame game;
    auto house = producttest::makeClass("house");
    // The last argument is the lifetime. With 0 the statue is no candidate for a fire, even though
    // two of the five requested fires find no house.
    auto statue = producttest::makeClass("statue", 1, 0.0f);
    std::vector<game::map::Building*> houses;
    for (int i = 0; i < 3; ++i) {
        houses.push_back(game.place(*house, 2.0f + 2.0f * static_cast<float>(i), 2.0f));
    }
    game::map::Building* monument = game.place(*statue, 20.0f, 20.0f);

    // The state attribute says burning, yet the new fires are expected in the Outbreak state.
    auto burn = producttest::makeReward("start-fire", {{"amount", "5"}, {"state", "burning"}});
    EXPECT_TRUE(burn->apply(&game));
    for (game::map::Building* building : houses) {
        const varnholt::FireAction* fire = varnholt::FireAction::findActive(building);
        // This has to be an ASSERT, because the next line dereferences the fire.
        ASSERT_NE(fire, nullptr);
        EXPECT_EQ(fire->state, varnholt::FireAction::Outbreak);
    }
    EXPECT_EQ(varnholt::FireAction::findActive(monument), nullptr);

    // One fire is put into the Extinguished state by hand, so the reward meets a mix of one
    // finished fire and two live ones. Afterwards no house may have an active fire.
    varnholt::FireAction::findActive(houses[0])->state = varnholt::FireAction::Extinguished;
    auto water = producttest::makeReward("extinguish-fire", {});
    water->apply(&game);
    for (game::map::Building* building : houses) {
        EXPECT_EQ(varnholt::FireAction::findActive(building), nullptr);
    }
}

// A limited cure goes by the order in which the units were added, and an infection reaches a
// townie through the building where he works.
TEST(ProductRewards, PlagueInfectsWorkersAndCuresInUnitOrder)
{
    ProductGame game;
    std::vector<game::map::Unit*> townies;
    for (int i = 0; i < 5; ++i) {
        townies.push_back(game.addTownie());
        // The controller infects directly here because no townie has a workplace yet.
        ProductGame::controllerOf(townies.back())->infect(townies.back());
    }
    auto cure = producttest::makeReward("cure-plague", {{"amount", "2"}});
    cure->apply(&game);
    // Collecting the flags in unit order lets one comparison show both how many were cured and
    // which ones: with amount 2 the first two are healthy and the last three still ill.
    std::vector<bool> ill;
    for (game::map::Unit* townie : townies) {
        ill.push_back(ProductGame::controllerOf(townie)->getIllnessStage() != 0);
    }
    EXPECT_EQ(ill, (std::vector<bool>{false, false, true, true, true}));
    // Without an amount the cure has no limit and reaches the three townies who are still ill.
    producttest::makeReward("cure-plague", {})->apply(&game);
    for (game::map::Unit* townie : townies) {
        EXPECT_EQ(ProductGame::controllerOf(townie)->getIllnessStage(), 0);
    }

    auto house = producttest::makeClass("house");
    game::map::Building* workplace = game.place(*house, 4.0f, 4.0f);
    // The first townie was cured above and is healthy when he starts work, so an illness found
    // later can only come from the start-plague reward.
    workplace->addWorker(townies[0]);
    // The target matches no class on the map, so nobody falls ill. The same reward without a
    // target then infects the worker of the house.
    producttest::makeReward("start-plague", {{"target", "nowhere"}})->apply(&game);
    EXPECT_EQ(ProductGame::controllerOf(townies[0])->getIllnessStage(), 0);
    producttest::makeReward("start-plague", {})->apply(&game);
    EXPECT_NE(ProductGame::controllerOf(townies[0])->getIllnessStage(), 0);
}

// Overrides both spawn calls to write a log line instead of spawning, so the test can compare the
// exact arguments that the rewards pass on and the order of the calls.
class RecordingBanditEvent : public varnholt::BanditEvent {
public:
    using BanditEvent::BanditEvent;
    void spawnBandits(int source, int count, int intention, const game::eco::Resource* resource, int amount,
                      const std::string& filter) override
    {
        // The resource may be null when the reward names none; a dash then keeps its place in the
        // line, so the later fields do not shift.
        log.push_back("bandits " + std::to_string(source) + " " + std::to_string(count) + " " +
                      std::to_string(intention) + " " + (resource ? resource->getId() : "-") + " " +
                      std::to_string(amount) + " " + filter);
    }
    void spawnCamps(int count, int level) override
    {
        log.push_back("camps " + std::to_string(count) + " " + std::to_string(level));
    }
    std::vector<std::string> log;
};

// The rewards act through the game's bandit event: two of them call its spawn methods, and
// enable-bandits changes its spawnMode.
TEST(ProductRewards, BanditRewardsReachTheGamesBanditEvent)
{
    gametest::TestGameInstance game;
    // Without a bandit event the rewards do nothing.
    EXPECT_TRUE(producttest::makeReward("bandit-attack", {})->apply(&game));
    // The plain pointer stays in use after addGameEvent to read the log and spawnMode; the test
    // does not delete the event itself.
    auto* recording = new RecordingBanditEvent(&game);
    game.addGameEvent(recording);
    // Each attribute gets its own value so that swapped arguments would show. The camp becomes 1,
    // the count 4, steal 2, and the target arrives as the filter, which gives "bandits 1 4 2 wood
    // 7 house".
    producttest::makeReward("bandit-attack", {{"count", "4"},
                                              {"intention", "steal"},
                                              {"resource", "wood"},
                                              {"amount", "7"},
                                              {"source", "camp"},
                                              {"target", "house"}})
        ->apply(&game);
    producttest::makeReward("spawn-bandit-camp", {{"count", "2"}, {"upgrade_level", "1"}})->apply(&game);
    producttest::makeReward("enable-bandits", {{"enable", "outside"}})->apply(&game);
    EXPECT_EQ(recording->log, (std::vector<std::string>{"bandits 1 4 2 wood 7 house", "camps 2 1"}));
    // Switching bandits on or off leaves no log line, only a mode: "outside" gives 2 and "false"
    // gives 0.
    EXPECT_EQ(recording->spawnMode, 2u);
    producttest::makeReward("enable-bandits", {{"enable", "false"}})->apply(&game);
    EXPECT_EQ(recording->spawnMode, 0u);
}

// These rewards work on the profile alone, which is why apply gets a null game throughout.
TEST(ProductRewards, TutorialFinishedSetsOnlyTheNamedFlag)
{
    glimmerix::Properties& profile = game::getProfileProperties();
    // The profile properties are shared beyond this test, so both flags are removed first; a flag
    // left over from earlier would break the checks for absence.
    for (const char* key : {"finishedTutorial", "finishedMilitaryTutorial"}) {
        profile.remove(key);
    }
    // The type "advanced" loads but sets neither flag, and neither does a reward without a type.
    producttest::makeReward("tutorial-finished", {{"type", "advanced"}})->apply(nullptr);
    producttest::makeReward("tutorial-finished", {})->apply(nullptr);
    EXPECT_FALSE(profile.contains("finishedTutorial"));
    EXPECT_FALSE(profile.contains("finishedMilitaryTutorial"));
    // The military type must leave the normal flag absent, so that flag is checked before the
    // normal reward sets it.
    producttest::makeReward("tutorial-finished", {{"type", "military"}})->apply(nullptr);
    EXPECT_FALSE(profile.contains("finishedTutorial"));
    EXPECT_TRUE(profile.get<bool>("finishedMilitaryTutorial", false));
    producttest::makeReward("tutorial-finished", {{"type", "normal"}})->apply(nullptr);
    EXPECT_TRUE(profile.get<bool>("finishedTutorial", false));
}

TEST(ProductRewards, LoadNextSavesTheProfileAndCarriesTheGamesSettings)
{
    ProductGame game;
    int saves = 0;
    // The save callback captures nothing, so it reaches the local counter through this static
    // pointer. The pointer is assigned on a separate line because a static initializer runs only
    // once and would keep an old address if the test were repeated.
    static int* saveCount = nullptr;
    saveCount = &saves;
    varnholt::setPlayerProfile(nullptr, [] {
        ++*saveCount;
        return true;
    });
    // Two of these three properties are expected in the next game; "unrelated" must stay behind.
    game.getProperties().set("map.playtime", 90);
    game.getProperties().set("military", true);
    game.getProperties().set("unrelated", 1);

    // An unknown scenario passes the load and fails only in apply, before the profile is saved, so
    // the counter stays at 0.
    EXPECT_FALSE(producttest::makeReward("load-next", {{"scenario", "no_such_map"}})->apply(&game));
    EXPECT_EQ(saves, 0);
    auto next = producttest::makeReward("load-next", {{"scenario", "starter"}});
    // Without a scene factory apply fails as well, but by then the profile has been saved once:
    // saving comes before the scene is made.
    varnholt::RewardLoadGame::setSceneFactory(nullptr);
    EXPECT_FALSE(next->apply(&game));
    EXPECT_EQ(saves, 1);

    std::vector<std::string> carried;
    std::string loaded;
    // The factory's true becomes the result of apply, and the property keys are copied because the
    // reference is only used during the call.
    varnholt::RewardLoadGame::setSceneFactory(
        [&](const std::shared_ptr<game::Scenario>& scenario, const glimmerix::Properties& properties) {
            loaded = scenario->getId();
            for (const std::string& key : properties.getKeys()) {
                carried.push_back(key);
            }
            return true;
        });
    EXPECT_TRUE(next->apply(&game));
    EXPECT_EQ(loaded, "starter");
    // Sorting keeps the check independent of the order in which getKeys lists the properties.
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(carried, (std::vector<std::string>{"map.playtime", "military"}));
    // The factory captures locals by reference and the save callback points at one, so both must
    // be gone before the test returns.
    varnholt::RewardLoadGame::setSceneFactory(nullptr);
    varnholt::setPlayerProfile(nullptr, nullptr);
}

// Gives the seven attributes that the area rewards below have in common; the lightning and
// avalanche tests add their own to the result. Values stay text so that a test can pass spellings
// such as "TRUE".
AttributeMap area(const char* left, const char* top, const char* right, const char* bottom,
                  const char* minValue, const char* maxValue, const char* destroy)
{
    return {{"topLeftX", left},
            {"topLeftY", top},
            {"bottomRightX", right},
            {"bottomRightY", bottom},
            {"minValue", minValue},
            {"maxValue", maxValue},
            {"destroyOnNoDurability", destroy}};
}

// Keeps the reason of each demolition in order, which shows both how many buildings fell and why.
class RecordingRemovals : public game::map::TileMapListener {
public:
    void onBuildingDemolished(game::map::Building* building, const std::string& reason) override
    {
        reasons.push_back(reason);
    }
    std::vector<std::string> reasons;
};

TEST(ProductRewards, DurabilityChangeDamagesRepairsAndDemolishesAfterTheWalk)
{
    // An empty reason means that the destroyReason attribute is left out altogether, and the
    // expected default is then "disaster".
    struct Case {
        const char* destroy;
        const char* reason;
        std::vector<std::string> removed;
    };
    // The spelling "TRUE" loads but does not demolish: the houses drop to durability 0 and remain
    // on the map.
    const Case cases[] = {
        {"true", "", {"disaster", "disaster"}},
        {"true", "fire", {"fire", "fire"}},
        {"TRUE", "", {}},
    };
    for (const Case& c : cases) {
        ProductGame game;
        RecordingRemovals removals;
        game.getMap()->addListener(&removals);
        auto house = producttest::makeClass("house");
        // This building stands inside the area at 3, 4, but its NoRandomEvents flag must keep it
        // at full durability.
        auto sacred = producttest::makeClass("sacred", 1, 0.01f, game::map::BuildingClass::NoRandomEvents);
        game::map::Building* a = game.place(*house, 3.0f, 3.0f);
        // Positions are fractional while the area is given in tiles. The house at 4.4 counts as
        // tile 4 and is hit, the one at 4.6 lies outside, as rounding to the nearest tile would
        // give.
        game.place(*house, 4.4f, 4.4f);
        game::map::Building* outside = game.place(*house, 4.6f, 3.0f);
        game::map::Building* kept = game.place(*sacred, 3.0f, 4.0f);
        // Equal minimum and maximum leave nothing to chance, and -100 takes the full durability of
        // 1 down to 0.
        AttributeMap attributes = area("3", "3", "4", "4", "-100", "-100", c.destroy);
        if (*c.reason) {
            attributes["destroyReason"] = c.reason;
        }
        producttest::makeReward("set-durabilitychange", attributes)->apply(&game);
        EXPECT_EQ(removals.reasons, c.removed) << c.destroy;
        EXPECT_FLOAT_EQ(outside->getDurability(), 1.0f);
        EXPECT_FLOAT_EQ(kept->getDurability(), 1.0f);
        // The house may be read only when nothing was demolished, since in the other cases it is
        // one of the two removed buildings.
        if (c.removed.empty()) {
            EXPECT_FLOAT_EQ(a->getDurability(), 0.0f);
        }
        // The listener was declared after the game and is destroyed before it, so it must be
        // unregistered while both exist.
        game.getMap()->removeListener(&removals);
    }

    // A 0 x 0 area still holds the building on its tile; +50 repairs by half.
    ProductGame game;
    auto house = producttest::makeClass("house");
    game::map::Building* a = game.place(*house, 6.0f, 6.0f);
    a->setDurability(0.2f);
    producttest::makeReward("set-durabilitychange", area("6", "6", "6", "6", "50", "50", "false"))
        ->apply(&game);
    EXPECT_FLOAT_EQ(a->getDurability(), 0.7f);
}

TEST(ProductRewards, LightningStrikesBetweenTheCountsAndSetsSurvivorsOnFire)
{
    // The classes outlive the game: the fires' notices name their buildings until it ends.
    auto house = producttest::makeClass("house");
    auto rock = producttest::makeClass("rock", 1, 0.0f);
    ProductGame game;
    std::vector<game::map::Building*> houses;
    for (int i = 0; i < 8; ++i) {
        houses.push_back(game.place(*house, 2.0f + static_cast<float>(i), 2.0f));
    }
    // The rock stands on row 3 and every house on row 2, so the row of a strike is enough to tell
    // whether it hit a house.
    game::map::Building* stone = game.place(*rock, 2.0f, 3.0f);
    std::vector<std::tuple<int, int, float>> strikes;
    // The factory does at once what a strike on the map would do later. The change arrives const,
    // so it is copied before apply, and null is returned because no map object is made.
    varnholt::RewardLightningStrike::setStrikeFactory(
        [&](int x, int y, float delay, const varnholt::DurabilityChange& change) -> game::map::MapObject* {
            strikes.emplace_back(x, y, delay);
            varnholt::DurabilityChange copy = change;
            copy.apply();
            return nullptr;
        });
    // A fixed seed makes the choice of targets repeatable from run to run.
    varnholt::RewardLightningStrike::seedShuffle(7);
    AttributeMap attributes = area("0", "0", "20", "20", "-10", "-10", "true");
    // The counts are given the wrong way round on purpose: with 5 and 2 each run must still make
    // between 2 and 5 strikes.
    attributes["targetCountMin"] = "5";
    attributes["targetCountMax"] = "2";
    // The trailing word does not switch the fires off; some houses must be burning at the end.
    attributes["produceFire"] = "true please";
    auto lightning = producttest::makeReward("lightningstrike", attributes);
    for (int run = 0; run < 10; ++run) {
        strikes.clear();
        lightning->apply(&game);
        EXPECT_GE(strikes.size(), 2u);
        EXPECT_LE(strikes.size(), 5u);
        for (const auto& [x, y, delay] : strikes) {
            EXPECT_EQ(y, 2) << "the rock has no lifetime";
            EXPECT_GE(delay, 0.0f);
            EXPECT_LT(delay, 1.5f);
        }
    }
    EXPECT_FLOAT_EQ(stone->getDurability(), 1.0f);
    const auto burning = std::count_if(houses.begin(), houses.end(), [](game::map::Building* b) {
        return varnholt::FireAction::findActive(b);
    });
    EXPECT_GT(burning, 0);
    for (game::map::Building* b : houses) {
        if (const varnholt::FireAction* fire = varnholt::FireAction::findActive(b)) {
            // A fire lit by lightning is already in the Burning state, unlike the Outbreak that
            // start-fire leaves.
            EXPECT_EQ(fire->state, varnholt::FireAction::Burning);
        }
    }
    varnholt::RewardLightningStrike::setStrikeFactory(nullptr);
}

TEST(ProductRewards, AvalancheRunsOnlyInWinterFromItsOrientation)
{
    ProductGame game;
    // The area spans 10 to 30 across and 20 to 60 down, so its middle is 20, 40; the start points
    // checked below derive from these numbers.
    AttributeMap attributes = area("10", "20", "30", "60", "-50", "-20", "false");
    attributes["avalancheSize"] = "2";
    attributes["startOrientation"] = "topRight";
    auto right = producttest::makeRewardAs<varnholt::RewardAvalanche>("avalanche", attributes);
    // Reusing the map is fine because the first reward read its orientation when it was made.
    attributes["startOrientation"] = "topLeft";
    auto left = producttest::makeRewardAs<varnholt::RewardAvalanche>("avalanche", attributes);

    varnholt::AvalancheParameters seen;
    int made = 0;
    varnholt::RewardAvalanche::setAvalancheFactory(
        [&](const varnholt::AvalancheParameters& parameters) -> game::map::MapObject* {
            seen = parameters;
            ++made;
            return nullptr;
        });
    std::vector<std::string> shakes;
    producttest::recordViewShakes(game, shakes);
    gametest::RecordingGameUi ui(&game);
    game.setGameUi(&ui);
    // The theme is not winter yet, so apply reports false and neither an avalanche nor a shake may
    // happen.
    EXPECT_FALSE(right->apply(&game));
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(shakes.empty());
    game.setThemeById("winter");
    ASSERT_NE(game.getTheme(), nullptr);
    ASSERT_EQ(game.getTheme()->id, "winter");
    EXPECT_TRUE(right->apply(&game));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shakes, (std::vector<std::string>{"game ui 3.500000 30.000000 0.000000"}));
    // A game without a UI has no view to shake.
    game.setGameUi(nullptr);
    EXPECT_TRUE(right->apply(&game));
    EXPECT_EQ(shakes.size(), 1u);
    game::setViewShake(nullptr);
    // The orientation topRight starts at the middle across and the bottom edge: (10 + 30) / 2 = 20
    // and 60.
    EXPECT_EQ(seen.startX, 20);
    EXPECT_EQ(seen.startY, 60);
    EXPECT_FLOAT_EQ(seen.directionX, 300.0f);
    EXPECT_FLOAT_EQ(seen.directionY, 225.0f);
    EXPECT_EQ(seen.size, 2);
    left->apply(&game);
    // The orientation topLeft starts at the right edge and the middle down: 30 and (20 + 60) / 2 =
    // 40, and its horizontal direction is reversed.
    EXPECT_EQ(seen.startX, 30);
    EXPECT_EQ(seen.startY, 40);
    EXPECT_FLOAT_EQ(seen.directionX, -300.0f);
    varnholt::RewardAvalanche::setAvalancheFactory(nullptr);
}

} // namespace
