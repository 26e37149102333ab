// Placeholder frames of the common building drawables on the sheet "images/buildings/buildings_01":
// the construction site's progress display, builder and dust animations, the placement marker,
// chimney smoke, the no-worker icon, burned ground and its sign, ruin piles, the dixi, the
// decorative forests and the ground tiles of a site's patch. Each frame is one flat colour so drawing tests
// can tell them apart.
#include "tools/assetgen/AssetGen.h"

#include <algorithm>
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

void addAnimation(std::vector<Frame>& frames, const std::string& name, int count, int w, int h,
                  uint32_t colour)
{
    for (int i = 0; i < count; ++i) {
        frames.push_back({name + "." + std::to_string(i) + ".png", w, h, colour});
    }
}

std::vector<Frame> sheetFrames()
{
    std::vector<Frame> frames = {
        {"construction_site_bg.png", 40, 12, rgba(40, 30, 20)},
        {"construction_site_bar.png", 36, 8, rgba(255, 255, 255)},
        {"map_marker.png", 16, 24, rgba(250, 210, 40)},
        {"notification_building_noworker.png", 16, 16, rgba(90, 90, 220)},
        {"burned_ground_3x3.png", 96, 48, rgba(40, 35, 30)},
        {"building_sign_00.png", 12, 16, rgba(170, 120, 60)},
        {"ambient_1x1_dixi.png", 14, 30, rgba(60, 120, 200)},
    };
    for (int i = 0; i <= 5; ++i) {
        addAnimation(frames, "build_0" + std::to_string(i), 2, 16, 16, rgba(200, 150, 40 + i * 30));
    }
    addAnimation(frames, "build_fx_01", 3, 24, 16, rgba(210, 200, 180));
    addAnimation(frames, "smoke_00", 4, 12, 16, rgba(180, 180, 190));
    for (int i = 0; i <= 4; ++i) {
        frames.push_back({"ruins_0" + std::to_string(i) + ".0.png", 20, 14, rgba(110, 100, 90 + i * 20)});
    }
    for (int i = 0; i <= 3; ++i) {
        frames.push_back({"forest_1x1_" + std::to_string(i) + "1.0.png", 28, 36, rgba(30, 120 + i * 20, 40)});
    }
    for (int i = 0; i <= 2; ++i) {
        frames.push_back({"forest_2x2_" + std::to_string(i) + "2.0.png", 56, 60, rgba(20, 100 + i * 30, 50)});
    }
    // Ground tiles of the construction site's patch and of the placeholder's: every mix of grass
    // ('g') with bare ground ('c') or with the placement mark ('p') at the corners, and the
    // further variants of the bare tiles that carry builder animations.
    for (char mark : {'c', 'p'}) {
        for (int mask = 1; mask < 16; ++mask) {
            std::string keys;
            int marked = 0;
            for (int corner = 0; corner < 4; ++corner) {
                const bool isMarked = (mask >> (3 - corner)) & 1;
                keys += isMarked ? mark : 'g';
                marked += isMarked ? 1 : 0;
            }
            const uint32_t colour = mark == 'c' ? rgba(90 + marked * 30, 140 - marked * 15, 60)
                                                : rgba(60, 120 + marked * 20, 200);
            frames.push_back({"tile_1x1_" + keys + "_1_0_00", 64, 32, colour});
        }
    }
    frames.push_back({"tile_1x1_gggg_1_0_00", 64, 32, rgba(90, 140, 60)});
    for (int v = 1; v <= 5; ++v) {
        frames.push_back({"tile_1x1_cccc_1_0_0" + std::to_string(v), 64, 32, rgba(210, 80, 60 + v * 20)});
    }
    frames.push_back({"tile_1x1_gcgc_1_0_01", 64, 32, rgba(150, 100, 70)});
    frames.push_back({"tile_1x1_ggcc_1_0_01", 64, 32, rgba(140, 110, 70)});
    // Town services and public buildings.
    frames.push_back({"building_carpenter_00.0.png", 84, 96, rgba(150, 110, 70)});
    frames.push_back({"building_collector_00.0.png", 84, 96, rgba(120, 120, 150)});
    frames.push_back({"building_collector_01.0.png", 40, 30, rgba(140, 140, 170)});
    addAnimation(frames, "ani_collector_00", 4, 12, 12, rgba(230, 200, 60));
    frames.push_back({"building_firewatch_00.0.png", 56, 80, rgba(190, 60, 50)});
    frames.push_back({"building_barracks_00.0.png", 124, 128, rgba(120, 90, 80)});
    for (int i = 0; i <= 2; ++i) {
        addAnimation(frames, "ani_barracks_0" + std::to_string(i), 2, 16, 16, rgba(200, 40 + i * 60, 40));
    }
    frames.push_back({"building_banditcamp_00.0.png", 92, 80, rgba(80, 70, 50)});
    addAnimation(frames, "ani_banditcamp_00", 3, 16, 16, rgba(240, 120, 30));
    frames.push_back({"building_watchtower_00.0.png", 42, 106, rgba(130, 130, 120)});
    addAnimation(frames, "ani_watchtower_00", 2, 16, 16, rgba(60, 60, 200));
    frames.push_back({"ani_watchtower_01.0.png", 20, 20, rgba(200, 60, 200)});
    frames.push_back({"building_market_00.0.png", 160, 108, rgba(170, 140, 90)});
    for (int i = 0; i <= 4; ++i) {
        addAnimation(frames, "ani_market_0" + std::to_string(i), 2, 16, 16, rgba(60 + i * 40, 180, 120));
    }
    // Classes read from data files that have no drawable definition of their own.
    frames.push_back({"berry_bushes_00.0.png", 56, 40, rgba(120, 40, 110)});
    frames.push_back({"deco_flowerbed_00.0.png", 60, 32, rgba(220, 120, 160)});
    frames.push_back({"deco_statue_00.0.png", 100, 110, rgba(170, 170, 160)});
    frames.push_back({"deco_well_house_00.0.png", 110, 96, rgba(100, 120, 150)});
    return frames;
}

bool generateBuildingsSheet(assetgen::Context& ctx)
{
    const std::vector<Frame> frames = sheetFrames();
    const int width = 512;
    const int height = 1024;
    Raster sheet(width, height, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"buildings_01.png\" width=\"" << width << "\" height=\"" << height
        << "\">\n";
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const Frame& frame : frames) {
        if (x + frame.w > width) {
            x = 0;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        if (y + frame.h > height) {
            return false;
        }
        sheet.fillRect(x, y, frame.w, frame.h, frame.colour);
        xml << "    <sprite n=\"" << frame.name << "\" x=\"" << x << "\" y=\"" << y << "\" w=\"" << frame.w
            << "\" h=\"" << frame.h << "\"/>\n";
        x += frame.w + 2;
        rowHeight = std::max(rowHeight, frame.h);
    }
    xml << "</TextureAtlas>\n";
    return ctx.writePng("images/buildings/buildings_01.png", sheet) &&
           ctx.writeText("images/buildings/buildings_01.xml", xml.str());
}

} // namespace

ASSETGEN_REGISTER("buildings_01", generateBuildingsSheet);
