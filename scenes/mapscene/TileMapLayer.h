// The map node of a running game, as far as the game audio needs it today: the tile map it shows
// and the conversion between layer points and tiles on the isometric grid (tile (0, 0) at the
// layer's origin, x growing to the lower right and y to the lower left). The camera, input and
// render layers join it with the map scene.
#pragma once

#include "engine/math/Vec2.h"
#include "game/world/Coordinate.h"

namespace game::map {
class TileMap;
}

namespace game::scenes::mapscene {

class TileMapLayer {
public:
    TileMapLayer(game::map::TileMap* tileMap, float tileWidth, float tileHeight);

    game::map::TileMap* getTileMap() const { return tileMap; }
    float getTileWidth() const { return tileWidth; }
    float getTileHeight() const { return tileHeight; }

    // The centre of the tile in layer points.
    cocos2d::Vec2 getTilePosition(int tileX, int tileY) const;
    // The tile whose diamond holds the layer point; not limited to the map.
    game::map::Coordinate positionToTile(float x, float y) const;

private:
    game::map::TileMap* tileMap;
    float tileWidth;
    float tileHeight;
};

} // namespace game::scenes::mapscene
