// Stand-in for the map scene's tile layout: the ground frame of each tile of a (small) tile map,
// named "tile_1x1_" + the ground keys of its four corners + "_1_0_" + a two-digit variant. The
// variant is picked from those the loaded sprite frames offer, by tile position, so the same map
// always lays out the same way. Tiles without any frame are left out. The sprite frame of a
// placement is its name followed by ".png".
#pragma once

#include <string>
#include <vector>

namespace game::map {
class TileMap;
}

namespace varnholt {

struct TilePlacement {
    int x = 0;
    int y = 0;
    std::string frame;
};

std::vector<TilePlacement> createTileLayout(game::map::TileMap& map);

} // namespace varnholt
