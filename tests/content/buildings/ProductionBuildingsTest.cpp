// The sawmill, mint, monastery, pig farm, tailor and tannery, the class data of the tavern and the
// travelling artist camp, the warehouse and the well: what differs between classes and levels,
// and what the order of their constructors decides.
#include "BuildingFixtures.h"

#include "content/buildings/ServiceBuildings.h"
#include "content/townsfolk/ProductionUnit.h"
#include "content/townsfolk/TransporterUnit.h"
#include "game/eco/GlobalStock.h"
#include "game/instance/ModifierSet.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitorSlot.h"

#include <cmath>
#include <memory>

using namespace buildingtest;
using game::eco::Resource;
using game::map::ResourceSlotInfo;
using game::map::VisitorSlotInfo;

namespace {

using Anchors = std::vector<std::pair<std::int32_t, std::int32_t>>;

float coinsOf(const BuildingClass& type)
{
    return type.getBaseConstructionCosts().getAmount(&Resources::coins);
}

// Returns the first slot for the resource, whether it is an input or an output, or null if the
// class has none. The pointer leads into the class's own slot list and is not owned by the caller.
const ResourceSlotInfo* slotOf(const BuildingClass& type, const Resource* resource)
{
    for (const ResourceSlotInfo& slot : type.getResourceSlots()) {
        if (slot.resource == resource) {
            return &slot;
        }
    }
    return nullptr;
}

// One row per class and level: the values that differ between them.
struct Row {
    BuildingClass* type;
    const char* id;
    // Used for both width and height, as the classes in this table are square.
    int size;
    // Bit n stands for position n along the edge, so 0b1011 admits visitors at 0, 1 and 3 but not
    // at 2. The masks are compared exactly, which makes 0xFF and 0xFFFF different values even on
    // an edge of two tiles.
    std::uint16_t southEast;
    std::uint16_t southWest;
    float coins;
    // Lifetime in hours: the expected decay rate is 1 / (hours * 3600), so 3.5 hours give 1/12600.
    float hours;
    int workers;
    const char* icon;
    // Null skips the slot check, as for the artist camp. The resource need not be a product: the
    // tavern and warehouse rows use it to look up a slot with a capacity of 0.
    const Resource* output;
    float outputStock;
    // Null for the first level, which then must have a single required key; a higher level has
    // this key as its second one.
    const char* levelKey;
};

// Picks some levels of each class, not all of them, so a change to a level without a row passes
// this table unnoticed.
std::vector<Row> rows(varnholt::StaticBuildings& s)
{
    // The coins do not always rise with the level: the mint asks 1250 for level two and 1100 for
    // level three, and the warehouse 800 and then 600. The mint rows also look at different goods,
    // iron at level two and gold at level three.
    return {
        {s.sawmills[0].get(), "building_sawmill", 4, 0b1100, 0b1100, 350, 2, 1, "res_planks.png",
         &Resources::planks, 20, nullptr},
        {s.sawmills[2].get(), "building_sawmill_x3", 4, 0b1100, 0b1100, 600, 4, 3, "res_planks.png",
         &Resources::planks, 240, "building_level_3_processing"},
        {s.mints[1].get(), "building_mint_x2", 4, 0b100, 0xFF, 1250, 3, 3, "res_melter.png", &Resources::iron,
         40, "building_level_2_processing"},
        {s.mints[2].get(), "building_mint_x3", 4, 0b100, 0xFF, 1100, 4, 4, "res_melter.png", &Resources::gold,
         120, "building_level_3_processing"},
        {s.monasteries[0].get(), "building_monestary", 4, 0b1000, 0xFFFF, 900, 2, 2, "res_brew.png",
         &Resources::brew, 30, nullptr},
        {s.monasteries[2].get(), "building_monestary_x3", 4, 0b1000, 0xFFFF, 2400, 4, 4, "res_brew.png",
         &Resources::brew, 120, "building_level_3_food"},
        {s.pigfarms[1].get(), "building_pigfarm_x2", 4, 0b1011, 0xFF, 700, 3, 3, "res_pig.png",
         &Resources::pig, 80, "building_level_2_harvesting"},
        {s.tailors[0].get(), "building_tailor", 2, 0xFF, 0xFFFF, 550, 1, 1, "res_cloths.png",
         &Resources::cloths, 20, nullptr},
        {s.tailors[1].get(), "building_tailor_x2", 2, 0xFF, 0xFFFF, 650, 2, 2, "res_cloths.png",
         &Resources::cloths, 40, "building_level_2_processing"},
        {s.tailors[2].get(), "building_tailor_x3", 2, 0xFF, 0xFFFF, 800, 2, 3, "res_cloths.png",
         &Resources::cloths, 80, "building_level_3_processing"},
        {s.tanneries[2].get(), "building_tanner_x3", 3, 0xFF, 0xFF, 1200, 3.5f, 3, "res_leather.png",
         &Resources::leather, 240, "building_level_3_processing"},
        {s.taverns[1].get(), "building_tavern_x2", 3, 0b100, 0b100, 1400, 2.5f, 0,
         "satisfaction_icon_tavern_complete.png", &Resources::brew, 0, "building_level_2_happiness"},
        {s.artistCamps[0].get(), "building_jugglercamp", 4, 0, 0xFF, 950, 2, 0,
         "satisfaction_icon_entertainment.png", nullptr, 0, nullptr},
        {s.warehouses[0].get(), "building_warehouse", 3, 0xFF, 0xFF, 800, 1.5f, 2,
         "info_icon_transporting.png", &Resources::pig, 0, nullptr},
        {s.warehouses[1].get(), "building_warehouse_x2", 3, 0xFF, 0xFF, 600, 2.5f, 3,
         "info_icon_transporting.png", &Resources::pig, 0, "building_level_2_infrastructure"},
    };
}

TEST(ProductionBuildings, TheValuesThatDifferBetweenClassesAndLevels)
{
    for (const Row& row : rows(varnholt::getStaticBuildings())) {
        SCOPED_TRACE(row.id);
        const BuildingClass& type = *row.type;
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getWidth(), row.size);
        EXPECT_EQ(type.getHeight(), row.size);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntryNorthEast), 0);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntrySouthEast), row.southEast);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntrySouthWest), row.southWest);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntryNorthWest), 0);
        EXPECT_EQ(coinsOf(type), row.coins);
        // Compared with a tolerance, because the expected value comes from a multiplication and a
        // division; the coins above are plain stored numbers and must match exactly.
        EXPECT_FLOAT_EQ(type.getDecayRate(), 1.0f / (row.hours * 3600.0f));
        EXPECT_EQ(type.getMaxWorkers(), row.workers);
        EXPECT_EQ(type.getOutputIcon(), row.icon);
        if (row.output) {
            const ResourceSlotInfo* slot = slotOf(type, row.output);
            ASSERT_NE(slot, nullptr);
            // A slot with a capacity of 0 still has to exist, so 0 in the row is a real
            // expectation and not a missing value.
            EXPECT_EQ(slot->capacity, row.outputStock);
        }
        const std::set<std::string>& keys = type.getRequiredKeys();
        // Checking the count as well as the key catches a level that kept the key of another level
        // in addition to its own.
        EXPECT_EQ(keys.size(), row.levelKey ? 2u : 1u);
        if (row.levelKey) {
            EXPECT_EQ(keys.count(row.levelKey), 1u);
        }
        // The production buildings serve their work places in turn; the camp and the warehouse
        // keep the random default.
        const bool random =
            row.id == std::string("building_jugglercamp") || type.getBaseId() == "building_warehouse";
        // 1 is the random assignment and 0 the one in turn. The warehouse is recognised by its
        // base id, which covers both of its rows, and the camp by its full id, which is enough for
        // its single first-level row.
        EXPECT_EQ(type.getVisitorAssignment(), random ? 1 : 0);
    }
}

// Compares whole cost lists and single jobs for chosen classes. The cost lists and the inputs of a
// job must match in order, not just in content.
TEST(ProductionBuildings, CostsAndJobsFollowTheirTablesInOrder)
{
    varnholt::StaticBuildings& s = varnholt::getStaticBuildings();
    // Uses the resource ids instead of the addresses, so a failed comparison prints readable
    // names.
    auto costs = [](const BuildingClass& type) {
        std::vector<std::pair<std::string, float>> out;
        for (const auto& cost : type.getBaseConstructionCosts()) {
            out.emplace_back(cost.resource->getId(), cost.amount);
        }
        return out;
    };
    using Costs = std::vector<std::pair<std::string, float>>;
    EXPECT_EQ(costs(*s.tailors[2]), (Costs{{"wood", 40}, {"stone", 30}, {"tools", 25}, {"coins", 800}}));
    EXPECT_EQ(costs(*s.sawmills[1]), (Costs{{"wood", 50}, {"planks", 20}, {"coins", 500}}));
    // For the repair costs one amount per class is looked up, so their order and their other
    // entries are not covered here.
    EXPECT_EQ(s.pigfarms[2]->getBaseRepairCosts().getAmount(&Resources::stone), 15.0f);
    EXPECT_EQ(s.tanneries[1]->getBaseRepairCosts().getAmount(&Resources::planks), 15.0f);

    struct Job {
        BuildingClass* type;
        // Position in the class's job list; the mint has iron as job 0 and gold as job 1, so its
        // gold job needs index 1.
        std::size_t index;
        std::vector<std::pair<const Resource*, float>> inputs;
        const Resource* output;
        float amount;
        float seconds;
        const char* body;
    };
    const Job jobs[] = {
        {s.sawmills[1].get(), 0, {{&Resources::wood, 1}}, &Resources::planks, 2, 20, "craftsman"},
        {s.mints[0].get(),
         0,
         {{&Resources::coal, 2}, {&Resources::ore, 2}},
         &Resources::iron,
         2,
         8,
         "craftsman"},
        {s.mints[2].get(),
         1,
         {{&Resources::coal, 8}, {&Resources::nuggets, 12}},
         &Resources::gold,
         2,
         8,
         "craftsman"},
        {s.monasteries[1].get(),
         0,
         {{&Resources::hops, 1}, {&Resources::water, 2}, {&Resources::corn, 1}},
         &Resources::brew,
         2,
         30,
         "monk"},
        {s.pigfarms[0].get(),
         0,
         {{&Resources::corn, 1}, {&Resources::water, 1}},
         &Resources::pig,
         1,
         20,
         "farmer"},
        {s.tailors[0].get(), 0, {{&Resources::fabric, 2}}, &Resources::cloths, 2, 30, "townie"},
        {s.tanneries[0].get(), 0, {{&Resources::skins, 4}}, &Resources::leather, 2, 15, "craftsman"},
    };
    for (const Job& expected : jobs) {
        SCOPED_TRACE(expected.type->getId() + " job " + std::to_string(expected.index));
        // Must come before the access below, which would read past the end of the list for a class
        // with fewer jobs.
        ASSERT_GT(expected.type->getJobs().size(), expected.index);
        auto* job = dynamic_cast<varnholt::ProductionUnit*>(expected.type->getJobs()[expected.index]);
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->getOwner(), expected.type);
        // Kept in a local list so that the size and the entries are read from the same copy.
        const game::eco::ResourceList inputs = job->getInputs();
        // With equal sizes the loop below can index both lists, and an extra input cannot go
        // unnoticed.
        ASSERT_EQ(inputs.size(), expected.inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(inputs.getEntries()[i].resource, expected.inputs[i].first);
            EXPECT_EQ(inputs.getEntries()[i].amount, expected.inputs[i].second);
        }
        // Looks up the expected output alone; a further output of the same job would not make this
        // fail.
        EXPECT_EQ(job->getOutputs().getAmount(expected.output), expected.amount);
        EXPECT_EQ(job->getProductionTime(), expected.seconds);
        // A job without a body attribute yields an empty text, which fails the comparison instead
        // of raising an exception.
        EXPECT_EQ(job->getAttributes().get("body").value_or(""), expected.body);
    }
}

TEST(ProductionBuildings, TheConstructorOrderDecidesWhatSurvives)
{
    varnholt::StaticBuildings& s = varnholt::getStaticBuildings();
    // The mint's and the monastery's own icons replace the one of their first output slot.
    EXPECT_TRUE(s.mints[0]->getResourceSlots().at(3).isOutputOnly());
    // The index is fixed, so a slot added in front of the iron slot breaks this check. The at()
    // call throws if the list is shorter, rather than reading past its end.
    EXPECT_EQ(s.mints[0]->getResourceSlots().at(3).resource, &Resources::iron);
    EXPECT_EQ(s.mints[0]->getOutputIcon(), "res_melter.png");

    // Both mint jobs work at every furnace.
    const auto& mintJobs = s.mints[1]->getJobs();
    // Two jobs are required first, because the comparison in the loop would also hold for two
    // empty lists.
    ASSERT_EQ(mintJobs.size(), 2u);
    for (const char* name : {"gold", "gold2", "gold3", "gold4"}) {
        const VisitorSlotInfo* furnace = s.mints[1]->findVisitorSlotInfo(name);
        ASSERT_NE(furnace, nullptr) << name;
        EXPECT_EQ(furnace->unitClasses, mintJobs) << name;
        // Tiles are counted from 0, so (3, 3) is the far corner of the mint, which is 4 tiles wide
        // and high.
        EXPECT_EQ(furnace->anchors, (Anchors{{3, 3}})) << name;
    }

    // The sawmill takes the carpenter and the bandit inside, the tailor moves them, the others keep
    // them at the far corner.
    for (const char* name : {"carpenter", "bandit"}) {
        EXPECT_TRUE(s.sawmills[0]->findVisitorSlotInfo(name)->anchors.empty()) << name;
        EXPECT_EQ(s.tailors[0]->findVisitorSlotInfo(name)->anchors, (Anchors{{1, 1}})) << name;
        // The far corner follows from the size: a class of 3 by 3 tiles has it at (2, 2), as do
        // the tannery here and the warehouse below.
        EXPECT_EQ(s.tanneries[0]->findVisitorSlotInfo(name)->anchors, (Anchors{{2, 2}})) << name;
        EXPECT_EQ(s.warehouses[0]->findVisitorSlotInfo(name)->anchors, (Anchors{{2, 2}})) << name;
    }

    // The sawmill's goods are handed over at their own places; its saws have no tile.
    EXPECT_EQ(slotOf(*s.sawmills[0], &Resources::wood)->visitorSlot,
              s.sawmills[0]->findVisitorSlotInfo("wood"));
    // The slots are compared by address: the goods slot must refer to the very place the class
    // lists under that name, not to a copy with equal values.
    EXPECT_EQ(slotOf(*s.sawmills[0], &Resources::planks)->visitorSlot,
              s.sawmills[0]->findVisitorSlotInfo("planks"));
    EXPECT_EQ(s.sawmills[0]->findVisitorSlotInfo("planks")->anchors, (Anchors{{3, 2}}));
    EXPECT_TRUE(s.sawmills[0]->findVisitorSlotInfo("saw2")->anchors.empty());
    EXPECT_EQ(s.sawmills[0]->findVisitorSlotInfo("saw2")->unitClasses.size(), 1u);
    // The place for the wood takes no workers, so nobody saws where the goods are handed over,
    // whereas saw2 has the sawmill's one job.
    EXPECT_TRUE(s.sawmills[0]->findVisitorSlotInfo("wood")->unitClasses.empty());
    // Null means that the pigs have no place of their own for being handed over.
    EXPECT_EQ(slotOf(*s.pigfarms[0], &Resources::pig)->visitorSlot, nullptr);

    // Each level upgrades to the next one, once, however often the levels are linked.
    auto checkLinks = [](auto& levels) {
        // Works on the shared static classes, so this call must leave them as they were for later
        // tests. A second entry for the same upgrade would show up in the comparisons below, as
        // whole lists are compared.
        varnholt::linkUpgradeTargets(*levels[0], *levels[1], *levels[2]);
        EXPECT_EQ(levels[0]->getMemberClasses(), std::vector<BuildingClass*>{levels[1].get()});
        EXPECT_EQ(levels[1]->getMemberClasses(), std::vector<BuildingClass*>{levels[2].get()});
        EXPECT_TRUE(levels[2]->getMemberClasses().empty());
    };
    // The lambda takes auto because the arrays hold different class types; it reads the levels one
    // to three at the indexes 0 to 2.
    checkLinks(s.sawmills);
    checkLinks(s.tailors);
    checkLinks(s.warehouses);
}

TEST(ProductionBuildings, ALevelOutsideOneToThreeLeavesTheLevelDataUnset)
{
    // The checks after the loop use fixed positions in this array: 1 is the mint and 8 the
    // warehouse. A class inserted in front of them would shift both. The levels 0, -1 and 4 lie on
    // either side of the valid range.
    const std::unique_ptr<BuildingClass> classes[] = {
        std::make_unique<varnholt::Sawmill>(0),   std::make_unique<varnholt::Mint>(4),
        std::make_unique<varnholt::Monastery>(0), std::make_unique<varnholt::Pigfarm>(-1),
        std::make_unique<varnholt::Tailor>(4),    std::make_unique<varnholt::Tannery>(0),
        std::make_unique<varnholt::Tavern>(4),    std::make_unique<varnholt::Travelingartist>(0),
        std::make_unique<varnholt::Warehouse>(4)};
    for (const auto& type : classes) {
        SCOPED_TRACE(type->getId());
        EXPECT_EQ(type->getRequiredKeys().size(), 1u);
        EXPECT_TRUE(type->getBaseConstructionCosts().empty());
        EXPECT_TRUE(type->getBaseRepairCosts().empty());
        EXPECT_EQ(type->getDecayRate(), 0.0f);
        // No game is passed, so the class has to answer without one.
        EXPECT_EQ(type->getAccommodation(static_cast<game::GameInstance*>(nullptr)), 0u);
        EXPECT_TRUE(type->getMemberClasses().empty());
    }
    // The production jobs and slots come with the level; the warehouse's carriers and storage
    // slots do not.
    EXPECT_TRUE(classes[1]->getJobs().empty());
    EXPECT_TRUE(classes[1]->getResourceSlots().empty());
    EXPECT_EQ(classes[1]->getMaxWorkers(), 0);
    // The icon stays although the slots are gone, so it cannot depend on the level data.
    EXPECT_EQ(classes[1]->getOutputIcon(), "res_melter.png");
    EXPECT_EQ(classes[8]->getJobs().size(), 1u);
    // One worker belongs to the warehouse itself; the table above expects 2 at level one and 3 at
    // level two.
    EXPECT_EQ(classes[8]->getMaxWorkers(), 1);
    // Counts the storage slots of the shared part, so this number has to follow when a stored good
    // is added or removed.
    EXPECT_EQ(classes[8]->getResourceSlots().size(), 31u);
}

TEST(ProductionBuildings, TheTavernAndTheCampKeepOnlyTheirClassData)
{
    varnholt::StaticBuildings& s = varnholt::getStaticBuildings();
    const int tavernSeats[] = {60, 120, 240};
    const int campSeats[] = {50, 74, 100};
    // Here level is an index that starts at 0, so 0 means the first level, with 60 seats in the
    // tavern and 50 in the camp.
    for (int level = 0; level < 3; ++level) {
        const varnholt::Tavern& tavern = *s.taverns[level];
        EXPECT_EQ(tavern.getAccommodation(static_cast<game::GameInstance*>(nullptr)),
                  static_cast<std::uint32_t>(tavernSeats[level]));
        EXPECT_EQ(s.artistCamps[level]->getAccommodation(static_cast<game::GameInstance*>(nullptr)),
                  static_cast<std::uint32_t>(campSeats[level]));
        EXPECT_EQ(s.artistCamps[level]->getKindNumber(), 2);
        EXPECT_EQ(tavern.getKindNumber(), 0);
        // An exact count, needed both for the access to the first slot below and because the loop
        // would pass without a check on an empty list.
        ASSERT_EQ(tavern.getResourceSlots().size(), 2u);
        for (const ResourceSlotInfo& slot : tavern.getResourceSlots()) {
            EXPECT_EQ(slot.flags, 0x108u);
            // The slots name the goods but have no room of their own at any of the three levels.
            EXPECT_EQ(slot.capacity, 0.0f);
        }
        EXPECT_EQ(tavern.getResourceSlots()[0].resource, &Resources::juice);
        // No jobs and no work places go together: the visitor slots counted next are just the two
        // that other classes also have.
        EXPECT_TRUE(tavern.getJobs().empty());
        EXPECT_EQ(tavern.getVisitorSlots().size(), 2u) << "only the carpenter's and the bandit's";
    }
}

struct WarehouseTest : BuildingsFixture {};

TEST_F(WarehouseTest, TheModifiedCapacityHoldsAllGoodsTogetherButNotTheCoins)
{
    varnholt::Warehouse& level1 = *statics.warehouses[0];
    // Without a game there are no modifiers to apply, so these are the plain capacities of levels
    // one and three.
    EXPECT_EQ(level1.getStockyardCapacity(nullptr), 250.0f);
    EXPECT_EQ(statics.warehouses[2]->getStockyardCapacity(nullptr), 1000.0f);
    ASSERT_EQ(level1.getJobs().size(), 1u);
    EXPECT_NE(dynamic_cast<varnholt::TransporterUnit*>(level1.getJobs()[0]), nullptr);
    EXPECT_EQ(level1.getJobs()[0]->getOwner(), &level1);
    // Prestige is a resource without a storage slot, so the warehouse does not take in every
    // resource there is.
    EXPECT_EQ(slotOf(level1, &Resources::prestige), nullptr);

    world.game.addModifier(1.5f, "mod_warehouse_capacity", "test");
    // The modifiers are recomputed after the new one is added and before the capacity is asked
    // for: 250 * 1.5 = 375.
    world.game.getModifiers()->recompute();
    EXPECT_EQ(level1.getStockyardCapacity(&world.game), 375.0f);

    game::eco::GlobalStock& town = *world.game.getGlobalStock();
    // Taken before the warehouse is placed, so that the test measures the gain and does not depend
    // on the room the town starts with. The modifier is already in force, so the gain is 375 and
    // not 250.
    const float before = town.getStockyard()->getCapacity();
    Building* warehouse = place(level1, 20, 20);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(town.getStockyard()->getCapacity(), before + 375.0f);
    // Goods of every kind share the room; the coins are counted apart.
    warehouse->findResourceSlot(&Resources::wood, ResourceSlotInfo::Input)->getStock()->add(300.0f);
    // Together 600 units are offered, more than the room. If before is 0, the 300 wood fit and 75
    // of the stone, which makes 375. The check works as long as before stays under 225; with more
    // room the 600 units would no longer fill it.
    warehouse->findResourceSlot(&Resources::stone, ResourceSlotInfo::Input)->getStock()->add(300.0f);
    EXPECT_EQ(town.getStock(&Resources::wood)->getAmount() + town.getStock(&Resources::stone)->getAmount(),
              before + 375.0f);
    // The shared room is full at this point, so the coins can arrive in full just because they are
    // counted apart. The check uses a lower bound, as the town may own coins already.
    warehouse->findResourceSlot(&Resources::coins, ResourceSlotInfo::Input)->getStock()->add(5000.0f);
    EXPECT_GE(town.getStock(&Resources::coins)->getAmount(), 5000.0f);
}

struct WellTest : BuildingsFixture {};

TEST_F(WellTest, TheWellIsAnErasableWaterSourceWithoutMenuOrWorkers)
{
    varnholt::Well& type = statics.well;
    EXPECT_EQ(type.getId(), "building_well");
    // The mask keeps the lowest twelve bits, so flags above them are not covered by this check.
    // Within them the value must match exactly, which means that a context menu flag in that range
    // would fail.
    EXPECT_EQ(type.getFlags() & 0xFFFu, BuildingClass::IsResourceObject |
                                            BuildingClass::NoProductivityInfluence |
                                            BuildingClass::UserDestructible | BuildingClass::UserErasable);
    EXPECT_EQ(type.getOutputIcon(), "res_water.png");
    EXPECT_EQ(type.getAccommodation(static_cast<game::GameInstance*>(nullptr)), 50u);
    EXPECT_EQ(type.getClassValue(), 10);
    EXPECT_EQ(coinsOf(type), 150.0f);
    EXPECT_TRUE(type.getJobs().empty());
    // Unlike the producers, which need at least one key, the well can be built from the start as
    // far as keys are concerned.
    EXPECT_TRUE(type.getRequiredKeys().empty());
    const VisitorSlotInfo* slot = type.findVisitorSlotInfo("well");
    ASSERT_NE(slot, nullptr);
    // The anchors are an ordered list of tiles, so swapping the two would fail.
    EXPECT_EQ(slot->anchors, (Anchors{{1, 0}, {1, 1}}));
    EXPECT_EQ(slot->maxQueued, 3);
    EXPECT_FLOAT_EQ(slot->workTime, 5.4f);
    EXPECT_EQ(type.findVisitorSlotInfo("carpenter")->anchors, (Anchors{{1, 1}}));
    const ResourceSlotInfo* water = slotOf(type, &Resources::water);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->flags, 0x12u);
    // The water is handed out at the very slot that visitors queue at, compared by address.
    EXPECT_EQ(water->visitorSlot, slot);

    Building* well = place(type, 20, 20);
    ASSERT_NE(well, nullptr);
    // The slot is looked up as an output because the well gives water and takes none in.
    game::eco::Stock* stock = well->findResourceSlot(&Resources::water, ResourceSlotInfo::Output)->getStock();
    // Takes 100 * 20 = 2000 units and expects the full 20 each time, so a large but finite stock
    // below that would be found out.
    for (int errand = 0; errand < 100; ++errand) {
        EXPECT_EQ(stock->take(20.0f).amount, 20.0f);
    }
    // Infinity minus 20 is still infinity in floating point arithmetic, so the stock needs no
    // refilling and shows no trace of what was taken.
    EXPECT_TRUE(std::isinf(stock->getAmount()));
}

} // namespace
