// Placeholder banners of the shipped maps: the scenario page's large one,
// "images/banner_console/menu_banner_<banner>.png", and the tab strip's small one,
// "images/banner_console/levelselection_<banner>.png" (with "levelselection_tutorial.png", the
// strip's picture of a tab without a banner): a sky, a ground band in the map's own colour and a
// frame. The tutorial missions' banners carry as many white pennants as the mission's number.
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
    int pennants = 0;
};

// A row of pennants along the top left of a banner `height` pixels high.
void paintPennants(assetgen::Raster& r, int count, int height)
{
    const int size = height / 8;
    for (int i = 0; i < count; ++i) {
        const int x = size + i * size * 2;
        r.fillRect(x, size, size / 4 + 1, size * 3, assetgen::rgba(74, 54, 38));
        r.fillRect(x + size / 4 + 1, size, size, size, assetgen::rgba(250, 250, 240));
    }
}

bool generateMapBanners(assetgen::Context& ctx)
{
    const Banner banners[] = {
        {"starter", assetgen::rgba(96, 160, 72), assetgen::rgba(70, 120, 200)},
        {"sandbox_coast", assetgen::rgba(150, 170, 90), assetgen::rgba(40, 90, 170)},
        {"test", assetgen::rgba(120, 120, 120), assetgen::rgba(90, 90, 140)},
        {"tutorial", assetgen::rgba(110, 176, 96), assetgen::rgba(80, 140, 210)},
        {"tutorial_01", assetgen::rgba(110, 176, 96), assetgen::rgba(80, 140, 210), 1},
        {"tutorial_02", assetgen::rgba(100, 160, 80), assetgen::rgba(80, 140, 210), 2},
        {"tutorial_03", assetgen::rgba(140, 170, 90), assetgen::rgba(80, 140, 210), 3},
        {"tutorial_04", assetgen::rgba(120, 150, 70), assetgen::rgba(80, 140, 210), 4},
        {"tutorial_05", assetgen::rgba(90, 150, 100), assetgen::rgba(80, 140, 210), 5},
        {"tutorial_06", assetgen::rgba(130, 140, 90), assetgen::rgba(80, 140, 210), 6},
    };
    for (const Banner& banner : banners) {
        assetgen::Raster r(Width, Height, assetgen::rgba(150, 196, 232));
        r.fillRect(0, Height / 2, Width, Height / 2, banner.ground);
        r.fillRect(Width * 2 / 3, Height / 2, Width / 3, Height / 2, banner.water);
        r.strokeRect(0, 0, Width, Height, 4, assetgen::rgba(74, 54, 38));
        paintPennants(r, banner.pennants, Height);
        if (!ctx.writePng(std::string("images/banner_console/menu_banner_") + banner.name + ".png", r)) {
            return false;
        }
        // The strip's picture: the same scene at half the height, a 245 x 68 button's banner.
        assetgen::Raster strip(StripWidth, StripHeight, assetgen::rgba(150, 196, 232));
        strip.fillRect(0, StripHeight / 2, StripWidth, StripHeight / 2, banner.ground);
        strip.fillRect(StripWidth * 2 / 3, StripHeight / 2, StripWidth / 3, StripHeight / 2, banner.water);
        strip.strokeRect(0, 0, StripWidth, StripHeight, 2, assetgen::rgba(74, 54, 38));
        paintPennants(strip, banner.pennants, StripHeight);
        if (!ctx.writePng(std::string("images/banner_console/levelselection_") + banner.name + ".png",
                          strip)) {
            return false;
        }
    }
    return true;
}

} // namespace

ASSETGEN_REGISTER("map_banners", generateMapBanners);
