// Placeholder frames of the map's ambient objects on the seasonal object sheets
// "images/objects/objects_summer", "_autumn", "_winter" and "_spring": each sheet holds the
// objects that show in its season (tufts, mushrooms and stones always; flowers, fish and ducks
// outside winter, some flowers only in spring; open water and ice only in winter), the scenery
// decorations (ruins, the waypoint, battlefield remains) and, outside winter, the goose frames.
// Each object is drawn from its name by the ground painter, with snow on it in winter.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/GroundArt.h"
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;

struct Frame {
    std::string name;
    int w, h;
    uint32_t colour;
};

std::string numbered(const std::string& prefix, int n)
{
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%02d", n);
    return prefix + digits;
}

std::vector<Frame> seasonFrames(const std::string& season)
{
    const bool winter = season == "winter";
    std::vector<Frame> frames;
    for (int i = 0; i <= 4; ++i) {
        frames.push_back({numbered("ambient_1x1_grass_", i) + ".png", 16, 12, rgba(70, 150 + i * 15, 50)});
    }
    if (!winter) {
        for (int i = 0; i <= 8; ++i) {
            frames.push_back({numbered("flowers_1x1_", i) + ".png", 16, 12, rgba(220, 80 + i * 15, 160)});
        }
    }
    if (season == "spring") {
        for (int i = 9; i <= 13; ++i) {
            frames.push_back({numbered("flowers_1x1_", i) + ".png", 16, 12, rgba(240, 200, 60 + i * 10)});
        }
    }
    for (int i = 0; i <= 2; ++i) {
        frames.push_back({numbered("ambient_1x1_mushroom_", i) + ".png", 12, 12, rgba(200, 60 + i * 30, 40)});
    }
    for (int i = 0; i <= 3; ++i) {
        frames.push_back({numbered("ambient_1x1_stone_", i) + ".png", 16, 10, rgba(130 + i * 20, 130, 130)});
    }
    if (!winter) {
        for (int i = 0; i <= 2; ++i) {
            frames.push_back({numbered("ani_fish_", i) + ".png", 64, 32, rgba(40, 90, 160 + i * 30)});
        }
        for (int i = 0; i <= 1; ++i) {
            frames.push_back({numbered("ani_duck_", i) + ".png", 32, 16, rgba(90, 70 + i * 40, 30)});
        }
        for (int i = 0; i <= 3; ++i) {
            frames.push_back({"birds_2." + std::to_string(i) + ".png", 16, 8, rgba(240, 240, 230 - i * 20)});
        }
    } else {
        for (int i = 1; i <= 4; ++i) {
            frames.push_back({numbered("water_var_", i) + ".png", 48, 24, rgba(30, 80, 140 + i * 20)});
        }
        for (int i = 1; i <= 7; ++i) {
            frames.push_back({numbered("ice_var_", i) + ".png", 48, 24, rgba(200, 220, 230 + i * 3)});
        }
    }
    std::vector<std::string> decorations;
    for (int i = 0; i <= 6; ++i) {
        decorations.push_back(numbered("ambient_1x1_ruins_", i));
    }
    decorations.push_back("ambient_1x1_waypoint");
    for (const char* name : {"armor", "bones", "club", "crate", "flag", "helmet"}) {
        decorations.push_back(std::string("ambient_1x1_b_") + name);
    }
    for (int i = 1; i <= 8; ++i) {
        decorations.push_back(numbered("ambient_1x1_b_loot_", i));
    }
    for (int i = 1; i <= 3; ++i) {
        decorations.push_back(numbered("ambient_1x1_b_shield_", i));
    }
    decorations.push_back("ambient_1x1_b_sign");
    for (int i = 1; i <= 2; ++i) {
        decorations.push_back(numbered("ambient_1x1_b_spear_", i));
    }
    decorations.push_back("ambient_1x1_b_swords");
    for (std::size_t i = 0; i < decorations.size(); ++i) {
        const int shade = static_cast<int>(i) * 5;
        frames.push_back({decorations[i] + ".png", 20, 16, rgba(120 + shade, 100, 80)});
    }
    return frames;
}

bool generateSheet(assetgen::Context& ctx, const std::string& season)
{
    std::vector<assetgen::SheetFrame> painted;
    for (const Frame& frame : seasonFrames(season)) {
        painted.push_back(
            {frame.name, assetgen::paintAmbientObject(frame.name, frame.w, frame.h, season == "winter")});
    }
    return assetgen::writeSpriteSheet(ctx, "images/objects/objects_" + season, painted, 256, 2);
}

bool generateObjectSheets(assetgen::Context& ctx)
{
    for (const char* season : {"summer", "autumn", "winter", "spring"}) {
        if (!generateSheet(ctx, season)) {
            return false;
        }
    }
    return true;
}

} // namespace

ASSETGEN_REGISTER("objects", generateObjectSheets);
