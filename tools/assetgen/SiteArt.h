// The ground of construction sites and the piles that torn-down buildings leave.
//
// A site's patch is laid from 1 x 1 diamond pieces named like the map's ground pieces, one key per
// corner: 'c' bare, dug earth, 'p' the placeholder's reservation mark, 'g' the ground around. A
// piece paints only its bare or marked part and leaves the 'g' part clear, so the map's own
// ground (grass of any level, snow in winter) shows through and the patch blends into whatever
// lies around it. Bare middle pieces come in variants with what a building site holds: a dug
// pit, stacked planks, a laid foundation course, a stone heap, a trench, a sawhorse.
//
// A ruin pile stands on one tile: a diamond of scattered rubble filling the tile, with a heap of
// stones, a broken wall stub or fallen beams on it, one look per variant.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>

namespace assetgen {

// `corners` holds four keys in corner order (0,0), (1,0), (0,1), (1,1); the piece is a diamond
// that fills `width` x `height`.
Raster paintSitePiece(const std::string& corners, int variant, int width, int height);

// A ruin pile of the given variant (0 to 4) in a picture `width` wide whose bottom `width / 2`
// rows are the tile's diamond.
Raster paintRuinPile(int variant, int width, int height);

// A worker of a construction site at his task, for the animations "build_00" to "build_05":
// digging (0), sawing (1), hammering at a post (2), carrying a stone (3), mixing mortar (4),
// measuring with a staff (5).
Raster paintBuilder(int task, int frame, int width, int height);

} // namespace assetgen
