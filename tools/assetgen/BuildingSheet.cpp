// Placeholder frames of the building drawables. The sheet "images/buildings/buildings_01" holds the
// common ones:
// the construction site's progress display, builder and dust animations, the placement marker,
// chimney smoke, the no-worker icon, burned ground and its sign, ruin piles, the dixi and the
// decorative forests (the ground of a site's patch has a sheet of its own, SiteSheet.cpp).
// "images/buildings/buildings_02" holds the workshops: base pictures, decay and snow overlays, the animated
// overlays and the work animations, the headquarters, its place and the trade guild, and the tavern and the
// travelling artists' camp; "images/buildings/buildings_03" the production buildings, the warehouse and the
// well. Every frame is drawn from its name by the building, ground and figure painters; the colour
// beside each frame is the key colour its small animations are drawn in.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/SheetPacker.h"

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
        {"construction_site_bar.png", 40, 12, rgba(255, 255, 255)},
        {"map_marker.png", 32, 48, rgba(250, 210, 40)},
        {"notification_building_noworker.png", 16, 16, rgba(90, 90, 220)},
        {"burned_ground_3x3.png", 96, 48, rgba(40, 35, 30)},
        {"building_sign_00.png", 12, 16, rgba(170, 120, 60)},
        {"ambient_1x1_dixi.png", 14, 30, rgba(60, 120, 200)},
    };
    // The builders at their tasks, each as tall as a townie, with room for the tool.
    for (int i = 0; i <= 5; ++i) {
        addAnimation(frames, "build_0" + std::to_string(i), 2, 24, 24, rgba(200, 150, 40 + i * 30));
    }
    addAnimation(frames, "build_fx_01", 3, 24, 16, rgba(210, 200, 180));
    addAnimation(frames, "smoke_00", 4, 12, 16, rgba(180, 180, 190));
    // The ruin piles stand on one tile: the bottom half of each picture is the tile's diamond.
    for (int i = 0; i <= 4; ++i) {
        frames.push_back({"ruins_0" + std::to_string(i) + ".0.png", 32, 30, rgba(110, 100, 90 + i * 20)});
    }
    for (int i = 0; i <= 3; ++i) {
        frames.push_back({"forest_1x1_" + std::to_string(i) + "1.0.png", 28, 36, rgba(30, 120 + i * 20, 40)});
    }
    for (int i = 0; i <= 2; ++i) {
        frames.push_back({"forest_2x2_" + std::to_string(i) + "2.0.png", 56, 60, rgba(20, 100 + i * 30, 50)});
    }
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
    frames.push_back({"building_medicus_00.0.png", 56, 96, rgba(230, 230, 220)});
    addAnimation(frames, "ani_medicus_00", 2, 12, 16, rgba(60, 160, 60));
    // The church's third bell frame doubles as the bell at rest.
    frames.push_back({"building_church_00.0.png", 64, 112, rgba(200, 190, 170)});
    addAnimation(frames, "ani_church_00", 3, 10, 10, rgba(210, 170, 40));
    frames.push_back({"building_fairground_00.0.png", 72, 50, rgba(120, 160, 80)});
    const char* const seasons[] = {"spring", "summer", "autumn", "winter"};
    for (int i = 0; i < 4; ++i) {
        const std::string season = seasons[i];
        frames.push_back(
            {"building_fairground_" + season + ".png", 72, 50, rgba(90 + i * 40, 140, 60 + i * 40)});
        addAnimation(frames, "ani_fairground_" + season + "_00", 2, 16, 16, rgba(220, 60 + i * 40, 160));
    }
    addAnimation(frames, "ani_fairground_back_00", 2, 16, 16, rgba(150, 70, 200));
    addAnimation(frames, "ani_fairground_front_00", 2, 16, 16, rgba(250, 200, 220));
    frames.push_back({"building_armory_00.0.png", 62, 84, rgba(90, 90, 100)});
    addAnimation(frames, "ani_armory_00", 2, 12, 12, rgba(255, 130, 40));
    frames.push_back({"building_goldsmith_00.0.png", 68, 96, rgba(210, 180, 60)});
    addAnimation(frames, "ani_goldsmith_00", 2, 12, 12, rgba(255, 220, 90));
    // The archery contest's picture has no frame number; its archers' first frames are named
    // apart from their animations.
    frames.push_back({"building_archery_contest_00.png", 96, 60, rgba(150, 180, 110)});
    frames.push_back({"ani_archery_contest_01.0.png", 14, 14, rgba(120, 60, 30)});
    frames.push_back({"ani_archery_contest_02.0.png", 14, 14, rgba(230, 230, 230)});
    addAnimation(frames, "ani_archery_00", 2, 14, 14, rgba(120, 60, 30));
    addAnimation(frames, "ani_archery_01", 2, 14, 14, rgba(230, 230, 230));
    frames.push_back({"building_jousting_00.0.png", 120, 64, rgba(170, 150, 100)});
    for (int i = 1; i <= 5; ++i) {
        addAnimation(frames, "ani_jousting_0" + std::to_string(i), 2, 14, 14,
                     rgba(40 + i * 40, 80, 200 - i * 30));
    }
    // Classes read from data files that have no drawable definition of their own.
    frames.push_back({"berry_bushes_00.0.png", 56, 40, rgba(120, 40, 110)});
    frames.push_back({"deco_flowerbed_00.0.png", 60, 32, rgba(220, 120, 160)});
    frames.push_back({"deco_statue_00.0.png", 100, 110, rgba(170, 170, 160)});
    frames.push_back({"deco_well_house_00.0.png", 110, 96, rgba(100, 120, 150)});
    frames.push_back({"deco_hedge_00.0.png", 60, 30, rgba(50, 120, 50)});
    frames.push_back({"deco_fountain_00.0.png", 110, 80, rgba(120, 170, 220)});
    frames.push_back({"deco_banner_00.0.png", 30, 80, rgba(200, 40, 50)});
    frames.push_back({"deco_bench_00.0.png", 50, 28, rgba(140, 100, 60)});
    frames.push_back({"deco_memorial_00.0.png", 40, 56, rgba(150, 150, 140)});
    return frames;
}

// The base picture of each level, its two decay overlays and its snow overlay.
void addBuildingPictures(std::vector<Frame>& frames, const std::string& frameId, const std::string& baseId,
                         int w, int h, uint32_t colour)
{
    frames.push_back({frameId + ".0.png", w, h, colour});
    frames.push_back({baseId + "_decay_00.0.png", w, h / 2, rgba(120, 100, 80)});
    frames.push_back({baseId + "_decay_01.0.png", w, h / 2, rgba(90, 70, 60)});
    frames.push_back({baseId + "_snow.0.png", w, h / 3, rgba(240, 245, 255)});
}

std::vector<Frame> workshopFrames()
{
    // The butcher's output icon stands for its three products.
    std::vector<Frame> frames = {{"res_butcher.png", 32, 32, rgba(200, 80, 80)}};
    addBuildingPictures(frames, "building_bakery_00", "building_bakery", 96, 110, rgba(190, 140, 90));
    addAnimation(frames, "ani_bakery_00", 4, 20, 20, rgba(230, 180, 120));
    addAnimation(frames, "ani_bakery_01", 4, 24, 16, rgba(250, 120, 40));
    addBuildingPictures(frames, "building_blacksmith_01", "building_blacksmith", 96, 116,
                        rgba(110, 110, 130));
    addAnimation(frames, "ani_blacksmith_01", 4, 20, 20, rgba(160, 160, 180));
    addAnimation(frames, "ani_blacksmith_02", 4, 16, 24, rgba(255, 90, 30));
    addAnimation(frames, "ani_blacksmith_03", 4, 16, 24, rgba(255, 150, 30));
    addBuildingPictures(frames, "building_butcher_00", "building_butcher", 90, 90, rgba(170, 90, 90));
    addAnimation(frames, "ani_butcher_00", 4, 20, 16, rgba(220, 60, 60));
    addBuildingPictures(frames, "building_coaler_00", "building_coaler", 96, 80, rgba(70, 60, 50));
    addAnimation(frames, "ani_coaler_00", 4, 20, 16, rgba(240, 110, 20));
    // The headquarters (castle, its place and the castle's front), its overlays, and the trade guild.
    frames.push_back({"building_hq_00.0.png", 160, 188, rgba(150, 140, 130)});
    frames.push_back({"building_hq_01.0.png", 160, 60, rgba(170, 150, 110)});
    frames.push_back({"building_hq_02.0.png", 96, 40, rgba(120, 110, 100)});
    // Its lights (a brazier beside the castle, the gate's two torches) and the gate's guard.
    addAnimation(frames, "ani_hq_00", 2, 14, 22, rgba(230, 120, 30));
    addAnimation(frames, "ani_hq_01", 2, 14, 16, rgba(230, 120, 30));
    addAnimation(frames, "ani_hq_02", 2, 14, 16, rgba(230, 120, 30));
    addAnimation(frames, "ani_hq_03", 2, 14, 14, rgba(220, 210, 40));
    frames.push_back({"building_tradeguild_00.0.png", 120, 128, rgba(160, 120, 150)});
    // The tavern with its looping overlays and the guests' scene, and the travelling artists' camp
    // with its juggler (whose first frame is named apart from the animation).
    frames.push_back({"building_tavern_00.0.png", 96, 104, rgba(150, 100, 60)});
    addAnimation(frames, "ani_tavern_00", 2, 16, 16, rgba(230, 190, 60));
    addAnimation(frames, "building_tavern_01", 4, 20, 16, rgba(200, 80, 60));
    for (int i = 2; i <= 4; ++i) {
        addAnimation(frames, "ani_tavern_0" + std::to_string(i), 2, 14, 14, rgba(90, 60 + i * 40, 160));
    }
    frames.push_back({"building_jugglercamp_00.0.png", 128, 96, rgba(190, 120, 170)});
    frames.push_back({"ani_jugglercamp_00.0.png", 16, 28, rgba(250, 150, 40)});
    addAnimation(frames, "ani_juggler_00", 4, 16, 28, rgba(250, 150, 40));
    return frames;
}

// The producers and gatherers on "images/buildings/buildings_03": farm, lumberjack, hunter's cabin,
// hops farm, fisher hut with its stilts, the forests' growth stages and the special sites.
std::vector<Frame> gathererFrames()
{
    std::vector<Frame> frames = {{"res_farmer.png", 32, 32, rgba(220, 190, 60)},
                                 {"res_hunter.png", 32, 32, rgba(140, 90, 40)},
                                 {"res_mine.png", 32, 32, rgba(120, 120, 140)}};
    addBuildingPictures(frames, "building_farm_00", "building_farm", 128, 122, rgba(200, 170, 90));
    addAnimation(frames, "ani_farm_00", 4, 24, 20, rgba(240, 220, 120));
    addBuildingPictures(frames, "building_lumberjack_00", "building_lumberjack", 52, 80, rgba(120, 80, 40));
    addBuildingPictures(frames, "building_hunters_cabin_00", "building_hunters_cabin", 74, 90,
                        rgba(100, 70, 40));
    addBuildingPictures(frames, "building_hopsfarm_00", "building_hopsfarm", 130, 120, rgba(110, 160, 70));
    addAnimation(frames, "building_fishing_lodge_00", 2, 66, 72, rgba(80, 130, 170));
    frames.push_back({"building_fishing_lodge_decay_00.0.png", 66, 36, rgba(120, 100, 80)});
    frames.push_back({"building_fishing_lodge_decay_01.0.png", 66, 36, rgba(90, 70, 60)});
    addAnimation(frames, "ani_fishing_lodge_00", 2, 30, 12, rgba(60, 110, 220));
    addAnimation(frames, "ani_fishing_lodge_l_00", 2, 16, 24, rgba(230, 200, 150));
    addAnimation(frames, "ani_fishing_lodge_r_00", 2, 16, 24, rgba(210, 180, 130));
    const char* patterns[] = {"gwwgwwgww", "wwwwwwggg", "wwgwwgwwg", "gggwwwwww"};
    for (int i = 0; i < 4; ++i) {
        frames.push_back(
            {std::string("stilts_fishing_lodge_") + patterns[i] + ".png", 64, 20, rgba(90, 60 + i * 20, 30)});
        addAnimation(frames, std::string("stilts_fishing_lodge_snow_") + patterns[i], 2, 64, 10,
                     rgba(235, 240, 255 - i * 5));
    }
    // The forests' stages (full, partly cut, cut bare, regrowing) for every sprite variant; the
    // decorative forests' frames on the first sheet already hold some of them.
    for (int k = 0; k <= 3; ++k) {
        for (int stage : {0, 2, 3}) {
            addAnimation(frames, "forest_1x1_" + std::to_string(k) + std::to_string(stage), 2, 28, 36,
                         rgba(30 + stage * 30, 120 + k * 20, 40));
        }
    }
    for (int k = 0; k <= 1; ++k) {
        for (int stage : {0, 1, 3}) {
            addAnimation(frames, "forest_2x2_" + std::to_string(k) + std::to_string(stage), 2, 56, 60,
                         rgba(20 + stage * 30, 100 + k * 30, 50));
        }
    }
    addAnimation(frames, "const_fishing_lodge_00", 2, 66, 60, rgba(150, 120, 80));
    addAnimation(frames, "const_fishing_lodge_00_snow", 2, 66, 20, rgba(240, 240, 250));
    for (const char* side : {"l", "r"}) {
        addAnimation(frames, std::string("const_mine_") + side + "_00", 2, 60, 56, rgba(130, 110, 90));
        addAnimation(frames, std::string("const_mine_") + side + "_snow", 2, 60, 20, rgba(245, 245, 250));
    }
    addAnimation(frames, "ani_metal_veins_00", 2, 40, 30, rgba(200, 170, 60));
    return frames;
}

// The production buildings, the warehouse and the well: pictures, overlays, their workers and
// idle animations, and the icons of the mint and the carriers.
std::vector<Frame> productionFrames()
{
    std::vector<Frame> frames = {{"res_melter.png", 32, 32, rgba(230, 120, 40)},
                                 {"info_icon_transporting.png", 32, 32, rgba(120, 90, 60)}};
    addBuildingPictures(frames, "building_sawmill_00", "building_sawmill", 88, 72, rgba(160, 120, 70));
    frames.push_back({"building_sawmill_01.0.png", 88, 72, rgba(175, 130, 80)});
    addAnimation(frames, "ani_sawmill_00", 3, 16, 16, rgba(200, 170, 120));
    addAnimation(frames, "ani_sawmill_01", 3, 20, 12, rgba(210, 210, 220));
    addBuildingPictures(frames, "building_mint_00", "building_mint", 88, 80, rgba(120, 110, 100));
    addAnimation(frames, "ani_mint_01", 3, 16, 16, rgba(255, 110, 20));
    addAnimation(frames, "ani_mint_02", 3, 14, 20, rgba(240, 200, 60));
    addAnimation(frames, "ani_mint_03", 3, 14, 20, rgba(200, 200, 210));
    addBuildingPictures(frames, "building_monestary_00", "building_monestary", 88, 84, rgba(180, 170, 150));
    frames.push_back({"ani_monestary_00.0.png", 24, 16, rgba(250, 240, 180)});
    addAnimation(frames, "ani_monestary_01", 3, 14, 20, rgba(120, 80, 40));
    addAnimation(frames, "ani_monestary_02", 3, 14, 20, rgba(140, 90, 50));
    addBuildingPictures(frames, "building_pigfarm_00", "building_pigfarm", 88, 64, rgba(170, 140, 110));
    for (int i = 0; i <= 5; ++i) {
        addAnimation(frames, "ani_pigfarm_0" + std::to_string(i), 2, 12, 10, rgba(240, 170, 170 - i * 20));
    }
    addBuildingPictures(frames, "building_tailor_00", "building_tailor", 48, 60, rgba(150, 110, 160));
    addAnimation(frames, "ani_tailor_00", 3, 12, 16, rgba(190, 80, 200));
    // The second tailor's animation is named with its ".png".
    addAnimation(frames, "ani_tailor_01.png", 3, 12, 16, rgba(210, 100, 220));
    addBuildingPictures(frames, "building_tanner_00", "building_tanner", 68, 64, rgba(130, 100, 70));
    addAnimation(frames, "ani_tanner_00", 3, 14, 16, rgba(160, 110, 60));
    addBuildingPictures(frames, "building_warehouse_00", "building_warehouse", 68, 76, rgba(140, 120, 90));
    addAnimation(frames, "ani_warehouse_00", 3, 16, 16, rgba(190, 160, 90));
    addBuildingPictures(frames, "building_well_00", "building_well", 30, 36, rgba(110, 130, 170));
    addAnimation(frames, "ani_well_00", 4, 14, 14, rgba(80, 140, 230));
    return frames;
}

bool writeSheet(assetgen::Context& ctx, const std::string& name, const std::vector<Frame>& frames)
{
    std::vector<assetgen::SheetFrame> painted;
    painted.reserve(frames.size());
    for (const Frame& frame : frames) {
        painted.push_back(
            {frame.name, assetgen::paintNamedFrame(frame.name, frame.w, frame.h, frame.colour)});
    }
    return assetgen::writeSpriteSheet(ctx, "images/buildings/" + name, painted, 512, 2);
}

bool generateBuildingsSheet(assetgen::Context& ctx)
{
    return writeSheet(ctx, "buildings_01", sheetFrames());
}

bool generateWorkshopSheet(assetgen::Context& ctx)
{
    return writeSheet(ctx, "buildings_02", workshopFrames());
}

bool generateGathererSheet(assetgen::Context& ctx)
{
    return writeSheet(ctx, "buildings_03", gathererFrames());
}

bool generateProductionSheet(assetgen::Context& ctx)
{
    return writeSheet(ctx, "buildings_04", productionFrames());
}

} // namespace

ASSETGEN_REGISTER("buildings_01", generateBuildingsSheet);
ASSETGEN_REGISTER("buildings_02", generateWorkshopSheet);
ASSETGEN_REGISTER("buildings_03", generateGathererSheet);
ASSETGEN_REGISTER("buildings_04", generateProductionSheet);
