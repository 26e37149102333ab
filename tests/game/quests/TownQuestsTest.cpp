// Quests on the headless test town: a database with one element of every objective and reward
// kind runs without dropping anything and its saved state reads back byte for byte, and the
// building objectives follow the town's buildings as they are demolished.
#include "game/instance/DataChunk.h"
#include "game/instance/GameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/quests/QuestTypeRegistry.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/files/FilePath.h"
#include "tests/game/quests/QuestFixtures.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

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
    TownGame()
    {
        vhtown::useBuiltResources();
        game = std::make_unique<vhtown::HeadlessGame>();
        vhtown::generateTown(*game, {48, 60});
        std::set<game::map::BuildingClass*> classes;
        for (game::map::Building* building : game->getMap()->getBuildings()) {
            classes.insert(building->getBuildingClass());
        }
        game->getTypes()->addPackage("town",
                                     game::TypesList::makeUnownedPackage(
                                         "town", std::vector<game::Type*>(classes.begin(), classes.end())));
        // The game has read its tables; from here on the resource location is a scratch folder.
        files = std::make_unique<questtest::ResourceFolder>();
        files->write("every_kind.xml", kEveryKind);
    }
    ~TownGame() { game->destroySubsystems(); }

    std::unique_ptr<vhtown::HeadlessGame> game;
    std::unique_ptr<questtest::ResourceFolder> files;
};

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
    ASSERT_TRUE(game::QuestDB_XmlParser::parseFile(qvutil::FilePath("every_kind.xml", qvutil::Resources),
                                                   town.game->getTypes(), database, &dropped));
    EXPECT_TRUE(dropped.empty()) << dropped.front();
    EXPECT_EQ(countElements(database), 33 + 29);

    game::GameInstance& g = *town.game;
    ASSERT_TRUE(g.getQuestHandler()->loadDatabase("every_kind.xml"));
    const int houses = static_cast<int>(g.getMap()->getBuildings().size());
    game::QuestTracker* gifts =
        g.getQuestHandler()->startQuest(g.getQuestHandler()->getDatabase()->findQuest("gifts"));
    ASSERT_NE(gifts, nullptr);
    gifts->begin();
    EXPECT_LT(static_cast<int>(g.getMap()->getBuildings().size()), houses) << "wells demolished";
    EXPECT_TRUE(g.isKeyUnlocked("gift_key"));
    EXPECT_TRUE(g.getQuestFlags().at("gift_given"));
    EXPECT_EQ(g.getProperty("weather_rain_intensity"), "0.5");
    ASSERT_NE(g.getQuestHandler()->findActive("watch"), nullptr);
    // The town's houses meet "watch" at once, so the forced failure finds it no longer in progress.
    EXPECT_EQ(g.getQuestHandler()->findActive("watch")->getState(), game::QuestTracker::Successful);
    for (int second = 0; second < 5; ++second) {
        g.update(1.0f, 1.0f);
    }

    const std::string saved = g.getQuestHandler()->save()->encode();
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
    TownObjective(game::GameInstance& game, const std::string& kind, game::AttributeMap attributes)
    {
        game::QuestDatabase database;
        game::QuestDB_XmlParser parser(game.getTypes(), database);
        objective.reset(game::ObjectiveFactory::create(kind));
        EXPECT_TRUE(objective->parse(parser, attributes)) << kind;
        tracker = objective->createTracker(nullptr);
        tracker->start(&game);
    }
    ~TownObjective() { tracker->stop(); }
    int state() const { return tracker->getState(); }

    std::unique_ptr<game::Objective> objective;
    std::unique_ptr<game::ObjectiveTracker> tracker;
};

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
    ASSERT_GE(houses.size(), 3u);
    const std::string all = std::to_string(houses.size());

    TownObjective present(g, "building", {{"type", "town_house"}, {"count", all}});
    TownObjective alive(g, "keep-building-alive", {{"target", "town_house"}, {"count", all}});
    TownObjective burned(g, "destroy-building", {{"target", "town_house"}, {"reason", "fire"}});
    TownObjective stock(g, "building-stock", {{"building-name", "nobody"}, {"res-slot-name", "in"}});
    TownObjective workers(g, "assign",
                          {{"type", "town_workshop"}, {"trigger", "is_assigned"}, {"count", "1"}});
    EXPECT_EQ(present.state(), game::ObjectiveTracker::Reached);
    EXPECT_EQ(alive.state(), game::ObjectiveTracker::Reached);
    EXPECT_EQ(stock.state(), game::ObjectiveTracker::Unreached);

    houses[0]->demolish("disaster");
    EXPECT_EQ(present.state(), game::ObjectiveTracker::Reached) << "only additions recount";
    EXPECT_EQ(alive.state(), game::ObjectiveTracker::Unreached);
    EXPECT_EQ(burned.state(), game::ObjectiveTracker::Unreached) << "another cause";
    houses[1]->demolish("fire");
    EXPECT_EQ(burned.state(), game::ObjectiveTracker::Reached);

    // A reload counts the houses again.
    game::DataChunk chunk(0, 0, 1, 1);
    present.tracker->save(chunk);
    present.tracker->load(chunk);
    EXPECT_EQ(present.state(), game::ObjectiveTracker::Unreached);
    EXPECT_EQ(workers.state(), game::ObjectiveTracker::Reached) << "the town's workshops have their workers";
}
