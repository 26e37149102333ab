// The vertex operations of a tile map, relative to its origin: heights and ground of vertex
// rectangles and the pattern tests of the ambient objects.
#pragma once

#include <string>

namespace game::map {

class GroundType;
class TileMap;

class TileMapGround {
public:
    explicit TileMapGround(TileMap* map) : m_map(map) {}

    void setVertexHeights(int w, int h, float height);
    void setVertexGround(int x, int y, int w, int h, const GroundType* ground, int level);
    // The vertex at (x + i, y + j) is compared with the pattern character at j * w + i, or with
    // the only character of a one-character pattern: '0' the lowest height L of the rectangle,
    // '1'..'9' L + 1 / digit. False when the rectangle leaves the vertex grid.
    bool matchesHeightPattern(int x, int y, int w, int h, const std::string& pattern) const;
    bool matchesGroundPattern(int x, int y, int w, int h, const std::string& groundPattern,
                              const std::string& levelPattern) const;

private:
    bool rectangleOnGrid(int x, int y, int w, int h) const;

    TileMap* m_map;
};

} // namespace game::map
