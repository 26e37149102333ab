// What the audio controller reads of the map's view: the tile map it shows and where the tiles lie
// in the view's layer points. The map scene's tile map layer implements it and hands itself to the
// controller while it shows a game.
#pragma once

#include "engine/math/Vec2.h"

namespace game::map {
class TileMap;
}

namespace audio {

struct AudioTile {
    int x = 0;
    int y = 0;
};

class AudioMapView {
public:
    virtual ~AudioMapView() = default;

    // The map the view shows; null before a map is set.
    virtual game::map::TileMap* getAudioTileMap() const = 0;
    // The tile under a layer point, not clamped to the map.
    virtual AudioTile audioTileAt(const cocos2d::Vec2& layerPoint) const = 0;
    // The layer point of a tile.
    virtual cocos2d::Vec2 audioTilePosition(int x, int y) const = 0;
};

} // namespace audio
