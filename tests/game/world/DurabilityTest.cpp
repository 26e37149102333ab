/*
 * Exercises what a placed building derives from its class: durability levels and their tickets,
 * repair and construction costs, radius checks, required influences and complexes of touching
 * buildings. The fixture sets up a 40 x 40 world and a decaying hut class, places buildings
 * through one helper and records level changes and repairs in two logs. Tests change a building or
 * a modifier and then look at the ticket center, the logs or the computed costs. Both logs are
 * shared by all buildings of a test, so their order shows the order of events across buildings.
 */
#include "WorldFixtures.h"

#include "game/eco/Resource.h"
#include "game/instance/ModifierSet.h"
#include "game/world/BuildingTickets.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace worldtest;
using game::eco::Resources;

namespace {

// Keeps each change as an (old, new) pair, which tells a jump over a level from two single steps.
struct LevelLog : BuildingListener {
    void onDurabilityLevelChanged(int oldLevel, int newLevel) override
    {
        changes.push_back({oldLevel, newLevel});
    }
    std::vector<std::pair<int, int>> changes;
};

// Keeps only the cause, since the tests ask whether and why a repair was reported, not for which
// building.
struct RepairLog : game::BuildingRepairedListener {
    void onBuildingRepaired(Building* building, const std::string& cause) override
    {
        causes.push_back(cause);
    }
    std::vector<std::string> causes;
};

// Members are destroyed in reverse order, so the class list and the hut stand before the world,
// whose buildings refer to them. Keep new building classes above it.
struct DurabilityFixture : ::testing::Test {
    // Classes outlive the map and its buildings.
    std::vector<std::unique_ptr<BuildingClass>> classes;
    // The list holds pointers, so the returned reference stays valid when later calls make the
    // list grow.
    template <typename C, typename... Args> C& make(Args&&... args)
    {
        classes.push_back(std::make_unique<C>(std::forward<Args>(args)...));
        return static_cast<C&>(*classes.back());
    }
    TestClass hut{"hut", 1, 1};
    GameMap world{40, 40};
    TileMap& map = *world.map;
    game::TicketCenter& tickets = *world.game.getTicketCenter();
    LevelLog levels;
    RepairLog repairs;

    DurabilityFixture()
    {
        // The rate only has to be non-zero for these tests: decay(0.6f) takes the full 0.6 off the
        // durability. The two thresholds give the levels 0, 1 and 2.
        hut.setDecayRate(0.01f);
        hut.setDurabilityLevels({0.0f, 0.5f});
        hut.addRepairCost(&Resources::wood, 10.0f);
        world.game.addListener(&repairs);
    }
    // The log is a member declared after the world and dies before it, so the game must drop its
    // pointer to it first.
    ~DurabilityFixture() override { world.game.removeListener(&repairs); }
    // The log is attached after placing, so it holds only what happens to a building already on
    // the map. Tests do not delete what they get from here, while buildings that are never placed
    // sit in a unique_ptr.
    Building* place(BuildingClass& type, int x, int y)
    {
        Building* building = type.createBuilding(&world.game);
        EXPECT_TRUE(map.placeBuilding(x, y, building));
        building->addListener(&levels);
        return building;
    }
    bool decaying(Building* b) const { return tickets.hasTicket(b, BuildingDecayTicket::getInstance()); }
    bool decayed(Building* b) const { return tickets.hasTicket(b, BuildingDecayDownTicket::getInstance()); }
};

} // namespace

TEST_F(DurabilityFixture, LevelsCountTheThresholdsBelowTheDurability)
{
    std::unique_ptr<Building> building(hut.createBuilding(&world.game));
    // A threshold counts only when it lies strictly below the durability: 0.5 passes 0.0 but not
    // 0.5 and is level 1, and 0.0 passes none.
    const std::vector<std::pair<float, int>> cases = {{1.0f, 2}, {0.5f, 1}, {0.3f, 1}, {0.0f, 0}};
    for (const auto& [durability, level] : cases) {
        building->setDurability(durability);
        EXPECT_EQ(building->getDurabilityLevel(), level) << durability;
    }
    TestClass& plain = make<TestClass>("plain", 1, 1);
    std::unique_ptr<Building> unlevelled(plain.createBuilding(&world.game));
    // Without thresholds even an undamaged building is at level 0, so level 0 alone does not mean
    // decayed.
    EXPECT_EQ(unlevelled->getDurabilityLevel(), 0);
}

// Level 1 goes with the decay ticket and level 0 with the decayed one. The two replace each other
// and never stand together here.
TEST_F(DurabilityFixture, DecayPostsTheTicketsOfTheLevelsItReaches)
{
    TestClass& sturdy = make<TestClass>("sturdy", 1, 1);
    sturdy.setDurabilityLevels({0.0f, 0.5f});
    Building* stone = place(sturdy, 18, 18);
    stone->decay(0.9f);
    EXPECT_EQ(stone->getDurability(), 1.0f) << "a class without decay keeps its durability";

    Building* building = place(hut, 20, 20);
    // 1.0 - 0.6 leaves 0.4, which is level 1. The second call would go to -0.2 and is held at 0.
    building->decay(0.6f);
    EXPECT_TRUE(decaying(building));
    EXPECT_FALSE(decayed(building));
    building->decay(0.6f);
    EXPECT_EQ(building->getDurability(), 0.0f);
    EXPECT_FALSE(decaying(building));
    EXPECT_TRUE(decayed(building));

    Building* sudden = place(hut, 22, 22);
    sudden->decay(1.0f);
    EXPECT_TRUE(decayed(sudden)) << "from level 2 straight to 0";
    EXPECT_FALSE(decaying(sudden));
    // Both huts write to this log: the first one steps down twice, the second reports its fall as
    // a single change. The class without decay adds nothing.
    EXPECT_EQ(levels.changes, (std::vector<std::pair<int, int>>{{2, 1}, {1, 0}, {2, 0}}));
}

TEST_F(DurabilityFixture, OnlyAFullRepairClearsTheTicketsAndIsReported)
{
    Building* building = place(hut, 20, 20);
    // Leaves 0.2, which is level 1.
    building->decay(0.8f);
    ASSERT_TRUE(decaying(building));
    levels.changes.clear();

    building->repair(0.5f, "carpenter_repair");
    // 0.2 + 0.5 is 0.7 and back above the 0.5 threshold, so the level rises to 2. The ticket is
    // not bound to that rise: it goes only when the durability reaches 1.0.
    EXPECT_FLOAT_EQ(building->getDurability(), 0.7f);
    EXPECT_EQ(levels.changes, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_TRUE(decaying(building)) << "a partial repair leaves the ticket";
    EXPECT_TRUE(repairs.causes.empty());

    building->repair(5.0f, "carpenter_repair");
    EXPECT_EQ(building->getDurability(), 1.0f);
    EXPECT_FALSE(decaying(building));
    building->repair(0.1f, "other");
    EXPECT_EQ(repairs.causes, (std::vector<std::string>{"carpenter_repair", "other"}))
        << "a full building reports its repair too";
}

TEST_F(DurabilityFixture, BuildingsPlacedDecayedShowTheirTicket)
{
    Building* building = hut.createBuilding(&world.game);
    // The damage is set directly and before the building stands on the map, so no call to decay is
    // involved; the ticket must be there after placing all the same.
    building->setDurability(0.2f);
    ASSERT_TRUE(map.placeBuilding(20, 20, building));
    EXPECT_TRUE(decaying(building));
}

TEST_F(DurabilityFixture, MissingRepairCostsScaleWithTheDamage)
{
    std::unique_ptr<Building> offMap(hut.createBuilding(&world.game));
    // Off the map the list is empty, although the class has a wood price and even an undamaged
    // building on the map reports 1 wood.
    EXPECT_TRUE(offMap->getMissingRepairCosts().empty());
    Building* building = place(hut, 20, 20);
    // The price of 10 wood is scaled by the missing durability: 0.75 misses a quarter, and 2.5 is
    // reported as 2. For 0.95 and 1.0 the share would be 0.5 and 0, and both are raised to 1.
    const std::vector<std::pair<float, float>> cases = {
        {0.75f, 2.0f}, {0.95f, 1.0f}, {1.0f, 1.0f}, {0.0f, 10.0f}};
    for (const auto& [durability, wood] : cases) {
        building->setDurability(durability);
        EXPECT_EQ(building->getMissingRepairCosts().getAmount(&Resources::wood), wood) << durability;
    }
    // Half the durability is missing, so 10 * 0.5 * 2 gives 10.
    world.game.getModifiers()->add({"mod_repair_costs_resource_wood", "map", 2.0f});
    building->setDurability(0.5f);
    EXPECT_EQ(building->getMissingRepairCosts().getAmount(&Resources::wood), 10.0f);
}

TEST_F(DurabilityFixture, CostsFollowTheirModifiersAndConstructionCostsGetSlots)
{
    TestClass& mill = make<TestClass>("mill", 2, 2);
    mill.addConstructionCost(&Resources::wood, 2.5f);
    mill.addConstructionCost(&Resources::stone, 0.4f);
    mill.addConstructionCost(&Resources::wood, 1.0f);
    EXPECT_EQ(mill.getBaseConstructionCosts().getAmount(&Resources::wood), 3.5f);
    ASSERT_EQ(mill.getConstructionSlots().size(), 3u) << "a resource named twice gets two slots";
    EXPECT_EQ(mill.getConstructionSlots()[2].flags, 5u);
    // The slots keep the order of the calls and their own amounts: the third holds the second wood
    // entry of 1.0, while the base costs add both up to 3.5.
    EXPECT_EQ(mill.getConstructionSlots()[2].capacity, 1.0f);
    EXPECT_EQ(mill.getConstructionSlots()[2].owner, &mill);

    game::eco::ResourceList costs = mill.getConstructionCosts(&world.game);
    // Amounts are rounded to whole units: 3.5 becomes 4, and 0.4 still costs 1.
    EXPECT_EQ(costs.getAmount(&Resources::wood), 4.0f);
    EXPECT_EQ(costs.getAmount(&Resources::stone), 1.0f) << "at least one";
    world.game.getModifiers()->add({"mod_construction_costs_resource_wood", "map", 0.5f});
    world.game.getModifiers()->add({"mod_construction_costs_tradegoods", "map", 3.0f});
    // 3.5 * 0.5 is 1.75, rounded to 2. The trade goods modifier is already set but does not act
    // yet, because the game has no price list.
    EXPECT_EQ(mill.getConstructionCosts(&world.game).getAmount(&Resources::wood), 2.0f);
    // The game's price list names the trade goods: wood and stone are.
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    game::setupEconomy(world.game);
    // Both modifiers now multiply: 3.5 * 0.5 * 3 is 5.25, rounded to 5. Stone has only the second
    // one, and 0.4 * 3 is 1.2, rounded to 1.
    EXPECT_EQ(mill.getConstructionCosts(&world.game).getAmount(&Resources::wood), 5.0f) << "a trade good";
    EXPECT_EQ(mill.getConstructionCosts(&world.game).getAmount(&Resources::stone), 1.0f);
}

TEST_F(DurabilityFixture, RadiusTestsMeasureFromTheFootprintsCentre)
{
    TestClass& post = make<TestClass>("post", 1, 1);
    Building* small = place(post, 15, 15);
    // The distance is a straight line and the limit itself still counts: (17, 15) is exactly 2
    // away, (17, 16) about 2.24.
    EXPECT_TRUE(small->isTileInRadius(Coordinate(17, 15), 2));
    EXPECT_FALSE(small->isTileInRadius(Coordinate(17, 16), 2));
    EXPECT_TRUE(small->isAreaInRadius(Coordinate(17, 14), 1, 2, 2))
        << "the second tile of the area is close enough";

    TestClass& square = make<TestClass>("square", 2, 2);
    Building* large = place(square, 20, 20);
    // The centre of a 2 x 2 footprint at (20, 20) is (20.5, 20.5), about 0.71 from each of its
    // tiles.
    EXPECT_FALSE(large->isTileInRadius(Coordinate(20, 20), 0)) << "its own tiles are half a tile off centre";
    EXPECT_TRUE(large->isTileInRadius(Coordinate(20, 20), 1));

    // The range is changed on the class and acts on the building already placed. The large
    // building is between 7 and 8 tiles away, so 3 is too short and 8 reaches it.
    post.setInfluenceRange(3);
    EXPECT_FALSE(small->isInInfluenceRange(large));
    post.setInfluenceRange(8);
    EXPECT_TRUE(small->isInInfluenceRange(large));
    // The result follows the order of the second list, not the first.
    EXPECT_EQ(Building::filterInInfluenceRange({large, small}, {small, large}),
              (std::vector<Building*>{small, large}));
}

TEST_F(DurabilityFixture, MissingInfluenceTicketsFollowTheProviders)
{
    TestClass& well = make<TestClass>("well", 1, 1);
    well.setInfluenceRange(4);
    TestClass& house = make<TestClass>("house", 1, 1);
    house.addRequiredInfluence(&well, "water_supply");
    house.addRequiredInfluence(&well, "again");
    ASSERT_EQ(house.getRequiredInfluences().size(), 1u) << "one entry per provider class";
    // The ticket is found through the class's own entry, so the requirement must be registered
    // before this line.
    const auto ticket = BuildingMissingInfluenceTicket::getFor(&house.getRequiredInfluences()[0]);

    Building* home = place(house, 20, 20);
    EXPECT_TRUE(tickets.hasTicket(home, ticket));
    // 7 tiles away with a range of 4; the near well is 3 tiles away.
    Building* farWell = place(well, 27, 20);
    EXPECT_TRUE(tickets.hasTicket(home, ticket)) << "out of range";
    Building* nearWell = place(well, 23, 20);
    EXPECT_FALSE(tickets.hasTicket(home, ticket));
    map.removeObject(nearWell);
    EXPECT_TRUE(tickets.hasTicket(home, ticket));
    // Removing the well from the map already brings the ticket back. Freeing it is a separate
    // step: it is queued for release, then deleted.
    map.releaseLater(nearWell);
    map.deleteReleased();

    // Doubles the range of 4 to 8, enough for the far well at 7 tiles.
    world.game.getModifiers()->add({"mod_building_range_well", "map", 2.0f});
    // Taken away by hand, so that the check on resuming would have to post it again if the house
    // still lacked its well.
    tickets.removeTicket(home, ticket);
    home->onGameResumed();
    EXPECT_FALSE(tickets.hasTicket(home, ticket)) << "the range modifier reaches the far well";
    EXPECT_NE(farWell, nullptr);
}

TEST_F(DurabilityFixture, AComplexJoinsBuildingsOfOneClassAlongTheirEdges)
{
    TestClass field{"field", 2, 2};
    TestClass shed{"shed", 1, 1};
    for (int d = 0; d < 8; ++d) { // no entry sides: the buildings may touch
        field.setSideFlag(d, 0);
        shed.setSideFlag(d, 0);
    }
    Building* a = place(field, 20, 20);
    Building* b = place(field, 22, 20);           // beside a's east edge
    Building* c = place(field, 22, 22);           // below b
    Building* corner = place(field, 24, 24);      // touches c only at a corner
    Building* other = place(shed, 19, 20);        // another class beside a's west edge
    Building* behindOther = place(field, 17, 20); // joined to a only through the shed

    const std::vector<Building*> complex = a->collectComplex();
    ASSERT_EQ(complex.size(), 3u);
    // The search begins with the building itself. The order of the others is left open, so they
    // are looked up.
    EXPECT_EQ(complex[0], a);
    EXPECT_NE(std::find(complex.begin(), complex.end(), b), complex.end());
    EXPECT_NE(std::find(complex.begin(), complex.end(), c), complex.end());
    for (Building* apart : {corner, other, behindOther}) {
        EXPECT_EQ(std::find(complex.begin(), complex.end(), apart), complex.end());
    }
    EXPECT_EQ(other->collectComplex(), std::vector<Building*>{other});
    EXPECT_EQ(corner->collectComplex().size(), 1u);
    // Joined through c once the gap closes.
    Building* bridge = place(field, 22, 24);
    // The bridge covers (22, 24) to (23, 25), sharing an edge with c above it and with the corner
    // building to its east. The three from before plus these two make five.
    EXPECT_EQ(corner->collectComplex().size(), 5u);
    EXPECT_NE(bridge, nullptr);
}
