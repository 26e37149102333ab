#include "game/world/pathfinding/PathFinder.h"

#include "game/world/Building.h"
#include "game/world/PathCache.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"

#include <algorithm>
#include <limits>

namespace game::map::pathfinding {

namespace {

constexpr float LargestFloat = std::numeric_limits<float>::max();
// Areas this near are kept however many areas a goal allows.
constexpr float AlwaysKeptDistance = 25.0f;

// Orders the open set's heap so that the lowest f, then the earliest node, is on top.
struct ComesAfter {
    bool operator()(const SearchState::OpenEntry& a, const SearchState::OpenEntry& b) const
    {
        return a.f > b.f || (a.f == b.f && a.node > b.node);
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
    const int width = m_map.getWidth();
    const int height = m_map.getHeight();
    for (int x = width - 1; x >= 0; --x) {
        for (int y = height - 1; y >= 0; --y) {
            GoalArea area;
            const int answer = callback.evaluate(m_map.getTile(x, y), &area);
            if (answer == GoalAnswer::Refused) {
                state.refused = true;
                continue;
            }
            if (!GoalAnswer::isGoal(answer)) {
                continue;
            }
            const bool known = std::any_of(state.areas.begin(), state.areas.end(),
                                           [&](const GoalArea& kept) { return kept.sameRectangle(area); });
            if (known) {
                continue;
            }
            area.distance = LargestFloat;
            for (const Coordinate& start : state.starts) {
                area.distance = std::min(area.distance, callback.getHeuristic(area, start));
            }
            if (area.distance < static_cast<float>(callback.minDistance)) {
                continue;
            }
            state.areas.push_back(area);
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

float PathFinder::lowestHeuristic(const SearchState& state, const Coordinate& c, std::int32_t& area) const
{
    float best = LargestFloat;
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

void PathFinder::pushOpen(SearchState& state, std::int32_t node)
{
    state.open.push_back({state.nodes[static_cast<size_t>(node)].f, node});
    std::push_heap(state.open.begin(), state.open.end(), ComesAfter());
}

std::int32_t PathFinder::popOpen(SearchState& state)
{
    std::pop_heap(state.open.begin(), state.open.end(), ComesAfter());
    const std::int32_t node = state.open.back().node;
    state.open.pop_back();
    return node;
}

void PathFinder::start(SearchState& state)
{
    state.minAreaCost = LargestFloat;
    for (const GoalArea& area : state.areas) {
        state.minAreaCost = std::min(state.minAreaCost, area.extraCost);
    }
    state.stepCount = 0;
    state.open.clear();
    state.nodes.clear();
    const size_t width = static_cast<size_t>(m_map.getWidth());
    m_bestF.assign(width * static_cast<size_t>(m_map.getHeight()), 0.0f);
    for (const Coordinate& start : state.starts) {
        SearchNode node;
        node.x = start.x;
        node.y = start.y;
        node.h = lowestHeuristic(state, start, node.area);
        node.f = node.h;
        state.nodes.push_back(node);
        pushOpen(state, static_cast<std::int32_t>(state.nodes.size() - 1));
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
    const std::int32_t index = popOpen(state);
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
    const Building* fromBuilding = from->building;
    const bool fromBlocked = fromBuilding && !fromBuilding->isPassable(from, callback.pathFlags);
    const bool diagonals = (callback.pathFlags & PathFlags::Diagonal) != 0;
    const bool streets = (callback.pathFlags & PathFlags::UseStreets) != 0;
    const size_t width = static_cast<size_t>(m_map.getWidth());

    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if ((dx == 0 && dy == 0) || (!diagonals && dx != 0 && dy != 0)) {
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
            if (!callback.canStep(m_map, from, to, parentTile, &cost)) {
                continue;
            }
            const Building* toBuilding = to->building;
            const bool toBlocked = toBuilding && !toBuilding->isPassable(to, callback.pathFlags);
            if (fromBlocked && !toBuilding && !fromBuilding->isEntranceStep(current.x, current.y, nx, ny)) {
                cost += 20.0f;
            }
            if (!fromBuilding && toBlocked && !toBuilding->isEntranceStep(nx, ny, current.x, current.y)) {
                cost += 20.0f;
            }
            if (fromBlocked && toBlocked) {
                cost += 50.0f;
            }
            const int direction = Coordinate::toDirection(dx, dy);
            if (streets && from->street && !from->hasStreetConnection(direction)) {
                cost += 5.0f;
            }
            if (direction != current.direction) {
                cost += 0.01f;
            }
            for (const GoalArea& goalArea : state.areas) {
                if (callback.isInArea(goalArea, next)) {
                    cost += goalArea.extraCost - state.minAreaCost;
                }
            }
            SearchNode node;
            node.x = nx;
            node.y = ny;
            node.direction = direction;
            node.g = current.g + cost;
            node.h = h;
            node.area = area;
            node.f = node.g + node.h;
            node.parent = index;
            node.depth = current.depth + 1;
            if (best > 0.0f && node.f >= best) {
                continue;
            }
            best = node.f;
            state.nodes.push_back(node);
            pushOpen(state, static_cast<std::int32_t>(state.nodes.size() - 1));
        }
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
