/*
 * Exercises the Path class on its own: lines drawn between two tiles, trimming, walkability on a
 * map, ends pulled to a building's edge and random sideways offsets. The offsets depend on the
 * game's random hooks, which the last test replaces with fixed values for as long as a
 * ScriptedRandom object lives.
 */
#include "PathFixtures.h"

#include "game/world/RandomSource.h"

#include <gtest/gtest.h>

using namespace pathtest;

namespace {

// File-level variables, because the hooks are installed as plain functions that take no arguments
// and can only find their values here.
std::uint32_t scriptedRaw = 0;
std::uint32_t scriptedDraw = 0;
std::uint32_t rawStep()
{
    return scriptedRaw;
}
std::uint32_t draw()
{
    return scriptedDraw;
}

// Sets both values before installing the hooks and clears the hooks on destruction, so a failed or
// finished test does not leave its fixed numbers to the next one.
struct ScriptedRandom {
    ScriptedRandom(std::uint32_t raw, std::uint32_t value)
    {
        scriptedRaw = raw;
        scriptedDraw = value;
        setRandomRawStep(&rawStep);
        setRandomSource(&draw);
    }
    ~ScriptedRandom()
    {
        setRandomRawStep(nullptr);
        setRandomSource(nullptr);
    }
};

// Builds a path from arbitrary points, including corners that the two-ended constructor would not
// produce.
Path pathOf(std::initializer_list<std::pair<float, float>> points)
{
    Path path;
    for (const auto& p : points) {
        path.append(p.first, p.second);
    }
    return path;
}

} // namespace

TEST(Path, StraightLineRunsDiagonallyThenStraight)
{
    // Three columns and one row: one diagonal step uses up the row and two straight steps follow.
    EXPECT_EQ(tilesOf(Path({2, 2}, {5, 3})), (std::vector<Coordinate>{{2, 2}, {3, 3}, {4, 3}, {5, 3}}));
    EXPECT_EQ(tilesOf(Path({4, 4}, {4, 4})), (std::vector<Coordinate>{{4, 4}}));
    EXPECT_EQ(tilesOf(Path({5, 3}, {3, 0})), (std::vector<Coordinate>{{5, 3}, {4, 2}, {3, 1}, {3, 0}}));
    // Reversing flips the stored tiles and does not draw the line again. A line drawn from (5, 3)
    // to (2, 2) would begin with the diagonal and pass through (4, 2).
    EXPECT_EQ(tilesOf(Path({2, 2}, {5, 3}).reversed()),
              (std::vector<Coordinate>{{5, 3}, {4, 3}, {3, 3}, {2, 2}}));
}

TEST(Path, RemoveLastTakesAtMostWhatIsThere)
{
    Path path({0, 0}, {2, 0});
    path.removeLast(1);
    EXPECT_EQ(path.size(), 2);
    // Two points are left and five are asked for: the path ends up empty, and removing from an
    // empty path changes nothing.
    path.removeLast(5);
    EXPECT_TRUE(path.empty());
    path.removeLast(1);
    EXPECT_TRUE(path.empty());
}

TEST(Path, WalkableFollowsTheStepTestAndEntersTheDestination)
{
    PathWorld w;
    // An empty path does not count as walkable, so callers need no separate test for it.
    EXPECT_FALSE(Path().isWalkable(w.map, PathFlags::Default));
    EXPECT_TRUE(Path({28, 30}, {32, 30}).isWalkable(w.map, PathFlags::Default));
    w.rock(30, 30);
    EXPECT_FALSE(Path({28, 30}, {32, 30}).isWalkable(w.map, PathFlags::Default)) << "through a rock";
    // A rock with an entrance on its north side may be entered as the destination only.
    TestClass hut("hut", 1, 1);
    hut.setEntryMask(BuildingClass::EntryNorthEast, 1);
    ASSERT_TRUE(w.place(hut, 30, 34));
    EXPECT_TRUE(Path({30, 32}, {30, 34}).isWalkable(w.map, PathFlags::Default));
    // Here the hut at (30, 34) lies in the middle of the path, and the entrance does not help
    // because the way leads on through it.
    EXPECT_FALSE(Path({30, 32}, {30, 35}).isWalkable(w.map, PathFlags::Default));
}

TEST(Path, AdjustEndsStopsAtTheEdgeOfABuildingsTile)
{
    PathWorld w;
    Path free({28, 30}, {32, 30});
    free.adjustEnds(w.map);
    EXPECT_EQ(free, Path({28, 30}, {32, 30})) << "free tiles at both ends";

    TestClass shed("shed", 1, 1, BuildingClass::Walkable);
    ASSERT_TRUE(w.place(shed, 28, 30));
    ASSERT_TRUE(w.place(shed, 32, 33));
    Path path = pathOf({{28, 30}, {29, 30}, {30, 30}, {31, 31}, {32, 32}, {32, 33}});
    path.adjustEnds(w.map);
    // The next point lies to the east, so the start moves 0.4999 that way, just short of the
    // tile's edge. The end is reached from the north and moves back by the same amount: 33 -
    // 0.4999 = 32.5001.
    EXPECT_FLOAT_EQ(path[0].first, 28.4999f);
    EXPECT_FLOAT_EQ(path[0].second, 30.0f);
    EXPECT_FLOAT_EQ(path[5].first, 32.0f);
    EXPECT_FLOAT_EQ(path[5].second, 32.5001f);

    // Not along a row or column, or toward an impassable building: nothing moves.
    Path diagonal = pathOf({{28, 30}, {29, 31}});
    diagonal.adjustEnds(w.map);
    EXPECT_EQ(diagonal, pathOf({{28, 30}, {29, 31}}));
    // The rock stands where the path leads, so the start inside the shed stays at 28 even though
    // the step runs along a row.
    w.rock(27, 30);
    Path blocked = pathOf({{28, 30}, {27, 30}});
    blocked.adjustEnds(w.map);
    EXPECT_FLOAT_EQ(blocked[0].first, 28.0f);
}

TEST(Path, RandomOffsetsFollowTheDirectionUntilTheLastTile)
{
    // Each component of an offset of length 0.125 at 45 degrees to the axes, about 0.088.
    const float s = 0.125f * 0.70710678f;
    struct Case {
        std::uint32_t raw;
        float dx5, dy5; // offset along direction 5 (east)
        float dx3, dy3; // offset along direction 3 (south)
    };
    // Raw state with lowest bit 0: side bit 1 (+90 degrees); bit 1: side 0 (+270 degrees).
    // East (base 135): 225 or 45 degrees; south (base 225): 315 or 135 degrees.
    const Case cases[] = {
        {2u, -s, s, -s, -s},
        {3u, s, -s, s, s},
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.raw, 0x80000000u);
        // An inner point is shifted according to the direction it was reached by. The corner (12,
        // 10) still counts as east and (12, 12) as south, while the first and last points stay
        // where they are.
        Path path = pathOf({{10, 10}, {11, 10}, {12, 10}, {12, 11}, {12, 12}, {13, 12}});
        path.randomizeOffsets();
        const float expected[6][2] = {{10, 10},
                                      {11 + c.dx5, 10 + c.dy5},
                                      {12 + c.dx5, 10 + c.dy5},
                                      {12 + c.dx3, 11 + c.dy3},
                                      {12 + c.dx3, 12 + c.dy3},
                                      {13, 12}};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(path[i].first, expected[i][0], 1e-5) << "raw " << c.raw << " point " << i;
            EXPECT_NEAR(path[i].second, expected[i][1], 1e-5) << "raw " << c.raw << " point " << i;
        }
    }
    ScriptedRandom random(2u, 0xFFFFFFFFu);
    // Both points are ends, so there is no inner point to shift.
    Path two = pathOf({{10, 10}, {11, 10}});
    two.randomizeOffsets();
    EXPECT_EQ(two, pathOf({{10, 10}, {11, 10}})) << "a two-point path keeps its points";
}
