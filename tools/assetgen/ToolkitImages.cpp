// The UI toolkit's placeholders, each written as "images/ui/<name>" and as a frame of the UI sheet
// "images/ui/toolkit": the bordered frames of windows, popups, drop-downs, tooltips and the tab
// panel (their images reach beyond the frame by its outsets, so the border line lies outside the
// content and the nine-slice thirds equal the outsets), the dividers, the label and bar
// backgrounds, the corner ornaments (asymmetric, so that their mirror images differ), and the
// happiness and loading bars with their backgrounds.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

// A frame image: `outH` and `outV` (left/right, top/bottom) are the outsets; the outer part holds
// a soft shadow and a border line of `line` pixels ending at the inset; the middle is the panel.
Raster borderImage(int outLeft, int outRight, int outTop, int outBottom, int middle, int line,
                   uint32_t border, uint32_t panel)
{
    const int w = outLeft + middle + outRight;
    const int h = outTop + middle + outBottom;
    Raster r(w, h, 0);
    // Shadow: fades in toward the border.
    const int shadow = std::min({outLeft, outRight, outTop}) - line;
    for (int i = 0; i < shadow; ++i) {
        const uint8_t a = uint8_t(8 + 100 * i / std::max(1, shadow));
        r.strokeRect(outLeft - line - shadow + i, outTop - line - shadow + i,
                     w - outLeft - outRight + 2 * (line + shadow - i),
                     h - outTop - outBottom + 2 * (line + shadow - i), 1, rgba(0, 0, 0, a));
    }
    r.fillRect(outLeft - line, outTop - line, w - outLeft - outRight + 2 * line,
               h - outTop - outBottom + 2 * line, border);
    // A lighter inner rim, then the panel.
    r.fillRect(outLeft - 2, outTop - 2, w - outLeft - outRight + 4, h - outTop - outBottom + 4,
               rgba(250, 226, 160));
    r.fillRect(outLeft, outTop, w - outLeft - outRight, h - outTop - outBottom, panel);
    return r;
}

Raster divider(int w, int h, uint32_t colour, bool faded)
{
    Raster r(w, h, 0);
    for (int x = 0; x < w; ++x) {
        const float edge = std::min(x, w - 1 - x) / float(w / 4);
        const uint8_t a = faded ? uint8_t(std::min(1.0f, edge) * 255.0f) : 255;
        for (int y = 0; y < h; ++y) {
            const bool rim = y == 0 || y == h - 1;
            const uint32_t c = rim && h > 4 ? rgba(90, 60, 30) : colour;
            r.set(x, y, (c & 0xFFFFFF00u) | uint32_t(std::min<int>(a, int(c & 0xFF))));
        }
    }
    return r;
}

// A corner ornament pointing into the lower left corner: a thick L, a curl on its long arm only
// and a jewel off the diagonal, so that its mirror images differ from it.
Raster ornament(int size, uint32_t gold, uint32_t jewel)
{
    Raster r(size, size, 0);
    const int t = std::max(3, size / 8);
    r.fillRect(0, size - t, size, t, gold);                  // long arm along the bottom
    r.fillRect(0, size / 3, t, size - size / 3, gold);       // short arm up the left side
    r.fillCircle(size - t, size - t * 2.5f, t * 1.2f, gold); // curl at the end of the long arm
    r.fillCircle(size * 0.35f, size * 0.62f, t * 1.1f, jewel);
    return r;
}

// The same ornament turned to point into the upper left corner (the popup's upper image).
Raster flippedVertically(const Raster& src)
{
    Raster r(src.width, src.height, 0);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            r.set(x, src.height - 1 - y, src.get(x, y));
        }
    }
    return r;
}

Raster bar(int w, int h, uint32_t fill, uint32_t rim)
{
    Raster r(w, h, rim);
    r.fillRect(1, 1, w - 2, h - 2, fill);
    r.fillRect(1, 1, w - 2, std::max(1, h / 4), rgba(255, 255, 255, 90));
    return r;
}

bool generateToolkitImages(assetgen::Context& ctx)
{
    const uint32_t gold = rgba(196, 150, 70);
    const uint32_t panel = rgba(34, 40, 62, 235);
    std::vector<assetgen::SheetFrame> frames = {
        {"window_border.png", borderImage(29, 29, 29, 29, 29, 6, gold, panel)},
        // Popups, drop-down lists and tips stand over pages full of text: their panels are
        // opaque, so nothing of the page shows through.
        {"popup_border.png", borderImage(29, 29, 29, 29, 29, 6, rgba(170, 120, 60), rgba(52, 44, 40))},
        {"dropdown_box_border_03.png", borderImage(5, 5, 5, 5, 5, 3, gold, rgba(28, 30, 44))},
        {"tooltip_background.png", borderImage(13, 13, 13, 13, 13, 4, rgba(150, 140, 120), rgba(20, 20, 26))},
        {"tab_normal.png", borderImage(15, 15, 16, 0, 16, 4, gold, panel)},
        {"devider_big.png", divider(64, 8, gold, false)},
        {"devider_normal.png", divider(64, 4, gold, false)},
        {"divider_faded.png", divider(64, 4, rgba(230, 220, 200), true)},
        {"short_lable_bg.png", bar(64, 24, rgba(60, 50, 40, 220), rgba(150, 120, 80))},
        {"hud_resource_bar.png", bar(48, 24, rgba(40, 36, 30, 220), rgba(170, 140, 90))},
        {"screen_ornament_small.png", ornament(24, gold, rgba(60, 140, 220))},
        {"screen_ornament_big.png", ornament(40, gold, rgba(200, 50, 50))},
        {"popup_ornament_01.png", ornament(24, rgba(200, 170, 110), rgba(80, 180, 90))},
        {"popup_ornament_02.png", flippedVertically(ornament(24, rgba(200, 170, 110), rgba(80, 180, 90)))},
        {"happiness_bar.png", bar(30, 12, rgba(240, 240, 240), rgba(200, 200, 200))},
        {"happiness_bar_bg.png", bar(104, 16, rgba(30, 30, 36, 220), rgba(120, 110, 90))},
        {"loadingscreen_loading_bar.png", bar(30, 14, rgba(230, 190, 80), rgba(160, 120, 40))},
        {"loadingscreen_loading_bar_bg.png", bar(300, 20, rgba(24, 24, 30, 230), rgba(140, 120, 90))},
    };
    bool ok = true;
    for (const assetgen::SheetFrame& frame : frames) {
        ok = ctx.writePng("images/ui/" + frame.name, frame.raster) && ok;
    }
    return assetgen::writeSpriteSheet(ctx, "images/ui/toolkit", frames, 512) && ok;
}

} // namespace

ASSETGEN_REGISTER("ui_toolkit_images", generateToolkitImages);
