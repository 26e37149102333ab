// The search against a plain reading of its rules: an A* over an ordered set of (f, creation
// order), one best f per tile in a map, the step test asked of the tile map (or of the goal where
// it replaces it) and the penalties worked out from the buildings and streets themselves. On
// random maps with rocks, fields, bridges, bushes, water, a slope and streets, and goals of one
// or many areas with and without extra costs, capped or not, both must expand the same number of
// nodes and answer the same result, path and target.
#include "PathFixtures.h"

#include "game/world/GroundType.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>

using namespace pathtest;
using pathfinding::GoalArea;
using pathfinding::PathFinder;
using pathfinding::SearchState;

namespace {

constexpr int Size = 48;

// Both searches fill in the same form, so they can be compared field by field. The defaults stand
// for a search that found nothing.
struct Answer {
    PathFinderResult result = PathNone;
    std::vector<Coordinate> tiles;
    void* target = nullptr;
    std::uint64_t expansions = 0;
};

// A goal of scattered tiles, each its own area with an extra cost that depends on the tile.
class CostlyTiles : public PathFinderCallback {
public:
    CostlyTiles(std::set<Coordinate> tiles, int flags, bool costly)
        : PathFinderCallback(flags), tiles(std::move(tiles)), costly(costly)
    {
    }
    int evaluate(const Tile* tile, GoalArea* area) override
    {
        if (!tiles.count(Coordinate(tile->x, tile->y))) {
            return GoalAnswer::NotGoal;
        }
        if (area) {
            area->x = tile->x;
            area->y = tile->y;
            area->w = area->h = 1;
            area->target = const_cast<Tile*>(tile);
            // The costs are 0, 1.5 or 3, for example 1.5 for (10, 12) as 22 % 3 = 1. The value is
            // added to what the area already holds, so the area has to come in with a cost of
            // zero.
            area->extraCost += costly ? static_cast<float>((tile->x + tile->y) % 3) * 1.5f : 0.0f;
        }
        return GoalAnswer::Goal;
    }
    std::string getDebugText() const override { return "CostlyTiles"; }

    std::set<Coordinate> tiles;
    bool costly;
};

// Nodes are only ever appended, so a node's index is also its creation order. Parents and open-set
// entries refer to nodes by that index, and so nothing may be removed or reordered while a search
// runs.
struct Reference {
    struct Node {
        int x;
        int y;
        // The start nodes carry -1, which matches no real direction.
        int direction;
        float g;
        float h;
        // The index of the nearest area, needed when a failed search has to name a target.
        int area;
        int parent;
        bool open;
    };

    // The areas are taken by value, so the reference works on the same list in the same order as
    // the finder and is not affected by what the finder does with its own. ownStepTest is set for
    // goals that replace canStep.
    Reference(TileMap& map, PathFinderCallback& goal, std::vector<GoalArea> areas, bool ownStepTest)
        : map(map), goal(goal), areas(std::move(areas)), ownStepTest(ownStepTest)
    {
    }

    float heuristic(int x, int y, int& area) const
    {
        float best = std::numeric_limits<float>::max();
        area = -1;
        for (size_t i = 0; i < areas.size(); ++i) {
            const float h = goal.getHeuristic(areas[i], Coordinate(x, y));
            // The strict comparison keeps the first of several equally near areas. The extra cost
            // is not part of the estimate; it is paid on entering the area.
            if (h < best) {
                best = h;
                area = static_cast<int>(i);
            }
        }
        return best;
    }

    bool blocked(const Tile* tile) const
    {
        // A tile without a building is not blocked, and whether a building blocks depends on the
        // goal's flags.
        return tile->building && !tile->building->isPassable(tile, goal.pathFlags);
    }

    bool stepTest(const Tile* from, const Tile* to, const Tile* parent, float& cost)
    {
        if (ownStepTest) {
            return goal.canStep(map, from, to, parent, &cost);
        }
        // The map has to know whether the step ends on a goal tile, since a building may be
        // enterable as a destination only. The null area asks for the answer alone.
        const bool destination = GoalAnswer::isGoal(goal.evaluate(to, nullptr));
        return map.getStepCost(from->x, from->y, to->x, to->y, destination, goal.pathFlags, &cost);
    }

    std::vector<Coordinate> pathTo(int node) const
    {
        std::vector<Coordinate> tiles;
        // Follows the parents back to a start, whose parent is -1, and inserts at the front so
        // that the tiles come out from start to end.
        for (int at = node; at >= 0; at = nodes[static_cast<size_t>(at)].parent) {
            tiles.insert(tiles.begin(),
                         Coordinate(nodes[static_cast<size_t>(at)].x, nodes[static_cast<size_t>(at)].y));
        }
        return tiles;
    }

    Answer run(const std::vector<Coordinate>& starts)
    {
        Answer answer;
        // Extra costs are charged relative to the cheapest area: with 1.5 and 3, the areas cost 0
        // and 1.5 more.
        float minAreaCost = std::numeric_limits<float>::max();
        for (const GoalArea& area : areas) {
            minAreaCost = std::min(minAreaCost, area.extraCost);
        }
        // Pairs sort by f and then by index, so nodes with equal f are expanded in the order in
        // which they were created.
        std::set<std::pair<float, int>> open;
        std::map<Coordinate, float> best;
        for (const Coordinate& s : starts) {
            Node node{s.x, s.y, -1, 0.0f, 0.0f, -1, -1, true};
            node.h = heuristic(s.x, s.y, node.area);
            nodes.push_back(node);
            open.emplace(node.h, static_cast<int>(nodes.size()) - 1);
            if (map.getTile(s.x, s.y)) {
                best[s] = node.h;
            }
        }
        for (int steps = 1;; ++steps) {
            // The limit is checked before a node is taken and counted: with maxSteps at 5 the
            // sixth round fails after exactly five expansions.
            if ((goal.maxSteps != 0 && steps > goal.maxSteps) || open.empty()) {
                return fail(starts, answer);
            }
            ++answer.expansions;
            const int index = open.begin()->second;
            open.erase(open.begin());
            nodes[static_cast<size_t>(index)].open = false;
            // This has to be a copy, because appending children below can reallocate the vector
            // and leave a reference dangling.
            const Node n = nodes[static_cast<size_t>(index)];
            for (const GoalArea& area : areas) {
                // The goal is tested when a node is expanded and not when it is created, so a
                // cheaper way to it that is still open comes first.
                if (goal.isGoalReached(area, Coordinate(n.x, n.y))) {
                    answer.result = PathFound;
                    answer.tiles = pathTo(index);
                    answer.target = area.target;
                    return answer;
                }
            }
            const Tile* from = map.getTile(n.x, n.y);
            const Tile* parent = n.parent >= 0 ? map.getTile(nodes[static_cast<size_t>(n.parent)].x,
                                                             nodes[static_cast<size_t>(n.parent)].y)
                                               : nullptr;
            // The order of these loops is part of the rules: it fixes the creation order of the
            // children and with it the winner among equal f.
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if ((dx == 0 && dy == 0) ||
                        (dx != 0 && dy != 0 && (goal.pathFlags & PathFlags::Diagonal) == 0)) {
                        continue;
                    }
                    const Tile* to = map.getTile(n.x + dx, n.y + dy);
                    float cost = 0.0f;
                    if (!to || !stepTest(from, to, parent, cost)) {
                        continue;
                    }
                    const int d = Coordinate::toDirection(dx, dy);
                    // Leaving or entering a blocked building costs 20 unless the step uses an
                    // entrance. The two checks exclude each other, as each needs one of the two
                    // tiles to have no building.
                    if (blocked(from) && !to->building &&
                        !from->building->isEntranceStep(n.x, n.y, to->x, to->y)) {
                        cost += 20.0f;
                    }
                    if (!from->building && blocked(to) &&
                        !to->building->isEntranceStep(to->x, to->y, n.x, n.y)) {
                        cost += 20.0f;
                    }
                    // This also applies between two tiles of the same building, so crossing a
                    // large one costs more with each step.
                    if (blocked(from) && blocked(to)) {
                        cost += 50.0f;
                    }
                    if ((goal.pathFlags & PathFlags::UseStreets) && from->street &&
                        !from->hasStreetConnection(d)) {
                        cost += 5.0f;
                    }
                    // A small charge that prefers the path with fewer turns among otherwise equal
                    // ones. A first step pays it as well, since a start has no direction.
                    if (d != n.direction) {
                        cost += 0.01f;
                    }
                    // Charged for each step onto a tile of an area, and added up where areas
                    // overlap.
                    for (const GoalArea& area : areas) {
                        if (goal.isInArea(area, Coordinate(to->x, to->y))) {
                            cost += area.extraCost - minAreaCost;
                        }
                    }
                    Node m{to->x, to->y, d, n.g + cost, 0.0f, -1, index, true};
                    m.h = heuristic(m.x, m.y, m.area);
                    const float f = m.g + m.h;
                    auto stored = best.find(Coordinate(m.x, m.y));
                    // An equal f does not replace the earlier node. A stored value of 0 counts as
                    // not set, so it does not keep a new node out.
                    if (stored != best.end() && stored->second > 0.0f && f >= stored->second) {
                        continue;
                    }
                    // The earlier node for this tile stays in the open set and is expanded in its
                    // turn, which counts toward the expansions compared at the end.
                    best[Coordinate(m.x, m.y)] = f;
                    nodes.push_back(m);
                    open.emplace(f, static_cast<int>(nodes.size()) - 1);
                }
            }
        }
    }

    Answer fail(const std::vector<Coordinate>& starts, Answer& answer)
    {
        int chosen = -1;
        for (size_t i = 0; i < nodes.size(); ++i) {
            // Only expanded nodes can be chosen. The strict comparison keeps the earliest created
            // of those equally close to a goal.
            if (!nodes[i].open && (chosen < 0 || nodes[i].h < nodes[static_cast<size_t>(chosen)].h)) {
                chosen = static_cast<int>(i);
            }
        }
        if (chosen < 0) {
            answer.result = PathNone;
            return answer;
        }
        const Node& n = nodes[static_cast<size_t>(chosen)];
        // Ending on a start tile would mean not moving at all, which is reported as no path.
        if (std::find(starts.begin(), starts.end(), Coordinate(n.x, n.y)) != starts.end()) {
            answer.result = PathNone;
            return answer;
        }
        answer.result = PathPartial;
        answer.tiles = pathTo(chosen);
        // Integer arithmetic decides what is cut: 12 points lose 3, 11 points lose 2 and 10 points
        // stay as they are.
        if (answer.tiles.size() > 10) {
            answer.tiles.resize(answer.tiles.size() - answer.tiles.size() * 25 / 100);
        }
        answer.target = areas[static_cast<size_t>(n.area)].target;
        return answer;
    }

    TileMap& map;
    PathFinderCallback& goal;
    std::vector<GoalArea> areas;
    bool ownStepTest;
    std::vector<Node> nodes;
};

// Builds a map from a seed by drawing everything from one generator. Adding, removing or moving a
// draw therefore changes everything drawn after it, including the tiles a test asks for later.
struct RandomWorld {
    explicit RandomWorld(std::uint32_t seed) : w(Size), random(seed)
    {
        field.setEntryMask(BuildingClass::EntryNorthWest, 0x1);
        field.setEntryMask(BuildingClass::EntrySouthEast, 0x2);
        auto chance = [&](float p) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random) < p; };
        // A slope and a pond first: the ground operations do not care for buildings.
        map.getGround().setVertexHeights(coordinate(), Size, 0.5f);
        const int pondX = coordinate();
        const int pondY = coordinate();
        map.getGround().setVertexGround(pondX, pondY, 4, 3, GroundType::getBuiltIn('w'), 0);
        for (int i = 0; i < 4; ++i) {
            const Coordinate a(coordinate(), coordinate());
            // A street runs up to eight tiles east and is clipped at the last column: from x = 45
            // it ends at 47.
            const Coordinate b(std::min(Size - 1, a.x + 8), a.y);
            map.buildStreet(Path(a, b).getPoints(), StreetType::getBuiltIn(i % 2 ? 's' : 'g'));
        }
        for (int i = 0; i < 6; ++i) {
            // The result is ignored on purpose of chance: place returns null where the building
            // does not fit, so a map can hold fewer than six fields.
            w.place(field, coordinate(), coordinate());
            w.place(i % 2 ? bridge : bush, coordinate(), coordinate());
        }
        for (int x = 0; x < Size; ++x) {
            for (int y = 0; y < Size; ++y) {
                if (!map.getTile(x, y)->building && chance(0.2f)) {
                    w.rock(x, y);
                }
            }
        }
    }

    int coordinate() { return std::uniform_int_distribution<int>(2, Size - 3)(random); }
    // A tile inside the play area (outside it no step is allowed) without a building.
    Coordinate freeTile()
    {
        // Draws until a tile fits, so the map has to keep at least one free tile in the play area
        // or this does not return.
        for (;;) {
            const Coordinate c(coordinate(), coordinate());
            if (map.isInPlayArea(c.x, c.y) && !map.getTile(c.x, c.y)->building) {
                return c;
            }
        }
    }

    // The classes are declared before w and are therefore destroyed after the map that holds their
    // buildings.
    TestClass field{"field", 2, 2, BuildingClass::WalkableWithPenalty};
    TestClass bridge{"bridge", 1, 1, BuildingClass::Walkable};
    TestClass bush{"bush", 1, 1, BuildingClass::Volatile};
    PathWorld w;
    TileMap& map = w.map;
    std::mt19937 random;
};

// Both searches from the starts toward the goal; the areas come from the finder's own stages.
void expectSameAnswer(RandomWorld& world, PathFinderCallback& goal, const std::vector<Coordinate>& starts,
                      bool ownStepTest, const std::string& what)
{
    SCOPED_TRACE(what);
    TileMap& map = world.map;
    PathFinder finder(map);
    SearchState state(&goal, starts);
    const PathFinderResult collected = finder.collectAreas(state);
    // Without any area there is no search to compare, for example when the random map received no
    // field.
    if (collected != PathSearching) {
        return;
    }
    finder.prepareAreas(state);
    // Has to come after prepareAreas, so that the reference gets the areas already sorted and cut
    // and only the search itself is compared.
    Reference reference(map, goal, state.areas, ownStepTest);
    const Answer expected = reference.run(starts);

    Answer actual;
    Path path;
    // Clears any earlier target, so the comparison below sees only what this search sets.
    goal.target = nullptr;
    finder.start(state);
    // Steps one at a time, in the worker's batches and all at once answer alike.
    static int runs = 0;
    // The counter survives between calls and rotates the batch size through 1, 10 and 1048576, so
    // the cases share the three sizes among them.
    const std::int32_t batch = std::vector<std::int32_t>{1, 10, 1 << 20}[static_cast<size_t>(runs++ % 3)];
    // A search that uses up its batch answers PathSearching and goes on from the same state in the
    // next round.
    do {
        actual.result = finder.run(state, &path, batch);
    } while (actual.result == PathSearching);
    actual.tiles = tilesOf(path);
    actual.target = goal.target;
    // The finder was created in this call, so its counter holds this search alone.
    actual.expansions = finder.getExpansions();

    EXPECT_EQ(actual.result, expected.result);
    EXPECT_EQ(actual.expansions, expected.expansions);
    EXPECT_EQ(actual.tiles, expected.tiles);
    EXPECT_EQ(actual.target, expected.target);
}

} // namespace

TEST(SearchReference, ExpandsAndAnswersLikeAPlainReadingOfTheRules)
{
    const int noCache = PathFlags::NoCacheLookup | PathFlags::NoCacheStore;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        RandomWorld world(seed);
        // Holds the map's lock until the end of this seed's checks.
        auto guard = world.map.lock();
        for (int round = 0; round < 6; ++round) {
            const std::string at = "seed " + std::to_string(seed) + ", round " + std::to_string(round);
            const Coordinate a = world.freeTile();
            const Coordinate b = world.freeTile();
            for (int flags : {PathFlags::Default, PathFlags::UseStreets, PathFlags::Diagonal,
                              PathFlags::Default | PathFlags::CrossBlockedBuildings}) {
                FindPathTo walk(b, flags | noCache);
                expectSameAnswer(world, walk, {a}, false, at + ", walk, flags " + std::to_string(flags));
            }
            FindPathTo capped(b, PathFlags::Default | noCache);
            // The limits are 1, 38, 75, 112, 149 and 186, from giving up after the first node to
            // having room for longer searches.
            capped.maxSteps = 1 + round * 37;
            expectSameAnswer(world, capped, {a}, false, at + ", capped");

            std::set<Coordinate> tiles;
            for (int i = 0; i < 5; ++i) {
                // The set drops a tile that is drawn twice, so there can be fewer than five goals.
                tiles.insert(world.freeTile());
            }
            CostlyTiles costly(tiles, PathFlags::Default | noCache, true);
            // Two starts with different extra costs at the goals cover the choice between both
            // starts and areas.
            expectSameAnswer(world, costly, {a, world.freeTile()}, false, at + ", costly tiles");
            CostlyTiles plain(tiles, PathFlags::Default | noCache, false);
            plain.maxAreas = 2;
            expectSameAnswer(world, plain, {a}, false, at + ", plain tiles");

            std::vector<Building*> fields;
            for (Building* building : world.map.getBuildings()) {
                if (building->getBuildingClass() == &world.field) {
                    fields.push_back(building);
                }
            }
            FindBuilding toFields(fields, PathFlags::Default | noCache);
            expectSameAnswer(world, toFields, {a}, false, at + ", fields");

            BuildStreetTo street(b, PathFlags::UseStreets | PathFlags::StreetBuilding | noCache);
            // This goal has its own step test, which looks at the parent tile to see turns, so the
            // reference has to ask the goal and not the map.
            expectSameAnswer(world, street, {a}, true, at + ", street");
        }
        // Walled in: the goal cannot be reached, the closest point is answered.
        const Coordinate inside = world.freeTile();
        // Comes last because the rocks stay on the map and would change the other checks of this
        // seed. At distance 2 the ring encloses a pocket of 3 x 3 tiles around the goal.
        world.w.ring(inside.x, inside.y, 2);
        FindPathTo trapped(inside, PathFlags::Default | noCache);
        expectSameAnswer(world, trapped, {world.freeTile()}, false, "walled in");
    }
}
