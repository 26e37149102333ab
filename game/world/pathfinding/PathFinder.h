// The A* search of the path finder. A search scans the whole map for goal areas, keeps the
// nearest ones, tries the map's path cache, then expands nodes in order of f = g + h (equal f in
// insertion order) until it enters a goal area, runs out of nodes or reaches its step cap, and
// then falls back to a partial path toward the point nearest to the goal.
//
// There is no closed set: every tile keeps the lowest f with which it was entered, and a new
// node is dropped only when it does not improve on it. The worker thread runs the stages one by
// one under the map mutex; findPath runs them all at once.
#pragma once

#include "game/world/Coordinate.h"
#include "game/world/Path.h"
#include "game/world/PathFinderCallback.h"
#include "game/world/pathfinding/OpenSet.h"
#include "game/world/pathfinding/StepCostCache.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace game::map {
class TileMap;
struct Tile;
} // namespace game::map

namespace game::map::pathfinding {

// A step out of a tile: its offset and its direction code.
struct Neighbour {
    int dx;
    int dy;
    int direction;
};

// A node of the search. Its heuristic and the area giving it depend only on its tile and are
// worked out again where they are needed (at the failure fallback).
struct SearchNode {
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Index of the parent node; -1 for start nodes.
    std::int32_t parent = -1;
    float g = 0.0f;
    // The direction code of the step that reached the node; -1 for start nodes.
    std::int8_t direction = -1;
    bool open = true;
};

// A goal area's rectangle as inclusive bounds, for the heuristic and the area tests of the search.
struct AreaBounds {
    std::int32_t x0;
    std::int32_t x1;
    std::int32_t y0;
    std::int32_t y1;

    explicit AreaBounds(const GoalArea& area)
        : x0(area.x), x1(area.x + area.w - 1), y0(area.y), y1(area.y + area.h - 1)
    {
    }
    // The goal's getHeuristic: the Manhattan distance to the nearest tile of the rectangle.
    float distance(int x, int y) const
    {
        const int cx = std::max(x0, std::min(x, x1));
        const int cy = std::max(y0, std::min(y, y1));
        return static_cast<float>(std::abs(x - cx) + std::abs(y - cy));
    }
    // The goal's isInArea.
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// One running search. Nodes live in creation order, so a node's index is its insertion sequence;
// the open set and the best f of every tile belong to the path finder that runs the search.
struct SearchState {
    SearchState(PathFinderCallback* callback, std::vector<Coordinate> starts,
                const std::atomic<std::int32_t>* requestState = nullptr)
        : callback(callback), starts(std::move(starts)), requestState(requestState)
    {
    }

    bool isCancelled() const { return requestState && requestState->load() == 1; }

    float minAreaCost = 0.0f;
    std::int32_t stepCount = 0;
    std::vector<SearchNode> nodes;
    PathFinderCallback* callback;
    std::vector<Coordinate> starts;
    // The request's state (1 cancelled), read before each step; null for a synchronous search.
    const std::atomic<std::int32_t>* requestState;
    std::vector<GoalArea> areas;
    // Whether collecting the areas met a refused goal tile.
    bool refused = false;
    // The only tiles that can be goal tiles, when the goal listed them (in scan order).
    std::vector<Coordinate> goalTiles;
    bool goalTilesListed = false;

    // Set by start: the areas as bounds; whether the goal's step test is the map's own, whether
    // it is reached exactly inside its areas, and whether entering an area can cost extra.
    std::vector<AreaBounds> bounds;
    bool mapStepTest = false;
    bool reachedInArea = false;
    bool areaCosts = false;
    // One area; one listed goal tile.
    bool oneArea = false;
    bool oneGoalTile = false;
    // The step-cost cache's change count when the search started, and the rectangle of the tiles
    // whose steps may ask the goal about a neighbour: those within one tile of a listed goal tile,
    // or all of them (see PathFinder::run).
    std::uint32_t costChanges = 0;
    AreaBounds nearGoalTiles{GoalArea()};

    bool isListedGoalTile(const Coordinate& c) const
    {
        return std::find(goalTiles.begin(), goalTiles.end(), c) != goalTiles.end();
    }
    // The lowest heuristic over the areas (the largest float without areas).
    float heuristic(int x, int y) const
    {
        if (bounds.size() == 1) {
            return bounds.front().distance(x, y);
        }
        float best = 3.4028235e38f;
        for (const AreaBounds& b : bounds) {
            best = std::min(best, b.distance(x, y));
        }
        return best;
    }
    // The same with the first area giving it (-1 without areas).
    float heuristic(int x, int y, std::int32_t& area) const;
};

// Runs one search at a time: the per-tile best f, the open set and the node storage are reused
// from search to search.
class PathFinder {
public:
    explicit PathFinder(TileMap& map);

    // A synchronous search from one start; path (optional) is emptied first and receives the
    // result.
    PathFinderResult findPath(const Coordinate& start, PathFinderCallback& callback, Path* path);
    // Whether the tile at the coordinate exists and belongs to the goal; sets the goal's target.
    static bool isGoalAt(TileMap& map, const Coordinate& c, PathFinderCallback& callback);

    // The stages. collectAreas answers 1 or 2 when no area was kept, 3 otherwise.
    PathFinderResult collectAreas(SearchState& state);
    void prepareAreas(SearchState& state);
    // True when a cached path serves the search (copied into path, target set).
    bool lookIntoCache(SearchState& state, Path* path);
    void start(SearchState& state);
    // 3 while the search goes on.
    PathFinderResult step(SearchState& state, Path* path);
    // Up to `steps` steps, while each answers 3; the answer of the last one.
    PathFinderResult run(SearchState& state, Path* path, std::int32_t steps);
    // Ends the search with its best partial path (8) or none (0).
    PathFinderResult fail(SearchState& state, Path* path);
    // Frees the nodes of a search that is dropped unfinished.
    static void release(SearchState& state);

    // Expansions (steps that took a node) since construction; for the benchmarks.
    std::uint64_t getExpansions() const { return m_expansions; }

private:
    enum class CandidateAnswer { NotApplicable, Invalid, Found };

    CandidateAnswer tryCandidate(SearchState& state, const Path& candidate, const Coordinate& a,
                                 const Coordinate& b, Path* path);
    CandidateAnswer tryPath(SearchState& state, const Path& candidate, Path* path);
    PathFinderResult reach(SearchState& state, size_t area, std::int32_t node, Path* path);
    // The steps out of a node toward its neighbours: every one through tryStep, or, for a goal
    // that keeps the map's step test and whose areas cost nothing extra, the recorded ones at
    // once and the rest through tryStep.
    void expandTested(SearchState& state, std::int32_t index, const SearchNode& current,
                      const StepCostCache::Table& table, const StepCostCache::Record& steps);
    // Inlined into run, its one caller.
    __attribute__((always_inline)) inline void expandRecorded(SearchState& state, std::int32_t index,
                                                              const SearchNode& current, size_t centre,
                                                              const StepCostCache::Table& table,
                                                              const StepCostCache::Record& steps);
    // One step out of the node with the full test; from and parentTile are looked up when null.
    void tryStep(SearchState& state, std::int32_t index, const SearchNode& current,
                 const Neighbour& neighbour, const StepCostCache::Table& table,
                 const StepCostCache::Record& steps, const Tile* from, const Tile* parentTile);
    // Enters a node for the neighbour (mark: its markIndex) with its g and f.
    void enter(SearchState& state, std::int32_t parent, int x, int y, size_t mark, int direction, float g,
               float f)
    {
        m_bestF[mark] = f;
        // The node is likely taken soon, and reading its tile's record is the slowest part of an
        // expansion: a search's records are seldom still in the cache from the last one.
        if (m_records) {
            __builtin_prefetch(m_records + mark);
        }
        SearchNode& node = state.nodes.emplace_back();
        node.x = x;
        node.y = y;
        node.parent = parent;
        node.g = g;
        node.direction = static_cast<std::int8_t>(direction);
        m_open.push(f, static_cast<std::int32_t>(state.nodes.size() - 1));
    }
    void buildPath(const SearchState& state, std::int32_t node, Path& path) const;
    // Ends a search: its nodes are dropped and their storage kept for the next one.
    void finish(SearchState& state);
    // The tile's entry in the best f, whose grid has a border of one tile all round as the
    // step-cost tables have: the index of its record there too.
    size_t markIndex(int x, int y) const
    {
        return static_cast<size_t>(x + 1) + static_cast<size_t>(y + 1) * static_cast<size_t>(m_stride);
    }

    // The rectangle of the tiles a search expanded and started from: every tile it entered lies
    // within one tile of it, and that is zeroed again before the next search.
    struct Touched {
        std::int32_t x0 = std::numeric_limits<std::int32_t>::max();
        std::int32_t y0 = std::numeric_limits<std::int32_t>::max();
        std::int32_t x1 = -1;
        std::int32_t y1 = -1;

        void add(int x, int y)
        {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    };

    TileMap& m_map;
    // The lowest f with which each tile was entered in the running search (0 not entered).
    std::vector<float> m_bestF;
    Touched m_touched;
    // The offsets in the best f of the eight neighbours, in the search's order.
    std::array<std::ptrdiff_t, 8> m_laneOffsets{};
    // With one goal area: the heuristic's distance in x of every column, in y of every row, the
    // border included (index x + 1, y + 1), and one more so that four can be read at once.
    std::vector<float> m_distanceX;
    std::vector<float> m_distanceY;
    // The map's size when the search started, and the row length of the best f.
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_stride = 0;
    OpenSet m_open;
    // The step-cost records of the running stage when their index is the tile's mark index, for
    // fetching a new node's record ahead; null otherwise.
    const StepCostCache::Record* m_records = nullptr;
    std::vector<SearchNode> m_spareNodes;
    std::uint64_t m_expansions = 0;
};

} // namespace game::map::pathfinding
