// Quests on the headless test town: a database with one element of every objective and reward
// kind runs without dropping anything and its saved state reads back byte for byte, and the
// building objectives follow the town's buildings as they are demolished.
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/QuestTypeRegistry.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FilePath.h"
#include "tests/game/quests/QuestFixtures.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// The "or" lets a single met objective complete "watch". "gifts" keeps its rewards in onStarted,
// so they run as soon as the quest begins, in the order written: start-quest must come before
// set-quest-state, which needs "watch" to be active. A kind added here also changes the total of
// 33 objectives and 29 rewards that the first test expects.
const char* const kEveryKind = R"(<questdb>
  <quest id="watch">
    <objectives operator="or">
      <building type="town_house" count="2"/>
      <construct type="town_house" count="3"/>
      <construction-started type="town_well" include_constructed="false"/>
      <repair type="town_house"/>
      <assign type="town_workshop" trigger="is_assigned" count="1000"/>
      <deassign trigger="command"/>
      <building-stock building-name="nobody" res-slot-name="in" amount="1"/>
      <street count="2" type="dirt"/>
      <keep-building-alive target="town_house" count="1"/>
      <destroy-building target="town_well" reason="disaster" count="1000"/>
      <stock resource="wood" amount="5000"/>
      <tribute resource="wood" amount="5000"/>
      <produce resource="wood" amount="7"/>
      <global-stockyard-capacity amount="90"/>
      <buy-resource resource="wood" amount="4"/>
      <sell-resource resource="wood" amount="4"/>
      <auto-trade-buy resource="wood" amount="4"/>
      <auto-trade-sell resource="wood" amount="4"/>
      <auto-trade-buy-created resource="wood" amount="4"/>
      <auto-trade-sell-created resource="wood" amount="4"/>
      <merchant state="disabled"/>
      <happyness value="150" type="food"/>
      <season season="none"/>
      <theme theme="winter"/>
      <quest-done id="gifts"/>
      <property name="mode" value="story"/>
      <random chance="50"/>
      <flag-has-value key="gift_given" value="true"/>
      <townlevel level="30"/>
      <researched id="granary"/>
      <ui-view-opened id="shop"/>
      <ui-view-closed id="shop"/>
      <ui-button-pressed id="ok" reject="true"/>
    </objectives>
  </quest>
  <quest id="gifts">
    <onStarted>
      <debug-message message="gifts begin"/>
      <resource resource="wood" amount="10"/>
      <xp value="5"/>
      <destruct-building type="town_well" count="2"/>
      <set-durability value="50"/>
      <set-resource value="3"/>
      <center-to-building target="town_house" zoom="2"/>
      <unlock-upgrade upgrade="town_house"/>
      <start-quest id="watch"/>
      <set-quest-state id="watch" state="failed"/>
      <unlock key="gift_key"/>
      <allow key="allowed_key"/>
      <disallow key="denied_key"/>
      <set-flag key="gift_given" value="true"/>
      <set-modifier name="mod_taxes" tag="gifts" value="120"/>
      <remove-modifier-by-tag tag="nothing"/>
      <set-merchant state="unavailable" timeout="30"/>
      <set-trade-costs resource="wood" buy="110"/>
      <set-trade-costs-group name="food_resources" sell="90"/>
      <set-enable-trade resource="wood" lock="true"/>
      <set-season season="none"/>
      <switch-theme theme="winter"/>
      <weather-set-intensity type="rain" intensity="0.5"/>
      <show-tooltip target="town_house" text="T_GIFT"/>
      <close-tooltips/>
      <add-map-marker building="town_house"/>
      <remove-map-markers/>
      <scenario-finished message="T_WON"/>
      <scenario-failed/>
    </onStarted>
  </quest>
</questdb>)";

// The headless game on a small generated town whose classes the quest database can name.
struct TownGame {
    // The order matters. The built resources must be in place before the game reads its tables,
    // the town must exist before its classes can be collected, and the scratch folder comes last
    // because it takes over the resource location.
    TownGame()
    {
        vhtown::useBuiltResources();
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::generateTown(*game, {48, 60});
        // A set, because many buildings share one class and each class should enter the package
        // once.
        std::set<game::map::BuildingClass*> classes;
        for (game::map::Building* building : game->getMap()->getBuildings()) {
            classes.insert(building->getBuildingClass());
        }
        // Type names such as "town_house" in a quest file are looked up in this list, so without
        // the package the building elements would have no class to name. The package does not own
        // the classes.
        game->getTypes()->addPackage("town",
                                     game::TypesList::makeUnownedPackage(
                                         "town", std::vector<game::Type*>(classes.begin(), classes.end())));
        // The game has read its tables; from here on the resource location is a scratch folder.
        files = std::make_unique<questtest::ResourceFolder>();
        files->write("every_kind.xml", kEveryKind);
    }
    // Runs before the members are destroyed, so the subsystems shut down while both the game
    // object and the scratch folder still exist.
    ~TownGame() { game->destroySubsystems(); }

    std::unique_ptr<vhtown::HeadlessGame> game;
    std::unique_ptr<questtest::ResourceFolder> files;
};

// Counts objectives and onStarted rewards only; rewards in a quest's other lists would not show up
// in the total.
int countElements(const game::QuestDatabase& database)
{
    int count = 0;
    for (const auto& quest : database.getQuests()) {
        count += static_cast<int>(quest->objectives.size() + quest->onStartedRewards.size());
    }
    return count;
}

} // namespace

TEST(TownQuests, EveryKindIsReadTheRewardsActAndTheStateReloads)
{
    TownGame town;
    std::vector<std::string> dropped;
    game::QuestDatabase database;
    // Parsed directly first, because this call reports the dropped elements by name. The handler
    // then loads the same file again for the game itself.
    ASSERT_TRUE(game::QuestDB_XmlParser::parseFile(qvutil::FilePath("every_kind.xml", qvutil::Resources),
                                                   town.game->getTypes(), database, &dropped));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    EXPECT_EQ(countElements(database), 33 + 29);

    game::GameInstance& g = *town.game;
    ASSERT_TRUE(g.getQuestHandler()->loadDatabase("every_kind.xml"));
    // Counts every building of the town, not only the houses.
    const int houses = static_cast<int>(g.getMap()->getBuildings().size());
    game::QuestTracker* gifts =
        g.getQuestHandler()->startQuest(g.getQuestHandler()->getDatabase()->findQuest("gifts"));
    ASSERT_NE(gifts, nullptr);
    // startQuest only hands back the tracker; begin is what runs the onStarted rewards checked
    // below.
    gifts->begin();
    // Compared with "less than" because the reward asks for two wells, but the generated town may
    // hold fewer.
    EXPECT_LT(static_cast<int>(g.getMap()->getBuildings().size()), houses) << "wells demolished";
    EXPECT_TRUE(g.isKeyUnlocked("gift_key"));
    EXPECT_TRUE(g.getQuestFlags().at("gift_given"));
    EXPECT_EQ(g.getProperty("weather_rain_intensity"), "0.5");
    ASSERT_NE(g.getQuestHandler()->findActive("watch"), nullptr);
    // The town's houses meet "watch" at once, so the forced failure finds it no longer in progress.
    EXPECT_EQ(g.getQuestHandler()->findActive("watch")->getState(), game::QuestTracker::Successful);
    // Lets the trackers run for five seconds, so the saved state comes from quests in motion and
    // not from freshly started ones.
    for (int second = 0; second < 5; ++second) {
        g.update(1.0f, 1.0f);
    }

    const std::string saved = g.getQuestHandler()->save()->encode();
    // A second town of the same size, with the same quest file but none of the rewards applied.
    // Saving it straight after load must give the same bytes, so whatever load fails to restore
    // shows up as a difference.
    TownGame again;
    ASSERT_TRUE(again.game->getQuestHandler()->loadDatabase("every_kind.xml"));
    const auto chunk = game::DataChunk::decode(saved.data(), saved.size(), game::DataChunk::Reading::Strict);
    ASSERT_TRUE(chunk);
    ASSERT_TRUE(again.game->getQuestHandler()->load(*chunk));
    EXPECT_EQ(again.game->getQuestHandler()->save()->encode(), saved);
}

namespace {

// One objective of the database's kinds with its tracker, started on the town.
struct TownObjective {
    // Parser and database last only for this constructor, while the objective stays as a member
    // because its tracker works from it. The tracker gets no quest, and start already sets its
    // first state, which the tests read without an update.
    TownObjective(game::GameInstance& game, const std::string& kind, game::AttributeMap attributes)
    {
        game::QuestDatabase database;
        game::QuestDB_XmlParser parser(game.getTypes(), database);
        objective.reset(game::ObjectiveFactory::create(kind));
        EXPECT_TRUE(objective->parse(parser, attributes)) << kind;
        tracker = objective->createTracker(nullptr);
        tracker->start(&game);
    }
    // Stopped while the game still exists: a TownObjective has to be declared after its town so
    // that it is destroyed first.
    ~TownObjective() { tracker->stop(); }
    int state() const { return tracker->getState(); }

    std::unique_ptr<game::Objective> objective;
    std::unique_ptr<game::ObjectiveTracker> tracker;
};

// Returns a snapshot in the map's order. A demolition does not update it, so ask again afterwards
// instead of reusing an old list.
std::vector<game::map::Building*> townBuildings(game::GameInstance& game, const std::string& classId)
{
    std::vector<game::map::Building*> result;
    for (game::map::Building* building : game.getMap()->getBuildings()) {
        if (building->getBuildingClass()->getId() == classId) {
            result.push_back(building);
        }
    }
    return result;
}

} // namespace

TEST(TownQuests, BuildingObjectivesFollowDemolitionsAsTheirKindsSay)
{
    TownGame town;
    game::GameInstance& g = *town.game;
    const auto houses = townBuildings(g, "town_house");
    // Two houses are demolished below, and a third makes sure some are still standing when they
    // are counted again.
    ASSERT_GE(houses.size(), 3u);
    // Asking for exactly the number of houses that stand makes the loss of a single one enough to
    // miss the goal.
    const std::string all = std::to_string(houses.size());

    TownObjective present(g, "building", {{"type", "town_house"}, {"count", all}});
    TownObjective alive(g, "keep-building-alive", {{"target", "town_house"}, {"count", all}});
    // No count is given, so one house lost to fire is enough, and a loss for any other reason does
    // not count.
    TownObjective burned(g, "destroy-building", {{"target", "town_house"}, {"reason", "fire"}});
    TownObjective stock(g, "building-stock", {{"building-name", "nobody"}, {"res-slot-name", "in"}});
    TownObjective workers(g, "assign",
                          {{"type", "town_workshop"}, {"trigger", "is_assigned"}, {"count", "1"}});
    EXPECT_EQ(present.state(), game::ObjectiveTracker::Reached);
    EXPECT_EQ(alive.state(), game::ObjectiveTracker::Reached);
    EXPECT_EQ(stock.state(), game::ObjectiveTracker::Unreached);

    // One loss, three answers: "building" keeps its reached state, "keep-building-alive" loses it
    // at once, and "destroy-building" ignores a cause other than fire.
    houses[0]->demolish("disaster");
    EXPECT_EQ(present.state(), game::ObjectiveTracker::Reached) << "only additions recount";
    EXPECT_EQ(alive.state(), game::ObjectiveTracker::Unreached);
    EXPECT_EQ(burned.state(), game::ObjectiveTracker::Unreached) << "another cause";
    houses[1]->demolish("fire");
    EXPECT_EQ(burned.state(), game::ObjectiveTracker::Reached);

    // A reload counts the houses again.
    game::DataChunk chunk(0, 0, 1, 1);
    // Saved while still reached. Two houses have gone since the start, so the count made on load
    // finds two fewer than asked for, and the state falls back to unreached.
    present.tracker->save(chunk);
    present.tracker->load(chunk);
    EXPECT_EQ(present.state(), game::ObjectiveTracker::Unreached);
    EXPECT_EQ(workers.state(), game::ObjectiveTracker::Reached) << "the town's workshops have their workers";
}

namespace {

// Records each request to centre the view, so a test can check both the chosen building and the
// second argument.
struct CenteringUi : gametest::RecordingGameUi {
    using RecordingGameUi::RecordingGameUi;
    void centerOn(game::map::MapObject* object, float duration) override
    {
        centred.emplace_back(object, duration);
    }
    std::vector<std::pair<game::map::MapObject*, float>> centred;
};

// A reward of the database's kinds read against the town's types.
std::unique_ptr<game::Reward> townReward(game::GameInstance& game, const std::string& kind,
                                         game::AttributeMap attributes)
{
    // Passes the game's own type list, so attributes such as type="town_well" find the classes
    // TownGame put there.
    game::QuestDatabase database;
    game::QuestDB_XmlParser parser(game.getTypes(), database);
    std::unique_ptr<game::Reward> reward(game::RewardFactory::create(kind));
    EXPECT_TRUE(reward && reward->parse(parser, attributes)) << kind;
    return reward;
}

} // namespace

TEST(TownQuests, BuildingExperienceAndViewRewardsActOnTheTown)
{
    TownGame town;
    game::GameInstance& g = *town.game;

    // "xp" adds its points.
    const std::uint64_t experience = g.getExperience();
    EXPECT_TRUE(townReward(g, "xp", {{"value", "12"}, {"message", "T_GIFT"}})->apply(&g));
    EXPECT_EQ(g.getExperience(), experience + 12);

    // "destruct-building" takes down as many as stand and answers false when it runs out.
    const std::size_t wells = townBuildings(g, "town_well").size();
    ASSERT_GE(wells, 1u);
    // Taken before any demolition; the wells and one house are subtracted from it below.
    const std::size_t before = g.getMap()->getBuildings().size();
    // Asks for one more than there are: every well is still taken down, and false only tells that
    // the count was not met.
    EXPECT_FALSE(
        townReward(g, "destruct-building", {{"type", "town_well"}, {"count", std::to_string(wells + 1)}})
            ->apply(&g));
    // Without a count the reward takes a single house, which is the 1 in the total below.
    EXPECT_TRUE(townReward(g, "destruct-building", {{"type", "town_house"}})->apply(&g));
    EXPECT_TRUE(townBuildings(g, "town_well").empty());
    EXPECT_EQ(g.getMap()->getBuildings().size(), before - wells - 1);

    // "set-durability" wears decaying buildings down and repairs every building up.
    game::map::Building* decaying = nullptr;
    // Only a class with a decay rate can be worn down by the reward, so the test looks for one
    // instead of relying on a fixed name.
    for (game::map::Building* building : g.getMap()->getBuildings()) {
        if (building->getBuildingClass()->getDecayRate() > 0.0f) {
            decaying = building;
            break;
        }
    }
    ASSERT_NE(decaying, nullptr);
    const std::string decayingClass = decaying->getBuildingClass()->getId();
    // The value is a percentage: 40 becomes a durability of 0.4 for every building of that class.
    EXPECT_TRUE(townReward(g, "set-durability", {{"value", "40"}, {"type", decayingClass}})->apply(&g));
    for (game::map::Building* building : townBuildings(g, decayingClass)) {
        EXPECT_FLOAT_EQ(building->getDurability(), 0.4f);
    }
    // 150 is held at the full 1.0. With no type given it reaches all buildings, including the ones
    // just worn down.
    EXPECT_TRUE(townReward(g, "set-durability", {{"value", "150"}})->apply(&g));
    for (game::map::Building* building : g.getMap()->getBuildings()) {
        EXPECT_FLOAT_EQ(building->getDurability(), 1.0f) << building->getBuildingClass()->getId();
    }

    // "set-resource" fills every slot of the resource to what its stockyard can still take, and
    // empties them again.
    int woodSlots = 0;
    // Worked out before the reward runs, because each limit depends on what the stockyard holds at
    // that moment.
    std::vector<std::pair<game::eco::Stock*, float>> expected;
    for (game::map::Building* building : g.getMap()->getBuildings()) {
        for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
            game::eco::Stock* stock = slot->getStock();
            // A slot can be without a stock, so that is tested first. Resources are compared by
            // address, since each exists as one shared object.
            if (stock && stock->getResource() == &game::eco::Resources::wood) {
                // What the other goods in the same stockyard take up. With a capacity of 50 and 20
                // of other goods, asking for 1000 gives min(1000, 50 - 20) = 30; an overfull yard
                // gives 0, not a negative amount.
                const float others = stock->getStockyard()->getTotalAmount() - stock->getAmount();
                expected.emplace_back(
                    stock, std::max(0.0f, std::min(1000.0f, stock->getStockyard()->getCapacity() - others)));
                ++woodSlots;
            }
        }
    }
    // Without at least one wood slot the loops below would check nothing and still pass.
    ASSERT_GT(woodSlots, 0);
    EXPECT_TRUE(townReward(g, "set-resource", {{"value", "1000"}, {"resource", "wood"}})->apply(&g));
    for (const auto& [stock, amount] : expected) {
        EXPECT_FLOAT_EQ(stock->getAmount(), amount);
    }
    EXPECT_TRUE(townReward(g, "set-resource", {{"value", "0"}, {"resource", "wood"}})->apply(&g));
    for (const auto& entry : expected) {
        EXPECT_FLOAT_EQ(entry.first->getAmount(), 0.0f);
    }

    // "center-to-building" needs a game UI and a building the target selects.
    const auto centre = townReward(g, "center-to-building", {{"target", "town_house"}, {"zoom", "2"}});
    EXPECT_FALSE(centre->apply(&g)) << "no game UI";
    // The same reward object is applied again with a UI in place, so the change from false to true
    // comes from the UI alone.
    CenteringUi ui(&g);
    g.setGameUi(&ui);
    EXPECT_TRUE(centre->apply(&g));
    ASSERT_EQ(ui.centred.size(), 1u);
    // The houses are listed afresh because one was demolished earlier. The reward picks the first
    // of those that match.
    EXPECT_EQ(ui.centred[0].first, townBuildings(g, "town_house").front());
    // The zoom attribute arrives as the second argument of centerOn, which that interface calls a
    // duration.
    EXPECT_FLOAT_EQ(ui.centred[0].second, 2.0f);
    // A target that matches no building answers false and leaves the view alone, so the record
    // still holds one entry.
    EXPECT_FALSE(townReward(g, "center-to-building", {{"target", "no_such_building"}})->apply(&g));
    EXPECT_EQ(ui.centred.size(), 1u);
    // Cleared because the UI is destroyed before the town, whose game would otherwise keep
    // pointing at it.
    g.setGameUi(nullptr);
}
