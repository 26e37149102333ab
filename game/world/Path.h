// A path on the tile map: an ordered list of float positions in tile units. The path finder
// appends tile positions; a unit taking a path over moves its ends to the building edges
// (adjustEnds) and shifts its points sideways (randomizeOffsets) so that units do not walk in
// single file.
#pragma once

#include "game/world/Coordinate.h"

#include <utility>
#include <vector>

namespace game::map {

class TileMap;

class Path {
public:
    using Point = std::pair<float, float>;

    Path() = default;
    // The straight line from one tile to another, both included: diagonal steps while x and y
    // both differ, then straight ones.
    Path(const Coordinate& from, const Coordinate& to);

    Path reversed() const;
    void append(const Coordinate& tile) { append(static_cast<float>(tile.x), static_cast<float>(tile.y)); }
    void append(float x, float y) { m_points.emplace_back(x, y); }
    // Removes min(n, size) points from the end.
    void removeLast(int n);
    void clear() { m_points.clear(); }

    bool empty() const { return m_points.empty(); }
    int size() const { return static_cast<int>(m_points.size()); }
    const Point& operator[](int i) const { return m_points[static_cast<size_t>(i)]; }
    Point& operator[](int i) { return m_points[static_cast<size_t>(i)]; }
    const Point& front() const { return m_points.front(); }
    const Point& back() const { return m_points.back(); }
    const std::vector<Point>& getPoints() const { return m_points; }
    // The tile of a point (each part rounded).
    Coordinate tileAt(int i) const;
    bool operator==(const Path& other) const { return m_points == other.m_points; }

    // Every step between consecutive points passes the step test; the step onto the last
    // point's tile counts as entering the destination. False for an empty path.
    bool isWalkable(const TileMap& map, int pathFlags) const;
    // Moves each end 0.4999 of a tile toward its neighbour point when the end stands on a
    // building and the neighbour does not stand on an impassable one, along a row or column.
    void adjustEnds(TileMap& map);
    // Shifts the points by a random sideways offset that changes with the walking direction.
    // Draws one raw generator step and one 32-bit value.
    void randomizeOffsets();

private:
    std::vector<Point> m_points;
};

} // namespace game::map
