#include "scenes/mapscene/TileMapProjection.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

cocos2d::Vec2 TileMapProjection::tileToPosition(float x, float y, float height) const
{
    const float s = static_cast<float>(w + h);
    const float ftw = static_cast<float>(tw);
    const float fth = static_cast<float>(th);
    const float px = (x - y) * ftw * 0.25f + s * ftw * 0.125f;
    const float py =
        (s * 0.5f - x - y) * fth * 0.25f + static_cast<float>(hs) * height * 0.5f + s * fth * 0.125f;
    return {px, py};
}

TileCoord TileMapProjection::positionToTile(const cocos2d::Vec2& point, bool clamp,
                                            const TileHeight& tileHeight) const
{
    // Invert the projection: u = x + y and v = x - y of the point on flat ground. The lowest
    // corner of tile (x, y) has exactly (x, y); its diamond covers (x - 1, x] x (y - 1, y].
    const float s = static_cast<float>(w + h);
    const float ftw = static_cast<float>(tw);
    const float fth = static_cast<float>(th);
    const float u = s - 4.0f * point.y / fth;
    const float v = 4.0f * point.x / ftw - s * 0.5f;
    const float fx = (u + v) * 0.5f;
    const float fy = (u - v) * 0.5f;
    int x = static_cast<int>(std::floor(fx)) + 1;
    int y = static_cast<int>(std::floor(fy)) + 1;
    auto clampToMap = [this](int& cx, int& cy) {
        cx = std::max(0, std::min(w - 1, cx));
        cy = std::max(0, std::min(h - 1, cy));
    };
    if (clamp) {
        clampToMap(x, y);
    }
    if (tileHeight) {
        for (int n = WalkedHeights - 1; n >= 0; --n) {
            const int tx = x + n;
            const int ty = y + n;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) {
                continue;
            }
            if (tileHeight(tx, ty) == static_cast<float>(n + 1)) {
                x = tx + 1;
                y = ty + 1;
                break;
            }
        }
    }
    if (clamp) {
        clampToMap(x, y);
    }
    return {x, y};
}

} // namespace game::scenes::mapscene
