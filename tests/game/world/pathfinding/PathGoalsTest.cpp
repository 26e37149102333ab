/*
 * Asks the goal classes directly what they answer for single tiles, areas and steps, without a
 * search in between. A goal's evaluate says whether a tile is a goal, is refused or is neither,
 * and on success describes the area the tile belongs to. The finder builds its search on those
 * answers, on the distance to an area and on the step test. Only the last test runs a finder, to
 * show that the street goal's step rules lead to a usable path.
 */
#include "PathFixtures.h"

#include "game/world/GroundType.h"

#include <gtest/gtest.h>

using namespace pathtest;
using pathfinding::GoalArea;
using pathfinding::PathFinder;

namespace {

// Declares w before map because map refers into it.
struct GoalsFixture : ::testing::Test {
    PathWorld w;
    TileMap& map = w.map;

    // Leaving area out asks only for the answer, which goals have to support by not touching the
    // null pointer.
    int answer(PathFinderCallback& goal, int x, int y, GoalArea* area = nullptr)
    {
        return goal.evaluate(map.getTile(x, y), area);
    }
};

// Compares the target by address, so it has to be the very tile or building on the map. The extra
// cost has to stay at zero, since these goals add none of their own.
void expectArea(const GoalArea& area, int x, int y, int width, int height, const void* target)
{
    EXPECT_EQ(area.x, x);
    EXPECT_EQ(area.y, y);
    EXPECT_EQ(area.w, width);
    EXPECT_EQ(area.h, height);
    EXPECT_EQ(area.target, target);
    EXPECT_EQ(area.extraCost, 0.0f);
}

} // namespace

TEST_F(GoalsFixture, FindPathToAcceptsOnlyItsTile)
{
    FindPathTo goal({12, 14}, PathFlags::Default);
    GoalArea area;
    EXPECT_EQ(answer(goal, 12, 14, &area), GoalAnswer::Goal);
    expectArea(area, 12, 14, 1, 1, map.getTile(12, 14));
    EXPECT_EQ(answer(goal, 13, 14), GoalAnswer::NotGoal);
    EXPECT_EQ(goal.getDebugText(), "FindPathTo [12,14]");
    EXPECT_EQ(BuildStreetTo({3, 4}, PathFlags::StreetBuilding).getDebugText(), "BuildStreetTo [3,4]");
    // The base defaults.
    EXPECT_EQ(goal.priorityClass, 2);
    EXPECT_EQ(goal.maxAreas, 20);
    // Zero switches the step limit off and does not mean that no step is allowed.
    EXPECT_EQ(goal.maxSteps, 0);
    EXPECT_EQ(goal.minDistance, 0);
    EXPECT_EQ(goal.task, nullptr);
}

TEST_F(GoalsFixture, HeuristicIsTheDistanceToTheNearestTileOfTheArea)
{
    FindPathTo goal({0, 0}, PathFlags::Default);
    GoalArea area;
    // The area covers x = 10 to 12 and y = 10 to 11; the goal's own tile at (0, 0) plays no part
    // in the distance.
    area.x = 10;
    area.y = 10;
    area.w = 3;
    area.h = 2;
    EXPECT_EQ(goal.getHeuristic(area, {11, 11}), 0.0f);
    EXPECT_EQ(goal.getHeuristic(area, {5, 10}), 5.0f);
    // Columns and rows are added up: 15 - 12 = 3 and 14 - 11 = 3 give 6, with no discount for
    // diagonals.
    EXPECT_EQ(goal.getHeuristic(area, {15, 14}), 3.0f + 3.0f);
    EXPECT_TRUE(goal.isInArea(area, {12, 11}));
    // x + w = 13 and y + h = 12 are the first column and row outside.
    EXPECT_FALSE(goal.isInArea(area, {13, 11}));
    EXPECT_FALSE(goal.isInArea(area, {12, 12}));
}

TEST_F(GoalsFixture, FindBuildingCoversTheFootprintAndAsksTheTask)
{
    TestClass house("house", 2, 2);
    Building* a = w.place(house, 20, 20);
    Building* b = w.place(house, 30, 20);
    ASSERT_TRUE(a && b);
    FindBuilding goal({a, b}, PathFlags::Default);
    // Each of the four tiles has to report the same corner, size and building. Identical areas are
    // what lets the finder treat a footprint as one goal.
    for (int dx = 0; dx < 2; ++dx) {
        for (int dy = 0; dy < 2; ++dy) {
            GoalArea area;
            EXPECT_EQ(answer(goal, 20 + dx, 20 + dy, &area), GoalAnswer::Goal);
            expectArea(area, 20, 20, 2, 2, a);
        }
    }
    EXPECT_EQ(answer(goal, 22, 20), GoalAnswer::NotGoal);
    EXPECT_EQ(goal.getDebugText(), "FindBuilding [20,20], [30,20]");

    PickyTask task;
    task.refused.insert(b);
    goal.task = &task;
    // The tile belongs to b, so the answer is Refused and not NotGoal, which lets the finder
    // report a refusal instead of a missing goal.
    EXPECT_EQ(answer(goal, 31, 21), GoalAnswer::Refused);
    EXPECT_EQ(answer(goal, 21, 21), GoalAnswer::Goal);
    // A ruined building is never visited.
    TestClass decaying("decaying", 1, 1);
    decaying.setDecayRate(0.1f);
    Building* ruin = w.place(decaying, 40, 30);
    ASSERT_TRUE(ruin);
    ruin->setDurability(0.0f);
    FindBuilding toRuin({ruin}, PathFlags::Default);
    // The ruin is not in the task's refused set, so the refusal comes from the base
    // UnitTask::canVisit.
    toRuin.task = &task;
    EXPECT_EQ(answer(toRuin, 40, 30), GoalAnswer::Refused);
    toRuin.task = nullptr;
    // Without a task nobody is asked, and even a ruin counts as a goal.
    EXPECT_EQ(answer(toRuin, 40, 30), GoalAnswer::Goal);
}

TEST_F(GoalsFixture, FindBuildingByClassAndByTypeId)
{
    TestClass farm("farm", 1, 1);
    // Shares the name "farm" with the class above but is a class of its own with another size.
    TestClass bigFarm("farm", 2, 1, 1, 0);
    TestClass mill("mill", 1, 1);
    Building* small = w.place(farm, 20, 20);
    Building* big = w.place(bigFarm, 24, 20);
    Building* other = w.place(mill, 28, 20);
    ASSERT_TRUE(small && big && other);

    FindBuildingByClass byClass(&farm, PathFlags::Default);
    GoalArea area;
    EXPECT_EQ(answer(byClass, 20, 20, &area), GoalAnswer::Goal);
    expectArea(area, 20, 20, 1, 1, small);
    EXPECT_EQ(answer(byClass, 28, 20), GoalAnswer::NotGoal);
    // The farm covers one tile only, so the tile next to it is free ground.
    EXPECT_EQ(answer(byClass, 21, 20), GoalAnswer::NotGoal);
    EXPECT_EQ(byClass.getDebugText(), "FindBuildingByClass farm");

    FindBuildingByTypeId byId({"mill", bigFarm.getId()}, PathFlags::Default);
    EXPECT_EQ(answer(byId, 28, 20, &area), GoalAnswer::Goal);
    expectArea(area, 28, 20, 1, 1, other);
    // The list holds the id of the bigger farm, which the small one does not match in spite of the
    // common name.
    EXPECT_EQ(answer(byId, 20, 20), GoalAnswer::NotGoal);
    EXPECT_EQ(answer(byId, 24, 20), GoalAnswer::Goal);
    EXPECT_EQ(byId.getDebugText(), "FindBuildingByTypeId mill, " + bigFarm.getId());

    PickyTask task;
    task.refused.insert(other);
    byId.task = &task;
    EXPECT_EQ(answer(byId, 28, 20), GoalAnswer::Refused);
}

TEST_F(GoalsFixture, BuildStreetToCrossesBridgesStraightAndAlone)
{
    // Water on the vertices 30..35 x 26..35: the tiles 30..34 are water, 29 and 35 banks.
    map.getGround().setVertexGround(30, 26, 6, 10, GroundType::getBuiltIn('w'), 0);
    const int flags = PathFlags::Default | PathFlags::StreetBuilding;
    BuildStreetTo goal({40, 30}, flags);
    auto step = [&](Coordinate from, Coordinate to, const Tile* parent = nullptr) {
        // Allowed steps cost 1 here, so -1 can stand for a refused step.
        float cost = -1.0f;
        const bool ok = goal.canStep(map, map.getTileAt(from), map.getTileAt(to), parent, &cost);
        return ok ? cost : -1.0f;
    };
    EXPECT_EQ(step({20, 20}, {21, 20}), 1.0f);
    EXPECT_EQ(step({20, 20}, {21, 21}), 1.0f) << "a diagonal on ordinary ground";
    EXPECT_EQ(step({32, 30}, {33, 30}), 1.0f) << "straight along a bridge";
    EXPECT_EQ(step({32, 30}, {33, 31}), -1.0f) << "no diagonal onto a bridge";
    EXPECT_EQ(step({32, 30}, {32, 31}), 1.0f) << "no parent: no turn to see";
    // The parent tile is where the path came from. From (31, 30) it was heading east, so going
    // south is a turn; from (32, 29) it was already heading south.
    EXPECT_EQ(step({32, 30}, {32, 31}, map.getTile(31, 30)), -1.0f) << "a turn on a bridge";
    EXPECT_EQ(step({32, 30}, {32, 31}, map.getTile(32, 29)), 1.0f);
    // The street is the eastern neighbour of (32, 31), so the step that was allowed above without
    // a parent is now refused.
    map.getTile(33, 31)->street = StreetType::getBuiltIn('g');
    EXPECT_EQ(step({32, 30}, {32, 31}), -1.0f) << "a street beside the bridge";

    PathFinder finder(map);
    Path path;
    // Row 28 crosses the water and lies three rows away from the street placed above, so the
    // straight crossing is still open.
    BuildStreetTo across({36, 28}, flags);
    EXPECT_EQ(finder.findPath({28, 28}, across, &path), PathFound);
    EXPECT_EQ(tilesOf(path), tilesOf(Path({28, 28}, {36, 28})));
}
