/*
 * Paints the check boxes and the fade on Cairo canvases and returns them as rasters paired with
 * their frame names, along with the panel from paintGroupSelectionBackground.
 */
#include "tools/assetgen/SharedWindowFrames.h"

#include "tools/assetgen/AssetGen.h"

#include <cairo.h>

namespace assetgen::shared {

namespace {

// 0 empty, 1 done (a green tick), 2 failed (a red cross), in a small framed box.
Raster checkMarker(int kind)
{
    Canvas c(28, 28);
    // Each rectangle sits 2 pixels further in than the last, so a ring of each stays visible, and
    // 2 + 24 + 2 = 28 leaves a clear margin.
    c.rect(2, 2, 24, 24, rgba(40, 34, 28, 230));
    c.rect(4, 4, 20, 20, rgba(235, 225, 200));
    c.rect(6, 6, 16, 16, rgba(70, 60, 50, 220));
    if (kind == 1) {
        c.line({7, 14}, {12, 20}, rgba(90, 220, 90), 3.5);
        c.line({12, 20}, {22, 7}, rgba(90, 220, 90), 3.5);
    } else if (kind == 2) {
        c.line({8, 8}, {20, 20}, rgba(230, 70, 60), 3.5);
        c.line({20, 8}, {8, 20}, rgba(230, 70, 60), 3.5);
    }
    return c.toRaster();
}

// Dark on the left, clear on the right.
Raster fadeOneSide()
{
    Canvas c(160, 220);
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 160, 0);
    // Both stops share one colour and only alpha falls, to 0.375 at x = 80, so the tint stays
    // even.
    cairo_pattern_add_color_stop_rgba(fade, 0, 0.08, 0.05, 0.03, 0.75);
    cairo_pattern_add_color_stop_rgba(fade, 1, 0.08, 0.05, 0.03, 0.0);
    cairo_set_source(c.cr(), fade);
    cairo_paint(c.cr());
    // The context holds its own reference to the source; this releases the one from creation,
    // which would otherwise leak.
    cairo_pattern_destroy(fade);
    return c.toRaster();
}

} // namespace

std::vector<std::pair<std::string, Raster>> paintSharedWindowFrames()
{
    std::vector<std::pair<std::string, Raster>> frames;
    frames.emplace_back("quest_checkmarker_empty.png", checkMarker(0));
    frames.emplace_back("quest_checkmarker_done.png", checkMarker(1));
    frames.emplace_back("quest_checkmarker_failed.png", checkMarker(2));
    frames.emplace_back("fade_one_side.png", fadeOneSide());
    frames.emplace_back("group_selection_bg.png", paintGroupSelectionBackground());
    return frames;
}

} // namespace assetgen::shared
