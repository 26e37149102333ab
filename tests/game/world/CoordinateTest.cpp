/*
 * Checks the arithmetic of tile coordinates: turning a delta into one of eight direction codes and
 * a code back into an offset, visiting neighbours, reading x and y from XML, ordering and
 * rounding. The tests share no state and need neither a map nor a game.
 */
#include "game/world/Coordinate.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <vector>

using game::map::Coordinate;

// Only the signs count, so (5, -3) points the same way as (1, -1) and gives code 6. The codes run
// around the tile starting with (-1, -1) as 0, and a zero delta gives -1.
TEST(Coordinate, DirectionFollowsTheSignsOfTheDelta)
{
    struct Case {
        int dx, dy, direction;
    };
    for (const Case& c : std::vector<Case>{{0, 0, -1},
                                           {5, -3, 6},
                                           {-2, 0, 1},
                                           {-1, -1, 0},
                                           {-7, 9, 2},
                                           {0, 4, 3},
                                           {1, 1, 4},
                                           {3, 0, 5},
                                           {0, -1, 7}}) {
        EXPECT_EQ(Coordinate::toDirection(c.dx, c.dy), c.direction) << c.dx << "," << c.dy;
    }
}

TEST(Coordinate, DirectionOffsetsScaleTheTableAndIgnoreUnknownCodes)
{
    EXPECT_EQ(Coordinate::directionOffset(0, 2.0f), std::make_pair(-2.0f, -2.0f));
    EXPECT_EQ(Coordinate::directionOffset(3, 0.5f), std::make_pair(0.0f, 0.5f));
    EXPECT_EQ(Coordinate::directionOffset(6, 1.0f), std::make_pair(1.0f, -1.0f));
    // Codes outside 0 to 7 give a zero offset, so the -1 that toDirection returns for a zero delta
    // amounts to standing still.
    EXPECT_EQ(Coordinate::directionOffset(-1, 1.0f), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(Coordinate::directionOffset(8, 1.0f), std::make_pair(0.0f, 0.0f));
}

TEST(Coordinate, NeighboursComeInColumnOrderWithoutTheCentre)
{
    std::vector<Coordinate> seen;
    Coordinate(0, 0).forEachNeighbour([&](const Coordinate& c) { seen.push_back(c); });
    EXPECT_EQ(seen, (std::vector<Coordinate>{
                        {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}));
}

TEST(Coordinate, ReadCoordinateNeedsBothAttributes)
{
    tinyxml2::XMLDocument doc;
    doc.Parse(R"(<r><a x="3" y="-4"/><b x="3"/><c y="1"/></r>)");
    const tinyxml2::XMLElement* root = doc.RootElement();
    EXPECT_EQ(Coordinate::readCoordinate(root->FirstChildElement("a")), Coordinate(3, -4));
    // A missing attribute yields (-1, -1) as a whole; the x that is present is not kept.
    EXPECT_EQ(Coordinate::readCoordinate(root->FirstChildElement("b")), Coordinate(-1, -1));
    EXPECT_EQ(Coordinate::readCoordinate(root->FirstChildElement("c")), Coordinate(-1, -1));
    EXPECT_EQ(Coordinate::readCoordinate(nullptr), Coordinate(-1, -1));
}

TEST(Coordinate, OrdersByRowThenColumn)
{
    // y is compared first, x only breaks ties.
    EXPECT_LT(Coordinate(5, 1), Coordinate(0, 2));
    EXPECT_LT(Coordinate(0, 2), Coordinate(1, 2));
    EXPECT_EQ(game::map::roundToTile(3.49f), 3);
    EXPECT_EQ(game::map::roundToTile(3.5f), 4);
}
