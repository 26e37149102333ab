// The generated resource tree: every sheet within 2048 x 2048, every frame inside its sheet, the
// building pictures drawn (not flat fills) and equal to what the painter draws for their names,
// the ticket icons each with a silhouette of its own (those of keys built at run time too), the
// icon set's attribution shipped, each file written by one generator only, frames shown from several
// sheets' scenes in one sheet only, and a portrait for every woman's look.
#include "tools/assetgen/FrameArt.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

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
