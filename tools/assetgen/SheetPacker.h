// Packs named frames onto one simple XML sprite sheet (a PNG and a "TextureAtlas" description
// beside it): in shelves, the tallest frames first, each frame on the first shelf with room left;
// the description lists the frames in the order given.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>
#include <utility>
#include <vector>

namespace assetgen {

struct SheetFrame {
    std::string name;
    Raster raster;
};

// Where each frame goes on a sheet `width` wide, `gap` empty pixels between neighbours, in the
// order of `sizes` (width, height); empty when a frame is wider than the sheet. `height` receives
// what the frames need, rounded up to a multiple of four.
struct SheetPlace {
    int x = 0;
    int y = 0;
};
std::vector<SheetPlace> packSheet(const std::vector<std::pair<int, int>>& sizes, int width, int gap,
                                  int* height);

// Writes relBase + ".png" and relBase + ".xml"; the sheet is `width` wide and as high as the
// frames need, rounded up to a multiple of four.
bool writeSpriteSheet(Context& ctx, const std::string& relBase, const std::vector<SheetFrame>& frames,
                      int width, int gap = 1);

} // namespace assetgen
