// The images of the toolkit's controls and dialogs, each written as "images/ui/<name>" and as a
// frame of the UI sheet "images/ui/controls": the popup overlay, the check box frame and tick, the
// toggle's track and fill, the slider knob with its highlight and glow (drawn white, tinted in
// the game), the option box of the toggle selection and its selector, the trade arrow (pointing
// right; the game mirrors it), the message box's ornament, the attribute tree's icon circle, and the small
// time, lock and research icons.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Pt;
using assetgen::Raster;
using assetgen::rgba;

// Shared by the check box rim and the message box's bar, so changing it recolours both.
constexpr uint32_t kGold = rgba(196, 150, 70);
// Alpha 235 of 255 leaves the check box interior slightly see-through.
constexpr uint32_t kDark = rgba(30, 28, 36, 235);

// Only lays the outline into the cairo context and paints nothing: the caller has to fill or
// stroke it. Four quarter arcs run clockwise from the top right corner, and cairo joins each arc
// to the end of the one before with a straight line, which gives the sides. The radius should not
// exceed half the shorter side; at exactly half, as with height 18 and radius 9 in the toggle
// track, the ends become half circles.
void roundedRect(const Canvas& c, double x, double y, double w, double h, double r)
{
    cairo_t* cr = c.cr();
    // Drops any path still pending; otherwise a line would run from its last point to the first
    // arc.
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    // Draws the top edge back to the first arc and makes the start a proper join instead of two
    // loose line ends.
    cairo_close_path(cr);
}

// cairo_fill uses up the path, so a box with both filling and rim lays its outline again in
// strokeRounded.
void fillRounded(const Canvas& c, double x, double y, double w, double h, double r, uint32_t colour)
{
    roundedRect(c, x, y, w, h, r);
    c.setColour(colour);
    cairo_fill(c.cr());
}

// The stroke is centred on the outline, so half the width falls outside the box. The check frame's
// box from 2 to 30 with width 2.5 reaches from 0.75 to 31.25 and just fits its 32 pixel canvas; a
// wider rim needs a larger inset.
void strokeRounded(const Canvas& c, double x, double y, double w, double h, double r, uint32_t colour,
                   double width)
{
    roundedRect(c, x, y, w, h, r);
    c.setColour(colour);
    cairo_set_line_width(c.cr(), width);
    cairo_stroke(c.cr());
}

Raster popupOverlay()
{
    Canvas c(32, 32);
    c.rect(0, 0, 32, 32, rgba(255, 255, 255, 10));
    for (int i = 0; i < 32; i += 8) {
        c.line({double(i), 0}, {double(i) + 32, 32}, rgba(255, 255, 255, 14), 1.0);
    }
    return c.toRaster();
}

Raster checkFrame()
{
    Canvas c(32, 32);
    fillRounded(c, 2, 2, 28, 28, 5, kDark);
    strokeRounded(c, 2, 2, 28, 28, 5, kGold, 2.5);
    return c.toRaster();
}

Raster checkTick()
{
    Canvas c(28, 28);
    cairo_t* cr = c.cr();
    // Cairo keeps the cap as context state, so it is set before the strokes. Round caps close the
    // notch where the two separate lines meet at (11, 21).
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    c.line({5, 15}, {11, 21}, rgba(110, 220, 90), 4.5);
    c.line({11, 21}, {23, 6}, rgba(110, 220, 90), 4.5);
    return c.toRaster();
}

// Both states share one geometry and differ in colours alone, so the fill covers the empty track
// exactly.
Raster toggleTrack(bool filled)
{
    Canvas c(64, 20);
    const uint32_t fill = filled ? rgba(70, 170, 60) : rgba(40, 38, 46, 235);
    fillRounded(c, 1, 1, 62, 18, 9, fill);
    strokeRounded(c, 1, 1, 62, 18, 9, filled ? rgba(150, 230, 120) : rgba(120, 110, 90), 1.5);
    return c.toRaster();
}

Raster knob(bool highlighted)
{
    Canvas c(28, 28);
    c.disc(14, 14, 12, highlighted ? rgba(250, 226, 160) : rgba(210, 180, 120));
    c.disc(14, 14, 8, highlighted ? rgba(255, 245, 215) : rgba(170, 135, 80));
    // The rim covers radius 11.25 to 12.75 and so hides the edge of the outer disc.
    cairo_arc(c.cr(), 14, 14, 12, 0, 2 * M_PI);
    c.setColour(rgba(90, 60, 30));
    cairo_set_line_width(c.cr(), 1.5);
    cairo_stroke(c.cr());
    return c.toRaster();
}

// White, so that the game's tint decides its colour.
Raster knobGlow()
{
    Canvas c(28, 28);
    // The discs shrink from radius 13.5 to 8.5 while their alpha grows from 20 to 120, and they
    // lie on top of each other. With normal blending the opacity builds up from about 8% at the
    // outer ring to about 87% in the middle.
    for (int i = 0; i < 6; ++i) {
        c.disc(14, 14, 13.5 - i, rgba(255, 255, 255, uint8_t(20 + 20 * i)));
    }
    return c.toRaster();
}

// The selector has no filling, so an option box beneath it stays visible; its outer ring lies one
// pixel further out than the box's rim.
Raster optionBox(bool selector)
{
    Canvas c(48, 48);
    if (selector) {
        strokeRounded(c, 2, 2, 44, 44, 7, rgba(255, 230, 140), 3.0);
        strokeRounded(c, 5, 5, 38, 38, 5, rgba(255, 255, 255, 90), 1.0);
    } else {
        fillRounded(c, 3, 3, 42, 42, 6, rgba(44, 40, 52, 220));
        strokeRounded(c, 3, 3, 42, 42, 6, rgba(150, 120, 80), 1.5);
    }
    return c.toRaster();
}

Raster arrow()
{
    Canvas c(20, 24);
    // The fourth point, (7, 12), cuts the notch into the arrow's back.
    c.fillStroke({{3, 3}, {17, 12}, {3, 21}, {7, 12}}, rgba(240, 210, 130), rgba(90, 60, 30), 1.5);
    return c.toRaster();
}

// The message box's ornament, hung centred below its lower edge: a gold bar with a jewel.
Raster boxOrnament()
{
    Canvas c(96, 22);
    c.fillStroke({{4, 2}, {92, 2}, {70, 12}, {26, 12}}, kGold, rgba(110, 70, 30), 1.5);
    // The darker disc comes first and is two pixels larger, which leaves a rim around the jewel.
    // The jewel reaches down to y 19, well below the bar's lower edge at 12.
    c.disc(48, 11, 8, rgba(110, 70, 30));
    c.disc(48, 11, 6, rgba(60, 140, 220));
    return c.toRaster();
}

Raster circleBackground()
{
    Canvas c(32, 32);
    c.disc(16, 16, 15, rgba(90, 70, 50, 230));
    c.disc(16, 16, 12.5, rgba(40, 34, 30, 240));
    return c.toRaster();
}

Raster clockIcon()
{
    Canvas c(24, 24);
    c.disc(12, 12, 10, rgba(240, 230, 200));
    cairo_arc(c.cr(), 12, 12, 10, 0, 2 * M_PI);
    c.setColour(rgba(70, 50, 30));
    cairo_set_line_width(c.cr(), 2.0);
    cairo_stroke(c.cr());
    c.line({12, 12}, {12, 5}, rgba(70, 50, 30), 2.0);
    c.line({12, 12}, {17, 14}, rgba(70, 50, 30), 2.0);
    return c.toRaster();
}

// A funnel: the event list's filter.
Raster filterIcon()
{
    Canvas c(32, 32);
    cairo_move_to(c.cr(), 4, 6);
    cairo_line_to(c.cr(), 28, 6);
    cairo_line_to(c.cr(), 18, 17);
    cairo_line_to(c.cr(), 18, 27);
    cairo_line_to(c.cr(), 14, 24);
    cairo_line_to(c.cr(), 14, 17);
    cairo_close_path(c.cr());
    c.setColour(rgba(240, 230, 200));
    // Keeps the path for the outline below; a plain cairo_fill would clear it and the stroke would
    // draw nothing.
    cairo_fill_preserve(c.cr());
    c.setColour(rgba(70, 50, 30));
    cairo_set_line_width(c.cr(), 1.8);
    cairo_stroke(c.cr());
    return c.toRaster();
}

// A small arrow pointing down beside the caption of the column a list is sorted by.
Raster sortingArrow()
{
    Canvas c(14, 12);
    cairo_move_to(c.cr(), 1, 2);
    cairo_line_to(c.cr(), 13, 2);
    cairo_line_to(c.cr(), 7, 11);
    cairo_close_path(c.cr());
    c.setColour(rgba(240, 210, 120));
    cairo_fill(c.cr());
    return c.toRaster();
}

// A quill over a line of writing: the town's name can be changed.
Raster renameIcon()
{
    Canvas c(32, 32);
    c.line({5, 27}, {27, 27}, rgba(70, 50, 30), 2.0);
    // Two curves form the feather: up from the nib at (8, 24) to the tip at (28, 3), then back
    // along the other side.
    cairo_move_to(c.cr(), 8, 24);
    cairo_curve_to(c.cr(), 12, 14, 20, 6, 28, 3);
    cairo_curve_to(c.cr(), 26, 12, 18, 20, 8, 24);
    cairo_close_path(c.cr());
    c.setColour(rgba(245, 238, 220));
    cairo_fill_preserve(c.cr());
    c.setColour(rgba(70, 50, 30));
    cairo_set_line_width(c.cr(), 1.5);
    cairo_stroke(c.cr());
    // Drawn after the filling, which would otherwise hide the shaft.
    c.line({8, 24}, {22, 10}, rgba(120, 90, 60), 1.2);
    c.line({6, 27}, {8, 24}, rgba(40, 30, 20), 2.0);
    return c.toRaster();
}

Raster lockIcon()
{
    Canvas c(24, 24);
    // With y pointing down, the angles from pi to 2 pi give the upper half circle, from (7, 10)
    // over (12, 5) to (17, 10).
    cairo_arc(c.cr(), 12, 10, 5, M_PI, 2 * M_PI);
    c.setColour(rgba(200, 200, 210));
    cairo_set_line_width(c.cr(), 2.5);
    cairo_stroke(c.cr());
    c.line({7, 10}, {7, 12}, rgba(200, 200, 210), 2.5);
    c.line({17, 10}, {17, 12}, rgba(200, 200, 210), 2.5);
    // Painted after the shackle, so that the body, starting at y 11, covers the ends of the legs,
    // which reach to 12.
    fillRounded(c, 4, 11, 16, 11, 2, rgba(220, 170, 60));
    c.disc(12, 16, 1.8, rgba(60, 40, 20));
    return c.toRaster();
}

Raster flaskIcon()
{
    Canvas c(24, 24);
    c.fillStroke({{9, 2}, {15, 2}, {15, 9}, {21, 20}, {3, 20}, {9, 9}}, rgba(220, 235, 245, 220),
                 rgba(60, 80, 100), 1.5);
    // The corners stay just inside the glass: at y 15 its left wall is at about x 5.7 and the
    // liquid starts at 6.
    c.fill({{6, 15}, {18, 15}, {20, 19.5}, {4, 19.5}}, rgba(90, 200, 120));
    return c.toRaster();
}

// Paints each image once and uses the same raster for the single file and the sheet frame, so the
// two cannot differ. A new control image needs just one more entry in the list.
bool generateControlImages(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> frames = {
        {"popup_overlay.png", popupOverlay()},
        {"hud_check_frame.png", checkFrame()},
        {"hud_check.png", checkTick()},
        {"toggle_slider_unselected.png", toggleTrack(false)},
        {"toggle_slider_selected.png", toggleTrack(true)},
        {"slider_unselected.png", knob(false)},
        {"slider_selected.png", knob(true)},
        {"slider_selected_fill.png", knobGlow()},
        {"context_menu_workerslot.png", optionBox(false)},
        {"context_menu_workerslot_selector.png", optionBox(true)},
        {"trade_arrow.png", arrow()},
        {"popup_ornament_03.png", boxOrnament()},
        {"production_property_circle_bg.png", circleBackground()},
        {"info_icon_time.png", clockIcon()},
        {"info_icon_locked.png", lockIcon()},
        {"info_icon_rename_town.png", renameIcon()},
        {"context_filter.png", filterIcon()},
        {"hud_sorting_arrow.png", sortingArrow()},
        {"subcat_icon_research_s.png", flaskIcon()},
    };
    bool ok = true;
    for (const assetgen::SheetFrame& frame : frames) {
        // The write stands before "&& ok", so one failed file does not stop the rest from being
        // written, yet the failure is still reported. The sheet below follows the same order.
        ok = ctx.writePng("images/ui/" + frame.name, frame.raster) && ok;
    }
    return assetgen::writeSpriteSheet(ctx, "images/ui/controls", frames, 256) && ok;
}

// Two interface sounds of the sliders: a short tick per step and a dull knock at either end.
bool generateSliderSounds(assetgen::Context& ctx)
{
    // Used for both making the tones and encoding them; two different rates would shift pitch and
    // length.
    constexpr int rate = 22050;
    const auto tone = [&](float frequency, float seconds, float amplitude) {
        return assetgen::makeTone(frequency, seconds, rate, amplitude);
    };
    const std::vector<std::pair<std::string, std::vector<float>>> sounds = {
        {"sounds/ui/sfx_ui_move_slider_loop.ogg", tone(1480.0f, 0.04f, 0.35f)},
        {"sounds/ui/sfx_ui_slider_end_reached_1.ogg", tone(180.0f, 0.12f, 0.5f)},
    };
    bool ok = true;
    for (const auto& sound : sounds) {
        const std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({sound.second}, rate);
        // An empty result counts as a failed encoding and is tested first, so no empty sound file
        // is written.
        ok = !bytes.empty() && ctx.writeFile(sound.first, bytes) && ok;
    }
    return ok;
}

} // namespace

ASSETGEN_REGISTER("ui_control_images", generateControlImages);
// Registered apart from the images, each generator returning its own success.
ASSETGEN_REGISTER("ui_slider_sounds", generateSliderSounds);
