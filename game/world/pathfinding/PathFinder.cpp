#include "game/world/pathfinding/PathFinder.h"

#include "game/world/Building.h"
#include "game/world/FindBuilding.h"
#include "game/world/FindPathTo.h"
#include "game/world/PathCache.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "game/world/pathfinding/StepCostCache.h"

#include <algorithm>
#include <limits>
#include <typeinfo>
#include <unordered_set>
#include <utility>

namespace game::map::pathfinding {

namespace {

constexpr float LargestFloat = std::numeric_limits<float>::max();
// Areas this near are kept however many areas a goal allows.
constexpr float AlwaysKeptDistance = 25.0f;
struct Neighbour {
    int dx;
    int dy;
    int direction;
};
constexpr Neighbour AllNeighbours[8] = {{-1, -1, 0}, {-1, 0, 1}, {-1, 1, 2}, {0, -1, 7},
                                        {0, 1, 3},   {1, -1, 6}, {1, 0, 5},  {1, 1, 4}};
constexpr Neighbour StraightNeighbours[4] = {{-1, 0, 1}, {0, -1, 7}, {0, 1, 3}, {1, 0, 5}};
// A recorded step with none of these bits is refused whether or not it ends on a goal tile.
constexpr std::uint8_t MayBeAllowed =
    StepCostCache::Allowed | StepCostCache::DependsOnDestination | StepCostCache::NotRecorded;

// Whether the goal's step test is the base one, the map's step cost: then the search reads the
// step-cost records itself instead of calling canStep. Only these classes are known not to
// replace it; their subclasses may.
bool usesMapStepTest(const PathFinderCallback& callback)
{
    const std::type_info& type = typeid(callback);
    return type == typeid(FindPathTo) || type == typeid(FindBuilding) ||
           type == typeid(FindBuildingByClass) || type == typeid(FindBuildingByTypeId) ||
           type == typeid(FindBuildingSlot) || type == typeid(FindBuildingSlotClass) ||
           type == typeid(FindResourceSlot);
}

using RectangleKey = std::pair<std::uint64_t, std::uint64_t>;

RectangleKey rectangleKey(const GoalArea& area)
{
    auto pack = [](std::int32_t a, std::int32_t b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
               static_cast<std::uint32_t>(b);
    };
    return {pack(area.x, area.y), pack(area.w, area.h)};
}

struct RectangleHash {
    size_t operator()(const RectangleKey& key) const
    {
        return std::hash<std::uint64_t>()(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
    }
};

void finishSearch(SearchState& state)
{
    state.open.clear();
    state.nodes.clear();
}

} // namespace

PathFinder::PathFinder(TileMap& map) : m_map(map) {}

bool PathFinder::isGoalAt(TileMap& map, const Coordinate& c, PathFinderCallback& callback)
{
    const Tile* tile = map.getTile(c.x, c.y);
    if (!tile) {
        return false;
    }
    GoalArea area;
    if (callback.evaluate(tile, &area) != GoalAnswer::Goal) {
        return false;
    }
    callback.target = area.target;
    return true;
}

PathFinderResult PathFinder::findPath(const Coordinate& from, PathFinderCallback& callback, Path* path)
{
    if (path) {
        path->clear();
    }
    // The search reads and fills the map's step-cost records, which the worker shares.
    auto guard = m_map.lock();
    if (isGoalAt(m_map, from, callback)) {
        return PathFound;
    }
    SearchState state(&callback, {from});
    PathFinderResult result = collectAreas(state);
    if (result != PathSearching) {
        return result;
    }
    prepareAreas(state);
    if ((callback.pathFlags & PathFlags::NoCacheLookup) == 0 && lookIntoCache(state, path)) {
        return PathFound;
    }
    start(state);
    do {
        result = step(state, path);
    } while (result == PathSearching);
    return result;
}

PathFinderResult PathFinder::collectAreas(SearchState& state)
{
    PathFinderCallback& callback = *state.callback;
    callback.prepare();
    state.areas.clear();
    state.refused = false;
    // The rectangles kept so far: a goal of many buildings has thousands of areas.
    std::unordered_set<RectangleKey, RectangleHash> kept;
    auto visit = [&](const Tile* tile) {
        GoalArea area;
        const int answer = callback.evaluate(tile, &area);
        if (answer == GoalAnswer::Refused) {
            state.refused = true;
            return;
        }
        if (!GoalAnswer::isGoal(answer)) {
            return;
        }
        if (kept.count(rectangleKey(area)) != 0) {
            return;
        }
        area.distance = LargestFloat;
        for (const Coordinate& start : state.starts) {
            area.distance = std::min(area.distance, callback.getHeuristic(area, start));
        }
        if (area.distance < static_cast<float>(callback.minDistance)) {
            return;
        }
        kept.insert(rectangleKey(area));
        state.areas.push_back(area);
    };
    const int width = m_map.getWidth();
    const int height = m_map.getHeight();
    std::vector<Coordinate>& candidates = state.goalTiles;
    candidates.clear();
    state.goalTilesListed = callback.listGoalTiles(candidates);
    if (state.goalTilesListed) {
        // Only these tiles can be goal tiles: they are visited in the order of the whole scan.
        std::sort(candidates.begin(), candidates.end(), [](const Coordinate& a, const Coordinate& b) {
            return a.x != b.x ? a.x > b.x : a.y > b.y;
        });
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const Coordinate& c : candidates) {
            if (const Tile* tile = m_map.getTile(c.x, c.y)) {
                visit(tile);
            }
        }
    } else {
        for (int x = width - 1; x >= 0; --x) {
            for (int y = height - 1; y >= 0; --y) {
                visit(m_map.getTile(x, y));
            }
        }
    }
    if (state.areas.empty()) {
        return state.refused ? PathRefused : PathNoGoal;
    }
    return PathSearching;
}

void PathFinder::prepareAreas(SearchState& state)
{
    std::stable_sort(state.areas.begin(), state.areas.end(),
                     [](const GoalArea& a, const GoalArea& b) { return a.distance < b.distance; });
    const int maxAreas = state.callback->maxAreas;
    if (maxAreas == 0) {
        return;
    }
    while (state.areas.size() > static_cast<size_t>(std::max(0, maxAreas)) &&
           state.areas.back().distance > AlwaysKeptDistance) {
        state.areas.pop_back();
    }
}

PathFinder::CandidateAnswer PathFinder::tryPath(SearchState& state, const Path& candidate, Path* path)
{
    PathFinderCallback& callback = *state.callback;
    if (candidate.empty() || !candidate.isWalkable(m_map, callback.pathFlags)) {
        return CandidateAnswer::Invalid;
    }
    const Coordinate end = candidate.tileAt(candidate.size() - 1);
    for (const GoalArea& area : state.areas) {
        if (callback.getHeuristic(area, end) == 0.0f) {
            if (path) {
                *path = candidate;
            }
            callback.target = area.target;
            return CandidateAnswer::Found;
        }
    }
    return CandidateAnswer::NotApplicable;
}

PathFinder::CandidateAnswer PathFinder::tryCandidate(SearchState& state, const Path& candidate,
                                                     const Coordinate& a, const Coordinate& b, Path* path)
{
    for (const Coordinate& start : state.starts) {
        if (start == a) {
            const CandidateAnswer answer = tryPath(state, candidate, path);
            if (answer != CandidateAnswer::NotApplicable) {
                return answer;
            }
        }
        if (start == b) {
            const CandidateAnswer answer = tryPath(state, candidate.reversed(), path);
            if (answer != CandidateAnswer::NotApplicable) {
                return answer;
            }
        }
    }
    return CandidateAnswer::NotApplicable;
}

bool PathFinder::lookIntoCache(SearchState& state, Path* path)
{
    for (const GoalArea& area : state.areas) {
        if (area.extraCost > 0.0f) {
            return false;
        }
    }
    UnitTask* task = state.callback->task;
    if (task && task->getUnit()) {
        Path& remembered = task->getUnit()->getRememberedPath();
        if (!remembered.empty()) {
            const CandidateAnswer answer = tryCandidate(state, remembered, remembered.tileAt(0),
                                                        remembered.tileAt(remembered.size() - 1), path);
            if (answer == CandidateAnswer::Found) {
                return true;
            }
            if (answer == CandidateAnswer::Invalid) {
                remembered.clear();
            }
        }
    }
    PathCache::Entries& entries = m_map.getPathCache().getEntries();
    for (auto it = entries.begin(); it != entries.end();) {
        const CandidateAnswer answer = tryCandidate(state, it->path, it->first, it->last, path);
        if (answer == CandidateAnswer::Found) {
            entries.splice(entries.end(), entries, it);
            return true;
        }
        if (answer == CandidateAnswer::Invalid) {
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    return false;
}

void PathFinder::start(SearchState& state)
{
    state.minAreaCost = LargestFloat;
    for (const GoalArea& area : state.areas) {
        state.minAreaCost = std::min(state.minAreaCost, area.extraCost);
    }
    state.stepCount = 0;
    state.mapStepTest = usesMapStepTest(*state.callback);
    state.open.clear();
    state.nodes.clear();
    state.nodes.reserve(16384);
    const size_t width = static_cast<size_t>(m_map.getWidth());
    m_bestF.assign(width * static_cast<size_t>(m_map.getHeight()), 0.0f);
    for (const Coordinate& start : state.starts) {
        SearchNode node;
        node.x = start.x;
        node.y = start.y;
        node.h = lowestHeuristic(state, start, node.area);
        node.f = node.h;
        state.nodes.push_back(node);
        state.open.push(node.f, static_cast<std::int32_t>(state.nodes.size() - 1));
        if (m_map.getTile(start.x, start.y)) {
            m_bestF[static_cast<size_t>(start.x) + static_cast<size_t>(start.y) * width] = node.f;
        }
    }
}

void PathFinder::buildPath(const SearchState& state, std::int32_t node, Path& path) const
{
    std::vector<std::int32_t> chain;
    for (std::int32_t at = node; at >= 0; at = state.nodes[static_cast<size_t>(at)].parent) {
        chain.push_back(at);
    }
    path.clear();
    for (size_t i = chain.size(); i-- > 0;) {
        const SearchNode& n = state.nodes[static_cast<size_t>(chain[i])];
        path.append(static_cast<float>(n.x), static_cast<float>(n.y));
    }
}

void PathFinder::release(SearchState& state)
{
    finishSearch(state);
}

PathFinderResult PathFinder::step(SearchState& state, Path* path)
{
    if (state.isCancelled()) {
        finishSearch(state);
        return PathCancelled;
    }
    ++state.stepCount;
    PathFinderCallback& callback = *state.callback;
    if ((callback.maxSteps != 0 && state.stepCount > callback.maxSteps) || state.open.empty()) {
        return fail(state, path);
    }
    ++m_expansions;
    const std::int32_t index = state.open.pop();
    state.nodes[static_cast<size_t>(index)].open = false;
    const SearchNode current = state.nodes[static_cast<size_t>(index)];
    const Coordinate at(current.x, current.y);

    for (const GoalArea& area : state.areas) {
        if (!callback.isGoalReached(area, at)) {
            continue;
        }
        // A path that ends short of the area is this goal's own: it is not cached.
        const bool store = current.parent >= 0 && !(area.extraCost > 0.0f) && callback.isInArea(area, at) &&
                           (callback.pathFlags & PathFlags::NoCacheStore) == 0;
        if (path || store) {
            Path built;
            Path& target = path ? *path : built;
            buildPath(state, index, target);
            if (store) {
                m_map.getPathCache().add(target);
            }
        }
        callback.target = area.target;
        finishSearch(state);
        return PathFound;
    }

    const Tile* from = m_map.getTile(current.x, current.y);
    if (!from) {
        return PathSearching;
    }
    const Tile* parentTile = nullptr;
    if (current.parent >= 0) {
        const SearchNode& parent = state.nodes[static_cast<size_t>(current.parent)];
        parentTile = m_map.getTile(parent.x, parent.y);
    }
    const bool diagonals = (callback.pathFlags & PathFlags::Diagonal) != 0;
    const size_t width = static_cast<size_t>(m_map.getWidth());
    // The step test's answers and the penalties of the eight steps out of the node's tile.
    StepCostCache& cache = m_map.getStepCostCache();
    const StepCostCache::Record& steps = cache.get(from, current.x, current.y, callback.pathFlags);

    // The neighbours in the search's order, dx from -1 to 1 outer, dy inner.
    const Neighbour* neighbours = diagonals ? AllNeighbours : StraightNeighbours;
    const int neighbourCount = diagonals ? 8 : 4;
    for (int i = 0; i < neighbourCount; ++i) {
        const int dx = neighbours[i].dx;
        const int dy = neighbours[i].dy;
        const int direction = neighbours[i].direction;
        const std::uint8_t bits = steps.bits[static_cast<size_t>(direction)];
        if (state.mapStepTest && (bits & MayBeAllowed) == 0) {
            // Refused whether or not the tile is a goal tile (or off the map).
            continue;
        }
        const int nx = current.x + dx;
        const int ny = current.y + dy;
        const Tile* to = m_map.getTile(nx, ny);
        if (!to) {
            continue;
        }
        const Coordinate next(nx, ny);
        std::int32_t area = -1;
        const float h = lowestHeuristic(state, next, area);
        float& best = m_bestF[static_cast<size_t>(nx) + static_cast<size_t>(ny) * width];
        // Step costs and penalties are never negative: a node that cannot beat the tile's
        // best f even with a free step would be dropped, so its step is not tested at all.
        if (best > 0.0f && current.g + h >= best) {
            continue;
        }
        float cost = 0.0f;
        int allowed = -1;
        if (state.mapStepTest) {
            allowed = cache.answer(
                steps, direction, callback.pathFlags,
                [&] {
                    // A goal that listed its goal tiles answers 1 for every other tile.
                    return (!state.goalTilesListed || state.isListedGoalTile(next)) &&
                           GoalAnswer::isGoal(callback.evaluate(to, nullptr));
                },
                cost);
        }
        if (allowed < 0) {
            allowed = callback.canStep(m_map, from, to, parentTile, &cost) ? 1 : 0;
        }
        if (allowed == 0) {
            continue;
        }
        cost = StepCostCache::addPenalties(cost, bits);
        if (direction != current.direction) {
            cost += 0.01f;
        }
        for (const GoalArea& goalArea : state.areas) {
            if (callback.isInArea(goalArea, next)) {
                cost += goalArea.extraCost - state.minAreaCost;
            }
        }
        const float g = current.g + cost;
        const float f = g + h;
        if (best > 0.0f && f >= best) {
            continue;
        }
        best = f;
        SearchNode& node = state.nodes.emplace_back();
        node.x = nx;
        node.y = ny;
        node.direction = direction;
        node.g = g;
        node.h = h;
        node.area = area;
        node.f = f;
        node.parent = index;
        node.depth = current.depth + 1;
        state.open.push(f, static_cast<std::int32_t>(state.nodes.size() - 1));
    }
    // The node the next step will most likely take.
    const std::int32_t next = state.open.peek();
    if (next >= 0) {
        __builtin_prefetch(&state.nodes[static_cast<size_t>(next)]);
    }
    return PathSearching;
}

PathFinderResult PathFinder::fail(SearchState& state, Path* path)
{
    std::int32_t best = -1;
    for (size_t i = 0; i < state.nodes.size(); ++i) {
        const SearchNode& node = state.nodes[i];
        if (!node.open && (best < 0 || node.h < state.nodes[static_cast<size_t>(best)].h)) {
            best = static_cast<std::int32_t>(i);
        }
    }
    if (best < 0) {
        finishSearch(state);
        return PathNone;
    }
    const SearchNode& chosen = state.nodes[static_cast<size_t>(best)];
    const Coordinate at(chosen.x, chosen.y);
    if (std::find(state.starts.begin(), state.starts.end(), at) != state.starts.end()) {
        finishSearch(state);
        return PathNone;
    }
    if (path) {
        buildPath(state, best, *path);
        if (path->size() > 10) {
            path->removeLast(path->size() * 25 / 100);
        }
    }
    if (chosen.area >= 0 && static_cast<size_t>(chosen.area) < state.areas.size()) {
        state.callback->target = state.areas[static_cast<size_t>(chosen.area)].target;
    }
    finishSearch(state);
    return PathPartial;
}

} // namespace game::map::pathfinding
