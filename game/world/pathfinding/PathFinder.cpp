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
constexpr Neighbour AllNeighbours[8] = {{-1, -1, 0}, {-1, 0, 1}, {-1, 1, 2}, {0, -1, 7},
                                        {0, 1, 3},   {1, -1, 6}, {1, 0, 5},  {1, 1, 4}};
constexpr Neighbour StraightNeighbours[4] = {{-1, 0, 1}, {0, -1, 7}, {0, 1, 3}, {1, 0, 5}};
// A recorded step with none of these bits is refused whether or not it ends on a goal tile.
constexpr std::uint8_t MayBeAllowed =
    StepCostCache::Allowed | StepCostCache::DependsOnDestination | StepCostCache::NotRecorded;

// Whether the goal keeps the base step test, the map's step cost (then the search reads the
// step-cost records itself instead of calling canStep), and is reached exactly inside its areas.
// Only these classes are known to replace neither; their subclasses may.
bool isPlainGoal(const PathFinderCallback& callback)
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
        result = run(state, path, 1 << 20);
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
    state.goalTilesListed = callback.listGoalTiles(m_map, candidates);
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

float SearchState::heuristic(int x, int y, std::int32_t& area) const
{
    float best = LargestFloat;
    area = -1;
    for (size_t i = 0; i < bounds.size(); ++i) {
        const float h = bounds[i].distance(x, y);
        if (h < best) {
            best = h;
            area = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

void PathFinder::start(SearchState& state)
{
    state.minAreaCost = LargestFloat;
    for (const GoalArea& area : state.areas) {
        state.minAreaCost = std::min(state.minAreaCost, area.extraCost);
    }
    state.bounds.clear();
    state.areaCosts = false;
    for (const GoalArea& area : state.areas) {
        state.bounds.emplace_back(area);
        // Adding a zero changes no cost.
        state.areaCosts = state.areaCosts || area.extraCost - state.minAreaCost != 0.0f;
    }
    state.stepCount = 0;
    state.mapStepTest = isPlainGoal(*state.callback);
    state.reachedInArea = state.mapStepTest;
    state.oneArea = state.bounds.size() == 1;
    state.oneGoalTile = state.goalTilesListed && state.goalTiles.size() == 1;
    state.costChanges = m_map.getStepCostCache().getChangeCount();
    AreaBounds& near = state.nearGoalTiles;
    constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Highest = std::numeric_limits<std::int32_t>::max();
    if (state.goalTilesListed) {
        near.x0 = Highest;
        near.y0 = Highest;
        near.x1 = Lowest;
        near.y1 = Lowest;
        for (const Coordinate& c : state.goalTiles) {
            near.x0 = std::min(near.x0, c.x - 1);
            near.x1 = std::max(near.x1, c.x + 1);
            near.y0 = std::min(near.y0, c.y - 1);
            near.y1 = std::max(near.y1, c.y + 1);
        }
    } else {
        // Any tile may be a goal tile.
        near.x0 = Lowest;
        near.y0 = Lowest;
        near.x1 = Highest;
        near.y1 = Highest;
    }
    m_open.clear();
    if (state.nodes.capacity() < m_spareNodes.capacity()) {
        state.nodes.swap(m_spareNodes);
    }
    state.nodes.clear();
    const bool sameSize = m_width == m_map.getWidth() && m_height == m_map.getHeight() && !m_bestF.empty();
    m_width = m_map.getWidth();
    m_height = m_map.getHeight();
    m_stride = m_width + 2;
    if (sameSize) {
        // Only the tiles around the last search's rectangle hold anything.
        for (int y = m_touched.y0 - 1; y <= m_touched.y1 + 1; ++y) {
            float* row = m_bestF.data() + markIndex(m_touched.x0 - 1, y);
            std::fill(row, row + (m_touched.x1 - m_touched.x0 + 3), 0.0f);
        }
    } else {
        // Four more at the end: a row of the neighbours is read four at a time.
        m_bestF.assign(static_cast<size_t>(m_stride) * static_cast<size_t>(m_height + 2) + 4, 0.0f);
    }
    m_touched = Touched();
    for (size_t lane = 0; lane < 8; ++lane) {
        m_laneOffsets[lane] =
            AllNeighbours[lane].dx + static_cast<std::ptrdiff_t>(AllNeighbours[lane].dy) * m_stride;
    }
    if (state.oneArea) {
        const AreaBounds& area = state.bounds.front();
        m_distanceX.resize(static_cast<size_t>(m_width) + 3);
        m_distanceY.resize(static_cast<size_t>(m_height) + 3);
        for (int x = -1; x <= m_width + 1; ++x) {
            m_distanceX[static_cast<size_t>(x + 1)] = area.distance(x, area.y0);
        }
        for (int y = -1; y <= m_height + 1; ++y) {
            m_distanceY[static_cast<size_t>(y + 1)] = area.distance(area.x0, y);
        }
    }
    for (const Coordinate& start : state.starts) {
        SearchNode node;
        node.x = start.x;
        node.y = start.y;
        const float f = state.heuristic(start.x, start.y);
        state.nodes.push_back(node);
        const bool onMap = m_map.getTile(start.x, start.y) != nullptr;
        const size_t mark = onMap ? markIndex(start.x, start.y) : 0;
        m_open.push(f, static_cast<std::int32_t>(state.nodes.size() - 1));
        if (onMap) {
            m_bestF[mark] = f;
            m_touched.add(start.x, start.y);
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

void PathFinder::finish(SearchState& state)
{
    state.nodes.clear();
    if (state.nodes.capacity() > m_spareNodes.capacity()) {
        state.nodes.swap(m_spareNodes);
    }
    m_open.clear();
}

void PathFinder::release(SearchState& state)
{
    state.nodes.clear();
}

PathFinderResult PathFinder::reach(SearchState& state, size_t areaIndex, std::int32_t index, Path* path)
{
    PathFinderCallback& callback = *state.callback;
    const GoalArea& area = state.areas[areaIndex];
    const SearchNode& node = state.nodes[static_cast<size_t>(index)];
    // A path that ends short of the area is this goal's own: it is not cached.
    const bool store = node.parent >= 0 && !(area.extraCost > 0.0f) &&
                       state.bounds[areaIndex].contains(node.x, node.y) &&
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
    finish(state);
    return PathFound;
}

PathFinderResult PathFinder::step(SearchState& state, Path* path)
{
    return run(state, path, 1);
}

namespace {

// Four lanes of floats or of comparison results.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

// A bit per lane of a comparison result, lane 0 the lowest.
unsigned laneMask(Int4 v)
{
#if defined(__SSE__)
    Float4 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return static_cast<unsigned>(__builtin_ia32_movmskps(bits));
#else
    return (v[0] != 0 ? 1u : 0u) | (v[1] != 0 ? 2u : 0u) | (v[2] != 0 ? 4u : 0u) | (v[3] != 0 ? 8u : 0u);
#endif
}

// Lanes A to D picked from a (0 to 3) and b (4 to 7).
template <int A, int B, int C, int D> Float4 pick(Float4 a, Float4 b)
{
#if defined(__clang__)
    return __builtin_shufflevector(a, b, A, B, C, D);
#else
    return __builtin_shuffle(a, b, Int4{A, B, C, D});
#endif
}

// Four floats from memory that need not be aligned.
Float4 load4(const float* from)
{
    Float4 v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

// The turn penalty of each lane after a step in the direction (index direction + 1): every lane
// but the one that goes on straight.
struct TurnTable {
    Float4 lanes[9][2];

    TurnTable() : lanes()
    {
        for (int d = -1; d < 8; ++d) {
            for (int lane = 0; lane < 8; ++lane) {
                lanes[d + 1][lane / 4][lane % 4] = StepCostCache::SearchOrder[lane] == d ? 0.0f : 0.01f;
            }
        }
    }
};
const TurnTable Turns;

} // namespace

void PathFinder::expandRecorded(SearchState& state, std::int32_t index, const SearchNode& current,
                                size_t centre, const StepCostCache::Table& table,
                                const StepCostCache::Record& steps)
{
    unsigned allowed = steps.allowedLanes;
    unsigned special = steps.specialLanes;
    if (steps.destinationLanes != 0) {
        // A goal of one listed tile (a walk to a tile) is no goal anywhere else: the step onto
        // any other tile is an ordinary one, whatever the record says about a destination.
        const bool ordinary = state.oneGoalTile && (std::abs(state.goalTiles.front().x - current.x) > 1 ||
                                                    std::abs(state.goalTiles.front().y - current.y) > 1);
        if (!ordinary) {
            special |= steps.destinationLanes;
            allowed &= ~static_cast<unsigned>(steps.destinationLanes);
        }
    }
    unsigned entering = 0;
    if (allowed != 0) {
        // g, h and f of all eight lanes at once (the refused ones are masked out), and the best
        // f of the eight tiles.
        const float* costs = table.costs.data();
        const auto& order = StepCostCache::SearchOrder;
        const Float4 cost0 = {costs[steps.costIndex[order[0]]], costs[steps.costIndex[order[1]]],
                              costs[steps.costIndex[order[2]]], costs[steps.costIndex[order[3]]]};
        const Float4 cost1 = {costs[steps.costIndex[order[4]]], costs[steps.costIndex[order[5]]],
                              costs[steps.costIndex[order[6]]], costs[steps.costIndex[order[7]]]};
        const Float4(&turn)[2] = Turns.lanes[current.direction + 1];
        // As the single steps add them: the turn to the step's cost, then that to g.
        const Float4 g0 = current.g + (cost0 + turn[0]);
        const Float4 g1 = current.g + (cost1 + turn[1]);
        Float4 h0;
        Float4 h1;
        if (state.oneArea) {
            // A distance in x plus one in y: three of each serve all eight lanes. Small whole
            // numbers: their float sums are exact, as the integer sum converted.
            const Float4 hx = load4(m_distanceX.data() + current.x);
            const Float4 hy = load4(m_distanceY.data() + current.y);
            h0 = pick<0, 0, 0, 1>(hx, hx) + pick<0, 1, 2, 0>(hy, hy);
            h1 = pick<1, 2, 2, 2>(hx, hx) + pick<2, 0, 1, 2>(hy, hy);
        } else {
            float h[8];
            for (int lane = 0; lane < 8; ++lane) {
                h[lane] =
                    state.heuristic(current.x + AllNeighbours[lane].dx, current.y + AllNeighbours[lane].dy);
            }
            h0 = Float4{h[0], h[1], h[2], h[3]};
            h1 = Float4{h[4], h[5], h[6], h[7]};
        }
        const Float4 f0 = g0 + h0;
        const Float4 f1 = g1 + h1;
        // The three rows around the tile, from its left neighbour on: lane k of a row is dx = k - 1.
        const float* left = m_bestF.data() + centre - 1;
        const std::ptrdiff_t stride = m_stride;
        const Float4 above = load4(left - stride);
        const Float4 row = load4(left);
        const Float4 below = load4(left + stride);
        const Float4 best0 = pick<0, 1, 4, 2>(pick<0, 4, 1, 1>(above, row), below);
        const Float4 best1 = pick<0, 1, 6, 2>(pick<1, 6, 2, 2>(below, above), row);
        const Float4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
        // A node is dropped when its tile was entered with an f that is not above its own.
        const Int4 dropped0 = (best0 > zero) & (f0 >= best0);
        const Int4 dropped1 = (best1 > zero) & (f1 >= best1);
        entering = allowed & ~(laneMask(dropped0) | (laneMask(dropped1) << 4));
        if (entering != 0) {
            float gs[8];
            float fs[8];
            std::memcpy(gs, &g0, sizeof g0);
            std::memcpy(gs + 4, &g1, sizeof g1);
            std::memcpy(fs, &f0, sizeof f0);
            std::memcpy(fs + 4, &f1, sizeof f1);
            // In lane order, the special steps among them.
            for (unsigned todo = entering | special; todo != 0; todo &= todo - 1) {
                const int lane = __builtin_ctz(todo);
                const Neighbour& n = AllNeighbours[lane];
                if ((special >> lane) & 1u) {
                    tryStep(state, index, current, n, table, steps, nullptr, nullptr);
                } else {
                    enter(state, index, current.x + n.dx, current.y + n.dy, centre + m_laneOffsets[lane],
                          n.direction, gs[lane], fs[lane]);
                }
            }
            return;
        }
    }
    for (unsigned todo = special; todo != 0; todo &= todo - 1) {
        tryStep(state, index, current, AllNeighbours[__builtin_ctz(todo)], table, steps, nullptr, nullptr);
    }
}

PathFinderResult PathFinder::run(SearchState& state, Path* path, std::int32_t steps)
{
    if (steps > 0 && (m_map.getWidth() != m_width || m_map.getHeight() != m_height)) {
        // The map was rebuilt under the search: its nodes name tiles of another grid.
        finish(state);
        return PathNone;
    }
    // What every step reads, taken once: nothing of it changes while the map mutex is held.
    PathFinderCallback& callback = *state.callback;
    const std::int32_t maxSteps = callback.maxSteps;
    const int flags = callback.pathFlags;
    StepCostCache& cache = m_map.getStepCostCache();
    StepCostCache::Table& table = cache.tableFor(flags);
    const bool recorded = state.mapStepTest && !state.areaCosts;
    const bool oneArea = state.reachedInArea && state.bounds.size() == 1;
    const AreaBounds area = oneArea ? state.bounds.front() : AreaBounds(GoalArea());
    const bool sameIndex = cache.indexOf(0, 0) == markIndex(0, 0) && cache.indexOf(0, 1) == markIndex(0, 1);
    m_records = sameIndex ? table.records.data() : nullptr;
    // Whether a node may be passed over when its tile was entered more cheaply after it: only
    // where every step's answer and cost depend on its two tiles alone (not on the way the node
    // came), and while the step costs are those the search has seen from its start.
    const bool passStale = recorded && cache.getChangeCount() == state.costChanges;
    constexpr int RoomSteps = 64;
    int roomLeft = 0;
    for (std::int32_t done = 0; done < steps; ++done) {
        if (state.isCancelled()) {
            finish(state);
            return PathCancelled;
        }
        ++state.stepCount;
        if ((maxSteps != 0 && state.stepCount > maxSteps) || m_open.empty()) {
            return fail(state, path);
        }
        ++m_expansions;
        const std::int32_t index = m_open.pop();
        // Read before the node is closed: a load spanning the byte just stored would wait for it.
        const SearchNode current = state.nodes[static_cast<size_t>(index)];
        state.nodes[static_cast<size_t>(index)].open = false;

        if (oneArea) {
            if (area.contains(current.x, current.y)) {
                return reach(state, 0, index, path);
            }
        } else if (state.reachedInArea) {
            for (size_t i = 0; i < state.bounds.size(); ++i) {
                if (state.bounds[i].contains(current.x, current.y)) {
                    return reach(state, i, index, path);
                }
            }
        } else {
            const Coordinate at(current.x, current.y);
            for (size_t i = 0; i < state.areas.size(); ++i) {
                if (callback.isGoalReached(state.areas[i], at)) {
                    return reach(state, i, index, path);
                }
            }
        }
        if (current.x < 0 || current.y < 0 || current.x >= m_width || current.y >= m_height) {
            continue;
        }
        // The rectangle of expanded tiles rarely grows.
        if (current.x < m_touched.x0 || current.x > m_touched.x1 || current.y < m_touched.y0 ||
            current.y > m_touched.y1) {
            m_touched.add(current.x, current.y);
        }
        const size_t centre = markIndex(current.x, current.y);
        if (passStale && !state.nearGoalTiles.contains(current.x, current.y)) {
            // The tile was entered with a lower f than this node's after it was queued: the node
            // that did was taken and expanded before this one. Every step out of this node has
            // the same answer and cost as that node's step, and, when this node's g is higher by
            // more than the turn penalty can make up (0.01, with room for rounding: below 8192
            // the rounding of f stays far below it), a g no lower, so an f no lower. Then every
            // node the expansion would make is dropped, and it is passed over.
            //
            // Not so for a step onto a goal tile: the goal answers anew each time it is asked,
            // and a goal that chooses one of a building's slots at random may accept the tile now
            // that it refused to the cheaper node (and draws from its generator either way). The
            // steps out of a tile that is no neighbour of a listed goal tile never ask it.
            const float best = m_bestF[centre];
            const float f = current.g + (oneArea ? m_distanceX[static_cast<size_t>(current.x + 1)] +
                                                       m_distanceY[static_cast<size_t>(current.y + 1)]
                                                 : state.heuristic(current.x, current.y));
            if (best > 0.0f && f < 8192.0f && f >= best + 0.03f) {
                continue;
            }
        }
        // The step test's answers and the penalties of the eight steps out of the node's tile.
        const StepCostCache::Record& record = sameIndex
                                                  ? cache.get(table, centre, current.x, current.y, flags)
                                                  : cache.get(table, current.x, current.y, flags);
        // Room for every neighbour, so that adding a node never moves the others mid-step: made
        // for the next RoomSteps expansions at once (each adds at most eight nodes).
        if (--roomLeft < 0) {
            if (state.nodes.capacity() - state.nodes.size() < 8 * RoomSteps) {
                state.nodes.reserve(std::max<size_t>(1024 + 8 * RoomSteps, state.nodes.capacity() * 2));
            }
            roomLeft = RoomSteps - 1;
        }
        if (recorded) {
            expandRecorded(state, index, current, centre, table, record);
        } else {
            expandTested(state, index, current, table, record);
        }
    }
    return PathSearching;
}

void PathFinder::expandTested(SearchState& state, std::int32_t index, const SearchNode& current,
                              const StepCostCache::Table& table, const StepCostCache::Record& steps)
{
    const int flags = state.callback->pathFlags;
    const Tile* from = m_map.getTile(current.x, current.y);
    const Tile* parentTile = nullptr;
    if (current.parent >= 0) {
        const SearchNode& parent = state.nodes[static_cast<size_t>(current.parent)];
        parentTile = m_map.getTile(parent.x, parent.y);
    }
    const bool diagonals = (flags & PathFlags::Diagonal) != 0;
    const int count = diagonals ? 8 : 4;
    for (int i = 0; i < count; ++i) {
        tryStep(state, index, current, diagonals ? AllNeighbours[i] : StraightNeighbours[i], table, steps,
                from, parentTile);
    }
}

void PathFinder::tryStep(SearchState& state, std::int32_t index, const SearchNode& current,
                         const Neighbour& neighbour, const StepCostCache::Table& table,
                         const StepCostCache::Record& steps, const Tile* from, const Tile* parentTile)
{
    PathFinderCallback& callback = *state.callback;
    const int direction = neighbour.direction;
    const std::uint8_t bits = steps.bits[static_cast<size_t>(direction)];
    if (state.mapStepTest && (bits & MayBeAllowed) == 0) {
        // Refused whether or not the tile is a goal tile (or off the map).
        return;
    }
    const int nx = current.x + neighbour.dx;
    const int ny = current.y + neighbour.dy;
    // The border of the best f holds the neighbours off the map.
    const float best = m_bestF[markIndex(nx, ny)];
    const float h = state.heuristic(nx, ny);
    // Step costs and penalties are never negative: a node that cannot beat the tile's best f
    // even with a free step would be dropped, so its step is not tested at all.
    if (best > 0.0f && current.g + h >= best) {
        return;
    }
    const Tile* to = m_map.getTile(nx, ny);
    if (!to) {
        return;
    }
    float cost = 0.0f;
    int allowed = -1;
    if (state.mapStepTest) {
        const Coordinate next(nx, ny);
        allowed = StepCostCache::answer(
            table, steps, direction,
            [&] {
                // A goal that listed its goal tiles answers 1 for every other tile.
                return (!state.goalTilesListed || state.isListedGoalTile(next)) &&
                       GoalAnswer::isGoal(callback.evaluate(to, nullptr));
            },
            cost);
    }
    if (allowed < 0) {
        if (!from) {
            from = m_map.getTile(current.x, current.y);
            if (current.parent >= 0) {
                const SearchNode& parent = state.nodes[static_cast<size_t>(current.parent)];
                parentTile = m_map.getTile(parent.x, parent.y);
            }
        }
        allowed = callback.canStep(m_map, from, to, parentTile, &cost) ? 1 : 0;
    }
    if (allowed == 0) {
        return;
    }
    cost = StepCostCache::addPenalties(cost, bits);
    if (direction != current.direction) {
        cost += 0.01f;
    }
    if (state.areaCosts) {
        for (size_t a = 0; a < state.bounds.size(); ++a) {
            if (state.bounds[a].contains(nx, ny)) {
                cost += state.areas[a].extraCost - state.minAreaCost;
            }
        }
    }
    const float g = current.g + cost;
    const float f = g + h;
    if (best > 0.0f && f >= best) {
        return;
    }
    enter(state, index, nx, ny, markIndex(nx, ny), direction, g, f);
}

PathFinderResult PathFinder::fail(SearchState& state, Path* path)
{
    // The closed node with the lowest heuristic, the first created among equals.
    std::int32_t best = -1;
    float bestH = 0.0f;
    for (size_t i = 0; i < state.nodes.size(); ++i) {
        const SearchNode& node = state.nodes[i];
        if (node.open) {
            continue;
        }
        const float h = state.heuristic(node.x, node.y);
        if (best < 0 || h < bestH) {
            best = static_cast<std::int32_t>(i);
            bestH = h;
        }
    }
    if (best < 0) {
        finish(state);
        return PathNone;
    }
    const SearchNode& chosen = state.nodes[static_cast<size_t>(best)];
    const Coordinate at(chosen.x, chosen.y);
    if (std::find(state.starts.begin(), state.starts.end(), at) != state.starts.end()) {
        finish(state);
        return PathNone;
    }
    if (path) {
        buildPath(state, best, *path);
        if (path->size() > 10) {
            path->removeLast(path->size() * 25 / 100);
        }
    }
    std::int32_t area = -1;
    state.heuristic(chosen.x, chosen.y, area);
    if (area >= 0) {
        state.callback->target = state.areas[static_cast<size_t>(area)].target;
    }
    finish(state);
    return PathPartial;
}

} // namespace game::map::pathfinding
