/*
 * Checks the bakery, blacksmith, butcher and coaler classes against a table of expected values,
 * then lets a baker choose between fetching and baking. levelTable builds one LevelRow per class
 * and level, and the first test compares it with the class its pointer names, so a changed game
 * value needs the same change in its row. Another test builds classes with levels outside one to
 * three and checks what is left of them. The rows point at the shared static classes and do not
 * own them, and the last test places one of these classes on a map and asks its job for tasks.
 */
#include "BuildingFixtures.h"

#include "content/buildings/Bakery.h"
#include "content/buildings/Blacksmith.h"
#include "content/townsfolk/ProductionUnit.h"
#include "game/world/PickUpTask.h"
#include "game/world/ProductionTask.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitorSlot.h"

#include <memory>
#include <set>

using namespace buildingtest;
using game::eco::Resource;
using game::map::ResourceSlotInfo;

namespace {

using Amounts = std::vector<std::pair<const Resource*, float>>;

// Turns a resource list into pairs in list order so that two lists can be compared with ==.
// Resources are compared by address and amounts exactly, and the order counts: wood 20 then planks
// 13 is not equal to planks 13 then wood 20.
Amounts amounts(const game::eco::ResourceList& list)
{
    Amounts out;
    for (const auto& entry : list) {
        out.emplace_back(entry.resource, entry.amount);
    }
    return out;
}

// Keeps the order of the slots, since the first two are treated differently from the rest when the
// jobs are checked.
std::vector<std::string> slotNames(const BuildingClass& type)
{
    std::vector<std::string> names;
    for (const game::map::VisitorSlotInfo* slot : type.getVisitorSlots()) {
        names.push_back(slot->name);
    }
    return names;
}

// The flags are compared as a whole value, so a row with In fails if the slot has a further flag
// besides Input.
struct SlotRow {
    const Resource* resource;
    float capacity;
    std::uint32_t flags;
};

// One row per class and level of the producer catalogue.
struct LevelRow {
    // Rows are filled by position, so a field added in the middle shifts the values after it in
    // each row. The fields with defaults stand last, which lets most rows stop at upgrade.
    BuildingClass* type;
    const char* id;
    const char* name;
    const char* info;
    // A set, so the order of the keys does not matter here, unlike the order of the costs and
    // slots.
    std::set<std::string> required;
    Amounts costs;
    std::vector<SlotRow> slots;
    Amounts repair;
    // The expected decay rate is the reciprocal, so 5400 means a rate of 1/5400. It must not be 0.
    float lifetime;
    const char* outputIcon;
    const char* body;
    Amounts inputs;
    Amounts outputs;
    float productionTime;
    // The complete list of visitor slot names, including the two leading ones that take no
    // workers.
    std::vector<std::string> workPlaces;
    // The next level of the same class, or null for level three, which must then have no member
    // classes.
    BuildingClass* upgrade;
    // Units assignable when not the level; a second job where the class has one.
    int workers = 0;
    // An empty list means the class has one job; outputs2 is not looked at in that case.
    Amounts inputs2 = {};
    Amounts outputs2 = {};
};

constexpr std::uint32_t In = ResourceSlotInfo::Input;
constexpr std::uint32_t Out = ResourceSlotInfo::Output;

// Returns twelve rows, three levels for each of the four classes. The bakery, blacksmith and
// coaler rows are written out, while the butcher rows come from a loop because their levels share
// more of their values.
std::vector<LevelRow> levelTable(varnholt::StaticBuildings& statics)
{
    auto& bakery = statics.bakeries;
    auto& smith = statics.blacksmiths;
    const std::vector<std::string> stoves = {"carpenter", "bandit", "stove", "stove_2", "stove_3"};
    // These names have no underscore before the number (stove2 where the bakery has stove_2). They
    // are compared letter by letter, so the two lists cannot be merged.
    const std::vector<std::string> forges = {"carpenter", "bandit", "stove", "stove2", "stove3", "stove4"};
    const Amounts bakeryIn = {{&Resources::wood, 1}, {&Resources::flour, 1}};
    // As with the bakery, the recipe is the same at each level. The bakery gets faster with its
    // levels (15, 10, then 5), while the blacksmith stays at 24 and gains through workers and
    // stock.
    const Amounts smithIn = {{&Resources::wood, 1}, {&Resources::iron, 1}};
    // In the bakery and blacksmith rows an output slot holds twice as much as an input slot, for
    // example 40 wood and 40 flour against 80 bread at level two.
    std::vector<LevelRow> rows = {
        {bakery[0].get(),
         "building_bakery",
         "T_GAME_BUILDING_BAKERY",
         "T_GAME_BUILDING_INFO_BAKERY",
         {"building_windmill_constructed"},
         {{&Resources::wood, 20},
          {&Resources::planks, 13},
          {&Resources::stone, 18},
          {&Resources::coins, 550}},
         {{&Resources::wood, 10, In}, {&Resources::flour, 10, In}, {&Resources::bread, 20, Out}},
         {{&Resources::coins, 183}},
         5400,
         "res_bread.png",
         "miller",
         bakeryIn,
         {{&Resources::bread, 2}},
         15,
         stoves,
         bakery[1].get()},
        {bakery[1].get(),
         "building_bakery_x2",
         "T_GAME_BUILDING_BAKERY",
         "T_GAME_BUILDING_INFO_BAKERY",
         {"building_windmill_constructed", "building_level_2_food"},
         {{&Resources::wood, 40},
          {&Resources::planks, 10},
          {&Resources::stone, 30},
          {&Resources::tools, 10},
          {&Resources::coins, 950}},
         {{&Resources::wood, 40, In}, {&Resources::flour, 40, In}, {&Resources::bread, 80, Out}},
         {{&Resources::coins, 317}, {&Resources::planks, 15}},
         9000,
         "res_bread.png",
         "miller",
         bakeryIn,
         {{&Resources::bread, 2}},
         10,
         stoves,
         bakery[2].get()},
        {bakery[2].get(),
         "building_bakery_x3",
         "T_GAME_BUILDING_BAKERY",
         "T_GAME_BUILDING_INFO_BAKERY",
         {"building_windmill_constructed", "building_level_3_food"},
         {{&Resources::wood, 80},
          {&Resources::planks, 40},
          {&Resources::stone, 60},
          {&Resources::tools, 40},
          {&Resources::coins, 1800}},
         {{&Resources::wood, 80, In}, {&Resources::flour, 80, In}, {&Resources::bread, 160, Out}},
         {{&Resources::coins, 600}, {&Resources::planks, 30}, {&Resources::stone, 20}},
         12600,
         "res_bread.png",
         "miller",
         bakeryIn,
         {{&Resources::bread, 2}},
         5,
         stoves,
         nullptr},
        {smith[0].get(),
         "building_blacksmith",
         "T_GAME_BUILDING_TOOLMAKER",
         "T_GAME_BUILDING_INFO_TOOLMAKER",
         {"building_mint_constructed"},
         {{&Resources::wood, 12},
          {&Resources::stone, 25},
          {&Resources::planks, 15},
          {&Resources::coins, 375}},
         {{&Resources::wood, 10, In}, {&Resources::iron, 10, In}, {&Resources::tools, 20, Out}},
         {{&Resources::coins, 125}},
         5400,
         "res_tools.png",
         "craftsman",
         smithIn,
         {{&Resources::tools, 2}},
         24,
         forges,
         smith[1].get()},
        {smith[1].get(),
         "building_blacksmith_x2",
         "T_GAME_BUILDING_TOOLMAKER",
         "T_GAME_BUILDING_INFO_TOOLMAKER",
         {"building_mint_constructed", "building_level_2_processing"},
         {{&Resources::wood, 24},
          {&Resources::stone, 30},
          {&Resources::planks, 30},
          {&Resources::tools, 10},
          {&Resources::coins, 750}},
         {{&Resources::wood, 40, In}, {&Resources::iron, 40, In}, {&Resources::tools, 80, Out}},
         {{&Resources::coins, 250}, {&Resources::planks, 20}},
         9000,
         "res_tools.png",
         "craftsman",
         smithIn,
         {{&Resources::tools, 2}},
         24,
         forges,
         smith[2].get()},
        {smith[2].get(),
         "building_blacksmith_x3",
         "T_GAME_BUILDING_TOOLMAKER",
         "T_GAME_BUILDING_INFO_TOOLMAKER",
         {"building_mint_constructed", "building_level_3_processing"},
         {{&Resources::wood, 28},
          {&Resources::stone, 40},
          {&Resources::planks, 30},
          {&Resources::tools, 20},
          {&Resources::coins, 1200}},
         {{&Resources::wood, 120, In}, {&Resources::iron, 120, In}, {&Resources::tools, 240, Out}},
         {{&Resources::coins, 400}, {&Resources::planks, 20}, {&Resources::stone, 20}},
         12600,
         "res_tools.png",
         "craftsman",
         smithIn,
         {{&Resources::tools, 2}},
         24,
         forges,
         nullptr},
    };
    auto& coaler = statics.coalers;
    const std::vector<std::string> kilns = {"carpenter", "bandit", "coaler1", "coaler2", "coaler3"};
    const Amounts coalIn = {{&Resources::wood, 1}};
    const Amounts coalOut = {{&Resources::coal, 4}};
    rows.push_back({coaler[0].get(),
                    "building_coaler",
                    "T_GAME_BUILDING_COALER",
                    "T_GAME_BUILDING_INFO_COALER",
                    {"building_lumberjack_constructed"},
                    {{&Resources::wood, 15},
                     {&Resources::planks, 10},
                     {&Resources::stone, 15},
                     {&Resources::coins, 200}},
                    {{&Resources::wood, 10, In}, {&Resources::coal, 20, Out}},
                    {{&Resources::coins, 67}},
                    5400,
                    "res_coal.png",
                    "townie",
                    coalIn,
                    coalOut,
                    14,
                    kilns,
                    coaler[1].get()});
    // The repair costs name planks before coins here, the reverse of the bakery and blacksmith
    // rows. The order is compared, so it has to follow the class.
    rows.push_back({coaler[1].get(),
                    "building_coaler_x2",
                    "T_GAME_BUILDING_COALER",
                    "T_GAME_BUILDING_INFO_COALER",
                    {"building_lumberjack_constructed", "building_level_2_processing"},
                    {{&Resources::wood, 20},
                     {&Resources::planks, 20},
                     {&Resources::stone, 20},
                     {&Resources::coins, 400}},
                    {{&Resources::wood, 40, In}, {&Resources::coal, 80, Out}},
                    {{&Resources::planks, 10}, {&Resources::coins, 133}},
                    9000,
                    "res_coal.png",
                    "townie",
                    coalIn,
                    coalOut,
                    14,
                    kilns,
                    coaler[2].get()});
    // This level needs no planks to build but does need them for repair, so the repair list cannot
    // be derived from the construction list.
    rows.push_back(
        {coaler[2].get(),
         "building_coaler_x3",
         "T_GAME_BUILDING_COALER",
         "T_GAME_BUILDING_INFO_COALER",
         {"building_lumberjack_constructed", "building_level_3_processing"},
         {{&Resources::wood, 30}, {&Resources::stone, 30}, {&Resources::tools, 15}, {&Resources::coins, 500}},
         {{&Resources::wood, 120, In}, {&Resources::coal, 240, Out}},
         {{&Resources::planks, 10}, {&Resources::stone, 10}, {&Resources::coins, 167}},
         12600,
         "res_coal.png",
         "townie",
         coalIn,
         coalOut,
         14,
         kilns,
         nullptr});
    auto& butcher = statics.butchers;
    const std::vector<std::string> blocks = {"carpenter", "bandit", "butcherslot", "butcherslot_2",
                                             "butcherslot_3"};
    const Amounts meatIn = {{&Resources::pig, 1}};
    const Amounts meatOut = {{&Resources::meat, 4}, {&Resources::skins, 1}};
    // Both butcher jobs use up a pig and yield one lot of skins; the second adds herbs and gives
    // sausage instead of meat.
    const Amounts sausageIn = {{&Resources::pig, 1}, {&Resources::herbs, 2}};
    const Amounts sausageOut = {{&Resources::sausage, 4}, {&Resources::skins, 1}};
    // Holds what differs between the butcher levels. The capacity is that of an input slot, and
    // the three output slots get twice as much: 40 at level two becomes 80 for sausage, skins and
    // meat.
    const struct {
        float planks, stone, tools, coins, capacity;
        Amounts repair;
        float lifetime;
        std::set<std::string> required;
    } butcherLevels[] = {
        {10, 18, 8, 675, 10, {{&Resources::coins, 225}}, 5400, {"building_pigfarm_constructed"}},
        {16,
         25,
         12,
         1250,
         40,
         {{&Resources::coins, 417}, {&Resources::planks, 8}},
         9000,
         {"building_pigfarm_constructed", "building_level_2_food"}},
        {25,
         30,
         25,
         1750,
         120,
         {{&Resources::coins, 583}, {&Resources::planks, 15}, {&Resources::stone, 15}},
         12600,
         {"building_pigfarm_constructed", "building_level_3_food"}},
    };
    const char* butcherIds[] = {"building_butcher", "building_butcher_x2", "building_butcher_x3"};
    // Levels count from 1 and the arrays from 0, so butcher[level - 1] is the class itself and
    // butcher[level] its upgrade. At level 3 that index would lie past the last class, hence the
    // null. The workers are given as level + 1, so level 3 has 4, because the rule used for the
    // other classes would expect 3.
    for (int level = 1; level <= 3; ++level) {
        const auto& b = butcherLevels[level - 1];
        rows.push_back({butcher[level - 1].get(),
                        butcherIds[level - 1],
                        "T_GAME_BUILDING_BUTCHER",
                        "T_GAME_BUILDING_INFO_BUTCHER",
                        b.required,
                        {{&Resources::planks, b.planks},
                         {&Resources::stone, b.stone},
                         {&Resources::tools, b.tools},
                         {&Resources::coins, b.coins}},
                        {{&Resources::pig, b.capacity, In},
                         {&Resources::herbs, b.capacity, In},
                         {&Resources::sausage, 2 * b.capacity, Out},
                         {&Resources::skins, 2 * b.capacity, Out},
                         {&Resources::meat, 2 * b.capacity, Out}},
                        b.repair,
                        b.lifetime,
                        "res_butcher.png",
                        "miller",
                        meatIn,
                        meatOut,
                        25,
                        blocks,
                        level < 3 ? butcher[level].get() : nullptr,
                        level + 1,
                        sausageIn,
                        sausageOut});
    }
    return rows;
}

// Goes through the rows one by one, with the row's id added to each failure message. A failed
// ASSERT leaves the whole test, so the rows after it are then not checked, while a failed EXPECT
// lets the loop go on.
TEST(ProducerClasses, EveryLevelMatchesItsTable)
{
    for (const LevelRow& row : levelTable(varnholt::getStaticBuildings())) {
        SCOPED_TRACE(row.id);
        BuildingClass& type = *row.type;
        const int level = type.getLevel();
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getNameTextId(), row.name);
        EXPECT_EQ(type.getInfoTextId(), row.info);
        EXPECT_EQ(type.getWidth(), 3);
        EXPECT_EQ(type.getHeight(), 3);
        EXPECT_EQ(type.getFlags(), BuildingClass::UserContextMenu | BuildingClass::UserDestructible);
        EXPECT_EQ(type.getRequiredKeys(), row.required);
        EXPECT_EQ(amounts(type.getBaseConstructionCosts()), row.costs);
        EXPECT_EQ(amounts(type.getBaseRepairCosts()), row.repair);
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(type.getResourceSlots().size(), row.slots.size());
        for (std::size_t i = 0; i < row.slots.size(); ++i) {
            const ResourceSlotInfo& slot = type.getResourceSlots()[i];
            EXPECT_EQ(slot.resource, row.slots[i].resource);
            EXPECT_EQ(slot.capacity, row.slots[i].capacity);
            EXPECT_EQ(slot.flags, row.slots[i].flags);
        }
        // The rate is the result of a division, so it is compared with a tolerance of a few
        // rounding steps instead of exactly.
        EXPECT_FLOAT_EQ(type.getDecayRate(), 1.0f / row.lifetime);
        EXPECT_EQ(type.getOutputIcon(), row.outputIcon);
        // A 0 in the row means that the worker count equals the level: the bakery x2 allows 2,
        // while the butcher x2 states 3.
        EXPECT_EQ(type.getMaxWorkers(), row.workers ? row.workers : level);
        EXPECT_EQ(type.getVisitorAssignment(), 0);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntryNorthEast), 0);
        // The coaler is entered at row 2 of its south-east edge and columns 1 and 2 of its south-west one.
        const bool coaler = type.getBaseId() == varnholt::Coaler::BaseId;
        // Bit n of a mask stands for row or column n of that edge: 0x0004 has just bit 2 set, and
        // 0x0006 has bits 1 and 2.
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntrySouthEast), coaler ? 0x0004 : 0x00FF);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntrySouthWest), coaler ? 0x0006 : 0x00FF);
        EXPECT_EQ(type.getEntryMask(BuildingClass::EntryNorthWest), 0);
        EXPECT_EQ(slotNames(type), row.workPlaces);
        // Comparing whole lists also catches an upgrade that was linked twice or to a wrong level.
        std::vector<BuildingClass*> upgrades;
        if (row.upgrade) {
            upgrades.push_back(row.upgrade);
        }
        EXPECT_EQ(type.getMemberClasses(), upgrades);

        // The recipes must stand in the order of the class's jobs, since both are read with the
        // same index below.
        std::vector<std::pair<Amounts, Amounts>> recipes = {{row.inputs, row.outputs}};
        if (!row.inputs2.empty()) {
            recipes.emplace_back(row.inputs2, row.outputs2);
        }
        ASSERT_EQ(type.getJobs().size(), recipes.size());
        for (std::size_t i = 0; i < recipes.size(); ++i) {
            // The job list holds base class pointers; a job of another kind gives null here and
            // ends the test before it is used.
            auto* job = dynamic_cast<varnholt::ProductionUnit*>(type.getJobs()[i]);
            ASSERT_NE(job, nullptr);
            EXPECT_EQ(job->getOwner(), &type);
            // All attributes are compared at once, so the overlay has to be present with an empty
            // value, and a further attribute would fail.
            EXPECT_EQ(job->getAttributes(), game::map::UnitAttributes(game::map::UnitAttributes::Values{
                                                {"body", row.body}, {"overlay", ""}}));
            EXPECT_EQ(amounts(job->getInputs()), recipes[i].first);
            EXPECT_EQ(amounts(job->getOutputs()), recipes[i].second);
            EXPECT_FLOAT_EQ(job->getProductionTime(), row.productionTime);
        }
        // The jobs work at every work place (all after the framework's two) and nowhere else.
        for (std::size_t i = 0; i < type.getVisitorSlots().size(); ++i) {
            const game::map::VisitorSlotInfo* slot = type.getVisitorSlots()[i];
            // The full job list is expected at a work place, so each butcher block must accept
            // both jobs, in the same order as the class lists them.
            EXPECT_EQ(slot->unitClasses, i < 2 ? std::vector<game::map::UnitClass*>{} : type.getJobs())
                << slot->name;
        }
    }
}

TEST(ProducerClasses, AnotherLevelKeepsOnlyTheSharedPart)
{
    // The levels 0 and -1 lie below the valid range and 4 lies above it, so both ends are covered.
    const std::unique_ptr<BuildingClass> classes[] = {
        std::make_unique<varnholt::Bakery>(0), std::make_unique<varnholt::Blacksmith>(4),
        std::make_unique<varnholt::Butcher>(0), std::make_unique<varnholt::Coaler>(-1)};
    for (const auto& type : classes) {
        SCOPED_TRACE(type->getNameTextId());
        // The key that remains is the one shared by the levels; the rows of levels two and three
        // add a second one.
        EXPECT_EQ(type->getRequiredKeys().size(), 1u);
        EXPECT_TRUE(type->getBaseConstructionCosts().empty());
        EXPECT_TRUE(type->getBaseRepairCosts().empty());
        EXPECT_TRUE(type->getResourceSlots().empty());
        EXPECT_TRUE(type->getJobs().empty());
        EXPECT_TRUE(type->getMemberClasses().empty());
        // Without a level there is no lifetime to divide by, so the rate must be exactly 0.
        EXPECT_EQ(type->getDecayRate(), 0.0f);
        EXPECT_EQ(type->getMaxWorkers(), 0);
        EXPECT_EQ(type->getVisitorAssignment(), 0);
        // Two common slots plus at least three work places. The places exist even though the jobs
        // that would use them do not; the blacksmith has six slots, hence the lower bound.
        EXPECT_GE(type->getVisitorSlots().size(), 5u);
    }
}

} // namespace

namespace {

struct ProducerWork : BuildingsFixture {};

TEST_F(ProducerWork, ABakerFetchesOneCycleOfAMissingInputElseBakes)
{
    varnholt::Bakery& bakery = *statics.bakeries[0];
    Building* shop = place(bakery, 20, 20);
    ASSERT_NE(shop, nullptr);
    // The static cast relies on the bakery's job being a ProductionUnit, which
    // EveryLevelMatchesItsTable checks with a dynamic cast.
    auto* job = static_cast<varnholt::ProductionUnit*>(bakery.getJobs().front());
    auto* baker = new game::map::Unit();
    map.addObject(baker);
    baker->setPosition(24.0f, 24.0f);
    // The job and the shop are set together because the task depends on both: the recipe says what
    // is needed and the shop's stock what is missing.
    baker->setJob(job, shop);

    // The caller owns the task that makeTask returns. The new shop holds no wood or flour, so a
    // fetching task is expected first.
    std::unique_ptr<game::map::UnitTask> task(job->makeTask(baker));
    auto* fetch = dynamic_cast<game::map::PickUpTask*>(task.get());
    ASSERT_NE(fetch, nullptr);
    // The load does not follow the recipe, which takes 1 of each input, nor the slot, which holds
    // 10 at this level.
    EXPECT_EQ(fetch->getGoods().amount, 20.0f) << "20 x mod_transporter_capacity";
    ASSERT_NE(fetch->getTarget(), nullptr);
    EXPECT_EQ(fetch->getTarget()->getBuilding(), shop);
    // The target is a slot of the baker's own shop, the place the goods are meant for. Either
    // missing input may be chosen, so the test just asks that slot and load name the same
    // resource.
    EXPECT_EQ(fetch->getTarget()->getStock()->getResource(), fetch->getGoods().resource);

    // One wood and one flour are exactly what one cycle uses up, the smallest stock at which
    // nothing is missing.
    shop->findResourceSlot(&Resources::wood, ResourceSlotInfo::Input)->getStock()->setClamped(1.0f);
    shop->findResourceSlot(&Resources::flour, ResourceSlotInfo::Input)->getStock()->setClamped(1.0f);
    // The new task is made before reset destroys the old one; after this line fetch points to a
    // deleted task and must not be used.
    task.reset(job->makeTask(baker));
    EXPECT_NE(dynamic_cast<game::map::ProductionTask*>(task.get()), nullptr);
    // The task was made for this baker and job, so it is destroyed before the baker gives up the
    // job and the shop.
    task.reset();
    baker->setJob(nullptr, nullptr);
}

} // namespace
