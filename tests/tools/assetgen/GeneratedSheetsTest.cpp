// The generated resource tree: every sheet within 2048 x 2048, every frame inside its sheet, the
// building pictures drawn (not flat fills) and equal to what the painter draws for their names,
// the game's logo and title card carrying its name in one style, the construction sites' ground
// pieces and the ruin piles drawn as diamonds on their tiles,
// the ticket icons each with a silhouette of its own (those of keys built at run time too), the
// icon set's attribution shipped, each file written by one generator only, frames shown from several
// sheets' scenes in one sheet only, a portrait for every woman's look, the tax rate's pictures
// as large as the other row icons of the taxes page at every rate, and the build menu's tab
// pictures showing their whole building inside the context menu's fade.
#include "tools/assetgen/FrameArt.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kRoot = VH_RESOURCE_DIR;

bool readPng(const std::string& path, assetgen::Raster& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out = assetgen::Raster(int(image.width), int(image.height), 0);
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

struct SheetFrame {
    std::string name;
    int x, y, w, h;
};

std::vector<SheetFrame> readFrames(const std::string& xmlPath)
{
    std::vector<SheetFrame> frames;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(xmlPath.c_str()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        return frames;
    }
    for (auto* sprite = doc.RootElement()->FirstChildElement("sprite"); sprite;
         sprite = sprite->NextSiblingElement("sprite")) {
        frames.push_back({sprite->Attribute("n") ? sprite->Attribute("n") : "", sprite->IntAttribute("x"),
                          sprite->IntAttribute("y"), sprite->IntAttribute("w"), sprite->IntAttribute("h")});
    }
    return frames;
}

assetgen::Raster crop(const assetgen::Raster& sheet, const SheetFrame& f)
{
    assetgen::Raster out(f.w, f.h, 0);
    for (int y = 0; y < f.h; ++y) {
        for (int x = 0; x < f.w; ++x) {
            out.set(x, y, sheet.get(f.x + x, f.y + y));
        }
    }
    return out;
}

TEST(GeneratedSheets, EveryImageFitsInto2048By2048)
{
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot + "/images")) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, entry.path().c_str())) << entry.path();
        EXPECT_LE(image.width, 2048u) << entry.path();
        EXPECT_LE(image.height, 2048u) << entry.path();
        png_image_free(&image);
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST(GeneratedSheets, PackedSheetsAreNoTallerThanTheirFramesNeed)
{
    // Every row of a sheet is decoded, uploaded and held: the packers leave no empty band below
    // the last row (they round to four rows, not to the next power of two).
    for (const char* base :
         {"images/ui/buildmenu", "images/chars/townies", "images/tilesets/tiles_summer_1",
          "images/tilesets/tiles_winter_1", "images/tilesets/construction_site",
          "images/buildings/buildings_fields", "images/buildings/buildings_01",
          "images/buildings/buildings_02", "images/buildings/buildings_03", "images/buildings/buildings_04",
          "images/buildings/building_drawables", "images/hud/menus", "images/objects/objects_summer",
          "images/objects/objects_winter"}) {
        const std::string path = kRoot + "/" + base;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (path + ".png").c_str())) << base;
        const unsigned height = image.height;
        png_image_free(&image);
        int bottom = 0;
        for (const SheetFrame& f : readFrames(path + ".xml")) {
            bottom = std::max(bottom, f.y + f.h);
        }
        ASSERT_GT(bottom, 0) << base;
        EXPECT_GE(height, unsigned(bottom)) << base;
        EXPECT_LT(height, unsigned(bottom) + 8u) << base;
    }
}

TEST(GeneratedSheets, PackedFramesKeepApartFromTheirNeighbours)
{
    // Filtering reads one pixel beyond a frame's edge: it has to be the empty gap, never a
    // neighbour's picture. Names that share one picture share its rectangle.
    for (const char* base :
         {"images/ui/buildmenu", "images/hud/menus", "images/buildings/buildings_01",
          "images/buildings/buildings_04", "images/tilesets/tiles_summer_1", "images/tilesets/tiles_winter_1",
          "images/objects/objects_summer", "images/chars/townies"}) {
        std::vector<SheetFrame> frames = readFrames(kRoot + "/" + base + ".xml");
        ASSERT_FALSE(frames.empty()) << base;
        std::sort(frames.begin(), frames.end(), [](const SheetFrame& a, const SheetFrame& b) {
            return std::tie(a.y, a.x) < std::tie(b.y, b.x);
        });
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const SheetFrame& a = frames[i];
            for (std::size_t j = i + 1; j < frames.size() && frames[j].y < a.y + a.h + 1; ++j) {
                const SheetFrame& b = frames[j];
                const bool same = a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
                const bool apart = a.x + a.w + 1 <= b.x || b.x + b.w + 1 <= a.x || a.y + a.h + 1 <= b.y ||
                                   b.y + b.h + 1 <= a.y;
                EXPECT_TRUE(same || apart) << base << ": " << a.name << " and " << b.name;
            }
        }
    }
}

TEST(GeneratedSheets, BuildingPicturesAreDrawnAndMatchTheirNames)
{
    for (const char* sheetName : {"buildings_01", "buildings_02", "buildings_03", "buildings_04",
                                  "buildings_fields", "buildings_mines", "buildings_residences"}) {
        const std::string base = kRoot + "/images/buildings/" + sheetName;
        assetgen::Raster sheet;
        ASSERT_TRUE(readPng(base + ".png", sheet)) << base;
        const std::vector<SheetFrame> frames = readFrames(base + ".xml");
        ASSERT_FALSE(frames.empty()) << base;
        for (const SheetFrame& f : frames) {
            ASSERT_LE(f.x + f.w, sheet.width) << f.name;
            ASSERT_LE(f.y + f.h, sheet.height) << f.name;
            const bool picture = f.name.rfind("building_", 0) == 0 &&
                                 f.name.find("_decay_") == std::string::npos &&
                                 f.name.find("snow") == std::string::npos && f.w >= 40 && f.h >= 40;
            if (!picture) {
                continue;
            }
            // A picture, not a flat fill: many colours and a transparent surround.
            const assetgen::Raster frame = crop(sheet, f);
            std::set<uint32_t> colours;
            int transparent = 0;
            for (int y = 0; y < f.h; ++y) {
                for (int x = 0; x < f.w; ++x) {
                    const uint32_t c = frame.get(x, y);
                    colours.insert(c);
                    transparent += (c & 0xFF) == 0 ? 1 : 0;
                }
            }
            EXPECT_GT(colours.size(), 20u) << f.name;
            EXPECT_GT(transparent, 0) << f.name;
            // The sheet holds what the painter draws for the frame's name at its place.
            EXPECT_EQ(frame.pixels, assetgen::paintNamedFrame(f.name, f.w, f.h, 0).pixels) << f.name;
        }
    }
}

TEST(GeneratedSheets, UnitFramesOfAWalkCycleDiffer)
{
    const std::string base = kRoot + "/images/chars/townies";
    assetgen::Raster sheet;
    ASSERT_TRUE(readPng(base + ".png", sheet));
    std::map<std::string, SheetFrame> byName;
    for (const SheetFrame& f : readFrames(base + ".xml")) {
        byName[f.name] = f;
    }
    for (const char* value : {"townie_farmer", "townie_soldier", "pet_dog", "animal_deer"}) {
        std::set<std::vector<uint8_t>> distinct;
        for (int i = 0; i < 8; ++i) {
            const auto found = byName.find(std::string(value) + "_walk_sw." + std::to_string(i) + ".png");
            ASSERT_NE(found, byName.end()) << value << " " << i;
            distinct.insert(crop(sheet, found->second).pixels);
        }
        EXPECT_GE(distinct.size(), 4u) << value;
    }
}

TEST(GeneratedSheets, TheIconSetsAttributionIsShipped)
{
    std::ifstream in(kRoot + "/CREDITS");
    ASSERT_TRUE(in) << "resources/CREDITS";
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Game Icons"), std::string::npos);
    EXPECT_NE(text.str().find("CC BY 3.0"), std::string::npos);
    EXPECT_NE(text.str().find("creativecommons.org/licenses/by/3.0"), std::string::npos);
}

// The list icons of the tickets share their badge; inside it, the light shapes of any two differ
// in at least 4 % of the pixels, so that each reads as its own silhouette at 48 px.
TEST(GeneratedSheets, TicketIconsHaveTheirOwnSilhouettes)
{
    assetgen::Raster sheet;
    ASSERT_TRUE(readPng(kRoot + "/images/hud/notifications.png", sheet));
    std::vector<std::pair<std::string, std::vector<bool>>> masks;
    for (const SheetFrame& frame : readFrames(kRoot + "/images/hud/notifications.xml")) {
        if (frame.name.rfind("notification_ui_", 0) != 0) {
            continue;
        }
        const assetgen::Raster icon = crop(sheet, frame);
        std::vector<bool> mask;
        for (int y = 10; y < 38; ++y) {
            for (int x = 10; x < 38; ++x) {
                const uint32_t p = icon.get(x, y);
                const int r = int(p >> 24), g = int((p >> 16) & 0xFF), b = int((p >> 8) & 0xFF);
                mask.push_back(r + g + b > 300);
            }
        }
        masks.emplace_back(frame.name, mask);
    }
    ASSERT_GE(masks.size(), 20u);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        for (std::size_t j = i + 1; j < masks.size(); ++j) {
            int differ = 0;
            for (std::size_t k = 0; k < masks[i].second.size(); ++k) {
                differ += masks[i].second[k] != masks[j].second[k];
            }
            EXPECT_GE(differ, int(masks[i].second.size()) / 25)
                << masks[i].first << " and " << masks[j].first;
        }
    }
}

// The size of what a frame draws: the box around its pixels that are not nearly transparent.
struct DrawnSize {
    int width = 0;
    int height = 0;
};

DrawnSize drawnSize(const assetgen::Raster& frame)
{
    int left = frame.width, right = -1, top = frame.height, bottom = -1;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if ((frame.get(x, y) & 0xFF) > 32) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? DrawnSize{} : DrawnSize{right - left + 1, bottom - top + 1};
}

// The taxes page shows the rate's coins beside the happiness face, the productivity's gear and the
// strikes' fist; at no rate is its picture much smaller than theirs (the sheets share one scale).
TEST(GeneratedSheets, TheTaxRatesPicturesAreAsLargeAsTheTaxesPagesOtherRowIcons)
{
    std::map<std::string, DrawnSize> sizes;
    for (const char* base : {"/images/hud/statistics", "/images/hud/hud_topbar"}) {
        assetgen::Raster sheet;
        ASSERT_TRUE(readPng(kRoot + base + ".png", sheet)) << base;
        for (const SheetFrame& frame : readFrames(kRoot + base + ".xml")) {
            sizes[frame.name] = drawnSize(crop(sheet, frame));
        }
    }
    int smallestWidth = 1 << 20;
    int smallestHeight = 1 << 20;
    for (const char* other :
         {"satisfaction_icon_happiness_overview_00.png", "satisfaction_icon_happiness_overview_04.png",
          "info_icon_production.png", "info_icon_strike_chance.png"}) {
        ASSERT_EQ(sizes.count(other), 1u) << other;
        smallestWidth = std::min(smallestWidth, sizes[other].width);
        smallestHeight = std::min(smallestHeight, sizes[other].height);
    }
    ASSERT_GT(smallestHeight, 0);
    for (int level = 0; level < 5; ++level) {
        const std::string name = "icon_happiness_taxes_big_" + std::to_string(level) + ".png";
        ASSERT_EQ(sizes.count(name), 1u) << name;
        EXPECT_GE(sizes[name].width * 4, smallestWidth * 3) << name << " is " << sizes[name].width << " wide";
        EXPECT_GE(sizes[name].height * 4, smallestHeight * 3)
            << name << " is " << sizes[name].height << " high";
    }
}

TEST(GeneratedSheets, TicketKeysBuiltAtRunTimeHaveBothIcons)
{
    std::set<std::string> names;
    for (const SheetFrame& frame : readFrames(kRoot + "/images/hud/notifications.xml")) {
        names.insert(frame.name);
    }
    // A need, its capacity, a resource missing, to harvest, a mine's vein and the guard tower's
    // barracks, as the tickets name them.
    for (const char* key : {"need_unsatisfied_water", "need_unsatisfied_tavern_complete",
                            "religion_capacity_full", "missing_resource_wood", "missing_harvest_corn",
                            "mine_empty_ore", "mine_refilled_coal", "missing_building_barracks"}) {
        EXPECT_TRUE(names.count(std::string("notification_ui_") + key + ".png")) << key;
        EXPECT_TRUE(names.count(std::string("notification_building_") + key + ".png")) << key;
    }
}

// A frame name in two sheets of one scene is replaced by the sheet loaded last and goes with either:
// the frames the main menu's windows show as well as the game (the scenario's tick, the save
// slot's fade and placeholder panel) are in the window sheet, loaded at start, alone, and the
// needs' wish icons (the top bar's food icon among them) in the townsfolk's sheet alone.
TEST(GeneratedSheets, SharedFramesAreInTheirOneSheet)
{
    const std::map<std::string, std::string> sheetOf = {{"quest_checkmarker_empty.png", "window_ui"},
                                                        {"quest_checkmarker_done.png", "window_ui"},
                                                        {"quest_checkmarker_failed.png", "window_ui"},
                                                        {"fade_one_side.png", "window_ui"},
                                                        {"group_selection_bg.png", "window_ui"},
                                                        {"wish_food.png", "townsfolk_fx"},
                                                        {"wish_water.png", "townsfolk_fx"},
                                                        {"wish_tavern_complete.png", "townsfolk_fx"}};
    std::map<std::string, std::set<std::string>> found;
    for (const char* folder : {"/images/ui", "/images/hud", "/images/fx", "/images/units",
                               "/images/achievements", "/images/menu"}) {
        for (const auto& entry : fs::directory_iterator(kRoot + folder)) {
            if (entry.path().extension() != ".xml") {
                continue;
            }
            for (const SheetFrame& frame : readFrames(entry.path().string())) {
                if (sheetOf.count(frame.name)) {
                    found[frame.name].insert(entry.path().stem().string());
                }
            }
        }
    }
    for (const auto& [name, sheet] : sheetOf) {
        EXPECT_EQ(found[name], std::set<std::string>{sheet}) << name;
    }
}

// The context portrait is named after the job, and a woman's job after her look.
TEST(GeneratedSheets, EveryWomansLookHasItsPortraitAndItsIllOne)
{
    std::set<std::string> names;
    for (const SheetFrame& frame : readFrames(kRoot + "/images/hud/unit_portraits.xml")) {
        names.insert(frame.name);
    }
    for (const char* look : {"female_1", "female_2", "female_3"}) {
        EXPECT_TRUE(names.count(std::string("context_") + look + ".png")) << look;
        EXPECT_TRUE(names.count(std::string("context_") + look + "_ill.png")) << look;
    }
}

} // namespace

// The encyclopedia's pictures: all 93 drawn, none a flat fill, no two alike.
TEST(GeneratedSheets, HelpPicturesAreDrawnAndEachIsItsOwn)
{
    std::map<std::vector<uint8_t>, std::string> seen;
    for (const auto& entry : fs::directory_iterator(kRoot + "/images/helppage")) {
        assetgen::Raster picture;
        ASSERT_TRUE(readPng(entry.path().string(), picture)) << entry.path();
        std::set<uint32_t> colours;
        for (int y = 0; y < picture.height; y += 4) {
            for (int x = 0; x < picture.width; x += 4) {
                colours.insert(picture.get(x, y));
            }
        }
        EXPECT_GT(colours.size(), 50u) << entry.path();
        const auto [it, fresh] = seen.emplace(picture.pixels, entry.path().filename().string());
        EXPECT_TRUE(fresh) << entry.path().filename() << " is drawn like " << it->second;
    }
    EXPECT_EQ(seen.size(), 93u);
}

// Two generators drawing one file would leave whichever runs last: the second write of a path in a
// run is refused and leaves the first file as it was.
TEST(GeneratedSheets, AFileIsWrittenOncePerRun)
{
    const fs::path root = fs::temp_directory_path() / ("vh_assetgen_once_" + std::to_string(::getpid()));
    fs::remove_all(root);
    {
        assetgen::Context ctx(root.string(), ".");
        EXPECT_TRUE(ctx.writeText("images/avatars/quest_mayor_new.png", "first"));
        EXPECT_TRUE(ctx.writeText("images/avatars/quest_advisor_new.png", "other"));
        EXPECT_FALSE(ctx.writeText("images/avatars/quest_mayor_new.png", "second"));
        EXPECT_FALSE(ctx.writeText("images/avatars/quest_mayor_new.png", "first")) << "even the same bytes";
    }
    std::ifstream in(root / "images/avatars/quest_mayor_new.png");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "first");
    // Another run writes it again.
    assetgen::Context next(root.string(), ".");
    EXPECT_TRUE(next.writeText("images/avatars/quest_mayor_new.png", "again"));
    fs::remove_all(root);
}

namespace {

// A region of a skeleton's text atlas: its name line, then "  xy: x, y" and "  size: w, h".
SheetFrame atlasRegion(const std::string& atlasPath, const std::string& name)
{
    std::ifstream in(atlasPath);
    std::string line;
    SheetFrame region{name, 0, 0, 0, 0};
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ') {
            inside = line == name;
        } else if (inside && line.rfind("  xy:", 0) == 0) {
            std::sscanf(line.c_str(), "  xy: %d, %d", &region.x, &region.y);
        } else if (inside && line.rfind("  size:", 0) == 0) {
            std::sscanf(line.c_str(), "  size: %d, %d", &region.w, &region.h);
        }
    }
    return region;
}

uint8_t channel(uint32_t c, int shift)
{
    return uint8_t(c >> shift);
}

bool near(uint32_t c, int r, int g, int b, int tolerance)
{
    return std::abs(channel(c, 24) - r) <= tolerance && std::abs(channel(c, 16) - g) <= tolerance &&
           std::abs(channel(c, 8) - b) <= tolerance;
}

} // namespace

// The main menu's logo (its plain and its "win" skin) and the loading screens' title card each
// show the game's name across the middle: cream letters on a dark plaque in a gold frame.
TEST(GeneratedSheets, TheLogoAndTheTitleCardCarryTheNameInOneStyle)
{
    assetgen::Raster logoPage;
    ASSERT_TRUE(readPng(kRoot + "/images/menu/menu_logo.png", logoPage));
    assetgen::Raster hudSheet;
    ASSERT_TRUE(readPng(kRoot + "/images/hud/hud-1.png", hudSheet));
    std::vector<std::pair<std::string, assetgen::Raster>> looks;
    for (const char* region : {"logo", "logo_win"}) {
        const SheetFrame f = atlasRegion(kRoot + "/images/menu/menu_logo.atlas", region);
        ASSERT_GT(f.w, 0) << region;
        looks.emplace_back(region, crop(logoPage, f));
    }
    for (const SheetFrame& f : readFrames(kRoot + "/images/hud/hud-1.xml")) {
        if (f.name == "menu_vh_logo.png") {
            looks.emplace_back(f.name, crop(hudSheet, f));
        }
    }
    ASSERT_EQ(looks.size(), 3u);
    for (const auto& [name, picture] : looks) {
        int opaque = 0;
        int letters = 0;
        int dark = 0;
        int gold = 0;
        int left = picture.width;
        int right = -1;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const uint32_t c = picture.get(x, y);
                if (channel(c, 0) < 200) {
                    continue;
                }
                ++opaque;
                if (near(c, 250, 236, 200, 24)) {
                    ++letters;
                    left = std::min(left, x);
                    right = std::max(right, x);
                } else if (near(c, 214, 176, 92, 30)) {
                    ++gold;
                } else if (channel(c, 24) + channel(c, 16) + channel(c, 8) < 300) {
                    ++dark;
                }
            }
        }
        ASSERT_GT(opaque, 0) << name;
        EXPECT_GT(letters * 100, opaque * 4) << name << ": no name on the plaque";
        EXPECT_LT(letters * 100, opaque * 40) << name;
        EXPECT_GT(dark * 100, opaque * 35) << name << ": the plaque is not dark";
        EXPECT_GT(gold * 100, opaque * 2) << name << ": no gold frame";
        // The name spans most of the plaque, centred.
        EXPECT_GT((right - left) * 2, picture.width) << name;
        EXPECT_LT(std::abs((left + right) / 2 - picture.width / 2), picture.width / 20) << name;
    }
}

// The ground pieces of the construction sites and the placeholders: one tile each (a diamond of
// 128 x 64 texels), nothing outside the diamond, the ground around ('g') clear at its corners so
// that the map's own ground shows there, bare earth ('c') opaque, the placeholder's mark ('p') a
// see-through wash. Every mix of corners is there, and every piece that has a builder.
TEST(GeneratedSheets, SitePiecesAreDiamondsThatLeaveTheGroundAroundThemClear)
{
    const std::string base = kRoot + "/images/tilesets/construction_site";
    assetgen::Raster sheet;
    ASSERT_TRUE(readPng(base + ".png", sheet));
    std::map<std::string, SheetFrame> byName;
    for (const SheetFrame& f : readFrames(base + ".xml")) {
        byName[f.name] = f;
    }
    std::vector<std::string> expected = {"cccc_1_0_01", "cccc_1_0_02", "cccc_1_0_03", "cccc_1_0_04",
                                         "cccc_1_0_05", "gcgc_1_0_01", "ggcc_1_0_01", "gggg_1_0_00"};
    for (char mark : {'c', 'p'}) {
        for (int mask = 1; mask < 16; ++mask) {
            std::string corners;
            for (int i = 0; i < 4; ++i) {
                corners += (mask >> i) & 1 ? mark : 'g';
            }
            expected.push_back(corners + "_1_0_00");
        }
    }
    for (const std::string& piece : expected) {
        EXPECT_EQ(byName.count("tile_1x1_" + piece + ".png"), 1u) << piece;
    }
    // The corners' places, a fifth of the way in from the diamond's vertices: (0, 0) at the top,
    // (1, 0) at the right, (0, 1) at the left, (1, 1) at the bottom.
    const int cornerX[4] = {64, 115, 13, 64};
    const int cornerY[4] = {6, 32, 32, 57};
    for (const auto& [name, f] : byName) {
        ASSERT_EQ(f.w, 128) << name;
        ASSERT_EQ(f.h, 64) << name;
        const assetgen::Raster piece = crop(sheet, f);
        int outside = 0;
        for (int y = 0; y < f.h; ++y) {
            for (int x = 0; x < f.w; ++x) {
                const double d = std::abs(x + 0.5 - 64.0) / 64.0 + std::abs(y + 0.5 - 32.0) / 32.0;
                outside += channel(piece.get(x, y), 0) > 0 && d > 1.0 + 2.0 / 32.0 ? 1 : 0;
            }
        }
        EXPECT_EQ(outside, 0) << name << " draws outside its diamond";
        const std::string corners = name.substr(9, 4);
        for (int i = 0; i < 4; ++i) {
            int alpha = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    alpha += channel(piece.get(cornerX[i] + dx, cornerY[i] + dy), 0);
                }
            }
            alpha /= 15;
            switch (corners[std::size_t(i)]) {
            case 'g':
                EXPECT_LT(alpha, 16) << name << " covers the ground at corner " << i;
                break;
            case 'c':
                EXPECT_GT(alpha, 220) << name << " leaves bare corner " << i << " open";
                break;
            default:
                EXPECT_GT(alpha, 40) << name << " does not mark corner " << i;
                EXPECT_LT(alpha, 230) << name << " hides the ground at marked corner " << i;
            }
        }
    }
}

// A ruin pile stands on its tile: the picture is one tile wide at the buildings' density, its
// rubble reaches the tile's left and right corners, nothing of it passes the tile's front edges,
// and the five piles differ.
TEST(GeneratedSheets, RuinPilesCoverTheirTile)
{
    const std::string base = kRoot + "/images/buildings/buildings_01";
    assetgen::Raster sheet;
    ASSERT_TRUE(readPng(base + ".png", sheet));
    std::set<std::vector<uint8_t>> distinct;
    for (const SheetFrame& f : readFrames(base + ".xml")) {
        if (f.name.rfind("ruins_0", 0) != 0) {
            continue;
        }
        ASSERT_EQ(f.w, 32) << f.name;
        ASSERT_GE(f.h, 16) << f.name;
        const assetgen::Raster pile = crop(sheet, f);
        distinct.insert(pile.pixels);
        // The tile's diamond is the picture's bottom 16 rows; its front half the bottom 8.
        const int top = f.h - 16;
        int outside = 0;
        for (int y = top + 8; y < f.h; ++y) {
            for (int x = 0; x < f.w; ++x) {
                const double d = std::abs(x + 0.5 - 16.0) / 16.0 + std::abs(y - top + 0.5 - 8.0) / 8.0;
                outside += channel(pile.get(x, y), 0) > 0 && d > 1.0 + 1.5 / 8.0 ? 1 : 0;
            }
        }
        EXPECT_EQ(outside, 0) << f.name;
        EXPECT_GT(channel(pile.get(4, top + 8), 0), 100) << f.name << " leaves the tile's left corner bare";
        EXPECT_GT(channel(pile.get(27, top + 8), 0), 100) << f.name << " leaves the tile's right corner bare";
    }
    EXPECT_EQ(distinct.size(), 5u);
}

// The tooltip's arrow stands in the margin with its foot (the picture's lower edge, where it is
// anchored) on the tooltip's outer edge, turned so that this edge faces what the tooltip explains:
// its tip belongs there and its broad base on the frame, or it points back at the tooltip.
TEST(GeneratedSheets, TheTooltipArrowsTipIsAtItsFoot)
{
    const std::string base = kRoot + "/images/hud/hud_map";
    assetgen::Raster sheet;
    ASSERT_TRUE(readPng(base + ".png", sheet));
    const std::vector<SheetFrame> frames = readFrames(base + ".xml");
    const auto it = std::find_if(frames.begin(), frames.end(),
                                 [](const SheetFrame& f) { return f.name == "tooltip_arrow.png"; });
    ASSERT_NE(it, frames.end());
    const assetgen::Raster arrow = crop(sheet, *it);
    // The opaque width of each row that shows anything, top to bottom.
    std::vector<int> widths;
    for (int y = 0; y < it->h; ++y) {
        int width = 0;
        for (int x = 0; x < it->w; ++x) {
            width += (arrow.get(x, y) & 0xff) > 128 ? 1 : 0;
        }
        if (width > 0) {
            widths.push_back(width);
        }
    }
    ASSERT_GE(widths.size(), 4u);
    EXPECT_GT(widths.front(), 3 * widths.back()) << "the base is at the top, the tip at the foot";
}

// The build menu's tab picture of a class is also the building context menu's picture, shown under
// that menu's fade: the whole building stands inside the picture and left of the fade's right edge
// for every class, so that neither the band nor the narrower fade cuts it. The band's background
// changes only from row to row, so a pixel unlike its row's first one is the building's.
TEST(GeneratedSheets, EveryTabPictureShowsItsWholeBuildingInsideTheContextMenusFade)
{
    SheetFrame fade{"", 0, 0, 0, 0};
    for (const SheetFrame& frame : readFrames(kRoot + "/images/hud/menus.xml")) {
        fade = frame.name == "context_menu_background_fade.png" ? frame : fade;
    }
    ASSERT_GT(fade.w, 0);
    const std::string base = kRoot + "/images/ui/buildmenu";
    assetgen::Raster sheet;
    ASSERT_TRUE(readPng(base + ".png", sheet));
    std::map<std::string, SheetFrame> frames;
    for (const SheetFrame& frame : readFrames(base + ".xml")) {
        frames[frame.name] = frame;
    }
    tinyxml2::XMLDocument menu;
    ASSERT_EQ(menu.LoadFile((kRoot + "/data/buildings/buildmenu.xml").c_str()), tinyxml2::XML_SUCCESS);
    std::vector<std::string> pictures;
    std::vector<tinyxml2::XMLElement*> open = {menu.RootElement()};
    while (!open.empty()) {
        tinyxml2::XMLElement* element = open.back();
        open.pop_back();
        for (auto* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (std::string(child->Name()) == "image_preview" && child->Attribute("name")) {
                pictures.push_back(child->Attribute("name"));
            }
            open.push_back(child);
        }
    }
    ASSERT_GT(pictures.size(), 20u);
    const auto unlike = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8) {
            if (std::abs(int(channel(a, shift)) - int(channel(b, shift))) > 24) {
                return true;
            }
        }
        return false;
    };
    for (const std::string& name : pictures) {
        ASSERT_EQ(frames.count(name), 1u) << name;
        const assetgen::Raster picture = crop(sheet, frames[name]);
        ASSERT_LE(picture.height, fade.h) << name;
        int left = picture.width, right = -1, top = picture.height, bottom = -1;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 1; x < picture.width; ++x) {
                if (unlike(picture.get(x, y), picture.get(0, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, 0) << name << " shows no building";
        EXPECT_GT(top, 0) << name << " is cut at its top";
        EXPECT_LT(bottom, picture.height - 1) << name << " is cut at its bottom";
        EXPECT_LT(right, fade.w - 1) << name << " runs past the fade's right edge at " << right;
        EXPECT_GT(right - left, picture.height / 2) << name << " shows its building too small";
    }
}

// The headquarters' lights (the brazier beside the castle, the gate's two torches) burn in their
// iron: each stands on dark feet at the picture's foot, its flame sits high above them, and it is
// far smaller than a flame of a building on fire, so the castle reads as lit and not as burning.
TEST(GeneratedSheets, TheHeadquartersLightsAreSmallFlamesOnTheirStands)
{
    auto opaque = [](uint32_t c) { return channel(c, 0) > 128; };
    auto flame = [&](uint32_t c) {
        return opaque(c) && channel(c, 24) > 200 && channel(c, 16) > 60 && channel(c, 8) < 130;
    };
    auto flameArea = [&](const assetgen::Raster& frame) {
        int area = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                area += flame(frame.get(x, y)) ? 1 : 0;
            }
        }
        return area;
    };
    const std::string fire = kRoot + "/images/units/townevents_fx";
    assetgen::Raster fireSheet;
    ASSERT_TRUE(readPng(fire + ".png", fireSheet));
    int smallestFire = 0;
    for (const SheetFrame& f : readFrames(fire + ".xml")) {
        if (f.name.rfind("flame_01.", 0) == 0) {
            const int area = flameArea(crop(fireSheet, f));
            smallestFire = smallestFire == 0 ? area : std::min(smallestFire, area);
        }
    }
    ASSERT_GT(smallestFire, 0) << "no flame of a burning building";

    const std::string base = kRoot + "/images/buildings/buildings_02";
    assetgen::Raster sheet;
    ASSERT_TRUE(readPng(base + ".png", sheet));
    int lights = 0;
    for (const SheetFrame& f : readFrames(base + ".xml")) {
        if (f.name.rfind("ani_hq_00.", 0) != 0 && f.name.rfind("ani_hq_01.", 0) != 0 &&
            f.name.rfind("ani_hq_02.", 0) != 0) {
            continue;
        }
        ++lights;
        const assetgen::Raster light = crop(sheet, f);
        const int area = flameArea(light);
        EXPECT_GT(area, 3) << f.name << " shows no flame";
        EXPECT_LE(area * 4, smallestFire) << f.name << "'s flame is as large as a burning building's";
        int lowFlame = 0;
        for (int y = f.h * 6 / 10; y < f.h; ++y) {
            for (int x = 0; x < f.w; ++x) {
                lowFlame += flame(light.get(x, y)) ? 1 : 0;
            }
        }
        EXPECT_EQ(lowFlame, 0) << f.name << "'s flame reaches down to the ground";
        int feet = 0;
        for (int x = 0; x < f.w; ++x) {
            const uint32_t c = light.get(x, f.h - 1);
            feet += opaque(c) && std::max({channel(c, 24), channel(c, 16), channel(c, 8)}) < 120 ? 1 : 0;
        }
        EXPECT_GT(feet, 0) << f.name << " stands on no dark stand";
    }
    EXPECT_EQ(lights, 6);
}
