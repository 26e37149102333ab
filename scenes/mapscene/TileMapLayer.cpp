#include "scenes/mapscene/TileMapLayer.h"

#include <cmath>

namespace game::scenes::mapscene {

TileMapLayer::TileMapLayer(game::map::TileMap* tileMap, float tileWidth, float tileHeight)
    : tileMap(tileMap), tileWidth(tileWidth > 0.0f ? tileWidth : 1.0f),
      tileHeight(tileHeight > 0.0f ? tileHeight : 1.0f)
{
}

cocos2d::Vec2 TileMapLayer::getTilePosition(int tileX, int tileY) const
{
    return cocos2d::Vec2(float(tileX - tileY) * tileWidth * 0.5f, -float(tileX + tileY) * tileHeight * 0.5f);
}

game::map::Coordinate TileMapLayer::positionToTile(float x, float y) const
{
    const float u = x / (tileWidth * 0.5f);
    const float v = -y / (tileHeight * 0.5f);
    return game::map::Coordinate{int(std::floor((u + v) * 0.5f + 0.5f)),
                                 int(std::floor((v - u) * 0.5f + 0.5f))};
}

} // namespace game::scenes::mapscene
