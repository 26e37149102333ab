// The map layer's global tile metrics and its table of ground tile frames, both taken from the
// current theme on every game load and theme switch. The table itself belongs to the map scene's
// render library, which installs the loader below at start-up; the model only names the sheets.
#pragma once

#include <string>
#include <vector>

namespace game {
class GameInstance;
}

namespace varnholt {

struct TileMetrics {
    int tileWidth = 64;
    int tileHeight = 32;
    int heightStep = 32;
};

TileMetrics& getTileMetrics();

// Empties the tile frame table and reads the frame list of each sheet, in order.
using TileFrameListLoader = void (*)(const std::vector<std::string>& sheets);
// A later call replaces the loader; null removes it.
void setTileFrameListLoader(TileFrameListLoader loader);
TileFrameListLoader getTileFrameListLoader();

// The current theme's metrics (truncated to whole pixels) into the global metrics, and the
// table reloaded from the frame list of each of the theme's tile sets (when a loader is
// installed). Nothing without a theme.
void loadThemeTileFrames(game::GameInstance* game);

} // namespace varnholt
