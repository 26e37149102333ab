// The map's input images: the white tile the coverage overlay tints ("tile_overlay_white.png", a
// diamond of one tile drawn at half size), the gamepad cursor and its outline, the erase brush's
// cursor, the tax coin over residences, and the tooltip arrow, on "images/hud/map_input".
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SheetPacker.h"

#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Pt;
using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

constexpr double kTau = 6.28318530717959;

Raster tileOverlay()
{
    // 64 x 32: the diamond of one tile (32 x 16 points) at the overlay's scale of one half.
    Canvas c(64, 32);
    c.fill({{32, 0}, {64, 16}, {32, 32}, {0, 16}}, rgba(255, 255, 255));
    return c.toRaster();
}

void diamondRing(Canvas& c, double w, double h, double inset, uint32_t colour, double width)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2, inset);
    cairo_line_to(cr, w - inset, h / 2);
    cairo_line_to(cr, w / 2, h - inset);
    cairo_line_to(cr, inset, h / 2);
    cairo_close_path(cr);
    c.setColour(colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

Raster selector(bool outline)
{
    Canvas c(96, 48);
    if (outline) {
        diamondRing(c, 96, 48, 3, rgba(255, 255, 255), 5);
    } else {
        diamondRing(c, 96, 48, 6, rgba(255, 255, 255), 3);
        // Corner ticks that read as a cursor at any zoom.
        for (const auto& [x, y] :
             std::vector<std::pair<double, double>>{{48, 10}, {82, 24}, {48, 38}, {14, 24}}) {
            c.disc(x, y, 2.5, rgba(255, 255, 255));
        }
    }
    return c.toRaster();
}

Raster eraseSelector()
{
    Canvas c(96, 96);
    c.disc(48, 48, 40, rgba(255, 255, 255, 90));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, 48, 48, 40, 0, kTau);
    c.setColour(rgba(255, 255, 255));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    c.line({30, 30}, {66, 66}, rgba(255, 255, 255), 6);
    c.line({66, 30}, {30, 66}, rgba(255, 255, 255), 6);
    return c.toRaster();
}

Raster taxCoin()
{
    Canvas c(24, 24);
    c.disc(12, 12, 11, rgba(120, 80, 20));
    c.disc(12, 12, 9, rgba(240, 196, 60));
    c.disc(12, 12, 5, rgba(255, 226, 120));
    c.rect(11, 6, 2, 12, rgba(150, 100, 20));
    return c.toRaster();
}

Raster tooltipArrow()
{
    Canvas c(16, 12);
    c.fillStroke({{0, 0}, {16, 0}, {8, 11}}, rgba(60, 46, 32), rgba(28, 20, 14), 1);
    return c.toRaster();
}

bool generateMapInputSheet(assetgen::Context& ctx)
{
    const std::vector<SheetFrame> frames = {
        {"tile_overlay_white.png", tileOverlay()},
        {"map_selector.png", selector(false)},
        {"map_selector_outline.png", selector(true)},
        {"map_delete_selector.png", eraseSelector()},
        {"coin_tax.0.png", taxCoin()},
        {"hud_tooltip_arrow.png", tooltipArrow()},
    };
    return assetgen::writeSpriteSheet(ctx, "images/hud/map_input", frames, 256);
}

} // namespace

ASSETGEN_REGISTER("map_input_sheet", generateMapInputSheet);
