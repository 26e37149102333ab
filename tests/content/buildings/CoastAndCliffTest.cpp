// The fisher hut on the coast and the two special construction sites: the coast test with its
// orientations, the hut's borders and refund, the sites' refunds into the town's stock and the mine
// site's vein.
#include "BuildingFixtures.h"

#include "content/townsfolk/ProductionUnit.h"
#include "game/eco/GlobalStock.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/TileMapListener.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <memory>
#include <set>

using namespace buildingtest;
using game::eco::Resource;
using game::map::GroundType;
using game::map::ResourceSlotInfo;

namespace {

const GroundType* grass()
{
    return GroundType::getBuiltIn('g');
}
const GroundType* water()
{
    return GroundType::getBuiltIn('w');
}

// Keeps only the refused tiles. The set drops repeated reports and their order, so tests compare
// plain coordinates.
struct Feedback : game::map::IPlacementFeedbackReceiver {
    void report(int x, int y, bool ok) override
    {
        if (!ok) {
            bad.insert({x, y});
        }
    }
    std::set<std::pair<int, int>> bad;
};

// The tests shape the ground first and place or probe afterwards, because the hut's orientation is
// derived from the ground around it.
struct CoastMap : BuildingsFixture {
    varnholt::FisherHut& hut = *statics.fisherHuts[0];

    // Vertices for which land(x, y) holds are grass, the others water.
    template <class Land> void shape(Land land)
    {
        // Runs to 60 inclusive because these are vertices, one more per axis than the tiles
        // between them. Every vertex in this area is rewritten at level 0, so nothing of an
        // earlier shape remains there.
        for (int y = 0; y <= 60; ++y) {
            for (int x = 0; x <= 60; ++x) {
                map.getGround().setVertexGround(x, y, 1, 1, land(x, y) ? grass() : water(), 0);
            }
        }
    }
    // The hut's test on a fresh building; its orientation, or 0 when refused.
    int test(int x, int y, game::map::IPlacementFeedbackReceiver* feedback = nullptr)
    {
        std::unique_ptr<Building> building(hut.createBuilding(&world.game, ""));
        // The placement test writes the orientation it finds into the building, which is why a
        // real building is needed even though it is never placed.
        building->setOrientation(7);
        // 0 is not among the orientations that a coast gives, so it can stand for a refusal.
        return hut.canPlaceAt(building.get(), &map, x, y, feedback) ? building->getOrientation() : 0;
    }
    // The town's stock of the resource in the shared stockyard of that capacity.
    game::eco::Stock* stock(const Resource* resource, float yardCapacity, float amount)
    {
        const auto yard = world.game.getGlobalStock()->getStockyard();
        yard->setBaseCapacity(yardCapacity);
        // The new capacity has to be in force before the amount is set below, since that amount is
        // clamped. The yard is shared, so the change affects other resources kept in it as well.
        yard->updateCapacity();
        game::eco::Stock* s = world.game.getGlobalStock()->getStock(resource);
        s->setClamped(amount);
        return s;
    }
};

TEST(FisherHutClass, EveryLevelMatchesItsTable)
{
    varnholt::StaticBuildings& s = varnholt::getStaticBuildings();
    const Resource* wood = &Resources::wood;
    const Resource* planks = &Resources::planks;
    const Resource* tools = &Resources::tools;
    const Resource* coins = &Resources::coins;
    using Amounts = std::vector<std::pair<const Resource*, float>>;
    // One row for each level, at index level - 1. Costs are compared as ordered lists, so the
    // order within a row matters: the third level's repair costs start with coins.
    const struct {
        const char* id;
        Amounts costs;
        float fish;
        Amounts repair;
        float lifetime;
        std::set<std::string> required;
    } rows[] = {
        {"building_fishing_lodge", {{wood, 10}, {coins, 100}}, 20, {{coins, 33}}, 7200, {}},
        {"building_fishing_lodge_x2",
         {{wood, 20}, {planks, 20}, {coins, 200}},
         80,
         {{planks, 10}, {coins, 67}},
         10800,
         {"building_level_2_food"}},
        {"building_fishing_lodge_x3",
         {{wood, 30}, {planks, 30}, {tools, 10}, {coins, 300}},
         240,
         {{coins, 100}, {planks, 15}, {tools, 15}},
         14400,
         {"building_level_3_food"}},
    };
    for (int level = 1; level <= 3; ++level) {
        const auto& row = rows[level - 1];
        varnholt::FisherHut& type = *s.fisherHuts[level - 1];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getPlacementTextId(), "T_GAME_CONSTRUCT_ON_COAST");
        EXPECT_EQ(type.getSideMask(), 0x02) << "only the north-west side needs a border";
        Amounts costs;
        for (const auto& cost : type.getBaseConstructionCosts()) {
            costs.emplace_back(cost.resource, cost.amount);
        }
        EXPECT_EQ(costs, row.costs);
        Amounts repair;
        for (const auto& cost : type.getBaseRepairCosts()) {
            repair.emplace_back(cost.resource, cost.amount);
        }
        EXPECT_EQ(repair, row.repair);
        // Stops the test before the slot is indexed below if there is not exactly one.
        ASSERT_EQ(type.getResourceSlots().size(), 1u);
        EXPECT_EQ(type.getResourceSlots()[0].capacity, row.fish);
        // The decay rate is the inverse of the lifetime: 7200 gives 1/7200 for the first level.
        EXPECT_FLOAT_EQ(type.getDecayRate(), 1.0f / row.lifetime);
        EXPECT_EQ(type.getRequiredKeys(), row.required);
        EXPECT_EQ(type.getMaxWorkers(), level);
        EXPECT_EQ(type.getOutputIcon(), "res_fish.png");
        // 0xAA has bits 1, 3, 5 and 7 set, the same four orientations that the coast test below
        // expects.
        EXPECT_EQ(type.getAllowedOrientations(), 0xAA);
        // The first two levels each list one further class, and the last one has nothing after it.
        EXPECT_EQ(type.getMemberClasses().size(), level < 3 ? 1u : 0u);
        ASSERT_EQ(type.getJobs().size(), 1u);
        auto* job = dynamic_cast<varnholt::ProductionUnit*>(type.getJobs()[0]);
        ASSERT_NE(job, nullptr);
        // Fish are made from nothing: 2 in a production time of 60 at every level. The levels
        // differ in storage and in the number of workers, not in the speed of one worker.
        EXPECT_TRUE(job->getInputs().empty());
        EXPECT_EQ(job->getOutputs().getEntries().front().amount, 2.0f);
        EXPECT_EQ(job->getProductionTime(), 60.0f);
        std::vector<std::string> names;
        for (const game::map::VisitorSlotInfo* slot : type.getVisitorSlots()) {
            names.push_back(slot->name);
        }
        EXPECT_EQ(names,
                  (std::vector<std::string>{"carpenter", "bandit", "fishing", "fishing1", "fishing2"}));
        // Skips the two service slots. The three fishing slots accept only the hut's own jobs and
        // have no approach points.
        for (std::size_t i = 2; i < 5; ++i) {
            EXPECT_EQ(type.getVisitorSlots()[i]->unitClasses, type.getJobs());
            EXPECT_TRUE(type.getVisitorSlots()[i]->anchors.empty());
        }
        // All four corners of the footprint are approach points of the service slots.
        EXPECT_EQ(type.findVisitorSlotInfo("bandit")->anchors,
                  (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {0, 0}, {1, 0}, {0, 1}}));
    }
    // 0 is no level of the table, and such a hut must still be constructible, with no jobs and no
    // workers.
    const varnholt::FisherHut other(0);
    EXPECT_TRUE(other.getJobs().empty());
    EXPECT_EQ(other.getMaxWorkers(), 0);
}

TEST_F(CoastMap, EachCoastTurnsTheHutToFaceTheWater)
{
    // A hut at (30, 30) covers tiles 30 and 31, so its vertices run from 30 to 32 on both axes.
    // Each shape leaves just one outer edge of vertices on land, for example y <= 30 or y >= 32.
    // Only water and only land both give 0, because a coast needs both.
    const struct {
        const char* land;
        std::function<bool(int, int)> isLand;
        int orientation;
    } coasts[] = {
        {"north-east", [](int, int y) { return y <= 30; }, 5},
        {"north-west", [](int x, int) { return x <= 30; }, 7},
        {"south-east", [](int x, int) { return x >= 32; }, 3},
        {"south-west", [](int, int y) { return y >= 32; }, 1},
        {"none: open water", [](int, int) { return false; }, 0},
        {"everywhere", [](int, int) { return true; }, 0},
    };
    for (const auto& coast : coasts) {
        SCOPED_TRACE(coast.land);
        shape(coast.isLand);
        // The static search and the full placement test must agree for each coast.
        EXPECT_EQ(varnholt::FisherHut::findCoastOrientation(&map, 30, 30), coast.orientation);
        EXPECT_EQ(test(30, 30), coast.orientation);
    }
}

TEST_F(CoastMap, LandInFrontFailsOnlyThePreviewWithItsFeedback)
{
    // Land along the north-east edge and one grass vertex in the water two rows in front.
    shape([](int x, int y) { return y <= 30 || (x == 31 && y == 34); });
    // Without a feedback receiver the stray grass vertex is ignored and the north-east coast is
    // accepted.
    EXPECT_EQ(test(30, 30), 5);
    Feedback feedback;
    EXPECT_EQ(test(30, 30, &feedback), 0);
    // The vertex (31, 34) is a corner of the tiles (30, 33) and (31, 33), the second row in front
    // of the hut. The first row, y = 32, does not touch it and is not reported.
    EXPECT_EQ(feedback.bad, (std::set<std::pair<int, int>>{{30, 33}, {31, 33}}));
}

TEST_F(CoastMap, TheBordersKeepTwoRingsOfWaterFreeAndTheLandSideOpen)
{
    shape([](int, int y) { return y <= 30; });
    std::unique_ptr<Building> building(hut.createBuilding(&world.game, ""));
    // Set by hand because no placement test has run on this building, and the borders depend on
    // the side that faces the water.
    building->setOrientation(5);
    const auto borders = hut.getPlacementBorders(building.get(), &map, 30, 30);
    std::set<std::pair<int, int>> land;
    std::set<std::pair<int, int>> rings;
    for (const auto& [at, entry] : borders) {
        (entry.accessRequired ? land : rings).insert({at.x, at.y});
        EXPECT_FALSE(entry.buildingAllowed);
        EXPECT_EQ(entry.streetAllowed, entry.accessRequired);
    }
    // The two tiles directly behind the edge at y = 30.
    EXPECT_EQ(land, (std::set<std::pair<int, int>>{{30, 29}, {31, 29}}));
    // Two tiles deep on each of the three other sides, 3 x 4 = 12 tiles. The diagonal corners,
    // such as (32, 32), are not part of the border.
    EXPECT_EQ(rings, (std::set<std::pair<int, int>>{{30, 32},
                                                    {31, 32},
                                                    {30, 33},
                                                    {31, 33},
                                                    {29, 30},
                                                    {29, 31},
                                                    {28, 30},
                                                    {28, 31},
                                                    {32, 30},
                                                    {32, 31},
                                                    {33, 30},
                                                    {33, 31}}));
}

TEST_F(CoastMap, AHutGoesOntoTheCoastThroughItsSiteAndRefundsHalfItsCostsOnAnyRemoval)
{
    shape([](int x, int) { return x <= 30; });
    Building* site = placeSite(hut, 30, 30);
    ASSERT_NE(site, nullptr);
    // The hut brings its own site class, and the site already has the orientation that the
    // finished hut takes over.
    EXPECT_EQ(site->getBuildingClass(), &statics.fisherHutSite);
    EXPECT_EQ(site->getOrientation(), 7);
    // Both costs are delivered in full, 10 wood and 100 coins, before the site is finished
    // directly.
    fill(site, &Resources::wood, 10.0f);
    fill(site, &Resources::coins, 100.0f);
    ASSERT_TRUE(statics.fisherHutSite.finishConstruction(site));
    // The finished hut is a new building, so it has to be looked up on the tile; the site's
    // pointer does not lead to it.
    Building* built = map.getTile(30, 30)->building;
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getBuildingClass(), &hut);
    EXPECT_EQ(built->getOrientation(), 7);

    // Leaves room for 2 wood in the yard, so the rest of the refund is lost and the cap becomes
    // visible.
    game::eco::Stock* wood = stock(&Resources::wood, 22, 20);
    game::eco::Stock* coins = world.game.getGlobalStock()->getStock(&Resources::coins);
    const float coinsBefore = coins->getAmount();
    // Even a loss by fire pays the refund, and neither a ruin nor burned ground is left behind.
    built->demolish("fire");
    EXPECT_EQ(wood->getAmount(), 22.0f) << "5 of 10 wood, limited by the stockyard's room";
    // Half of 100 coins arrives whole, because the small yard set for wood does not limit coins.
    EXPECT_EQ(coins->getAmount(), coinsBefore + 50.0f);
    EXPECT_TRUE(buildingsOf(statics.ruin).empty());
    EXPECT_EQ(log.events.back(), "removed building_fishing_lodge fire");
    EXPECT_EQ(map.getTile(30, 30)->building, nullptr) << "no burned ground";
}

TEST_F(CoastMap, ADemolishedSpecialSiteRefundsIntoTheStock)
{
    shape([](int x, int) { return x <= 30; });
    game::eco::Stock* wood = stock(&Resources::wood, 100, 0);
    // Half of what was delivered comes back, as whole units: 2.5 gives 2. Halves below 1, here 0.5
    // and 0.25, are raised to 1, and a site that received nothing refunds nothing.
    for (const auto& [delivered, refunded] :
         {std::pair{5.0f, 2.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}}) {
        SCOPED_TRACE(delivered);
        wood->setClamped(0.0f);
        Building* site = placeSite(hut, 30, 30);
        ASSERT_NE(site, nullptr);
        fill(site, &Resources::wood, delivered);
        site->demolish("user_destroyed");
        // Deletes the demolished site before the next round uses the same tiles. The pointer must
        // not be used after this.
        map.deleteReleased();
        EXPECT_EQ(wood->getAmount(), refunded);
        EXPECT_TRUE(buildingsOf(statics.ruin).empty());
    }
}

// Adds a cliff to the coast fixture, with one ore vein class and one mine class that fit on it.
// The cliff has to be laid before either of them is placed.
struct CliffMap : CoastMap {
    // A cliff across the footprint at (x, y): the upper row of vertices and the cliff row at
    // level 1, the lower row at level 0.
    void cliff(int x, int y)
    {
        map.getGround().setVertexGround(x, y, 3, 1, grass(), 1);
        map.getGround().setVertexGround(x, y + 1, 3, 1, GroundType::getBuiltIn('c'), 1);
        map.getGround().setVertexGround(x, y + 2, 3, 1, grass(), 0);
    }
    varnholt::OreVein& oreVein = *statics.oreVeins[1];
    varnholt::Mine& mine = *statics.mines[0];
};

TEST_F(CliffMap, AMineSiteTakesTheVeinsOreAndGivesAFreshVeinBack)
{
    cliff(30, 30);
    Building* vein = place(oreVein, 30, 30);
    ASSERT_NE(vein, nullptr);
    EXPECT_EQ(vein->getOrientation(), 7);
    // A set amount, so that the site's ore below can be recognised as taken from this vein.
    vein->getResourceSlots()[0]->getStock()->setClamped(640.0f);

    // The mine's site goes onto the same tiles as the vein and replaces it, which is allowed
    // because both have the same origin.
    Building* site = placeSite(mine, 30, 30);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->getBuildingClass(), &statics.mineSite);
    EXPECT_EQ(site->getOrientation(), 7);
    ASSERT_FALSE(site->getResourceSlots().empty());
    game::map::ResourceSlot* ore = site->getResourceSlots().front();
    // The ore slot comes before the construction slots and refers to the very slot definition of
    // the vein's class, not to a copy.
    EXPECT_EQ(ore->getDefinition(), &oreVein.getResourceSlots()[0]);
    EXPECT_EQ(ore->getStock()->getAmount(), 640.0f);
    EXPECT_EQ(varnholt::ConstructionSite::getTargetClass(site), &mine);

    site->demolish("user_destroyed");
    // Demolishing puts a new vein on the tile, so it is fetched from there. Neither the old vein
    // nor the site is used any more.
    Building* fresh = map.getTile(30, 30)->building;
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getBuildingClass(), &oreVein);
    EXPECT_GE(fresh->getResourceSlots()[0]->getStock()->getAmount(), 500.0f)
        << "its own stock, not the site's";
}

TEST_F(CliffMap, AMineSiteOnAnEmptyVeinOrNoVeinGivesNoVeinBack)
{
    cliff(30, 30);
    Building* vein = place(oreVein, 30, 30);
    ASSERT_NE(vein, nullptr);
    // An exhausted vein still accepts the site, but there is nothing to give back, so the ground
    // stays empty after the demolition.
    vein->getResourceSlots()[0]->getStock()->setClamped(0.0f);
    Building* site = placeSite(mine, 30, 30);
    ASSERT_NE(site, nullptr);
    site->demolish("user_destroyed");
    EXPECT_EQ(map.getTile(30, 30)->building, nullptr);

    // A second cliff, clear of the first, where no vein has ever been.
    cliff(40, 30);
    Building* bare = placeSite(mine, 40, 30);
    ASSERT_NE(bare, nullptr) << "a cliff without a vein takes a mine";
    // Exactly the mine's construction slots: without a vein no ore slot is put in front of them.
    EXPECT_EQ(bare->getResourceSlots().size(), mine.getConstructionSlots().size());
    bare->demolish("user_destroyed");
    EXPECT_EQ(map.getTile(40, 30)->building, nullptr);
}

TEST_F(CliffMap, AMineNeedsACliffAndNoVeinButOneAtItsOrigin)
{
    // One building that is never placed serves for all the checks. Each accepted check may turn
    // it, so its orientation belongs to the latest one.
    std::unique_ptr<Building> probe(mine.createBuilding(&world.game, ""));
    EXPECT_FALSE(mine.canPlaceAt(probe.get(), &map, 30, 30, nullptr)) << "flat ground";
    cliff(30, 30);
    EXPECT_TRUE(mine.canPlaceAt(probe.get(), &map, 30, 30, nullptr));
    // The other cliff direction turns the mine to 1.
    map.getGround().setVertexGround(40, 30, 1, 3, grass(), 1);
    // The same profile turned by a quarter: the columns x = 40 and 41 lie at level 1 and x = 42 at
    // level 0, with the cliff in the middle column.
    map.getGround().setVertexGround(41, 30, 1, 3, GroundType::getBuiltIn('c'), 1);
    map.getGround().setVertexGround(42, 30, 1, 3, grass(), 0);
    EXPECT_TRUE(mine.canPlaceAt(probe.get(), &map, 40, 30, nullptr));
    EXPECT_EQ(probe->getOrientation(), 1);

    // A vein anchored elsewhere under the footprint blocks it.
    cliff(29, 40);
    // The two cliffs overlap into one band of vertices from x = 29 to 32, so the ground suits a
    // building at 29 as well as one at 30.
    cliff(30, 40);
    ASSERT_NE(place(oreVein, 29, 40), nullptr);
    // The vein covers the columns 29 and 30 and the mine would cover 30 and 31. They share column
    // 30 but not the origin, so the cliff alone does not help.
    EXPECT_FALSE(mine.canPlaceAt(probe.get(), &map, 30, 40, nullptr));
}

} // namespace

namespace {

TEST_F(CliffMap, AMineSiteKeepsItsOreAndMaterialsThroughASave)
{
    // Makes the building classes known to the game's types before saving and loading, so that the
    // copy can be tied to the same class objects as the original.
    world.game.getTypes()->addPackage("global/buildings",
                                      varnholt::VarnholtGameInstance::getGlobalBuildingsPackage());
    cliff(30, 30);
    Building* vein = place(oreVein, 30, 30);
    ASSERT_NE(vein, nullptr);
    vein->getResourceSlots()[0]->getStock()->setClamped(640.0f);
    Building* site = placeSite(mine, 30, 30);
    ASSERT_NE(site, nullptr);
    // A partly filled material slot, so that both kinds of slot carry an amount that can be
    // recognised after loading.
    fill(site, &Resources::planks, 7.0f);

    game::map::TileMapSerializingContext out(&world.game);
    std::unique_ptr<game::DataChunk> saved(site->save(out));
    ASSERT_NE(saved, nullptr);
    // Reading uses a context of its own, made with the version stored in the saved chunk.
    game::map::TileMapDeSerializingContext in(&world.game, saved->getVersion());
    // Restoring takes two steps: the building is created from the chunk first, and then its state
    // is loaded from the same chunk. The copy belongs to the test, and the original site stays in
    // place for comparison.
    std::unique_ptr<Building> copy(Building::createFromChunk(*saved, &map));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->load(*saved, in));
    // Checked before the slots are compared, since a lost ore slot would shift the others to the
    // front.
    ASSERT_EQ(copy->getResourceSlots().size(), site->getResourceSlots().size());
    // Compares addresses: the restored slot must refer to the vein class's own definition,
    // although the vein itself is no longer on the map.
    EXPECT_EQ(copy->getResourceSlots().front()->getDefinition(), &oreVein.getResourceSlots()[0]);
    EXPECT_EQ(copy->getResourceSlots().front()->getStock()->getAmount(), 640.0f);
    EXPECT_EQ(copy->findResourceSlot(&Resources::planks, ResourceSlotInfo::ConstructionMaterial)
                  ->getStock()
                  ->getAmount(),
              7.0f);
    // The site also remembers what it is to become, so the copy can still be finished as the same
    // mine.
    EXPECT_EQ(varnholt::ConstructionSite::getTargetClass(copy.get()), &mine);
}

} // namespace
