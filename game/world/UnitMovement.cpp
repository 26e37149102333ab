// How a unit gets somewhere: path requests, taking a delivered path over, the walking and
// queueing steps and the relocation off ground it may not stand on.
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/FindBuilding.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "game/world/VisitorSlot.h"
#include "game/world/pathfinding/PathFinder.h"

#include <cmath>

namespace game::map {

namespace {

// Whether a step onto the path's node is a step onto its destination: the node is its last tile
// or lies in the building that the path ends in.
bool isDestinationNode(const TileMap& map, const Path& path, std::size_t node)
{
    // The path must not be empty, or size() - 1 wraps round. Both callers check their node index
    // or the path before they get here.
    const Coordinate next = path.tileAt(node);
    const Coordinate last = path.tileAt(path.size() - 1);
    if (next == last) {
        return true;
    }
    const Tile* nextTile = map.getTile(next.x, next.y);
    const Tile* lastTile = map.getTile(last.x, last.y);
    return nextTile && lastTile && nextTile->building && nextTile->building == lastTile->building;
}

} // namespace

Building* Unit::buildingAt(float x, float y) const
{
    // Adding 0.5 before the cast rounds to the nearest tile: 3.4 gives 3 and 3.5 gives 4.
    const Tile* tile =
        getMap() ? getMap()->getTile(static_cast<int>(x + 0.5f), static_cast<int>(y + 0.5f)) : nullptr;
    return tile ? tile->building : nullptr;
}

// True means that there is nothing left to walk, which includes a null building; false means that
// the unit is not there yet. When a path was requested, outResult gets 5, and the result arrives
// later through onPathResult. Without a map the answer is false and outResult stays 0, so nothing
// is under way.
bool Unit::goToBuilding(Building* building, UnitTask* task, int* outResult)
{
    if (outResult) {
        *outResult = 0;
    }
    if (!building) {
        return true;
    }
    TileMap* map = getMap();
    const int x = getTileX();
    const int y = getTileY();
    const Tile* tile = map ? map->getTile(x, y) : nullptr;
    // Either test is enough: the tile names the building, or the position lies in its footprint.
    // The far edges are exclusive, so a building at x 10 with width 3 covers 10 to 12.
    if ((tile && tile->building == building) ||
        (x >= building->getTileX() && x < building->getTileX() + building->getWidth() &&
         y >= building->getTileY() && y < building->getTileY() + building->getHeight())) {
        return true;
    }
    if (!map) {
        return false;
    }
    auto goal = std::make_shared<FindBuilding>(std::vector<Building*>{building}, PathFlags::Default);
    goal->task = task;
    // The goal can accept tiles outside the building too, so it is asked about the current tile
    // first; a unit that already stands right needs no request.
    if (pathfinding::PathFinder::isGoalAt(*map, Coordinate(x, y), *goal)) {
        if (outResult) {
            *outResult = PathFound;
        }
        return true;
    }
    requestPath(goal);
    if (outResult) {
        *outResult = 5;
    }
    return false;
}

// Works like goToBuilding but aims at the slot's anchor tiles, and falls back to the whole
// building when the slot defines none. The slot must not be null.
bool Unit::goToVisitorSlot(VisitorSlot* slot, UnitTask* task, int* outResult)
{
    if (outResult) {
        *outResult = 0;
    }
    const VisitorSlotInfo* definition = slot->getDefinition();
    if (!definition || definition->anchors.empty()) {
        return goToBuilding(slot->getBuilding(), task, outResult);
    }
    const int x = getTileX();
    const int y = getTileY();
    if (slot->isAnchorTile(x, y)) {
        Building* building = slot->getBuilding();
        // Standing on the anchor is not enough, since the building must also let the unit in. On
        // refusal outResult stays 0 and no path is requested, so the caller can tell this from a
        // walk under way and ask again later.
        if (!building->canUnitEnter(this)) {
            return false;
        }
        building->admitVisitor(this);
        if (outResult) {
            *outResult = PathFound;
        }
        return true;
    }
    TileMap* map = getMap();
    if (!map) {
        return false;
    }
    auto goal = std::make_shared<FindBuildingSlot>(std::vector<VisitorSlot*>{slot}, PathFlags::Default);
    goal->task = task;
    if (pathfinding::PathFinder::isGoalAt(*map, Coordinate(x, y), *goal)) {
        if (outResult) {
            *outResult = PathFound;
        }
        return true;
    }
    requestPath(goal);
    if (outResult) {
        *outResult = 5;
    }
    return false;
}

PathFinderRequestHandle Unit::requestPath(const std::shared_ptr<PathFinderCallback>& goal)
{
    return requestPath(goal, PathFinderCompletion());
}

// With a callback, the unit only drops its handle and goes idle; the callback must start the walk
// or handle the failure itself. Without one, onPathResult does both. The completions capture this,
// so the unit must outlive a request that can still complete.
PathFinderRequestHandle Unit::requestPath(const std::shared_ptr<PathFinderCallback>& goal,
                                          PathFinderCompletion callback)
{
    TileMap* map = getMap();
    if (!map) {
        return {};
    }
    PathFinderCompletion completion;
    if (callback) {
        completion = [this, callback](PathFinderResult result, const Path* path) {
            // The handle and state are cleared before the callback runs, so that a new request or
            // a walk started inside it is not wiped out afterwards.
            m_pathRequest.reset();
            setState(StateIdle);
            callback(result, path);
        };
    } else {
        // The goal stays alive with the request; the unit only needs the result.
        completion = [this, goal](PathFinderResult result, const Path* path) { onPathResult(result, path); };
    }
    const Coordinate start(static_cast<int>(getX() + 0.5f), static_cast<int>(getY() + 0.5f));
    m_pathRequest = map->getPathFinderQueue()->submit(start, goal, std::move(completion));
    // Set after submit, so the completion must not run inside submit: its state would be
    // overwritten here and the unit would go on waiting.
    setState(StateWaitingForPath);
    return m_pathRequest;
}

void Unit::onPathResult(PathFinderResult result, const Path* path)
{
    // Dropped first, because the calls below can lead to a new request whose handle must survive.
    // A partial path is walked like a full one.
    m_pathRequest.reset();
    if ((result == PathFound || result == PathPartial) && path) {
        followPath(*path);
    } else {
        onPathFailed(result);
    }
}

void Unit::onPathFailed(PathFinderResult result)
{
    if (result == PathNone) {
        changeState(StateNoPath, 5.0f);
    } else {
        setState(StateVisibleWait);
        m_stateTimer = 5.0f;
    }
    // The unit's state is set before the task answers, so whatever finishTask does with the answer
    // comes last and wins.
    if (UnitTask* task = m_currentTask) {
        finishTask(task, task->onPathNotFound(result));
    }
}

void Unit::followPath(const Path& path)
{
    if (path.empty()) {
        setState(StateIdle);
    } else {
        // The caller may pass the unit's own path, which then needs no copy. Otherwise the copy
        // frees the walk from the lifetime of the delivered path.
        if (&path != &m_path) {
            m_path = path;
        }
        if (TileMap* map = getMap()) {
            m_path.adjustEnds(*map);
        }
        m_path.randomizeOffsets();
        m_pathNode = 0;
        m_legStartX = getX();
        m_legStartY = getY();
        m_legProgress = 0.0f;
        m_walkedDistance = 0.0f;
        // A zero length makes the first walkStep treat this leg as finished, so it starts the real
        // walk at node 0 and heads for node 1.
        m_legLength = 0.0f;
        setState(StateWalking);
    }
    if (GameInstance* game = getGame()) {
        game->getTicketCenter()->removeTicket(this, UnitNoPathTicket::getInstance());
    }
}

// Advances along the current leg and opens the next one when it is used up. At most one node is
// passed per call. With speed 2 and dt 0.1 the step is 0.2; on a leg of length 1 with 0.9 already
// done, progress becomes 1.1, and 0.1 carries over into the next leg.
void Unit::walkStep(float dt)
{
    TileMap* map = getMap();
    if (!map || m_path.empty()) {
        setState(StateIdle);
        return;
    }
    const float step = m_speed * dt;
    m_walkedDistance += step;
    m_legProgress += step;
    if (m_legProgress >= m_legLength) {
        m_legProgress -= m_legLength;
        m_legStartX = m_path[m_pathNode].first;
        m_legStartY = m_path[m_pathNode].second;
        ++m_pathNode;
        if (m_pathNode >= m_path.size()) {
            // Puts the unit exactly on the last node; the surplus distance is dropped.
            setPosition(m_legStartX, m_legStartY);
            setState(StateIdle);
            return;
        }
        const Coordinate from(static_cast<int>(m_legStartX + 0.5f), static_cast<int>(m_legStartY + 0.5f));
        const Coordinate next = m_path.tileAt(m_pathNode);
        const Coordinate last = m_path.tileAt(m_path.size() - 1);
        const bool destination = isDestinationNode(*map, m_path, m_pathNode);
        const int flags = getPathFlags() | PathFlags::Default;
        // The map may have changed since the path was found, so each step is checked again. A cost
        // of zero bars it, except onto the path's last tile, which is entered regardless.
        if (!map->getStepCost(from.x, from.y, next.x, next.y, destination, flags, nullptr) &&
            !(next == last)) {
            const Tile* here = map->getTile(getTileX(), getTileY());
            // A unit on walkable ground can simply stop and wait for new orders. Anywhere else it
            // must not stay, so it goes into the relocating state instead.
            if (here && here->isWalkableGround()) {
                setState(StateIdle);
            } else {
                changeState(StateRelocate, 0.1f);
            }
            return;
        }
        if (Building* building =
                map->getTile(next.x, next.y) ? map->getTile(next.x, next.y)->building : nullptr) {
            if (building->canUnitEnter(this)) {
                building->admitVisitor(this);
            } else {
                // A refused unit lines up at its slot, workers at the front and others behind. It
                // keeps its node and leg, so queueStep can later resume the same step.
                if (m_visitorSlot) {
                    if (m_currentTask && m_currentTask->isWorkingAt(m_visitorSlot)) {
                        m_visitorSlot->enqueueFront(this);
                    } else {
                        m_visitorSlot->enqueue(this);
                    }
                }
                setState(StateQueued);
                // With no progress the unit is placed at the start of the leg, outside the tile it
                // may not enter yet. The leg's length and direction are still worked out below,
                // ready for the resumed walk.
                m_legProgress = 0.0f;
            }
        }
        const int direction = Coordinate::toDirection(next.x - from.x, next.y - from.y);
        const float dx = m_path[m_pathNode].first - m_legStartX;
        const float dy = m_path[m_pathNode].second - m_legStartY;
        const Tile* here = map->getTile(getTileX(), getTileY());
        // The factor stretches the leg, so a larger one makes the walk slower: a diagonal of about
        // 1.41 with factor 2 counts as 2.83. It is taken from the tile under the unit, not from
        // the one ahead.
        const float factor = here ? here->getSpeedFactor(direction, true) : 1.0f;
        m_legLength = std::sqrt(dx * dx + dy * dy) * factor;
        setDirection(direction);
    }
    if (m_legLength > 0.0f) {
        // Clamped because the carried surplus can exceed a short new leg; the unit then stands on
        // the node until the next call moves on.
        const float t = std::min(m_legProgress / m_legLength, 1.0f);
        setPosition(m_legStartX + (m_path[m_pathNode].first - m_legStartX) * t,
                    m_legStartY + (m_path[m_pathNode].second - m_legStartY) * t);
    } else {
        setPosition(m_legStartX, m_legStartY);
    }
}

// Run while the unit is queued. It does not move the unit: it either leaves it waiting or hands
// the pending step back to walkStep. If the building has gone in the meantime, the turn and entry
// checks fall away.
void Unit::queueStep()
{
    TileMap* map = getMap();
    if (!map || m_pathNode >= m_path.size()) {
        setState(StateIdle);
        return;
    }
    const Coordinate node = m_path.tileAt(m_pathNode);
    Building* building = map->getTile(node.x, node.y) ? map->getTile(node.x, node.y)->building : nullptr;
    if (building) {
        // The turn is tested before the entry, so a free place is not taken by a unit further back
        // in the queue.
        if (m_visitorSlot && !m_visitorSlot->isTurnOf(this)) {
            return;
        }
        if (!building->canUnitEnter(this)) {
            return;
        }
    }
    // The step that the walk was about to take when it queued, judged as the walking step judges
    // it: a door into the building that the path ends in is a destination step even when the
    // slot lies further inside.
    const bool isLast = m_pathNode == m_path.size() - 1;
    const bool destination = isDestinationNode(*map, m_path, m_pathNode);
    const int flags = getPathFlags() | PathFlags::Default;
    const Coordinate from(static_cast<int>(m_legStartX + 0.5f), static_cast<int>(m_legStartY + 0.5f));
    if (!map->getStepCost(from.x, from.y, node.x, node.y, destination, flags, nullptr) && !isLast) {
        setState(StateIdle);
        return;
    }
    if (building) {
        building->admitVisitor(this);
    }
    setState(StateWalking);
}

// Searches growing squares around the unit and stops at the first that holds a usable tile, taking
// the one with the smallest dx + dy distance. The square includes the unit's own tile, which wins
// with distance 0 if it qualifies. If no square has one, position and state stay as they are.
void Unit::relocate()
{
    TileMap* map = getMap();
    if (!map) {
        return;
    }
    const int width = map->getWidth();
    const int height = map->getHeight();
    const int ux = getTileX();
    const int uy = getTileY();
    for (int r = 1; r + 1 < width; ++r) {
        bool found = false;
        int bestX = 0;
        int bestY = 0;
        int bestDistance = 0;
        for (int dx = r; dx >= -r; --dx) {
            for (int dy = r; dy >= -r; --dy) {
                const int tx = ux + dx;
                const int ty = uy + dy;
                const Tile* tile = map->getTile(tx, ty);
                if (!tile) {
                    continue;
                }
                const float inside = std::fabs(static_cast<float>(ty) - static_cast<float>(height) / 2.0f) +
                                     std::fabs(static_cast<float>(tx) - static_cast<float>(width) / 2.0f);
                // Keeps the target inside a diamond around the map's centre, away from its border.
                // On a 64 by 64 map the sum must be below 28, so (32, 5) with 27 passes and (32,
                // 4) with 28 does not.
                if (!(inside < static_cast<float>(width + height) / 4.0f - 4.0f) ||
                    !tile->isWalkableGround()) {
                    continue;
                }
                const int distance = std::abs(dx) + std::abs(dy);
                // Strictly less, so the first tile found wins a tie. The loops start at the
                // positive side, so the tile at +1 in x beats the one at -1.
                if (!found || distance < bestDistance) {
                    found = true;
                    bestX = tx;
                    bestY = ty;
                    bestDistance = distance;
                }
            }
        }
        if (found) {
            setPosition(static_cast<float>(bestX), static_cast<float>(bestY));
            setState(StateRelocated);
            return;
        }
    }
}

void Unit::onTileChanged(int oldTileX, int oldTileY, int newTileX, int newTileY)
{
    if (TileMap* map = getMap()) {
        const Tile* oldTile = map->getTile(oldTileX, oldTileY);
        const Tile* newTile = map->getTile(newTileX, newTileY);
        // Moves inside one building keep the slots. Leaving it, also for a position off the map,
        // gives up every slot of that building.
        if (oldTile && oldTile->building && (!newTile || newTile->building != oldTile->building)) {
            for (VisitorSlot* slot : oldTile->building->getVisitorSlots()) {
                slot->leave(this);
            }
        }
    }
    MapObject::onTileChanged(oldTileX, oldTileY, newTileX, newTileY);
}

} // namespace game::map
