// The top information bar's images: the info icons of its entries and tooltip rows (shared with
// the quests' objectives), the happiness icon, the five happiness faces from happy green to angry
// red, the game-speed images, the season clock's arrow, tick and season icons, and the pieces of
// the experience bar. (The food entry shows the needs' wish icon of the effects sheet.) Each icon
// has its own silhouette, drawn large enough to read at 24 px. They go onto one sheet,
// "images/hud/hud_topbar". Also the bar's two sounds: the experience gain's rising chime and the fast-forward
// click.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Pt;
using assetgen::Raster;
using assetgen::rgba;
using assetgen::shade;
using assetgen::SheetFrame;

constexpr double kPi = 3.14159265358979;
// Side of the square icon cells. The drawing functions use literal coordinates laid out for 32
// pixels, mostly around the centre (16, 16), so changing this number alone moves the cell's edge
// but not the picture in it.
constexpr int kIcon = 32;
const uint32_t kOutline = rgba(40, 30, 22);
const uint32_t kLight = rgba(250, 244, 226);

// Cairo centres a stroke on its path, so half of the width falls inside the radius and half
// outside. The selector outline, with radius 13 and width 3, covers 11.5 to 14.5 and stays within
// its cell.
void ring(Canvas& c, double cx, double cy, double r, uint32_t colour, double width)
{
    cairo_t* cr = c.cr();
    // cairo_arc joins itself to an existing current point with a straight line, so anything left
    // of an earlier path has to be dropped first.
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    c.setColour(colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void arc(Canvas& c, double cx, double cy, double r, double from, double to, uint32_t colour, double width)
{
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, from, to);
    c.setColour(colour);
    cairo_set_line_width(cr, width);
    // Round caps reach half the width past both ends of the arc.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void outlinedDisc(Canvas& c, double cx, double cy, double r, uint32_t colour)
{
    c.disc(cx, cy, r + 1.5, kOutline);
    c.disc(cx, cy, r, colour);
}

// A standing figure: head and shoulders over a rounded body.
void person(Canvas& c, double cx, double top, double scale, uint32_t colour)
{
    // The outline's 1.5 pixels do not grow with the scale. At scale 1 the head's outer edge ends
    // at top + 12.5, just where the shoulders begin.
    outlinedDisc(c, cx, top + 6 * scale, 5 * scale, shade(colour, 1.3));
    const std::vector<Pt> body = {{cx - 9 * scale, top + 26 * scale},   {cx - 8 * scale, top + 16 * scale},
                                  {cx - 4 * scale, top + 12.5 * scale}, {cx + 4 * scale, top + 12.5 * scale},
                                  {cx + 8 * scale, top + 16 * scale},   {cx + 9 * scale, top + 26 * scale}};
    c.fillStroke(body, colour, kOutline, 1.5);
}

Raster townie()
{
    Canvas c(kIcon, kIcon);
    // The body ends at 2 + 26 * 1.1 = 30.6, and half of its outline brings that to 31.35, so a
    // larger scale or a lower start would cut it off at the bottom.
    person(c, 16, 2, 1.1, rgba(70, 120, 190));
    return c.toRaster();
}

Raster workless()
{
    Canvas c(kIcon, kIcon);
    // The figure stands left of the centre to make room for the badge, which is drawn later and
    // covers part of the head.
    person(c, 13, 3, 1.0, rgba(150, 140, 120));
    // A struck-out hammer: no work.
    c.line({21, 13}, {29, 5}, kOutline, 4);
    // The narrower line on top leaves one pixel of the dark line on each side as the handle's
    // outline.
    c.line({21, 13}, {29, 5}, rgba(150, 100, 60), 2);
    c.fillStroke({{25, 3}, {31, 9}, {29, 11}, {23, 5}}, rgba(160, 160, 170), kOutline, 1);
    ring(c, 25, 9, 7, rgba(200, 40, 30), 2.2);
    c.line({20, 14}, {30, 4}, rgba(200, 40, 30), 2.2);
    return c.toRaster();
}

Raster illTownie()
{
    Canvas c(kIcon, kIcon);
    person(c, 13, 3, 1.0, rgba(120, 170, 90));
    // A red cross badge.
    outlinedDisc(c, 24, 9, 7, kLight);
    // Both bars measure 3 by 10 and share the badge's centre (24, 9): 22.5 + 1.5 = 24 and 4 + 5 =
    // 9. If the badge moves, they have to move with it.
    c.rect(22.5, 4, 3, 10, rgba(210, 40, 35));
    c.rect(19, 7.5, 10, 3, rgba(210, 40, 35));
    return c.toRaster();
}

Raster crates()
{
    Canvas c(kIcon, kIcon);
    const uint32_t wood = rgba(180, 125, 65);
    auto crate = [&](double x, double y, double s) {
        c.fillStroke({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, wood, kOutline, 1.5);
        c.line({x + 1.5, y + 1.5}, {x + s - 1.5, y + s - 1.5}, shade(wood, 0.6), 1.5);
        c.line({x + s - 1.5, y + 1.5}, {x + 1.5, y + s - 1.5}, shade(wood, 0.6), 1.5);
    };
    crate(2, 17, 13);
    crate(17, 17, 13);
    // Rests on the other two: its lower edge 4 + 13 = 17 is their upper edge, and its middle 9.5 +
    // 6.5 = 16 lies over the gap between them.
    crate(9.5, 4, 13);
    return c.toRaster();
}

Raster needs()
{
    // A steaming bowl.
    Canvas c(kIcon, kIcon);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, 16, 15, 13, 0, kPi);
    // Closing the half circle adds the bowl's straight upper edge. The fill then preserves the
    // path so that the stroke can follow the same outline.
    cairo_close_path(cr);
    c.setColour(rgba(200, 150, 90));
    cairo_fill_preserve(cr);
    c.setColour(kOutline);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    c.rect(3, 13.5, 26, 3, rgba(240, 220, 170));
    for (double x : {10.0, 16.0, 22.0}) {
        // A half circle bulging right and a smaller one above it bulging left give each wisp of
        // steam its S shape.
        arc(c, x - 2, 8, 2.5, -kPi / 2, kPi / 2, rgba(200, 200, 210), 1.6);
        arc(c, x + 1, 4, 2.0, kPi / 2, 3 * kPi / 2, rgba(200, 200, 210), 1.6);
    }
    c.rect(12, 28, 8, 2.5, kOutline);
    return c.toRaster();
}

Raster heart(uint32_t colour)
{
    Canvas c(kIcon, kIcon);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 28);
    // The halves mirror each other about x = 16, so a change on one side needs its partner at 32 -
    // x on the other: 2 and 30, 9 and 23, 13 and 19.
    cairo_curve_to(cr, 2, 18, 2, 6, 9, 5);
    cairo_curve_to(cr, 13, 4.5, 15, 7, 16, 9.5);
    cairo_curve_to(cr, 17, 7, 19, 4.5, 23, 5);
    cairo_curve_to(cr, 30, 6, 30, 18, 16, 28);
    cairo_close_path(cr);
    c.setColour(colour);
    cairo_fill_preserve(cr);
    c.setColour(kOutline);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    c.ellipse(10.5, 10, 2.5, 1.6, shade(colour, 1.5));
    return c.toRaster();
}

Raster gear()
{
    Canvas c(kIcon, kIcon);
    std::vector<Pt> teeth;
    // Sixteen steps of pi / 8 alternate between tooth (radius 14) and gap (10.5), which gives
    // eight teeth. Each step adds a point at its start angle and one at its end: step 0 spans 0 to
    // pi / 8 at 14, step 1 spans pi / 8 to pi / 4 at 10.5. Neighbours share an angle but not a
    // radius, and that makes the tooth's flank. The count has to stay even, or two teeth would
    // meet where the outline closes.
    for (int i = 0; i < 16; ++i) {
        const double a = i * kPi / 8 + kPi / 16;
        const double r = i % 2 == 0 ? 14.0 : 10.5;
        teeth.push_back({16 + r * std::cos(a - kPi / 16), 16 + r * std::sin(a - kPi / 16)});
        teeth.push_back({16 + r * std::cos(a + kPi / 16), 16 + r * std::sin(a + kPi / 16)});
    }
    c.fillStroke(teeth, rgba(160, 165, 175), kOutline, 1.5);
    outlinedDisc(c, 16, 16, 4, rgba(60, 55, 50));
    return c.toRaster();
}

Raster percent()
{
    Canvas c(kIcon, kIcon);
    const uint32_t gold = rgba(235, 190, 60);
    c.line({25, 4}, {7, 28}, kOutline, 6);
    c.line({25, 4}, {7, 28}, gold, 3.5);
    for (Pt p : {Pt{9, 9}, Pt{23, 23}}) {
        // The dark ring covers radii 1.75 to 7.25 and the gold one 3 to 6, so a rim of 1.25 stays
        // on both sides and the middle remains open.
        ring(c, p.x, p.y, 4.5, kOutline, 5.5);
        ring(c, p.x, p.y, 4.5, gold, 3);
    }
    return c.toRaster();
}

// Painted from back to front: the darker gold lies 1.5 lower than the bright face, and the strip
// of it that stays uncovered reads as the coin's edge.
void coin(Canvas& c, double cx, double cy)
{
    c.ellipse(cx, cy + 1.5, 10, 4.5, kOutline);
    c.ellipse(cx, cy + 1.5, 9, 3.5, rgba(190, 140, 30));
    c.ellipse(cx, cy, 10, 4.5, kOutline);
    c.ellipse(cx, cy, 9, 3.5, rgba(245, 200, 70));
}

Raster coinStack()
{
    Canvas c(kIcon, kIcon);
    // Built from the bottom up, because each coin has to cover part of the one below it. The faces
    // of this stack lie at y = 26, 22, 18, 14 and 10.
    for (int i = 0; i < 5; ++i) {
        coin(c, 12, 26 - i * 4.0);
    }
    // Drawn second, so the shorter stack stands in front where the two overlap.
    for (int i = 0; i < 3; ++i) {
        coin(c, 21, 26 - i * 4.0);
    }
    return c.toRaster();
}

Raster moneyBag()
{
    Canvas c(kIcon, kIcon);
    const uint32_t sack = rgba(175, 130, 70);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 12, 10);
    cairo_curve_to(cr, 1, 16, 2, 30, 16, 30);
    cairo_curve_to(cr, 30, 30, 31, 16, 20, 10);
    cairo_close_path(cr);
    c.setColour(sack);
    cairo_fill_preserve(cr);
    c.setColour(kOutline);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    c.fillStroke({{10, 3}, {22, 3}, {19, 10}, {13, 10}}, shade(sack, 0.85), kOutline, 1.4);
    // Painted after sack and neck, since it hides the seam where they meet at y = 10.
    c.rect(11, 9, 10, 2.5, rgba(120, 40, 30));
    // A coin mark on the sack.
    outlinedDisc(c, 16, 21, 4.5, rgba(245, 200, 70));
    return c.toRaster();
}

// A face: mood 0 (laughing) to 4 (angry); the colour goes from green to red with it.
Raster face(int mood)
{
    // The mood is the index into these five colours, so it must lie in 0 to 4. A further mood
    // needs a colour here and a higher loop limit in generateTopBarSheet().
    const uint32_t colours[] = {rgba(70, 180, 70), rgba(150, 200, 60), rgba(235, 200, 50), rgba(235, 130, 40),
                                rgba(215, 50, 40)};
    Canvas c(kIcon, kIcon);
    outlinedDisc(c, 16, 16, 13.5, colours[mood]);
    c.disc(11, 13, 2, kOutline);
    c.disc(21, 13, 2, kOutline);
    if (mood == 0) {
        cairo_t* cr = c.cr();
        cairo_new_path(cr);
        cairo_arc(cr, 16, 18, 7, 0, kPi);
        cairo_close_path(cr);
        c.setColour(kOutline);
        cairo_fill(cr);
    } else if (mood == 1) {
        arc(c, 16, 16, 7, 0.2 * kPi, 0.8 * kPi, kOutline, 2);
    } else if (mood == 2) {
        c.line({10, 22}, {22, 22}, kOutline, 2);
    } else {
        // Moods 3 and 4 share this frown, the top of a circle centred below the mouth. It peaks at
        // 29 - 7 = 22, the height of mood 2's flat mouth; only the brows and the colour set mood 4
        // apart.
        arc(c, 16, 29, 7, 1.25 * kPi, 1.75 * kPi, kOutline, 2);
    }
    if (mood == 4) {
        c.line({7, 8}, {13, 11}, kOutline, 2);
        c.line({25, 8}, {19, 11}, kOutline, 2);
    }
    return c.toRaster();
}

// Does not go through face(), so a change to the eyes or the outline there has to be repeated here
// if the two should stay alike.
Raster smiley()
{
    Canvas c(kIcon, kIcon);
    outlinedDisc(c, 16, 16, 13.5, rgba(250, 210, 60));
    c.disc(11, 13, 2, kOutline);
    c.disc(21, 13, 2, kOutline);
    arc(c, 16, 16, 8, 0.15 * kPi, 0.85 * kPi, kOutline, 2.2);
    return c.toRaster();
}

// The game-speed images on a 28 x 20 field: bars, one arrow, two arrows.
Raster speed(int kind)
{
    Canvas c(28, 20);
    const uint32_t fill = kLight;
    if (kind == 0) {
        for (double x : {8.0, 16.0}) {
            c.fillStroke({{x, 3}, {x + 4, 3}, {x + 4, 17}, {x, 17}}, fill, kOutline, 1.4);
        }
    } else if (kind == 1) {
        c.fillStroke({{9, 3}, {21, 10}, {9, 17}}, fill, kOutline, 1.4);
    } else {
        // Any kind other than 0 and 1 ends up here. The second arrow starts at x = 13, just before
        // the first one's tip at 14, and is drawn over it.
        c.fillStroke({{3, 3}, {14, 10}, {3, 17}}, fill, kOutline, 1.4);
        c.fillStroke({{13, 3}, {24, 10}, {13, 17}}, fill, kOutline, 1.4);
    }
    return c.toRaster();
}

Raster seasonArrows()
{
    // Two small wedges pointing at the centre from above and below.
    Canvas c(14, 30);
    // The wedges mirror each other about y = 15 and leave 23 - 7 = 16 pixels free between their
    // tips.
    c.fillStroke({{2, 1}, {12, 1}, {7, 7}}, rgba(240, 220, 160), kOutline, 1);
    c.fillStroke({{2, 29}, {12, 29}, {7, 23}}, rgba(240, 220, 160), kOutline, 1);
    return c.toRaster();
}

// A season's clock icon: a disc of the season's colour in a dark ring.
Raster seasonIcon(uint32_t colour)
{
    Raster r(32, 32, 0);
    r.fillCircle(16, 16, 14, rgba(50, 40, 30));
    // Painted over the larger disc, it leaves 14 - 11 = 3 pixels of that disc as the ring.
    r.fillCircle(16, 16, 11, colour);
    return r;
}

Raster seasonLine()
{
    Canvas c(4, 8);
    c.rect(1, 0, 2, 8, rgba(200, 180, 140, 200));
    return c.toRaster();
}

Raster barBackground()
{
    Canvas c(24, 25);
    // Frame and barFill() share the size 24 x 25, so they line up when drawn at the same position:
    // the fill's 2 to 22 by 5 to 20 lies inside the frame's 1 to 23 by 3 to 22. Move or resize
    // them together.
    c.fillStroke({{1, 3}, {23, 3}, {23, 22}, {1, 22}}, rgba(35, 30, 26, 230), rgba(150, 120, 80), 1.5);
    return c.toRaster();
}

Raster barFill()
{
    // Near white, so that the display's tint shows its colours.
    Canvas c(24, 25);
    c.rect(2, 5, 20, 15, rgba(250, 250, 250));
    c.rect(2, 5, 20, 4, rgba(255, 255, 255));
    return c.toRaster();
}

Raster xpWindow()
{
    Canvas c(30, 30);
    outlinedDisc(c, 15, 15, 12.5, rgba(70, 55, 40));
    // Covers radii 11 to 13 and so hides the disc's edge at 12.5, while the dark outline stays
    // visible from 13 to 14.
    ring(c, 15, 15, 12, rgba(200, 165, 90), 2);
    return c.toRaster();
}

Raster xpFont()
{
    // "XP" in strokes: two crossed lines and a P.
    Canvas c(18, 12);
    const uint32_t gold = rgba(245, 215, 120);
    c.line({1.5, 1.5}, {7.5, 10.5}, gold, 2);
    c.line({7.5, 1.5}, {1.5, 10.5}, gold, 2);
    c.line({10.5, 1}, {10.5, 11}, gold, 2);
    // Runs from (12.5, 1) to (12.5, 7); the two short lines that follow join these ends to the
    // stem at x = 10.5 and close the P's bowl.
    arc(c, 12.5, 4, 3, -kPi / 2, kPi / 2, gold, 2);
    c.line({10.5, 1}, {12.5, 1}, gold, 2);
    c.line({10.5, 7}, {12.5, 7}, gold, 2);
    return c.toRaster();
}

Raster ornament()
{
    Canvas c(16, 22);
    // An arrowhead pointing right, mirrored about y = 11. The toolkit's images have an ornament()
    // too; the anonymous namespaces keep the two apart.
    c.fillStroke({{14, 11}, {6, 2}, {2, 6}, {8, 11}, {2, 16}, {6, 20}}, rgba(190, 150, 80), kOutline, 1);
    return c.toRaster();
}

Raster selectorOutline()
{
    Canvas c(kIcon, kIcon);
    ring(c, 16, 16, 13, rgba(255, 240, 180), 3);
    return c.toRaster();
}

Raster highlight()
{
    Canvas c(kIcon, kIcon);
    cairo_t* cr = c.cr();
    // Both stops have the same colour and differ only in alpha, so the glow fades without changing
    // its hue. Cairo extends a gradient's last stop outwards by default, which leaves the cell's
    // corners beyond radius 16 transparent.
    cairo_pattern_t* glow = cairo_pattern_create_radial(16, 16, 2, 16, 16, 16);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.97, 0.8, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.97, 0.8, 0.0);
    cairo_rectangle(cr, 0, 0, kIcon, kIcon);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    // The context holds its own reference to its source, so this only gives up the one from the
    // creation.
    cairo_pattern_destroy(glow);
    return c.toRaster();
}

bool generateTopBarSheet(assetgen::Context& ctx)
{
    std::vector<SheetFrame> frames = {
        {"info_icon_workless.png", workless()},
        {"info_icon_stock_crates.png", crates()},
        {"info_icon_needs.png", needs()},
        {"info_icon_desires.png", heart(rgba(230, 90, 130))},
        {"info_icon_production.png", gear()},
        {"info_icon_taxrate.png", percent()},
        {"info_icon_estimatedtaxes.png", coinStack()},
        {"info_icon_ill_townies.png", illTownie()},
        {"info_icon_townie.png", townie()},
        {"info_icon_taxes.png", moneyBag()},
        {"res_happiness.png", smiley()},
        {"gamespeed_paused.png", speed(0)},
        {"gamespeed_normal.png", speed(1)},
        {"gamespeed_fastforward.png", speed(2)},
        {"season_bg_arrows.png", seasonArrows()},
        {"season_bg_lines.png", seasonLine()},
        {"hud_xp_bar_bg.png", barBackground()},
        {"hud_xp_bar.png", barFill()},
        {"hud_xp_window.png", xpWindow()},
        {"hud_xp_window_font.png", xpFont()},
        {"hud_xp_window_ornament.png", ornament()},
        {"map_delete_selector_outline.png", selectorOutline()},
        {"question_popup_button_highlight.png", highlight()},
    };
    // The name has a fixed 0 before the mood's digit, giving 00 to 04; a mood of 10 or more would
    // yield three digits.
    for (int mood = 0; mood < 5; ++mood) {
        frames.push_back(
            {"satisfaction_icon_happiness_overview_0" + std::to_string(mood) + ".png", face(mood)});
    }
    // The season clock's icons sit on the sheet of the rest of the bar, so that they draw with it.
    frames.push_back({"season_summer_s.png", seasonIcon(rgba(240, 200, 40))});
    frames.push_back({"season_fall_s.png", seasonIcon(rgba(200, 110, 40))});
    frames.push_back({"season_winter_s.png", seasonIcon(rgba(210, 230, 250))});
    frames.push_back({"season_spring_s.png", seasonIcon(rgba(120, 200, 90))});
    return assetgen::writeSpriteSheet(ctx, "images/hud/hud_topbar", frames, 256);
}

// Joins each sound's notes end to end in one buffer and encodes it as a single channel. The first
// sound's notes last 0.07 + 0.07 + 0.16 = 0.30 seconds together.
bool generateTopBarSounds(assetgen::Context& ctx)
{
    struct Sound {
        const char* name;
        std::vector<std::pair<float, float>> notes; // frequency, seconds
    };
    const Sound sounds[] = {{"sfx_ui_xp_gain_2", {{784, 0.07f}, {988, 0.07f}, {1319, 0.16f}}},
                            {"sfx_ui_ffwd", {{440, 0.04f}, {660, 0.05f}}}};
    constexpr int rate = 22050;
    bool ok = true;
    for (const Sound& sound : sounds) {
        std::vector<float> pcm;
        for (const auto& [frequency, seconds] : sound.notes) {
            std::vector<float> tone = assetgen::makeTone(frequency, seconds, rate, 0.45f);
            pcm.insert(pcm.end(), tone.begin(), tone.end());
        }
        std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({pcm}, rate);
        // An empty result counts as a failed encoding and is not written. `ok` stands last so that
        // one failure does not stop the remaining sounds from being tried.
        ok = !bytes.empty() && ctx.writeFile(std::string("sounds/ui/") + sound.name + ".ogg", bytes) && ok;
    }
    return ok;
}

} // namespace

// Sheet and sounds are registered separately, so each reports its own success or failure.
ASSETGEN_REGISTER("hud_topbar_sheet", generateTopBarSheet);
ASSETGEN_REGISTER("hud_topbar_sounds", generateTopBarSounds);
