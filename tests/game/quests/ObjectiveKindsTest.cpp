/*
 * Takes quest objectives through their life: created by kind name, parsed from attributes, tracked
 * on a test game, and partly saved and loaded again. The tests start trackers, change stocks or
 * send the game's notifications, then compare state, count and progress. Trackers hang on the game
 * they were started on, so each test declares its game before its trackers, which are then stopped
 * and destroyed first. The remaining tests look at the parsed objective alone, at its target, icon
 * and description.
 */
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/quests/ObjectivesBuildings.h"
#include "game/quests/ObjectivesGameState.h"
#include "game/quests/ObjectivesGoods.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestKinds.h"
#include "game/quests/QuestTypeRegistry.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/UnitClass.h"
#include "platform/chunks/DataChunk.h"
#include "tests/game/quests/QuestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using game::AttributeMap;
using game::ObjectiveTracker;

namespace {

// Registers the kinds on each call, so tests may run alone or in any order. An unknown name and
// attributes that the objective refuses both give null, and callers that use the result unchecked
// must pass attributes that parse.
std::unique_ptr<game::Objective> makeObjective(const std::string& name, AttributeMap attributes)
{
    game::registerQuestKinds();
    game::QuestDatabase database;
    game::QuestDB_XmlParser parser(nullptr, database);
    std::unique_ptr<game::Objective> objective(game::ObjectiveFactory::create(name));
    if (!objective || !objective->parse(parser, attributes)) {
        return nullptr;
    }
    return objective;
}

// One objective with its tracker, started on a game with an economy (no quest tracker above it).
struct Tracked {
    // If parsing fails there is no tracker, and state() would then go through a null pointer, so
    // this is meant for attributes that are known to parse.
    Tracked(game::GameInstance& game, const std::string& name, AttributeMap attributes)
        : objective(makeObjective(name, std::move(attributes)))
    {
        if (objective) {
            tracker = objective->createTracker(nullptr);
            tracker->start(&game);
        }
    }
    ~Tracked()
    {
        // Ends the tracker's run while the game still exists, since a Tracked is declared after
        // its game.
        if (tracker) {
            tracker->stop();
        }
    }
    int state() const { return tracker->getState(); }
    // Saves the tracker and loads the bytes into a fresh tracker of the same objective.
    std::unique_ptr<ObjectiveTracker> reload(game::GameInstance& game)
    {
        game::DataChunk chunk(0, 0, 1, 1);
        tracker->save(chunk);
        // Goes through real bytes instead of handing the chunk over, so that encoding and decoding
        // are tested as well.
        const std::string bytes = chunk.encode();
        const auto back =
            game::DataChunk::decode(bytes.data(), bytes.size(), game::DataChunk::Reading::Strict);
        auto fresh = objective->createTracker(nullptr);
        // Started first and loaded second, so the saved values must replace whatever the start has
        // worked out. For a random objective this means replacing a new draw.
        fresh->start(&game);
        fresh->load(*back);
        return fresh;
    }

    std::unique_ptr<game::Objective> objective;
    // Declared after the objective that created it, so it is destroyed before it.
    std::unique_ptr<ObjectiveTracker> tracker;
};

struct EconomyGame {
    // The economy is set up through the callback that the test game takes, which gives the game
    // the town stocks used below.
    EconomyGame() : game([](gametest::TestGameInstance& g) { game::setupEconomy(g); }) {}
    game::eco::Stock* wood() { return game.getGlobalStock()->getStock(&game::eco::Resources::wood); }
    gametest::TestGameInstance game;
};

std::uint32_t fixedDraw()
{
    // Exactly half of the 32-bit range, so a draw stands for 50 percent.
    return 0x80000000u;
}

} // namespace

TEST(ObjectiveKinds, ParseDropsExactlyWhatCannotWork)
{
    struct Case {
        const char* name;
        AttributeMap attributes;
        bool parses;
        // Compared just for rows that parse; the others hold 0 as a filler.
        float target;
    };
    // Numbers are read from the front: "12abc" gives a target of 12, while "abc" gives 0 and is
    // refused as a count. Zero is not refused everywhere, since destroying buildings accepts it,
    // and keeping them alive even turns -2 into 0. For happiness "50" is a target of 50 but "50%"
    // leaves the target at 0, and 250 is out of range. "none" is a valid season but not a valid
    // theme, and the merchant's state must be in lower case.
    const std::vector<Case> cases = {
        {"building", {{"count", "0"}}, false, 0},
        {"building", {}, true, 1},
        {"construct", {{"type", "residence"}, {"count", "abc"}}, false, 0},
        {"assign", {{"count", "3"}, {"trigger", "is_assigned"}}, true, 3},
        {"building-stock", {{"building-name", "mill"}}, false, 0},
        {"building-stock", {{"building-name", "mill"}, {"res-slot-name", "in"}, {"amount", "5"}}, true, 5},
        {"street", {}, false, 0},
        {"street", {{"count", "4"}, {"type", "dirt"}}, true, 4},
        {"street", {{"count", "4"}, {"type", "marble"}}, false, 0},
        {"keep-building-alive", {{"count", "-2"}}, true, 0},
        {"destroy-building", {{"count", "0"}}, true, 0},
        {"stock", {{"resource", "wood"}, {"amount", "12abc"}}, true, 12},
        {"stock", {{"resource", "wood"}, {"amount", "-5"}}, false, 0},
        {"tribute", {{"resource", "nothing"}, {"amount", "5"}}, false, 0},
        {"produce", {{"resource", "wood"}}, false, 0},
        {"auto-trade-sell-created", {{"resource", "wood"}, {"amount", "3"}}, true, 3},
        {"global-stockyard-capacity", {{"amount", "80"}}, true, 80},
        {"global-stockyard-capacity", {{"type", "absolute"}}, false, 0},
        {"merchant", {{"state", "Available"}}, false, 0},
        {"merchant", {{"state", "available"}}, true, 0},
        {"happyness", {{"value", "250"}}, false, 0},
        {"happyness", {{"value", "50%"}}, true, 0},
        {"happyness", {{"value", "50"}}, true, 50},
        {"season", {{"season", "none"}}, true, 1},
        {"season", {{"season", "monsoon"}}, false, 0},
        {"theme", {{"theme", "none"}}, false, 0},
        {"quest-done", {}, false, 0},
        {"property", {{"value", "x"}}, false, 0},
        {"random", {{"chance", ""}}, false, 0},
        {"flag-has-value", {}, true, 0},
        {"townlevel", {{"level", "0"}}, false, 0},
        {"townlevel", {{"level", "3"}}, true, 3},
        {"researched", {{"id", "granary"}}, true, 1},
        {"ui-view-opened", {{"id", ""}}, false, 0},
        {"ui-button-pressed", {{"id", "ok"}, {"reject", "true"}}, true, 1},
    };
    for (const Case& c : cases) {
        const auto objective = makeObjective(c.name, c.attributes);
        // Naming the kind in the message is needed because a loop over many rows would not show
        // which one failed.
        EXPECT_EQ(objective != nullptr, c.parses) << c.name;
        if (objective) {
            EXPECT_FLOAT_EQ(objective->getTargetValue(), c.target) << c.name;
        }
    }
}

TEST(ObjectiveKinds, IconsAndDescriptionsNameTheirSubject)
{
    std::string text;
    // The type picks the icon of one need; without a type the general happiness icon is used.
    makeObjective("happyness", {{"value", "40"}, {"type", "food"}})->getDefaultIcon(text);
    EXPECT_EQ(text, "satisfaction_icon_food.png");
    makeObjective("happyness", {{"value", "40"}})->getDefaultIcon(text);
    EXPECT_EQ(text, "quest_icon_categories_happiness.png");
    makeObjective("street", {{"count", "1"}, {"type", "stone"}})->getDefaultIcon(text);
    EXPECT_EQ(text, "quest_icon_categories_street_stone.png");
    makeObjective("street", {{"count", "1"}, {"type", "stone"}})->getDefaultDescription(text);
    EXPECT_EQ(text, "T_STATISTICS_MENU_QUESTS_OBJECTIVE_STREETS_STONE");
    makeObjective("stock", {{"resource", "wood"}, {"amount", "1"}})->getDefaultIcon(text);
    EXPECT_EQ(text, "res_wood.png");
    makeObjective("global-stockyard-capacity", {{"amount", "1"}})->getDefaultIcon(text);
    EXPECT_EQ(text, "info_icon_stock_crates.png");
}

TEST(ObjectiveKinds, GameStateKindsFollowTheGame)
{
    EconomyGame world;
    auto& g = world.game;

    Tracked happy(g, "happyness", {{"value", "50%"}});
    EXPECT_EQ(happy.state(), ObjectiveTracker::Reached);
    EXPECT_FLOAT_EQ(happy.tracker->getProgress(), 1.0f);
    // No value is given, so the flag is expected to be false. Starting the tracker enters the
    // missing flag as false, which is why the objective is reached at once and the name can be
    // found in the map.
    Tracked flag(g, "flag-has-value", {{"key", "seen"}});
    EXPECT_EQ(flag.state(), ObjectiveTracker::Reached);
    EXPECT_EQ(g.getQuestFlags().count("seen"), 1u);
    // The map is changed before the notification, so that a tracker asking the game sees the same
    // value as the one it is told.
    g.getQuestFlags()["seen"] = true;
    g.notifyQuestFlagChanged("seen", true);
    EXPECT_EQ(flag.state(), ObjectiveTracker::Unreached);

    g.getProperties().set("mode", "story");
    Tracked property(g, "property", {{"name", "mode"}, {"value", "story"}});
    // A missing property equals an expected value that was not given, so this is reached without
    // the property being set.
    Tracked empty(g, "property", {{"name", "missing"}});
    EXPECT_EQ(property.state(), ObjectiveTracker::Reached);
    EXPECT_EQ(empty.state(), ObjectiveTracker::Reached);

    Tracked level(g, "townlevel", {{"level", "3"}});
    // Follows the game's own town level instead of assuming the level a test game begins with.
    EXPECT_EQ(level.state(), g.getTownLevel() >= 3 ? ObjectiveTracker::Reached : ObjectiveTracker::Unreached);
    // An unknown research id is no error; the objective just stays open.
    Tracked research(g, "researched", {{"id", "no_such_research"}});
    EXPECT_EQ(research.state(), ObjectiveTracker::Unreached);
}

TEST(ObjectiveKinds, RandomDrawsOnceAndKeepsItsOutcomeThroughASave)
{
    EconomyGame world;
    // The draw happens when a tracker starts, so the fixed source is needed for these four lines
    // alone. It is taken away before the reloads, whose own draws could then come out differently,
    // and the saved result has to win.
    game::map::setRandomSource(&fixedDraw);
    Tracked sure(world.game, "random", {{"chance", "100"}});
    Tracked never(world.game, "random", {{"chance", "0"}});
    // The draw of 50 percent meets a chance of 50 but misses 49.9, so the limit itself still
    // counts as a hit. A miss is Failed, not Unreached.
    Tracked half(world.game, "random", {{"chance", "50"}});
    Tracked under(world.game, "random", {{"chance", "49.9"}});
    game::map::setRandomSource(nullptr);
    EXPECT_EQ(sure.state(), ObjectiveTracker::Reached);
    EXPECT_EQ(never.state(), game::QuestTracker::Failed);
    EXPECT_EQ(half.state(), ObjectiveTracker::Reached);
    EXPECT_EQ(under.state(), game::QuestTracker::Failed);
    EXPECT_EQ(half.reload(world.game)->getState(), ObjectiveTracker::Reached);
    EXPECT_EQ(under.reload(world.game)->getState(), game::QuestTracker::Failed);
}

TEST(ObjectiveKinds, StockAndTributeFollowTheUnreservedAmount)
{
    EconomyGame world;
    game::eco::Stock* wood = world.wood();
    // Room for 1000 units keeps the capacity from cutting the amounts added below; the new base
    // takes effect through updateCapacity().
    wood->getStockyard()->setBaseCapacity(1000.0f);
    wood->getStockyard()->updateCapacity();
    wood->setClamped(0.0f);
    Tracked stock(world.game, "stock", {{"resource", "wood"}, {"amount", "10"}});
    Tracked tribute(world.game, "tribute", {{"resource", "wood"}, {"amount", "20"}});
    EXPECT_EQ(stock.state(), ObjectiveTracker::Unreached);
    wood->add(10.0f);
    EXPECT_EQ(stock.state(), ObjectiveTracker::Reached);
    // Leaves 9.5, which still passes for 10; the next half unit leaves 9.0 and the objective is
    // open again. Being reached is therefore not final here.
    wood->add(-0.5f);
    EXPECT_EQ(stock.state(), ObjectiveTracker::Reached);
    wood->add(-0.5f);
    EXPECT_EQ(stock.state(), ObjectiveTracker::Unreached);
    // Brings the stock from 9 to 25, above the 20 the tribute asks for.
    wood->add(16.0f);
    EXPECT_EQ(tribute.state(), ObjectiveTracker::Reached);
    // A failed quest takes nothing, so 25 remain; a successful one pays the tribute of 20 and
    // leaves 5.
    EXPECT_TRUE(tribute.tracker->questFinished(game::QuestTracker::Failed));
    EXPECT_FLOAT_EQ(wood->getAmount(), 25.0f);
    EXPECT_TRUE(tribute.tracker->questFinished(game::QuestTracker::Successful));
    EXPECT_FLOAT_EQ(wood->getAmount(), 5.0f);

    // A resource without a town stock stays unreached, and stops without harm.
    Tracked none(world.game, "stock", {{"resource", "prestige"}, {"amount", "1"}});
    Tracked noTribute(world.game, "tribute", {{"resource", "prestige"}, {"amount", "1"}});
    // Checked just when the game has no prestige stock, as the expectations make no sense
    // otherwise.
    if (!world.game.getGlobalStock()->getStock(&game::eco::Resources::prestige)) {
        EXPECT_EQ(none.state(), ObjectiveTracker::Unreached);
        EXPECT_FLOAT_EQ(noTribute.tracker->getProgress(), 0.0f);
        // False tells the caller that the tribute could not be paid, even though the quest
        // succeeded.
        EXPECT_FALSE(noTribute.tracker->questFinished(game::QuestTracker::Successful));
    }
}

TEST(ObjectiveKinds, StockyardFillIsRoundedPercentAndIgnoresItsOwnLeaving)
{
    EconomyGame world;
    auto yard = world.game.getGlobalStock()->getStockyard();
    ASSERT_TRUE(yard);
    // The stocks share one yard, so they are all emptied to let the wood alone decide how full it
    // is.
    for (game::eco::Stock* stock : yard->getStocks()) {
        stock->setClamped(0.0f);
    }
    yard->setBaseCapacity(500.0f);
    yard->updateCapacity();
    // 399 of 500 is 79.8 percent, which rounds to 80 and reaches the first objective. The absolute
    // one compares 399 with 400 and does not round up.
    world.wood()->setClamped(399.0f);
    Tracked percent(world.game, "global-stockyard-capacity", {{"amount", "80"}});
    Tracked absolute(world.game, "global-stockyard-capacity", {{"amount", "400"}, {"type", "absolute"}});
    EXPECT_EQ(percent.state(), ObjectiveTracker::Reached);
    EXPECT_EQ(static_cast<game::ObjectiveGlobalStockyardCapacityTracker*>(absolute.tracker.get())->getValue(),
              399);
    EXPECT_EQ(absolute.state(), ObjectiveTracker::Unreached);
    // Stopping must not change the result, and a stopped tracker no longer follows the stock, so
    // emptying it leaves the state as it is.
    percent.tracker->stop();
    EXPECT_EQ(percent.state(), ObjectiveTracker::Reached);
    world.wood()->setClamped(0.0f);
    EXPECT_EQ(percent.state(), ObjectiveTracker::Reached);
}

TEST(ObjectiveKinds, TradesCountWholeUnitsInTheirDirection)
{
    EconomyGame world;
    auto& g = world.game;
    const game::eco::Resource* wood = &game::eco::Resources::wood;
    Tracked buy(g, "buy-resource", {{"resource", "wood"}, {"amount", "2"}});
    Tracked sell(g, "sell-resource", {{"resource", "wood"}, {"amount", "2"}});
    Tracked autoBuy(g, "auto-trade-buy", {{"resource", "wood"}, {"amount", "2"}});
    Tracked sellOrder(g, "auto-trade-sell-created", {{"resource", "wood"}, {"amount", "3"}});
    Tracked buyOrder(g, "auto-trade-buy-created", {{"resource", "wood"}, {"amount", "3"}});
    // The cast is unchecked, so pass just trackers of the trade kinds.
    auto count = [](Tracked& t) {
        return static_cast<game::ObjectiveTradeResourceTracker*>(t.tracker.get())->getCount();
    };

    // Each trade is cut to whole units by itself: 0.5 and 0.7 both give 0, although together they
    // make 1.2. The 2.5 that follow count as 2.
    g.notifyResourcesTraded(game::eco::ResourceList{{wood, 0.5f}});
    g.notifyResourcesTraded(game::eco::ResourceList{{wood, 0.7f}});
    EXPECT_EQ(count(buy), 0);
    g.notifyResourcesTraded(game::eco::ResourceList{{wood, 2.5f}});
    EXPECT_EQ(count(buy), 2);
    EXPECT_EQ(buy.state(), ObjectiveTracker::Reached);
    EXPECT_EQ(count(sell), 0);
    // The sign gives the direction: minus 3 wood is a sale and does not count as buying. The 9
    // stone were bought but are another resource.
    g.notifyAutoTradeExecuted(game::eco::ResourceList{{wood, -3.0f}, {&game::eco::Resources::stone, 9.0f}});
    EXPECT_EQ(count(autoBuy), 0);
    // For orders the direction comes from the second argument, not from the sign, so the same 3
    // wood count for the sell order and not for the buy order.
    g.notifyAutoTradeSet(game::eco::ResourceList{{wood, 3.0f}}, 1);
    EXPECT_EQ(sellOrder.state(), ObjectiveTracker::Reached);
    EXPECT_EQ(count(buyOrder), 0);
    EXPECT_EQ(buy.reload(g)->getState(), ObjectiveTracker::Reached);
}

TEST(ObjectiveKinds, ProduceClampsToTheAmountAndCountsKeepThroughSaves)
{
    EconomyGame world;
    auto& g = world.game;
    Tracked produce(g, "produce", {{"resource", "wood"}, {"amount", "50"}});
    // Another resource adds nothing, even though 80 would be more than enough.
    g.notifyResourceProduced(nullptr, &game::eco::Resources::stone, 80.0f);
    EXPECT_EQ(produce.state(), ObjectiveTracker::Unreached);
    g.notifyResourceProduced(nullptr, &game::eco::Resources::wood, 80.0f);
    EXPECT_EQ(produce.state(), ObjectiveTracker::Reached);
    // 80 produced for a target of 50 show as full progress, not as 1.6.
    EXPECT_FLOAT_EQ(produce.tracker->getProgress(), 1.0f);

    Tracked construct(g, "construct", {{"count", "3"}});
    Tracked streets(g, "street", {{"count", "3"}});
    // Streets count their tiles.
    g.notifyStreetConstructed({}, 'g');
    for (int i = 0; i < 2; ++i) {
        // Upgrades count as construction here, and without a type filter the tracker must cope
        // with a null building.
        g.notifyBuildingUpgraded(nullptr);
    }
    g.notifyStreetConstructed({{1.0f, 1.0f}}, 'g');
    g.notifyStreetConstructed({{2.0f, 1.0f}}, 'g');
    auto reloaded = construct.reload(g);
    // Two upgrades out of three were saved, so the loaded tracker must go on from 2.
    EXPECT_EQ(static_cast<game::ObjectiveBuildingConstructedTracker*>(reloaded.get())->getCount(), 2);
    EXPECT_EQ(reloaded->getState(), ObjectiveTracker::Unreached);
    // reload() returns a started tracker that no Tracked looks after, so it is stopped by hand.
    reloaded->stop();
    EXPECT_EQ(streets.state(), ObjectiveTracker::Unreached);
    // One street of two tiles takes the count from 2 to 4, past the target of 3. The other street
    // letter counts too, because the objective names no type.
    g.notifyStreetConstructed({{3.0f, 1.0f}, {4.0f, 1.0f}}, 's');
    EXPECT_EQ(streets.state(), ObjectiveTracker::Reached);
}

TEST(ObjectiveKinds, GeneratedSheetsHoldEveryDefaultIcon)
{
    // A file that cannot be opened gives an empty text, not an error.
    auto read = [](const std::string& relative) {
        std::ifstream in(std::string(VH_RESOURCE_DIR) + "/" + relative);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The sheets are joined because an icon may be in any one of them.
    const std::string sheets = read("images/hud/quest_objectives.xml") + read("images/hud/resources.xml") +
                               read("images/hud/hud_topbar.xml");
    // Stops here if no sheet was read at all, instead of reporting every icon as missing.
    ASSERT_NE(sheets.find("TextureAtlas"), std::string::npos);
    const std::vector<std::pair<const char*, AttributeMap>> objectives = {
        {"building", {}},
        {"repair", {}},
        {"assign", {}},
        {"street", {{"count", "1"}}},
        {"street", {{"count", "1"}, {"type", "dirt"}}},
        {"street", {{"count", "1"}, {"type", "stone"}}},
        {"keep-building-alive", {}},
        {"destroy-building", {}},
        {"global-stockyard-capacity", {{"amount", "1"}}},
        {"happyness", {{"value", "1"}}},
        {"produce", {{"resource", "planks"}, {"amount", "1"}}},
        {"tax-collected", {{"amount", "1"}}},
        {"population", {{"count", "1"}}},
        {"unemployed", {{"amount", "1"}}},
        {"soldiers-in-town", {}},
        {"coverage", {}},
        {"townies-sick", {{"amount", "1"}}},
        {"buildings-on-fire", {{"amount", "1"}}},
        {"raid-defeated", {}},
    };
    std::vector<std::string> icons;
    for (const auto& [name, attributes] : objectives) {
        std::string icon;
        makeObjective(name, attributes)->getDefaultIcon(icon);
        icons.push_back(icon);
    }
    // The needs have icons of their own, so each is asked for by its type in addition to the
    // general one.
    for (const char* need : {"food", "water", "decay", "deco", "market", "entertainment", "religion",
                             "cloths", "jewelry", "tavern", "juice", "brew"}) {
        std::string icon;
        makeObjective("happyness", {{"value", "1"}, {"type", need}})->getDefaultIcon(icon);
        icons.push_back(icon);
    }
    for (const std::string& icon : icons) {
        // Searching with the attribute name and both quotes asks for the whole name, so an icon
        // whose name merely contains this one does not pass.
        EXPECT_NE(sheets.find("n=\"" + icon + "\""), std::string::npos) << icon;
    }
}

namespace {

// A job that takes any unit and has just a name, which is what the "class" filter of an assign
// objective is compared with.
struct NamedJob : game::map::UnitClass {
    explicit NamedJob(const std::string& id) { setName(id); }
    bool accepts(game::map::Unit*) override { return true; }
};

} // namespace

TEST(ObjectiveKinds, AssignCommandsCountOnlyTheFilteredJob)
{
    EconomyGame world;
    auto& g = world.game;
    game::map::BuildingClass millClass("mill", 1, 1, 0);
    game::map::Building mill(&g, "mill", &millClass);
    NamedJob smith("smith");
    NamedJob baker("baker");

    // The first two listen for commands, with and without a job filter. The third has no trigger
    // and so waits for units that take up work, with a default count of 1.
    Tracked filtered(g, "assign", {{"trigger", "command"}, {"class", "smith"}, {"count", "2"}});
    Tracked any(g, "assign", {{"trigger", "command"}, {"count", "3"}});
    Tracked taken(g, "assign", {{"class", "smith"}});
    const auto count = [](Tracked& tracked) {
        return static_cast<game::ObjectiveBuildingAssignedTracker*>(tracked.tracker.get())->getCount();
    };
    g.notifyUnitAssigning(nullptr, &mill, &baker);
    // A command may carry no job at all, which must not match the filter or crash the tracker.
    g.notifyUnitAssigning(nullptr, &mill, nullptr);
    EXPECT_EQ(count(filtered), 0) << "another job, or none, is not the filtered one";
    g.notifyUnitAssigning(nullptr, &mill, &smith);
    EXPECT_EQ(count(filtered), 1);
    g.notifyUnitAssigning(nullptr, &mill, &smith);
    EXPECT_EQ(filtered.state(), ObjectiveTracker::Reached);
    // Counts the baker, the empty job and the smith twice, so the count runs past its target of 3
    // and is not capped.
    EXPECT_EQ(count(any), 4) << "without a filter every command counts";
    EXPECT_EQ(count(taken), 0) << "commands are not units taking up work";
    g.notifyUnitAssigned(nullptr, &mill, &baker);
    EXPECT_EQ(taken.state(), ObjectiveTracker::Reached) << "the filter has no effect on units taking up work";
}
