/*
 * Drives a game instance by hand, through frame updates, second ticks and start(), and checks the
 * outcome in its properties and in an ordered list of text lines. In the tests built on
 * GameWithMap, the probes and quest events write to the same log as the event and listeners that a
 * test adds, so one comparison of strings proves the order of steps across subsystems. Setup may
 * write to that log too, so a test clears it shortly before the call it measures. Numbers are cast
 * to int before logging, which drops fractions.
 */
#include "InstanceFixtures.h"

#include "game/eco/Economy.h"
#include "game/eco/Merchant.h"
#include "game/instance/GameEvent.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/Season.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Unit.h"

#include <gtest/gtest.h>

using game::map::MapObject;
using instancetest::GameWithMap;
using instancetest::Probe;

namespace {

struct LoggingEvent : game::GameEvent {
    LoggingEvent(game::GameInstance* game, std::vector<std::string>* log) : GameEvent(game), log(log) {}
    void onStart() override { log->push_back("event start"); }
    void update(float) override { log->push_back("event update"); }
    void saveState(glimmerix::Properties&) override {}
    void loadState(const glimmerix::Properties&) override {}
    std::vector<std::string>* log;
};

// Has no subject; the test relies on its type alone to make it leave the ticket center without an
// explicit removal.
struct TransientTicket : game::TicketInfo {
    TransientTicket() : TicketInfo(0, game::TicketTypes::DefaultTransient) {}
    const void* getSubject() const override { return nullptr; }
};

struct TicketLog : game::TicketListener {
    explicit TicketLog(std::vector<std::string>* log) : log(log) {}
    void onTicketRemoved(game::GameInstance*, const game::TicketEntry&) override
    {
        log->push_back("ticket gone");
    }
    std::vector<std::string>* log;
};

// A null season or theme is written as "-", so clearing the season after summer reads "season
// summer>-".
struct SeasonLog : game::GameListener {
    explicit SeasonLog(std::vector<std::string>* log) : log(log) {}
    void onSeasonChanged(const game::Season* previous, const game::Season* current) override
    {
        log->push_back("season " + (previous ? previous->id : std::string("-")) + ">" +
                       (current ? current->id : std::string("-")));
    }
    void onThemeChanged(const game::Theme*, const game::Theme* current) override
    {
        log->push_back("theme " + (current ? current->id : std::string("-")));
    }
    void onResearchProgress(game::GameInstance*, game::Research*, float progress) override
    {
        // Turns the fraction into whole percent: 60 of 120 seconds is 0.5 and logs as 50.
        log->push_back("research " + std::to_string(static_cast<int>(progress * 100)));
    }
    std::vector<std::string>* log;
};

int playtime(game::GameInstance& game)
{
    // The default of 0 also covers a game that has not had a second tick yet.
    return game.getProperties().get<int>("map.playtime", 0);
}

} // namespace

TEST(GameInstanceTick, AccumulatesGameTimeAndRunsAtMostOneSecondTickPerFrame)
{
    GameWithMap world;
    struct Step {
        float gameDt;
        int playtimeAfter;
    };
    // 2.5 runs one tick and keeps 1.5; a frame of 0 then runs another and keeps 0.5.
    const Step steps[] = {{2.5f, 1}, {0.0f, 2}, {0.0f, 2}, {0.4f, 2}, {0.1f, 3}, {0.0f, 3}};
    // The steps share one game, so the remainder carries over. After the third step 0.5 is left;
    // 0.4 makes 0.9, still short of a tick, and 0.1 completes the second and brings the count to
    // 3. The closing frame of 0 proves that nothing was left over.
    for (const Step& step : steps) {
        world.game.update(step.gameDt, 0.0f);
        EXPECT_EQ(playtime(world.game), step.playtimeAfter) << "after a frame of " << step.gameDt;
    }
}

TEST(GameInstanceTick, SpeedZeroRunsNoGameTickButCountsRealTime)
{
    GameWithMap world;
    // 150 frames of 1/60 s make about 2.5 s: two whole seconds counted and half a second kept.
    // Both calls get the same step, so a result of 2 rather than 5 also shows that the time is not
    // added twice.
    for (int frame = 0; frame < 150; ++frame) {
        world.game.update(0.0f, 1.0f / 60.0f);
        world.game.realtimeUpdate(1.0f / 60.0f);
    }
    EXPECT_EQ(playtime(world.game), 0);
    EXPECT_EQ(world.game.getProperties().get<int>("map.realtime", 0), 2);
    // At most one real second per call.
    world.game.realtimeUpdate(3.0f);
    // The kept half second and the 3 s make 3.5, yet the count only moves from 2 to 3.
    EXPECT_EQ(world.game.getProperties().get<int>("map.realtime", 0), 3);
}

TEST(GameInstanceTick, FrameUpdatesLastFirstThenDeletesReleasedObjects)
{
    GameWithMap world;
    Probe* first = world.addProbe("a", MapObject::EveryFrame);
    world.addProbe("b", MapObject::EveryFrame);
    Probe* self = world.addProbe("c", MapObject::EveryFrame);
    // An object queues its own removal while the pass runs; the rest of the pass is unharmed.
    self->onUpdate = [&] { world.map->releaseLater(self); };
    world.log.clear();
    world.map->getDeferredActions().post([&] { world.log.push_back("deferred"); });
    world.game.update(0.5f, 0.0f);
    // The deferred action was posted before the frame but runs after the three updates. The step
    // of 0.5 prints as 0.
    EXPECT_EQ(world.log, (std::vector<std::string>{"c update 0", "b update 0", "a update 0", "deferred"}));
    // Only a and b remain. The object behind self is deleted by now, so the pointer must not be
    // used from here on.
    EXPECT_EQ(world.map->getFrameList().size(), 2u);
    EXPECT_EQ(world.map->getObjects().front(), first);
}

// Lines up several clocks on the sixtieth tick: the season timer, the quest's holding time, the
// halfway point of the research and the sixth ten-second hook. The first 59 ticks are checked by
// counting entries; then the log is cleared and the last tick is compared line by line.
TEST(GameInstanceTick, SecondTickRunsItsStepsInOrderWithTenAndSixtySecondHooks)
{
    GameWithMap world;
    world.addProbe("slow", MapObject::EverySecond);
    world.addProbe("idle", MapObject::NoUpdate);
    world.game.addGameEvent(new LoggingEvent(&world.game, &world.log));
    TicketLog tickets(&world.log);
    world.game.getTicketCenter()->addListener(&tickets);
    SeasonLog seasons(&world.log);
    game::Research research("fin.tax.1");
    research.duration = 120.0f;
    // The game takes ownership through the unique_ptr below; this plain pointer stays usable only
    // while the game keeps the handler.
    auto* handler = new gametest::TestResearchHandler(&world.game, nullptr);
    world.game.setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
    ASSERT_TRUE(handler->startResearch(&research));
    world.game.setSeasonById("summer");
    // Winter's multiplier of 0 holds nothing here; summer ends when its 900 s would.
    world.game.setSeasonTimer(60.0f);
    world.game.addListener(&seasons);

    // A quest without objectives that must hold for 60 s succeeds in the sixtieth tick.
    world.loadQuests(R"(<questdb><quest id="hold" start="instant" ticket="false">)"
                     R"(<objectives timeout="60"/></quest></questdb>)");
    // This test never calls start(), which would otherwise start the instant quests, so it does so
    // itself.
    ASSERT_EQ(world.game.getQuestHandler()->startInstantQuests(), 1);
    // A transient ticket posted now leaves in the thirtieth tick.
    world.game.getTicketCenter()->postTicket(nullptr, std::make_shared<TransientTicket>());
    for (int i = 0; i < 59; ++i) {
        world.game.secondTick();
    }
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), "ticket gone"), 1);
    // The hook ran in ticks 10, 20, 30, 40 and 50; the sixth run belongs to the tick checked
    // below.
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), "slow tick 10"), 5);
    world.log.clear();
    world.game.secondTick();
    // Ten-second hooks run last object first and reach even the NoUpdate probe, while the refresh
    // caused by the new theme attaches objects in the order they were added. That refresh comes
    // before the theme notice, and the season notice comes last, when the theme has already
    // changed.
    EXPECT_EQ(world.log,
              (std::vector<std::string>{"quest hold 2", "slow update 1", "research 50", "event update",
                                        "idle tick 10", "slow tick 10", "slow attached", "idle attached",
                                        "theme autumn", "season summer>autumn"}));
    EXPECT_EQ(playtime(world.game), 60);
    // The 60 s set above ran down to zero, and autumn starts with its full length.
    EXPECT_EQ(world.game.getSeasonTimer(), 900.0f);
    // Both listeners are declared after world and so are destroyed before it; removing them keeps
    // the game from holding pointers to dead objects.
    world.game.removeListener(&seasons);
    world.game.getTicketCenter()->removeListener(&tickets);
}

TEST(GameInstanceTick, ResearchFinishesWhenItsTimeRunsOut)
{
    GameWithMap world;
    game::Research research("pop.geologist");
    research.duration = 3.0f;
    auto* handler = new gametest::TestResearchHandler(&world.game, nullptr);
    world.game.setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
    ASSERT_TRUE(handler->startResearch(&research));
    for (int i = 0; i < 2; ++i) {
        world.game.secondTick();
    }
    // Two of the three seconds have passed, so the research must still be open; the next tick
    // completes it.
    EXPECT_FALSE(handler->isResearched(&research));
    world.game.secondTick();
    EXPECT_TRUE(handler->isResearched(&research));
    // The finished research stops being the current one within the same tick.
    EXPECT_EQ(handler->getCurrent(), nullptr);
}

TEST(GameInstanceSeason, CycleFollowsTheRingAndTheMultiplier)
{
    GameWithMap world;
    world.game.setSeasonById("summer");
    std::vector<std::string> seen;
    for (int second = 0; second < 4 * 900; ++second) {
        const game::Season* before = world.game.getSeason();
        world.game.secondTick();
        if (world.game.getSeason() != before) {
            // The loop index starts at 0, so one is added to give the number of ticks run: the
            // change seen at index 899 is logged as 900.
            seen.push_back(world.game.getSeason()->id + "@" + std::to_string(second + 1));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"autumn@900", "winter@1800", "spring@2700", "summer@3600"}));

    // Two multipliers of 3 and 0.5 make winter last 600 s; 0 holds it.
    world.game.addModifier(3.0f, "season.winter.multiplier", "quest");
    // The factors are multiplied, not added: 3 * 0.5 = 1.5, and 900 / 1.5 = 600 ticks. A sum of
    // 3.5 would end winter after 258.
    world.game.addModifier(0.5f, "season.winter.multiplier", "weather");
    world.game.setSeasonById("winter");
    int seconds = 0;
    // The bound of 2000 ends the loop with a failed check instead of a hang if winter never
    // passes.
    while (world.game.getSeason()->id == "winter" && seconds < 2000) {
        world.game.secondTick();
        ++seconds;
    }
    EXPECT_EQ(seconds, 600);
    world.game.addModifier(0.0f, "season.spring.multiplier", "map");
    for (int i = 0; i < 1000; ++i) {
        world.game.secondTick();
    }
    EXPECT_EQ(world.game.getSeason()->id, "spring");
    // Spring began in the last tick of the loop above with 900 s. A thousand ticks would have
    // outlasted it, but with a factor of 0 the timer does not move at all.
    EXPECT_EQ(world.game.getSeasonTimer(), 900.0f);
}

TEST(GameInstanceSeason, ThemeFollowsTheSeasonUnlessSwitchedAway)
{
    GameWithMap world;
    std::vector<std::string> log;
    SeasonLog listener(&log);
    world.game.addListener(&listener);
    world.game.setSeasonById("summer");
    EXPECT_EQ(world.game.getTheme()->id, "summer");
    EXPECT_EQ(world.game.getProperties().getString("season"), "summer");
    EXPECT_EQ(world.game.getProperties().getString("theme"), "summer");

    // The same season again: no notice, the timer keeps running.
    world.game.setSeasonTimer(12.0f);
    log.clear();
    world.game.setSeasonById("summer");
    // No season has this id, so the call changes nothing and leaves summer in place.
    world.game.setSeasonById("fall");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world.game.getSeasonTimer(), 12.0f);

    world.game.setSeasonById("autumn");
    EXPECT_EQ(world.game.getTheme()->id, "autumn");
    // The season is autumn here, so this theme no longer matches it, and the next two season
    // changes leave the theme alone.
    world.game.setThemeById("summer");
    world.game.setSeasonById("winter");
    world.game.setSeasonById("spring");
    EXPECT_EQ(world.game.getTheme()->id, "summer") << "a theme switched away from the season's stays";
    // Theme and season match again, which is enough for the next season change to take the theme
    // along.
    world.game.setThemeById("spring");
    world.game.setSeasonById("summer");
    EXPECT_EQ(world.game.getTheme()->id, "summer") << "the theme follows the season again";

    log.clear();
    world.game.setSeason(nullptr);
    // Clearing the season sends no theme notice; only the season, its property and its timer are
    // reset.
    EXPECT_EQ(log, (std::vector<std::string>{"season summer>-"}));
    EXPECT_FALSE(world.game.getProperties().contains("season"));
    EXPECT_EQ(world.game.getSeasonTimer(), 0.0f);
    // A timer of 0 without a season must not make the tick start a new one.
    world.game.secondTick();
    EXPECT_EQ(world.game.getSeason(), nullptr);
    world.game.removeListener(&listener);
}

TEST(GameInstanceSeason, ThemeChangeRefreshesEveryObject)
{
    GameWithMap world;
    world.addProbe("house", MapObject::NoUpdate);
    world.log.clear();
    world.game.setThemeById("winter");
    world.game.setThemeById("winter");
    world.game.setThemeById("nowhere");
    // One entry for three calls: the first changes the theme, the second names the theme already
    // set, and the third names an unknown one.
    EXPECT_EQ(world.log, (std::vector<std::string>{"house attached"}));
    EXPECT_EQ(world.game.getTheme()->id, "winter");
}

TEST(GameInstanceLifeCycle, StartRunsTheHooksInOrderAndKeepsOnlyAValidMapUuid)
{
    // Both kinds of start share the same order and also start the instant quest; they differ only
    // in the hook the objects receive.
    for (bool newGame : {true, false}) {
        GameWithMap world;
        world.loadQuests(R"(<questdb><quest id="first" start="instant"/></questdb>)");
        world.addProbe("a", MapObject::NoUpdate);
        world.addProbe("b", MapObject::NoUpdate);
        world.game.addGameEvent(new LoggingEvent(&world.game, &world.log));
        world.game.getProperties().set("map.uuid", "../../escape");
        world.log.clear();
        world.game.start(newGame);
        const std::string hook = newGame ? " started" : " resumed";
        // The quest changes state before its start is announced, then the objects follow in the
        // order they were added, and the game event starts last.
        EXPECT_EQ(world.log, (std::vector<std::string>{"quest first 1", "quests start", "a" + hook,
                                                       "b" + hook, "event start"}));
        const std::string uuid = world.game.getMapUuid();
        EXPECT_TRUE(game::isVersion4Uuid(uuid)) << uuid;
        // The replaced id is written back to the property, so the getter and the stored value
        // agree.
        EXPECT_EQ(world.game.getProperties().getString("map.uuid"), uuid);
    }
    GameWithMap world;
    world.game.getProperties().set("map.uuid", "0f8fad5b-d9cb-469f-a165-70867728950e");
    world.game.start(false);
    EXPECT_EQ(world.game.getMapUuid(), "0f8fad5b-d9cb-469f-a165-70867728950e");
}

TEST(GameInstanceLifeCycle, UuidPatternIsChecked)
{
    EXPECT_TRUE(game::isVersion4Uuid("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    // Each string breaks one rule: empty, version digit 3, variant digit c where only 8, 9, a or b
    // may stand, a wrong separator, one digit too few, and an extra character at the end.
    for (const char* bad : {"", "0f8fad5b-d9cb-369f-a165-70867728950e",
                            "0f8fad5b-d9cb-469f-c165-70867728950e", "0f8fad5bxd9cb-469f-a165-70867728950e",
                            "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950e/"}) {
        EXPECT_FALSE(game::isVersion4Uuid(bad)) << bad;
    }
    EXPECT_NE(game::makeUuid(), game::makeUuid());
}

TEST(GameInstanceLifeCycle, ScenarioIdAndTutorial)
{
    GameWithMap world;
    world.game.getProperties().set("map", "Valley.VHM");
    // Without a scenario_id the id comes from the map's file name, with the extension cut off and
    // the letters lowered.
    EXPECT_EQ(world.game.getScenarioId(), "valley");
    EXPECT_FALSE(world.game.isTutorial());
    world.game.getProperties().set("scenario_id", "Tutorial_2");
    // An explicit scenario_id wins over the map, which is still set, and keeps its capitals.
    EXPECT_EQ(world.game.getScenarioId(), "Tutorial_2");
    EXPECT_TRUE(world.game.isTutorial());
    world.game.setSeasonTimer(42.5f);
    world.game.prepareSave();
    // The running timer reaches the properties through prepareSave(); the default of 0 would
    // expose a missing entry.
    EXPECT_EQ(world.game.getProperties().get<float>("season.timeout", 0.0f), 42.5f);
}

TEST(GameInstanceTick, MinuteTickFollowsTheSixthTenSecondTick)
{
    struct HookGame : gametest::TestGameInstance {
        void tenSecondTick() override { log.push_back("ten@" + std::to_string(playtime(*this))); }
        void minuteTick() override { log.push_back("minute@" + std::to_string(playtime(*this))); }
        std::vector<std::string> log;
    } game;
    for (int i = 0; i < 60; ++i) {
        game.secondTick();
    }
    // The hooks read the play time before the current tick is added, so the tenth tick reports 9
    // and the sixtieth 59. In that last tick the ten-second hook comes before the minute hook.
    EXPECT_EQ(game.log, (std::vector<std::string>{"ten@9", "ten@19", "ten@29", "ten@39", "ten@49", "ten@59",
                                                  "minute@59"}));
}

TEST(GameInstanceLifeCycle, EconomyIsMadeTickedRefreshedAndDeletedWithTheGame)
{
    GameWithMap world;
    EXPECT_NE(world.game.getGlobalStock(), nullptr);
    // The global stock exists from the start, but the economy appears only once setupEconomy() has
    // run.
    EXPECT_EQ(world.game.getEconomy(), nullptr);
    game::setupEconomy(world.game);
    game::eco::Economy* economy = world.game.getEconomy();
    game::eco::Merchant* merchant = world.game.getMerchant();
    ASSERT_NE(economy, nullptr);
    ASSERT_NE(merchant, nullptr);

    // The merchant's clock moves once per game second.
    merchant->setState(game::eco::Merchant::StateUnavailable);
    const float remaining = merchant->getRemaining();
    world.game.update(1.0f, 0.0f);
    EXPECT_EQ(merchant->getRemaining(), remaining - 1.0f);

    // refreshAll recomputes the economy with the new factors before it re-attaches the objects.
    economy->setTaxRate(1.0f);
    world.game.getModifiers()->add(game::Modifier("mod_taxes", "map", 2.0f));
    world.addProbe("p", MapObject::NoUpdate);
    world.log.clear();
    world.game.refreshAll();
    // The tax rate of 1 times the added factor of 2.
    EXPECT_EQ(economy->getTaxFactor(), 2.0f);
    EXPECT_EQ(world.log, (std::vector<std::string>{"p attached"}));

    // The economy goes with the subsystems; the merchant and the global stock stay until the end.
    world.game.destroySubsystems();
    // The local economy pointer is dangling from here on, while merchant may still be compared and
    // used.
    EXPECT_EQ(world.game.getEconomy(), nullptr);
    EXPECT_EQ(world.game.getMerchant(), merchant);
    EXPECT_NE(world.game.getGlobalStock(), nullptr);
}
