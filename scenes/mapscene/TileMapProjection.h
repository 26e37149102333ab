// The map's projection, free of GL: tile coordinates to layer points and back. Tile (x, y) is
// drawn as a diamond whose lowest corner is tileToPosition(x, y, 0); the diamond reaches tw / 4
// to either side and th / 2 up. Ground heights raise a point by hs / 2 per unit.
#pragma once

#include "engine/math/Vec2.h"

#include <functional>

namespace game::scenes::mapscene {

struct TileCoord {
    int x = 0;
    int y = 0;
    bool operator==(const TileCoord& other) const { return x == other.x && y == other.y; }
};

class TileMapProjection {
public:
    // The ground heights above level ground that positionToTile walks up (1 to this).
    static constexpr int WalkedHeights = 6;

    TileMapProjection() = default;
    TileMapProjection(int mapWidth, int mapHeight, int tileWidth, int tileHeight, int heightStep)
        : w(mapWidth), h(mapHeight), tw(tileWidth), th(tileHeight), hs(heightStep)
    {
    }

    cocos2d::Vec2 tileToPosition(float x, float y, float height) const;

    // The lowest corner height of a tile of the map (callers answer only for tiles on the map).
    using TileHeight = std::function<float(int x, int y)>;

    // The tile whose diamond holds the point, on any map, then walked up the diagonal over raised
    // ground (a tile of height n + 1 shows n + 1 steps further). With clamp the result lies on
    // the map, also after the walk.
    TileCoord positionToTile(const cocos2d::Vec2& point, bool clamp, const TileHeight& tileHeight = {}) const;

    int mapWidth() const { return w; }
    int mapHeight() const { return h; }
    int tileWidth() const { return tw; }
    int tileHeight() const { return th; }
    int heightStep() const { return hs; }

private:
    int w = 0;
    int h = 0;
    int tw = 64;
    int th = 32;
    int hs = 32;
};

} // namespace game::scenes::mapscene
