// The in-game menus' art, in the UI sheet "images/hud/menus" of the HUD's preload list: the six
// category tab icons and the sub-tab icons (Game Icons silhouettes, each in a colour of its own on a
// dark badge; the building context menu's tab and action icons among them, with its picture fade
// and the icons of its bars), the category backgrounds tinted per category, the quest page's
// timer, claim and experience icons, the level end's dividers; the level end's two emblem skeletons
// ("images/hud/level_end_win.json", "images/hud/level_end_lose.json") with their atlases; and the
// reward and level-end sounds.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/IconArt.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/TradeArt.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Raster;
using assetgen::rgba;

// Draws the menus' frames, the level end's emblems and three short tunes, and writes them through
// the context its generators receive. The sheet generator walks tables of name, silhouette and
// colour, lets a painter turn the rows into rasters and gathers them in one list, which goes to
// the sheet writer last. The emblem writer paints both faces and describes them in an atlas and a
// skeleton whose names and positions must agree with the page. The tunes are tones joined end to
// end and encoded. None of the three generators reads what another one writes.
struct MenuIcon {
    const char* name;
    const char* icon;
    uint32_t colour;
};

// The icon on a dark round badge with a rim of its own colour; a letter where the set is missing.
Raster menuBadge(const MenuIcon& entry, int size)
{
    Canvas c(size, size);
    const double mid = size * 0.5;
    // Two stacked discs make the rim: the outer one ends half a pixel inside the canvas, the inner
    // one two pixels further in. At size 64 the radii are 31.5 and 29.5, which leaves a ring two
    // pixels wide.
    c.disc(mid, mid, mid - 0.5, assetgen::shade(entry.colour, 0.45));
    c.disc(mid, mid, mid - 2.5, rgba(36, 30, 26, 235));
    // The silhouette gets seven tenths of the badge, cut to whole pixels: 64 gives 44, 44 gives 30
    // and 32 gives 22. Half of the rest, 10, 7 or 5 pixels, is the margin that centres it.
    const int inner = int(size * 0.7);
    Raster icon;
    std::string error;
    // A set that is not loaded and a name that fails to render end in the same fallback. The error
    // text goes no further, so a mistyped silhouette name shows as a dot in the sheet and does not
    // stop the run.
    if (assetgen::gameIcons().loaded() &&
        assetgen::gameIcons().render(entry.icon, inner, entry.colour, icon, error)) {
        c.drawRaster(icon, (size - inner) * 0.5, (size - inner) * 0.5);
    } else {
        // The fallback is a dot in the entry's colour, about 14 pixels in radius on a 64 pixel
        // badge, so the frame still exists under its name.
        c.disc(mid, mid, size * 0.22, entry.colour);
    }
    return c.toRaster();
}

// The icon alone, for the round plates the pages lay under it.
Raster plainIcon(const char* name, int size, uint32_t colour)
{
    Raster icon;
    std::string error;
    // The same test as in menuBadge, but the rendered raster is returned as it is, with nothing
    // drawn behind it.
    if (assetgen::gameIcons().loaded() && assetgen::gameIcons().render(name, size, colour, icon, error)) {
        return icon;
    }
    Canvas c(size, size);
    c.disc(size * 0.5, size * 0.5, size * 0.3, colour);
    return c.toRaster();
}

// Laid over a building's picture in its context menu's header: clear on the left, darkening
// towards the right and the bottom edge, where the header's text and stars stand.
Raster pictureFade()
{
    constexpr int w = 200;
    constexpr int h = 120;
    Raster r(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The horizontal ramp is 0 up to x = 110 and grows to nearly 1 at the right edge; the
            // max keeps the left part from turning positive again when squared. At x = 155 it is
            // 0.5, which gives an alpha of about 55 in the upper part.
            const double fx = std::max(0.0, (x - w * 0.55) / (w * 0.45));
            const double fy = std::max(0.0, (y - h * 0.6) / (h * 0.4));
            // Both ramps add up in the lower right corner to about 1.7, so the sum is capped at 1.
            // Without the cap 220 times the sum would exceed what eight bits hold.
            const double a = std::min(1.0, fx * fx + fy * fy * 0.8);
            r.set(x, y, assetgen::withAlpha(rgba(30, 24, 20), uint8_t(220.0 * a)));
        }
    }
    return r;
}

Raster categoryBackground(uint32_t tint)
{
    constexpr int w = 250;
    constexpr int h = 300;
    Raster r(w, h, 0);
    for (int y = 0; y < h; ++y) {
        // Fades in from the top; a soft hill line at the bottom.
        const int alpha = int(110.0 * y / h);
        // One row at a time: alpha is 0 at the top, 55 at y = 150 and 109 in the last row.
        r.fillRect(0, y, w, 1, assetgen::withAlpha(tint, uint8_t(alpha)));
    }
    // The hill is built from columns one pixel wide. Its top swings around y = 240 between 223 and
    // 257, so a column is 43 to 77 pixels high and always reaches the lower edge.
    for (int x = 0; x < w; ++x) {
        const int top = h - 60 + int(18.0 * std::sin(x / 30.0));
        r.fillRect(x, top, 1, h - top, assetgen::withAlpha(assetgen::shade(tint, 0.6), 150));
    }
    return r;
}

Raster dividerLine()
{
    // Both bars span the full 64 pixels, so copies laid side by side join without a gap. The
    // second bar, one pixel high, lies directly under the first as its shadow.
    Raster r(64, 6, 0);
    r.fillRect(0, 2, 64, 2, rgba(200, 170, 110));
    r.fillRect(0, 4, 64, 1, rgba(90, 70, 40, 180));
    return r;
}

Raster dividerOrnament()
{
    Canvas c(28, 20);
    // An arrowhead with a notch at (14, 13), mirrored about x = 14. The disc drawn next covers y =
    // 7 to 13 and so ends exactly at the notch.
    c.fill({{2, 17}, {14, 3}, {26, 17}, {14, 13}}, rgba(200, 170, 110));
    c.disc(14, 10, 3, rgba(120, 90, 50));
    return c.toRaster();
}

bool generateMenuSheet(assetgen::Context& ctx)
{
    // A row holds the frame's name in the sheet, the silhouette's name in the icon set and the
    // colour. The loops below run over whole tables, so a new row needs no other change here.
    const MenuIcon tabs[] = {
        {"tab_icon_quest.png", "scroll-unfurled", rgba(240, 200, 90)},
        {"tab_icon_stock.png", "wooden-crate", rgba(205, 140, 80)},
        {"tab_icon_happiness.png", "heart-plus", rgba(240, 110, 150)},
        {"tab_icon_research.png", "open-book", rgba(120, 170, 250)},
        {"tab_icon_statistics.png", "histogram", rgba(90, 210, 190)},
        {"tab_icon_military.png", "crossed-swords", rgba(230, 80, 70)},
    };
    const MenuIcon subTabs[] = {
        {"subcat_icon_stock_warehouses.png", "chest", rgba(215, 150, 90)},
        {"subcat_icon_stock_merchant.png", "caravan", rgba(235, 210, 100)},
        {"subcat_icon_stock_tradeguild.png", "scales", rgba(230, 190, 60)},
        {"subcat_icon_happiness_overview.png", "pie-chart", rgba(245, 130, 170)},
        {"subcat_icon_happiness_needs.png", "wheat", rgba(230, 200, 110)},
        {"subcat_icon_happiness_desires.png", "beer-stein", rgba(245, 170, 60)},
        {"subcat_icon_happiness_taxes.png", "two-coins", rgba(250, 220, 80)},
        {"subcat_icon_research_overview.png", "star-formation", rgba(150, 200, 255)},
        {"subcat_icon_research_buildings.png", "house", rgba(110, 200, 170)},
        {"subcat_icon_research_finances.png", "money-stack", rgba(120, 210, 100)},
        {"subcat_icon_research_population.png", "meeple", rgba(190, 140, 240)},
        {"subcat_icon_research_military.png", "shield", rgba(170, 185, 200)},
        {"subcat_icon_statistics_influences.png", "magnifying-glass", rgba(110, 220, 230)},
        {"subcat_icon_statistics_towninfo.png", "village", rgba(130, 200, 110)},
        {"subcat_icon_statistics_buildings.png", "hammer-nails", rgba(200, 200, 200)},
        {"subcat_icon_military_overview.png", "tower-flag", rgba(240, 100, 90)},
        {"subcat_icon_military_buildings.png", "barracks", rgba(200, 90, 80)},
        {"subcat_icon_military_supplies.png", "knapsack", rgba(180, 170, 90)},
        {"subcat_icon_buildinginfo.png", "notebook", rgba(220, 210, 180)},
        {"subcat_icon_questdone_s.png", "check-mark", rgba(120, 230, 110)},
        // The building context menu's tabs.
        {"subcat_icon_workerslots.png", "three-friends", rgba(200, 180, 140)},
        {"subcat_icon_upgrade.png", "upgrade", rgba(120, 220, 120)},
        {"subcat_icon_military.png", "guards", rgba(220, 110, 90)},
        {"subcat_icon_merchant.png", "shaking-hands", rgba(240, 200, 110)},
        {"subcat_icon_trade_guild.png", "bank", rgba(230, 180, 70)},
        {"subcat_icon_description.png", "scroll-quill", rgba(210, 200, 170)},
    };
    // Silhouettes may repeat between tables, as "village" and "star-formation" do; the frame name
    // and the colour tell such frames apart.
    const MenuIcon small[] = {
        {"quest_icon_categories_timer.png", "hourglass", rgba(230, 200, 140)},
        {"res_xp.png", "star-formation", rgba(145, 191, 255)},
        // The building context menu's actions.
        {"context_actions.png", "cog", rgba(225, 215, 190)},
        {"context_repair.png", "spanner", rgba(120, 200, 240)},
        {"context_demolish.png", "wrecking-ball", rgba(240, 110, 80)},
        {"context_coverage.png", "radar-sweep", rgba(120, 230, 160)},
        {"context_workers.png", "walking-boot", rgba(230, 200, 120)},
        {"context_buildings.png", "village", rgba(190, 170, 230)},
    };
    const std::pair<const char*, uint32_t> backgrounds[] = {
        {"ingame_menu_background_quest.png", rgba(230, 190, 90)},
        {"ingame_menu_background_stock.png", rgba(200, 130, 70)},
        {"ingame_menu_background_happiness.png", rgba(230, 100, 140)},
        {"ingame_menu_background_research.png", rgba(100, 150, 240)},
        {"ingame_menu_background_towninfo.png", rgba(80, 190, 170)},
        {"ingame_menu_background_military.png", rgba(210, 70, 60)},
        {"ingame_menu_background_helppage.png", rgba(150, 130, 210)},
    };
    std::vector<assetgen::SheetFrame> frames;
    // The table decides the badge size: 64 pixels for the main tabs, 44 for the sub-tabs and 32
    // for the small icons.
    for (const MenuIcon& icon : tabs) {
        frames.push_back({icon.name, menuBadge(icon, 64)});
    }
    for (const MenuIcon& icon : subTabs) {
        frames.push_back({icon.name, menuBadge(icon, 44)});
    }
    for (const MenuIcon& icon : small) {
        frames.push_back({icon.name, menuBadge(icon, 32)});
    }
    frames.push_back({"info_icon_decay.png", plainIcon("broken-wall", 22, rgba(235, 200, 150))});
    frames.push_back({"info_icon_constructionsite.png", plainIcon("crane", 22, rgba(235, 200, 150))});
    frames.push_back({"context_menu_background_fade.png", pictureFade()});
    frames.push_back({"menu_devider_normal.png", dividerLine()});
    frames.push_back({"menu_devider_ornament.png", dividerOrnament()});
    for (const auto& [name, tint] : backgrounds) {
        frames.push_back({name, categoryBackground(tint)});
    }
    // The trade frames join the same list, so they must be added before the sheet is written.
    assetgen::appendTradeFrames(frames);
    return assetgen::writeSpriteSheet(ctx, "images/hud/menus", frames, 1024);
}

Raster emblem(bool won)
{
    Canvas c(160, 160);
    const uint32_t rim = won ? rgba(230, 190, 70) : rgba(120, 110, 100);
    const uint32_t field = won ? rgba(60, 120, 60) : rgba(110, 40, 40);
    // The field's radius is 12 less than the rim's, which leaves a ring 12 pixels wide.
    c.disc(80, 80, 76, rim);
    c.disc(80, 80, 64, field);
    if (won) {
        // A five-pointed star: outer and inner corners alternate and mirror each other about x =
        // 80. Its farthest tips are about 56 pixels from the centre, inside the field's radius of
        // 64.
        c.fill({{80, 30},
                {94, 66},
                {132, 66},
                {101, 88},
                {112, 126},
                {80, 103},
                {48, 126},
                {59, 88},
                {28, 66},
                {66, 66}},
               rim);
    } else {
        c.line({52, 52}, {108, 108}, rgba(230, 220, 210), 12);
        c.line({108, 52}, {52, 108}, rgba(230, 220, 210), 12);
    }
    return c.toRaster();
}

bool writeEmblemSkeleton(assetgen::Context& ctx, bool won)
{
    // The base name goes into the three file names and into the atlas's page line, which must name
    // the PNG written at the end.
    const std::string base = won ? "level_end_win" : "level_end_lose";
    // Both faces on one page; the win skeleton's "win" skin shows the laurel, "default" the plain.
    const Raster plain = emblem(false);
    // By what emblem draws, this raster is the star and the one before it the crossed-out face.
    const Raster laurel = emblem(true);
    // The faces start at x = 2 and x = 166: the first ends at 162, so four empty pixels keep
    // filtering from mixing the two.
    Raster page(512, 256, 0);
    page.blit(plain, 2, 2);
    page.blit(laurel, 166, 2);
    std::ostringstream atlas;
    atlas << "\n" << base << ".png\nsize: 512,256\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    // These x positions and the y of 2 written below repeat the blits above; moving a face on the
    // page means changing both.
    const std::pair<const char*, int> regions[] = {{"emblem_lose", 2}, {"emblem_win", 166}};
    for (const auto& [name, x] : regions) {
        atlas << name << "\n  rotate: false\n  xy: " << x << ", 2\n  size: 160, 160\n  orig: 160, 160\n"
              << "  offset: 0, 0\n  index: -1\n";
    }
    std::ostringstream json;
    // The slot's attachment is called "emblem" in both skins, and the skin picks the region behind
    // that name. The bone sits at y = 80, half the emblem's height, so the picture stands on the
    // root. The text stops with "skins" still open.
    json << R"({
  "skeleton": { "width": 160, "height": 160 },
  "bones": [ { "name": "root" }, { "name": "emblem", "parent": "root", "y": 80 } ],
  "slots": [ { "name": "emblem", "bone": "emblem", "attachment": "emblem" } ],
  "skins": {
    "default": { "emblem": { "emblem": { "type": "region", "path": "emblem_lose", "width": 160, "height": 160 } } })";
    // The leading comma belongs to this optional skin, so the JSON stays valid without it. The
    // default skin shows the losing face even in the winning file; the star appears once the "win"
    // skin is set.
    if (won) {
        json << R"(,
    "win": { "emblem": { "emblem": { "type": "region", "path": "emblem_win", "width": 160, "height": 160 } } })";
    }
    // Closes "skins" and adds the animations. "start" overshoots to 1.15 at 0.35 s and settles at
    // 1; "idle" begins and ends at -3 degrees, so it loops without a jump.
    json << R"(
  },
  "animations": {
    "start": { "bones": { "emblem": { "scale": [ { "time": 0, "x": 0.2, "y": 0.2 }, { "time": 0.35, "x": 1.15, "y": 1.15 }, { "time": 0.5, "x": 1, "y": 1 } ] } }, "duration": 0.5 },
    "idle": { "bones": { "emblem": { "rotate": [ { "time": 0, "angle": -3 }, { "time": 1.5, "angle": 3 }, { "time": 3.0, "angle": -3 } ] } }, "duration": 3.0 }
  }
}
)";
    // The writes stop at the first failure, with the image first.
    return ctx.writePng("images/hud/" + base + ".png", page) &&
           ctx.writeText("images/hud/" + base + ".atlas", atlas.str()) &&
           ctx.writeText("images/hud/" + base + ".json", json.str());
}

bool generateLevelEndSkeletons(assetgen::Context& ctx)
{
    const bool won = writeEmblemSkeleton(ctx, true);
    // The losing skeleton is written before the first result is looked at, so one failure does not
    // keep the other from being tried.
    return writeEmblemSkeleton(ctx, false) && won;
}

bool generateMenuSounds(assetgen::Context& ctx)
{
    // The tones and the encoder must use the same rate, otherwise pitch and length would shift.
    constexpr int rate = 22050;
    struct Track {
        const char* path;
        std::vector<std::pair<float, float>> notes;
        float amplitude;
    };
    // Notes are pairs of frequency and seconds. The reward sound lasts 3 x 0.06 + 0.16 = 0.34 s,
    // the completed quest's rising tune 2.4 s and the lost quest's falling one 3.2 s.
    const Track tracks[] = {
        {"sounds/ui/sfx_ui_reward_collect.ogg",
         {{784, 0.06f}, {988, 0.06f}, {1175, 0.06f}, {1568, 0.16f}},
         0.5f},
        {"sounds/music/bgm_mainquest_completed.ogg",
         {{392, 0.4f}, {523, 0.4f}, {659, 0.4f}, {784, 1.2f}},
         0.4f},
        {"sounds/music/bgm_mainquest_lost.ogg", {{330, 0.6f}, {294, 0.6f}, {262, 0.6f}, {196, 1.4f}}, 0.4f},
    };
    bool ok = true;
    for (const Track& track : tracks) {
        std::vector<float> pcm;
        for (const auto& [frequency, seconds] : track.notes) {
            std::vector<float> tone = assetgen::makeTone(frequency, seconds, rate, track.amplitude);
            // Appending plays the notes one after another without overlap.
            pcm.insert(pcm.end(), tone.begin(), tone.end());
        }
        std::vector<uint8_t> bytes = assetgen::encodeOggVorbis({pcm}, rate);
        // Empty output counts as a failure and is not written. The earlier result stands last in
        // the chain, so later tracks are still tried after a failure.
        ok = !bytes.empty() && ctx.writeFile(track.path, bytes) && ok;
    }
    return ok;
}

} // namespace

// The generators are local to this source, so these registrations are the way by which they get
// called.
ASSETGEN_REGISTER("menu_sheet", generateMenuSheet);
ASSETGEN_REGISTER("menu_level_end", generateLevelEndSkeletons);
ASSETGEN_REGISTER("menu_sounds", generateMenuSounds);
