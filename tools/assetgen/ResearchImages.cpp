// The research images in one UI sheet (images/hud/research): an icon per research item and the
// two notification frames of research in progress and finished. Each icon is a light pictogram of
// the Game Icons set (what the research improves: coins, a crate, a watchtower, a boot, ...) on a
// square badge in its branch's colour: gold for finances, slate blue for buildings, green for the
// townsfolk, red for the military.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>

#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

// Draws the pictures of the research screens and writes them as PNG files and sprite sheets.
// generateResearchImages is the registered entry: it first has generateResearchCardImages write
// the card and popup pictures, and stops there if that fails, then lays the icons of the table and
// two notification pictures out in one grid with an XML index. Raster serves for plain rectangles
// and circles in packed colours, Canvas for smooth and slanted outlines that are turned back into
// a Raster at the end. The painters share no changing state except the icon set they render from.
constexpr int kFrame = 48;
constexpr int kColumns = 8;

enum class Branch { Finances, Buildings, Townsfolk, Military };

struct ResearchIconSpec {
    const char* name;
    const char* icon; // Game Icons id
    Branch branch;
};

// The position in this table decides the cell in the sheet: eight icons to a row, so
// warehouse_capacity, at index 8, opens the second row at x 0, y 48. A new entry shifts the cells
// of those after it, and the XML follows.
const ResearchIconSpec kResearchIcons[] = {
    {"taxes_00", "two-coins", Branch::Finances},
    {"taxes_01", "coins", Branch::Finances},
    {"taxes_02", "coins-pile", Branch::Finances},
    {"taxes_03", "swap-bag", Branch::Finances},
    {"trader_prices", "trade", Branch::Finances},
    {"quest_rewards", "open-treasure-chest", Branch::Finances},
    {"building", "hammer-nails", Branch::Buildings},
    {"repaircosts", "spanner", Branch::Buildings},
    {"warehouse_capacity", "wooden-crate", Branch::Buildings},
    {"building_upgrade_infrastructure", "stone-bridge", Branch::Buildings},
    {"building_upgrade_harvesting", "wood-axe", Branch::Buildings},
    {"building_upgrade_processing", "anvil", Branch::Buildings},
    {"building_upgrade_food", "wheat", Branch::Buildings},
    {"building_upgrade_happiness", "beer-stein", Branch::Buildings},
    {"building_upgrade_special", "castle", Branch::Buildings},
    {"firetower_coverage", "watchtower", Branch::Buildings},
    {"mine_capacity", "mining", Branch::Buildings},
    {"fire_chance", "full-wood-bucket-handle", Branch::Buildings},
    {"public_buildings_capacity", "church", Branch::Buildings},
    {"transporter_capacity", "wheelbarrow", Branch::Townsfolk},
    {"mine_geologist", "ore", Branch::Buildings},
    {"townies_walking_speed", "walking-boot", Branch::Townsfolk},
    {"townhouses_families", "family-house", Branch::Townsfolk},
    {"trader_capacity", "old-wagon", Branch::Townsfolk},
    {"townie_strike_chance", "shouting", Branch::Townsfolk},
    {"guardtower_coverage", "guarded-tower", Branch::Military},
    {"barracks_coverage", "barracks-tent", Branch::Military},
    {"guards_chargespeed", "sprint", Branch::Military},
    {"bandit_raidtime", "hourglass", Branch::Military},
    {"bandit_smoulderchance", "burning-embers", Branch::Military},
    {"guards_consumption", "meat", Branch::Military},
    {"guards_recovery", "health-normal", Branch::Military},
    {"bandit_inhouse", "hood", Branch::Military},
    {"bandit_cooldown", "snowflake-2", Branch::Military},
};

uint32_t branchColour(Branch branch)
{
    switch (branch) {
    case Branch::Finances:
        return rgba(176, 132, 40);
    case Branch::Buildings:
        return rgba(70, 92, 132);
    case Branch::Townsfolk:
        return rgba(62, 128, 72);
    case Branch::Military:
        return rgba(150, 48, 42);
    }
    return rgba(90, 90, 90);
}

// A badge in the branch's colour, lighter at the top, with the pictogram and its shadow; without
// the icon set, a light disc marks the badge instead.
Raster researchIcon(const ResearchIconSpec& spec)
{
    Raster r(kFrame, kFrame, 0);
    r.fillRect(2, 2, kFrame - 4, kFrame - 4, rgba(50, 40, 30));
    const uint32_t base = branchColour(spec.branch);
    for (int y = 5; y < kFrame - 5; ++y) {
        // The factor falls from 1.25 in the top row to about 0.86 in the last, so a red of 176
        // starts at 220 and ends near 151.
        const float light = 1.25f - 0.4f * float(y - 5) / float(kFrame - 10);
        // Colours are packed with red in the top byte and alpha in the lowest, so the caller
        // shifts the wanted byte down and the mask drops the rest. The cap keeps a brightened
        // channel within uint8_t: 230 times 1.25 would be 287.
        auto channel = [light](uint32_t c) { return uint8_t(std::min(255.0f, float(c & 0xFF) * light)); };
        r.fillRect(5, y, kFrame - 10, 1, rgba(channel(base >> 24), channel(base >> 16), channel(base >> 8)));
    }
    constexpr int inner = 32;
    const double offset = (kFrame - inner) / 2.0;
    Raster icon;
    Raster shadow;
    std::string error;
    // The checks run left to right and stop at the first failure, so nothing is rendered without a
    // loaded set, and an id that can't be rendered gives the disc below instead of failing the
    // whole sheet.
    if (assetgen::gameIcons().loaded() &&
        assetgen::gameIcons().render(spec.icon, inner, rgba(250, 242, 222), icon, error) &&
        assetgen::gameIcons().render(spec.icon, inner, rgba(20, 14, 10, 170), shadow, error)) {
        assetgen::Canvas canvas(kFrame, kFrame);
        canvas.drawRaster(r, 0, 0);
        canvas.drawRaster(shadow, offset + 1.0, offset + 1.5);
        canvas.drawRaster(icon, offset, offset);
        return canvas.toRaster();
    }
    r.fillCircle(kFrame / 2.0f, kFrame / 2.0f, 9.0f, rgba(250, 242, 222));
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
// "images/ui/<name>" files: the card's banner and the popup's head band, the locked banner, the level stars
// (a filled gold star and a hollow dark one that stay apart at 16 pixels), the "new" marker and the
// in-progress and done badges.
std::vector<assetgen::Pt> starPoints(double cx, double cy, double outer, double inner)
{
    std::vector<assetgen::Pt> points;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, since y grows downwards, and turns 36 degrees a step; even points
        // lie on the outer radius and odd ones on the inner, which gives five tips and five
        // notches.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? outer : inner;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return points;
}

// The centre sits 4 percent below the middle because a five-pointed star reaches less far down
// than up: at size 32 the tip is at about 2.3 and the lower points at about 29.4. The outer radius
// stays a pixel short of half the size to leave room for the outline.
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

// The lower edge is shorter by 0.4 of the height, so a 180 by 90 banner is 180 wide at the top and
// 144 at the bottom. The light strip covers the top fifth, and its corner moves in by 0.08 of the
// height, a fifth of 0.4, to stay on the same slant; change the two factors together.
Raster banner(int w, int h, uint32_t colour)
{
    assetgen::Canvas c(w, h);
    c.fill({{0, 0}, {double(w), 0}, {double(w) - h * 0.4, double(h)}, {0, double(h)}}, colour);
    c.fill({{0, 0}, {double(w), 0}, {double(w) - h * 0.08, h * 0.2}, {0, h * 0.2}}, rgba(255, 255, 255, 50));
    return c.toRaster();
}

// The popup's head: a dark band behind the title as wide as the popup, its ends and its lower edge
// fading into the panel, without the card banner's slanted end.
Raster headBand(int w, int h, uint32_t colour)
{
    Raster r(w, h, 0);
    const double alpha = double(colour & 0xFF);
    for (int y = 0; y < h; ++y) {
        // Needs at least two rows, because h - 1 is the divisor that makes the last row come out
        // as 1.
        const double down = double(y) / double(h - 1);
        const double vertical = down < 0.6 ? 1.0 : 1.0 - (down - 0.6) / 0.4;
        for (int x = 0; x < w; ++x) {
            // Distance to the nearer end, measured in units of 12 percent of the width: at width
            // 500 the fade is 60 pixels long, so 30 pixels in, on the upper rows, an alpha of 200
            // becomes 100.
            const double side = std::min(double(x), double(w - 1 - x)) / (0.12 * w);
            const double a = alpha * vertical * std::min(1.0, side);
            r.set(x, y, (colour & 0xFFFFFF00u) | uint32_t(std::lround(std::max(0.0, a))));
        }
    }
    return r;
}

Raster lockedBanner()
{
    assetgen::Canvas c(72, 72);
    c.disc(36, 36, 32, rgba(60, 60, 70, 220));
    // From pi to two pi is the upper half of the circle, as y grows downwards. The shackle's two
    // ends stop at 30, where the body's top edge begins. cairo_stroke uses the width set before it
    // and clears the path, so the arc doesn't carry over into later shapes.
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
        {"research_banner_top.png", headBand(500, 60, rgba(40, 52, 88, 200))},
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
        // The write stands before && ok so that it still runs after an earlier failure; the other
        // way round, one failed file would skip those after it.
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
    for (const ResearchIconSpec& spec : kResearchIcons) {
        frames.emplace_back(std::string("research_icon_") + spec.name + ".png", researchIcon(spec));
    }
    frames.emplace_back("notification_ui_research_in_progress.png", notification(false));
    frames.emplace_back("notification_ui_research_finished.png", notification(true));

    // Rounds up: 34 icons and 2 notifications are 36 frames, which need 5 rows. That is 240
    // pixels, so the height doubles from 64 to 256.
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
    // The same index gives both the place of the pixels and the XML entry, so the two agree. Eight
    // columns of 48 take 384 of the 512 pixels of width; raising kColumns past 10 would run off
    // the sheet.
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
