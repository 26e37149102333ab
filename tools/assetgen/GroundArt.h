// Ground and growth: textured ground tiles whose corners blend between ground types, trees of the
// forests at their stages, fields at their growth stages, ore veins, and the small ambient objects
// of the map. Winter puts snow on the same shapes.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>

namespace assetgen {

// Ground types by key: 'g' grass, 'c' bare earth, 'p' the placement mark over grass, 's' street,
// 'w' water, 'r' rock, 'f' ploughed field, 'n' snow.
uint32_t groundColour(char type);
// An isometric tile w x h whose four corners (top, right, bottom, left) are of the given types;
// `variant` seeds the texture so that neighbouring tiles differ.
Raster paintGroundTile(const std::string& corners, int variant, int w, int h, bool winter = false);

// A tree group: `trees` trees; stage 0 full, 1 thinned, 2 cut to stumps, 3 saplings.
Raster paintForest(int w, int h, int trees, int stage, int variant, int frame, bool winter = false);
// A field of corn, hops or vines ('c', 'h', 'v') at stage 0 (sown) to 3 (ripe), or rotten.
Raster paintField(char kind, int stage, bool rotten, int frame, int w, int h);
// An ore ('o'), gold nugget ('n') or metal ('m') vein on the ground.
Raster paintVein(char kind, int frame, int w, int h);
// A small ambient object of the map by its name ("ambient_1x1_grass_00", "flowers_1x1_03", ...).
Raster paintAmbientObject(const std::string& name, int w, int h, bool winter);

} // namespace assetgen
