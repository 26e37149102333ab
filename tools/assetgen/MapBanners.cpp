// Placeholder banners of the shipped maps: the scenario page's large one,
// "images/banner_console/menu_banner_<banner>.png", and the tab strip's small one,
// "images/banner_console/levelselection_<banner>.png" (with "levelselection_tutorial.png", the
// strip's picture of a tab without a banner): a sky, a ground band in the map's own colour and a
// frame.
#include "tools/assetgen/AssetGen.h"

#include <cstdint>

namespace {

constexpr int Width = 480;
constexpr int Height = 160;
constexpr int StripWidth = 245;
constexpr int StripHeight = 68;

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
        {"tutorial", assetgen::rgba(110, 176, 96), assetgen::rgba(80, 140, 210)},
    };
    for (const Banner& banner : banners) {
        assetgen::Raster r(Width, Height, assetgen::rgba(150, 196, 232));
        r.fillRect(0, Height / 2, Width, Height / 2, banner.ground);
        r.fillRect(Width * 2 / 3, Height / 2, Width / 3, Height / 2, banner.water);
        r.strokeRect(0, 0, Width, Height, 4, assetgen::rgba(74, 54, 38));
        if (!ctx.writePng(std::string("images/banner_console/menu_banner_") + banner.name + ".png", r)) {
            return false;
        }
        // The strip's picture: the same scene at half the height, a 245 x 68 button's banner.
        assetgen::Raster strip(StripWidth, StripHeight, assetgen::rgba(150, 196, 232));
        strip.fillRect(0, StripHeight / 2, StripWidth, StripHeight / 2, banner.ground);
        strip.fillRect(StripWidth * 2 / 3, StripHeight / 2, StripWidth / 3, StripHeight / 2, banner.water);
        strip.strokeRect(0, 0, StripWidth, StripHeight, 2, assetgen::rgba(74, 54, 38));
        if (!ctx.writePng(std::string("images/banner_console/levelselection_") + banner.name + ".png",
                          strip)) {
            return false;
        }
    }
    return true;
}

} // namespace

ASSETGEN_REGISTER("map_banners", generateMapBanners);
