// The frames that the main menu's windows show as well as the map's HUD and menus: the quest and
// scenario check markers (empty, done, failed), the one-sided fade behind the HUD toolbar and a
// save slot's picture, and the panel behind a group selection and a save slot's placeholder. They
// belong to the window sheet "images/ui/window_ui", which the game loads at start, and to no other
// sheet: a frame name in two sheets is replaced by the one loaded last and goes with either.
#pragma once

#include "tools/assetgen/Canvas.h"

#include <string>
#include <utility>
#include <vector>

namespace assetgen::shared {

// Every picture by its frame name.
std::vector<std::pair<std::string, Raster>> paintSharedWindowFrames();

// The group selection's panel, drawn with the notifications' rounded panels.
Raster paintGroupSelectionBackground();

} // namespace assetgen::shared
