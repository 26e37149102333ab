// The map's input images: the white tile the coverage overlay tints ("tile_overlay_white.png", a
// diamond of one tile drawn at half size), the gamepad cursor and its outline, the erase brush's
// cursor, the tax coin over residences, and the tooltip arrow, on "images/hud/map_input"; and the
// build mode's images: the green and red tiles under a building's footprint, the street cursor
// with its lock and the points of a street's path (white, and red for one that cannot be laid),
// the decoration star and the pictures of the group strip's members.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/GroundArt.h"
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
using assetgen::SheetFrame;

constexpr double kTau = 6.28318530717959;

void diamondRing(Canvas& c, double w, double h, double inset, uint32_t colour, double width);

Raster tileOverlay(uint32_t colour = rgba(255, 255, 255))
{
    // 64 x 32: the diamond of one tile (32 x 16 points) at the overlay's scale of one half.
    Canvas c(64, 32);
    c.fill({{32, 0}, {64, 16}, {32, 32}, {0, 16}}, colour);
    return c.toRaster();
}

// A tinted tile with a lighter rim, so neighbouring tiles read apart.
Raster placementTile(uint32_t fill, uint32_t rim)
{
    Canvas c(64, 32);
    c.fill({{32, 0}, {64, 16}, {32, 32}, {0, 16}}, rim);
    c.fill({{32, 3}, {58, 16}, {32, 29}, {6, 16}}, fill);
    return c.toRaster();
}

// A street point: a small cobble with its shadow, pale or red.
Raster streetPoint(bool red)
{
    Canvas c(24, 16);
    c.disc(12, 10, 7, rgba(0, 0, 0, 90));
    c.disc(12, 8, 7, red ? rgba(150, 20, 20) : rgba(90, 70, 50));
    c.disc(12, 7, 5, red ? rgba(235, 60, 50) : rgba(236, 222, 190));
    return c.toRaster();
}

// The street cursor: a ring on the ground with a shovel's blade; the lock adds a padlock.
Raster streetCursor(bool lock)
{
    Canvas c(64, 48);
    diamondRing(c, 64, 32, 3, rgba(255, 255, 255), 3);
    if (!lock) {
        c.fillStroke({{26, 30}, {38, 30}, {36, 44}, {28, 44}}, rgba(190, 196, 204), rgba(40, 40, 48), 1.5);
        c.line({32, 30}, {32, 10}, rgba(120, 84, 44), 3);
        return c.toRaster();
    }
    c.rect(22, 22, 20, 16, rgba(214, 170, 60));
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, 32, 22, 7, kTau / 2, kTau);
    c.setColour(rgba(200, 200, 210));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    c.disc(32, 29, 2.5, rgba(60, 40, 20));
    return c.toRaster();
}

Raster decorationStar()
{
    Canvas c(24, 24);
    std::vector<Pt> points;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 11.0 : 4.6;
        const double a = -kTau / 4 + i * kTau / 10;
        points.push_back({12 + r * std::cos(a), 12.5 + r * std::sin(a)});
    }
    c.fillStroke(points, rgba(255, 214, 80), rgba(120, 80, 10), 1.2);
    return c.toRaster();
}

// A street piece for the strip: a diamond of road with its edges.
Raster streetPicture(bool stone)
{
    Canvas c(96, 72);
    c.fill({{48, 14}, {92, 36}, {48, 58}, {4, 36}}, rgba(96, 150, 70));
    c.fill({{48, 22}, {76, 36}, {48, 50}, {20, 36}}, stone ? rgba(150, 150, 156) : rgba(160, 120, 78));
    if (stone) {
        for (const auto& [x, y] : std::vector<std::pair<double, double>>{
                 {40, 32}, {48, 28}, {56, 32}, {48, 36}, {40, 40}, {56, 40}, {48, 44}, {32, 36}, {64, 36}}) {
            c.disc(x, y, 3, rgba(112, 112, 120));
        }
    }
    return c.toRaster();
}

// The picture of a member of a build-menu group, by its class id.
Raster groupPicture(const std::string& id)
{
    if (id == "build_street") {
        return streetPicture(false);
    }
    if (id == "build_street_stone") {
        return streetPicture(true);
    }
    Canvas c(96, 72);
    if (id.rfind("cornfield", 0) == 0 || id.rfind("hopfield", 0) == 0 || id.rfind("vinefield", 0) == 0) {
        c.drawRaster(assetgen::paintField(id[0] == 'c'   ? 'c'
                                          : id[0] == 'h' ? 'h'
                                                         : 'v',
                                          3, false, 0, 96, 72),
                     0, 0);
    } else if (id.find("forest") != std::string::npos) {
        const bool big = id.find("2x2") != std::string::npos;
        c.drawRaster(assetgen::paintForest(96, 72, big ? 5 : 2, 0, 1, 0), 0, 0);
    } else {
        c.drawRaster(assetgen::paintDecoration(id + "_00", 96, 72), 0, 0);
    }
    return c.toRaster();
}

// The members of the build menu's groups (data/buildings/buildmenu.xml).
const char* const kGroupMembers[] = {"build_street",  "build_street_stone", "cornfield_1x1",   "hopfield_1x1",
                                     "vinefield_1x1", "deco_flowerbed",     "deco_hedge",      "deco_bench",
                                     "deco_banner",   "deco_fountain",      "deco_well_house", "deco_statue",
                                     "deco_memorial", "deco_1x1_forest",    "deco_2x2_forest"};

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
    std::vector<SheetFrame> all = frames;
    all.push_back(
        {"tile_overlay_green.png", placementTile(rgba(96, 220, 96, 200), rgba(200, 255, 200, 230))});
    all.push_back({"tile_overlay_red.png", placementTile(rgba(230, 60, 50, 200), rgba(255, 180, 170, 230))});
    all.push_back({"built_street_point.png", streetPoint(false)});
    all.push_back({"built_street_point_red.png", streetPoint(true)});
    all.push_back({"map_street_cursor.png", streetCursor(false)});
    all.push_back({"map_street_cursor_lock.png", streetCursor(true)});
    all.push_back({"decoration_star.png", decorationStar()});
    for (const char* id : kGroupMembers) {
        all.push_back({std::string("group_selection_") + id + ".png", groupPicture(id)});
    }
    return assetgen::writeSpriteSheet(ctx, "images/hud/map_input", all, 1024);
}

// The build and erase modes' sounds: a knock for a building, a rustle-like chirp for fields, two
// low thuds for a street, a falling pair for a refusal and a sweep down for erasing.
bool generateBuildSounds(assetgen::Context& ctx)
{
    constexpr int rate = 22050;
    struct Track {
        const char* path;
        std::vector<std::pair<float, float>> notes;
        float amplitude;
    };
    const Track tracks[] = {
        {"sounds/ui/sfx_ui_building_place.ogg", {{220, 0.05f}, {330, 0.05f}, {440, 0.12f}}, 0.5f},
        {"sounds/ui/sfx_ui_building_placing_fields.ogg", {{880, 0.04f}, {1046, 0.04f}, {1318, 0.08f}}, 0.35f},
        {"sounds/ui/sfx_ui_building_placing_road.ogg", {{130, 0.07f}, {0, 0.03f}, {110, 0.1f}}, 0.6f},
        {"sounds/ui/sfx_ui_building_placing_not_possible.ogg", {{392, 0.08f}, {277, 0.16f}}, 0.45f},
        {"sounds/ui/sfx_ui_erase_mode.ogg", {{660, 0.04f}, {523, 0.04f}, {392, 0.04f}, {262, 0.1f}}, 0.45f},
    };
    bool ok = true;
    for (const Track& track : tracks) {
        std::vector<float> pcm;
        for (const auto& [frequency, seconds] : track.notes) {
            std::vector<float> tone =
                frequency > 0.0f ? assetgen::makeTone(frequency, seconds, rate, track.amplitude)
                                 : std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.0f);
            pcm.insert(pcm.end(), tone.begin(), tone.end());
        }
        std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({pcm}, rate);
        ok = !bytes.empty() && ctx.writeFile(track.path, bytes) && ok;
    }
    return ok;
}

} // namespace

ASSETGEN_REGISTER("map_input_sheet", generateMapInputSheet);
ASSETGEN_REGISTER("map_build_sounds", generateBuildSounds);
