// The vineyard, the weaver, the windmill and the wine farm: their class tables and the wine farm's
// planting of vine fields.
#include "BuildingFixtures.h"

#include "content/townsfolk/HarvesterUnit.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/world/PickUpTask.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

#include <set>

using namespace buildingtest;
using game::eco::Resource;
using game::map::ResourceSlotInfo;

namespace {

using Amounts = std::vector<std::pair<const Resource*, float>>;

// Flattens a resource list into pairs, because the pairs can be compared and printed as a whole.
// List order is kept, so an expected list with the right entries in another order fails, and the
// amounts are compared exactly.
Amounts amounts(const game::eco::ResourceList& list)
{
    Amounts out;
    for (const auto& entry : list) {
        out.emplace_back(entry.resource, entry.amount);
    }
    return out;
}

// These short names keep the slot rows in the table readable. The class test compares the whole
// flags value, so a slot carrying an extra flag besides input or output would fail.
constexpr std::uint32_t In = ResourceSlotInfo::Input;
constexpr std::uint32_t Out = ResourceSlotInfo::Output;

struct Slot {
    const Resource* resource;
    float capacity;
    std::uint32_t flags;
};

// One expected building level. The rows in table() fill this struct by position, so a field added
// or moved here must be added or moved in every row too. Neighbouring fields of similar type, such
// as costs and repair, would swap without a compile error.
struct LevelRow {
    BuildingClass* type;
    const char* id;
    int size;
    // A set, so the order in which a class lists its keys does not matter, unlike the costs and
    // the slots.
    std::set<std::string> required;
    Amounts costs;
    std::vector<Slot> slots;
    Amounts repair;
    // The reciprocal of the expected decay rate: 7200 stands for a rate of 1/7200. It must not be
    // zero.
    float lifetime;
    int workers;
    // The next level, or null for the last one, which is then expected to have no member classes
    // at all.
    BuildingClass* upgrade;
    const char* icon;
    // Expected entry masks for the two southern sides. The northern sides have no field because
    // the test expects 0 there for every row.
    std::uint16_t southEast, southWest;
    std::vector<std::string> visitorSlots;
    // The production job's recipe and time; an empty recipe for the wine farm's harvesters.
    Amounts inputs, outputs;
    // Read only when inputs is not empty; the wine farm rows put 0 here and it is never compared.
    float productionTime;
    const char* body;
};

// Builds the expected rows around pointers into the static buildings, so the checks run on the
// real shared class objects and an upgrade can be compared by identity. The middle weaver and the
// middle wine farm have no row of their own and appear only as the upgrade of the first level.
std::vector<LevelRow> table(varnholt::StaticBuildings& s)
{
    const Resource* wood = &Resources::wood;
    const Resource* planks = &Resources::planks;
    const Resource* stone = &Resources::stone;
    const Resource* tools = &Resources::tools;
    const Resource* coins = &Resources::coins;
    const Resource* grapes = &Resources::grapes;
    const Resource* juice = &Resources::juice;
    const Resource* wool = &Resources::wool;
    const Resource* fabric = &Resources::fabric;
    const Resource* corn = &Resources::corn;
    const Resource* flour = &Resources::flour;
    // The three name lists all start with "carpenter" and "bandit", and the class test relies on
    // this: it skips the first two slots when it checks that the work slots accept the building's
    // job. The vineyard and the wine farm share this list.
    const std::vector<std::string> stoves = {"carpenter", "bandit", "stove", "stove2", "stove3", "stove4"};
    const std::vector<std::string> looms = {"carpenter", "bandit", "weaver1", "weaver2", "weaver3"};
    const std::vector<std::string> sails = {"carpenter", "bandit", "wind", "wind1", "wind2", "wind3"};
    // Level 1 needs only the base key. A higher level adds exactly one key for its own level:
    // level 3 in "food" yields the base and "building_level_3_food", without a key for level 2.
    auto keys = [](const char* base, int level, const char* category) {
        std::set<std::string> required{base};
        if (level > 1) {
            required.insert("building_level_" + std::to_string(level) + "_" + category);
        }
        return required;
    };
    // The base keys name a different building from the one being described: the vineyard waits for
    // a wine farm, the weaver for a sheepwalk, the windmill for a farm and the wine farm for a
    // tavern.
    const char* vine = "building_winefarm_constructed";
    const char* sheep = "building_sheepwalk_constructed";
    const char* farm = "building_farm_constructed";
    const char* tavern = "building_tavern_constructed";
    // In every row the repair coins are a third of the construction coins, rounded to the nearest
    // whole: 800 gives 267, 680 gives 227 and 775 gives 258. The recipes stay the same from level
    // to level; only the windmill gets faster, with times of 20, 15 and 10.
    return {
        {s.vineyards[0].get(),
         "building_vineyard",
         4,
         keys(vine, 1, "food"),
         {{wood, 30}, {planks, 10}, {stone, 40}, {tools, 20}, {coins, 800}},
         {{juice, 30, Out}, {grapes, 30, In}},
         {{coins, 267}},
         7200,
         2,
         s.vineyards[1].get(),
         "res_juice.png",
         0x4,
         0xfe,
         stoves,
         {{grapes, 4}},
         {{juice, 4}},
         30,
         "farmer"},
        {s.vineyards[1].get(),
         "building_vineyard_x2",
         4,
         keys(vine, 2, "food"),
         {{wood, 40}, {planks, 20}, {stone, 50}, {tools, 30}, {coins, 1000}},
         {{juice, 120, Out}, {grapes, 120, In}},
         {{stone, 25}, {coins, 333}},
         10800,
         3,
         s.vineyards[2].get(),
         "res_juice.png",
         0x4,
         0xfe,
         stoves,
         {{grapes, 4}},
         {{juice, 4}},
         30,
         "farmer"},
        {s.vineyards[2].get(),
         "building_vineyard_x3",
         4,
         keys(vine, 3, "food"),
         {{wood, 50}, {planks, 30}, {stone, 60}, {tools, 40}, {coins, 1200}},
         {{juice, 360, Out}, {grapes, 360, In}},
         {{stone, 30}, {tools, 20}, {coins, 400}},
         14400,
         4,
         nullptr,
         "res_juice.png",
         0x4,
         0xfe,
         stoves,
         {{grapes, 4}},
         {{juice, 4}},
         30,
         "farmer"},
        {s.weavers[0].get(),
         "building_weaver",
         3,
         keys(sheep, 1, "processing"),
         {{wood, 16}, {planks, 15}, {stone, 10}, {tools, 10}, {coins, 450}},
         {{wool, 20, In}, {fabric, 10, Out}},
         {{coins, 150}},
         5400,
         1,
         s.weavers[1].get(),
         "res_fabric.png",
         0xff,
         0xff,
         looms,
         {{wool, 6}},
         {{fabric, 2}},
         16,
         "townie"},
        {s.weavers[2].get(),
         "building_weaver_x3",
         3,
         keys(sheep, 3, "processing"),
         {{wood, 30}, {planks, 40}, {stone, 20}, {tools, 35}, {coins, 775}},
         {{wool, 240, In}, {fabric, 120, Out}},
         {{planks, 20}, {stone, 10}, {coins, 258}},
         12600,
         3,
         nullptr,
         "res_fabric.png",
         0xff,
         0xff,
         looms,
         {{wool, 6}},
         {{fabric, 2}},
         16,
         "townie"},
        {s.windmills[0].get(),
         "building_windmill",
         3,
         keys(farm, 1, "food"),
         {{wood, 18}, {planks, 20}, {stone, 15}, {coins, 450}},
         {{corn, 24, In}, {flour, 30, Out}},
         {{coins, 150}},
         5400,
         1,
         s.windmills[1].get(),
         "res_flour.png",
         0x2,
         0xffff,
         sails,
         {{corn, 2}},
         {{flour, 1}},
         20,
         "miller"},
        {s.windmills[1].get(),
         "building_windmill_x2",
         3,
         keys(farm, 2, "food"),
         {{wood, 30}, {planks, 30}, {stone, 20}, {tools, 10}, {coins, 680}},
         {{corn, 48, In}, {flour, 60, Out}},
         {{planks, 15}, {coins, 227}},
         9000,
         2,
         s.windmills[2].get(),
         "res_flour.png",
         0x2,
         0xffff,
         sails,
         {{corn, 2}},
         {{flour, 1}},
         15,
         "miller"},
        {s.windmills[2].get(),
         "building_windmill_x3",
         3,
         keys(farm, 3, "food"),
         {{wood, 40}, {planks, 45}, {stone, 35}, {tools, 25}, {coins, 1350}},
         {{corn, 72, In}, {flour, 90, Out}},
         {{planks, 20}, {stone, 20}, {coins, 450}},
         12600,
         3,
         nullptr,
         "res_flour.png",
         0x2,
         0xffff,
         sails,
         {{corn, 2}},
         {{flour, 1}},
         10,
         "miller"},
        {s.winefarms[0].get(),
         "building_winefarm",
         4,
         keys(tavern, 1, "harvesting"),
         {{planks, 12}, {stone, 6}, {tools, 8}, {coins, 400}},
         {{grapes, 30, Out}},
         {{coins, 133}},
         7200,
         2,
         s.winefarms[1].get(),
         "res_grapes.png",
         0x8,
         0xffff,
         stoves,
         {},
         {},
         0,
         "juicer"},
        {s.winefarms[2].get(),
         "building_winefarm_x3",
         4,
         keys(tavern, 3, "harvesting"),
         {{planks, 30}, {stone, 20}, {tools, 25}, {coins, 1200}},
         {{grapes, 80, Out}},
         {{stone, 15}, {tools, 12}, {coins, 400}},
         14400,
         4,
         nullptr,
         "res_grapes.png",
         0x8,
         0xffff,
         stoves,
         {},
         {},
         0,
         "juicer"},
    };
}

TEST(SecondProducerClasses, EveryLevelMatchesItsTable)
{
    for (const LevelRow& row : table(varnholt::getStaticBuildings())) {
        // Adds the building id to each failure message, since all rows run through the same
        // expectations.
        SCOPED_TRACE(row.id);
        BuildingClass& type = *row.type;
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getWidth(), row.size);
        EXPECT_EQ(type.getHeight(), row.size);
        EXPECT_EQ(type.getFlags(), BuildingClass::UserContextMenu | BuildingClass::UserDestructible);
        EXPECT_EQ(type.getRequiredKeys(), row.required);
        EXPECT_EQ(amounts(type.getBaseConstructionCosts()), row.costs);
        EXPECT_EQ(amounts(type.getBaseRepairCosts()), row.repair);
        // Must be an ASSERT because the loop below indexes both lists by the same counter. A
        // mismatch ends the whole test, so the rows after it are not checked.
        ASSERT_EQ(type.getResourceSlots().size(), row.slots.size());
        for (std::size_t i = 0; i < row.slots.size(); ++i) {
            const ResourceSlotInfo& slot = type.getResourceSlots()[i];
            EXPECT_EQ(slot.resource, row.slots[i].resource);
            EXPECT_EQ(slot.capacity, row.slots[i].capacity);
            EXPECT_EQ(slot.flags, row.slots[i].flags);
        }
        EXPECT_FLOAT_EQ(type.getDecayRate(), 1.0f / row.lifetime);
        EXPECT_EQ(type.getMaxWorkers(), row.workers);
        EXPECT_EQ(type.getOutputIcon(), row.icon);
        EXPECT_EQ(type.getVisitorAssignment(), 0);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntryNorthEast), 0);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntrySouthEast), row.southEast);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntrySouthWest), row.southWest);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntryNorthWest), 0);
        // Turns the single optional upgrade into a list, so one comparison covers both cases: a
        // list of one class, or an empty list for a last level.
        std::vector<BuildingClass*> upgrades;
        if (row.upgrade) {
            upgrades.push_back(row.upgrade);
        }
        EXPECT_EQ(type.getMemberClasses(), upgrades);
        std::vector<std::string> names;
        for (const game::map::VisitorSlotInfo* slot : type.getVisitorSlots()) {
            names.push_back(slot->name);
        }
        EXPECT_EQ(names, row.visitorSlots);
        ASSERT_EQ(type.getJobs().size(), 1u);
        // Starts at 2 to leave out "carpenter" and "bandit". Each remaining slot must accept
        // exactly the job list of the building, which holds one entry.
        for (std::size_t i = 2; i < type.getVisitorSlots().size(); ++i) {
            EXPECT_EQ(type.getVisitorSlots()[i]->unitClasses, type.getJobs());
        }
        EXPECT_EQ(type.getJobs()[0]->getAttributes(),
                  game::map::UnitAttributes(
                      game::map::UnitAttributes::Values{{"body", row.body}, {"overlay", ""}}));
        // An empty recipe marks a wine farm row. Its job has to be a harvester, which has a
        // product and a work time instead of inputs and outputs.
        if (row.inputs.empty()) {
            auto* job = dynamic_cast<varnholt::HarvesterUnit*>(type.getJobs()[0]);
            ASSERT_NE(job, nullptr);
            EXPECT_EQ(job->getProduced().resource, &Resources::grapes);
            EXPECT_EQ(job->getProduced().amount, 3.0f);
            EXPECT_EQ(job->getWorkTime(), 15.0f);
            EXPECT_TRUE(job->getWorkInside());
            // Compares addresses: the job has to point at the slot entry held by the class itself,
            // not at an equal copy. Anything that moves the class's slot list after the job is set
            // up would break this.
            EXPECT_EQ(job->getDeliverySlot(), &type.getResourceSlots()[0]);
            // Skips the production checks below, which would fail on a harvester at the cast.
            continue;
        }
        auto* job = dynamic_cast<varnholt::ProductionUnit*>(type.getJobs()[0]);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(amounts(job->getInputs()), row.inputs);
        EXPECT_EQ(amounts(job->getOutputs()), row.outputs);
        EXPECT_FLOAT_EQ(job->getProductionTime(), row.productionTime);
    }
}

TEST(SecondProducerClasses, TheWindmillSoundsItsSailsAndServesAtItsDoor)
{
    varnholt::Windmill& mill = *varnholt::getStaticBuildings().windmills[0];
    EXPECT_EQ(mill.getSounds(),
              (std::vector<std::string>{"sfx_building_windmill_1", "sfx_building_windmill_2",
                                        "sfx_building_windmill_3"}));
    EXPECT_TRUE(mill.getSounds2().empty());
    EXPECT_TRUE(mill.getSounds3().empty());
    // Covers every slot, the two general ones included: all visitors of the windmill share the
    // single anchor (2, 1).
    for (const game::map::VisitorSlotInfo* slot : mill.getVisitorSlots()) {
        EXPECT_EQ(slot->anchors, (std::vector<std::pair<std::int32_t, std::int32_t>>{{2, 1}})) << slot->name;
    }
}

// Constructs classes with levels outside 1 to 3, on both sides of the range. Such a level has to
// leave costs, slots, jobs and workers empty rather than fall back to a neighbouring level.
TEST(SecondProducerClasses, AnotherLevelKeepsOnlyTheSharedPart)
{
    const std::unique_ptr<BuildingClass> classes[] = {
        std::make_unique<varnholt::Vineyard>(0), std::make_unique<varnholt::Weaver>(4),
        std::make_unique<varnholt::Windmill>(-1), std::make_unique<varnholt::Winefarm>(0)};
    for (const auto& type : classes) {
        SCOPED_TRACE(type->getNameTextId());
        EXPECT_TRUE(type->getBaseConstructionCosts().empty());
        EXPECT_TRUE(type->getResourceSlots().empty());
        EXPECT_TRUE(type->getJobs().empty());
        EXPECT_EQ(type->getMaxWorkers(), 0);
    }
}

struct WinefarmMap : BuildingsFixture {
    // Places a building and finishes it in one step. Planting happens in onConstructed, so place()
    // alone yields a farm without vines. A failed placement returns null and skips the finishing.
    Building* build(BuildingClass& type, int x, int y)
    {
        Building* building = place(type, x, y);
        if (building) {
            type.onConstructed(building, &map, x, y);
        }
        return building;
    }
    // Collects the tiles as a set so that tests need not know the planting order. Two vines on the
    // same tile would show up as one.
    std::set<std::pair<int, int>> vines() const
    {
        std::set<std::pair<int, int>> tiles;
        for (Building* b : buildingsOf(statics.vinefield)) {
            tiles.insert({b->getTileX(), b->getTileY()});
        }
        return tiles;
    }
    // The nine tiles of a 3 by 3 block that starts at the corner (x, y) and grows in the direction
    // of dx and dy. For example, block(30, 29, 1, -1) covers x 30 to 32 and y 27 to 29.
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
    // Replaces the ground under existing buildings as well, so tests put land back under the farm
    // afterwards.
    void flood(const game::map::GroundType* ground)
    {
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                world.setTileGround(x, y, ground);
            }
        }
    }
    // Both corners are inclusive: land(25, 25, 28, 28) is 4 by 4 tiles, the footprint of the farm.
    void land(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                world.setTileGround(x, y, game::map::GroundType::getBuiltIn('g'));
            }
        }
    }
    // Places the farm on open land, then lets the terrain change around it before it is finished.
    Building* placeFarm() { return place(*statics.winefarms[0], 25, 25); }
    // Uses the same coordinates as placeFarm() and has to follow it, after the terrain has been
    // changed, because the search for free tiles runs here.
    void finish(Building* farm) { statics.winefarms[0]->onConstructed(farm, &map, 25, 25); }
    // A one-tile obstacle that takes single tiles out of the free land.
    worldtest::TestClass rock{"rock", 1, 1, 0};
};

TEST_F(WinefarmMap, InOpenLandNineGrownVinesArePlantedBelowTheFarm)
{
    ASSERT_NE(build(*statics.winefarms[0], 25, 25), nullptr);
    // The farm covers 25 to 28 on both axes, so a block starting at 30 leaves one row and one
    // column free at 29.
    EXPECT_EQ(vines(), block(30, 30, 1, 1));
    for (Building* vine : buildingsOf(statics.vinefield)) {
        EXPECT_EQ(vine->getResourceSlots()[0]->getStock()->getAmount(), 10.0f) << "planted grown";
        EXPECT_EQ(vine->getState(), Building::StateIdle);
    }
}

TEST_F(WinefarmMap, WithTheSpaceBelowBlockedTheRightSideIsTriedNext)
{
    // Water below the farm's south corner row; land to its right (x 30..32, y 26..29).
    Building* farm = placeFarm();
    ASSERT_NE(farm, nullptr);
    flood(game::map::GroundType::getBuiltIn('w'));
    land(25, 25, 28, 28);
    // Offers 3 by 4 tiles, one row more than a block needs. The expected block starts at y 29 and
    // grows upwards to 27, which leaves row 26 empty and so pins down both the start corner and
    // the direction.
    land(30, 26, 32, 29);
    finish(farm);
    EXPECT_EQ(vines(), block(30, 29, 1, -1));
}

TEST_F(WinefarmMap, ScatteredFreeTilesGetAPartialBlockTowardsPlusXMinusY)
{
    // Only the row below the farm is land, broken up by rocks: search A's best block is (28, 30)
    // with 2 free tiles towards +x, +y, but it is planted towards +x, -y from there, where only
    // its own row is free.
    Building* farm = placeFarm();
    ASSERT_NE(farm, nullptr);
    flood(game::map::GroundType::getBuiltIn('w'));
    land(25, 25, 28, 28);
    land(28, 30, 31, 30);
    // The rocks leave (28, 30) and (30, 30) free in the strip from 28 to 31, so a block three
    // tiles wide starting at 28 counts 2.
    ASSERT_NE(place(rock, 29, 30), nullptr);
    ASSERT_NE(place(rock, 31, 30), nullptr);
    varnholt::FieldBlock best;
    // Asks for the chosen block before finishing the farm, so that a wrong choice can be told
    // apart from wrong planting.
    ASSERT_TRUE(statics.winefarms[0]->scoreVineBlock(&map, 25, 25, best));
    EXPECT_EQ(best.count, 2);
    EXPECT_EQ(std::make_tuple(best.x, best.y, best.dx, best.dy), std::make_tuple(28, 30, 1, -1));
    finish(farm);
    // Rows 29 and 28 of the block add nothing: they are water, except for (28, 28), which lies
    // under the farm.
    EXPECT_EQ(vines(), (std::set<std::pair<int, int>>{{28, 30}, {30, 30}}));
}

TEST_F(WinefarmMap, AFarmWithNoFreeTileAroundPlantsNothing)
{
    Building* farm = placeFarm();
    ASSERT_NE(farm, nullptr);
    flood(game::map::GroundType::getBuiltIn('w'));
    // The only land left is the farm's own footprint, so no tile around it can take a vine.
    land(25, 25, 28, 28);
    finish(farm);
    EXPECT_TRUE(vines().empty());
}

TEST_F(WinefarmMap, AVolatileDecorationIsPlantedOver)
{
    // Placed before the farm, in the centre of the block that will be chosen (30 to 32 on both
    // axes).
    ASSERT_NE(place(*statics.ruinsAndWaypoint[0], 31, 31), nullptr);
    ASSERT_NE(build(*statics.winefarms[0], 25, 25), nullptr);
    EXPECT_EQ(vines(), block(30, 30, 1, 1));
    // The decoration must be gone from the map, not merely share its tile with a vine.
    EXPECT_TRUE(buildingsOf(*statics.ruinsAndWaypoint[0]).empty());
}

} // namespace

namespace {

struct WinefarmWork : BuildingsFixture {};

TEST_F(WinefarmWork, AGrapeHarvestIsSavedAsAPickUpAndComesBackAsAPlainOne)
{
    varnholt::Winefarm& winefarm = *statics.winefarms[0];
    // Only placed, not finished, so there are no vines on the map; the test needs just the home
    // and its stock slot.
    Building* home = place(winefarm, 25, 25);
    ASSERT_NE(home, nullptr);
    auto* job = static_cast<varnholt::HarvesterUnit*>(winefarm.getJobs()[0]);
    auto* juicer = new game::map::Unit();
    map.addObject(juicer);
    juicer->setPosition(30.0f, 30.0f);
    // The unit needs both job and home before makeTask(), since the trip is expected to deliver to
    // a slot of that home.
    juicer->setJob(job, home);

    std::unique_ptr<game::map::UnitTask> task(job->makeTask(juicer));
    auto* trip = dynamic_cast<varnholt::VarnholtHarvesterTask*>(task.get());
    ASSERT_NE(trip, nullptr);
    EXPECT_EQ(trip->getGoods().resource, &Resources::grapes);
    EXPECT_EQ(trip->getGoods().amount, 3.0f);
    // The target is the slot of this one placed building, not the slot description that its class
    // shares among all farms.
    EXPECT_EQ(trip->getTarget(), home->getResourceSlots()[0]);

    game::DataChunk chunk(game::DataChunk::KindData, 0, game::map::Unit::ChunkTag,
                          game::map::Unit::ChunkVersion);
    game::map::TileMapSerializingContext saving(&world.game, map.getObjects());
    trip->write(chunk, saving);
    game::map::TileMapDeSerializingContext loading(&world.game, game::map::Unit::ChunkVersion);
    // Registers the same live objects that the saving context was given, so the loaded task can
    // refer back to them. That is why the targets can be compared by pointer further down.
    for (game::map::MapObject* object : map.getObjects()) {
        loading.addObject(object);
    }
    std::unique_ptr<game::map::UnitTask> loaded(game::map::UnitTask::loadTask(chunk, juicer, loading));
    ASSERT_NE(loaded, nullptr);
    // The harvester type is not kept by saving: the trip comes back as the general pick-up task,
    // with its goods, target and phase unchanged.
    EXPECT_EQ(dynamic_cast<varnholt::VarnholtHarvesterTask*>(loaded.get()), nullptr) << "a plain pick-up";
    auto* plain = dynamic_cast<game::map::PickUpTask*>(loaded.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getGoods().resource, &Resources::grapes);
    EXPECT_EQ(plain->getGoods().amount, 3.0f);
    EXPECT_EQ(plain->getTarget(), trip->getTarget());
    EXPECT_EQ(plain->getPhase(), trip->getPhase());
    // Detaches the unit from its job and home while both still exist, before the fixture is torn
    // down.
    juicer->setJob(nullptr, nullptr);
}

} // namespace
