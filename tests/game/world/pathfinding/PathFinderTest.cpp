/*
 * Runs the path finder on small grass maps and checks its results, paths, targets and the number
 * of nodes it expands. Some tests call findPath, which goes from request to answer in one call.
 * Others walk a SearchState through the stages by hand, in the order collectAreas, prepareAreas,
 * start and step, to look at areas, nodes or expansion order in between. The finder shares the
 * map's path cache, so a test that needs a real search either passes a cache flag or relies on a
 * map change having emptied the cache. The expansion counter is how the tests tell a search from
 * an answer served out of a stored path.
 */
#include "PathFixtures.h"

#include "game/world/GroundType.h"

#include <gtest/gtest.h>

using namespace pathtest;
using pathfinding::PathFinder;
using pathfinding::SearchState;

namespace {

// The order of the members matters: map and finder both refer to w.map, so w has to be constructed
// first. GoogleTest builds a new fixture for each test, so each one starts with its own map, while
// path is reused by the calls within a test.
struct PathFinderFixture : ::testing::Test {
    PathWorld w;
    TileMap& map = w.map;
    PathFinder finder{w.map};
    Path path;
};

} // namespace

TEST_F(PathFinderFixture, NoGoalTileAndRefusedGoalsEndBeforeAnySearch)
{
    // With an empty set, evaluate answers NotGoal for each tile, which is a different result from
    // tiles that match but are refused.
    TileSetGoal nowhere({});
    EXPECT_EQ(finder.findPath({30, 30}, nowhere, &path), PathNoGoal);

    TileSetGoal refusing(std::set<Coordinate>{{35, 30}, {36, 30}});
    refusing.refuseAll = true;
    EXPECT_EQ(finder.findPath({30, 30}, refusing, &path), PathRefused);
    // stepTests counts the canStep calls, so zero shows that no neighbour was looked at on behalf
    // of this goal.
    EXPECT_EQ(refusing.stepTests, 0);
    EXPECT_EQ(finder.getExpansions(), 0u);
}

TEST_F(PathFinderFixture, StartInTheGoalAnswersWithoutSearching)
{
    FindPathTo goal({30, 30}, PathFlags::Default);
    // A leftover point goes in first, so the empty path below proves that findPath clears its
    // output even when there is nothing to walk.
    path.append(1, 1);
    EXPECT_EQ(finder.findPath({30, 30}, goal, &path), PathFound);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(goal.target, map.getTile(30, 30));

    // isGoalAt answers for one tile without a finder and still fills in the goal's target. A
    // position off the map, such as x = -1, has to answer false.
    FindPathTo elsewhere({31, 30}, PathFlags::Default);
    EXPECT_TRUE(PathFinder::isGoalAt(map, {31, 30}, elsewhere));
    EXPECT_EQ(elsewhere.target, map.getTile(31, 30));
    EXPECT_FALSE(PathFinder::isGoalAt(map, {30, 30}, elsewhere));
    EXPECT_FALSE(PathFinder::isGoalAt(map, {-1, 30}, elsewhere));
}

TEST_F(PathFinderFixture, FindsTheCheapestWayAroundRocks)
{
    FindPathTo goal({36, 30}, PathFlags::Default);
    EXPECT_EQ(finder.findPath({24, 30}, goal, &path), PathFound);
    // On open ground the path equals the drawn line tile for tile: 13 tiles, from x = 24 to x =
    // 36.
    EXPECT_EQ(tilesOf(path), tilesOf(Path({24, 30}, {36, 30})));
    EXPECT_EQ(goal.target, map.getTile(36, 30));

    // A wall across the row from y = 27 to 33: around one end, diagonals where they pay.
    for (int y = 27; y <= 33; ++y) {
        w.rock(30, y);
    }
    // The lookup flag makes the finder search instead of answering from a path that an earlier
    // call stored.
    FindPathTo around({36, 30}, PathFlags::Default | PathFlags::NoCacheLookup);
    EXPECT_EQ(finder.findPath({24, 30}, around, &path), PathFound);
    EXPECT_EQ(path.tileAt(0), Coordinate(24, 30));
    EXPECT_EQ(path.tileAt(path.size() - 1), Coordinate(36, 30));
    EXPECT_TRUE(path.isWalkable(map, PathFlags::Default));
    for (int i = 0; i < path.size(); ++i) {
        EXPECT_FALSE(path.tileAt(i).x == 30 && path.tileAt(i).y >= 27 && path.tileAt(i).y <= 33);
    }
    // Without diagonals every step is straight.
    FindPathTo straight({36, 30}, PathFlags::UseStreets | PathFlags::NoCacheLookup);
    // The path found around the wall may contain diagonals, and this goal has to skip the cache so
    // as not to be given that one.
    EXPECT_EQ(finder.findPath({24, 30}, straight, &path), PathFound);
    for (int i = 1; i < path.size(); ++i) {
        const Coordinate a = path.tileAt(i - 1);
        const Coordinate b = path.tileAt(i);
        // The sum is 1 for a straight step, 2 for a diagonal one and 0 for a repeated tile, so
        // this one comparison rules out both.
        EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1);
    }
}

TEST_F(PathFinderFixture, EqualStartsAreExpandedInTheOrderGiven)
{
    // Both starts lie 5 columns and 10 rows from the goal at (30, 35), so their f is equal and
    // creation order alone decides. Running both orders catches a tie-break that goes by
    // coordinates, which would pass only one of them.
    const std::vector<std::vector<Coordinate>> orders = {{{25, 25}, {35, 25}}, {{35, 25}, {25, 25}}};
    for (const auto& starts : orders) {
        TileSetGoal goal(std::set<Coordinate>{{30, 35}});
        SearchState state(&goal, starts);
        ASSERT_EQ(finder.collectAreas(state), PathSearching);
        finder.prepareAreas(state);
        finder.start(state);
        // A step expands one node, so two steps are needed to see both starts. The goal notes each
        // expanded tile when its step test is asked.
        ASSERT_EQ(finder.step(state, nullptr), PathSearching);
        ASSERT_EQ(finder.step(state, nullptr), PathSearching);
        ASSERT_GE(goal.expanded.size(), 2u);
        EXPECT_EQ(goal.expanded[0], starts[0]);
        EXPECT_EQ(goal.expanded[1], starts[1]);
        PathFinder::release(state);
    }
}

TEST_F(PathFinderFixture, EqualChildrenAreExpandedInCreationOrder)
{
    // From (30, 30) toward (30, 40) without diagonals: (29, 30) and (31, 30) get the same f
    // and are created in that order (dx ascending), after (30, 31) which is better.
    TileSetGoal goal(std::set<Coordinate>{{30, 40}}, PathFlags::UseStreets);
    SearchState state(&goal, {{30, 30}});
    ASSERT_EQ(finder.collectAreas(state), PathSearching);
    finder.prepareAreas(state);
    finder.start(state);
    // Ends when the goal is reached or after 40 expansions, whichever comes first.
    while (state.stepCount < 40 && finder.step(state, nullptr) == PathSearching) {
    }
    // The straight run south is taken first; the side tiles follow in creation order.
    auto at = [&](Coordinate c) {
        // A tile that was not expanded gets the list's size as its position and so counts as later
        // than the listed ones. If neither side tile was expanded, both positions are equal and
        // the check fails.
        return std::find(goal.expanded.begin(), goal.expanded.end(), c) - goal.expanded.begin();
    };
    EXPECT_LT(at({29, 30}), at({31, 30}));
}

TEST_F(PathFinderFixture, MaxStepsEndsWithAPartialPathOrNone)
{
    FindPathTo goal({45, 30}, PathFlags::Default);
    // The limit counts expanded nodes, so the search gives up after the fifth and answers from
    // what it has expanded so far.
    goal.maxSteps = 5;
    EXPECT_EQ(finder.findPath({20, 30}, goal, &path), PathPartial);
    EXPECT_EQ(finder.getExpansions(), 5u);
    // Expanded: (20, 30), (21, 30), (22, 30), then the diagonals (21, 29) and (21, 31), whose f
    // is below that of (23, 30). The closest of them to the goal is (22, 30).
    EXPECT_EQ(tilesOf(path), tilesOf(Path({20, 30}, {22, 30})));

    // Walled in: the best point is the start itself.
    w.ring(20, 40, 1);
    // The eight rocks leave no step out of (20, 40). No step limit is set here, so the search ends
    // because nothing is left to expand.
    FindPathTo trapped({45, 40}, PathFlags::Default);
    EXPECT_EQ(finder.findPath({20, 40}, trapped, &path), PathNone);
}

TEST_F(PathFinderFixture, UnreachableGoalsGiveTheClosestPointShortenedByAQuarter)
{
    // The rocks cover x = 39 to 41 and y = 29 to 31, which closes the goal tile in completely.
    w.ring(40, 30, 1);
    struct Case {
        int startX;
        int points;
    };
    // The closest reachable tile is (38, 30); 12 points lose 3, 10 points stay.
    for (const Case& c : {Case{27, 9}, Case{29, 10}, Case{31, 8}}) {
        // The counts include the start tile: 27 to 38 is 12 points, less 12 * 25 / 100 = 3, which
        // gives 9. From 29 it is 10 points and from 31 it is 8, and paths of up to ten points are
        // not shortened.
        FindPathTo goal({40, 30}, PathFlags::Default);
        EXPECT_EQ(finder.findPath({c.startX, 30}, goal, &path), PathPartial) << c.startX;
        EXPECT_EQ(path.size(), c.points) << c.startX;
        EXPECT_EQ(path.tileAt(0), Coordinate(c.startX, 30));
        // The target is the tile that was asked for, although the path stops short of it.
        EXPECT_EQ(goal.target, map.getTile(40, 30));
    }
}

TEST_F(PathFinderFixture, AreasAreSortedTrimmedAndFiltered)
{
    std::set<Coordinate> tiles;
    // Twenty tiles at the odd distances 1, 3, ... 39 from the start at (10, 30).
    for (int x = 11; x <= 49; x += 2) {
        tiles.insert({x, 30});
    }
    TileSetGoal goal(tiles);
    goal.maxAreas = 3;
    SearchState state(&goal, {{10, 30}});
    ASSERT_EQ(finder.collectAreas(state), PathSearching);
    EXPECT_EQ(state.areas.size(), tiles.size());
    finder.prepareAreas(state);
    // Every area within 25 stays; the rest are cut down to three.
    ASSERT_EQ(state.areas.size(), 13u);
    EXPECT_EQ(state.areas.front().x, 11);
    EXPECT_EQ(state.areas.back().x, 35);

    // The nearest tile at least 20 away is x = 31, at distance 21. With maxAreas at 0 nothing is
    // cut, so all ten from 31 to 49 remain, including those beyond 25.
    goal.minDistance = 20;
    goal.maxAreas = 0;
    SearchState far(&goal, {{10, 30}});
    ASSERT_EQ(finder.collectAreas(far), PathSearching);
    finder.prepareAreas(far);
    EXPECT_EQ(far.areas.front().x, 31);
    EXPECT_EQ(far.areas.size(), 10u);

    // The farthest tile is only 39 away, so collectAreas itself filters out every area and reports
    // that there is no goal.
    goal.minDistance = 100;
    SearchState none(&goal, {{10, 30}});
    EXPECT_EQ(finder.collectAreas(none), PathNoGoal);

    // A building's tiles all report its footprint: one area.
    TestClass house("house", 2, 2);
    Building* building = w.place(house, 20, 20);
    ASSERT_TRUE(building);
    FindBuilding find({building}, PathFlags::Default);
    SearchState one(&find, {{10, 30}});
    ASSERT_EQ(finder.collectAreas(one), PathSearching);
    EXPECT_EQ(one.areas.size(), 1u);
}

TEST_F(PathFinderFixture, FoundPathsAreCachedAndServeTheReverseWay)
{
    FindPathTo there({36, 32}, PathFlags::Default);
    ASSERT_EQ(finder.findPath({24, 30}, there, &path), PathFound);
    ASSERT_EQ(map.getPathCache().size(), 1u);
    // A copy is needed because the next findPath overwrites path.
    const Path found = path;

    // The way back is asked for with another goal class, so the stored path has to be matched by
    // its end tiles and not by the goal that produced it.
    TileSetGoal back(std::set<Coordinate>{{24, 30}});
    // The counter already includes the first search, so later readings are compared with this one
    // and not with zero.
    const std::uint64_t before = finder.getExpansions();
    EXPECT_EQ(finder.findPath({36, 32}, back, &path), PathFound);
    EXPECT_EQ(finder.getExpansions(), before) << "served from the cache";
    EXPECT_EQ(path, found.reversed());
    EXPECT_EQ(back.target, map.getTile(24, 30));

    // Flag 0x08 skips the cache; 0x10 keeps the result out of it.
    TileSetGoal noLookup(std::set<Coordinate>{{24, 30}},
                         PathFlags::Default | PathFlags::NoCacheLookup | PathFlags::NoCacheStore);
    EXPECT_EQ(finder.findPath({36, 32}, noLookup, &path), PathFound);
    EXPECT_GT(finder.getExpansions(), before);
    // Still the one entry from the first search: neither the reversed answer nor this search added
    // another.
    EXPECT_EQ(map.getPathCache().size(), 1u);

    // A street clears the cache, so the next request searches again.
    map.buildStreet({{10.0f, 30.0f}, {11.0f, 30.0f}}, StreetType::getBuiltIn('g'));
    // The street lies far from the stored path, yet the whole cache is emptied, not only the paths
    // it touches.
    EXPECT_EQ(map.getPathCache().size(), 0u);
}

TEST_F(PathFinderFixture, AreasWithExtraCostNeitherUseNorFillTheCache)
{
    FindPathTo there({36, 30}, PathFlags::Default);
    ASSERT_EQ(finder.findPath({24, 30}, there, &path), PathFound);
    ASSERT_EQ(map.getPathCache().size(), 1u);

    // The request has the same ends as the cached path, so the extra cost is the only thing that
    // can force a search.
    TileSetGoal costly(std::set<Coordinate>{{36, 30}});
    costly.extraCost = 5.0f;
    const std::uint64_t before = finder.getExpansions();
    EXPECT_EQ(finder.findPath({24, 30}, costly, &path), PathFound);
    EXPECT_GT(finder.getExpansions(), before) << "searched despite the cached path";
    EXPECT_EQ(map.getPathCache().size(), 1u) << "not cached";
}

TEST_F(PathFinderFixture, CacheDropsInvalidPathsAndKeepsTheNewestHundred)
{
    PathCache& cache = map.getPathCache();
    for (int i = 0; i < 105; ++i) {
        // The row repeats after 40 additions, so many of these paths are equal. They are still
        // kept as separate entries, or the cache could not reach its limit.
        cache.add(Path({10, 10 + (i % 40)}, {11, 10 + (i % 40)}));
    }
    EXPECT_EQ(cache.size(), PathCache::MaxEntries);
    // The entries are ordered from oldest to newest. 105 additions push out the first five, i = 0
    // to 4, so i = 5 with y = 15 is now in front.
    EXPECT_EQ(cache.getEntries().front().first, Coordinate(10, 15));

    cache.clear();
    cache.add(Path({24, 30}, {36, 30}));
    w.rock(30, 30);
    map.getPathCache().add(Path({24, 30}, {36, 30})); // the rock's placement cleared the cache
    // Without the store flag the new path would be cached and the size below could not show that
    // the bad one had gone.
    FindPathTo goal({36, 30}, PathFlags::Default | PathFlags::NoCacheStore);
    EXPECT_EQ(finder.findPath({24, 30}, goal, &path), PathFound);
    EXPECT_EQ(cache.size(), 0u) << "the path through the rock was dropped";
    EXPECT_TRUE(path.isWalkable(map, PathFlags::Default));
}

TEST_F(PathFinderFixture, TheUnitsRememberedPathIsTriedFirst)
{
    auto* unit = new TestUnit();
    map.addObject(unit);
    PickyTask task;
    task.setUnit(unit);
    const Path remembered({20, 20}, {26, 26});
    unit->getRememberedPath() = remembered;
    map.getPathCache().add(Path({20, 20}, {20, 26}));

    // Both stored paths lead to a tile of this goal, the remembered one to (26, 26) and the cached
    // one to (20, 26), so the path returned tells which source was asked first.
    TileSetGoal goal(std::set<Coordinate>{{26, 26}, {20, 26}});
    goal.task = &task;
    EXPECT_EQ(finder.findPath({20, 20}, goal, &path), PathFound);
    EXPECT_EQ(path, remembered);
    EXPECT_EQ(finder.getExpansions(), 0u);

    // An invalid remembered path is forgotten and the cache serves.
    unit->getRememberedPath() = Path({20, 20}, {20, 20}).reversed();
    // The jump from (20, 20) to (40, 40) is not a step between neighbours, which makes the path
    // unwalkable although its start fits.
    unit->getRememberedPath().append(40, 40);
    EXPECT_EQ(finder.findPath({20, 20}, goal, &path), PathFound);
    EXPECT_TRUE(unit->getRememberedPath().empty());
    EXPECT_EQ(path, Path({20, 20}, {20, 26}));

    // The map's cache clearing empties it too.
    unit->getRememberedPath() = remembered;
    // The map reaches the remembered path through the unit that was added to it above.
    map.clearPathCaches();
    EXPECT_TRUE(unit->getRememberedPath().empty());
}

TEST_F(PathFinderFixture, StreetsWithoutAConnectionAndBuildingsCostExtra)
{
    // A lone street tile has no connection in any direction: leaving it costs 5 more.
    map.getTile(30, 30)->street = StreetType::getBuiltIn('g');
    TileSetGoal goal(std::set<Coordinate>{{33, 30}}, PathFlags::UseStreets);
    SearchState state(&goal, {{30, 30}});
    ASSERT_EQ(finder.collectAreas(state), PathSearching);
    finder.prepareAreas(state);
    finder.start(state);
    // A single step expands only the start, so the nodes looked at below are its direct
    // neighbours.
    ASSERT_EQ(finder.step(state, nullptr), PathSearching);
    const float factor = map.getTile(30, 30)->getStepCostFactor(5, true);
    // Returns a copy of the node. If there is none it records a failure and returns a default
    // node, so the test goes on to its comparison instead of stopping.
    auto nodeAt = [&](int x, int y) {
        for (const auto& n : state.nodes) {
            if (n.x == x && n.y == y) {
                return n;
            }
        }
        ADD_FAILURE() << "no node at " << x << "," << y;
        return pathfinding::SearchNode();
    };
    // The sum is the east step's own factor, 5 for the missing street connection and 0.01 for a
    // change of direction. The start has no direction yet, so its first step counts as a change.
    EXPECT_FLOAT_EQ(nodeAt(31, 30).g, factor + 5.0f + 0.01f);
    PathFinder::release(state);

    // Entering a blocked building other than through an entrance: +20 (when the step is
    // allowed at all, here by crossing blocked buildings).
    w.rock(31, 35);
    TileSetGoal beyond(std::set<Coordinate>{{33, 35}},
                       PathFlags::UseStreets | PathFlags::CrossBlockedBuildings);
    SearchState cross(&beyond, {{30, 35}});
    ASSERT_EQ(finder.collectAreas(cross), PathSearching);
    finder.prepareAreas(cross);
    finder.start(cross);
    ASSERT_EQ(finder.step(cross, nullptr), PathSearching);
    for (const auto& n : cross.nodes) {
        if (n.x == 31 && n.y == 35) {
            // Only the 20 for entering applies. The 50 for going from one blocked tile to another
            // does not, as the start tile has no building.
            EXPECT_FLOAT_EQ(n.g, 2.0f * 50.0f + 20.0f + 0.01f);
        }
    }
    PathFinder::release(cross);
}

TEST_F(PathFinderFixture, SubclassedGoalsKeepTheirOwnGoalTilesAndStepTest)
{
    // A walk to (40, 30) that also takes (20, 30): the whole map is scanned, not only the target.
    class AlsoWest : public FindPathTo {
    public:
        using FindPathTo::FindPathTo;
        int evaluate(const Tile* tile, pathfinding::GoalArea* area) override
        {
            if (tile->x == 20 && tile->y == 30) {
                // The area is null when only the answer is wanted, so it may be filled in only
                // after this check.
                if (area) {
                    area->x = 20;
                    area->y = 30;
                    area->w = area->h = 1;
                }
                return GoalAnswer::Goal;
            }
            return FindPathTo::evaluate(tile, area);
        }
    };
    AlsoWest either({40, 30}, PathFlags::Default | PathFlags::NoCacheStore);
    EXPECT_EQ(finder.findPath({24, 30}, either, &path), PathFound);
    // From x = 24 the extra tile is 4 away and the target 16. A finder that took the goal tile
    // straight from the base class would end at (40, 30) instead.
    EXPECT_EQ(path.tileAt(path.size() - 1), Coordinate(20, 30));

    // A walk that may not enter the column x = 27 between y = 25 and 35: its own step test holds.
    class Fenced : public FindPathTo {
    public:
        using FindPathTo::FindPathTo;
        bool canStep(const TileMap& map, const Tile* from, const Tile* to, const Tile* parent,
                     float* cost) override
        {
            // The fence is tested first, so a step into it is refused before the base class works
            // out a cost. The straight line from (24, 30) to (30, 30) runs through (27, 30), so
            // using the base step test alone would cross it.
            return !(to->x == 27 && to->y >= 25 && to->y <= 35) &&
                   FindPathTo::canStep(map, from, to, parent, cost);
        }
    };
    Fenced fenced({30, 30}, PathFlags::Default | PathFlags::NoCacheStore);
    EXPECT_EQ(finder.findPath({24, 30}, fenced, &path), PathFound);
    // An empty path would pass the loop below without checking a tile.
    ASSERT_FALSE(path.empty());
    for (int i = 0; i < path.size(); ++i) {
        const Coordinate at = path.tileAt(i);
        EXPECT_FALSE(at.x == 27 && at.y >= 25 && at.y <= 35) << at.x << "," << at.y;
    }
}
