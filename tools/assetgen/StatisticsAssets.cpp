// The art of the happiness, taxes and military pages, in the UI sheet "images/hud/statistics" of
// the HUD's preload list: the overview's happiness scale (five faces from glad to grim), the tax
// rate's two scales of coins (a coin before towers that grow, small and big), the header emblems
// of needs and desires, and the page icons of production, strikes, wells, treasuries, tax
// collectors, combat power, barracks and guard towers (Game Icons silhouettes on round badges), and
// the filled star of the tax estimate's level columns.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SheetPacker.h"

#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Raster;
using assetgen::rgba;

const uint32_t kOutline = rgba(40, 30, 22);
constexpr double kPi = 3.14159265358979323846;

// A face of the happiness scale, mood 0 (glad, green) to 4 (grim, red), on a canvas of `size`.
Raster moodFace(int mood, int size)
{
    const uint32_t colours[] = {rgba(70, 190, 80), rgba(150, 205, 60), rgba(240, 205, 50), rgba(240, 135, 40),
                                rgba(215, 55, 40)};
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double s = size / 32.0;
    cairo_scale(cr, s, s);
    c.disc(16, 16, 15, kOutline);
    c.disc(16, 16, 13.5, colours[mood]);
    c.disc(11, 13, 2, kOutline);
    c.disc(21, 13, 2, kOutline);
    cairo_set_line_width(cr, 2.0);
    c.setColour(kOutline);
    cairo_new_path(cr);
    switch (mood) {
    case 0: // a broad laugh
        cairo_arc(cr, 16, 18, 7, 0, kPi);
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
    case 1: // a smile
        cairo_arc(cr, 16, 16, 7, 0.2 * kPi, 0.8 * kPi);
        cairo_stroke(cr);
        break;
    case 2: // level
        c.line({10, 22}, {22, 22}, kOutline, 2);
        break;
    default: // a frown, with angry brows when grim
        cairo_arc(cr, 16, 29, 7, 1.25 * kPi, 1.75 * kPi);
        cairo_stroke(cr);
        break;
    }
    if (mood == 4) {
        c.line({7, 8}, {13, 11}, kOutline, 2);
        c.line({25, 8}, {19, 11}, kOutline, 2);
    }
    return c.toRaster();
}

void coin(Canvas& c, double cx, double cy, double r)
{
    c.ellipse(cx, cy + 0.6 * r * 0.35, r + 1.2, r * 0.5 + 1.2, kOutline);
    c.ellipse(cx, cy + 0.6 * r * 0.35, r, r * 0.5, rgba(200, 150, 40));
    c.ellipse(cx, cy, r + 1.2, r * 0.5 + 1.2, kOutline);
    c.ellipse(cx, cy, r, r * 0.5, rgba(250, 210, 70));
    c.ellipse(cx - r * 0.25, cy - r * 0.1, r * 0.35, r * 0.15, rgba(255, 240, 170));
}

// A coin standing face on: a gold disc with a dark rim and an embossed ring.
void coinFace(Canvas& c, double cx, double cy, double r)
{
    c.disc(cx, cy, r + 1.2, kOutline);
    c.disc(cx, cy, r, rgba(240, 190, 50));
    c.disc(cx, cy, r * 0.72, rgba(210, 160, 35));
    c.disc(cx, cy, r * 0.6, rgba(250, 210, 70));
    c.ellipse(cx - r * 0.35, cy - r * 0.35, r * 0.25, r * 0.15, rgba(255, 240, 170));
}

// The tax scale: a coin standing in front of towers of coins, the towers growing from one short
// stack (level 0) to three tall ones (level 4). Every level fills most of its frame, as the page's
// other row icons do, so that a low rate still shows a picture of its row's size.
Raster coinPile(int level, int size)
{
    Canvas c(size, size);
    cairo_scale(c.cr(), size / 32.0, size / 32.0);
    const int towers[5][3] = {{2, 0, 0}, {4, 2, 0}, {6, 4, 2}, {7, 6, 4}, {8, 7, 6}};
    const double xs[3] = {23, 17.5, 27.5};
    // Back towers first so the nearer ones stand in front of them.
    for (int t : {2, 1, 0}) {
        for (int i = 0; i < towers[level][t]; ++i) {
            coin(c, xs[t], 27 - i * 3.0 - (t == 0 ? 0 : 1.5), 4.5);
        }
    }
    coinFace(c, 11.5, 20.5, 8.5);
    return c.toRaster();
}

// A Game Icons silhouette on a dark round badge with a rim of its colour; a plain disc of the
// colour when the set is missing.
Raster badge(const char* icon, uint32_t colour, int size)
{
    Canvas c(size, size);
    const double mid = size * 0.5;
    c.disc(mid, mid, mid - 0.5, assetgen::shade(colour, 0.45));
    c.disc(mid, mid, mid - 2.5, rgba(36, 30, 26, 235));
    const int inner = int(size * 0.68);
    Raster art;
    std::string error;
    if (assetgen::gameIcons().loaded() && assetgen::gameIcons().render(icon, inner, colour, art, error)) {
        c.drawRaster(art, (size - inner) * 0.5, (size - inner) * 0.5);
    } else {
        c.disc(mid, mid, size * 0.22, colour);
    }
    return c.toRaster();
}

// A five-pointed star filled with gold, the size of the empty research star.
Raster filledStar(int size)
{
    Canvas c(size, size);
    std::vector<assetgen::Pt> points;
    const double mid = size * 0.5;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 == 0) ? mid - 1.0 : (mid - 1.0) * 0.45;
        const double a = -kPi / 2.0 + i * kPi / 5.0;
        points.push_back({mid + r * std::cos(a), mid + r * std::sin(a)});
    }
    c.fillStroke(points, rgba(250, 200, 60), kOutline, 1.2);
    return c.toRaster();
}

bool generateStatisticsSheet(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> frames;
    for (int n = 0; n < 5; ++n) {
        frames.push_back(
            {"progress_bar_happiness_overview_l_0" + std::to_string(n) + ".png", moodFace(n, 64)});
        frames.push_back({"icon_happiness_taxes_" + std::to_string(n) + ".png", coinPile(n, 40)});
        frames.push_back({"icon_happiness_taxes_big_" + std::to_string(n) + ".png", coinPile(n, 64)});
    }
    struct Icon {
        const char* name;
        const char* icon;
        uint32_t colour;
        int size;
    };
    const Icon icons[] = {
        {"progress_bar_happiness_needs_l.png", "wheat", rgba(235, 200, 110), 64},
        {"progress_bar_happiness_wishes_l.png", "beer-stein", rgba(245, 170, 60), 64},
        {"info_icon_strike_chance.png", "fist", rgba(230, 90, 60), 44},
        {"info_icon_well.png", "well", rgba(110, 170, 240), 40},
        {"info_icon_collector.png", "open-treasure-chest", rgba(240, 200, 80), 40},
        {"context_slot_taxman.png", "receive-money", rgba(200, 220, 120), 40},
        {"progress_bar_combat_power.png", "crossed-swords", rgba(230, 80, 70), 56},
        {"progress_bar_barracks.png", "barracks", rgba(200, 150, 90), 56},
        {"progress_bar_guardtower.png", "watchtower", rgba(170, 185, 210), 56},
    };
    for (const Icon& icon : icons) {
        frames.push_back({icon.name, badge(icon.icon, icon.colour, icon.size)});
    }
    frames.push_back({"context_headline_stars.png", filledStar(16)});
    return assetgen::writeSpriteSheet(ctx, "images/hud/statistics", frames, 512);
}

} // namespace

ASSETGEN_REGISTER("hud_statistics_sheet", generateStatisticsSheet);
