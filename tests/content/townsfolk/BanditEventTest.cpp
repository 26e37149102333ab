// The bandit event: the target test, the cooldown, the groups it sends from camps and the edge,
// the camps it places, and its saved keys.
#include "RaidFixtures.h"

#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/FireAction.h"
#include "framework/core/Properties.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Tile.h"

#include <cmath>
#include <cstdlib>
#include <set>

using namespace raidtest;
using varnholt::BanditController;
using varnholt::BanditEvent;
using varnholt::BanditRaidTask;

namespace {

constexpr int Any = BanditEvent::AnyIntention;

// Sets up a town in bandit mode whose tavern, church and workshop decay. The member event is
// constructed before the constructor body sets the mode, so the event has to read the mode while
// it runs, not when it is created.
struct BanditEventFixture : RaidFixture {
    BanditEventFixture()
    {
        std::srand(11);
        for (BuildingClass* type : {&tavern, &church, &workshop}) {
            type->setDecayRate(0.001f);
        }
        game.setProperty("mode", "bandits");
        varnholt::setRaidBuildingClasses({nullptr, &camp, nullptr});
    }

    std::vector<Unit*> bandits() const
    {
        std::vector<Unit*> found;
        for (Unit* unit : map.getUnits()) {
            if (BanditController::of(unit)) {
                found.push_back(unit);
            }
        }
        return found;
    }
    static BanditController& controllerOf(Unit* unit) { return *BanditController::of(unit); }

    BanditEvent event{&game};
};

} // namespace

TEST_F(BanditEventFixture, TheTargetTestByIntention)
{
    BuildingClass resourceObject{"ore", 1, 1, BuildingClass::IsResourceObject};
    resourceObject.setDecayRate(0.001f);
    BuildingClass lasting{"monument", 1, 1, 0};
    // The camp is given a decay rate so that its refusal below comes from being a camp and not
    // from never being updated.
    camp.setDecayRate(0.001f);
    varnholt::ConstructionSite siteClass("site_test", 2, 2, 0);
    Building* inn = place(tavern, 14, 14);
    Building* hall = place(church, 20, 14);
    Building* looted = place(workshop, 14, 20);
    Building* defended = place(workshop, 20, 20);
    Building* ore = place(resourceObject, 24, 18);
    Building* monument = place(lasting, 25, 20);
    Building* banditCamp = place(camp, 17, 24);
    Building* site = place(siteClass, 22, 24);
    Building* flaggedSite = place(siteClass, 12, 18);
    // Both sites refuse fire and can be robbed; the flag additionally rules out blowing the site
    // up.
    flaggedSite->setFlags(0x1);
    hall->addAction(new varnholt::FireAction(hall));
    raidOn(looted, RaidAction::KindLoot);
    // A raid of no kind blocks more than a loot raid does: under loot another thief is still
    // accepted, here every intention is refused.
    raidOn(defended, RaidAction::KindNone);

    const struct {
        Building* building;
        const char* what;
        // Expected answers for intentions 1, 2, 3 and for Any, which in these rows is true exactly
        // when at least one of the other three is.
        bool fire, steal, blowUp, any;
    } cases[] = {
        {inn, "a plain decaying building", true, true, true, true},
        {hall, "a burning building", false, true, true, true},
        {looted, "under a loot raid", false, true, false, true},
        {defended, "under a raid of no kind (a duel)", false, false, false, false},
        {ore, "a resource object", false, false, false, false},
        {monument, "never updated", false, false, false, false},
        {banditCamp, "a bandit camp", false, false, false, false},
        {site, "a construction site", false, true, true, true},
        {flaggedSite, "a flagged construction site", false, true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BanditEvent::isRaidTargetFor(1, c.building), c.fire) << c.what;
        EXPECT_EQ(BanditEvent::isRaidTargetFor(2, c.building), c.steal) << c.what;
        EXPECT_EQ(BanditEvent::isRaidTargetFor(3, c.building), c.blowUp) << c.what;
        EXPECT_EQ(BanditEvent::isRaidTargetFor(Any, c.building), c.any) << c.what;
        for (int intention : {0, 4}) {
            EXPECT_FALSE(BanditEvent::isRaidTargetFor(intention, c.building)) << c.what << " " << intention;
        }
    }
    EXPECT_FALSE(BanditEvent::isRaidTargetFor(Any, nullptr));
}

// The base cooldown is 300 + 600 x the draw, so 0.5 gives 600 and 0.0 gives 300. It is then
// multiplied by 0.8 for each camp that is not under attack, and by the cooldown modifier.
TEST_F(BanditEventFixture, EveryCampShortensTheCooldownByAFifth)
{
    script({Draws::of(0.5)});
    EXPECT_FLOAT_EQ(event.getCooldown(), 600.0f);
    place(camp, 14, 14);
    place(camp, 20, 14);
    Building* third = place(camp, 14, 20);
    game.getModifiers()->add(game::Modifier("mod_event_bandit_cooldown", "test", 2.0f));
    script({Draws::of(0.0)});
    // Three camps: 0.8 x 0.8 x 0.8 = 0.512, so the result is 2 x 300 x 0.512 = 307.2.
    EXPECT_FLOAT_EQ(event.getCooldown(), 2.0f * 300.0f * 0.512f);
    raidOn(third, RaidAction::KindDemolish);
    script({Draws::of(0.0)});
    // Two camps count now: 0.8 x 0.8 = 0.64, which gives 384.
    EXPECT_FLOAT_EQ(event.getCooldown(), 2.0f * 300.0f * 0.64f) << "a camp under attack sends nobody";
}

TEST_F(BanditEventFixture, EveryAttemptRestartsTheCooldownAlsoOneThatFindsNothing)
{
    // Off outside the bandit mode and with spawn mode 0.
    game.setProperty("mode", "normal");
    event.update(1.0f);
    EXPECT_EQ(event.timer, 0.0f);
    game.setProperty("mode", "bandits");
    event.spawnMode = 0;
    event.update(1.0f);
    EXPECT_EQ(event.timer, 0.0f);

    // Camps only, and no camp: the attempt finds no tiles and still restarts the timer.
    event.spawnMode = BanditEvent::SourceCamp;
    script({Draws::of(0.5)});
    event.update(1.0f);
    EXPECT_FLOAT_EQ(event.timer, 599.0f) << "a timer that was not set is drawn first";
    event.timer = 1.0f;
    // The update brings the timer from 1 to 0 and so starts an attempt. One draw is used up before
    // the cooldown takes the second, 0.25: 300 + 600 x 0.25 = 450.
    script({Draws::of(0.0), Draws::of(0.25)});
    event.update(1.0f);
    EXPECT_TRUE(bandits().empty());
    EXPECT_FLOAT_EQ(event.timer, 450.0f);
}

TEST_F(BanditEventFixture, AGroupTakesEveryTileOfItsCampOnceBeforeUsingOneAgain)
{
    Building* home = place(camp, 17, 17);
    const std::vector<game::map::Coordinate> access = home->getAccessTiles();
    ASSERT_GE(access.size(), 2u);
    std::set<std::pair<int, int>> accessTiles;
    for (const auto& tile : access) {
        accessTiles.insert({tile.x, tile.y});
    }
    // The far corner is listed twice; it counts once.
    const int count = static_cast<int>(accessTiles.size()) + 1;
    event.spawnBandits(BanditEvent::SourceCamp, count, BanditController::IntentionFire,
                       game::eco::Resource::findByName("wood"), 7, "building_tavern");
    const std::vector<Unit*> group = bandits();
    ASSERT_EQ(group.size(), static_cast<std::size_t>(count));
    std::set<std::pair<int, int>> used;
    for (std::size_t i = 0; i < group.size(); ++i) {
        BanditController& bandit = controllerOf(group[i]);
        // The tile to flee to is the one the bandit appeared on, so it doubles as a record of its
        // spawn tile.
        const std::pair<int, int> tile{bandit.getFleeX(), bandit.getFleeY()};
        EXPECT_EQ(accessTiles.count(tile), 1u);
        EXPECT_EQ(group[i]->getTileX(), tile.first);
        EXPECT_EQ(group[i]->getTileY(), tile.second);
        // The last bandit is left out: with ten distinct tiles, say, the first ten inserts must
        // all be new, while the eleventh has to repeat one.
        if (i + 1 < group.size()) {
            EXPECT_TRUE(used.insert(tile).second) << "no tile twice before all were used";
        }
        EXPECT_EQ(bandit.getHomeCamp(), home);
        EXPECT_EQ(bandit.getIntention(), BanditController::IntentionFire);
        EXPECT_EQ(bandit.getTargetFilter(), "building_tavern");
        EXPECT_EQ(bandit.getPreferredLoot(), game::eco::Resource::findByName("wood"));
        EXPECT_EQ(bandit.getLootAmount(), 7);
        EXPECT_EQ(group[i]->getAttributes().get("overlay").value_or(""), "bandit_fire");
        EXPECT_EQ(group[i]->getAttributes().get("body").value_or(""), "bandit");
    }
    EXPECT_EQ(used, accessTiles);
}

TEST_F(BanditEventFixture, BanditsFromTheEdgeStartWhereTheWalkableAreaMeetsTheBorder)
{
    // No headquarters: no edge, nobody comes.
    event.spawnBandits(BanditEvent::SourceOutside, 3, BanditController::IntentionLoot, nullptr, -1, "");
    EXPECT_TRUE(bandits().empty());

    Building* headquarters = place(*varnholt::getStaticBuildings().headquarters[0], 18, 18);
    ASSERT_NE(headquarters, nullptr);
    std::vector<game::map::Tile*> border;
    // Works out the expected edge separately: the fill starts on the headquarters' tile and
    // collects in border the tiles where it runs into the map's border.
    map.floodFill(game::map::Coordinate(headquarters->getTileX(), headquarters->getTileY()), &border,
                  game::map::PathFlags::Default | game::map::PathFlags::CrossBlockedBuildings);
    std::set<std::pair<int, int>> edge;
    for (const game::map::Tile* tile : border) {
        edge.insert({tile->x, tile->y});
    }
    ASSERT_FALSE(edge.empty());
    event.spawnBandits(BanditEvent::SourceAny, 3, BanditController::IntentionLoot, nullptr, -1, "");
    const std::vector<Unit*> group = bandits();
    ASSERT_EQ(group.size(), 3u);
    for (Unit* unit : group) {
        EXPECT_EQ(edge.count({unit->getTileX(), unit->getTileY()}), 1u)
            << "source 3 without a camp: the edge";
        EXPECT_EQ(controllerOf(unit).getHomeCamp(), nullptr);
        // The -1 passed as the amount must not reach the controller as it is; without a preferred
        // loot the bandits end up with 0 here.
        EXPECT_EQ(controllerOf(unit).getLootAmount(), 0) << "a drawn amount";
        EXPECT_FALSE(unit->getAttributes().get("overlay").has_value()) << "looters wear no fire";
    }
}

TEST_F(BanditEventFixture, ACampSendsItsBanditsToLayFireNearIt)
{
    Building* home = place(camp, 20, 24);
    place(church, 12, 16);
    // False tells the caller that no camp found a target. Seen from the camp's tile the church is
    // 8 tiles off on both axes, the tavern below 2 and 6.
    EXPECT_FALSE(event.sendFromCamps()) << "the church lies beyond ten tiles";
    Building* near = place(tavern, 18, 18);
    script({Draws::of(0.6)});
    ASSERT_TRUE(event.sendFromCamps());
    const std::vector<Unit*> group = bandits();
    ASSERT_EQ(group.size(), 3u) << "1 + 4 x 0.6";
    for (Unit* unit : group) {
        BanditController& bandit = controllerOf(unit);
        EXPECT_EQ(bandit.getHomeCamp(), home);
        // These bandits flee to the camp's own tile, (20, 24), whereas a group from spawnBandits
        // flees to the access tiles it started on.
        EXPECT_EQ(bandit.getFleeX(), 20);
        EXPECT_EQ(bandit.getFleeY(), 24);
        EXPECT_EQ(bandit.getBanditState(), BanditController::Idle) << "back to the camp afterwards";
        EXPECT_EQ(bandit.getIntention(), BanditController::IntentionFire);
        EXPECT_EQ(unit->getAttributes().get("overlay").value_or(""), "bandit_fire");
        ASSERT_EQ(unit->getTaskQueue().size(), 1u);
        auto* raid = dynamic_cast<BanditRaidTask*>(unit->getTaskQueue().front());
        ASSERT_NE(raid, nullptr);
        EXPECT_EQ(raid->getTargetBuilding(), near);
        EXPECT_EQ(raid->getKind(), RaidAction::KindFire);
        EXPECT_TRUE(raid->canStartRaid(near)) << "a raid the task can start";
    }
}

// With zero draws the attack sends 1 + 4 x 0 = 1 bandit. A count of exactly one shows that no
// further group was spawned in the same attempt. One camp shortens the new cooldown to 300 x 0.8 =
// 240.
TEST_F(BanditEventFixture, TheEventLetsACampAttackBeforeSpawningAndRestartsTheCooldown)
{
    place(camp, 20, 24);
    place(tavern, 18, 18);
    event.timer = 1.0f;
    script({Draws::of(0.0), Draws::of(0.0), Draws::of(0.0)});
    event.update(1.0f);
    EXPECT_EQ(bandits().size(), 1u);
    EXPECT_FLOAT_EQ(event.timer, 300.0f * 0.8f);
}

TEST(BanditCamps, NewCampsGoToTheRimOfThePlayAreaFortyFiveTilesApart)
{
    townsfolktest::TownGame game(160);
    game::map::TileMap& map = *game.getMap();
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    // The order is guard tower, bandit camp, battle ground. The classes are kept outside the game
    // object, so the last line of the test clears them again for whatever runs next.
    varnholt::setRaidBuildingClasses(
        {&statics.guardtowers[0], &statics.banditcamps[0], &statics.battleGround});
    BanditEvent event(&game);
    event.spawnCamps(2, 0);
    EXPECT_TRUE(map.getBuildings().empty()) << "no headquarters, no camps";

    game::map::Building* headquarters = statics.headquarters[0]->createBuilding(&game);
    ASSERT_TRUE(map.placeBuilding(78, 78, headquarters));
    // The first argument is the number of camps, the second the level counted from 0, so 3 asks
    // for a fourth level and places nothing.
    event.spawnCamps(2, 3);
    EXPECT_EQ(map.getBuildings().size(), 1u) << "no fourth level";
    event.spawnCamps(2, 0);
    event.spawnCamps(1, 1);
    std::vector<game::map::Building*> levelOne;
    int levelTwo = 0;
    for (game::map::Building* building : map.getBuildings()) {
        if (building->getBuildingClass() == &statics.banditcamps[0]) {
            levelOne.push_back(building);
        } else if (building->getBuildingClass() == &statics.banditcamps[1]) {
            ++levelTwo;
        }
    }
    ASSERT_EQ(levelOne.size(), 2u);
    EXPECT_EQ(levelTwo, 1);
    const int dx = levelOne[0]->getTileX() - levelOne[1]->getTileX();
    const int dy = levelOne[0]->getTileY() - levelOne[1]->getTileY();
    // Distance is the sum of both axes: at a CampDistance of 45, two camps 30 tiles apart in x and
    // 15 in y would just pass.
    EXPECT_GE(std::abs(dx) + std::abs(dy), BanditEvent::CampDistance);
    // For this map (160 + 160) x 0.25 - 16 = 64. Both camps must lie more than 60 and less than 64
    // from the centre (80, 80), counted as the sum of both axes; a camp at (80, 18) has 62 and
    // would fit.
    const float limit = (160.0f + 160.0f) * 0.25f - 16.0f;
    for (game::map::Building* camp : levelOne) {
        const float distance = std::fabs(camp->getTileX() - 80.0f) + std::fabs(camp->getTileY() - 80.0f);
        EXPECT_LT(distance, limit);
        EXPECT_GT(distance, limit - 4.0f) << "as far out as the shrunken play area allows";
    }
    EXPECT_TRUE(game.isKeyUnlocked("building_banditcamp_constructed")) << "the completion hook ran";
    map.clear();
    varnholt::setRaidBuildingClasses({});
}

TEST(BanditEventKeys, TheTimerAndSpawnModeAreSavedAndTheOldDisabledFlagIsRead)
{
    townsfolktest::TownGame game(20);
    BanditEvent event(&game);
    event.timer = 123.5f;
    event.spawnMode = BanditEvent::SourceOutside;
    glimmerix::Properties saved;
    event.saveState(saved);
    // Both values are stored as text, the mode as its number, so renumbering the sources would
    // change what existing saves mean.
    EXPECT_EQ(saved.getString(BanditEvent::TimeoutKey), "123.5");
    EXPECT_EQ(saved.getString(BanditEvent::SpawnModeKey), "2");

    BanditEvent loaded(&game);
    loaded.loadState(saved);
    EXPECT_FLOAT_EQ(loaded.timer, 123.5f);
    EXPECT_EQ(loaded.spawnMode, 2u);

    const struct {
        const char* disabled;
        std::uint32_t mode;
    } cases[] = {{"1", 0u}, {"0", 3u}, {nullptr, 2u}};
    // Each round starts from a copy of the saved keys, which hold mode 2. The old flag, when
    // present, wins over that: "1" gives mode 0 and "0" gives mode 3; without it the 2 stays.
    for (const auto& c : cases) {
        glimmerix::Properties old = saved;
        if (c.disabled) {
            old.set(BanditEvent::LegacyDisabledKey, std::string(c.disabled));
        }
        loaded.loadState(old);
        EXPECT_EQ(loaded.spawnMode, c.mode) << (c.disabled ? c.disabled : "-");
    }
    glimmerix::Properties empty;
    // NaN is neither above nor below any number, so a timer holding it could never count down to
    // zero; the load has to turn it into 0.
    empty.set(BanditEvent::TimeoutKey, std::string("nan"));
    // The event still holds 123.5 and mode 2 from the last round, so the 0 and the 3 below come
    // from this load: a missing mode key means 3.
    loaded.loadState(empty);
    EXPECT_EQ(loaded.timer, 0.0f);
    EXPECT_EQ(loaded.spawnMode, 3u);
}
