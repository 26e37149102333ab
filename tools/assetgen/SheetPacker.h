// Packs named frames onto one simple XML sprite sheet (a PNG and a "TextureAtlas" description
// beside it), row by row in the order given.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>
#include <vector>

namespace assetgen {

struct SheetFrame {
    std::string name;
    Raster raster;
};

// Writes relBase + ".png" and relBase + ".xml"; the sheet is `width` wide and as high as the
// frames need, rounded up to a multiple of four.
bool writeSpriteSheet(Context& ctx, const std::string& relBase, const std::vector<SheetFrame>& frames,
                      int width);

} // namespace assetgen
