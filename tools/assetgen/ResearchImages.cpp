// Placeholder research images in one UI sheet (images/hud/research): an icon per research item
// and the two notification frames of research in progress and finished. Icons are square
// badges in a colour taken from their name, so that neighbouring items differ at a glance.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/SheetPacker.h"

#include <cmath>

#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

constexpr int kFrame = 48;
constexpr int kColumns = 8;

const char* const kResearchIcons[] = {
    "taxes_00",
    "taxes_01",
    "taxes_02",
    "taxes_03",
    "trader_prices",
    "quest_rewards",
    "building",
    "repaircosts",
    "warehouse_capacity",
    "building_upgrade_infrastructure",
    "building_upgrade_harvesting",
    "building_upgrade_processing",
    "building_upgrade_food",
    "building_upgrade_happiness",
    "building_upgrade_special",
    "firetower_coverage",
    "mine_capacity",
    "fire_chance",
    "public_buildings_capacity",
    "transporter_capacity",
    "mine_geologist",
    "townies_walking_speed",
    "townhouses_families",
    "trader_capacity",
    "townie_strike_chance",
    "guardtower_coverage",
    "barracks_coverage",
    "guards_chargespeed",
    "bandit_raidtime",
    "bandit_smoulderchance",
    "guards_consumption",
    "guards_recovery",
    "bandit_inhouse",
    "bandit_cooldown",
};

uint32_t colourOf(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    return rgba(uint8_t(70 + (hash & 0x7F)), uint8_t(70 + ((hash >> 8) & 0x7F)),
                uint8_t(70 + ((hash >> 16) & 0x7F)));
}

Raster researchIcon(const std::string& name)
{
    Raster r(kFrame, kFrame, 0);
    r.fillRect(2, 2, kFrame - 4, kFrame - 4, rgba(50, 40, 30));
    r.fillRect(5, 5, kFrame - 10, kFrame - 10, colourOf(name));
    r.fillCircle(16.0f, 15.0f, 6.0f, rgba(255, 255, 255, 90));
    return r;
}

// A scroll in progress (an hourglass bar) or finished (a green tick-like mark).
Raster notification(bool finished)
{
    Raster r(kFrame, kFrame, 0);
    r.fillCircle(24.0f, 24.0f, 22.0f, rgba(60, 45, 30));
    r.fillCircle(24.0f, 24.0f, 18.0f, rgba(230, 215, 170));
    if (finished) {
        r.fillRect(14, 24, 8, 6, rgba(60, 160, 60));
        r.fillRect(20, 16, 6, 14, rgba(60, 160, 60));
        r.fillRect(24, 14, 10, 6, rgba(60, 160, 60));
    } else {
        r.fillRect(18, 12, 12, 4, rgba(120, 80, 40));
        r.fillRect(22, 16, 4, 16, rgba(200, 160, 60));
        r.fillRect(18, 32, 12, 4, rgba(120, 80, 40));
    }
    return r;
}

// The research card's and popup's pictures, in a second sheet (images/ui/research_card) and as
// "images/ui/<name>" files: the card and popup banners, the locked banner, the level stars (a
// filled gold star and a hollow dark one that stay apart at 16 pixels), the "new" marker and the
// in-progress and done badges.
std::vector<assetgen::Pt> starPoints(double cx, double cy, double outer, double inner)
{
    std::vector<assetgen::Pt> points;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? outer : inner;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return points;
}

Raster star(int size, bool filled)
{
    assetgen::Canvas c(size, size);
    const double h = size / 2.0;
    const double line = std::max(1.5, size / 10.0);
    if (filled) {
        c.fillStroke(starPoints(h, h + size * 0.04, h - 1, h * 0.45), rgba(255, 205, 60), rgba(140, 90, 20),
                     line);
    } else {
        c.fillStroke(starPoints(h, h + size * 0.04, h - 1, h * 0.45), rgba(40, 40, 50, 200),
                     rgba(120, 120, 130), line);
    }
    return c.toRaster();
}

Raster banner(int w, int h, uint32_t colour)
{
    assetgen::Canvas c(w, h);
    c.fill({{0, 0}, {double(w), 0}, {double(w) - h * 0.4, double(h)}, {0, double(h)}}, colour);
    c.fill({{0, 0}, {double(w), 0}, {double(w) - h * 0.08, h * 0.2}, {0, h * 0.2}}, rgba(255, 255, 255, 50));
    return c.toRaster();
}

Raster lockedBanner()
{
    assetgen::Canvas c(72, 72);
    c.disc(36, 36, 32, rgba(60, 60, 70, 220));
    cairo_arc(c.cr(), 36, 30, 11, M_PI, 2 * M_PI);
    c.setColour(rgba(200, 200, 210));
    cairo_set_line_width(c.cr(), 5.0);
    cairo_stroke(c.cr());
    c.rect(22, 30, 28, 22, rgba(210, 165, 60));
    c.disc(36, 40, 3.5, rgba(60, 40, 20));
    return c.toRaster();
}

Raster newIndicator()
{
    assetgen::Canvas c(24, 24);
    c.disc(12, 12, 10, rgba(230, 60, 50));
    c.disc(12, 12, 6, rgba(255, 210, 120));
    return c.toRaster();
}

Raster statusBadge(bool done)
{
    assetgen::Canvas c(32, 32);
    c.disc(16, 16, 14, done ? rgba(60, 150, 60) : rgba(40, 110, 180));
    if (done) {
        c.line({9, 17}, {14, 22}, rgba(255, 255, 255), 3.5);
        c.line({14, 22}, {23, 10}, rgba(255, 255, 255), 3.5);
    } else {
        c.fill({{10, 7}, {22, 7}, {16, 16}}, rgba(250, 230, 160));
        c.fill({{16, 16}, {22, 25}, {10, 25}}, rgba(250, 230, 160));
    }
    return c.toRaster();
}

bool generateResearchCardImages(assetgen::Context& ctx)
{
    std::vector<assetgen::SheetFrame> frames = {
        {"research_banner.png", banner(180, 90, rgba(70, 90, 140, 230))},
        {"research_banner_top.png", banner(240, 60, rgba(70, 90, 140, 230))},
        {"research_locked_banner.png", lockedBanner()},
        {"research_star.png", star(32, true)},
        {"research_star_empty.png", star(32, false)},
        {"research_star_s.png", star(16, true)},
        {"research_star_empty_s.png", star(16, false)},
        {"research_new_indicator.png", newIndicator()},
        {"research_icon_inprogress.png", statusBadge(false)},
        {"research_icon_done.png", statusBadge(true)},
    };
    bool ok = true;
    for (const assetgen::SheetFrame& frame : frames) {
        ok = ctx.writePng("images/ui/" + frame.name, frame.raster) && ok;
    }
    return assetgen::writeSpriteSheet(ctx, "images/ui/research_card", frames, 512) && ok;
}

bool generateResearchImages(assetgen::Context& ctx)
{
    if (!generateResearchCardImages(ctx)) {
        return false;
    }
    std::vector<std::pair<std::string, Raster>> frames;
    for (const char* name : kResearchIcons) {
        frames.emplace_back(std::string("research_icon_") + name + ".png", researchIcon(name));
    }
    frames.emplace_back("notification_ui_research_in_progress.png", notification(false));
    frames.emplace_back("notification_ui_research_finished.png", notification(true));

    const int rows = (int(frames.size()) + kColumns - 1) / kColumns;
    int height = 64;
    while (height < rows * kFrame) {
        height *= 2;
    }
    Raster sheet(512, height, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"research.png\" width=\"" << sheet.width << "\" height=\""
        << sheet.height << "\">\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const int x = int(i % kColumns) * kFrame;
        const int y = int(i / kColumns) * kFrame;
        sheet.blit(frames[i].second, x, y);
        xml << "    <sprite n=\"" << frames[i].first << "\" x=\"" << x << "\" y=\"" << y << "\" w=\""
            << kFrame << "\" h=\"" << kFrame << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng("images/hud/research.png", sheet) &&
           ctx.writeText("images/hud/research.xml", xml.str());
}

} // namespace

ASSETGEN_REGISTER("research_images", generateResearchImages);
