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
        const PathFinderCallback& callback = *state.callback;
        if (state.areas.size() == 1) {
            area = 0;
            return callback.getHeuristic(state.areas.front(), c);
        }
        float best = 3.4028235e38f;
        area = -1;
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
