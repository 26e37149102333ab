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

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace game::map {
class TileMap;
}

namespace game::map::pathfinding {

struct SearchNode {
    // Index into the search's goal areas: the one with the lowest heuristic.
    std::int32_t area = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // The direction code of the step that reached the node; -1 for start nodes.
    std::int32_t direction = -1;
    float g = 0.0f;
    float h = 0.0f;
    float f = 0.0f;
    // Index of the parent node; -1 for start nodes.
    std::int32_t parent = -1;
    std::int32_t depth = 0;
    bool open = true;
};

// The open set: node indices ordered by f, then by index (creation order), in a four-ary heap
// of 64-bit keys (f's bits made to order as unsigned above the index), so that one integer
// comparison orders two entries and equal f come out in insertion order.
class OpenSet {
public:
    bool empty() const { return m_heap.empty(); }
    size_t size() const { return m_heap.size(); }
    void clear() { m_heap.clear(); }
    void push(float f, std::int32_t node)
    {
        std::uint64_t key =
            (static_cast<std::uint64_t>(orderedBits(f)) << 32) | static_cast<std::uint32_t>(node);
        size_t at = m_heap.size();
        m_heap.push_back(key);
        while (at > 0) {
            const size_t parent = (at - 1) / 4;
            if (m_heap[parent] <= key) {
                break;
            }
            m_heap[at] = m_heap[parent];
            at = parent;
        }
        m_heap[at] = key;
    }
    // The node with the lowest key; the set must not be empty.
    std::int32_t pop()
    {
        const std::uint64_t top = m_heap.front();
        const std::uint64_t last = m_heap.back();
        m_heap.pop_back();
        const size_t count = m_heap.size();
        if (count > 0) {
            size_t at = 0;
            for (;;) {
                const size_t first = at * 4 + 1;
                if (first >= count) {
                    break;
                }
                size_t best = first;
                const size_t end = std::min(first + 4, count);
                for (size_t child = first + 1; child < end; ++child) {
                    if (m_heap[child] < m_heap[best]) {
                        best = child;
                    }
                }
                if (last <= m_heap[best]) {
                    break;
                }
                m_heap[at] = m_heap[best];
                at = best;
            }
            m_heap[at] = last;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(top));
    }

private:
    // A float's bits turned into an unsigned value of the same order (-0 counts as +0).
    static std::uint32_t orderedBits(float f)
    {
        f += 0.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
    }

    std::vector<std::uint64_t> m_heap;
};

// One running search. Nodes live in creation order, so a node's index is its insertion sequence.
struct SearchState {
    SearchState(PathFinderCallback* callback, std::vector<Coordinate> starts,
                const std::atomic<std::int32_t>* requestState = nullptr)
        : callback(callback), starts(std::move(starts)), requestState(requestState)
    {
    }

    bool isCancelled() const { return requestState && requestState->load() == 1; }

    float minAreaCost = 0.0f;
    std::int32_t stepCount = 0;
    OpenSet open;
    std::vector<SearchNode> nodes;
    PathFinderCallback* callback;
    std::vector<Coordinate> starts;
    // The request's state (1 cancelled), read before each step; null for a synchronous search.
    const std::atomic<std::int32_t>* requestState;
    std::vector<GoalArea> areas;
    // Whether collecting the areas met a refused goal tile.
    bool refused = false;
    // Whether the goal's step test is the map's own (set by start).
    bool mapStepTest = false;
    // The only tiles that can be goal tiles, when the goal listed them (in scan order).
    std::vector<Coordinate> goalTiles;
    bool goalTilesListed = false;

    bool isListedGoalTile(const Coordinate& c) const
    {
        return std::find(goalTiles.begin(), goalTiles.end(), c) != goalTiles.end();
    }
};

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
    // The lowest heuristic over the areas and the first area giving it.
    float lowestHeuristic(const SearchState& state, const Coordinate& c, std::int32_t& area) const
    {
        float best = 3.4028235e38f;
        area = -1;
        const PathFinderCallback& callback = *state.callback;
        for (size_t i = 0; i < state.areas.size(); ++i) {
            const float h = callback.getHeuristic(state.areas[i], c);
            if (h < best) {
                best = h;
                area = static_cast<std::int32_t>(i);
            }
        }
        return best;
    }
    void buildPath(const SearchState& state, std::int32_t node, Path& path) const;

    TileMap& m_map;
    std::vector<float> m_bestF;
    std::uint64_t m_expansions = 0;
};

} // namespace game::map::pathfinding
