/*
 * Tests the streets of the map, the cost of a step from tile to tile, flood fill, walkable lines,
 * ground patterns and the ambient objects that are placed by such patterns. Each test shapes a new
 * 60 by 60 map with streets, buildings, heights or ground and then asks the map about it. Heights
 * and ground belong to vertices that neighbouring tiles share, so one raised vertex changes
 * several tiles. The stored street connections do not follow a height written straight into a
 * vertex; updateStreetConnections() brings them up to date.
 */
#include "WorldFixtures.h"

#include "game/world/AmbientObject.h"
#include "game/world/RandomSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace worldtest;

namespace {

struct StreetFixture : ::testing::Test {
    std::vector<std::string> log;
    GameMap world{60, 60};
    TileMap& map = *world.map;
    const StreetType* dirt = StreetType::getBuiltIn('g');
    const StreetType* stone = StreetType::getBuiltIn('s');

    // Returns -1 for a refused step. A step that stays on its tile would read as -1 too, since it
    // succeeds without writing the value, so the test for that case calls the map directly.
    float cost(int fx, int fy, int tx, int ty, int flags = PathFlags::Default, bool destination = false)
    {
        float value = -1.0f;
        if (!map.getStepCost(fx, fy, tx, ty, destination, flags, &value)) {
            return -1.0f;
        }
        return value;
    }
    // A refused building is not taken over by the map, so it is deleted here and the caller gets
    // null.
    Building* place(BuildingClass& type, int x, int y)
    {
        Building* building = type.createBuilding(&world.game);
        if (!map.placeBuilding(x, y, building)) {
            delete building;
            return nullptr;
        }
        return building;
    }
};

struct StreetRecorder : game::StreetConstructionListener {
    void onStreetConstructed(const std::vector<std::pair<float, float>>& positions, int type) override
    {
        calls.emplace_back(positions.size(), type);
    }
    std::vector<std::pair<size_t, int>> calls;
};

} // namespace

TEST_F(StreetFixture, ConnectionMasksFollowNeighboursOnLevelEdges)
{
    map.buildStreet({{30.0f, 30.0f}, {31.0f, 30.0f}, {31.0f, 31.0f}}, dirt);
    EXPECT_EQ(map.getStreetTiles().size(), 3u);
    // Each bit stands for one direction, and opposite directions are 4 apart: (30,30) reaches
    // (31,30) by bit 5 and is reached back by bit 1. Bit 4 is its diagonal link to (31,31), which
    // answers with bit 0.
    EXPECT_EQ(map.getTile(30, 30)->streetConnections, (1u << 5) | (1u << 4));
    EXPECT_EQ(map.getTile(31, 30)->streetConnections, (1u << 1) | (1u << 3));
    EXPECT_EQ(map.getTile(31, 31)->streetConnections, (1u << 7) | (1u << 0));
    // A slope between the first two tiles cuts the straight link.
    map.getVertex(31, 30)->height = 1.0f;
    map.updateStreetConnections(false);
    // The diagonal link to (31,31) is gone together with the straight one, so no bit is left.
    EXPECT_EQ(map.getTile(30, 30)->streetConnections, 0u);
    map.removeStreet(31, 31);
    EXPECT_EQ(map.getTile(31, 31)->street, nullptr);
    EXPECT_EQ(map.getStreetTiles().size(), 2u);
}

TEST_F(StreetFixture, StreetsConnectToStreetBuildings)
{
    TestClass market("market", 2, 2, BuildingClass::ConnectsToStreets);
    map.buildStreet({{29.0f, 30.0f}}, dirt);
    EXPECT_EQ(map.getTile(29, 30)->streetConnections, 0u);
    Building* building = place(market, 30, 30);
    ASSERT_NE(building, nullptr);
    // The market covers (30,30) to (31,31), so the street tile touches it straight ahead, bit 5,
    // and diagonally at (30,31), bit 4.
    EXPECT_EQ(map.getTile(29, 30)->streetConnections, (1u << 5) | (1u << 4));
    map.removeObject(building);
    EXPECT_EQ(map.getTile(29, 30)->streetConnections, 0u);
    delete building;
}

TEST_F(StreetFixture, TheCheaperStreetWinsAndAReplacementReannouncesEveryTile)
{
    StreetRecorder streets;
    world.game.addListener(&streets);
    MapRecorder listener("L", &log);
    map.addListener(&listener);
    map.buildStreet({{30.0f, 30.0f}, {31.0f, 30.0f}}, stone);
    EXPECT_EQ(log.size(), 2u) << "only the two new tiles changed";
    log.clear();
    map.buildStreet({{30.0f, 30.0f}}, dirt);
    EXPECT_EQ(map.getTile(30, 30)->street, stone) << "stone is cheaper to walk";
    EXPECT_TRUE(log.empty());
    map.buildStreet({{32.0f, 30.0f}}, dirt);
    log.clear();
    map.buildStreet({{32.0f, 30.0f}}, stone);
    EXPECT_EQ(map.getTile(32, 30)->street, stone);
    EXPECT_EQ(log.size(), 60u * 60u) << "a replacement re-announces every tile";
    EXPECT_EQ(log.front(), "L tile 59,59") << "from the last row and column";
    // Four streets were ordered but three are reported: the dirt laid on stone changed nothing and
    // is not announced.
    EXPECT_EQ(streets.calls, (std::vector<std::pair<size_t, int>>{{2, 's'}, {1, 'g'}, {1, 's'}}));
    map.removeListener(&listener);
    world.game.removeListener(&streets);
}

TEST_F(StreetFixture, StreetsSkipSolidBuildingsAndClearVolatileOnes)
{
    TestClass house("house", 1, 1);
    TestClass bush("bush", 1, 1, BuildingClass::Volatile);
    TestClass garden("garden", 1, 1, BuildingClass::Volatile);
    // The garden stands beside the planned street, not on it. Its side flag claims the border of
    // (32,30), and that is enough for the street to clear it away.
    garden.setSideFlag(3, 1);
    place(house, 30, 30);
    Building* volatileBush = place(bush, 31, 30);
    Building* gardenOne = place(garden, 32, 29);
    map.buildStreet({{30.0f, 30.0f}, {31.0f, 30.0f}, {32.0f, 30.0f}}, dirt);
    EXPECT_EQ(map.getTile(30, 30)->street, nullptr);
    EXPECT_EQ(map.getTile(31, 30)->street, dirt);
    EXPECT_EQ(map.getTile(32, 30)->street, dirt) << "the volatile border owner was released";
    EXPECT_EQ(map.getReleaseQueue(), (std::vector<MapObject*>{volatileBush, gardenOne}));
    EXPECT_TRUE(map.getTile(32, 30)->border.owners.empty());
    map.deleteReleased();
}

// A straight step on level ground costs 2, a diagonal one that times the square root of 2, and a
// step onto a slope four times as much. A street replaces the ground cost of 2 by its own.
TEST_F(StreetFixture, StepCostsOnGroundStreetsAndSlopes)
{
    // Staying on the same tile is allowed, accepts null for the cost and leaves a given value as
    // it was.
    EXPECT_TRUE(map.getStepCost(30, 30, 30, 30, false, 0, nullptr));
    float untouched = 7.0f;
    EXPECT_TRUE(map.getStepCost(30, 30, 30, 30, false, 0, &untouched));
    EXPECT_EQ(untouched, 7.0f);
    EXPECT_FLOAT_EQ(cost(30, 30, 31, 30), 2.0f);
    EXPECT_FLOAT_EQ(cost(30, 30, 31, 31), 2.0f * 1.4142135f);
    EXPECT_EQ(cost(30, 30, 31, 31, PathFlags::UseStreets), -1.0f) << "no diagonal without its flag";
    EXPECT_EQ(cost(30, 30, 32, 30), -1.0f);
    EXPECT_EQ(cost(0, 0, 1, 0), -1.0f) << "outside the play area";
    EXPECT_FLOAT_EQ(cost(0, 0, 1, 0, PathFlags::Default | PathFlags::IgnorePlayAreaAtDestination), 2.0f);
    EXPECT_EQ(cost(59, 30, 60, 30), -1.0f);
    EXPECT_EQ(cost(-1, 30, 0, 30), -1.0f);

    map.buildStreet({{30.0f, 30.0f}, {31.0f, 30.0f}}, stone);
    EXPECT_FLOAT_EQ(cost(30, 30, 31, 30), 0.85f);
    // With the Diagonal flag alone the street is ignored and the ground cost applies.
    EXPECT_FLOAT_EQ(cost(30, 30, 31, 30, PathFlags::Diagonal), 2.0f);

    // Vertex (35,30) is a corner of tile (34,30), so the slope lies on the tile that is stepped
    // onto.
    map.getVertex(35, 30)->height = 1.0f;
    EXPECT_FLOAT_EQ(cost(33, 30, 34, 30), 2.0f * 4.0f) << "onto a tile with a sloped edge";
    EXPECT_EQ(cost(33, 30, 34, 30, PathFlags::StreetBuilding | PathFlags::Default), -1.0f);
}

TEST_F(StreetFixture, WaterNeedsAStreetABridgeOrTheDestination)
{
    const GroundType* water = GroundType::getBuiltIn('w');
    for (int x = 31; x <= 33; ++x) {
        for (int y = 29; y <= 31; ++y) {
            world.setTileGround(x, y, water);
        }
    }
    EXPECT_EQ(cost(32, 30, 33, 30), -1.0f);
    EXPECT_GE(cost(32, 30, 33, 30, PathFlags::Default, true), 0.0f);
    EXPECT_GE(cost(32, 30, 33, 30, PathFlags::Default | PathFlags::StreetBuilding), 0.0f) << "a bridge";
    // Street and link are written straight into the tile. Bit 5 points from (32,30) to (33,30),
    // and the step follows it at the street's cost although the target tile has no street.
    map.getTile(32, 30)->street = stone;
    map.getTile(32, 30)->streetConnections = 1u << 5;
    EXPECT_FLOAT_EQ(cost(32, 30, 33, 30), 0.85f);
}

// The shed covers (30,30) to (31,31). Entering along its origin row or column costs ten times the
// ground cost, 2 * 10 = 20. CrossBlockedBuildings opens a side without entrance at 2 * 50 = 100.
TEST_F(StreetFixture, BuildingsAreEnteredThroughTheirEntrances)
{
    TestClass shed("shed", 2, 2, BuildingClass::WalkableWithPenalty);
    ASSERT_NE(place(shed, 30, 30), nullptr);
    EXPECT_FLOAT_EQ(cost(30, 32, 30, 31), 2.0f * 10.0f) << "south-west side, origin column";
    EXPECT_FLOAT_EQ(cost(32, 30, 31, 30), 2.0f * 10.0f) << "south-east side, origin row";
    EXPECT_EQ(cost(31, 32, 31, 31), -1.0f) << "entrance, but off the origin column: not passable";
    EXPECT_GT(cost(31, 32, 31, 31, PathFlags::Default, true), 0.0f) << "the destination may be an entrance";
    EXPECT_EQ(cost(30, 29, 30, 30), -1.0f) << "the north-east side has no entrance";
    EXPECT_FLOAT_EQ(cost(30, 29, 30, 30, PathFlags::Default | PathFlags::CrossBlockedBuildings),
                    2.0f * 50.0f);
    EXPECT_EQ(cost(29, 32, 30, 31), -1.0f) << "diagonal steps never enter";

    TestClass lane("lane", 1, 1, BuildingClass::Walkable);
    ASSERT_NE(place(lane, 35, 35), nullptr);
    EXPECT_FLOAT_EQ(cost(35, 36, 35, 35), 2.0f);
    EXPECT_EQ(cost(36, 36, 35, 35), -1.0f) << "a diagonal is no entrance, even into a walkable building";
}

// The house at (31,30) is one of the two tiles that the diagonal from (30,30) to (31,31) passes
// between. The step costs twice the normal diagonal, about 5.66, and is refused when a street is
// being built.
TEST_F(StreetFixture, DiagonalsPayDoubleBesideBlockingBuildings)
{
    TestClass house("house", 1, 1);
    ASSERT_NE(place(house, 31, 30), nullptr);
    EXPECT_FLOAT_EQ(cost(30, 30, 31, 31), 2.0f * 1.4142135f * 2.0f);
    EXPECT_EQ(cost(30, 30, 31, 31, PathFlags::Default | PathFlags::StreetBuilding), -1.0f);
}

TEST_F(StreetFixture, FloodFillStopsAtWallsAndCollectsTheEdge)
{
    TestClass wall("wall", 1, 1);
    // A closed ring around (30, 30).
    for (int x = 29; x <= 31; ++x) {
        for (int y = 29; y <= 31; ++y) {
            if (x != 30 || y != 30) {
                ASSERT_NE(place(wall, x, y), nullptr);
            }
        }
    }
    // The fill does not mark its start tile. It turns up in the result when a neighbour leads back
    // to it, which the closed ring prevents here and the open ground below allows.
    std::vector<Tile*> inside = map.floodFill({30, 30}, nullptr, PathFlags::Default);
    EXPECT_TRUE(inside.empty()) << "the start tile is not marked and nothing else is reachable";

    // Receives the reached tiles that have at least one neighbour outside the play area.
    std::vector<Tile*> border;
    std::vector<Tile*> outside = map.floodFill({40, 30}, &border, PathFlags::Default);
    EXPECT_NE(std::find(outside.begin(), outside.end(), map.getTile(40, 30)), outside.end())
        << "the start is found again from a neighbour";
    EXPECT_EQ(std::find(outside.begin(), outside.end(), map.getTile(30, 30)), outside.end());
    for (const Tile* tile : outside) {
        EXPECT_TRUE(map.isInPlayArea(tile->x, tile->y));
    }
    ASSERT_FALSE(border.empty());
    for (const Tile* tile : border) {
        bool nearEdge = false;
        Coordinate(tile->x, tile->y).forEachNeighbour([&](const Coordinate& c) {
            nearEdge = nearEdge || !map.isInPlayArea(c);
        });
        EXPECT_TRUE(nearEdge) << tile->x << "," << tile->y;
    }
}

TEST_F(StreetFixture, LinesAreWalkableOverLevelGroundOnly)
{
    EXPECT_TRUE(map.isLineWalkable({30, 30}, {30, 30}, PathFlags::Default));
    EXPECT_TRUE(map.isLineWalkable({30, 30}, {33, 32}, PathFlags::Default));
    EXPECT_FALSE(map.isLineWalkable({0, 0}, {1, 1}, PathFlags::Default));
    // Vertex (32,31) is a corner of tiles in rows 30 and 31. A line along row 30 crosses the
    // slope, one along row 33 stays clear of it.
    map.getVertex(32, 31)->height = 0.5f;
    EXPECT_FALSE(map.isLineWalkable({30, 30}, {33, 30}, PathFlags::Default)) << "(31,30) and (32,30) slope";
    EXPECT_TRUE(map.isLineWalkable({30, 33}, {33, 33}, PathFlags::Default));
}

// A height digit is measured from the lowest vertex of the rectangle. A single digit holds for all
// its vertices; otherwise one digit per vertex is needed, row by row. The raised (11,10) is second
// in that order and its 0.5 matches the digit 2, hence "0200".
TEST_F(StreetFixture, PatternsCompareVerticesRowByRow)
{
    TileMapGround& ground = map.getGround();
    EXPECT_TRUE(ground.matchesHeightPattern(10, 10, 2, 2, "0"));
    EXPECT_TRUE(ground.matchesHeightPattern(10, 10, 1, 1, "0"));
    EXPECT_FALSE(ground.matchesHeightPattern(10, 10, 1, 1, "1")) << "its own height is the lowest";
    map.getVertex(11, 10)->height = 0.5f;
    EXPECT_FALSE(ground.matchesHeightPattern(10, 10, 2, 2, "0"));
    EXPECT_TRUE(ground.matchesHeightPattern(10, 10, 2, 2, "0200"));
    EXPECT_FALSE(ground.matchesHeightPattern(10, 10, 2, 2, "020"));
    // There is one more vertex than tiles on each axis, so they run from 0 to 60. Two vertices
    // from 60 would need number 61, while two from 59 end at 60.
    EXPECT_FALSE(ground.matchesHeightPattern(60, 60, 2, 1, "0")) << "off the vertex grid";
    EXPECT_TRUE(ground.matchesHeightPattern(59, 59, 2, 2, "0"));

    ground.setVertexGround(10, 10, 1, 1, GroundType::getBuiltIn('w'), 3);
    EXPECT_TRUE(ground.matchesGroundPattern(10, 10, 2, 1, "wg", "31"));
    EXPECT_FALSE(ground.matchesGroundPattern(10, 10, 2, 1, "wg", "11"));
    EXPECT_TRUE(ground.matchesGroundPattern(11, 11, 2, 2, "g", ""));
    EXPECT_FALSE(ground.matchesGroundPattern(10, 10, 2, 2, "g", ""));
    EXPECT_FALSE(ground.matchesGroundPattern(-1, 0, 1, 1, "g", ""));
}

TEST_F(StreetFixture, GroundHeightsAndAreas)
{
    map.getGround().setVertexHeights(2, 2, 3.0f);
    EXPECT_EQ(map.getVertex(1, 1)->height, 3.0f);
    // This rectangle reaches vertex 2 on each axis and finds a 0 beside the raised block; the next
    // one ends at vertex 1 and stays inside. An empty rectangle gives 1000.
    EXPECT_EQ(map.getMinHeight(0, 0, 2, 2), 0.0f);
    EXPECT_EQ(map.getMinHeight(0, 0, 1, 1), 3.0f);
    EXPECT_EQ(map.getMinHeight(0, 0, -1, -1), 1000.0f);
    map.getGround().setVertexGround(0, 0, 1, 1, GroundType::getBuiltIn('f'), 0);
    // The one vertex with changed ground counts as 2.2 instead of 3 and sets the minimum.
    EXPECT_FLOAT_EQ(map.getMinEffectiveHeight(0, 0, 1, 1), 2.2f);
    map.setCornerHeights(1, 1, 5.0f);
    EXPECT_EQ(map.getMinHeight(0, 0, 1, 1), 5.0f);
}

namespace {

// The random source is a plain function without parameters, so the value a test wants it to return
// has to sit outside it.
std::uint32_t scriptedValue = 0;
std::uint32_t scripted()
{
    return scriptedValue;
}

} // namespace

TEST_F(StreetFixture, AmbientObjectsCheckTheirPatterns)
{
    AmbientObjectBuilder builder;
    auto tuft = builder.start("tuft", 1, 1).setGround(GroundType::getBuiltIn('g')).finish();
    auto hill = builder.start("hill", 1, 1).setPatterns("", "0020").finish();
    auto any = builder.start("stone", 2, 1).setFrame("stone").finish();
    EXPECT_TRUE(tuft->canPlaceAt(&map, 30, 30));
    EXPECT_FALSE(tuft->canPlaceAt(&map, 2, 2)) << "outside the play area";
    EXPECT_FALSE(tuft->canPlaceAt(&map, 59, 59)) << "outside the play area and at the edge";
    // Vertex (30,31) is the third corner of tile (30,30) read row by row, just what the hill's
    // "0020" asks for. The tile is no longer flat for the tuft.
    map.getVertex(30, 31)->height = 0.5f;
    EXPECT_FALSE(tuft->canPlaceAt(&map, 30, 30));
    EXPECT_TRUE(hill->canPlaceAt(&map, 30, 30));
    EXPECT_FALSE(any->canPlaceAt(&map, 29, 30)) << "no pattern: flat footprint only";
    EXPECT_TRUE(any->canPlaceAt(&map, 31, 30));
    tuft->setLevelMask(1u << 3);
    EXPECT_FALSE(tuft->canPlaceAt(&map, 35, 35)) << "level 1 is not in the mask";
    // place() succeeds although the mask does not admit level 1, so a caller who wants the check
    // has to ask canPlaceAt() first.
    EXPECT_TRUE(tuft->place(&map, 36, 36));
    EXPECT_EQ(map.getTile(36, 36)->ambient, tuft.get());
}

TEST_F(StreetFixture, GroupsPickACandidateByChance)
{
    AmbientObjectBuilder builder;
    auto rare = builder.start("rare", 1, 1).setChance(1.0f).setFrame("rare").finish();
    auto common = builder.start("common", 1, 1).setChance(3.0f).setFrame("common").finish();
    AmbientObjectGroup group("flowers");
    group.add(rare.get());
    group.add(common.get());
    // A value of 0 picks the member with the lower address, whatever the order of the add() calls.
    // Which of the two that is can differ from run to run, so it is worked out here.
    const AmbientObject* first = std::min(rare.get(), common.get());
    setRandomSource(&scripted);
    scriptedValue = 0;
    ASSERT_TRUE(group.place(&map, 30, 30));
    EXPECT_EQ(map.getTile(30, 30)->ambient, first);
    // Close to the top of the 32-bit range, which picks the other member.
    scriptedValue = 0xFFFFFF00u;
    ASSERT_TRUE(group.place(&map, 31, 30));
    EXPECT_NE(map.getTile(31, 30)->ambient, first);
    EXPECT_FALSE(group.place(&map, 0, 0)) << "no member fits";
    EXPECT_FALSE(group.canPlaceAt(&map, 0, 0));
    // The picks below need varying values, and no later test should inherit the script.
    setRandomSource(nullptr);

    std::map<const AmbientObject*, int> picks;
    for (int i = 0; i < 4000; ++i) {
        group.place(&map, 30, 30);
        ++picks[map.getTile(30, 30)->ambient];
    }
    // Chances of 3 to 1 give about 3000 and 1000 picks. The ratio then varies by roughly 0.11, so
    // a margin of 0.4 is seldom missed by chance.
    EXPECT_NEAR(static_cast<double>(picks[common.get()]) / picks[rare.get()], 3.0, 0.4);
}
