// The tile map's street network, its step test and step cost, the walk and flood tests, and
// the vertex operations.
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/pathfinding/StepCostCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace game::map {

// Positions are handled one by one: one without a tile, under a building that is not volatile or
// on a tile that forbids streets is skipped, and the rest are still built. The lock is held to the
// end, so the connection update and the notice run under it. The notice passes on the full list of
// positions, skipped ones included, and is sent if at least one tile changed.
void TileMap::buildStreet(const std::vector<std::pair<float, float>>& positions, const StreetType* streetType)
{
    if (!streetType) {
        return;
    }
    auto guard = lock();
    bool changed = false;
    bool reannounce = false;
    // The tiles given a street.
    int x0 = m_width;
    int y0 = m_height;
    // The box starts inverted, so the first new street sets all four sides to its own tile.
    int x1 = -1;
    int y1 = -1;
    for (const auto& [px, py] : positions) {
        Tile* tile = getTile(roundToTile(px), roundToTile(py));
        if (!tile) {
            continue;
        }
        // Volatile owners must let go before streetAllowed is tested below. getStepCost makes the
        // same allowance when it plans a street across such a tile.
        if (!tile->border.owners.empty() && tile->hasOnlyVolatileOwners()) {
            tile->releaseOwners();
        }
        if (Building* occupant = tile->building) {
            if (!occupant->getBuildingClass()->hasFlag(BuildingClass::Volatile)) {
                continue;
            }
            // The queue is searched before removeObject runs, and an occupant found there is not
            // handed to releaseLater a second time.
            bool queued = std::find(getReleaseQueue().begin(), getReleaseQueue().end(), occupant) !=
                          getReleaseQueue().end();
            removeObject(occupant);
            if (!queued) {
                releaseLater(occupant);
            }
        }
        if (!tile->border.streetAllowed) {
            continue;
        }
        if (!tile->street) {
            tile->street = streetType;
            m_streetTiles.insert(tile);
            changed = true;
            x0 = std::min(x0, tile->x);
            y0 = std::min(y0, tile->y);
            x1 = std::max(x1, tile->x);
            y1 = std::max(y1, tile->y);
        } else if (tile->street->getStepCostFactor() > streetType->getStepCostFactor()) {
            // Only a lower step cost factor replaces a street: over a street of 1.0, one of 0.5 is
            // laid, while one of 1.0 or 2.0 leaves the tile as it was.
            tile->street = streetType;
            changed = true;
            // Swapping the street type leaves the connection mask as it was, so listeners would
            // hear nothing without this flag. Replaced tiles do not widen the box either, which is
            // why the whole map is walked in this case.
            reannounce = true;
        }
    }
    if (changed) {
        // A street without connections still changes the step's street penalty.
        m_stepCosts->invalidate();
        if (reannounce) {
            updateStreetConnections(true);
        } else {
            // Only the new streets and the tiles beside them can change.
            updateStreetConnections(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
        }
        if (m_game) {
            m_game->notifyStreetConstructed(positions, streetType->getKey());
        }
    }
}

// A street outside the play area stays. The neighbours are recomputed along with the tile, because
// their masks may hold a bit that points here.
void TileMap::removeStreet(int x, int y)
{
    Tile* tile = getTile(x, y);
    if (!tile || !isInPlayArea(x, y)) {
        return;
    }
    auto guard = lock();
    if (tile->street) {
        tile->street = nullptr;
        m_streetTiles.erase(tile);
        // Needed even when no mask changes: a lone street has mask 0 before and after its removal,
        // so the update below would not reach clearPathCaches.
        m_stepCosts->invalidate();
        updateStreetConnections(x - 1, y - 1, x + 1, y + 1);
    }
}

// With false, the listeners hear of tiles whose mask changed; with true, they hear of every tile
// on the map, with or without a street.
void TileMap::updateStreetConnections(bool reannounce)
{
    updateStreetConnectionsIn(reannounce, 0, 0, m_width - 1, m_height - 1);
}

// Callers pass a box with a margin of one tile, which may leave the map: a street at x = 0 gives
// x0 = -1. The clamping matters because updateStreetConnectionsIn uses its tiles without a null
// check.
void TileMap::updateStreetConnections(int x0, int y0, int x1, int y1)
{
    updateStreetConnectionsIn(false, std::max(0, x0), std::max(0, y0), std::min(x1, m_width - 1),
                              std::min(y1, m_height - 1));
}

// Recomputes the connection mask of the tiles in the box, both ends included. A mask has one bit
// for each of the eight directions and is built from streets, buildings and edges, not from other
// masks, so the visiting order does not affect it. A tile without a street gets 0.
void TileMap::updateStreetConnectionsIn(bool reannounce, int x0, int y0, int x1, int y1)
{
    bool anyChanged = false;
    for (int y = y1; y >= y0; --y) {
        for (int x = x1; x >= x0; --x) {
            Tile* tile = getTile(x, y);
            std::uint8_t mask = 0;
            if (tile->street) {
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int dy = -1; dy <= 1; ++dy) {
                        if (dx == 0 && dy == 0) {
                            continue;
                        }
                        const Tile* neighbour = getTile(x + dx, y + dy);
                        if (!neighbour) {
                            continue;
                        }
                        // A connecting building counts like a street here, but the bit is stored
                        // on the street's side; the building's own tile keeps 0 unless it has a
                        // street too.
                        const bool connects =
                            neighbour->street != nullptr ||
                            (neighbour->building && neighbour->building->getBuildingClass()->hasFlag(
                                                        BuildingClass::ConnectsToStreets));
                        const int d = Coordinate::toDirection(dx, dy);
                        if (connects && tile->isEdgeFlat(d) && neighbour->isEdgeFlat(d)) {
                            // Connections in directions 0 and 2 give 1 | 4 = 5.
                            mask = static_cast<std::uint8_t>(mask | (1u << d));
                        }
                    }
                }
            }
            if (mask != tile->streetConnections || reannounce) {
                anyChanged = anyChanged || mask != tile->streetConnections;
                tile->streetConnections = mask;
                // The loop runs over a copy, so a listener that adds or removes listeners during
                // its call does not invalidate the iteration.
                std::vector<TileMapListener*> listeners = m_listeners;
                for (TileMapListener* listener : listeners) {
                    listener->onTileChanged(tile);
                }
            }
        }
    }
    if (anyChanged || reannounce) {
        clearPathCaches();
    }
}

// Remembered paths, cached paths and step costs go together, since a path found under the old
// costs may no longer be the cheapest or even possible. buildStreet and removeStreet get here with
// the lock already held, so this relies on a lock that the same thread can take again.
void TileMap::clearPathCaches()
{
    auto guard = lock();
    for (Unit* unit : m_units) {
        unit->getRememberedPath().clear();
    }
    m_pathCache.clear();
    m_stepCosts->invalidate();
}

namespace {

// The square root of 2: the length of a diagonal step when a straight one is 1.
constexpr float DiagonalFactor = 1.4142135f;

// The neighbour of a tile one step along x (-1 or +1) or y; the tile itself for 0.
const Tile* stepX(const Tile* tile, int dx)
{
    // Null passes through, which lets getStepCost chain stepX onto the result of stepY without a
    // check in between.
    if (!tile || dx == 0) {
        return tile;
    }
    return tile->neighbours[dx < 0 ? Tile::NeighbourLeft : Tile::NeighbourRight];
}

const Tile* stepY(const Tile* tile, int dy)
{
    if (!tile || dy == 0) {
        return tile;
    }
    return tile->neighbours[dy < 0 ? Tile::NeighbourUp : Tile::NeighbourDown];
}

bool classHas(const Building* building, std::uint32_t flag)
{
    return building->getBuildingClass()->hasFlag(flag);
}

} // namespace

// Decides whether one step to a neighbouring tile is possible and what it costs. The tests run one
// after another and the first that fails ends the call; those that merely make the step dearer
// multiply m. The cost is written only when the step is allowed and cost is not null, so callers
// with a yes-or-no question can pass null.
bool TileMap::getStepCost(int fromX, int fromY, int toX, int toY, bool isDestination, int pathFlags,
                          float* cost) const
{
    // Standing still succeeds before any tile is looked up, and *cost is left unwritten.
    if (fromX == toX && fromY == toY) {
        return true;
    }
    const int dx = toX - fromX;
    const int dy = toY - fromY;
    const Tile* from = getTile(fromX, fromY);
    if (!from || dx < -1 || dx > 1 || dy < -1 || dy > 1) {
        return false;
    }
    // The two tiles beside a diagonal step, (fromX, toY) and (toX, fromY), and the destination,
    // all reached through the neighbour pointers.
    const Tile* besideY = stepY(from, dy);
    const Tile* besideX = stepX(from, dx);
    // For a step from (3, 3) to (4, 4), besideY is (3, 4), besideX is (4, 3) and the target is the
    // right neighbour of (3, 4). On a straight step one of the two is the start itself and the
    // other the target.
    const Tile* to = dy == 0 ? besideX : stepX(besideY, dx);
    if (!to) {
        return false;
    }
    // The start is not tested, so a step from outside the play area into it is possible.
    if ((pathFlags & PathFlags::IgnorePlayAreaAtDestination) == 0 && !isInPlayArea(toX, toY)) {
        return false;
    }
    const int d = Coordinate::toDirection(dx, dy);
    const bool diagonal = dx != 0 && dy != 0;
    if (diagonal && (pathFlags & PathFlags::Diagonal) == 0) {
        return false;
    }
    const bool streetBuilding = (pathFlags & PathFlags::StreetBuilding) != 0;
    float m = 1.0f;

    if (!to->isWalkableGround()) {
        // Unwalkable ground can be entered along a connected street, by a bridge while a street is
        // planned, or as the destination. The tests below still apply to all three.
        const bool onStreet = (pathFlags & PathFlags::UseStreets) != 0 && from->hasStreetConnection(d);
        const bool bridge = streetBuilding && to->canCarryBridge(d);
        if (!onStreet && !bridge && !isDestination) {
            return false;
        }
    }

    if (streetBuilding) {
        for (const Tile* tile : {from, to}) {
            if (!tile->border.streetAllowed && !tile->hasOnlyVolatileOwners()) {
                return false;
            }
        }
        if (!from->isStreetGround() || !to->isStreetGround()) {
            return false;
        }
    }

    if (!from->isEdgeFlat(d) || !to->isEdgeFlat(d)) {
        if (streetBuilding) {
            return false;
        }
        // A slope makes a walk four times as dear, while a street cannot cross it at all.
        m = 4.0f;
    }

    const Building* target = to->building;
    const Building* origin = from->building;
    // Skipped when the target has no building, when both tiles belong to one building, and between
    // two buildings of the same class. Stepping out of a building onto an open tile is therefore
    // not tested here.
    if (target && target != origin && (!origin || origin->getBuildingClass() != target->getBuildingClass())) {
        // The entrance test is the dearer one: it runs only for passable targets and for the
        // destination.
        const bool passable = target->isPassable(to, pathFlags);
        const bool entrance = (passable || isDestination) && target->isEntranceStep(toX, toY, fromX, fromY);
        if (passable && entrance) {
            if (classHas(target, BuildingClass::WalkableWithPenalty) &&
                !classHas(target, BuildingClass::Walkable)) {
                m *= 10.0f;
            }
        } else if ((isDestination && entrance) || classHas(target, BuildingClass::Volatile)) {
            // The step ends at the entrance, or the building gives way.
        } else if ((pathFlags & PathFlags::CrossBlockedBuildings) != 0) {
            // A passable building entered away from its entrance ends up here too. The factor
            // makes crossing a last resort: a detour of fewer than 50 plain steps at the same
            // factor is cheaper.
            m *= 50.0f;
        } else {
            return false;
        }
    }

    if (diagonal) {
        // Both ends are tested, so a building without the needed flag can be neither entered nor
        // left diagonally, even if a straight step would be allowed.
        const std::uint32_t needed = streetBuilding ? BuildingClass::Volatile : BuildingClass::Walkable;
        for (const Tile* tile : {from, to}) {
            if (tile->building && !classHas(tile->building, needed)) {
                return false;
            }
        }
        bool cornerBlocked = false;
        for (const Tile* corner : {besideY, besideX}) {
            if (corner && corner->building && !corner->building->isPassable(corner, pathFlags)) {
                cornerBlocked = true;
            }
        }
        if (cornerBlocked) {
            if (streetBuilding) {
                return false;
            }
            // The factor is 2 whether one corner is blocked or both.
            m *= 2.0f;
        }
    }

    if (cost) {
        // The price comes from the tile being left, so the way back can cost a different amount. A
        // diagonal step over a slope and past a blocked corner costs factor * 1.4142 * 4 * 2,
        // about 11.3 times the factor.
        float factor = from->getStepCostFactor(d, (pathFlags & PathFlags::UseStreets) != 0);
        if (diagonal) {
            factor *= DiagonalFactor;
        }
        *cost = factor * m;
    }
    return true;
}

namespace {

float lowestCorner(const Tile* tile)
{
    float lowest = tile->corners[0]->height;
    for (const TileVertex* corner : tile->corners) {
        lowest = std::min(lowest, corner->height);
    }
    return lowest;
}

} // namespace

// The target must be flat and lie exactly at the height of the start's lowest corner. A unit can
// thus step off a slope at its foot, but not onto one. The step is not treated as a destination,
// so a building gets no entrance exception.
bool TileMap::canWalkLevel(int fromX, int fromY, int toX, int toY, int pathFlags) const
{
    const Tile* from = getTile(fromX, fromY);
    const Tile* to = getTile(toX, toY);
    if (!from || !to || !to->isFlat() || lowestCorner(from) != lowestCorner(to)) {
        return false;
    }
    return getStepCost(fromX, fromY, toX, toY, false, pathFlags);
}

// A line that changes both row and column contains at least one diagonal step, so it fails unless
// pathFlags has PathFlags::Diagonal.
bool TileMap::isLineWalkable(const Coordinate& from, const Coordinate& to, int pathFlags) const
{
    if (from == to) {
        return true;
    }
    if (!getTile(from.x, from.y) || !isInPlayArea(from) || !getTile(to.x, to.y) || !isInPlayArea(to)) {
        return false;
    }
    // Bresenham's walk, stepping diagonally where the line changes row and column at once.
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int error = dx - dy;
    Coordinate current = from;
    while (current != to) {
        Coordinate next = current;
        // Both tests must use the error from before this step. From (0, 0) to (2, 1) the error
        // starts at 1: 2 moves x alone to (1, 0), then 0 moves both to (2, 1).
        const int doubled = 2 * error;
        if (doubled > -dy) {
            error -= dy;
            next.x += sx;
        }
        if (doubled < dx) {
            error += dx;
            next.y += sy;
        }
        if (!canWalkLevel(current.x, current.y, next.x, next.y, pathFlags)) {
            return false;
        }
        current = next;
    }
    return true;
}

// Spreads depth first from the start over steps that getStepCost allows. The start is not marked
// as visited, so it joins the result only if a step leads back onto it. Tiles are appended to
// border without clearing it.
std::vector<Tile*> TileMap::floodFill(const Coordinate& start, std::vector<Tile*>* border, int pathFlags)
{
    const size_t count = m_tiles.size();
    std::vector<bool> visited(count, false);
    std::vector<Coordinate> stack;
    std::vector<Tile*> result;
    // A tile is marked when it is pushed and so is pushed at most once; the start adds one more
    // entry.
    stack.reserve(count + 1);
    result.reserve(count);
    stack.push_back(start);
    while (!stack.empty()) {
        const Coordinate current = stack.back();
        stack.pop_back();
        bool atBorder = false;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) {
                    continue;
                }
                const int nx = current.x + dx;
                const int ny = current.y + dy;
                Tile* neighbour = getTile(nx, ny);
                // Row by row: on a map 10 wide, (3, 2) has index 23. The 0 for a missing tile is
                // not used, as neighbour is tested first.
                const size_t index = neighbour ? static_cast<size_t>(ny) * m_width + nx : 0;
                if (neighbour && visited[index]) {
                    continue;
                }
                if (border && !isInPlayArea(nx, ny)) {
                    atBorder = true;
                }
                if (neighbour && getStepCost(current.x, current.y, nx, ny, false, pathFlags)) {
                    // Marked only after a successful step, so a tile refused from one side can
                    // still be reached from another.
                    visited[index] = true;
                    stack.emplace_back(nx, ny);
                    result.push_back(neighbour);
                }
            }
        }
        if (border && atBorder) {
            if (Tile* tile = getTile(current.x, current.y)) {
                border->push_back(tile);
            }
        }
    }
    return result;
}

// Covers w by h tiles counted from the map's origin and skips places without a tile. The step
// costs are dropped after the last corner is written, so none worked out from the old heights
// remain.
void TileMap::setCornerHeights(int w, int h, float height)
{
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            if (Tile* tile = getTile(m_originX + i, m_originY + j)) {
                for (TileVertex* corner : tile->corners) {
                    corner->height = height;
                }
            }
        }
    }
    invalidateStepCosts();
}

void TileMap::resetGroundArea(int w, int h)
{
    const GroundType* grass = GroundType::find('g');
    if (!grass) {
        grass = GroundType::getBuiltIn('g');
    }
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            if (Tile* tile = getTile(m_originX + i, m_originY + j)) {
                for (TileVertex* corner : tile->corners) {
                    corner->ground = grass;
                    corner->level = 1;
                }
            }
        }
    }
    invalidateStepCosts();
}

// Both ends of the range are included: x = 4 with dx = 2 reads the vertices 4, 5 and 6. The result
// is 1000 when no vertex is found, and it is never higher.
float TileMap::getMinHeight(int x, int y, int dx, int dy) const
{
    float lowest = 1000.0f;
    for (int vx = x; vx <= x + dx; ++vx) {
        for (int vy = y; vy <= y + dy; ++vy) {
            if (const TileVertex* vertex = const_cast<TileMap*>(this)->getVertex(vx, vy)) {
                lowest = std::min(lowest, vertex->height);
            }
        }
    }
    return lowest;
}

float TileMap::getMinEffectiveHeight(int x, int y, int dx, int dy) const
{
    float lowest = 1000.0f;
    for (int vx = x; vx <= x + dx; ++vx) {
        for (int vy = y; vy <= y + dy; ++vy) {
            if (const TileVertex* vertex = const_cast<TileMap*>(this)->getVertex(vx, vy)) {
                lowest = std::min(lowest, vertex->getEffectiveHeight());
            }
        }
    }
    return lowest;
}

} // namespace game::map
