/*
 * Builds whole towns in a headless game and checks what stands in them and how they live on. Each
 * test makes its own HeadlessGame and fills it with generateTown, whose options choose size,
 * quarters, unit count and seed. Some tests read the map straight after generation; the others set
 * the season, call start and advance the game by hand in fixed steps, so the frame count times the
 * step gives the game time, whatever the machine's speed. Buildings and units are reached through
 * the game's map, so pointers to them are used only before destroySubsystems.
 */
#include "tools/headless/town/TownGenerator.h"
#include "content/buildings/ResidenceBase.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/HunterUnit.h"
#include "content/townsfolk/TownieController.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitTask.h"
#include "platform/chunks/DataChunk.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/WinterRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

TEST(TownGenerator, FillsTheMapTheSameWayEveryTime)
{
    // Both games live side by side with default options, so anything the first generation left in
    // shared state and the second picked up would show as a difference below.
    vhtown::HeadlessGame first;
    vhtown::HeadlessGame second;
    const vhtown::TownSummary a = vhtown::generateTown(first);
    const vhtown::TownSummary b = vhtown::generateTown(second);
    EXPECT_EQ(first.getMap()->getWidth(), 128);
    EXPECT_GE(a.buildings, 500);
    EXPECT_EQ(static_cast<size_t>(a.buildings), first.getMap()->getBuildings().size());
    EXPECT_GT(a.streetTiles, 0);
    EXPECT_GT(a.perSecondObjects, 0);
    EXPECT_GT(a.perFrameObjects, 0) << "construction sites run every frame";
    EXPECT_EQ(a.buildings, b.buildings);
    EXPECT_EQ(a.streetTiles, b.streetTiles);
    // Buildings are compared by their place in the list, so the order in which they were put up
    // has to agree as well as their tiles. ASSERT ends the test at the first difference, since one
    // shifted building could make many later pairs differ too.
    for (size_t i = 0; i < first.getMap()->getBuildings().size(); ++i) {
        const game::map::Building* x = first.getMap()->getBuildings()[i];
        const game::map::Building* y = second.getMap()->getBuildings()[i];
        ASSERT_EQ(x->getTileX(), y->getTileX());
        ASSERT_EQ(x->getTileY(), y->getTileY());
    }
}

namespace {

vhtown::TownOptions everyKindTown(int size)
{
    vhtown::TownOptions options;
    options.size = size;
    options.everyKind = true;
    return options;
}

} // namespace

// The parameter is the whole set of options, so the same checks run on the plain town and on the
// every-kind towns of 128 and 96 tiles.
class TownConnectivity : public ::testing::TestWithParam<vhtown::TownOptions> {};

INSTANTIATE_TEST_SUITE_P(TownGenerator, TownConnectivity,
                         ::testing::Values(vhtown::TownOptions(), everyKindTown(128), everyKindTown(96)));

TEST_P(TownConnectivity, EveryUnitCanReachEveryStreetAndEveryBuildingAndEveryWorkerHasWork)
{
    using namespace game::map;
    vhtown::HeadlessGame game;
    vhtown::generateTown(game, GetParam());
    TileMap& map = *game.getMap();
    // The street connections, kept up tile by tile around each change, are those of the whole
    // map worked out again.
    std::vector<std::uint8_t> masks;
    // The masks are copied before the recalculation, which writes to the same tile fields;
    // afterwards there would be nothing left to compare with. They are stored row by row, so on a
    // map 128 wide the tile 3,2 is entry 2 * 128 + 3 = 259, and the second loop counts i in the
    // same order.
    for (int y = 0; y < map.getHeight(); ++y) {
        for (int x = 0; x < map.getWidth(); ++x) {
            masks.push_back(map.getTile(x, y)->streetConnections);
        }
    }
    map.updateStreetConnections(false);
    for (int y = 0, i = 0; y < map.getHeight(); ++y) {
        for (int x = 0; x < map.getWidth(); ++x, ++i) {
            ASSERT_EQ(map.getTile(x, y)->streetConnections, masks[static_cast<size_t>(i)]) << x << "," << y;
        }
    }
    // One flood from any street tile is enough: if the streets fell into two parts, the tiles of
    // the other part would be missing from the result. The town must have at least one street
    // tile, as the first one is dereferenced.
    const Tile* start = *map.getStreetTiles().begin();
    const std::vector<Tile*> reached =
        map.floodFill(Coordinate(start->x, start->y), nullptr, PathFlags::Default);
    const std::set<const Tile*> network(reached.begin(), reached.end());
    for (const Tile* street : map.getStreetTiles()) {
        ASSERT_TRUE(network.count(street))
            << "street tile " << street->x << "," << street->y << " is cut off";
    }
    for (const Unit* unit : map.getUnits()) {
        ASSERT_TRUE(network.count(map.getTile(unit->getTileX(), unit->getTileY())))
            << "a unit starts cut off at " << unit->getTileX() << "," << unit->getTileY();
    }
    // Every worker's job has work for it at the start; hunters wait for game, which the generated
    // town has none of.
    // (The every-kind town's carriers, miners and fishers wait for goods, deposits and fish.)
    for (Unit* unit : GetParam().everyKind ? std::vector<Unit*>() : map.getUnits()) {
        // (The women's household, which their homes give them, is no regular job.)
        if (unit->getJob() && unit->getJob()->isRegularJob() &&
            !dynamic_cast<const varnholt::HunterUnit*>(unit->getJob())) {
            // makeTask hands over a new task that is not given to the unit here, so the unique_ptr
            // frees it and the unit's own tasks stay as they were.
            const std::unique_ptr<UnitTask> task(unit->getJob()->makeTask(unit));
            EXPECT_NE(task, nullptr) << "a worker without work at "
                                     << unit->getWorkplace()->getBuildingClass()->getId();
        }
    }
    // A unit walks into a building from a reachable tile beside it.
    for (const Building* building : map.getBuildings()) {
        // Each tile of the building is tried from the nine tiles around and including it until one
        // step works, so a building of 2 x 3 tiles takes at most 54 tries. Tiles beyond the map's
        // edge come back as null and are passed over, and a step cost of zero means that the step
        // is not possible.
        bool enterable = false;
        for (int x = building->getTileX(); x < building->getTileX() + building->getWidth() && !enterable;
             ++x) {
            for (int y = building->getTileY(); y < building->getTileY() + building->getHeight() && !enterable;
                 ++y) {
                for (int dx = -1; dx <= 1 && !enterable; ++dx) {
                    for (int dy = -1; dy <= 1 && !enterable; ++dy) {
                        const Tile* from = map.getTile(x + dx, y + dy);
                        enterable =
                            from && network.count(from) &&
                            map.getStepCost(from->x, from->y, x, y, true, PathFlags::Default, nullptr);
                    }
                }
            }
        }
        EXPECT_TRUE(enterable) << building->getBuildingClass()->getId() << " at " << building->getTileX()
                               << "," << building->getTileY() << " cannot be entered";
    }
    game.destroySubsystems();
}

TEST(TownGenerator, RunsHeadlessThroughTheTenSecondPass)
{
    vhtown::HeadlessGame game;
    vhtown::generateTown(game);
    game.setSeasonById("summer");
    game.start(true);
    // The wear check needs a building whose class wears out at all; one with a decay rate of zero
    // would keep its durability and prove nothing.
    const game::map::Building* house = nullptr;
    for (const game::map::Building* building : game.getMap()->getBuildings()) {
        if (building->getBuildingClass()->getDecayRate() > 0.0f) {
            house = building;
            break;
        }
    }
    ASSERT_NE(house, nullptr);
    // 660 frames of 1/60 second make 11 game seconds, one more than needed, so that rounding in
    // the summed steps cannot leave the ten-second pass just out of reach. The play time is still
    // expected to read 10, not 11, because it moves on in that pass.
    for (int frame = 0; frame < 660; ++frame) {
        game.update(1.0f / 60.0f, 1.0f / 60.0f);
        game.realtimeUpdate(1.0f / 60.0f);
    }
    EXPECT_EQ(game.getProperties().get<int>("map.playtime", 0), 10);
    EXPECT_LT(house->getDurability(), 1.0f) << "houses wear out in the per-second pass";
    // The house is gone with the map after this call, so its durability has to be read before it.
    game.destroySubsystems();
    EXPECT_EQ(game.getMap(), nullptr);
}

TEST(TownGenerator, HasASquareOfFairgroundsAndMarketsBesideItsChurchesAndGuardTowers)
{
    vhtown::HeadlessGame game;
    vhtown::generateTown(game);
    std::map<std::string, int> counts;
    for (const game::map::Building* building : game.getMap()->getBuildings()) {
        // Reading a missing key from this map gives 0, so a kind of building that was not placed
        // fails on its count below.
        ++counts[building->getBuildingClass()->getBaseId()];
    }
    EXPECT_EQ(counts["building_fairground"], 2);
    EXPECT_EQ(counts["building_market"], 2);
    EXPECT_GT(counts["building_church"], 0);
    EXPECT_GT(counts["building_watchtower"], 0);
}

TEST(TownGenerator, ItsTownhousesFillWhenTheGameStartsAndPayTaxes)
{
    vhtown::HeadlessGame game;
    vhtown::generateTown(game);
    game.setSeasonById("summer");
    game.start(true);
    std::vector<game::map::Building*> houses;
    for (game::map::Building* building : game.getMap()->getBuildings()) {
        if (dynamic_cast<const varnholt::ResidenceBase*>(building->getBuildingClass())) {
            houses.push_back(building);
        }
    }
    ASSERT_FALSE(houses.empty());
    // A unit counts only if its home is one of the townhouses; the homeless and those living
    // elsewhere add 0. With 10 townhouses the sum must be exactly 40, so both an empty place and
    // an overfull house would show, unless they cancel out.
    std::size_t residents = 0;
    for (const game::map::Unit* unit : game.getMap()->getUnits()) {
        const game::map::Building* home = unit->getHome();
        residents += home && std::find(houses.begin(), houses.end(), home) != houses.end() ? 1 : 0;
    }
    // Every townhouse is full: the town's own houses keep their townsfolk, the homeless move in.
    EXPECT_EQ(residents, 4 * houses.size());
    // Every townhouse is due at the next game second: each pays at least a coin, twice over.
    for (game::map::Building* house : houses) {
        house->setClassTimer(0.5f);
    }
    const game::eco::Stock* coins = game.getGlobalStock()->getStock(&game::eco::Resources::coins);
    const float before = coins->getAmount();
    // 90 frames are 1.5 game seconds, long enough to cross a full second wherever in a second the
    // game stands now. The amount before is read ahead of the first of them, so the taxes are the
    // whole difference: 10 houses must bring at least 20 coins.
    for (int frame = 0; frame < 90; ++frame) {
        game.update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    EXPECT_GE(coins->getAmount() - before, 2.0f * static_cast<float>(houses.size()));
}

TEST(TownGenerator, TheProductionQuarterHasItsCarriersWellsAndSeededGoods)
{
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.production = true;
    const vhtown::TownSummary town = vhtown::generateTown(game, options);
    EXPECT_EQ(town.productionBuildings, 10);
    std::map<std::string, int> counts;
    int carriers = 0;
    for (const game::map::Building* building : game.getMap()->getBuildings()) {
        ++counts[building->getBuildingClass()->getBaseId()];
        for (const game::map::Unit* worker : building->getWorkers()) {
            // The condition adds 1 or 0, and a worker without a job is skipped before his job's
            // name is asked for. The expected sum is 4 + 2 + 3 = 9.
            carriers += worker->getJob() && worker->getJob()->getName() == "carrier";
        }
    }
    EXPECT_EQ(counts["building_warehouse"], 2);
    EXPECT_EQ(counts["building_sawmill"], 2);
    EXPECT_EQ(counts["town_well"], 0) << "the game's wells instead";
    EXPECT_GT(counts["building_well"], 0);
    EXPECT_EQ(carriers, 4 + 2 + 3) << "the headquarters' and both warehouses'";
    // The game has not been started, so nobody has used or made anything yet and the amounts must
    // match the seed exactly.
    for (const auto& [id, amount] : vhtown::productionSeed()) {
        EXPECT_EQ(game.getResourceAmountInTown(game::eco::Resource::findByName(id)), amount) << id;
    }
    game.destroySubsystems();
}

TEST(TownGenerator, ItsBuildersFinishTheConstructionSites)
{
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.buildings = 150;
    options.units = 300;
    vhtown::generateTown(game, options);
    // Counts the map's buildings afresh at each call, so the same lambda serves before and after
    // the run. A finished site no longer has the class id construction_site and drops out of the
    // count.
    auto sites = [&game] {
        return std::count_if(game.getMap()->getBuildings().begin(), game.getMap()->getBuildings().end(),
                             [](const game::map::Building* building) {
                                 return building->getBuildingClass()->getId() == "construction_site";
                             });
    };
    const auto before = sites();
    ASSERT_GT(before, 0);
    game.setSeasonById("summer");
    game.start(true);
    // At most 6000 frames of 0.1 seconds, ten game minutes, are played; the loop stops at the
    // first finished site, so a town whose builders work costs far less.
    for (int frame = 0; frame < 6000 && vhtown::getTownStatistics(game).sitesFinished == 0; ++frame) {
        game.update(0.1f, 0.1f);
        game.realtimeUpdate(0.1f);
        // The loop runs as fast as it can, so the path finder is given its turn after each frame;
        // otherwise units could spend game minutes waiting for their paths.
        vhtown::letPathFinderWork(game);
    }
    EXPECT_GT(vhtown::getTownStatistics(game).sitesFinished, 0);
    EXPECT_LT(sites(), before);
    game.destroySubsystems();
}

TEST(TownGenerator, ItsFarmlandPlantsItsFieldsAndIsWorkedByTownsfolkLivingInTheTown)
{
    vhtown::HeadlessGame game;
    vhtown::generateTown(game);
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    // Counted by class object and not by id, because each level of a workplace is a class of its
    // own, as in farms[0].
    std::map<const game::map::BuildingClass*, int> counts;
    for (const game::map::Building* building : game.getMap()->getBuildings()) {
        ++counts[building->getBuildingClass()];
    }
    // Two farms with nine fields each make 18, and the single hops farm makes 9; the numbers of
    // farms are checked in the table below.
    EXPECT_EQ(counts[&statics.cornfield], 18) << "a full block of nine beside each farm";
    EXPECT_EQ(counts[&statics.hopsfield], 9);
    EXPECT_EQ(counts[&statics.bigForest], 2);
    // Each workplace stands, with its level's full staff of men, all living in the town's houses.
    const std::pair<const game::map::BuildingClass*, int> workplaces[] = {
        {statics.farms[0].get(), 2},       {statics.hopsfarms[0].get(), 1},
        {statics.lumberjacks[0].get(), 1}, {statics.huntersHomes[0].get(), 1},
        {statics.windmills[0].get(), 1},   {statics.bakeries[0].get(), 1}};
    for (const auto& [type, expected] : workplaces) {
        // This check has to stand beside the loop: with no building of the type the loop would
        // find nothing to test and pass silently.
        EXPECT_EQ(counts[type], expected) << type->getId();
        for (const game::map::Building* building : game.getMap()->getBuildings()) {
            if (building->getBuildingClass() != type) {
                continue;
            }
            // ASSERT on the staff's size comes first, since an empty staff would skip the checks
            // of job, controller and home without a failure.
            ASSERT_EQ(static_cast<int>(building->getWorkers().size()), type->getMaxWorkers())
                << type->getId();
            for (const game::map::Unit* worker : building->getWorkers()) {
                EXPECT_EQ(worker->getJob(), type->getJobs().front()) << type->getId();
                EXPECT_NE(dynamic_cast<const varnholt::TownieController*>(worker->getController()), nullptr)
                    << type->getId();
                EXPECT_NE(worker->getHome(), nullptr) << type->getId();
            }
        }
    }
    game.destroySubsystems();
}

TEST(TownGenerator, WithItsProductionQuarterItHarvestsCornMillsFlourAndBakesBread)
{
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.production = true;
    options.units = 300;
    vhtown::generateTown(game, options);
    game.setSeasonById("summer");
    game.start(true);
    std::map<std::string, long> goods;
    for (int frame = 0;
         frame < 60 * 600 && (goods["corn"] == 0 || goods["flour"] == 0 || goods["bread"] == 0); ++frame) {
        game.update(1.0f / 60.0f, 1.0f / 60.0f);
        game.realtimeUpdate(1.0f / 60.0f);
        vhtown::letPathFinderWork(game);
        // The statistics are read once per game second, every 60 frames, and the loop condition
        // looks at this copy. Flour needs corn and bread needs flour, so the three appear one
        // after another; the limit of 60 * 600 frames gives the chain ten game minutes.
        if (frame % 60 == 0) {
            goods = vhtown::getTownStatistics(game).producedByResource;
        }
    }
    EXPECT_GT(goods["corn"], 0) << "harvested on the farms' fields";
    EXPECT_GT(goods["flour"], 0) << "milled in the windmill";
    EXPECT_GT(goods["bread"], 0) << "baked in the bakery";
    game.destroySubsystems();
}

TEST(TownGenerator, ItsMiningBandStandsWithItsVineFieldsAndAMineOverTheVeinOnItsCliff)
{
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.mining = true;
    options.production = true;
    const vhtown::TownSummary town = vhtown::generateTown(game, options);
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    EXPECT_EQ(town.miningBuildings, 7);
    EXPECT_EQ(town.vineFields, 9) << "a full block beside the wine farm";
    EXPECT_EQ(town.productionBuildings, 10) << "the quarter stays as it was";
    // Each list keeps the order of the map's buildings. The staff check below relies on this: it
    // takes the last of the three farms as the one that belongs to the mining band.
    std::map<const game::map::BuildingClass*, std::vector<game::map::Building*>> found;
    for (game::map::Building* building : game.getMap()->getBuildings()) {
        found[building->getBuildingClass()].push_back(building);
    }
    EXPECT_EQ(found[&statics.vinefield].size(), 9u);
    // The two farms of the farmland and the mining band's own. Only the first two plant corn,
    // which is why the cornfields stay at 2 * 9 = 18.
    EXPECT_EQ(found[statics.farms[0].get()].size(), 3u);
    EXPECT_EQ(found[&statics.cornfield].size(), 18u) << "the herb and wool farm plants no corn";
    EXPECT_TRUE(found[statics.oreVeins[1].get()].empty()) << "the mine replaced its vein";
    ASSERT_EQ(found[statics.mines[1].get()].size(), 1u);
    game::map::Building* mine = found[statics.mines[1].get()][0];
    EXPECT_EQ(mine->getOrientation(), 7) << "on the shaped cliff";
    const game::map::ResourceSlot* deposit =
        mine->findResourceSlot(&game::eco::Resources::ore, game::map::ResourceSlotInfo::Harvest);
    ASSERT_NE(deposit, nullptr) << "the vein's deposit moved into the mine";
    EXPECT_FLOAT_EQ(deposit->getStock()->getAmount(), 60.0f);
    // The 60 units in the deposit are still in the ground: they do not count as the town's ore
    // until they are mined.
    EXPECT_EQ(game.getResourceAmountInTown(&game::eco::Resources::ore), 0.0f) << "the mine brings the ore";
    // The mine's miner and geologist of ore, the farm's shepherd and herbalist.
    const std::pair<game::map::Building*, std::vector<std::string>> staffs[] = {
        {mine, {"ironminer", "irongeologist"}},
        {found[statics.farms[0].get()].back(), {"harvester_wool", "harvester_herbs"}}};
    for (const auto& [building, jobs] : staffs) {
        // The names are compared as a list, so the order in which the workers were assigned
        // matters as well as the jobs.
        std::vector<std::string> names;
        for (const game::map::Unit* worker : building->getWorkers()) {
            names.push_back(worker->getJob()->getName());
        }
        EXPECT_EQ(names, jobs);
        for (const game::map::Unit* worker : building->getWorkers()) {
            EXPECT_TRUE(worker->getJob()->acceptsWorkplace(building)) << worker->getJob()->getName();
        }
    }
    game.destroySubsystems();
}

TEST(TownGenerator, WithMiningItPressesJuiceWeavesClothAndMintsOreWhileTheGeologistRefillsTheMine)
{
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.mining = true;
    options.production = true;
    options.units = 400;
    vhtown::generateTown(game, options);
    game.setSeasonById("summer");
    game.start(true);
    const char* wanted[] = {"grapes", "juice", "herbs", "wool", "fabric", "cloths", "ore", "iron"};
    // Returns the ids still missing, each with a space before it, and an empty string when nothing
    // is. If only ore and iron are unmade and the mine was not refilled, the result is " ore iron
    // refill", which the final check shows in its failure.
    auto missing = [&](const vhtown::TownStatistics& stats) {
        std::string out;
        for (const char* id : wanted) {
            const auto it = stats.producedByResource.find(id);
            out += it == stats.producedByResource.end() || it->second == 0 ? std::string(" ") + id : "";
        }
        return out + (stats.refilled == 0 ? " refill" : "");
    };
    std::string still = "all";
    // 20 * 900 frames of 0.05 seconds are 15 game minutes. The starting text "all" only lets the
    // loop begin; it is replaced at frame 0 and then once per game second.
    for (int frame = 0; frame < 20 * 900 && !still.empty(); ++frame) {
        game.update(0.05f, 0.05f);
        game.realtimeUpdate(0.05f);
        vhtown::letPathFinderWork(game);
        if (frame % 20 == 0) {
            still = missing(vhtown::getTownStatistics(game));
        }
    }
    // Worked out again from fresh statistics, because the last look inside the loop can be 19
    // frames old when the time runs out.
    EXPECT_EQ(missing(vhtown::getTownStatistics(game)), "") << "goods never made";
    game.destroySubsystems();
}

TEST(TownGenerator, AWinterWithersItsFieldsAndTheyRegrowAfterTheThaw)
{
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.mining = true;
    options.production = true;
    options.units = 100;
    vhtown::generateTown(game, options);
    game.setSeasonById("summer");
    game.start(true);
    // Three minutes of winter: an untouched field withers at a draw with a chance of a tenth each
    // second, so that one might outlast a single minute.
    vhtown::WinterRun winter(game, 0, 1800);
    // 1800 frames are the winter's 180 seconds and 3000 the five minutes after it. At a tenth each
    // second a field outlasts one minute with a chance of 0.9^60, about 0.002, which over 36
    // fields is about one run in fifteen; over three minutes the chance is negligible.
    for (long frame = 0; frame < 1800 + 3000; ++frame) {
        game.update(0.1f, 0.1f);
        vhtown::letPathFinderWork(game);
        winter.afterFrame(frame);
        if (frame == 0) {
            EXPECT_EQ(game.getTheme(), game::Theme::getById("winter"));
        }
    }
    EXPECT_EQ(game.getTheme(), game::Theme::getById("summer")) << "back to the season's theme";
    const vhtown::WinterCounts counts = winter.finish();
    // The vines, the corn and the hops: 36 fields in all.
    EXPECT_EQ(counts.fields, 9 + 18 + 9);
    EXPECT_GT(counts.withered, counts.fields / 2);
    // Fields still being harvested are excused from withering, so the check above it makes sure
    // that this excuse covers fewer than half: more than 18 of the 36 must have withered.
    EXPECT_EQ(counts.withered + counts.beingHarvested, counts.fields)
        << "the winter withers every field that no harvester took from in its last minute";
    EXPECT_EQ(counts.regrowing, counts.fields);
    EXPECT_GT(counts.harvestable, 0) << "five minutes after the thaw some hold a harvest again";
    game.destroySubsystems();
}

TEST(TownGenerator, EveryKindPutsEveryClassOfTheGameAtEachLevelOnTheMapOnEitherSize)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    for (const int size : {128, 96}) {
        vhtown::HeadlessGame game;
        const vhtown::TownSummary town = vhtown::generateTown(game, everyKindTown(size));
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(town.unplacedKinds.empty()) << size << ": " << town.unplacedKinds.front();
        std::set<const game::map::BuildingClass*> standing;
        for (const game::map::Building* building : game.getMap()->getBuildings()) {
            standing.insert(building->getBuildingClass());
        }
        // Streets are kept on the tiles and not in the list of buildings, so they need a set of
        // their own, gathered from the street tiles.
        std::set<const game::map::StreetType*> streets;
        for (const game::map::Tile* tile : game.getMap()->getStreetTiles()) {
            streets.insert(tile->street);
        }
        // The package holds other types besides building classes. For those the first cast gives
        // null, the cast to Street then gives null too, and neither branch runs. A street is also
        // a building class, so it has to be asked about first.
        for (game::Type* type : statics.packageTypes()) {
            const auto* buildingClass = dynamic_cast<const game::map::BuildingClass*>(type);
            if (const auto* street = dynamic_cast<const varnholt::Street*>(buildingClass)) {
                EXPECT_TRUE(streets.count(street->getStreetType())) << size << ": " << street->getId();
            } else if (buildingClass) {
                EXPECT_TRUE(standing.count(buildingClass)) << size << ": " << buildingClass->getId();
            }
        }
        EXPECT_EQ(town.units, 1000);
        if (size == 128) {
            EXPECT_GE(town.buildings, 500);
            EXPECT_EQ(static_cast<size_t>(town.buildings), game.getMap()->getBuildings().size());
            // 27 is the plain town's 18 cornfields and 9 hops fields, so anything above it comes
            // from the further farms.
            EXPECT_GT(town.fields, 27) << "the every-kind farms plant theirs too";
            EXPECT_TRUE(standing.count(&statics.bigForest));
        }
        game.destroySubsystems();
    }
}

TEST(TownGenerator, ASeedInItsOptionsSeedsTheSharedGeneratorLikeTheRunnersSeed)
{
    // Generates a small town and returns the four numbers the shared generator gives next. They
    // agree only if the generator was seeded alike and the generation drew equally often, so they
    // stand for its whole state after the town.
    auto drawsAfterTown = [](std::int64_t seed) {
        vhtown::HeadlessGame game;
        vhtown::TownOptions options;
        options.size = 48;
        options.buildings = 40;
        options.units = 20;
        options.seed = seed;
        vhtown::generateTown(game, options);
        std::vector<std::uint32_t> draws;
        for (int i = 0; i < 4; ++i) {
            draws.push_back(game::map::nextRandomUInt32());
        }
        game.destroySubsystems();
        return draws;
    };
    const std::vector<std::uint32_t> first = drawsAfterTown(7);
    EXPECT_EQ(drawsAfterTown(7), first);
    EXPECT_NE(drawsAfterTown(8), first);
    // The random source belongs to the whole process and not to a game, so it is taken out again;
    // later tests would otherwise go on drawing from the one seeded here.
    game::map::setRandomSource(nullptr);
    game::map::setRandomRawStep(nullptr);
}

namespace {

// The encoded records of every building chunk below the chunk, in order.
void collectBuildingRecords(const game::DataChunk& chunk, std::vector<std::string>& records)
{
    // A chunk's own record is taken before those nested in it, which keeps the order of the save.
    // The kind is checked along with the tag, so a chunk of another kind with the same tag is not
    // taken for a building.
    for (const auto& child : chunk.getChildren()) {
        if (child->getKind() == game::DataChunk::KindData &&
            child->getTag() == game::map::Building::ChunkTag) {
            records.push_back(child->getData());
        }
        collectBuildingRecords(*child, records);
    }
}

// Saves the map, encodes it and reads the bytes back, so the records are those a loader would see.
// The lock is held until the function returns, so callers must have released theirs. Bytes that
// cannot be decoded give an empty list, which the callers' size checks catch.
std::vector<std::string> buildingRecords(game::map::TileMap& map)
{
    auto lock = map.lock();
    const std::string encoded = map.saveTileMap()->encode();
    const auto chunk = game::DataChunk::decode(encoded.data(), encoded.size());
    std::vector<std::string> records;
    if (chunk) {
        collectBuildingRecords(*chunk, records);
    }
    return records;
}

} // namespace

TEST(TownGenerator, ASecondSaveOfTheLoadedEveryKindTownWritesTheSameBuildingRecords)
{
    vhtown::HeadlessGame game;
    vhtown::generateTown(game, everyKindTown(96));
    game.setSeasonById("summer");
    game.start(true);
    for (int frame = 0; frame < 30; ++frame) {
        game.update(1.0f / 30.0f, 1.0f / 30.0f);
        vhtown::letPathFinderWork(game);
    }
    std::string encoded;
    {
        // The lock ends with this block, before buildingRecords takes it again. No frame runs
        // between the two saves, so both describe the same moment.
        auto lock = game.getMap()->lock();
        encoded = game.getMap()->saveTileMap()->encode();
    }
    const std::vector<std::string> first = buildingRecords(*game.getMap());
    // One record for each building, in the order of the map's list: the loop below relies on it to
    // name the building behind record i.
    ASSERT_EQ(first.size(), game.getMap()->getBuildings().size());

    const auto chunk = game::DataChunk::decode(encoded.data(), encoded.size());
    ASSERT_TRUE(chunk);
    std::unique_ptr<game::map::TileMap> loaded = game::map::TileMap::loadTileMap(&game, *chunk);
    ASSERT_TRUE(loaded);
    const std::vector<std::string> second = buildingRecords(*loaded);
    ASSERT_EQ(second.size(), first.size());
    // Stops after five differing buildings, enough to see a pattern without a failure for each
    // building on the map.
    int differing = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (second[i] != first[i]) {
            const game::map::Building* building = game.getMap()->getBuildings()[i];
            ADD_FAILURE() << "building " << i << " (" << building->getBuildingClass()->getId() << " named \""
                          << building->getObjectName() << "\") reads back differently";
            if (++differing == 5) {
                break;
            }
        }
    }
    // The loaded map was made with a pointer to the game, so it goes first, while the game's
    // subsystems still stand.
    loaded.reset();
    game.destroySubsystems();
}
