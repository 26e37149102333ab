// Frames of the map's weather on the sheet "images/fx/weather": three soft cloud shadows
// ("cloud_shadow_01.png" to "_03.png"), a rain streak ("over_rain_00.png"), the autumn leaves
// ("over_leaf_00.png" to "_04.png") and the snowflake ("snowflake.png") of the themes' effects.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Raster;
using assetgen::rgba;
using assetgen::SheetFrame;

// A dark blob of overlapping soft ellipses whose opacity falls off towards the rim.
Raster cloudShadow(int variant)
{
    const int w = 256;
    const int h = 160;
    Raster r(w, h, 0);
    struct Puff {
        float x, y, rx, ry;
    };
    // Five puffs sit 44 pixels apart, centred at x = 40, 84, 128, 172 and 216. With the sine and
    // cosine between -1 and 1, the centres stay within y 62 to 98, rx within 34 to 54 and ry
    // within 26 to 42, so the divisions below never meet a zero radius. The variant only shifts
    // the angles, so a given variant always yields the same cloud.
    std::vector<Puff> puffs;
    for (int i = 0; i < 5; ++i) {
        const float t = static_cast<float>(i) / 4.0f;
        const float wave = std::sin(static_cast<float>(variant * 7 + i * 3));
        puffs.push_back({40.0f + t * 176.0f, 80.0f + wave * 18.0f,
                         44.0f + 10.0f * std::cos(float(variant + i)), 34.0f + 8.0f * wave});
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float density = 0.0f;
            for (const Puff& p : puffs) {
                const float dx = (x - p.x) / p.rx;
                const float dy = (y - p.y) / p.ry;
                // The strongest puff wins instead of the sum, so overlapping puffs merge without a
                // darker seam.
                density = std::max(density, 1.0f - std::sqrt(dx * dx + dy * dy));
            }
            if (density > 0.0f) {
                // Opacity is capped at 70 and reached once density is 0.625 or more; a density of
                // 0.25 gives 0.4 * 70 = 28.
                const auto alpha = static_cast<uint8_t>(std::min(1.0f, density * 1.6f) * 70.0f);
                r.set(x, y, rgba(20, 30, 45, alpha));
            }
        }
    }
    return r;
}

// A thin falling streak, brightest in the middle.
Raster rainStreak()
{
    Raster r(3, 40, 0);
    for (int y = 0; y < 40; ++y) {
        // Runs from 0 at y = 0 to 1 at y = 20 and back to 0.05 at y = 39. The middle column's
        // alpha thus goes from 60 up to 210, while the side columns start at 0 and peak at 70.
        const float along = 1.0f - std::fabs(static_cast<float>(y) - 20.0f) / 20.0f;
        const auto alpha = static_cast<uint8_t>(60.0f + along * 150.0f);
        r.set(1, y, rgba(200, 215, 235, alpha));
        const auto edge = static_cast<uint8_t>(along * 70.0f);
        r.set(0, y, rgba(190, 205, 230, edge));
        r.set(2, y, rgba(190, 205, 230, edge));
    }
    return r;
}

bool generateWeatherSheet(assetgen::Context& ctx)
{
    std::vector<SheetFrame> frames;
    for (int i = 1; i <= 3; ++i) {
        frames.push_back({"cloud_shadow_0" + std::to_string(i) + ".png", cloudShadow(i)});
    }
    frames.push_back({"over_rain_00.png", rainStreak()});
    const uint32_t leafColours[] = {rgba(200, 90, 30), rgba(220, 150, 40), rgba(170, 60, 30),
                                    rgba(230, 190, 60), rgba(150, 100, 40)};
    // The bound must match the number of entries in leafColours.
    for (int i = 0; i < 5; ++i) {
        Raster leaf(16, 16, 0);
        leaf.fillCircle(8, 8, 5.0f + static_cast<float>(i % 2), leafColours[i]);
        // The stem is painted over the leaf. Its top moves with i % 3 and its height shrinks by
        // the same amount, so it always ends at y = 14: for i = 2 it starts at 4 and is 10 high.
        leaf.fillRect(7, 2 + i % 3, 2, 12 - i % 3, rgba(110, 70, 30));
        frames.push_back({"over_leaf_0" + std::to_string(i) + ".png", leaf});
    }
    Raster flake(8, 8, 0);
    flake.fillCircle(4, 4, 3, rgba(255, 255, 255, 230));
    frames.push_back({"snowflake.png", flake});
    return assetgen::writeSpriteSheet(ctx, "images/fx/weather", frames, 512);
}

} // namespace

ASSETGEN_REGISTER("weather_sheet", generateWeatherSheet);
