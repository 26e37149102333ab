// The pictures of the workers' side of the context menu, in the HUD sheet "images/hud/workers": an
// icon per job of the catalogue, "icon_unitclass_<job id>.png" (48 pixels, the job selector's
// entries) and "icon_unitclass_<job id>_s.png" (24 pixels, the small job marks of the HUD), each a
// light pictogram of the Game Icons set on a badge of its own shape and colour, so that the jobs
// of one building tell apart at a glance; the jobs without an id of their own share the plain
// worker's icon ("icon_unitclass_.png"). Besides them: the slot states of the worker rows (locked
// until the next level, no worker free, the "empty" choice), the rows' background, the empty
// portrait, the decay-time and the small upgrade icons.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Pt;
using assetgen::Raster;
using assetgen::rgba;

constexpr int kLarge = 48;
constexpr int kSmall = 24;

enum class Badge { Disc, Square, Shield, Diamond, Hexagon };

struct JobIconSpec {
    const char* id;   // the job's id (its unit class name); "" for the jobs without one
    const char* icon; // Game Icons id
    uint32_t colour;  // the badge
    Badge badge;
};

// Every job id of the catalogue (a test checks the catalogue against the generated sheet).
const JobIconSpec kJobIcons[] = {
    {"", "hammer-nails", rgba(120, 104, 86), Badge::Disc},
    {"carrier", "wheelbarrow", rgba(150, 110, 60), Badge::Square},
    {"harvester_corn", "wheat", rgba(196, 160, 40), Badge::Disc},
    {"harvester_wool", "sheep", rgba(110, 150, 190), Badge::Shield},
    {"harvester_herbs", "herbs-bundle", rgba(70, 140, 70), Badge::Hexagon},
    {"goldminer", "gold-nuggets", rgba(200, 150, 30), Badge::Diamond},
    {"ironminer", "ore", rgba(90, 100, 120), Badge::Diamond},
    {"stoneminer", "stone-block", rgba(130, 130, 125), Badge::Square},
    {"goldgeologist", "magnifying-glass", rgba(170, 120, 40), Badge::Hexagon},
    {"irongeologist", "minerals", rgba(70, 90, 130), Badge::Shield},
    {"weaponsmith", "sword-smithing", rgba(150, 50, 45), Badge::Shield},
    {"armorer", "breastplate", rgba(90, 110, 140), Badge::Hexagon},
    {"butcher", "meat-cleaver", rgba(170, 60, 70), Badge::Square},
    {"sausagemaker", "sausage", rgba(160, 100, 50), Badge::Disc},
    {"ironsmelter", "metal-bar", rgba(100, 105, 115), Badge::Square},
    {"goldsmelter", "gold-bar", rgba(205, 160, 40), Badge::Shield},
    // The guards, whom the bandit camp's page counts.
    {"soldier", "visored-helm", rgba(60, 80, 150), Badge::Diamond},
};

std::vector<Pt> badgeOutline(Badge badge, double size)
{
    const double m = size * 0.06;
    const double e = size - m;
    const double h = size / 2.0;
    std::vector<Pt> points;
    switch (badge) {
    case Badge::Disc:
        for (int i = 0; i < 32; ++i) {
            const double a = 2.0 * M_PI * i / 32.0;
            points.push_back({h + (h - m) * std::cos(a), h + (h - m) * std::sin(a)});
        }
        break;
    case Badge::Square:
        points = {{m, m}, {e, m}, {e, e}, {m, e}};
        break;
    case Badge::Shield:
        points = {{m, m}, {e, m}, {e, size * 0.55}, {h, e}, {m, size * 0.55}};
        break;
    case Badge::Diamond:
        points = {{h, m}, {e, h}, {h, e}, {m, h}};
        break;
    case Badge::Hexagon:
        for (int i = 0; i < 6; ++i) {
            const double a = M_PI / 6.0 + M_PI * i / 3.0;
            points.push_back({h + (h - m) * std::cos(a), h + (h - m) * std::sin(a)});
        }
        break;
    }
    return points;
}

// The badge in its colour, lighter at the top, with a dark rim; the pictogram over it with a
// shadow. Without the icon set the badge carries a light disc.
Raster jobIcon(const JobIconSpec& spec, int size)
{
    Canvas c(size, size);
    const std::vector<Pt> outline = badgeOutline(spec.badge, size);
    c.path(outline);
    c.fillGradient(0, size, assetgen::shade(spec.colour, 1.3), assetgen::shade(spec.colour, 0.8));
    c.path(outline);
    c.setColour(rgba(40, 30, 22));
    cairo_set_line_width(c.cr(), std::max(1.0, size / 20.0));
    cairo_stroke(c.cr());
    const int inner = int(size * (spec.badge == Badge::Diamond ? 0.5 : 0.62));
    const double offset = (size - inner) / 2.0;
    Raster icon;
    Raster shadow;
    std::string error;
    if (assetgen::gameIcons().loaded() &&
        assetgen::gameIcons().render(spec.icon, inner, rgba(252, 246, 230), icon, error) &&
        assetgen::gameIcons().render(spec.icon, inner, rgba(20, 14, 10, 170), shadow, error)) {
        c.drawRaster(shadow, offset + size / 48.0, offset + size / 32.0);
        c.drawRaster(icon, offset, offset);
    } else {
        c.disc(size / 2.0, size / 2.0, size * 0.18, rgba(252, 246, 230));
    }
    return c.toRaster();
}

// A round slot mark: the picture of a slot state.
Raster slotMark(uint32_t fill, const std::function<void(Canvas&)>& sign)
{
    Canvas c(kLarge, kLarge);
    c.disc(24, 24, 21, rgba(40, 32, 26, 230));
    c.disc(24, 24, 18, fill);
    sign(c);
    return c.toRaster();
}

// Locked until the next level: an arrow up over a bar.
Raster upgradeMark()
{
    return slotMark(rgba(70, 110, 60), [](Canvas& c) {
        c.fill({{24, 10}, {35, 22}, {28, 22}, {28, 32}, {20, 32}, {20, 22}, {13, 22}}, rgba(250, 236, 180));
        c.rect(14, 34, 20, 4, rgba(250, 236, 180));
    });
}

// No worker free: a head crossed out.
Raster noWorkerMark()
{
    return slotMark(rgba(110, 60, 50), [](Canvas& c) {
        c.disc(24, 19, 6, rgba(230, 215, 190));
        c.ellipse(24, 33, 10, 6, rgba(230, 215, 190));
        c.line({13, 13}, {35, 35}, rgba(220, 60, 40), 4.0);
    });
}

// The "empty" choice: a hollow ring.
Raster emptyMark()
{
    Canvas c(kLarge, kLarge);
    cairo_arc(c.cr(), 24, 24, 14, 0, 2 * M_PI);
    c.setColour(rgba(220, 210, 190, 200));
    cairo_set_line_width(c.cr(), 4.0);
    cairo_stroke(c.cr());
    c.line({16, 32}, {32, 16}, rgba(220, 210, 190, 200), 3.0);
    return c.toRaster();
}

// The empty portrait: a grey silhouette on a dark badge.
Raster emptyPortrait()
{
    Canvas c(40, 40);
    c.disc(20, 20, 18, rgba(50, 44, 40, 220));
    c.disc(20, 15, 6.5, rgba(120, 115, 110));
    c.ellipse(20, 31, 11, 7, rgba(120, 115, 110));
    return c.toRaster();
}

// A row's background: a rounded dark plate with a light rim, stretched as a nine-patch.
Raster rowBackground()
{
    Canvas c(64, 64);
    const double r = 10.0;
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), 64 - r - 1, r + 1, r, -M_PI / 2, 0);
    cairo_arc(c.cr(), 64 - r - 1, 64 - r - 1, r, 0, M_PI / 2);
    cairo_arc(c.cr(), r + 1, 64 - r - 1, r, M_PI / 2, M_PI);
    cairo_arc(c.cr(), r + 1, r + 1, r, M_PI, 1.5 * M_PI);
    cairo_close_path(c.cr());
    c.setColour(rgba(70, 58, 46, 235));
    cairo_fill_preserve(c.cr());
    c.setColour(rgba(225, 205, 160));
    cairo_set_line_width(c.cr(), 2.0);
    cairo_stroke(c.cr());
    return c.toRaster();
}

// An hourglass: the decay time.
Raster hourglass()
{
    Canvas c(32, 32);
    c.rect(8, 4, 16, 3, rgba(120, 80, 40));
    c.rect(8, 25, 16, 3, rgba(120, 80, 40));
    c.fillStroke({{10, 7}, {22, 7}, {16, 16}, {22, 25}, {10, 25}, {16, 16}}, rgba(235, 215, 160),
                 rgba(90, 60, 30), 1.5);
    c.fill({{12, 23}, {20, 23}, {16, 18}}, rgba(200, 150, 60));
    return c.toRaster();
}

// The small upgrade icon: an arrow up on a green disc.
Raster smallUpgrade()
{
    Canvas c(32, 32);
    c.disc(16, 16, 14, rgba(60, 130, 60));
    c.fill({{16, 5}, {26, 16}, {20, 16}, {20, 26}, {12, 26}, {12, 16}, {6, 16}}, rgba(250, 240, 200));
    return c.toRaster();
}

bool generateWorkerIcons(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> frames;
    for (const JobIconSpec& spec : kJobIcons) {
        const std::string base = std::string("icon_unitclass_") + spec.id;
        frames.push_back({base + ".png", jobIcon(spec, kLarge)});
        frames.push_back({base + "_s.png", jobIcon(spec, kSmall)});
    }
    frames.push_back({"context_upgrade.png", upgradeMark()});
    frames.push_back({"context_na.png", noWorkerMark()});
    frames.push_back({"context_none.png", emptyMark()});
    frames.push_back({"context_menu_workerslot_bg.png", rowBackground()});
    frames.push_back({"info_icon_noworker.png", emptyPortrait()});
    frames.push_back({"info_icon_decayspeed.png", hourglass()});
    frames.push_back({"subcat_icon_upgrade_s.png", smallUpgrade()});
    return assetgen::writeSpriteSheet(ctx, "images/hud/workers", frames, 512);
}

} // namespace

ASSETGEN_REGISTER("worker_icons", generateWorkerIcons);
