// Integer tile coordinates and the eight direction codes of the map. A direction code follows
// the signs of a tile delta (dx, dy):
//     0 (-,-)  1 (-,0)  2 (-,+)  3 (0,+)  4 (+,+)  5 (+,0)  6 (+,-)  7 (0,-)  and -1 for (0,0).
// Odd codes are straight steps across an edge, even codes diagonal steps across a corner. The
// same codes name building sides, entrances, street-connection bits and unit facing.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace tinyxml2 {
class XMLElement;
}

namespace game::map {

struct Coordinate {
    std::int32_t x = 0;
    std::int32_t y = 0;

    Coordinate() = default;
    Coordinate(std::int32_t x, std::int32_t y) : x(x), y(y) {}

    bool operator==(const Coordinate& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Coordinate& other) const { return !(*this == other); }
    // Row by row: y first, then x.
    bool operator<(const Coordinate& other) const { return y != other.y ? y < other.y : x < other.x; }

    // The direction code of a delta; only the signs matter. -1 for (0, 0).
    static int toDirection(int dx, int dy);
    static int toDirection(const Coordinate& delta) { return toDirection(delta.x, delta.y); }
    // The offset of the direction scaled by length (diagonals are sqrt(2) times longer); (0, 0)
    // for a code outside 0..7.
    static std::pair<float, float> directionOffset(int direction, float length);
    static bool isStraight(int direction) { return direction >= 0 && direction <= 7 && (direction & 1) != 0; }

    // The eight neighbours, dx from -1 to +1 outer and dy from -1 to +1 inner; neighbours outside
    // the map are passed too.
    void forEachNeighbour(const std::function<void(const Coordinate&)>& callback) const;

    // The decimal attributes "x" and "y"; (-1, -1) when either is missing.
    static Coordinate readCoordinate(const tinyxml2::XMLElement* element);
};

// The tile of a float map position: each part plus 0.5, truncated toward zero.
inline std::int32_t roundToTile(float value)
{
    return static_cast<std::int32_t>(value + 0.5f);
}

} // namespace game::map
