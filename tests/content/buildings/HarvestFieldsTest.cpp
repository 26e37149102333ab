// The harvest fields: their class data, planting, regrowth as a group, withering in winter and
// by the growth key, and the start of a new game.
#include "BuildingFixtures.h"

#include "game/instance/Theme.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

#include <cmath>
#include <set>

using namespace buildingtest;
using game::eco::Resource;
using game::map::ResourceSlotInfo;

namespace {

using Amounts = std::vector<std::pair<const Resource*, float>>;
using Anchors = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Copies the list into plain resource and amount pairs, which a table row can hold and EXPECT_EQ
// can compare. The comparison includes the order, so costs listed in another sequence fail, and
// resources match by address, not by content.
Amounts amounts(const game::eco::ResourceList& list)
{
    Amounts out;
    for (const auto& entry : list) {
        out.emplace_back(entry.resource, entry.amount);
    }
    return out;
}

// The flags the single tile fields have in common. Hops and vines add Walkable in their rows,
// while the 3 x 3 classes use none of this set except IsResourceObject. The test compares the
// whole value, so one extra or lost flag fails.
constexpr std::uint32_t FieldFlags =
    0x40000 | BuildingClass::IsResourceObject | BuildingClass::AlwaysInstantBuild |
    BuildingClass::UserErasable | BuildingClass::UseMultiPlacement | BuildingClass::IgnoreMinPrestigeCosts |
    BuildingClass::WalkableWithPenalty | BuildingClass::UseFieldPlacement;
// Differs from Single by RespawnAsGroup alone. AdjacentCornfieldsRegrowOnlyWhenTheLastIsEmptied
// shows what that bit does to neighbouring fields.
constexpr std::uint32_t Grouped =
    ResourceSlotInfo::Harvest | ResourceSlotInfo::AutoRespawn | ResourceSlotInfo::RespawnAsGroup;
constexpr std::uint32_t Single = ResourceSlotInfo::Harvest | ResourceSlotInfo::AutoRespawn;

TEST(HarvestFieldClasses, MatchTheirTable)
{
    varnholt::StaticBuildings& s = varnholt::getStaticBuildings();
    const Resource* coins = &Resources::coins;
    // Infinity equals itself, so the sheepwalk row can go through the same exact EXPECT_EQ as the
    // finite stocks.
    const float inf = std::numeric_limits<float>::infinity();
    // The rows are filled by position, so a field added or moved here needs the same change in all
    // five rows.
    const struct Row {
        BuildingClass* type;
        const char* id;
        // Checked against both width and height: every class in the table is square.
        int size;
        std::uint32_t flags;
        const char* name;
        const char* info;
        const char* placement;
        const char* required;
        Amounts costs;
        const Resource* resource;
        // The stock stands for both the slot's capacity and its initialMax. A regrow of 12 means
        // 0.12 units a second, as the planted cornfield test measures.
        float stock, initialMin, regrow;
        std::uint32_t slotFlags;
        // Null means that the class has no visitor slot, and the checks that would read one are
        // then skipped.
        const char* place;
        Anchors anchors;
        const char* icon;
        // In the order of the sides array below: north-east, south-east, south-west, north-west.
        // The herb garden's {0, 0x3, 0, 0} thus opens its south-east side only.
        std::uint16_t entries[4];
        int updateCategory;
    } rows[] = {
        {&s.cornfield,
         "cornfield_1x1",
         1,
         FieldFlags,
         "T_GAME_BUILDING_CORNFIELD",
         "T_GAME_BUILDING_INFO_CORNFIELD",
         "T_GAME_CONSTRUCT_FARMFIELD",
         "building_farm_constructed",
         {{coins, 35}},
         &Resources::corn,
         10,
         5,
         12,
         Grouped,
         nullptr,
         {},
         "res_corn.png",
         {0xff, 0xff, 0xff, 0xff},
         2},
        {&s.hopsfield,
         "hopfield_1x1",
         1,
         FieldFlags | BuildingClass::Walkable,
         "T_GAME_HARVEST_HOPS",
         "T_GAME_BUILDING_INFO_HOPSFIELD",
         "T_GAME_CONSTRUCT_HOPSFIELD",
         "building_hopsfarm_constructed",
         {{coins, 50}},
         &Resources::hops,
         10,
         5,
         12,
         Grouped,
         "hops",
         {},
         "res_hops.png",
         {0xff, 0xff, 0xff, 0xff},
         2},
        {&s.vinefield,
         "vinefield_1x1",
         1,
         FieldFlags | BuildingClass::Walkable,
         "T_GAME_BUILDING_VINEYARD",
         "T_GAME_BUILDING_INFO_VINEYARD",
         "T_GAME_CONSTRUCT_VINEFIELD",
         "building_winefarm_constructed",
         {{coins, 50}},
         &Resources::grapes,
         10,
         5,
         12,
         Grouped,
         "grapes",
         {},
         "res_grapes.png",
         {0xff, 0xff, 0xff, 0xff},
         2},
        {&s.herbgarden,
         "building_herbgarden",
         3,
         BuildingClass::IsResourceObject | BuildingClass::UserDestructible,
         "T_GAME_BUILDING_HERBSGARDEN",
         "T_GAME_BUILDING_INFO_HERBSGARDEN",
         "T_GAME_CONSTRUCT_ON_DIRT",
         "building_farm_constructed",
         {{coins, 175}, {&Resources::wood, 4}, {&Resources::planks, 2}},
         &Resources::herbs,
         50,
         15,
         40,
         Single,
         "herbgarden1",
         {{2, 1}},
         "res_herbs.png",
         {0, 0x3, 0, 0},
         2},
        {&s.sheepwalk,
         "building_sheepwalk",
         3,
         BuildingClass::IsResourceObject | BuildingClass::UserDestructible,
         "T_GAME_BUILDING_SHEEPWALK",
         "T_GAME_BUILDING_INFO_SHEEPWALK",
         "T_GAME_CONSTRUCT_ON_DIRT",
         "building_farm_constructed",
         {{coins, 100}, {&Resources::wood, 2}, {&Resources::planks, 4}},
         &Resources::wool,
         inf,
         inf,
         0,
         Single,
         "sheep1",
         {{1, 2}},
         "res_wool.png",
         {0, 0, 0x2, 0},
         0},
    };
    for (const Row& row : rows) {
        // Puts the class id into every failure message of the pass, since the same checks run for
        // all five rows.
        SCOPED_TRACE(row.id);
        BuildingClass& type = *row.type;
        EXPECT_EQ(type.getId(), row.id);
        EXPECT_EQ(type.getWidth(), row.size);
        EXPECT_EQ(type.getHeight(), row.size);
        EXPECT_EQ(type.getFlags(), row.flags);
        EXPECT_EQ(type.getNameTextId(), row.name);
        EXPECT_EQ(type.getInfoTextId(), row.info);
        EXPECT_EQ(type.getPlacementTextId(), row.placement);
        // Compares whole sets, so the class must ask for exactly this one key.
        EXPECT_EQ(type.getRequiredKeys(), std::set<std::string>{row.required});
        EXPECT_EQ(amounts(type.getBaseConstructionCosts()), row.costs);
        EXPECT_EQ(type.getOutputIcon(), row.icon);
        // Asked without a building, so the category has to come from the class alone.
        EXPECT_EQ(type.getUpdateCategory(nullptr), row.updateCategory);
        const BuildingClass::EntrySide sides[] = {
            BuildingClass::EntryNorthEast, BuildingClass::EntrySouthEast, BuildingClass::EntrySouthWest,
            BuildingClass::EntryNorthWest};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(type.getEntryMask(sides[i]), row.entries[i]) << "side " << i;
        }
        // An assertion rather than an expectation, because the next line indexes the first slot. A
        // single slot is also what FieldMap::stock relies on.
        ASSERT_EQ(type.getResourceSlots().size(), 1u);
        const ResourceSlotInfo& slot = type.getResourceSlots()[0];
        EXPECT_EQ(slot.resource, row.resource);
        EXPECT_EQ(slot.capacity, row.stock);
        EXPECT_EQ(slot.initialMin, row.initialMin);
        EXPECT_EQ(slot.initialMax, row.stock);
        EXPECT_EQ(slot.regrow, row.regrow);
        EXPECT_EQ(slot.flags, row.slotFlags);
        // Only the cornfield takes this branch. The continue keeps the lines below from reading
        // through a null visitor slot, and with it the carpenter and bandit checks are skipped for
        // that class.
        if (!row.place) {
            EXPECT_EQ(slot.visitorSlot, nullptr);
            continue;
        }
        ASSERT_NE(slot.visitorSlot, nullptr);
        EXPECT_EQ(slot.visitorSlot->name, row.place);
        EXPECT_EQ(slot.visitorSlot->anchors, row.anchors);
        EXPECT_EQ(slot.visitorSlot->maxQueued, 0);
        // Looking the place up by name must give the very object the resource slot points to, not
        // an equal copy.
        EXPECT_EQ(type.findVisitorSlotInfo(row.place), slot.visitorSlot);
        for (const char* name : {"carpenter", "bandit"}) {
            const auto* service = type.findVisitorSlotInfo(name);
            // The size tells the two kinds apart: a single tile offers no place to a carpenter or
            // a bandit, while a 3 x 3 field receives both at the same anchor as its harvesters.
            if (row.size == 1) {
                EXPECT_EQ(service, nullptr) << name;
            } else {
                ASSERT_NE(service, nullptr) << name;
                EXPECT_EQ(service->anchors, row.anchors) << name;
            }
        }
    }
    EXPECT_EQ(s.sheepwalk.getSounds(), (std::vector<std::string>{"sfx_building_sheep_baaing_single_001",
                                                                 "sfx_building_sheep_baaing_single_002",
                                                                 "sfx_building_sheep_baaing_single_003",
                                                                 "sfx_building_sheep_baaing_single_004"}));
    EXPECT_TRUE(s.sheepwalk.getSounds2().empty());
    EXPECT_TRUE(s.sheepwalk.getSounds3().empty());
    // The 3 x 3 fields unlock their own key; the single tiles have none.
    EXPECT_EQ(s.sheepwalk.getUnlockKeys(), std::set<std::string>{"building_sheepwalk_constructed"});
    EXPECT_TRUE(s.cornfield.getUnlockKeys().empty());
}

// Adds field helpers to the shared fixture. A test brings a field into play in one of two ways:
// plant() leaves it empty and regrowing, whereas place() followed by onGameStarted() leaves it
// full and idle.
struct FieldMap : BuildingsFixture {
    // Follows a successful placement with the construction callback, after which the field stands
    // empty in StateRegrow. A refused placement comes back as null, so callers assert the result
    // before using it.
    Building* plant(BuildingClass& type, int x, int y)
    {
        Building* field = place(type, x, y);
        if (field) {
            type.onConstructed(field, &map, x, y);
        }
        return field;
    }
    // Reads the first slot only, which is enough because each class in the table has exactly one.
    static game::eco::Stock* stock(Building* b) { return b->getResourceSlots()[0]->getStock(); }
    // Runs the game seconds on every building given.
    static void seconds(int count, std::initializer_list<Building*> buildings)
    {
        // Gives every building its second before the next one begins, so fields passed together
        // age in step. The time goes in as single updates of 1.0f, not as one long update.
        for (int i = 0; i < count; ++i) {
            for (Building* b : buildings) {
                b->update(1.0f);
            }
        }
    }
    void winter() { world.game.setTheme(game::Theme::getById("winter")); }
    void summer() { world.game.setTheme(game::Theme::getById("summer")); }
};

TEST_F(FieldMap, APlantedCornfieldStartsEmptyRegrowsAndTurnsIdleWhenFull)
{
    Building* field = plant(statics.cornfield, 25, 25);
    ASSERT_NE(field, nullptr);
    // The class id followed by a running number, which is 0 for the first cornfield on this fresh
    // map.
    EXPECT_EQ(field->getObjectName(), "cornfield_1x1_0");
    EXPECT_EQ(stock(field)->getAmount(), 0.0f);
    EXPECT_EQ(field->getState(), Building::StateRegrow);
    // 50 seconds at 0.12 give 6 of the 10 units, so the field must still be regrowing.
    seconds(50, {field});
    EXPECT_NEAR(stock(field)->getAmount(), 6.0f, 1e-3f) << "0.12 a second";
    EXPECT_EQ(field->getState(), Building::StateRegrow);
    // 84 seconds in all would give 10.08, so the amount stops at the capacity of 10 and the field
    // turns idle. After 83 seconds it would hold 9.96 and still regrow. The tolerance allows for
    // the error of adding 0.12 as a float many times.
    seconds(34, {field});
    EXPECT_EQ(field->getState(), Building::StateIdle);
    EXPECT_NEAR(stock(field)->getAmount(), 10.0f, 1e-3f);
}

TEST_F(FieldMap, AdjacentCornfieldsRegrowOnlyWhenTheLastIsEmptied)
{
    std::vector<Building*> fields;
    for (int x = 25; x < 28; ++x) {
        fields.push_back(place(statics.cornfield, x, 25));
        ASSERT_NE(fields.back(), nullptr);
        // Fills the field, so that taking 10 units later empties it exactly.
        fields.back()->onGameStarted();
        ASSERT_EQ(fields.back()->getState(), Building::StateIdle);
    }
    // A field off by a corner is not in the group.
    Building* diagonal = place(statics.cornfield, 28, 26);
    ASSERT_NE(diagonal, nullptr);
    diagonal->onGameStarted();

    // The two outer fields are emptied first. They stay idle with nothing in stock, because the
    // middle one still holds its 10 units.
    stock(fields[0])->take(10.0f);
    stock(fields[2])->take(10.0f);
    for (Building* field : fields) {
        EXPECT_EQ(field->getState(), Building::StateIdle);
    }
    // Emptying the last member switches all three at once. No update runs in this test, so the
    // change has to happen within take() itself.
    stock(fields[1])->take(10.0f);
    for (Building* field : fields) {
        EXPECT_EQ(field->getState(), Building::StateRegrow);
    }
    // Its stock was never touched. Had it counted as a member, a full field would have remained in
    // the group and the other three could not have started to regrow.
    EXPECT_EQ(diagonal->getState(), Building::StateIdle);
}

TEST_F(FieldMap, WinterWithersTheHerbGardenAtOnceAndFieldsAfterARandomDelay)
{
    Building* garden = place(statics.herbgarden, 25, 25);
    Building* corn = place(statics.cornfield, 33, 33);
    Building* sheep = place(statics.sheepwalk, 38, 38);
    ASSERT_TRUE(garden && corn && sheep);
    for (Building* b : {garden, corn, sheep}) {
        b->onGameStarted();
    }
    EXPECT_TRUE(std::isinf(stock(sheep)->getAmount()));
    winter();
    // The class answers from the new theme at once, before any update has run. The fields
    // themselves change state only in the updates that follow.
    EXPECT_FALSE(statics.cornfield.canRegrow(corn));
    EXPECT_FALSE(statics.herbgarden.canRegrow(garden));
    EXPECT_TRUE(statics.sheepwalk.canRegrow(sheep));

    // One second is enough for the garden, which has no delay, and withering takes its whole stock
    // of 50.
    seconds(1, {garden});
    EXPECT_EQ(garden->getState(), Building::StateDisabled);
    EXPECT_EQ(stock(garden)->getAmount(), 0.0f);
    int waited = 0;
    // The delay is random, so the loop waits for the state instead of a fixed time. The limit of
    // 500 seconds turns a field that never withers into a failed check below instead of an endless
    // loop.
    while (corn->getState() != Building::StateDisabled && waited < 500) {
        seconds(1, {corn});
        ++waited;
    }
    EXPECT_EQ(corn->getState(), Building::StateDisabled);
    EXPECT_EQ(stock(corn)->getAmount(), 0.0f);
    seconds(10, {sheep});
    EXPECT_TRUE(std::isinf(stock(sheep)->getAmount())) << "the wool never runs out";

    // Spring: the withered fields regrow at their next second.
    summer();
    // Both return to StateRegrow and not to StateIdle, since withering left them with no stock.
    seconds(1, {garden, corn});
    EXPECT_EQ(garden->getState(), Building::StateRegrow);
    EXPECT_EQ(corn->getState(), Building::StateRegrow);
}

TEST_F(FieldMap, AFieldWithAHarvestUnderWayDoesNotWither)
{
    Building* garden = place(statics.herbgarden, 25, 25);
    ASSERT_NE(garden, nullptr);
    garden->onGameStarted();
    game::map::Unit harvester;
    // Reserves 2 of the garden's 50 units for the harvester. The reservation must exist before
    // winter comes, as it is what holds the withering back.
    ASSERT_NE(
        world.game.getTransportManager()->reserveOutgoing(2.0f, garden->getResourceSlots()[0], &harvester),
        nullptr);
    winter();
    // The garden withers within one second in the test above, so 20 seconds without a change can
    // be put down to the reservation.
    seconds(20, {garden});
    EXPECT_EQ(garden->getState(), Building::StateIdle);
    // Still the full 50: a reservation alone takes nothing out of the stock.
    EXPECT_EQ(stock(garden)->getAmount(), 50.0f);
    // With the harvest given up, the very next second withers the garden. Winter was only held
    // off, not cancelled.
    world.game.getTransportManager()->release(harvester.getReservation());
    seconds(1, {garden});
    EXPECT_EQ(garden->getState(), Building::StateDisabled);
}

TEST_F(FieldMap, TheGrowthKeyWithersOnlyItsOwnClassAndAKeyNeverSetAllowsGrowth)
{
    Building* corn = place(statics.cornfield, 25, 25);
    Building* hops = place(statics.hopsfield, 33, 33);
    ASSERT_TRUE(corn && hops);
    // No key has been set at this point, and a missing key counts as permission.
    EXPECT_FALSE(statics.cornfield.isGrowthDisallowed(corn));
    EXPECT_TRUE(statics.cornfield.canRegrow(corn));
    world.game.setKeyAllowed("cornfield_1x1_growth", true);
    EXPECT_TRUE(statics.cornfield.canRegrow(corn));

    // The key is the class id followed by "_growth", so it reaches cornfields and leaves the hops
    // alone. The theme is not changed here, which leaves the key as the only cause of the
    // withering below.
    world.game.setKeyAllowed("cornfield_1x1_growth", false);
    EXPECT_TRUE(statics.cornfield.isGrowthDisallowed(corn));
    EXPECT_FALSE(statics.cornfield.canRegrow(corn));
    EXPECT_TRUE(statics.hopsfield.canRegrow(hops));
    int waited = 0;
    while (corn->getState() != Building::StateDisabled && waited < 500) {
        // The hops live through the same seconds as the corn, so their survival is not a matter of
        // having had less time.
        seconds(1, {corn, hops});
        ++waited;
    }
    EXPECT_EQ(corn->getState(), Building::StateDisabled);
    EXPECT_NE(hops->getState(), Building::StateDisabled);

    // Off the map, nothing disallows growth.
    std::unique_ptr<Building> loose(statics.cornfield.createBuilding(&world.game));
    // The cornfield key is still set to false here, so the answer depends on the building not
    // standing on a map. The unique_ptr owns it because no map ever takes it over.
    EXPECT_FALSE(statics.cornfield.isGrowthDisallowed(loose.get()));
}

TEST_F(FieldMap, ANewGameStartsEveryFieldFullAndGrown)
{
    int x = 25;
    for (BuildingClass* type :
         std::initializer_list<BuildingClass*>{&statics.cornfield, &statics.hopsfield, &statics.vinefield}) {
        SCOPED_TRACE(type->getId());
        Building* field = plant(*type, x, 25);
        // Steps of two put the fields at 25, 27 and 29, with a free tile between neighbours, so
        // none of them touch.
        x += 2;
        ASSERT_NE(field, nullptr);
        // Makes sure the field is empty and growing first, so that the call below has something to
        // change.
        ASSERT_EQ(field->getState(), Building::StateRegrow);
        field->onGameStarted();
        // Exactly the upper end of the 5 to 10 range in the class data, not some amount between
        // the two.
        EXPECT_EQ(stock(field)->getAmount(), 10.0f);
        EXPECT_EQ(field->getState(), Building::StateIdle);
    }
}

} // namespace
