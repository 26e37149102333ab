/*
 * Maps tile deltas to the eight direction codes and back, walks a tile's neighbours and reads a
 * coordinate from XML. toDirection and directionOffset spell out the same table by hand, so a
 * change to one must be mirrored in the other: code 6 gives (a, -a), whose signs lead back to 6
 * for a positive a.
 */
#include "game/world/Coordinate.h"

#include <tinyxml2.h>

namespace game::map {

int Coordinate::toDirection(int dx, int dy)
{
    if (dx < 0) {
        return dy < 0 ? 0 : (dy == 0 ? 1 : 2);
    }
    if (dx == 0) {
        return dy < 0 ? 7 : (dy == 0 ? -1 : 3);
    }
    return dy < 0 ? 6 : (dy == 0 ? 5 : 4);
}

std::pair<float, float> Coordinate::directionOffset(int direction, float a)
{
    switch (direction) {
    case 0:
        return {-a, -a};
    case 1:
        return {-a, 0.0f};
    case 2:
        return {-a, a};
    case 3:
        return {0.0f, a};
    case 4:
        return {a, a};
    case 5:
        return {a, 0.0f};
    case 6:
        return {a, -a};
    case 7:
        return {0.0f, -a};
    default:
        return {0.0f, 0.0f};
    }
}

void Coordinate::forEachNeighbour(const std::function<void(const Coordinate&)>& callback) const
{
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx != 0 || dy != 0) {
                callback(Coordinate(x + dx, y + dy));
            }
        }
    }
}

Coordinate Coordinate::readCoordinate(const tinyxml2::XMLElement* element)
{
    int x = 0;
    int y = 0;
    if (element == nullptr || element->QueryIntAttribute("x", &x) != tinyxml2::XML_SUCCESS ||
        element->QueryIntAttribute("y", &y) != tinyxml2::XML_SUCCESS) {
        // A half-read pair is never returned: x="5" without a usable y gives (-1, -1), not (5, 0).
        return Coordinate(-1, -1);
    }
    return Coordinate(x, y);
}

} // namespace game::map
