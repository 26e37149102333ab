// Placeholder frames of the mine, the ore veins and the ruined mine on the sheet
// "images/buildings/buildings_mines": the mine's pictures and animations (idle and worked) for
// both cliff sides with their decay and snow overlays, the worker's frames, the veins, the ruined
// mine for both sides and the deposit marker. Every frame is drawn from its name by
// the building and ground painters.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/SheetPacker.h"

#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

void addAnimation(std::vector<SheetFrame>& frames, const std::string& name, int count, int w, int h,
                  uint32_t colour)
{
    for (int i = 0; i < count; ++i) {
        const std::string frameName = name + "." + std::to_string(i) + ".png";
        frames.push_back({frameName, assetgen::paintNamedFrame(frameName, w, h, colour)});
    }
}

bool generateMineSheet(assetgen::Context& ctx)
{
    std::vector<SheetFrame> frames;
    int shade = 0;
    for (const char* side : {"_l", "_r"}) {
        const std::string mine = std::string("building_mine") + side;
        addAnimation(frames, mine + "_00", 2, 64, 56, rgba(120 + shade, 100, 80));
        addAnimation(frames, mine + "_01", 2, 64, 56, rgba(140 + shade, 110, 80));
        frames.push_back({mine + "_decay_00.0.png", assetgen::paintNamedFrame(mine + "_decay_00.0.png", 64,
                                                                              24, rgba(120, 100, 80, 200))});
        frames.push_back({mine + "_decay_01.0.png", assetgen::paintNamedFrame(mine + "_decay_01.0.png", 64,
                                                                              24, rgba(90, 70, 60, 200))});
        addAnimation(frames, mine + "_snow", 2, 64, 20, rgba(240, 245, 255));
        addAnimation(frames, std::string("ani_mine") + side + "_00", 2, 16, 20, rgba(200, 160 + shade, 60));
        addAnimation(frames, std::string("ruin_mine") + side + "_00", 2, 60, 48, rgba(100 + shade, 90, 80));
        shade += 40;
    }
    frames.push_back({"ani_mine_r_01.29.png",
                      assetgen::paintNamedFrame("ani_mine_r_01.29.png", 16, 20, rgba(210, 150, 60))});
    addAnimation(frames, "ore_vein_00", 2, 40, 30, rgba(150, 90, 70));
    addAnimation(frames, "nuggets_vein_00", 2, 40, 30, rgba(230, 200, 60));
    frames.push_back(
        {"deposit_marker.png", assetgen::paintNamedFrame("deposit_marker.png", 12, 12, rgba(250, 240, 120))});
    return assetgen::writeSpriteSheet(ctx, "images/buildings/buildings_mines", frames, 512);
}

} // namespace

ASSETGEN_REGISTER("buildings_mines", generateMineSheet);
