/*
 * Builds, trims and checks paths, and reshapes them for walking. Points are floats, but the
 * walking test, the end adjustment and the sideways shift all reason about the rounded tiles. The
 * shifts are therefore kept below half a tile, so that a point at a whole-number position still
 * rounds to its own tile afterwards.
 */
#include "game/world/Path.h"

#include "game/world/Building.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"

#include <algorithm>
#include <cmath>

namespace game::map {

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

Path::Path(const Coordinate& from, const Coordinate& to)
{
    Coordinate at = from;
    append(at);
    // Each part moves by at most 1 and stops once it matches. From (0,0) to (3,1) the points are
    // (0,0), (1,1), (2,1), (3,1); equal ends give a single point.
    while (at != to) {
        at.x += sign(to.x - at.x);
        at.y += sign(to.y - at.y);
        append(at);
    }
}

Path Path::reversed() const
{
    Path copy;
    copy.m_points.assign(m_points.rbegin(), m_points.rend());
    return copy;
}

void Path::removeLast(int n)
{
    if (n <= 0) {
        return;
    }
    const size_t count = std::min(static_cast<size_t>(n), m_points.size());
    m_points.resize(m_points.size() - count);
}

Coordinate Path::tileAt(int i) const
{
    const Point& p = m_points[static_cast<size_t>(i)];
    return Coordinate(roundToTile(p.first), roundToTile(p.second));
}

bool Path::isWalkable(const TileMap& map, int pathFlags) const
{
    if (m_points.empty()) {
        return false;
    }
    const int last = size() - 1;
    const Coordinate end = tileAt(last);
    for (int i = 0; i < last; ++i) {
        const Coordinate a = tileAt(i);
        const Coordinate b = tileAt(i + 1);
        // The destination is recognised by tile, not by index, so an earlier step onto the last
        // point's tile counts as entering it too. A path of one point has no steps and passes.
        if (!map.getStepCost(a.x, a.y, b.x, b.y, b == end, pathFlags)) {
            return false;
        }
    }
    return true;
}

namespace {

// Moves `point` 0.4999 of a tile toward `neighbour` when the rules allow it.
void adjustEnd(TileMap& map, Path::Point& point, const Path::Point& neighbour)
{
    const Coordinate own(roundToTile(point.first), roundToTile(point.second));
    const Coordinate next(roundToTile(neighbour.first), roundToTile(neighbour.second));
    const Tile* nextTile = map.getTile(next.x, next.y);
    if (nextTile && nextTile->building && !nextTile->building->isPassable(nextTile, 0)) {
        return;
    }
    const Tile* ownTile = map.getTile(own.x, own.y);
    if (!ownTile || !ownTile->building) {
        return;
    }
    // A diagonal neighbour would push the point toward a corner of the tile, so it stays where it
    // is.
    if (own.x != next.x && own.y != next.y) {
        return;
    }
    // Just under half a tile, so the point reaches the edge without changing tiles: 5 becomes
    // 5.4999 or 4.5001, and both still round to 5.
    constexpr float Shift = 0.4999f;
    const float dx = neighbour.first - point.first;
    const float dy = neighbour.second - point.second;
    point.first += dx > 0.0f ? Shift : (dx < 0.0f ? -Shift : 0.0f);
    point.second += dy > 0.0f ? Shift : (dy < 0.0f ? -Shift : 0.0f);
}

} // namespace

void Path::adjustEnds(TileMap& map)
{
    if (m_points.size() < 2) {
        return;
    }
    const size_t n = m_points.size();
    adjustEnd(map, m_points[0], m_points[1]);
    adjustEnd(map, m_points[n - 1], m_points[n - 2]);
}

void Path::randomizeOffsets()
{
    // Both values are drawn before the empty check, so every call advances the generator equally.
    // The bit picks the side, and r lies from 0 up to but not including 0.25.
    const bool side = (~nextRandomRawStep() & 1u) != 0;
    const double r = static_cast<double>(nextRandomUInt32()) * (1.0 / 4294967296.0) * 0.25;
    if (m_points.empty()) {
        return;
    }
    static constexpr int BaseAngle[8] = {0, 315, 270, 225, 180, 135, 90, 45};
    const Coordinate end = tileAt(size() - 1);
    double offsetX = 0.0;
    double offsetY = 0.0;
    int lastDirection = -1;
    Coordinate previous = tileAt(0);
    for (Point& point : m_points) {
        const Coordinate tile(roundToTile(point.first), roundToTile(point.second));
        // Stops at the first point on the final tile, which leaves the arrival point unshifted; a
        // path that starts on that tile is not shifted at all.
        if (tile == end) {
            break;
        }
        const int direction = Coordinate::toDirection(tile.x - previous.x, tile.y - previous.y);
        // The offset is kept while the direction stays the same, so a straight stretch shifts as a
        // whole. With base angle 0, side true and r = 0.2, the angle is 90 degrees and (3,5)
        // becomes about (3.2,5).
        if (direction != lastDirection) {
            lastDirection = direction;
            const int base = direction >= 0 && direction <= 7 ? BaseAngle[direction] : 0;
            const int degrees = (base + (side ? 90 : 270)) % 360;
            const double angle = degrees * 3.14159265358979323846 / 180.0;
            offsetX = std::sin(angle) * r;
            offsetY = std::cos(angle) * r;
        }
        point.first = static_cast<float>(point.first + offsetX);
        point.second = static_cast<float>(point.second - offsetY);
        previous = Coordinate(roundToTile(point.first), roundToTile(point.second));
    }
}

} // namespace game::map
