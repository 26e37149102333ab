// Draws a frame of the building and object sheets from its name alone: building pictures and
// their overlays, construction stages, ruins, ground tiles, forests, fields, veins, work
// animations and the small markers and effects around buildings. `hint` is the colour the frame
// is known by (the key colour of an animation), used where the name says little.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>

namespace assetgen {

Raster paintNamedFrame(const std::string& name, int w, int h, uint32_t hint);

// A small looping animation by its name: smoke, flames, sparks, water, a worker's tool.
Raster paintAnimationFrame(const std::string& name, int w, int h, int frame, uint32_t hint);

// A decoration ("deco_statue_00", "berry_bushes_00", ...).
Raster paintDecoration(const std::string& base, int w, int h);

} // namespace assetgen
