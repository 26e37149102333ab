// Placeholder sprite sheets and skeletal animations: the HUD icon font (simple XML sheet), a few
// frame-animation sheets (LibGDX text atlas and simple XML sheets) whose frames the scripts in
// resources/animations name, and the skeletons "hud/levelup", "menu/menu_logo", "fx/ko_fx" and
// "hud/fighting_overlay" in the project's skeleton JSON form with their atlases.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/WordMark.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

// Size of the banner in skeleton units. The ribbon is painted at twice this, 880 x 128 pixels, and
// generateLevelUp derives the skeleton's width (460) and the hitbox's half width (230) from it, so
// a change here carries through to the JSON by itself.
constexpr int LevelUpBannerWidth = 440;
constexpr int LevelUpBannerHeight = 64;

// A 3 x 5 pixel pattern per character, rows top to bottom, "#" set.
const std::map<std::string, std::vector<std::string>>& glyphPatterns()
{
    // Each entry must hold five strings of three characters, because generateHudFont indexes them
    // without a check. The map iterates in key order, not in the order written here, and that
    // order decides where a glyph lands on the sheet. The 21 glyphs take 210 of the sheet's 256
    // columns, so there is room for four more.
    static const std::map<std::string, std::vector<std::string>> patterns = {
        {"0", {"###", "#.#", "#.#", "#.#", "###"}},        {"1", {".#.", "##.", ".#.", ".#.", "###"}},
        {"2", {"###", "..#", "###", "#..", "###"}},        {"3", {"###", "..#", ".##", "..#", "###"}},
        {"4", {"#.#", "#.#", "###", "..#", "..#"}},        {"5", {"###", "#..", "###", "..#", "###"}},
        {"6", {"###", "#..", "###", "#.#", "###"}},        {"7", {"###", "..#", ".#.", ".#.", ".#."}},
        {"8", {"###", "#.#", "###", "#.#", "###"}},        {"9", {"###", "#.#", "###", "..#", "###"}},
        {"period", {"...", "...", "...", "...", ".#."}},   {"colon", {"...", ".#.", "...", ".#.", "..."}},
        {"comma", {"...", "...", "...", ".#.", "#.."}},    {"equal", {"...", "###", "...", "###", "..."}},
        {"minus", {"...", "...", "###", "...", "..."}},    {"plus", {"...", ".#.", "###", ".#.", "..."}},
        {"multiply", {"...", "#.#", ".#.", "#.#", "..."}}, {"x", {"...", "#.#", ".#.", "#.#", "..."}},
        {"percent", {"#.#", "..#", ".#.", "#..", "#.#"}},  {"slash", {"..#", "..#", ".#.", "#..", "#.."}},
        {"infinite", {"...", "###", "#.#", "###", "..."}},
    };
    return patterns;
}

// One sprite of a simple XML sheet.
struct SheetSprite {
    // Written into the XML as it stands, ".png" included.
    std::string name;
    int x, y, w, h;
};

// Nothing is escaped on the way out, so names must stay free of quotes, ampersands and angle
// brackets. Callers pass the picture's bare file name, since the XML is written into the same
// folder.
std::string simpleXml(const std::string& imageName, int width, int height,
                      const std::vector<SheetSprite>& sprites)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out << "<TextureAtlas imagePath=\"" << imageName << "\" width=\"" << width << "\" height=\"" << height
        << "\">\n";
    for (const auto& s : sprites) {
        out << "    <sprite n=\"" << s.name << "\" x=\"" << s.x << "\" y=\"" << s.y << "\" w=\"" << s.w
            << "\" h=\"" << s.h << "\"/>\n";
    }
    out << "</TextureAtlas>\n";
    return out.str();
}

// One region of a LibGDX text atlas; `rotated` regions are stored turned 90 degrees clockwise.
struct AtlasRegion {
    std::string name;
    // The position is where the pixels lie on the page, but the size is that of the upright
    // picture. A rotated region therefore covers h x w pixels of the page: a 16 x 8 region takes
    // up 8 columns and 16 rows.
    int x, y, w, h;
    bool rotated = false;
};

// Builds a one-page atlas. The blank line at the start opens the page in the LibGDX format. No
// region is trimmed, so "orig" repeats "size" and the offset is zero, and the index -1 marks a
// region that does not belong to a numbered sequence.
std::string textAtlas(const std::string& pageName, int width, int height,
                      const std::vector<AtlasRegion>& regions)
{
    std::ostringstream out;
    out << "\n" << pageName << "\n";
    out << "size: " << width << "," << height << "\n";
    out << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const auto& r : regions) {
        out << r.name << "\n";
        out << "  rotate: " << (r.rotated ? "true" : "false") << "\n";
        out << "  xy: " << r.x << ", " << r.y << "\n";
        out << "  size: " << r.w << ", " << r.h << "\n";
        out << "  orig: " << r.w << ", " << r.h << "\n";
        out << "  offset: 0, 0\n";
        out << "  index: -1\n";
    }
    return out.str();
}

bool generateHudFont(assetgen::Context& ctx)
{
    // Each glyph is its 3 x 5 pattern at 2x, 8 x 12 pixels with a dark outline; icons follow.
    const int cell = 12;
    // One clear pixel on each side of three columns of two pixels: 1 + 3 * 2 + 1 = 8. The height
    // follows the same way from the five rows, 1 + 5 * 2 + 1 = 12.
    const int glyphW = 8;
    // Two rows share the sheet: glyphs in pixel rows 0 to 11, icons in rows 16 to 27. Neither loop
    // checks the width, so further entries must still fit into 256 columns.
    Raster sheet(256, 32, 0);
    std::vector<SheetSprite> sprites;
    int x = 0;
    for (const auto& entry : glyphPatterns()) {
        Raster glyph(glyphW, cell, 0);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (entry.second[size_t(row)][size_t(col)] == '#') {
                    // The pattern's last cell, column 2 of row 4, fills pixels 5 to 6 across and 9
                    // to 10 down, which leaves the clear border of one pixel intact.
                    glyph.fillRect(1 + col * 2, 1 + row * 2, 2, 2, rgba(250, 240, 210));
                }
            }
        }
        sheet.blit(glyph, x, 0);
        // Glyph sprites carry the "hud_" prefix on the sheet. For the icons below it is the other
        // way round: the prefix goes into the name handed to the painter, while the sprite is
        // plain "coin.png".
        sprites.push_back({"hud_" + entry.first + ".png", x, 0, glyphW, cell});
        x += glyphW + 2;
    }
    // Icons placed inside value texts with "{name}".
    const std::vector<std::pair<std::string, uint32_t>> icons = {{"coin", rgba(240, 200, 40)},
                                                                 {"wood", rgba(150, 100, 50)},
                                                                 {"stone", rgba(150, 150, 150)},
                                                                 {"townsfolk", rgba(90, 140, 220)},
                                                                 {"star", rgba(250, 230, 90)}};
    // The icons have a row of their own and start again at the left edge, each 12 pixels wide with
    // a gap of two.
    x = 0;
    for (const auto& icon : icons) {
        sheet.blit(assetgen::paintGoodsIcon("hud_" + icon.first, 12, 12), x, 16);
        sprites.push_back({icon.first + ".png", x, 16, 12, 12});
        x += 14;
    }
    // The XML is written only once the picture has been, so a failed picture never leaves a new
    // index behind it.
    return ctx.writePng("images/hud/fonts.png", sheet) &&
           ctx.writeText("images/hud/fonts.xml", simpleXml("fonts.png", sheet.width, sheet.height, sprites));
}

// A row of frames of one small figure in changing colours, for frame animations.
Raster frameImage(int w, int h, uint32_t body, int phase)
{
    Raster r(w, h, 0);
    // The phase matters only as odd or even: the figure stands one pixel left or right of the
    // middle, so two successive frames sway by two pixels. In a 24 pixel frame the centre is at 11
    // for phase 0 and at 13 for phase 1.
    const float cx = w / 2.0f + float(phase % 2 ? 1 : -1);
    r.fillCircle(cx, h * 0.6f, w * 0.35f, body);
    r.fillCircle(cx + w * 0.15f, h * 0.3f, w * 0.18f, body);
    // The orange patch hangs on the shifted centre and so moves along with the two circles; in a
    // 24 pixel frame of phase 0 it starts at column 11 + 6 = 17.
    r.fillRect(int(cx) + w / 4, int(h * 0.25f), 3, 2, rgba(230, 140, 30));
    r.strokeRect(0, 0, w, h, 1, rgba(40, 30, 20, 120));
    return r;
}

bool generateAnimationSheets(assetgen::Context& ctx)
{
    // Carries the result through the three sheets below. It stands on the left of each "&&", so
    // after a failed write the later sheets are still painted but no longer written.
    bool ok = true;
    {
        // Sparkle effect: LibGDX text atlas, one frame stored rotated.
        Raster sheet(64, 64, 0);
        std::vector<AtlasRegion> regions;
        for (int i = 0; i < 4; ++i) {
            Raster frame(16, 16, 0);
            // The sparkle grows while it fades: radii 2, 3.5, 5 and 6.5 with alphas 255, 215, 175
            // and 135. The largest radius stays below 8 and so inside the 16 pixel frame.
            const float radius = 2.0f + 1.5f * float(i);
            frame.fillCircle(8.0f, 8.0f, radius, rgba(255, 240, 150, uint8_t(255 - i * 40)));
            frame.fillRect(7, 0, 2, 16, rgba(255, 255, 220, 160));
            // The four frames touch each other without a gap and fill the sheet's 64 columns
            // exactly, so a fifth would need a wider sheet or another row.
            sheet.blit(frame, i * 16, 0);
            regions.push_back({"sparkle_" + std::to_string(i) + ".png", i * 16, 0, 16, 16});
        }
        // A 16 x 8 streak stored turned clockwise as 8 x 16.
        Raster streak(8, 16, 0);
        streak.fillRect(2, 0, 4, 16, rgba(255, 220, 120));
        sheet.blit(streak, 0, 16);
        // The region states the upright size, 16 x 8, although the picture blitted above is 8 x
        // 16. Swapping the numbers to match the page would describe a streak of the wrong shape.
        regions.push_back({"sparkle_streak.png", 0, 16, 16, 8, true});
        ok = ok && ctx.writePng("images/fx/sparkle.png", sheet) &&
             ctx.writeText("images/fx/sparkle.atlas", textAtlas("sparkle.png", 64, 64, regions));
    }
    {
        // Chicken: simple XML sheet, idle and peck frames.
        Raster sheet(128, 64, 0);
        std::vector<SheetSprite> sprites;
        for (int i = 0; i < 4; ++i) {
            // Frames 0 and 1 idle, 2 and 3 peck. The name takes i % 2, so each action counts from
            // 0, and the same parity gives both actions the same sway in frameImage.
            const bool peck = i >= 2;
            // A step of 26 leaves two clear pixels between frames of 24; the last one ends at 3 *
            // 26 + 24 = 102, within the sheet's 128 columns.
            sheet.blit(frameImage(24, 24, peck ? rgba(235, 225, 200) : rgba(250, 245, 235), i), i * 26, 0);
            sprites.push_back(
                {std::string(peck ? "chicken_peck_" : "chicken_idle_") + std::to_string(i % 2) + ".png",
                 i * 26, 0, 24, 24});
        }
        ok = ok && ctx.writePng("images/animals/chicken.png", sheet) &&
             ctx.writeText("images/animals/chicken.xml", simpleXml("chicken.png", 128, 64, sprites));
    }
    {
        // Herb garden: a bed whose plants grow in three stages of two frames each.
        Raster sheet(256, 64, 0);
        std::vector<SheetSprite> sprites;
        const char* stages[] = {"growing", "ripe", "harvested"};
        for (int s = 0; s < 3; ++s) {
            for (int f = 0; f < 2; ++f) {
                Raster bed(40, 32, rgba(110, 80, 50));
                // A harvested bed keeps a single plant; the other two stages show four.
                const int plants = s == 2 ? 1 : 4;
                for (int p = 0; p < plants; ++p) {
                    const float height = s == 0 ? 4.0f : 8.0f;
                    // The plants stand nine pixels apart and the second frame moves them one pixel
                    // to the right. The last ripe plant of that frame has its centre at 6 + 27 + 1
                    // = 34 and a radius of 4.8, so it just stays inside the bed's 40 pixels.
                    bed.fillCircle(6.0f + p * 9.0f + f, 20.0f - height, height * 0.6f,
                                   s == 1 ? rgba(60, 170, 60) : rgba(120, 190, 90));
                }
                // The stage is the slow index and the frame the fast one: the second ripe frame is
                // 1 * 2 + 1 = 3 and starts at column 126. The sixth bed ends at 5 * 42 + 40 = 250
                // of 256.
                const int index = s * 2 + f;
                sheet.blit(bed, index * 42, 0);
                sprites.push_back(
                    {std::string("herbgarden_00_") + stages[s] + "_" + std::to_string(f) + ".png", index * 42,
                     0, 40, 32});
            }
        }
        ok = ok && ctx.writePng("images/buildings/herbgarden.png", sheet) &&
             ctx.writeText("images/buildings/herbgarden.xml", simpleXml("herbgarden.png", 256, 64, sprites));
    }
    return ok;
}

// Skeletons

struct SkeletonPart {
    // The region's name in the atlas. It has to match the attachment's name in the skeleton JSON,
    // or its "path" where one is given, as with "logo_win".
    std::string name;
    // Size and colour of the plain box. With a picture set they are not read, so callers then pass
    // 0 for the colour, and the size serves only as a note of how large the part is shown.
    int w, h;
    uint32_t colour;
    // A painted picture in place of the plain box; the region then takes its size.
    Raster picture = {};
};

// Packs the parts side by side into one page and writes "<base>.png" and "<base>.atlas".
bool writeSkeletonAtlas(assetgen::Context& ctx, const std::string& base,
                        const std::vector<SkeletonPart>& parts)
{
    // Both start at the two pixel margin before the first part. Each part then adds its width and
    // a gap of two, while the height needs only the tallest part with two pixels above and below
    // it.
    int width = 2;
    int height = 2;
    // Must choose between picture and box just as the drawing loop below does. If the two
    // disagreed, the page would be measured for other sizes than are drawn and parts could run
    // over its edge.
    auto sizeOf = [](const SkeletonPart& p) {
        return p.picture.width > 0 ? std::pair<int, int>{p.picture.width, p.picture.height}
                                   : std::pair<int, int>{p.w, p.h};
    };
    for (const auto& p : parts) {
        width += sizeOf(p).first + 2;
        height = std::max(height, sizeOf(p).second + 4);
    }
    int pageW = 16;
    // Doubles up to the next power of two and stops at an exact fit. The fighting overlay needs 2
    // + 26 + 22 + 14 = 64 columns and gets 64; the achievement popup needs 382 and gets 512.
    while (pageW < width) {
        pageW *= 2;
    }
    int pageH = 16;
    while (pageH < height) {
        pageH *= 2;
    }
    Raster page(pageW, pageH, 0);
    std::vector<AtlasRegion> regions;
    int x = 2;
    for (const auto& p : parts) {
        Raster image = p.picture;
        // A part without a picture becomes a filled box with a dark border two pixels wide, drawn
        // inside its own size.
        if (image.width == 0) {
            image = Raster(p.w, p.h, p.colour);
            image.strokeRect(0, 0, p.w, p.h, 2, rgba(40, 30, 20));
        }
        page.blit(image, x, 2);
        // The region records the pixels really drawn. For pictures painted at twice their size
        // this is double the width and height in the skeleton JSON, and those JSON numbers must
        // stay at the shown size.
        regions.push_back({p.name, x, 2, image.width, image.height});
        x += image.width + 2;
    }
    // The atlas names its page without the folder, as both files lie side by side. For a base
    // without a slash, npos + 1 wraps round to 0 and the whole base is taken.
    const auto slash = base.rfind('/');
    const std::string pageName = base.substr(slash + 1) + ".png";
    return ctx.writePng(base + ".png", page) &&
           ctx.writeText(base + ".atlas", textAtlas(pageName, pageW, pageH, regions));
}

// The level-up banner: a red ribbon with gold edges and notched tails, as wide as a long title
// in any language, drawn at twice its size; the title stands on it.
Raster levelUpRibbon(int width, int height)
{
    assetgen::Canvas c(width, height);
    const double w = width;
    const double h = height;
    // All proportions hang on the height, so a wider banner lengthens only the band. At 880 x 128
    // the tails are 96 wide and start 25.6 below the band's top.
    const double tail = h * 0.75;
    const double drop = h * 0.2;
    const uint32_t dark = rgba(110, 20, 24);
    const uint32_t outline = rgba(60, 12, 14);
    // The tails behind the band's ends, lower than it, each with a notch at its outer end.
    c.fillStroke({{0, drop}, {tail, drop}, {tail, h}, {0, h}, {tail * 0.4, (drop + h) / 2}}, dark, outline,
                 3.0);
    c.fillStroke({{w, drop}, {w - tail, drop}, {w - tail, h}, {w, h}, {w - tail * 0.4, (drop + h) / 2}}, dark,
                 outline, 3.0);
    // The band, lighter at its top.
    const double left = tail * 0.55;
    const double right = w - tail * 0.55;
    const double bottom = h - drop;
    c.path({{left, 0}, {right, 0}, {right, bottom}, {left, bottom}});
    // Filled before the outline is stroked, because a stroke lies half inside its path and the
    // fill would otherwise cover that half.
    c.fillGradient(0, bottom, rgba(215, 60, 55), rgba(150, 28, 30));
    c.path({{left, 0}, {right, 0}, {right, bottom}, {left, bottom}});
    c.setColour(outline);
    cairo_set_line_width(c.cr(), 3.0);
    cairo_stroke(c.cr());
    // The gold edges along its top and bottom.
    const uint32_t gold = rgba(240, 200, 90);
    // Both lines keep the same distance from the band's edges, 12% of its height, and end six
    // pixels short of its sides so that they do not run into the outline.
    c.line({left + 6, bottom * 0.12}, {right - 6, bottom * 0.12}, gold, h * 0.04);
    c.line({left + 6, bottom * 0.88}, {right - 6, bottom * 0.88}, gold, h * 0.04);
    return c.toRaster();
}

// The star over the banner: five gold points with a dark outline and a light face, not a box.
Raster levelUpStar(int size)
{
    assetgen::Canvas c(size, size);
    const double mid = size * 0.5;
    std::vector<assetgen::Pt> points;
    std::vector<assetgen::Pt> face;
    for (int i = 0; i < 10; ++i) {
        const double outer = mid - size * 0.04;
        // Even steps are the star's tips, odd ones the inner corners at 45% of the radius. For a
        // size of 128 the radii are 58.88 and 26.5.
        const double r = (i % 2 == 0) ? outer : outer * 0.45;
        // Starts straight up, as y grows downwards here, and goes round in ten steps of 36
        // degrees.
        const double a = -M_PI / 2.0 + i * M_PI / 5.0;
        // The centre sits 4% below the middle because a five-pointed star reaches further above
        // its centre than below. At a size of 128 the tips then span about 10 to 117, which is
        // nearly even to both edges.
        points.push_back({mid + r * std::cos(a), mid + 0.04 * size + r * std::sin(a)});
        face.push_back({mid + r * 0.55 * std::cos(a), mid + 0.04 * size + r * 0.55 * std::sin(a)});
    }
    c.fillStroke(points, rgba(245, 190, 50), rgba(110, 70, 15), size * 0.04);
    // The light face is the same star at 55% of its size around the same centre. It is filled
    // last, since the gold star would hide it.
    c.fill(face, rgba(255, 230, 130));
    return c.toRaster();
}

// Paints the atlas first and gives up before the JSON if that fails. The slots named "LEVELUP_"
// have no attachment, so neither the atlas nor the skin holds a picture for them.
bool generateLevelUp(assetgen::Context& ctx)
{
    // Drawn at twice the size the skeleton shows them.
    if (!writeSkeletonAtlas(ctx, "images/hud/levelup",
                            {{"banner", LevelUpBannerWidth, LevelUpBannerHeight, 0,
                              levelUpRibbon(LevelUpBannerWidth * 2, LevelUpBannerHeight * 2)},
                             {"star", 64, 64, 0, levelUpStar(128)}})) {
        return false;
    }
    // The three animations differ in how many text lines they show. A single transparent colour
    // key at time 0 hides a line for the whole run: "levelup_1" hides the second and third,
    // "levelup_2" only the third, "levelup_3" none. Only "levelup_1" fades the banner out again,
    // and it has no "duration", so its last keys at 2.5 s mark its end. Words starting with "@"
    // are filled in below.
    std::string json = R"({
  "skeleton": { "width": @SW, "height": 240 },
  "bones": [
    { "name": "root" },
    { "name": "banner", "parent": "root", "y": 118 },
    { "name": "star", "parent": "root", "y": 190 },
    { "name": "level", "parent": "root", "y": 122 },
    { "name": "text1", "parent": "root", "y": 68 },
    { "name": "text2", "parent": "root", "y": 42 },
    { "name": "text3", "parent": "root", "y": 16 }
  ],
  "slots": [
    { "name": "banner", "bone": "banner", "attachment": "banner" },
    { "name": "star", "bone": "star", "attachment": "star" },
    { "name": "LEVELUP_LEVEL", "bone": "level" },
    { "name": "LEVELUP_TEXT_01", "bone": "text1" },
    { "name": "LEVELUP_TEXT_02", "bone": "text2" },
    { "name": "LEVELUP_TEXT_03", "bone": "text3" },
    { "name": "hitbox", "bone": "root", "attachment": "hitbox" }
  ],
  "skins": {
    "default": {
      "banner": { "banner": { "type": "region", "width": @BW, "height": @BH } },
      "star": { "star": { "type": "region", "width": 64, "height": 64 } },
      "hitbox": { "hitbox": { "type": "boundingbox", "vertices": [ -@HW, 0, @HW, 0, @HW, 240, -@HW, 240 ] } }
    }
  },
  "animations": {
    "levelup_1": {
      "bones": {
        "banner": { "scale": [ { "time": 0, "x": 0.2, "y": 0.2 }, { "time": 0.3, "x": 1, "y": 1 } ] },
        "star": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 2.5, "angle": 360 } ] }
      },
      "slots": {
        "banner": { "color": [ { "time": 0, "color": "ffffff00" }, { "time": 0.3, "color": "ffffffff" },
                               { "time": 2.2, "color": "ffffffff" }, { "time": 2.5, "color": "ffffff00" } ] },
        "LEVELUP_TEXT_02": { "color": [ { "time": 0, "color": "ffffff00" } ] },
        "LEVELUP_TEXT_03": { "color": [ { "time": 0, "color": "ffffff00" } ] }
      }
    },
    "levelup_2": {
      "bones": {
        "banner": { "scale": [ { "time": 0, "x": 0.2, "y": 0.2 }, { "time": 0.3, "x": 1, "y": 1 } ] },
        "star": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 3.0, "angle": 360 } ] }
      },
      "slots": {
        "LEVELUP_TEXT_03": { "color": [ { "time": 0, "color": "ffffff00" } ] }
      },
      "duration": 3.0
    },
    "levelup_3": {
      "bones": {
        "banner": { "scale": [ { "time": 0, "x": 0.2, "y": 0.2 }, { "time": 0.3, "x": 1, "y": 1 } ] },
        "star": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 3.5, "angle": 360 } ] }
      },
      "duration": 3.5
    }
  }
}
)";
    // No key here is the beginning of another, so their order does not matter. The hitbox writes
    // its left side as "-@HW", which becomes -230; the value itself must therefore stay positive.
    const std::pair<const char*, std::string> values[] = {
        {"@SW", std::to_string(LevelUpBannerWidth + 20)},
        {"@BW", std::to_string(LevelUpBannerWidth)},
        {"@BH", std::to_string(LevelUpBannerHeight)},
        {"@HW", std::to_string(LevelUpBannerWidth / 2 + 10)}};
    for (const auto& [key, value] : values) {
        // The search goes on from the start of the value just put in. This ends because the values
        // are plain numbers and can never contain a key again.
        for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
            json.replace(at, std::string(key).size(), value);
        }
    }
    return ctx.writeText("images/hud/levelup.json", json);
}

// The achievement popup: a banner with a medal socket at its left, the icon attached to
// "ACHIEVEMENT_ICON" and the name to "ACHIEVEMENT_TEXT"; "animation2" grows it in, holds and fades.
bool generateAchievementAnimation(assetgen::Context& ctx)
{
    // Neither part has a picture, so both are drawn as plain boxes, here at the same size as the
    // JSON shows them.
    if (!writeSkeletonAtlas(
            ctx, "images/hud/achievement_animation",
            {{"banner", 300, 70, rgba(60, 90, 140)}, {"socket", 76, 76, rgba(232, 190, 90)}})) {
        return false;
    }
    // Socket, icon and text hang below the banner's bone, so its scale keys alone make the whole
    // popup grow. Colour is keyed slot by slot, which is why banner and socket repeat the same
    // four keys; a change to the fade must be made in both. The socket's centre lies 120 left of
    // the banner's, so it stands out 8 units past the banner's left end.
    const char* json = R"({
  "skeleton": { "width": 340, "height": 120 },
  "bones": [
    { "name": "root" },
    { "name": "banner", "parent": "root", "y": 50 },
    { "name": "socket", "parent": "banner", "x": -120 },
    { "name": "icon", "parent": "socket" },
    { "name": "text", "parent": "banner", "x": 30 }
  ],
  "slots": [
    { "name": "banner", "bone": "banner", "attachment": "banner" },
    { "name": "socket", "bone": "socket", "attachment": "socket" },
    { "name": "ACHIEVEMENT_ICON", "bone": "icon" },
    { "name": "ACHIEVEMENT_TEXT", "bone": "text" }
  ],
  "skins": {
    "default": {
      "banner": { "banner": { "type": "region", "width": 300, "height": 70 } },
      "socket": { "socket": { "type": "region", "width": 76, "height": 76 } }
    }
  },
  "animations": {
    "animation2": {
      "bones": {
        "banner": { "scale": [ { "time": 0, "x": 0.2, "y": 0.2 }, { "time": 0.3, "x": 1, "y": 1 } ] }
      },
      "slots": {
        "banner": { "color": [ { "time": 0, "color": "ffffff00" }, { "time": 0.3, "color": "ffffffff" },
                               { "time": 3.2, "color": "ffffffff" }, { "time": 3.5, "color": "ffffff00" } ] },
        "socket": { "color": [ { "time": 0, "color": "ffffff00" }, { "time": 0.3, "color": "ffffffff" },
                               { "time": 3.2, "color": "ffffffff" }, { "time": 3.5, "color": "ffffff00" } ] }
      },
      "duration": 3.5
    }
  }
}
)";
    return ctx.writeText("images/hud/achievement_animation.json", json);
}

// A soft band of light, brightest in its middle and leaning a little, that the idle animation
// sweeps across the logo.
Raster shineBand(int w, int h)
{
    Raster r(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Moves the brightest point sideways from row to row. At 88 x 200 the middle of the
            // light lies near column 59 in the top row, 44 in the middle and 29 at the bottom.
            const float lean = (float(y) / float(h) - 0.5f) * float(w) * 0.35f;
            // Distance from the leaning middle line, measured in units of 32% of the width; half a
            // pixel is added to measure from the pixel's centre.
            const float d = (float(x) + 0.5f - float(w) * 0.5f + lean) / (float(w) * 0.32f);
            const float a = std::exp(-d * d * 2.0f);
            // Fainter pixels stay fully clear. The cut comes at about 1.5 units from the middle
            // line, where the alpha would be below 2 of at most 150.
            if (a > 0.01f) {
                r.set(x, y, rgba(255, 250, 230, uint8_t(std::lround(a * 150.0f))));
            }
        }
    }
    return r;
}

// The main menu's logo: the game's word mark (the loading screens' title card) on the plain and
// the "win" skin alike, drawn at twice its size for the intro's close-up, and a glint of light.
bool generateMenuLogo(assetgen::Context& ctx)
{
    // Sizes in skeleton units; the mark and the shine are painted at twice these. The numbers in
    // the JSON below all derive from the three constants.
    constexpr int kWidth = 300;
    constexpr int kHeight = 100;
    constexpr int kShine = 44;
    const Raster mark = assetgen::paintWordMark(kWidth * 2, kHeight * 2);
    // The same mark goes into the atlas twice under two names, so that the "win" skin has a region
    // of its own to point at.
    if (!writeSkeletonAtlas(ctx, "images/menu/menu_logo",
                            {{"logo", kWidth, kHeight, 0, mark},
                             {"logo_win", kWidth, kHeight, 0, mark},
                             {"shine", kShine, kHeight, 0, shineBand(kShine * 2, kHeight * 2)}})) {
        return false;
    }
    const std::string w = std::to_string(kWidth);
    const std::string h = std::to_string(kHeight);
    const std::string halfW = std::to_string(kWidth / 2);
    const std::string halfH = std::to_string(kHeight / 2);
    // Both skins call the attachment "logo", so the slot needs no change when the skin does; only
    // the "path" leads to another region. The shine's bone rests at the logo's left edge, and
    // "idle" moves it by the full width in two seconds. It is transparent at both ends of the way,
    // and the remaining two of the four seconds are a pause before the next glint.
    std::string json = R"({
  "skeleton": { "width": @SW, "height": @SH },
  "bones": [
    { "name": "root" },
    { "name": "logo", "parent": "root", "y": @BY },
    { "name": "shine", "parent": "logo", "x": -@HW }
  ],
  "slots": [
    { "name": "logo", "bone": "logo", "attachment": "logo" },
    { "name": "shine", "bone": "shine", "color": "ffffff00", "attachment": "shine" },
    { "name": "hitbox", "bone": "logo", "attachment": "hitbox" }
  ],
  "skins": {
    "default": {
      "logo": { "logo": { "type": "region", "width": @W, "height": @H } },
      "shine": { "shine": { "type": "region", "width": @SHINE, "height": @H } },
      "hitbox": { "hitbox": { "type": "boundingbox", "vertices": [ -@HW, -@HH, @HW, -@HH, @HW, @HH, -@HW, @HH ] } }
    },
    "win": {
      "logo": { "logo": { "type": "region", "path": "logo_win", "width": @W, "height": @H } }
    }
  },
  "animations": {
    "start": {
      "bones": {
        "logo": { "scale": [ { "time": 0, "x": 0.1, "y": 0.1 }, { "time": 0.6, "x": 1.1, "y": 1.1 },
                             { "time": 0.8, "x": 1, "y": 1 } ] }
      },
      "slots": {
        "logo": { "color": [ { "time": 0, "color": "ffffff00" }, { "time": 0.4, "color": "ffffffff" } ] }
      },
      "duration": 1.0
    },
    "idle": {
      "bones": {
        "shine": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 2, "x": @W, "y": 0 } ] }
      },
      "slots": {
        "shine": { "color": [ { "time": 0, "color": "ffffff00" }, { "time": 0.5, "color": "ffffffaa" },
                              { "time": 1.5, "color": "ffffffaa" }, { "time": 2, "color": "ffffff00" } ] }
      },
      "duration": 4.0
    }
  }
}
)";
    // Longer keys first: "@SH" is the start of "@SHINE", "@H" of "@HW" and "@HH".
    const std::pair<const char*, std::string> values[] = {{"@SHINE", std::to_string(kShine)},
                                                          {"@SW", std::to_string(kWidth + 20)},
                                                          {"@SH", std::to_string(kHeight + 20)},
                                                          {"@BY", std::to_string((kHeight + 20) / 2)},
                                                          {"@HW", halfW},
                                                          {"@HH", halfH},
                                                          {"@W", w},
                                                          {"@H", h}};
    // Each key is replaced everywhere before the next one is looked for, so the array's order
    // counts. With "@SH" ahead of "@SHINE", the shine's width would come out as "120INE" and break
    // the JSON.
    for (const auto& [key, value] : values) {
        for (std::size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
            json.replace(at, std::string(key).size(), value);
        }
    }
    return ctx.writeText("images/menu/menu_logo.json", json);
}

// One picture serves all three stars: each slot has its own skin entry, but all of them name the
// region "ko_star".
bool generateKoEffect(assetgen::Context& ctx)
{
    if (!writeSkeletonAtlas(ctx, "images/fx/ko_fx", {{"ko_star", 16, 16, rgba(250, 220, 60)}})) {
        return false;
    }
    // Only the ring's bone is animated and carries the stars along. Their offsets add up to zero,
    // so they stay centred on it. The angle ends one full turn from its start and both scale keys
    // are equal, so the loop closes without a jump.
    const char* json = R"({
  "skeleton": { "width": 64, "height": 32 },
  "bones": [
    { "name": "root" },
    { "name": "ring", "parent": "root", "y": 16 },
    { "name": "star1", "parent": "ring", "x": 20 },
    { "name": "star2", "parent": "ring", "x": -10, "y": 8 },
    { "name": "star3", "parent": "ring", "x": -10, "y": -8 }
  ],
  "slots": [
    { "name": "star1", "bone": "star1", "attachment": "ko_star" },
    { "name": "star2", "bone": "star2", "attachment": "ko_star" },
    { "name": "star3", "bone": "star3", "attachment": "ko_star" }
  ],
  "skins": {
    "default": {
      "star1": { "ko_star": { "type": "region", "width": 16, "height": 16 } },
      "star2": { "ko_star": { "type": "region", "width": 16, "height": 16 } },
      "star3": { "ko_star": { "type": "region", "width": 16, "height": 16 } }
    }
  },
  "animations": {
    "idle": {
      "bones": {
        "ring": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1.2, "angle": 360 } ],
                  "scale": [ { "time": 0, "x": 1, "y": 0.5 }, { "time": 1.2, "x": 1, "y": 0.5 } ] }
      }
    }
  }
}
)";
    return ctx.writeText("images/fx/ko_fx.json", json);
}

// The fighting overlay over a raid's fight: for each side ("soldier_", "bandit_") a looping
// "prepare" and the one-shot "hit", "miss" and "block", each with an event the building hears.
bool generateFightingOverlay(assetgen::Context& ctx)
{
    if (!writeSkeletonAtlas(ctx, "images/hud/fighting_overlay",
                            {{"sword", 24, 8, rgba(200, 200, 210)},
                             {"club", 20, 8, rgba(110, 70, 40)},
                             {"spark", 12, 12, rgba(255, 230, 90)}})) {
        return false;
    }
    // Built as a stream because the animations are generated. The text below stops inside the open
    // "animations" object, and the last line after the loops closes it together with the outer
    // one.
    std::ostringstream json;
    json << R"({
  "skeleton": { "width": 64, "height": 48 },
  "bones": [
    { "name": "root" },
    { "name": "soldier", "parent": "root", "x": -12 },
    { "name": "bandit", "parent": "root", "x": 12 },
    { "name": "spark", "parent": "root", "y": 8 }
  ],
  "slots": [
    { "name": "sword", "bone": "soldier", "attachment": "sword" },
    { "name": "club", "bone": "bandit", "attachment": "club" },
    { "name": "spark", "bone": "spark", "color": "ffffff00", "attachment": "spark" }
  ],
  "skins": {
    "default": {
      "sword": { "sword": { "type": "region", "width": 24, "height": 8 } },
      "club": { "club": { "type": "region", "width": 20, "height": 8 } },
      "spark": { "spark": { "type": "region", "width": 12, "height": 12 } }
    }
  },
  "events": { "strike": {} },
  "animations": {)";
    const char* sides[] = {"soldier", "bandit"};
    const char* actions[] = {"prepare", "hit", "miss", "block"};
    // JSON allows no comma after the last entry, so the separator is written before each animation
    // but the first. The flag lives outside both loops because the two sides share one object.
    bool first = true;
    for (const char* side : sides) {
        const bool soldier = std::string(side) == "soldier";
        const char* bone = soldier ? "soldier" : "bandit";
        // Opposite signs make the two sides, 12 units left and right of the middle, swing as
        // mirror images.
        const int swing = soldier ? -60 : 60;
        for (const char* action : actions) {
            json << (first ? "\n" : ",\n");
            first = false;
            const std::string name = std::string(action);
            // Makes names such as "soldier_hit". The weapon is back at angle 0 after 0.6 s, so
            // "prepare" can loop without a jerk; it swings only a third as far, 20 degrees instead
            // of 60.
            json << "    \"" << side << "_" << action << "\": {\n      \"bones\": {\n        \"" << bone
                 << "\": { \"rotate\": [ { \"time\": 0, \"angle\": 0 }, { \"time\": 0.3, \"angle\": "
                 << (name == "prepare" ? swing / 3 : swing)
                 << " }, { \"time\": 0.6, \"angle\": 0 } ] }\n      }";
            // "prepare" gets neither spark nor event: the spark keeps the transparent colour of
            // its slot, and a loop does not report a strike on every round.
            if (name != "prepare") {
                // The last two digits are the alpha. A hit flashes in the picture's own colour and
                // a block in a bluish tint, while a miss keys a transparent spark. The miss still
                // sends "strike" at 0.3 s like the other two.
                const char* colour = name == "hit" ? "ffffffff" : name == "block" ? "aaaaffff" : "ffffff00";
                json << ",\n      \"slots\": {\n        \"spark\": { \"color\": [ { \"time\": 0.3, "
                        "\"color\": \""
                     << colour << "\" }, { \"time\": 0.6, \"color\": \"ffffff00\" } ] }\n      },\n"
                     << "      \"events\": [ { \"time\": 0.3, \"name\": \"strike\" } ]";
            }
            json << ",\n      \"duration\": 0.6\n    }";
        }
    }
    // Closes "animations" and the outer object that the opening text left open.
    json << "\n  }\n}\n";
    return ctx.writeText("images/hud/fighting_overlay.json", json.str());
}

} // namespace

// The seven generators share no changing state and write to different paths, so none of them
// relies on another having run before.
ASSETGEN_REGISTER("hud_sprite_font", generateHudFont);
ASSETGEN_REGISTER("animation_sheets", generateAnimationSheets);
ASSETGEN_REGISTER("skeleton_levelup", generateLevelUp);
ASSETGEN_REGISTER("skeleton_achievement", generateAchievementAnimation);
ASSETGEN_REGISTER("skeleton_menu_logo", generateMenuLogo);
ASSETGEN_REGISTER("skeleton_ko_fx", generateKoEffect);
ASSETGEN_REGISTER("skeleton_fighting_overlay", generateFightingOverlay);
