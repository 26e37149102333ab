// Placeholder frames of the map effects on the sheet "images/fx/fx": the clouds of a finished,
// destroyed and repaired building ("build_cloud_0", "destruction_cloud_0", "repair_fx_0", six
// numbered frames each), the avalanche's snow and smoke particles, the three lightning flashes,
// and the hunter's arrow. (The needs' wish icons "wish_<need>.png" are the townsfolk's sheet's.)
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"

#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

// A puff that grows and thins out over the frames.
void addCloud(std::vector<SheetFrame>& frames, const std::string& name, uint32_t colour)
{
    constexpr int Frames = 6;
    for (int i = 0; i < Frames; ++i) {
        Raster r(64, 64, 0);
        const uint8_t alpha = static_cast<uint8_t>(255 - i * 35);
        r.fillCircle(32, 40, 12.0f + i * 3.0f, (colour & 0xFFFFFF00u) | alpha);
        frames.push_back({name + "." + std::to_string(i) + ".png", r});
    }
}

// A zigzag bolt; the variant shifts the bends.
Raster flash(int variant)
{
    Raster r(24, 96, 0);
    int x = 12;
    for (int y = 0; y < 96; y += 8) {
        r.fillRect(x - 2, y, 4, 8, rgba(255, 255, 200));
        x += ((y / 8 + variant) % 3) - 1;
    }
    return r;
}

bool generateEffectSheet(assetgen::Context& ctx)
{
    std::vector<SheetFrame> frames;
    addCloud(frames, "build_cloud_0", rgba(210, 190, 150));
    addCloud(frames, "destruction_cloud_0", rgba(110, 100, 90));
    addCloud(frames, "repair_fx_0", rgba(150, 210, 240));

    Raster snow(16, 16, 0);
    snow.fillCircle(8, 8, 7, rgba(245, 250, 255));
    frames.push_back({"avalanche_snow_00.png", snow});
    Raster smoke(16, 16, 0);
    smoke.fillCircle(8, 8, 7, rgba(225, 230, 235, 160));
    frames.push_back({"avalanche_smoke_00.png", smoke});

    for (int n = 1; n <= 3; ++n) {
        frames.push_back({"thunder_0" + std::to_string(n) + ".png", flash(n)});
    }

    // Pointing along +x; the drawable turns it toward the target.
    Raster arrow(16, 4, 0);
    arrow.fillRect(0, 1, 13, 2, rgba(120, 80, 40));
    arrow.fillRect(13, 0, 3, 4, rgba(90, 90, 100));
    frames.push_back({"hunter_arrow_0.png", arrow});

    return assetgen::writeSpriteSheet(ctx, "images/fx/fx", frames, 512);
}

} // namespace

ASSETGEN_REGISTER("effect_sheet", generateEffectSheet);
