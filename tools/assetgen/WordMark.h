// The game's word mark: its name in bold serif capitals, cream with a dark shadow, on a dark
// walnut plaque framed in gold. The loading screens' title card and the main menu's logo both
// carry it, so the game shows one face wherever it names itself.
#pragma once

#include "tools/assetgen/AssetGen.h"

namespace assetgen {

// The plaque fills the raster; the name is as large as fits with a margin.
Raster paintWordMark(int width, int height);

// The colours of the mark, for tests and for art that sits beside it.
constexpr uint32_t kWordMarkText = rgba(250, 236, 200);
constexpr uint32_t kWordMarkGold = rgba(214, 176, 92);

} // namespace assetgen
