/*
 * Checks how the tiles of an 8 by 8 map answer questions about ground, slopes, streets and
 * bridges, and how border flags and the built-in type tables behave. Each fixture test gets a new
 * map covered with one ground, changes the map and asks the tile again. A tile's corners are the
 * map's own vertices, so writing through a corner pointer changes the map itself, and the next
 * query sees it without a call in between.
 */
#include "WorldFixtures.h"

#include <gtest/gtest.h>

using namespace worldtest;

namespace {

// Ground types of the tests: made with 0x80 so the registry never sees them.
const GroundType plain('1', "plain", 0x80 | 0x3, 1.0f, 1.0f);
// Doubles the step cost of plain, so an edge with one corner of each averages (1 + 2) / 2 = 1.5.
const GroundType rough('2', "rough", 0x80 | 0x3, 1.0f, 2.0f);
// Lacks the 0x3 bits that plain has, so a single corner of it makes a tile neither walkable nor
// buildable.
const GroundType marsh('m', "marsh", 0x80, 0.5f, 1.0f);

struct TileFixture : ::testing::Test {
    // Eight tiles a side have nine vertices a side, hence 9 by 9.
    TileFixture() : map(8, 8, nullptr) { map.getGround().setVertexGround(0, 0, 9, 9, &plain, 0); }
    // Dereferences without a check: x and y must lie in 0 to 7, since getTile gives null outside
    // the map.
    Tile& tile(int x, int y) { return *map.getTile(x, y); }
    TileMap map;
};

} // namespace

TEST_F(TileFixture, CornersAndNeighboursArePrecomputed)
{
    // Corners run clockwise from the top left; neighbours run from above through right and below
    // to left, with null beyond the map edge.
    Tile& t = tile(2, 3);
    EXPECT_EQ(t.corners[0], map.getVertex(2, 3));
    EXPECT_EQ(t.corners[1], map.getVertex(3, 3));
    EXPECT_EQ(t.corners[2], map.getVertex(3, 4));
    EXPECT_EQ(t.corners[3], map.getVertex(2, 4));
    EXPECT_EQ(t.neighbours[0], &tile(2, 2));
    EXPECT_EQ(t.neighbours[1], &tile(3, 3));
    EXPECT_EQ(t.neighbours[2], &tile(2, 4));
    EXPECT_EQ(t.neighbours[3], &tile(1, 3));
    EXPECT_EQ(tile(0, 0).neighbours[0], nullptr);
    EXPECT_EQ(tile(0, 0).neighbours[3], nullptr);
    EXPECT_EQ(map.getTile(-1, 0), nullptr);
    EXPECT_EQ(map.getTile(8, 0), nullptr);
    EXPECT_EQ(map.getTile(0, 8), nullptr);
}

TEST_F(TileFixture, FlatnessComparesEffectiveHeights)
{
    GroundType lowered('l', "lowered", 0x80 | 0x3, 1.0f, 1.0f);
    lowered.setHeightOffset(-0.5f);
    Tile& t = tile(1, 1);
    EXPECT_TRUE(t.isFlat());
    t.corners[Tile::CornerTopRight]->ground = &lowered;
    EXPECT_FALSE(t.isFlat()) << "equal vertex heights, different offsets";
    EXPECT_TRUE(t.isEdgeFlat(1)) << "the left edge keeps two plain corners";
    EXPECT_FALSE(t.isEdgeFlat(7));
    EXPECT_FALSE(t.isEdgeFlat(0)) << "a diagonal asks the whole tile";
    // Height plus offset is 0.5 - 0.5 = 0, level again with the plain corners.
    t.corners[Tile::CornerTopRight]->height = 0.5f;
    EXPECT_TRUE(t.isFlat());
    EXPECT_FALSE(t.isEdgeFlat(-1));
    EXPECT_FALSE(t.isEdgeFlat(8));
}

TEST_F(TileFixture, GroundTestsReadTheCornerFlags)
{
    Tile& t = tile(2, 2);
    EXPECT_TRUE(t.isWalkableGround());
    EXPECT_TRUE(t.isBuildable());
    EXPECT_FALSE(t.isStreetGround());
    t.corners[Tile::CornerBottomLeft]->ground = &marsh;
    EXPECT_FALSE(t.isWalkableGround());
    EXPECT_FALSE(t.isBuildable());
    EXPECT_FALSE(t.hasUniformGround());
    // The marsh corner is at the bottom left: the right edge (5) misses it, the bottom edge (3)
    // includes it.
    EXPECT_TRUE(t.hasUniformEdgeGround(5));
    EXPECT_FALSE(t.hasUniformEdgeGround(3));

    map.getGround().setVertexGround(0, 0, 9, 9, GroundType::getBuiltIn('g'), 0);
    EXPECT_TRUE(t.isStreetGround());
    t.corners[Tile::CornerTopLeft]->height = 1.0f;
    EXPECT_FALSE(t.isBuildable()) << "buildable ground must be flat";
}

TEST_F(TileFixture, DiagonalStepCostFactorsAverageTheStraightOnes)
{
    Tile& t = tile(3, 3);
    t.corners[Tile::CornerTopLeft]->ground = &rough;
    EXPECT_FLOAT_EQ(t.getStepCostFactor(7, false), 1.5f);
    EXPECT_FLOAT_EQ(t.getStepCostFactor(1, false), 1.5f);
    // Direction 0 lies between 7 and 1, so its factor is (1.5 + 1.5) / 2; direction 4 lies between
    // 3 and 5, whose edges have no rough corner.
    EXPECT_FLOAT_EQ(t.getStepCostFactor(0, false), 1.5f);
    EXPECT_FLOAT_EQ(t.getStepCostFactor(5, false), 1.0f);
    EXPECT_FLOAT_EQ(t.getStepCostFactor(4, false), 1.0f);
    EXPECT_FLOAT_EQ(t.getSpeedFactor(5, false), 1.0f);
}

TEST_F(TileFixture, StreetFactorsNeedTheConnectionBitOfTheDirection)
{
    Tile& t = tile(3, 3);
    t.street = StreetType::getBuiltIn('s');
    // Bit n stands for direction n; here 1 (left) and 3 (down) are connected.
    t.streetConnections = (1u << 1) | (1u << 3);
    EXPECT_FLOAT_EQ(t.getStepCostFactor(1, true), 0.85f);
    EXPECT_FLOAT_EQ(t.getStepCostFactor(1, false), 1.0f);
    EXPECT_FLOAT_EQ(t.getStepCostFactor(2, true), 1.0f)
        << "both straight neighbours connect, the diagonal does not";
    t.streetConnections |= 1u << 2;
    EXPECT_FLOAT_EQ(t.getStepCostFactor(2, true), 0.85f);
    EXPECT_FLOAT_EQ(t.getSpeedFactor(2, true), 0.85f);
}

TEST_F(TileFixture, BridgesNeedFlatUniformGroundAndBothSides)
{
    map.getGround().setVertexGround(0, 0, 9, 9, GroundType::getBuiltIn('w'), 0);
    EXPECT_TRUE(tile(3, 3).canCarryBridge(5));
    EXPECT_TRUE(tile(3, 3).canCarryBridge(3));
    EXPECT_FALSE(tile(3, 3).canCarryBridge(4));
    // A bridge needs the tiles on both sides of its run: above and below for direction 5, left and
    // right for direction 3.
    EXPECT_FALSE(tile(3, 0).canCarryBridge(5)) << "no tile above at the map edge";
    EXPECT_FALSE(tile(0, 3).canCarryBridge(3)) << "no tile to the left at the map edge";
    tile(3, 3).corners[0]->ground = &marsh;
    EXPECT_FALSE(tile(3, 3).canCarryBridge(5));
}

TEST(TileBorder, MergeCombinesFlagsAndTheLastOwnerResetsThem)
{
    TileBorder border;
    TileBorder entry;
    // Made-up addresses that serve only as identities; nothing may dereference them.
    game::map::MapObject* first = reinterpret_cast<game::map::MapObject*>(0x10);
    game::map::MapObject* second = reinterpret_cast<game::map::MapObject*>(0x20);
    entry.owners = {first};
    entry.buildingAllowed = false;
    entry.streetAllowed = false;
    entry.accessRequired = true;
    border.merge(entry);
    entry.owners = {second};
    // Only this flag is loosened; a merge keeps the stricter value, so false and true stay false.
    entry.streetAllowed = true;
    border.merge(entry);
    EXPECT_EQ(border.owners.size(), 2u);
    EXPECT_FALSE(border.buildingAllowed);
    EXPECT_FALSE(border.streetAllowed);
    EXPECT_TRUE(border.accessRequired);
    EXPECT_TRUE(border.removeOwner(first));
    EXPECT_FALSE(border.streetAllowed) << "flags stay while an owner remains";
    EXPECT_FALSE(border.removeOwner(first));
    EXPECT_TRUE(border.removeOwner(second));
    EXPECT_TRUE(border.buildingAllowed);
    EXPECT_TRUE(border.streetAllowed);
    EXPECT_FALSE(border.accessRequired);
}

TEST(GroundTypes, BuiltInTablesRegisterInTableOrder)
{
    std::string grounds;
    for (const GroundType* type : GroundType::getAll()) {
        grounds += type->getKey();
    }
    EXPECT_EQ(grounds, "gewcrpf");
    const GroundType* ford = GroundType::find('f');
    ASSERT_NE(ford, nullptr);
    EXPECT_FLOAT_EQ(ford->getHeightOffset(), -0.8f);
    EXPECT_EQ(ford->getBaseGround(), GroundType::find('w'));
    EXPECT_EQ(ford->getFlags(), 0x41u);

    std::string streets;
    for (const StreetType* type : StreetType::getAll()) {
        streets += type->getKey();
    }
    EXPECT_EQ(streets, "gs");
    EXPECT_EQ(StreetType::find('g')->getName(), "dirt");
    EXPECT_EQ(GroundType::find('g')->getName(), "grass");

    {
        // Shares its key with the built-in grass but carries 0x80, so neither its construction nor
        // its destruction may touch the entry.
        GroundType temporary('g', "temporary", 0x80, 1.0f, 1.0f);
        EXPECT_EQ(GroundType::find('g')->getName(), "grass");
    }
    EXPECT_EQ(GroundType::find('g')->getName(), "grass") << "an unregistered type leaves the registry alone";
    EXPECT_EQ(GroundType::getAll().size(), 7u);
}
