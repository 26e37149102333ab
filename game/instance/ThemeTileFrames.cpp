/*
 * Carries the current theme's tile sizes and sheet names over to the map layer. The metrics and
 * the loader pointer are process-wide state; the loader has to be installed before a theme is
 * loaded, since installing it later does not reload anything by itself.
 */
#include "game/instance/ThemeTileFrames.h"

#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"

namespace varnholt {

TileMetrics& getTileMetrics()
{
    static TileMetrics metrics;
    return metrics;
}

namespace {

TileFrameListLoader& loaderSlot()
{
    // A static inside a function is ready whenever it is first used, even from another static's
    // initialiser.
    static TileFrameListLoader loader = nullptr;
    return loader;
}

} // namespace

void setTileFrameListLoader(TileFrameListLoader loader)
{
    loaderSlot() = loader;
}

TileFrameListLoader getTileFrameListLoader()
{
    return loaderSlot();
}

void loadThemeTileFrames(game::GameInstance* game)
{
    const game::Theme* theme = game ? game->getTheme() : nullptr;
    if (!theme) {
        return;
    }
    // The metrics are written before the loader runs, so it already sees the new theme's sizes;
    // without a loader they still change.
    TileMetrics& metrics = getTileMetrics();
    metrics.tileWidth = static_cast<int>(theme->tileWidth);
    metrics.tileHeight = static_cast<int>(theme->tileHeight);
    metrics.heightStep = static_cast<int>(theme->heightStep);
    if (TileFrameListLoader loader = loaderSlot()) {
        loader(theme->tilesets);
    }
}

} // namespace varnholt
