// Placeholder art for the window: the mouse cursor and the window icon.
#include "tools/assetgen/AssetGen.h"

namespace {

bool generateCursor(assetgen::Context& ctx)
{
    // An arrow pointing to the top-left corner, dark outline on a light fill.
    assetgen::Raster r(32, 32, 0);
    const uint32_t outline = assetgen::rgba(40, 30, 20);
    const uint32_t fill = assetgen::rgba(240, 225, 190);
    for (int y = 0; y < 22; ++y) {
        int width = y * 2 / 3 + 1;
        for (int x = 0; x <= width; ++x) {
            bool edge = x == 0 || x == width || y == 21;
            r.set(x, y, edge ? outline : fill);
        }
    }
    for (int i = 0; i < 9; ++i) {
        r.fillRect(6 + i / 2, 18 + i, 3, 1, outline);
    }
    return ctx.writePng("images/hud/cursor.png", r);
}

bool generateWindowIcon(assetgen::Context& ctx)
{
    // A small house on a green field.
    assetgen::Raster r(64, 64, assetgen::rgba(90, 150, 70));
    r.fillRect(0, 0, 64, 30, assetgen::rgba(120, 170, 220));
    r.fillRect(16, 30, 32, 24, assetgen::rgba(200, 170, 120));
    for (int y = 0; y < 16; ++y) {
        r.fillRect(32 - 2 * y - 2, 14 + y, 4 * y + 4, 1, assetgen::rgba(160, 50, 40));
    }
    r.fillRect(28, 40, 8, 14, assetgen::rgba(90, 60, 30));
    r.strokeRect(0, 0, 64, 64, 2, assetgen::rgba(40, 30, 20));
    return ctx.writePng("images/hud/window_icon.png", r);
}

} // namespace

ASSETGEN_REGISTER("hud_cursor", generateCursor);
ASSETGEN_REGISTER("hud_window_icon", generateWindowIcon);
