// The ground tile sets of the map themes: "images/tilesets/tiles_summer_1" (summer, autumn and
// spring) and "tiles_winter_1", each one sheet with its frame list beside it (the sheet's XML
// description, whose "sprite" elements name the frames). The frames are drawn at content
// density, four texels per point: a 1 x 1 piece is a diamond of 128 x 64 texels. One sheet per
// theme lets the map draw its ground from one texture, a texel read per pixel.
//
// Every ground piece is drawn from its corners: each corner's ground colours the surface by
// bilinear weight, roughened by noise that repeats with the tile, so neighbouring pieces meet
// without seams and kinds blend over a soft, ragged border. The first sheet of a theme holds the
// 1 x 1 pieces of every corner combination the maps use (grass with water, earth or rock on
// level 0; grass on levels 0 and 1 with the cliff rims of raised ground), the street pieces of
// both street types (dirt and stone: dead ends, straights, corners, T-pieces, crossings,
// diagonals) and straight bridges over water. Below them lie the 2 x 2 pieces of plain grass and
// water, the animated water, and the variations a new game's populator paints (grass of levels
// 2 and 3, deep water of level 1, mixed with plain corners) and the glints on open water.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using assetgen::Raster;

// One picture on a sheet under one or more frame names (a street piece reads the same whatever
// ground lies under it, so the shore's street pieces share the pictures of the grass's).
struct SheetFrame {
    std::string name;
    Raster raster;
    std::vector<std::string> aliases;
};

// Half a tile in texels: 1 x 1 pieces are 2 * kHalfW wide and 2 * kHalfH high.
constexpr int kHalfW = 64;
constexpr int kHalfH = 32;
constexpr int kSheetWidth = 2048;

struct Colour {
    float r = 0, g = 0, b = 0;
};

Colour mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scale(const Colour& c, float f)
{
    return {c.r * f, c.g * f, c.b * f};
}

float clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

float smooth(float e0, float e1, float v)
{
    const float t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

uint32_t hash(int x, int y, uint32_t seed)
{
    uint32_t h =
        seed * 374761393u + static_cast<uint32_t>(x) * 668265263u + static_cast<uint32_t>(y) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, int period, uint32_t seed)
{
    const int px = ((x % period) + period) % period;
    const int py = ((y % period) + period) % period;
    return static_cast<float>(hash(px, py, seed) & 0xFFFF) / 65535.0f;
}

// Value noise in tile units that repeats every tile: `cells` lattice cells per tile.
float tileNoise(float u, float v, int cells, uint32_t seed)
{
    const float x = u * static_cast<float>(cells);
    const float y = v * static_cast<float>(cells);
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix);
    float fy = y - static_cast<float>(iy);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = lattice(ix, iy, cells, seed);
    const float b = lattice(ix + 1, iy, cells, seed);
    const float c = lattice(ix, iy + 1, cells, seed);
    const float d = lattice(ix + 1, iy + 1, cells, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float fractal(float u, float v, uint32_t seed)
{
    return 0.5f * tileNoise(u, v, 4, seed) + 0.3f * tileNoise(u, v, 8, seed + 1) +
           0.2f * tileNoise(u, v, 16, seed + 2);
}

enum class Season { Summer, Winter };

// The surface colour of one ground kind at a point in tile units (u, v), repeating every tile.
Colour groundColour(char kind, float u, float v, Season season)
{
    const float n = fractal(u, v, static_cast<uint32_t>(kind) * 31u);
    const float fine = tileNoise(u, v, 32, static_cast<uint32_t>(kind) * 57u + 5u);
    const bool winter = season == Season::Winter;
    switch (kind) {
    case 'g': {
        if (winter) {
            const Colour snow{232, 238, 246};
            const Colour shade{196, 210, 228};
            return mix(shade, snow, clamp01(0.35f + n * 0.9f + (fine - 0.5f) * 0.2f));
        }
        const Colour light{112, 168, 62};
        const Colour dark{62, 116, 40};
        Colour c = mix(dark, light, clamp01(n * 1.2f - 0.1f));
        // Blades: short darker and lighter flecks.
        if (fine > 0.78f) {
            c = mix(c, Colour{150, 196, 82}, (fine - 0.78f) * 3.0f);
        } else if (fine < 0.2f) {
            c = mix(c, Colour{48, 92, 34}, (0.2f - fine) * 3.0f);
        }
        return c;
    }
    case 'w': {
        if (winter) {
            const Colour ice{178, 210, 230};
            const Colour deep{140, 182, 214};
            Colour c = mix(deep, ice, n);
            // Cracks in the ice.
            const float crack = std::fabs(tileNoise(u, v, 6, 77u) - 0.5f);
            if (crack < 0.025f) {
                c = mix(c, Colour{236, 246, 252}, 1.0f - crack / 0.025f);
            }
            return c;
        }
        const Colour deep{34, 82, 150};
        const Colour light{64, 124, 190};
        Colour c = mix(deep, light, n);
        const float wave = std::sin((u + v) * 6.2831853f * 3.0f + n * 6.0f);
        if (wave > 0.85f) {
            c = mix(c, Colour{150, 196, 232}, (wave - 0.85f) * 4.0f);
        }
        return c;
    }
    case 'e': {
        if (winter) {
            return mix(Colour{150, 128, 108}, Colour{226, 230, 236}, clamp01(n * 1.4f - 0.2f));
        }
        Colour c = mix(Colour{112, 78, 46}, Colour{160, 118, 74}, n);
        if (fine > 0.82f) {
            c = mix(c, Colour{190, 170, 140}, (fine - 0.82f) * 4.0f); // pebbles
        }
        return c;
    }
    case 'r': {
        const float ridge = 1.0f - std::fabs(tileNoise(u, v, 8, 91u) - 0.5f) * 2.0f;
        Colour c = mix(Colour{104, 104, 102}, Colour{166, 164, 158}, n);
        if (ridge > 0.92f) {
            c = scale(c, 0.7f);
        }
        if (winter) {
            c = mix(c, Colour{236, 240, 246}, clamp01(fine * 1.3f - 0.25f));
        }
        return c;
    }
    case 'c': {
        // Cliff rims: layered rock, darker than loose rock.
        const float strata = 0.5f + 0.5f * std::sin((u - v) * 6.2831853f * 4.0f + n * 4.0f);
        Colour c = mix(Colour{88, 78, 70}, Colour{138, 122, 104}, clamp01(strata * 0.6f + n * 0.5f));
        if (winter) {
            c = mix(c, Colour{230, 236, 244}, clamp01(fine - 0.35f));
        }
        return c;
    }
    default:
        return Colour{255, 0, 255};
    }
}

// A piece's corners: ground kind and level, in rows of width + 1.
struct Corners {
    int size = 1;
    std::vector<char> ground;
    std::vector<int> level;
};

uint32_t packColour(const Colour& c, float alpha)
{
    auto channel = [](float v) {
        return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, v))));
    };
    return assetgen::rgba(channel(c.r), channel(c.g), channel(c.b), channel(alpha * 255.0f));
}

// The point of texel (px, py) of a piece of `size` tiles in corner units (c along x, r along y).
void texelToCorner(int px, int py, int size, float& c, float& r)
{
    const float x = (static_cast<float>(px) + 0.5f) / kHalfW;
    const float y = (static_cast<float>(py) + 0.5f) / kHalfH;
    c = (x - static_cast<float>(size) + y) * 0.5f;
    r = (y - x + static_cast<float>(size)) * 0.5f;
}

// Opaque inside the diamond and a texel beyond it, so that neighbouring pieces leave no cracks.
float diamondAlpha(float c, float r, int size)
{
    const float pad = 0.015f;
    const float s = static_cast<float>(size);
    const float inside = std::min({c + pad, r + pad, s + pad - c, s + pad - r});
    return clamp01(inside * 80.0f);
}

// The variations the new-game populator paints on open ground: grass of levels 2 and 3 (level 1
// is drawn as the raised ground that the maps use) and deep water (water of level 1).
constexpr int kVariations = 3;

int variationOf(char kind, int level)
{
    if (kind == 'g' && (level == 2 || level == 3)) {
        return level - 2;
    }
    if (kind == 'w' && level == 1) {
        return 2;
    }
    return -1;
}

Colour variationColour(int which, const Colour& base, float u, float v, Season season)
{
    const bool winter = season == Season::Winter;
    const float fine = tileNoise(u, v, 16, 830u + static_cast<uint32_t>(which) * 7u);
    switch (which) {
    case 0: {
        // Lush grass: deeper green with dark clover flecks (under snow: a bluer shade).
        if (winter) {
            return {base.r * 0.9f, base.g * 0.94f, base.b * 1.0f};
        }
        Colour c{base.r * 0.68f, base.g * 0.9f, base.b * 0.72f};
        if (fine > 0.82f) {
            c = mix(c, Colour{40, 96, 40}, (fine - 0.82f) * 3.0f);
        }
        return c;
    }
    case 1: {
        // Dry meadow: yellowed grass with pale seed heads (under snow: a warmer white).
        if (winter) {
            return {base.r * 1.0f, base.g * 0.98f, base.b * 0.92f};
        }
        Colour c{base.r * 1.14f + 8.0f, base.g * 1.02f + 2.0f, base.b * 0.78f};
        if (fine > 0.85f) {
            c = mix(c, Colour{226, 214, 140}, (fine - 0.85f) * 4.0f);
        }
        return c;
    }
    default:
        // Deep water, darker and bluer than the shallows (thicker, greyer ice in winter).
        if (winter) {
            return {base.r * 0.86f, base.g * 0.9f, base.b * 0.96f};
        }
        return {base.r * 0.62f, base.g * 0.72f, base.b * 0.86f};
    }
}

Raster drawGround(const Corners& corners, Season season, uint32_t variantSeed, float wavePhase = 0.0f)
{
    const int size = corners.size;
    Raster raster(2 * kHalfW * size, 2 * kHalfH * size, 0);
    std::vector<char> kinds;
    for (char k : corners.ground) {
        if (std::find(kinds.begin(), kinds.end(), k) == kinds.end()) {
            kinds.push_back(k);
        }
    }
    const int stride = size + 1;
    for (int py = 0; py < raster.height; ++py) {
        for (int px = 0; px < raster.width; ++px) {
            float c = 0;
            float r = 0;
            texelToCorner(px, py, size, c, r);
            const float alpha = diamondAlpha(c, r, size);
            if (alpha <= 0.0f) {
                continue;
            }
            const float cc = std::min(static_cast<float>(size), std::max(0.0f, c));
            const float rr = std::min(static_cast<float>(size), std::max(0.0f, r));
            const int c0 = std::min(size - 1, static_cast<int>(cc));
            const int r0 = std::min(size - 1, static_cast<int>(rr));
            const float fc = cc - static_cast<float>(c0);
            const float fr = rr - static_cast<float>(r0);
            const float w00 = (1 - fc) * (1 - fr), w10 = fc * (1 - fr), w01 = (1 - fc) * fr, w11 = fc * fr;
            auto at = [&](int dc, int dr) { return static_cast<std::size_t>((r0 + dr) * stride + c0 + dc); };
            // Positions in tile units repeat every tile: the same texture on every piece.
            const float u = cc + wavePhase;
            const float v = rr;
            Colour sum;
            float total = 0.0f;
            float level = 0.0f;
            for (char kind : kinds) {
                float weight = 0.0f;
                weight += corners.ground[at(0, 0)] == kind ? w00 : 0.0f;
                weight += corners.ground[at(1, 0)] == kind ? w10 : 0.0f;
                weight += corners.ground[at(0, 1)] == kind ? w01 : 0.0f;
                weight += corners.ground[at(1, 1)] == kind ? w11 : 0.0f;
                weight += (fractal(cc, rr, static_cast<uint32_t>(kind) * 13u + 400u) - 0.5f) * 0.35f;
                const float share = std::exp(14.0f * weight);
                sum.r += groundColour(kind, u, v, season).r * share;
                sum.g += groundColour(kind, u, v, season).g * share;
                sum.b += groundColour(kind, u, v, season).b * share;
                total += share;
            }
            // Raised ground (level 1 of every kind but water) is lit a little more.
            const float weights[4] = {w00, w10, w01, w11};
            const std::size_t places[4] = {at(0, 0), at(1, 0), at(0, 1), at(1, 1)};
            float variation[kVariations] = {};
            for (int i = 0; i < 4; ++i) {
                const char kind = corners.ground[places[i]];
                const int cornerLevel = corners.level[places[i]];
                if (cornerLevel == 1 && kind != 'w') {
                    level += weights[i];
                }
                const int which = variationOf(kind, cornerLevel);
                if (which >= 0) {
                    variation[which] += weights[i];
                }
            }
            Colour colour = scale(sum, 1.0f / total);
            colour = scale(colour, 1.0f + 0.07f * level);
            // The grass variations and deep water, over a soft, ragged border.
            for (int which = 0; which < kVariations; ++which) {
                if (variation[which] <= 0.0f) {
                    continue;
                }
                const float jitter =
                    (fractal(cc, rr, 800u + static_cast<uint32_t>(which) * 17u) - 0.5f) * 0.35f;
                const float share = smooth(0.3f, 0.7f, variation[which] + jitter);
                colour = mix(colour, variationColour(which, colour, cc, rr, season), share);
            }
            if (variantSeed != 0) {
                const float speck = tileNoise(cc, rr, 24, variantSeed);
                if (speck > 0.9f) {
                    colour =
                        mix(colour, season == Season::Winter ? Colour{250, 252, 255} : Colour{214, 200, 90},
                            (speck - 0.9f) * 6.0f);
                }
            }
            raster.set(px, py, packColour(colour, alpha));
        }
    }
    return raster;
}

// Connection bit i points at the neighbour (dx, dy) of the street tile.
constexpr std::array<std::array<int, 2>, 8> kBitOffsets{
    {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}};

float segmentDistance(float c, float r, float ex, float ey)
{
    // From the tile centre (0.5, 0.5) to (ex, ey).
    const float vx = ex - 0.5f;
    const float vy = ey - 0.5f;
    const float wx = c - 0.5f;
    const float wy = r - 0.5f;
    const float t = clamp01((wx * vx + wy * vy) / (vx * vx + vy * vy));
    const float dx = wx - vx * t;
    const float dy = wy - vy * t;
    return std::sqrt(dx * dx + dy * dy);
}

// A street or bridge piece on a 1 x 1 tile: a band from the centre towards every connected side.
Raster drawStreet(std::uint8_t bits, char streetType, bool bridge, Season season)
{
    Raster raster(2 * kHalfW, 2 * kHalfH, 0);
    const bool winter = season == Season::Winter;
    const bool stone = streetType == 's';
    for (int py = 0; py < raster.height; ++py) {
        for (int px = 0; px < raster.width; ++px) {
            float c = 0;
            float r = 0;
            texelToCorner(px, py, 1, c, r);
            if (diamondAlpha(c, r, 1) <= 0.0f) {
                continue;
            }
            float d = 10.0f;
            float along = 0.0f;
            for (int i = 0; i < 8; ++i) {
                if ((bits & (1u << i)) == 0) {
                    continue;
                }
                const float ex =
                    0.5f + 0.5f * static_cast<float>(kBitOffsets[static_cast<std::size_t>(i)][0]);
                const float ey =
                    0.5f + 0.5f * static_cast<float>(kBitOffsets[static_cast<std::size_t>(i)][1]);
                const float di = segmentDistance(c, r, ex, ey);
                if (di < d) {
                    d = di;
                    along = kBitOffsets[static_cast<std::size_t>(i)][0] != 0 ? c : r;
                }
            }
            const float n = fractal(c, r, stone ? 700u : 600u);
            const float fine = tileNoise(c, r, 32, stone ? 710u : 610u);
            const float halfWidth = bridge ? 0.26f : (stone ? 0.25f : 0.23f);
            const float edge = d + (stone ? 0.0f : (n - 0.5f) * 0.06f);
            float alpha = stone ? smooth(halfWidth + 0.012f, halfWidth - 0.012f, edge)
                                : smooth(halfWidth + 0.04f, halfWidth - 0.03f, edge);
            if (alpha <= 0.0f) {
                continue;
            }
            Colour colour;
            if (bridge) {
                // Planks across the way, dark rails along its sides.
                const float plank = std::fabs(std::fmod(along * 10.0f + 10.0f, 1.0f) - 0.5f);
                colour = stone ? mix(Colour{120, 118, 112}, Colour{176, 170, 160}, n)
                               : mix(Colour{112, 76, 42}, Colour{164, 118, 70}, n);
                if (plank > 0.42f) {
                    colour = scale(colour, 0.6f);
                }
                if (edge > halfWidth - 0.05f) {
                    colour = stone ? Colour{86, 84, 80} : Colour{72, 48, 28};
                }
            } else if (stone) {
                // Cobbles in staggered rows with dark joints and a kerb.
                const float gu = c * 9.0f;
                const float gv = r * 9.0f + (static_cast<int>(std::floor(c * 9.0f)) % 2 == 0 ? 0.5f : 0.0f);
                const float ju = std::fabs(gu - std::round(gu));
                const float jv = std::fabs(gv - std::round(gv));
                const float cell =
                    static_cast<float>(
                        hash(static_cast<int>(std::floor(gu)), static_cast<int>(std::floor(gv)), 5u) & 0xFF) /
                    255.0f;
                colour = mix(Colour{132, 130, 126}, Colour{190, 186, 178}, cell * 0.7f + n * 0.3f);
                if (ju < 0.08f || jv < 0.08f) {
                    colour = winter ? Colour{226, 232, 240} : Colour{82, 80, 78};
                }
                if (edge > halfWidth - 0.035f) {
                    colour = Colour{96, 94, 92};
                }
            } else {
                // Packed earth with two wheel ruts and loose grit.
                colour = winter ? mix(Colour{140, 124, 110}, Colour{196, 190, 186}, n)
                                : mix(Colour{136, 100, 60}, Colour{184, 146, 96}, n);
                if (std::fabs(d - 0.09f) < 0.025f) {
                    colour = scale(colour, 0.78f);
                }
                if (fine > 0.8f) {
                    colour = mix(colour, Colour{210, 190, 150}, (fine - 0.8f) * 3.0f);
                }
            }
            raster.set(px, py, packColour(colour, alpha));
        }
    }
    return raster;
}

std::string bitsText(std::uint8_t bits)
{
    std::string text(8, '0');
    for (int i = 0; i < 8; ++i) {
        if (bits & (1u << i)) {
            text[static_cast<std::size_t>(7 - i)] = '1';
        }
    }
    return text;
}

// The 1 x 1 corner combinations: corner order (0,0), (1,0), (0,1), (1,1).
struct CornerSet {
    std::array<char, 4> ground;
    std::array<int, 4> level;
};

std::vector<CornerSet> cornerCombinations()
{
    std::vector<CornerSet> cornerSets;
    auto add = [&cornerSets](const CornerSet& corners) {
        for (const CornerSet& known : cornerSets) {
            if (known.ground == corners.ground && known.level == corners.level) {
                return;
            }
        }
        cornerSets.push_back(corners);
    };
    // Grass beside water, earth and rock on the ground level.
    for (char other : {'w', 'e', 'r'}) {
        for (int mask = 0; mask < 16; ++mask) {
            CornerSet corners{{'g', 'g', 'g', 'g'}, {0, 0, 0, 0}};
            for (int i = 0; i < 4; ++i) {
                if (mask & (1 << i)) {
                    corners.ground[static_cast<std::size_t>(i)] = other;
                }
            }
            add(corners);
        }
    }
    // Ponds dug into raised ground.
    for (int mask = 1; mask < 16; ++mask) {
        CornerSet corners{{'g', 'g', 'g', 'g'}, {1, 1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            if (mask & (1 << i)) {
                corners.ground[static_cast<std::size_t>(i)] = 'w';
                corners.level[static_cast<std::size_t>(i)] = 0;
            }
        }
        add(corners);
    }
    // Raised ground: each corner grass below, grass above or the cliff rim above.
    for (int code = 0; code < 81; ++code) {
        CornerSet corners{};
        int rest = code;
        for (int i = 0; i < 4; ++i) {
            const int kind = rest % 3;
            rest /= 3;
            corners.ground[static_cast<std::size_t>(i)] = kind == 2 ? 'c' : 'g';
            corners.level[static_cast<std::size_t>(i)] = kind == 0 ? 0 : 1;
        }
        add(corners);
    }
    // The construction sites' bare ground (levels are not compared there).
    for (int mask = 1; mask < 16; ++mask) {
        CornerSet corners{{'g', 'g', 'g', 'g'}, {0, 0, 0, 0}};
        for (int i = 0; i < 4; ++i) {
            if (mask & (1 << i)) {
                corners.ground[static_cast<std::size_t>(i)] = 'c';
            }
        }
        add(corners);
    }
    return cornerSets;
}

std::string cornerName(const CornerSet& corners, const std::string& suffix = {})
{
    std::string ground(corners.ground.begin(), corners.ground.end());
    std::string levels;
    for (int level : corners.level) {
        levels += static_cast<char>('0' + level);
    }
    return "tile_1x1_" + ground + "_" + levels + "_0" + suffix;
}

Corners toCorners(const CornerSet& set)
{
    Corners corners;
    corners.size = 1;
    corners.ground.assign(set.ground.begin(), set.ground.end());
    corners.level.assign(set.level.begin(), set.level.end());
    return corners;
}

Corners plain(int size, char ground, int level)
{
    Corners corners;
    corners.size = size;
    const std::size_t count = static_cast<std::size_t>((size + 1) * (size + 1));
    corners.ground.assign(count, ground);
    corners.level.assign(count, level);
    return corners;
}

void addPlainVariants(std::vector<SheetFrame>& frames, Season season)
{
    // Extra pieces of plain grass and water, so that the ground does not repeat one picture.
    for (int v = 1; v <= 3; ++v) {
        const std::string suffix = "_0" + std::to_string(v);
        frames.push_back(
            {"tile_1x1_gggg_0000_0" + suffix + ".png", drawGround(plain(1, 'g', 0), season, 900u + v), {}});
        frames.push_back(
            {"tile_1x1_gggg_1111_0" + suffix + ".png", drawGround(plain(1, 'g', 1), season, 950u + v), {}});
    }
}

void addStreets(std::vector<SheetFrame>& frames, Season season)
{
    std::vector<std::uint8_t> shapes;
    for (int i = 0; i < 8; ++i) {
        shapes.push_back(static_cast<std::uint8_t>(1u << i)); // dead ends
    }
    for (int i = 0; i < 4; ++i) {
        shapes.push_back(static_cast<std::uint8_t>((1u << i) | (1u << (i + 4)))); // straights
    }
    const std::uint8_t side[4] = {0x02, 0x08, 0x20, 0x80};
    for (int i = 0; i < 4; ++i) {
        shapes.push_back(static_cast<std::uint8_t>(side[i] | side[(i + 1) % 4])); // corners
        shapes.push_back(static_cast<std::uint8_t>(0xAA & ~side[i]));             // T-pieces
    }
    shapes.push_back(0xAA); // crossing
    // Streets along a shore: the straight shapes on every mix of grass and water corners.
    std::vector<std::string> shores;
    for (int mask = 1; mask < 15; ++mask) {
        std::string ground = "gggg";
        for (int i = 0; i < 4; ++i) {
            if (mask & (1 << i)) {
                ground[static_cast<std::size_t>(i)] = 'w';
            }
        }
        shores.push_back(ground);
    }
    for (char type : {'g', 's'}) {
        for (std::uint8_t bits : shapes) {
            SheetFrame frame{"street_1x1_g_" + bitsText(bits) + "_0_" + type + ".png",
                             drawStreet(bits, type, false, season),
                             {}};
            if ((bits & 0x55) == 0 && (bits == 0x22 || bits == 0x88 || (bits & (bits - 1)) == 0)) {
                for (const std::string& ground : shores) {
                    frame.aliases.push_back("street_1x1_" + ground + "_" + bitsText(bits) + "_0_" + type +
                                            ".png");
                }
            }
            frames.push_back(std::move(frame));
        }
        for (std::uint8_t bits : {std::uint8_t{0x22}, std::uint8_t{0x88}}) {
            frames.push_back({"bridge_1x1_w_" + bitsText(bits) + "_0_" + type + ".png",
                              drawStreet(bits, type, true, season),
                              {}});
        }
    }
}

void addLargeAndAnimated(std::vector<SheetFrame>& frames, Season season)
{
    for (int v = 0; v < 3; ++v) {
        const std::string suffix = "_0" + std::to_string(v);
        frames.push_back(
            {"tile_2x2_g_0_0" + suffix + ".png", drawGround(plain(2, 'g', 0), season, 300u + v), {}});
    }
    frames.push_back({"tile_2x2_g_1_0_00.png", drawGround(plain(2, 'g', 1), season, 320u), {}});
    for (int v = 0; v < 2; ++v) {
        frames.push_back(
            {"tile_2x2_w_0_0_0" + std::to_string(v) + ".png", drawGround(plain(2, 'w', 0), season, 0u), {}});
    }
    // Water whose waves roll on: three frames of one group.
    for (int f = 0; f < 3; ++f) {
        frames.push_back({"tile_1x1_wwww_0000_0_waves." + std::to_string(f) + ".png",
                          drawGround(plain(1, 'w', 0), season, 0u, static_cast<float>(f) / 3.0f),
                          {}});
    }
}

// Glints of light on open water, in frames "sparcles_01.N.png" over a 2 x 2 piece: each glint is a
// small four-pointed star that swells and fades once over the frames, at its own phase, so the
// water twinkles without a steady pattern. Winter light is colder.
constexpr int kSparkleFrameCount = 6;

Raster drawSparkles(int frame, Season season)
{
    constexpr int size = 2;
    Raster raster(2 * kHalfW * size, 2 * kHalfH * size, 0);
    const Colour tint = season == Season::Winter ? Colour{225, 238, 255} : Colour{255, 252, 226};
    constexpr int glints = 7;
    for (int g = 0; g < glints; ++g) {
        // A place inside the diamond's inner part, away from the edges.
        const float c = 0.3f + 1.4f * static_cast<float>(hash(g, 11, 0x5a17u) % 1000u) / 1000.0f;
        const float r = 0.3f + 1.4f * static_cast<float>(hash(g, 23, 0x5a17u) % 1000u) / 1000.0f;
        const float cx = (c - r + static_cast<float>(size)) * kHalfW;
        const float cy = (c + r) * kHalfH;
        const float phase = static_cast<float>(g) / static_cast<float>(glints);
        const float t = static_cast<float>(frame) / static_cast<float>(kSparkleFrameCount) - phase;
        const float bright = std::max(0.0f, std::cos(6.2831853f * t));
        if (bright < 0.05f) {
            continue;
        }
        const float arm = 3.0f + 9.0f * bright;
        const int reach = static_cast<int>(std::ceil(arm)) + 1;
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = static_cast<int>(cx) + dx;
                const int py = static_cast<int>(cy) + dy;
                if (px < 0 || py < 0 || px >= raster.width || py >= raster.height) {
                    continue;
                }
                const float ax = std::fabs(static_cast<float>(dx));
                const float ay = std::fabs(static_cast<float>(dy)) * 2.0f; // flattened like the ground
                // A bright core with thin arms along the axes.
                const float core = clamp01(1.0f - std::hypot(ax, ay) / (1.5f + 1.5f * bright));
                const float armX = clamp01(1.0f - ax / arm) * clamp01(1.0f - ay * 0.8f);
                const float armY = clamp01(1.0f - ay / arm) * clamp01(1.0f - ax * 0.8f);
                const float a = bright * std::max(core, std::max(armX, armY) * 0.85f);
                if (a <= 0.02f) {
                    continue;
                }
                const uint32_t old = raster.get(px, py);
                const float oldA = static_cast<float>(old & 0xffu) / 255.0f;
                if (a > oldA) {
                    raster.set(px, py, packColour(tint, a));
                }
            }
        }
    }
    return raster;
}

void addSparkles(std::vector<SheetFrame>& frames, Season season)
{
    for (int f = 0; f < kSparkleFrameCount; ++f) {
        frames.push_back({"sparcles_01." + std::to_string(f) + ".png", drawSparkles(f, season), {}});
    }
}

// The populator's variations: every mix of plain and varied corners, and 2 x 2 pieces of each
// variation alone.
void addVariations(std::vector<SheetFrame>& frames, Season season)
{
    for (const auto& [kind, level] : {std::pair<char, int>{'g', 2}, {'g', 3}, {'w', 1}}) {
        for (int mask = 1; mask < 16; ++mask) {
            CornerSet corners{{kind, kind, kind, kind}, {0, 0, 0, 0}};
            for (int i = 0; i < 4; ++i) {
                if (mask & (1 << i)) {
                    corners.level[static_cast<std::size_t>(i)] = level;
                }
            }
            frames.push_back({cornerName(corners) + ".png", drawGround(toCorners(corners), season, 0u), {}});
        }
        const std::string name = std::string("tile_2x2_") + kind + "_" + std::to_string(level) + "_0_00.png";
        frames.push_back(
            {name, drawGround(plain(2, kind, level), season, 340u + static_cast<uint32_t>(level)), {}});
    }
}

std::vector<SheetFrame> basePieces(Season season)
{
    std::vector<SheetFrame> frames;
    for (const CornerSet& corners : cornerCombinations()) {
        frames.push_back({cornerName(corners) + ".png", drawGround(toCorners(corners), season, 0u), {}});
    }
    addPlainVariants(frames, season);
    addStreets(frames, season);
    return frames;
}

// Packs the pictures onto a sheet `width` wide (as high as they need, a multiple of four) and writes
// it with its description, one "sprite" element per name.
bool writeTileSheet(assetgen::Context& ctx, const std::string& relBase, const std::vector<SheetFrame>& frames,
                    int width)
{
    constexpr int gap = 2;
    std::vector<std::pair<int, int>> sizes;
    sizes.reserve(frames.size());
    for (const SheetFrame& frame : frames) {
        sizes.emplace_back(frame.raster.width, frame.raster.height);
    }
    int height = 0;
    const std::vector<assetgen::SheetPlace> places = assetgen::packSheet(sizes, width, gap, &height);
    if (places.size() != frames.size()) {
        return false;
    }
    Raster sheet(width, height, 0);
    const std::string imageName = relBase.substr(relBase.find_last_of('/') + 1) + ".png";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" + imageName +
                      "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                      "\">\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SheetFrame& frame = frames[i];
        sheet.blit(frame.raster, places[i].x, places[i].y);
        const std::string rect =
            "\" x=\"" + std::to_string(places[i].x) + "\" y=\"" + std::to_string(places[i].y) + "\" w=\"" +
            std::to_string(frame.raster.width) + "\" h=\"" + std::to_string(frame.raster.height) + "\"/>\n";
        xml += "    <sprite n=\"" + frame.name + rect;
        for (const std::string& alias : frame.aliases) {
            xml += "    <sprite n=\"" + alias + rect;
        }
    }
    xml += "</TextureAtlas>\n";
    return ctx.writePng(relBase + ".png", sheet) && ctx.writeText(relBase + ".xml", xml);
}

bool generateTileSets(assetgen::Context& ctx)
{
    for (const auto& [season, name] : {std::pair{Season::Summer, "images/tilesets/tiles_summer_1"},
                                       std::pair{Season::Winter, "images/tilesets/tiles_winter_1"}}) {
        std::vector<SheetFrame> frames = basePieces(season);
        addLargeAndAnimated(frames, season);
        addVariations(frames, season);
        addSparkles(frames, season);
        if (!writeTileSheet(ctx, name, frames, kSheetWidth)) {
            return false;
        }
    }
    return true;
}

} // namespace

ASSETGEN_REGISTER("tile sets", generateTileSets);
