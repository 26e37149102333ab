// Placeholder frames of the map effects on the sheet "images/fx/fx": the clouds of a finished,
// destroyed and repaired building ("build_cloud_0", "destruction_cloud_0", "repair_fx_0", six
// numbered frames each), the avalanche's lumps of snow and puffs of powder snow, the three
// lightning flashes, and the hunter's arrow. (The needs' wish icons "wish_<need>.png" are the townsfolk's
// sheet's.)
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

// A lump of snow lying on the winter ground: overlapping balls lit from the upper left, white where
// the light falls, blue-grey in their shade, with a darker rim and a flat blue shadow under it, so
// that it reads as snow on snow.
Raster snowClump()
{
    constexpr int W = 36;
    constexpr int H = 28;
    struct Ball {
        float x, y, r;
    };
    const Ball balls[] = {{10, 18, 7.5f}, {18, 14, 9.5f}, {27, 18, 6.5f}, {15, 20, 6.0f}, {23, 10, 5.0f}};
    // The lump rests on the ground here: nothing of it lies lower.
    constexpr float Ground = 23.0f;
    // Light from the upper left and in front (rows run downwards).
    const float lx = -0.5f, ly = -0.6f, lz = 0.62f;
    Raster r(W, H, 0);
    // The shadow on the ground first, half transparent; the lump covers most of it.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float dx = (x + 0.5f - 19.0f) / 16.5f;
            const float dy = (y + 0.5f - Ground) / 3.5f;
            if (dx * dx + dy * dy <= 1.0f) {
                r.set(x, y, rgba(104, 124, 164, 110));
            }
        }
    }
    std::vector<float> light(static_cast<size_t>(W * H), -1.0f);
    for (int y = 0; y < H && y + 0.5f < Ground; ++y) {
        for (int x = 0; x < W; ++x) {
            // The ball whose surface stands highest at the pixel shades it.
            float best = -1.0f;
            float shade = 0.0f;
            for (const Ball& b : balls) {
                const float nx = (x + 0.5f - b.x) / b.r;
                const float ny = (y + 0.5f - b.y) / b.r;
                const float d = nx * nx + ny * ny;
                if (d > 1.0f) {
                    continue;
                }
                const float nz = std::sqrt(1.0f - d);
                if (nz * b.r > best) {
                    best = nz * b.r;
                    shade = std::clamp(nx * lx + ny * ly + nz * lz, 0.0f, 1.0f);
                }
            }
            light[static_cast<size_t>(y * W + x)] = best < 0.0f ? -1.0f : shade;
        }
    }
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < W && y < H && light[static_cast<size_t>(y * W + x)] >= 0.0f;
    };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!inside(x, y)) {
                continue;
            }
            const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (rim) {
                r.set(x, y, rgba(122, 142, 180));
                continue;
            }
            const float t = light[static_cast<size_t>(y * W + x)];
            const auto mixed = [t](int shadow, int lit) {
                return static_cast<uint8_t>(shadow + (lit - shadow) * std::min(1.0f, t * 1.3f));
            };
            r.set(x, y, rgba(mixed(156, 252), mixed(174, 253), mixed(208, 255)));
        }
    }
    return r;
}

// A puff of powder snow: pale blue-grey, thinning out towards its soft edge.
Raster powderPuff()
{
    constexpr int S = 16;
    Raster r(S, S, 0);
    for (int y = 0; y < S; ++y) {
        for (int x = 0; x < S; ++x) {
            const float dx = (x + 0.5f - S * 0.5f) / (S * 0.5f);
            const float dy = (y + 0.5f - S * 0.5f) / (S * 0.5f);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0f) {
                continue;
            }
            const float alpha = 190.0f * (1.0f - d * d);
            // A little darker at the bottom, where the cloud is in its own shade.
            const float shade = 1.0f - 0.12f * std::max(0.0f, dy);
            r.set(x, y,
                  rgba(static_cast<uint8_t>(214 * shade), static_cast<uint8_t>(224 * shade),
                       static_cast<uint8_t>(240 * shade), static_cast<uint8_t>(alpha)));
        }
    }
    return r;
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

    frames.push_back({"avalanche_snow_00.png", snowClump()});
    frames.push_back({"avalanche_smoke_00.png", powderPuff()});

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
