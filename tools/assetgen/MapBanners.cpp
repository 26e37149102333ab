// Placeholder banners of the shipped maps for the scenario pages,
// "images/banner_console/menu_banner_<banner>.png": a sky, a ground band in the map's own colour
// and a frame.
#include "tools/assetgen/AssetGen.h"

#include <cstdint>

namespace {

constexpr int Width = 480;
constexpr int Height = 160;

struct Banner {
    const char* name;
    std::uint32_t ground;
    std::uint32_t water;
};

bool generateMapBanners(assetgen::Context& ctx)
{
    const Banner banners[] = {
        {"starter", assetgen::rgba(96, 160, 72), assetgen::rgba(70, 120, 200)},
        {"sandbox_coast", assetgen::rgba(150, 170, 90), assetgen::rgba(40, 90, 170)},
        {"test", assetgen::rgba(120, 120, 120), assetgen::rgba(90, 90, 140)},
    };
    for (const Banner& banner : banners) {
        assetgen::Raster r(Width, Height, assetgen::rgba(150, 196, 232));
        r.fillRect(0, Height / 2, Width, Height / 2, banner.ground);
        r.fillRect(Width * 2 / 3, Height / 2, Width / 3, Height / 2, banner.water);
        r.strokeRect(0, 0, Width, Height, 4, assetgen::rgba(74, 54, 38));
        if (!ctx.writePng(std::string("images/banner_console/menu_banner_") + banner.name + ".png", r)) {
            return false;
        }
    }
    return true;
}

} // namespace

ASSETGEN_REGISTER("map_banners", generateMapBanners);
