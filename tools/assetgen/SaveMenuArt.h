// The pictures of the save, load and new-game pages and of the options window's tabs: the disc of
// the save slots, the delete cross, the play arrow, the mode icons (each its own shape: a flag for
// scenarios, a bucket and spade for the sandbox, an open book for the tutorial, a flame for the
// test maps, a framed square for the map size), the three difficulty
// faces, the options tab icons and the options category's background.
#pragma once

#include "tools/assetgen/Canvas.h"

#include <string>
#include <utility>
#include <vector>

namespace assetgen::menus {

// Every picture by its frame name.
std::vector<std::pair<std::string, Raster>> paintSaveMenuFrames();

} // namespace assetgen::menus
