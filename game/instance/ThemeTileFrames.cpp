#include "game/instance/ThemeTileFrames.h"

#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"

namespace varnholt {

TileMetrics& getTileMetrics()
{
    static TileMetrics metrics;
    return metrics;
}

TileFrameTable& getTileFrameTable()
{
    static TileFrameTable table;
    return table;
}

void loadThemeTileFrames(game::GameInstance* game)
{
    const game::Theme* theme = game ? game->getTheme() : nullptr;
    if (!theme) {
        return;
    }
    TileMetrics& metrics = getTileMetrics();
    metrics.tileWidth = static_cast<int>(theme->tileWidth);
    metrics.tileHeight = static_cast<int>(theme->tileHeight);
    metrics.heightStep = static_cast<int>(theme->heightStep);
    TileFrameTable& table = getTileFrameTable();
    table.clear();
    for (const std::string& tileset : theme->tilesets) {
        table.loadFrameList(tileset);
    }
}

} // namespace varnholt
