// The gatherers and the farms: their class tables, the field planting beside a finished farm, the
// forests' life cycle and the harvesting job.
#include "BuildingFixtures.h"

#include "content/townsfolk/HarvesterUnit.h"
#include "content/townsfolk/HunterUnit.h"
#include "game/instance/Theme.h"
#include "game/world/BuildingTickets.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <memory>
#include <set>
#include <tuple>

using namespace buildingtest;
using game::eco::Resource;
using game::map::ResourceSlotInfo;

namespace {

using Amounts = std::vector<std::pair<const Resource*, float>>;

// Turns a resource list into plain pairs that can be compared with a table row. The result keeps
// the list's order, so a class that adds the same costs in another order fails the comparison.
Amounts amounts(const game::eco::ResourceList& list)
{
    Amounts out;
    for (const auto& entry : list) {
        out.emplace_back(entry.resource, entry.amount);
    }
    return out;
}

// Slot flags are compared for equality, so an output slot with any further flag fails too.
constexpr std::uint32_t Out = ResourceSlotInfo::Output;

// A job of a row: what one trip or kill brings, the work at the source and the look.
struct JobRow {
    // Empty where a class has a single job; the three farm jobs need names to tell them apart.
    const char* name;
    // Also determines the expected animation prefix: corn gives "harvester_corn".
    const Resource* resource;
    float amount;
    float workTime;
    bool inside;
    const char* body;
};

// One level of one building family as the class should report it. The pointers refer to the shared
// static classes and are compared by address, so a row has to be built from the same
// StaticBuildings object that the test reads. The rows use positional initialisers, so a new field
// must go into each of them at the same place.
struct LevelRow {
    BuildingClass* type;
    const char* id;
    int size;
    std::set<std::string> required;
    Amounts costs;
    std::vector<std::pair<const Resource*, float>> outSlots;
    // Listed in the order the class adds them, which can differ from the order of the costs. For
    // farms, hunters' cabins and hops farms the coins are a third of the building price, rounded:
    // 250 gives 83 and 800 gives 267. Lumberjacks follow their own figures, 180 giving 40.
    Amounts repair;
    // The time in which the building decays completely; the class stores the inverse, so 12600 is
    // expected as a decay rate of 1 / 12600.
    float lifetime;
    int workers;
    // The next level of the same family, or null at the third level, where the class must list no
    // member classes at all.
    BuildingClass* upgrade;
    const char* outputIcon;
    std::vector<std::string> visitorSlots;
    // Left empty for the hunters' cabins, whose job is of another type and is checked apart from
    // the table.
    std::vector<JobRow> jobs;
};

// Twelve rows, three levels for each of four families. The numbers are written out rather than
// derived from the classes, so a change of balance has to be made here as well.
std::vector<LevelRow> gathererTable(varnholt::StaticBuildings& s)
{
    const Resource* corn = &Resources::corn;
    const Resource* wool = &Resources::wool;
    const Resource* herbs = &Resources::herbs;
    const Resource* wood = &Resources::wood;
    const Resource* planks = &Resources::planks;
    const Resource* stone = &Resources::stone;
    const Resource* tools = &Resources::tools;
    const Resource* coins = &Resources::coins;
    const Resource* hops = &Resources::hops;
    // The order corn, wool, herbs is that of the output slots too, and the harvest trip test
    // relies on it when it takes job 1 as the wool job.
    const std::vector<JobRow> farmJobs = {{"harvester_corn", corn, 2, 14, false, "farmer"},
                                          {"harvester_wool", wool, 8, 10, true, "farmer"},
                                          {"harvester_herbs", herbs, 2, 14, true, "farmer"}};
    const std::vector<JobRow> lumberJobs = {{"", wood, 4, 15, false, "lumberjack"}};
    const std::vector<JobRow> hopsJobs = {{"", hops, 2, 15, true, "monk"}};
    // The two slots that all gatherers share come first. Whatever a family adds follows from index
    // 2 on: one hunter slot for the cabins, four stoves for the hops farms. Several checks below
    // use these indices.
    const std::vector<std::string> framework = {"carpenter", "bandit"};
    const std::vector<std::string> stoves = {"carpenter", "bandit", "stove", "stove2", "stove3", "stove4"};
    const std::vector<std::string> hunting = {"carpenter", "bandit", "hunter"};
    auto farm = [&](int i) { return s.farms[i].get(); };
    return {
        {farm(0),
         "building_farm",
         5,
         {},
         {{wood, 30}, {planks, 10}, {coins, 250}},
         {{corn, 20}, {wool, 20}, {herbs, 20}},
         {{coins, 83}},
         12600,
         2,
         farm(1),
         "res_farmer.png",
         framework,
         farmJobs},
        {farm(1),
         "building_farm_x2",
         5,
         {"building_level_2_harvesting"},
         {{wood, 45}, {planks, 20}, {coins, 300}},
         {{corn, 80}, {wool, 80}, {herbs, 80}},
         {{planks, 10}, {coins, 100}},
         16200,
         3,
         farm(2),
         "res_farmer.png",
         framework,
         farmJobs},
        {farm(2),
         "building_farm_x3",
         5,
         {"building_level_3_harvesting"},
         {{wood, 50}, {planks, 40}, {stone, 10}, {tools, 40}, {coins, 1000}},
         {{corn, 240}, {wool, 240}, {herbs, 240}},
         {{coins, 333}, {planks, 15}, {stone, 5}},
         19800,
         4,
         nullptr,
         "res_farmer.png",
         framework,
         farmJobs},
        {s.lumberjacks[0].get(),
         "building_lumberjack",
         3,
         {},
         {{coins, 180}},
         {{wood, 20}},
         {{coins, 40}},
         9000,
         1,
         s.lumberjacks[1].get(),
         "res_wood.png",
         framework,
         lumberJobs},
        {s.lumberjacks[1].get(),
         "building_lumberjack_x2",
         3,
         {"building_level_2_harvesting"},
         {{coins, 300}},
         {{wood, 80}},
         {{planks, 10}, {coins, 80}},
         12600,
         2,
         s.lumberjacks[2].get(),
         "res_wood.png",
         framework,
         lumberJobs},
        {s.lumberjacks[2].get(),
         "building_lumberjack_x3",
         3,
         {"building_level_3_harvesting"},
         {{coins, 700}},
         {{wood, 240}},
         {{planks, 10}, {tools, 5}, {coins, 160}},
         16200,
         3,
         nullptr,
         "res_wood.png",
         framework,
         lumberJobs},
        {s.huntersHomes[0].get(),
         "building_hunters_cabin",
         3,
         {"building_sawmill_constructed"},
         {{wood, 16}, {planks, 14}, {stone, 10}, {coins, 150}},
         {{&Resources::meat, 40}, {&Resources::skins, 40}},
         {{coins, 50}},
         5400,
         1,
         s.huntersHomes[1].get(),
         "res_hunter.png",
         hunting,
         {}},
        {s.huntersHomes[1].get(),
         "building_hunters_cabin_x2",
         3,
         {"building_sawmill_constructed", "building_level_2_food"},
         {{wood, 20}, {planks, 30}, {stone, 20}, {coins, 300}},
         {{&Resources::meat, 80}, {&Resources::skins, 80}},
         {{planks, 15}, {coins, 100}},
         9000,
         2,
         s.huntersHomes[2].get(),
         "res_hunter.png",
         hunting,
         {}},
        {s.huntersHomes[2].get(),
         "building_hunters_cabin_x3",
         3,
         {"building_sawmill_constructed", "building_level_3_food"},
         {{wood, 30}, {planks, 40}, {stone, 30}, {tools, 20}, {coins, 450}},
         {{&Resources::meat, 120}, {&Resources::skins, 120}},
         {{planks, 20}, {stone, 15}, {coins, 150}},
         12600,
         3,
         nullptr,
         "res_hunter.png",
         hunting,
         {}},
        {s.hopsfarms[0].get(),
         "building_hopsfarm",
         4,
         {"building_tavern_constructed"},
         {{planks, 15}, {stone, 10}, {tools, 15}, {coins, 800}},
         {{hops, 30}},
         {{coins, 267}},
         7200,
         2,
         s.hopsfarms[1].get(),
         "res_hops.png",
         stoves,
         hopsJobs},
        {s.hopsfarms[1].get(),
         "building_hopsfarm_x2",
         4,
         {"building_tavern_constructed", "building_level_2_harvesting"},
         {{planks, 30}, {stone, 30}, {tools, 25}, {coins, 1600}},
         {{hops, 60}},
         {{stone, 25}, {coins, 533}},
         10800,
         3,
         s.hopsfarms[2].get(),
         "res_hops.png",
         stoves,
         hopsJobs},
        {s.hopsfarms[2].get(),
         "building_hopsfarm_x3",
         4,
         {"building_tavern_constructed", "building_level_3_harvesting"},
         {{planks, 40}, {stone, 80}, {tools, 25}, {coins, 2200}},
         {{hops, 80}},
         {{stone, 30}, {tools, 20}, {coins, 733}},
         14400,
         4,
         nullptr,
         "res_hops.png",
         stoves,
         hopsJobs},
    };
}

TEST(GathererClasses, EveryLevelMatchesItsTable)
{
    for (const LevelRow& row : gathererTable(varnholt::getStaticBuildings())) {
        SCOPED_TRACE(row.id);
        BuildingClass& type = *row.type;
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getWidth(), row.size);
        EXPECT_EQ(type.getHeight(), row.size);
        EXPECT_EQ(type.getFlags(), BuildingClass::UserContextMenu | BuildingClass::UserDestructible);
        EXPECT_EQ(type.getRequiredKeys(), row.required);
        EXPECT_EQ(amounts(type.getBaseConstructionCosts()), row.costs);
        EXPECT_EQ(amounts(type.getBaseRepairCosts()), row.repair);
        // The sizes are asserted before the loop, since a missing slot would otherwise be read
        // past the end of the vector.
        ASSERT_EQ(type.getResourceSlots().size(), row.outSlots.size());
        for (std::size_t i = 0; i < row.outSlots.size(); ++i) {
            EXPECT_EQ(type.getResourceSlots()[i].resource, row.outSlots[i].first);
            EXPECT_EQ(type.getResourceSlots()[i].capacity, row.outSlots[i].second);
            EXPECT_EQ(type.getResourceSlots()[i].flags, Out);
        }
        EXPECT_FLOAT_EQ(type.getDecayRate(), 1.0f / row.lifetime);
        EXPECT_EQ(type.getMaxWorkers(), row.workers);
        EXPECT_EQ(type.getOutputIcon(), row.outputIcon);
        std::vector<BuildingClass*> upgrades;
        // A null upgrade must become an empty list, not a list holding one null pointer.
        if (row.upgrade) {
            upgrades.push_back(row.upgrade);
        }
        EXPECT_EQ(type.getMemberClasses(), upgrades);
        std::vector<std::string> slotNames;
        for (const game::map::VisitorSlotInfo* slot : type.getVisitorSlots()) {
            slotNames.push_back(slot->name);
        }
        EXPECT_EQ(slotNames, row.visitorSlots);

        // Hunters have one HunterUnit job in place of harvesters, so the cabins leave the loop
        // body early and never reach the comparison with row.jobs. Slot 2 is the hunter slot and
        // has to admit exactly the jobs of this class.
        if (type.getBaseId() == varnholt::HuntersHome::BaseId) {
            ASSERT_EQ(type.getJobs().size(), 1u);
            auto* hunter = dynamic_cast<varnholt::HunterUnit*>(type.getJobs()[0]);
            ASSERT_NE(hunter, nullptr);
            EXPECT_EQ(hunter->getCatch().resource, &Resources::meat);
            EXPECT_EQ(hunter->getCatch().amount, 4.0f);
            EXPECT_EQ(type.getVisitorSlots()[2]->unitClasses, type.getJobs());
            continue;
        }
        ASSERT_EQ(type.getJobs().size(), row.jobs.size());
        for (std::size_t i = 0; i < row.jobs.size(); ++i) {
            const JobRow& expected = row.jobs[i];
            auto* job = dynamic_cast<varnholt::HarvesterUnit*>(type.getJobs()[i]);
            ASSERT_NE(job, nullptr);
            // Each level owns its own job objects; a job shared between levels would point to the
            // wrong owner for all but one of them.
            EXPECT_EQ(job->getOwner(), &type);
            EXPECT_EQ(job->getName(), expected.name);
            EXPECT_EQ(job->getProduced().resource, expected.resource);
            EXPECT_EQ(job->getProduced().amount, expected.amount);
            EXPECT_EQ(job->getWorkTime(), expected.workTime);
            EXPECT_EQ(job->getWorkInside(), expected.inside);
            EXPECT_EQ(job->getAnimationPrefix(), "harvester_" + expected.resource->getId());
            // The attributes are compared as a whole, so the empty overlay has to be present and
            // no other attribute may be set.
            EXPECT_EQ(job->getAttributes(), game::map::UnitAttributes(game::map::UnitAttributes::Values{
                                                {"body", expected.body}, {"overlay", ""}}));
        }
    }
}

TEST(GathererClasses, EntrancesServiceTilesAndDeliverySlots)
{
    varnholt::StaticBuildings& s = varnholt::getStaticBuildings();
    struct Row {
        BuildingClass* type;
        std::uint16_t ne, se, sw, nw;
        std::pair<int, int> serviceTile;
    };
    // One level stands for each family, and not always the first. The service tile lies inside the
    // footprint: (4, 4) is the far corner of the 5 by 5 farm and (3, 3) that of the 4 by 4 hops
    // farm.
    const Row rows[] = {
        {s.farms[0].get(), 0, 0x18, 0x18, 0, {4, 4}},
        {s.lumberjacks[1].get(), 0, 0x2, 0, 0, {2, 1}},
        {s.huntersHomes[2].get(), 0, 0, 0x2, 0, {1, 2}},
        {s.hopsfarms[0].get(), 0, 0x8, 0, 0, {3, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type->getId());
        EXPECT_EQ(row.type->getEntryMask(BuildingClass::EntryNorthEast), row.ne);
        EXPECT_EQ(row.type->getEntryMask(BuildingClass::EntrySouthEast), row.se);
        EXPECT_EQ(row.type->getEntryMask(BuildingClass::EntrySouthWest), row.sw);
        EXPECT_EQ(row.type->getEntryMask(BuildingClass::EntryNorthWest), row.nw);
        for (const char* name : {"carpenter", "bandit"}) {
            const auto* slot = row.type->findVisitorSlotInfo(name);
            ASSERT_NE(slot, nullptr);
            // Comparing the whole list makes sure that the slot has this one anchor and no second.
            EXPECT_EQ(slot->anchors, (std::vector<std::pair<std::int32_t, std::int32_t>>{row.serviceTile}));
        }
    }
    // The hops farm's monks deliver into its hops slot and work at its four stoves.
    varnholt::Hopsfarm& hopsfarm = *s.hopsfarms[1];
    auto* job = static_cast<varnholt::HarvesterUnit*>(hopsfarm.getJobs()[0]);
    // Compares addresses: the job has to refer to the slot description held by its own class, not
    // to an equal one from another level.
    EXPECT_EQ(job->getDeliverySlot(), hopsfarm.findOutputSlotInfo(&Resources::hops));
    EXPECT_EQ(hopsfarm.getVisitorAssignment(), 0);
    // Indices 2 to 5 are the four stoves, behind the carpenter and the bandit. All of them share
    // the service tile as their anchor.
    for (std::size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(hopsfarm.getVisitorSlots()[i]->unitClasses, hopsfarm.getJobs());
        EXPECT_EQ(hopsfarm.getVisitorSlots()[i]->anchors,
                  (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 3}}));
    }
}

TEST(GathererClasses, AnotherLevelKeepsOnlyTheSharedPart)
{
    // The constructor argument is not the index used in the static lists: farms[0] has costs and
    // jobs, while Farm(0) has none. Values below and above the known levels must give a class
    // without costs, slots, jobs, workers or decay instead of falling back to the nearest level.
    const std::unique_ptr<BuildingClass> classes[] = {
        std::make_unique<varnholt::Farm>(0), std::make_unique<varnholt::Lumberjack>(4),
        std::make_unique<varnholt::HuntersHome>(-1), std::make_unique<varnholt::Hopsfarm>(0)};
    for (const auto& type : classes) {
        SCOPED_TRACE(type->getNameTextId());
        EXPECT_TRUE(type->getBaseConstructionCosts().empty());
        EXPECT_TRUE(type->getResourceSlots().empty());
        EXPECT_TRUE(type->getJobs().empty());
        EXPECT_EQ(type->getMaxWorkers(), 0);
        EXPECT_EQ(type->getDecayRate(), 0.0f);
    }
}

TEST(ForestClasses, AreResourceObjectsThatRegrowTheirWood)
{
    varnholt::StaticBuildings& s = varnholt::getStaticBuildings();
    const struct {
        varnholt::Forest* type;
        const char* id;
        int size;
        float coins;
        float wood;
        int variants;
    } rows[] = {{&s.smallForest, "forest_1x1", 1, 125, 5, 4}, {&s.bigForest, "forest_2x2", 2, 250, 15, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.type->getId(), row.id);
        EXPECT_EQ(row.type->getWidth(), row.size);
        EXPECT_EQ(row.type->getFlags(), 0x49C48u);
        EXPECT_EQ(row.type->getNameTextId(), "T_GAME_BUILDING_FOREST");
        EXPECT_EQ(row.type->getInfoTextId(), "T_BUILDMENU_FOREST_DESC");
        EXPECT_EQ(row.type->getPlacementTextId(), "T_GAME_CONSTRUCT_DECO");
        EXPECT_EQ(row.type->getOutputIcon(), "res_wood.png");
        EXPECT_EQ(amounts(row.type->getBaseConstructionCosts()), (Amounts{{&Resources::coins, row.coins}}));
        ASSERT_EQ(row.type->getResourceSlots().size(), 1u);
        const ResourceSlotInfo& slot = row.type->getResourceSlots()[0];
        EXPECT_EQ(slot.resource, &Resources::wood);
        EXPECT_EQ(slot.capacity, row.wood);
        // Equal minimum and maximum at full capacity mean that a new forest starts with all its
        // wood, 5 or 15, with no random share.
        EXPECT_EQ(slot.initialMin, row.wood);
        EXPECT_EQ(slot.initialMax, row.wood);
        EXPECT_EQ(slot.flags, ResourceSlotInfo::Harvest | ResourceSlotInfo::AutoRespawn);
        EXPECT_EQ(slot.regrow, 0.5f);
        std::set<std::string> names;
        // createBuilding picks one of the numbered variants for the object name. If the four small
        // ones are equally likely, 200 draws miss one of them with a chance of about 4 * 0.75^200,
        // which is practically zero. Comparing whole sets also catches a suffix beyond the last
        // variant. The calls pass no game, so creation must not depend on one.
        for (int i = 0; i < 200; ++i) {
            std::unique_ptr<Building> forest(row.type->createBuilding(nullptr));
            names.insert(forest->getObjectName());
        }
        std::set<std::string> expected;
        for (int k = 0; k < row.variants; ++k) {
            expected.insert(std::string(row.id) + "_" + std::to_string(k));
        }
        EXPECT_EQ(names, expected);
    }
}

struct GathererMap : BuildingsFixture {
    // Finishes a building placed ready-built, as the build mode does.
    Building* build(BuildingClass& type, int x, int y)
    {
        Building* building = place(type, x, y);
        if (building) {
            // This call is what makes a farm plant its fields; tests that use place alone get the
            // building without them. It is left out when placing failed, and the caller then
            // receives null.
            type.onConstructed(building, &map, x, y);
        }
        return building;
    }
    // Collects the origin tiles, which for one-tile fields are the same as the tiles they cover.
    // Being a set, the result does not depend on the order of planting.
    std::set<std::pair<int, int>> tilesOf(const BuildingClass& type) const
    {
        std::set<std::pair<int, int>> tiles;
        for (Building* b : buildingsOf(type)) {
            tiles.insert({b->getTileX(), b->getTileY()});
        }
        return tiles;
    }
    // The nine tiles of a 3 by 3 block grown from its origin in the given directions. With dy = -1
    // it runs upwards: block(33, 30, 1, -1) covers x 33 to 35 and y 30 down to 28.
    static std::set<std::pair<int, int>> block(int x, int y, int dx, int dy)
    {
        std::set<std::pair<int, int>> tiles;
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                tiles.insert({x + i * dx, y + j * dy});
            }
        }
        return tiles;
    }
    worldtest::TestClass rock{"rock", 1, 1, 0};
};

TEST_F(GathererMap, AFinishedFarmPlantsAFullBlockBeyondItsSouthWestEdgeAndLooksNoFurther)
{
    ASSERT_NE(build(*statics.farms[0], 20, 20), nullptr);
    // The farm covers 20 to 24 on both axes, so 25 is the first coordinate beyond it. Equality of
    // the sets also shows that planting ended after one full block of nine.
    EXPECT_EQ(tilesOf(statics.cornfield), block(25, 25, 1, 1));
    for (Building* field : buildingsOf(statics.cornfield)) {
        EXPECT_EQ(field->getObjectName(), "cornfield_1x1_0");
        EXPECT_EQ(field->getResourceSlots()[0]->getStock()->getAmount(), 10.0f) << "planted grown";
    }
}

TEST_F(GathererMap, WithoutAFullBlockTheBestIsPlantedInItsOwnDirectionsOnItsFreeTiles)
{
    // Water everywhere but the land x 33..35, y 28..30 beyond the south-east edge of a farm at
    // (28, 28), where a rock takes (34, 29): search B's block from (33, 30) towards -y scores 8.
    const game::map::GroundType* water = game::map::GroundType::getBuiltIn('w');
    const game::map::GroundType* grass = game::map::GroundType::getBuiltIn('g');
    ASSERT_TRUE(water && grass);
    // The water has to come first, as the land is then cut out of it, and the rock is placed last
    // on ground that can carry it. The farm itself is never placed: scoring needs only its
    // position.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            world.setTileGround(x, y, water);
        }
    }
    for (int y = 28; y <= 30; ++y) {
        for (int x = 33; x <= 35; ++x) {
            world.setTileGround(x, y, grass);
        }
    }
    ASSERT_NE(place(rock, 34, 29), nullptr);
    varnholt::Farm& farm = *statics.farms[0];
    varnholt::FieldBlock best;
    // Nine tiles less the rock make 8. The call still returns true, so its result means that
    // something can be planted, not that a full block was found; the caller reads the count for
    // that.
    ASSERT_TRUE(farm.scoreFieldBlocks(&map, 28, 28, best));
    EXPECT_EQ(best.count, 8);
    EXPECT_EQ(std::make_tuple(best.x, best.y, best.dx, best.dy), std::make_tuple(33, 30, 1, -1));
    // Planting walks the block again in the stored directions and skips the tile of the rock, so
    // the number returned equals the score. Growing it towards +y instead would reach into the
    // water.
    EXPECT_EQ(farm.plantFieldBlock(&map, best), 8);
    std::set<std::pair<int, int>> expected = block(33, 30, 1, -1);
    expected.erase({34, 29});
    EXPECT_EQ(tilesOf(statics.cornfield), expected);
}

TEST_F(GathererMap, AFarmWithNoFreeTileAroundPlantsNothing)
{
    world.map->resetGroundArea(60, 60);
    // Everything outside the farm's footprint is unbuildable water.
    const game::map::GroundType* water = game::map::GroundType::getBuiltIn('w');
    ASSERT_NE(water, nullptr);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            // Keeps the 5 by 5 footprint from 20 to 24 as it was, so the result can only come from
            // the tiles around it.
            if (x < 20 || x > 24 || y < 20 || y > 24) {
                world.setTileGround(x, y, water);
            }
        }
    }
    varnholt::FieldBlock best;
    EXPECT_FALSE(statics.farms[0]->scoreFieldBlocks(&map, 20, 20, best));
    EXPECT_EQ(best.count, 0);
}

TEST_F(GathererMap, SearchesStartingOffTheMapAreSkipped)
{
    // A farm at the map's corner: A and B start beyond the east edge, C and D off the map.
    varnholt::FieldBlock best;
    // A 5 by 5 farm at (55, 55) ends at 59, the last tile, so its neighbours would start at 60.
    // The skipped searches leave the count at 0, which lets the next search begin from a clean
    // result.
    EXPECT_FALSE(varnholt::searchFieldBlocks(&map, 'A', 55, 55, 2, 2, best));
    EXPECT_FALSE(varnholt::searchFieldBlocks(&map, 'C', 0, 0, 2, 2, best));
    EXPECT_EQ(best.count, 0);
    // Search D from (2, 1): blocks running off the north edge count only their map tiles.
    EXPECT_FALSE(varnholt::searchFieldBlocks(&map, 'D', 2, 1, 2, 2, best));
    // Of the block above the farm only the row y = 0 lies on the map, which leaves 3 of 9 tiles.
    // The search returns false because the block is not full, yet it records the partial result.
    EXPECT_EQ(best.count, 3);
    EXPECT_EQ(best.dy, -1);
}

TEST_F(GathererMap, AHopsFarmPlantsItsHopFieldsBeyondItsSouthCorner)
{
    // A gap of one tile to the farm's south corner (4 x 4 from (25, 25)).
    ASSERT_NE(build(*statics.hopsfarms[0], 25, 25), nullptr);
    // The farm ends at 28 on both axes and tile 29 stays free, so the block starts at 30. A corn
    // farm plants without this gap.
    EXPECT_EQ(tilesOf(statics.hopsfield), block(30, 30, 1, 1));
}

TEST_F(GathererMap, FindBlockKeepsTheEarlierOfEqualBlocksAndStopsAtAFullOne)
{
    ASSERT_NE(place(rock, 30, 30), nullptr);
    ASSERT_NE(place(rock, 29, 31), nullptr);
    int count = 0;
    int x = -1;
    int y = -1;
    // Origins (30, 30), (29, 30): both lose one tile; the first is kept.
    EXPECT_FALSE(varnholt::Hopsfarm::findBlock(&map, 30, 30, 2, 1, count, x, y, 1, 1, -1, 0));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(30, 30));
    // The best carries over: a later full block wins and ends the search.
    EXPECT_TRUE(varnholt::Hopsfarm::findBlock(&map, 40, 40, 3, 3, count, x, y, 1, 1, 1, 1));
    EXPECT_EQ(count, 9);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(40, 40));
}

TEST_F(GathererMap, ACutForestRegrowsTurnsIdleAndADisabledOneRegrowsOnItsTick)
{
    Building* forest = place(statics.smallForest, 30, 30);
    ASSERT_NE(forest, nullptr);
    game::eco::Stock* wood = forest->getResourceSlots()[0]->getStock();
    ASSERT_EQ(wood->getAmount(), 5.0f);
    // Takes 4.5 of 5 straight from the stock, without any harvester, and the forest still has to
    // switch to regrowing: the change of state follows from the stock itself.
    wood->take(4.5f);
    EXPECT_EQ(forest->getState(), Building::StateRegrow);
    EXPECT_EQ(statics.smallForest.getUpdateCategory(forest), 2);
    // Ninety steps of 10 give the forest 900 units of time. The amount is checked with a tolerance
    // because it is added up in many small float steps, while the state must have returned to
    // idle.
    for (int pass = 0; pass < 90; ++pass) {
        forest->update(10.0f);
    }
    EXPECT_NEAR(wood->getAmount(), 5.0f, 1e-3f);
    EXPECT_EQ(forest->getState(), Building::StateIdle);

    forest->setState(Building::StateDisabled);
    // The stock is full again at this point, so leaving the disabled state does not depend on
    // missing wood.
    forest->tick(10.0f);
    EXPECT_EQ(forest->getState(), Building::StateRegrow);
}

TEST_F(GathererMap, AHarvesterMakesItsHarvestTripUnlessItsDeliverySlotIsFull)
{
    varnholt::Farm& farm = *statics.farms[0];
    // Placed without onConstructed, so no cornfields appear around the farm.
    Building* home = place(farm, 20, 20);
    ASSERT_NE(home, nullptr);
    auto* woolJob = static_cast<varnholt::HarvesterUnit*>(farm.getJobs()[1]);
    auto* farmer = new game::map::Unit();
    map.addObject(farmer);
    farmer->setPosition(26.0f, 26.0f);
    farmer->setJob(woolJob, home);

    // makeTask returns a new task that the caller owns. The trip pointer below only looks into it
    // and must not be used once task is reset further down.
    std::unique_ptr<game::map::UnitTask> task(woolJob->makeTask(farmer));
    auto* trip = dynamic_cast<varnholt::VarnholtHarvesterTask*>(task.get());
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->getSerialTypeName(), "pick_up") << "restored from a save as a plain pick-up";
    EXPECT_EQ(trip->getGoods().resource, &Resources::wool);
    EXPECT_EQ(trip->getGoods().amount, 8.0f);
    // The goods go back to the farm's own wool output slot, which is also the slot whose free
    // space decides whether a trip is made.
    EXPECT_EQ(trip->getTarget(), home->findResourceSlot(&Resources::wool, ResourceSlotInfo::Output));

    // Winter: a harvester finding no source raises nothing.
    const auto harvestTicket =
        game::map::BuildingRequiresResourceHarvestTicket::getInstance(&Resources::wool);
    EXPECT_EQ(trip->missingTicket(), harvestTicket);
    // The ticket depends on the current theme at the time of the call, not on the one in force
    // when the task was made: the same trip answers differently after each switch. Summer is set
    // again to show that the effect is not lasting.
    world.game.setTheme(game::Theme::getById("winter"));
    EXPECT_EQ(trip->missingTicket(), nullptr);
    world.game.setTheme(game::Theme::getById("summer"));
    EXPECT_EQ(trip->missingTicket(), harvestTicket);

    // The wool slot of a first-level farm holds 20, so this fills it to the brim and the same job
    // now yields no task at all.
    home->findResourceSlot(&Resources::wool, ResourceSlotInfo::Output)->getStock()->setClamped(20.0f);
    task.reset(woolJob->makeTask(farmer));
    EXPECT_EQ(task, nullptr);
    farmer->setJob(nullptr, nullptr);
}

} // namespace
