// Placeholder frames of the game instance's records: the town-level icon and the weather particles
// of the autumn and winter themes (the season clock's icons are frames of the top bar's sheet).
#include "tools/assetgen/AssetGen.h"

#include <string>

namespace {

using assetgen::Raster;
using assetgen::rgba;

bool generateTownLevelIcon(assetgen::Context& ctx)
{
    // A gold star-like badge on a dark ring.
    Raster r(48, 48, 0);
    r.fillCircle(24, 24, 22, rgba(70, 50, 30));
    r.fillCircle(24, 24, 18, rgba(230, 190, 60));
    r.fillRect(22, 10, 4, 28, rgba(255, 240, 160));
    r.fillRect(10, 22, 28, 4, rgba(255, 240, 160));
    return ctx.writePng("images/hud/notification_quest_solved.png", r);
}

bool generateWeatherParticles(assetgen::Context& ctx)
{
    const uint32_t leafColours[] = {rgba(200, 90, 30), rgba(220, 150, 40), rgba(170, 60, 30),
                                    rgba(230, 190, 60), rgba(150, 100, 40)};
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
        Raster leaf(16, 16, 0);
        leaf.fillCircle(8, 8, 5.0f + static_cast<float>(i % 2), leafColours[i]);
        leaf.fillRect(7, 2 + i % 3, 2, 12 - i % 3, rgba(110, 70, 30));
        ok = ctx.writePng("images/fx/over_leaf_0" + std::to_string(i) + ".png", leaf) && ok;
    }
    Raster flake(8, 8, 0);
    flake.fillCircle(4, 4, 3, rgba(255, 255, 255, 230));
    return ctx.writePng("images/fx/snowflake.png", flake) && ok;
}

} // namespace

ASSETGEN_REGISTER("game_town_level_icon", generateTownLevelIcon);
ASSETGEN_REGISTER("game_weather_particles", generateWeatherParticles);
