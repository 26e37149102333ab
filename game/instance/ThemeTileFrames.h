// The map layer's global tile metrics and its table of ground tile frames, both taken from the
// current theme on every game load and theme switch. Until the map layer draws the ground, the
// table only keeps the names of the frame lists it was asked to load, in order.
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

class TileFrameTable {
public:
    void clear() { m_frameLists.clear(); }
    void loadFrameList(const std::string& name) { m_frameLists.push_back(name); }
    const std::vector<std::string>& getFrameLists() const { return m_frameLists; }

private:
    std::vector<std::string> m_frameLists;
};

TileFrameTable& getTileFrameTable();

// The current theme's metrics (truncated to whole pixels) into the global metrics, and the
// table reloaded from the frame list of each of the theme's tile sets. Nothing without a theme.
void loadThemeTileFrames(game::GameInstance* game);

} // namespace varnholt
