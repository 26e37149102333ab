// Placeholder frames of the residences on the sheet "images/buildings/buildings_residences": the
// townhouse's three looks (shared by its levels) with its decay and snow overlays, and the country
// home's picture with its two animated decay overlays and its snow overlay, drawn by the building
// painter.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/FrameArt.h"
#include "tools/assetgen/SheetPacker.h"

#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

void add(std::vector<SheetFrame>& frames, const std::string& name, int w, int h, uint32_t colour)
{
    frames.push_back({name, assetgen::paintNamedFrame(name, w, h, colour)});
}

bool generateResidenceSheet(assetgen::Context& ctx)
{
    std::vector<SheetFrame> frames;
    const uint32_t walls[] = {rgba(220, 200, 160), rgba(200, 170, 140), rgba(230, 215, 190)};
    for (int look = 0; look < 3; ++look) {
        add(frames, "building_residence_00_" + std::to_string(look) + ".0.png", 64, 96, walls[look]);
    }
    add(frames, "building_residence_00_decay_00.0.png", 64, 40, rgba(120, 100, 80, 200));
    add(frames, "building_residence_00_decay_01.0.png", 64, 40, rgba(90, 70, 60, 200));
    add(frames, "building_residence_00_snow.0.png", 64, 30, rgba(240, 245, 255));

    add(frames, "building_residence_01.0.png", 96, 120, rgba(210, 190, 150));
    for (int i = 0; i < 4; ++i) {
        add(frames, "building_residence_01_decay_00." + std::to_string(i) + ".png", 96, 48,
            rgba(120, 100, 80 + i * 10, 200));
        add(frames, "building_residence_01_decay_01." + std::to_string(i) + ".png", 96, 48,
            rgba(90, 70, 60 + i * 10, 200));
    }
    add(frames, "building_residence_01_snow.0.png", 96, 40, rgba(240, 245, 255));
    return assetgen::writeSpriteSheet(ctx, "images/buildings/buildings_residences", frames, 512);
}

} // namespace

ASSETGEN_REGISTER("buildings_residences", generateResidenceSheet);
