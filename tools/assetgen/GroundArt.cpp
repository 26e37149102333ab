/*
 * Paints ground tiles, forests, fields, ore veins and small scenery from code instead of from
 * image files. Ground tiles are computed pixel by pixel: the four corner types compete for a
 * pixel, the winner is textured, and the diamond's rim is faded. The other painters draw shapes on
 * a local Canvas, later shapes covering earlier ones, and return it as a Raster. Variation comes
 * from hashes and noise seeded by the arguments, not from stored state, so calls can come in any
 * order and animation frames keep their layout.
 */
#include "tools/assetgen/GroundArt.h"

#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// The alpha of 190 lets the fill show through the line, which keeps thin outlines soft on small
// sprites.
constexpr uint32_t kOutline = rgba(40, 30, 22, 190);

// Colours one pixel of a ground type. Noise is sampled twice as densely in y as in x, so patches
// come out about half as tall as they are wide, as suits ground seen at a slant. The 'p' case
// calls back with 'g', so the recursion is one level deep.
uint32_t textured(char type, double x, double y, uint32_t seed, bool winter)
{
    const double n = fractalNoise(x * 0.18, y * 0.36, seed);
    const double fine = valueNoise(x * 0.9, y * 1.8, seed + 7);
    // In winter grass starts from the snow colour, so the 'g' case below has to mix from a white
    // base rather than a green one.
    uint32_t base = groundColour(winter && (type == 'g' || type == 'p') ? 'n' : type);
    switch (type) {
    case 'g':
        if (!winter) {
            base = mix(base, rgba(70, 128, 48), n);
            // The finer noise adds sparse light and dark specks over the broad patches; values
            // from 0.2 to 0.78 leave the patch colour as it is.
            if (fine > 0.78) {
                base = shade(base, 1.12);
            } else if (fine < 0.2) {
                base = shade(base, 0.86);
            }
            return base;
        }
        return mix(base, rgba(210, 222, 238), n * 0.6);
    case 'c': {
        base = mix(base, rgba(122, 92, 60), n);
        // A pebble replaces the earth colour outright instead of being mixed into it, so it stays
        // clearly visible.
        if (fine > 0.86) {
            return rgba(170, 160, 145);
        }
        return base;
    }
    case 'p': {
        // Using the same position and seed gives exactly the grass an unmarked pixel would have,
        // so the blue reads as a tint over the ground.
        uint32_t grass = textured('g', x, y, seed, winter);
        return mix(grass, rgba(90, 160, 235), 0.45);
    }
    case 's': {
        // Cobbles: cells of noise with dark joints.
        const double cx = x * 0.22 + (int(y * 0.45) % 2) * 0.5;
        // Stones are about 4.5 pixels wide (1 / 0.22) and 2.2 high (1 / 0.45), and odd rows shift
        // by half a stone. For x = 10, y = 3 the row is int(1.35) = 1, so cx = 2.2 + 0.5 = 2.7 and
        // cy = 1.35: the inside of stone (2, 1), clear of the joints.
        const double cy = y * 0.45;
        const double fx = cx - std::floor(cx);
        const double fy = cy - std::floor(cy);
        if (fx < 0.12 || fy < 0.16) {
            return rgba(95, 88, 80);
        }
        // Sampling at the floored cell numbers gives a whole stone one tone; using cx and cy
        // directly would smear the shade across it.
        return mix(base, rgba(150, 140, 125), valueNoise(std::floor(cx) * 3.1, std::floor(cy) * 1.7, seed));
    }
    case 'w':
        // The two parts are scaled to 0.7 and 0.3, so with noise in 0..1 a glint can at most reach
        // the second colour in full.
        return mix(base, rgba(70, 130, 190), n * 0.7 + (fine > 0.85 ? 0.3 : 0.0));
    case 'r':
        return mix(base, rgba(100, 95, 90), n);
    case 'f': {
        // Points with equal x * 0.5 + y lie on lines climbing one pixel for two across, so the
        // ridges run diagonally. They repeat about every 7 pixels downwards (2π / 0.9), and the
        // 0.3 threshold makes the lit part narrower than the dark one.
        const double row = std::sin((x * 0.5 + y) * 0.9);
        return shade(mix(base, rgba(110, 80, 50), n), row > 0.3 ? 1.1 : 0.9);
    }
    case 'n':
        return mix(base, rgba(205, 218, 236), n * 0.5);
    default:
        return base;
    }
}

} // namespace

// The flat base colour that textured() varies. An unknown letter gives mid grey, which textured()
// passes on unchanged.
uint32_t groundColour(char type)
{
    switch (type) {
    case 'g':
        return rgba(104, 160, 70);
    case 'c':
        return rgba(160, 124, 84);
    case 'p':
        return rgba(90, 160, 235);
    case 's':
        return rgba(172, 162, 146);
    case 'w':
        return rgba(48, 100, 160);
    case 'r':
        return rgba(136, 128, 118);
    case 'f':
        return rgba(140, 100, 62);
    case 'n':
        return rgba(240, 245, 252);
    default:
        return rgba(128, 128, 128);
    }
}

// The letters in corners stand for the top, right, bottom and left corner, in that order. Missing
// letters count as grass and extra ones are ignored. The variant changes the surface texture but
// not the borders between types, whose noise is seeded by the type letter.
Raster paintGroundTile(const std::string& corners, int variant, int w, int h, bool winter)
{
    Raster out(w, h, 0);
    const uint32_t seed = hash32(uint32_t(variant), 1234);
    char types[4] = {'g', 'g', 'g', 'g'};
    for (int i = 0; i < 4 && i < int(corners.size()); ++i) {
        types[i] = corners[size_t(i)];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel centres are mapped to -1..1 on both axes, so the same diamond test works for
            // any tile size.
            const double nx = (x + 0.5) / w * 2.0 - 1.0;
            const double ny = (y + 0.5) / h * 2.0 - 1.0;
            const double edge = std::abs(nx) + std::abs(ny);
            // The diamond's border lies at edge = 1. A thin rim beyond it is kept for the fade
            // below, and pixels further out stay transparent from the initial fill.
            if (edge > 1.0 + 1.0 / std::min(w, h)) {
                continue;
            }
            // p grows from the upper right side to the lower left one, and q from the upper left
            // to the lower right. Rim pixels fall slightly outside 0..1, and without the clamp
            // they would get negative weights.
            const double p = std::clamp((ny - nx + 1.0) * 0.5, 0.0, 1.0);
            const double q = std::clamp((ny + nx + 1.0) * 0.5, 0.0, 1.0);
            // Bilinear weights that add up to 1. The top corner has p = q = 0, the right p = 0, q
            // = 1, the bottom p = q = 1 and the left p = 1, q = 0; this fixes the order of the
            // letters.
            const double weights[4] = {(1 - p) * (1 - q), (1 - p) * q, p * q, p * (1 - q)};
            // The ground type with the most weight, its border roughened by noise.
            double best = -1.0;
            char type = types[0];
            // Corners of equal type pool their weights. At the centre of "ggww" both types reach
            // 0.5 and the noise decides; with "gwww" water has 0.75 against 0.25, more than noise
            // in 0..1 can overturn.
            for (int k = 0; k < 4; ++k) {
                double sum = 0.0;
                for (int j = 0; j < 4; ++j) {
                    if (types[j] == types[k]) {
                        sum += weights[j];
                    }
                }
                // World-aligned noise so that transitions continue across tiles.
                const double rough =
                    (fractalNoise(x * 0.2, y * 0.4, hash32(uint8_t(types[k]), 5)) - 0.5) * 0.35;
                // Corners of the same type get the same score, so the strict comparison makes
                // repeats harmless and leaves a tie with the earlier corner.
                if (sum + rough > best) {
                    best = sum + rough;
                    type = types[k];
                }
            }
            uint32_t colour = textured(type, x, y, seed, winter);
            // Edges of the diamond fade so that tiles join without seams.
            const double alpha =
                std::clamp((1.0 + 1.0 / std::min(w, h) - edge) * std::min(w, h) * 0.5, 0.0, 1.0);
            // Alpha falls in a straight line from full at edge = 1 - 1/m to zero at 1 + 1/m, where
            // m is the shorter side. Exactly on the border it is 0.5, stored as 128, so
            // neighbouring tiles overlap in a half-transparent rim.
            out.set(x, y, withAlpha(colour, uint8_t(std::lround(255 * alpha))));
        }
    }
    // One 'p' corner is enough, and the dashes then follow the whole diamond. The path is inset by
    // 1.5 to 2.5 pixels so that the stroke is not cut off at the image edge.
    if (std::find(types, types + 4, 'p') != types + 4) {
        // The placement mark: a dashed outline of the marked corners' area.
        Canvas canvas(w, h);
        canvas.drawRaster(out, 0, 0);
        canvas.path({{w * 0.5, 1.5}, {w - 2.5, h * 0.5}, {w * 0.5, h - 1.5}, {2.5, h * 0.5}});
        const double dash[] = {3.0, 2.0};
        // Three pixels drawn, two skipped. The dash stays set on this cairo context, which does no
        // harm because the canvas is local and this is its last stroke.
        cairo_set_dash(canvas.cr(), dash, 2, 0);
        canvas.setColour(rgba(230, 245, 255, 200));
        cairo_set_line_width(canvas.cr(), 1.0);
        cairo_stroke(canvas.cr());
        return canvas.toRaster();
    }
    return out;
}

namespace {

// x and y are the foot of the trunk. Tiers are drawn from the bottom up, each 0.42 of size high
// but only 0.25 above the last, so they overlap. The top tip is at 0.15 + 0.5 + 0.42 = 1.07 of
// size, a little above the nominal height.
void conifer(const Canvas& c, double x, double y, double size, uint32_t colour, bool winter)
{
    c.rect(x - size * 0.06, y - size * 0.25, size * 0.12, size * 0.25, rgba(100, 66, 36));
    for (int i = 0; i < 3; ++i) {
        const double base = y - size * (0.15 + i * 0.25);
        const double half = size * (0.34 - i * 0.08);
        c.fillStroke({{x, base - size * 0.42}, {x + half, base}, {x - half, base}},
                     shade(colour, 0.9 + i * 0.1), kOutline, 0.5);
        // Darkening the right half makes the light come from the left.
        c.fill({{x, base - size * 0.42}, {x + half, base}, {x, base}}, withAlpha(shade(colour, 0.7), 200));
        if (winter) {
            // The snow ends 0.22 of size below the tip, where the tier's half width is 0.22 /
            // 0.42, or about 0.52, of its base. A factor of 0.5 therefore just keeps the snow
            // inside the outline.
            c.fill({{x, base - size * 0.42},
                    {x + half * 0.5, base - size * 0.2},
                    {x - half * 0.5, base - size * 0.2}},
                   rgba(245, 248, 255));
        }
    }
}

// x and y are the foot of the trunk, which is drawn first so the crown covers its top. In winter
// the given colour gives way to bare brown with one patch of snow.
void leafy(const Canvas& c, double x, double y, double size, uint32_t colour, bool winter, uint32_t seed)
{
    c.rect(x - size * 0.07, y - size * 0.4, size * 0.14, size * 0.4, rgba(110, 74, 40));
    const uint32_t crown = winter ? rgba(120, 100, 80) : colour;
    for (int i = 0; i < 5; ++i) {
        const uint32_t hs = hash32(seed, uint32_t(i));
        const double dx = (double(hs & 0xFF) / 255.0 - 0.5) * size * 0.45;
        const double dy = double((hs >> 8) & 0xFF) / 255.0 * size * 0.3;
        // The lowest disc reaches down to 0.62 - 0.22 = 0.4 of size, exactly the trunk's top, so
        // crown and trunk cannot come apart whatever the hash gives.
        c.disc(x + dx, y - size * 0.62 - dy, size * 0.22, shade(crown, 0.8 + 0.08 * i));
    }
    if (winter) {
        c.disc(x, y - size * 0.85, size * 0.12, rgba(245, 248, 255));
    }
}

} // namespace

// Stage 1 is a thinned forest, 2 stumps, 3 saplings at 0.4 of full size, and other values a full
// stand. For the frame only odd or even matters.
Raster paintForest(int w, int h, int trees, int stage, int variant, int frame, bool winter)
{
    Canvas c(w, h);
    // The frame is left out of the seed, so trees stay in place through the animation and only
    // sway.
    const uint32_t seed = hash32(uint32_t(variant), uint32_t(trees), 99);
    // The forest floor.
    c.ellipse(w * 0.5, h - w * 0.22, w * 0.46, w * 0.2,
              winter ? rgba(235, 240, 248, 200) : rgba(70, 110, 45, 150));
    const uint32_t greens[] = {rgba(40, 110, 50), rgba(60, 130, 50), rgba(30, 95, 60), rgba(80, 140, 60)};
    // Thinning halves the number, rounded down but at least one: 5 trees become 2, and 1 stays 1.
    const int count = stage == 1 ? std::max(1, trees / 2) : trees;
    for (int i = 0; i < count; ++i) {
        const uint32_t hs = hash32(seed, uint32_t(i));
        // Trees spread from 0.22 to 0.78 of the width with a shift of -3 to +4 pixels. A single
        // tree goes to the middle, which also avoids dividing by count - 1 = 0.
        const double x =
            w * (0.22 + 0.56 * (count == 1 ? 0.5 : double(i) / (count - 1))) + double(int(hs & 7) - 3);
        const double y = h - w * 0.1 - double((hs >> 4) % 6) - (i % 2) * w * 0.1;
        const double size = std::min(h * 0.95, w * 0.9) * (trees > 2 ? 0.75 : 1.0);
        const double sway = (frame % 2) ? 0.6 : 0.0;
        if (stage == 2) {
            c.ellipse(x, y - 1.5, size * 0.08, size * 0.04, rgba(200, 160, 110));
            c.rect(x - size * 0.08, y - size * 0.1, size * 0.16, size * 0.1, rgba(120, 80, 45));
            c.ellipse(x, y - size * 0.1, size * 0.08, size * 0.035, rgba(215, 180, 130));
        } else if (stage == 3) {
            // Saplings are conifers whatever the variant; in the full and thinned stages every
            // third tree is leafy instead.
            conifer(c, x + sway, y, size * 0.4, greens[(variant + i) % 4], winter);
        } else if ((variant + i) % 3 == 2) {
            leafy(c, x + sway, y, size, greens[(variant + i) % 4], winter, hs);
        } else {
            conifer(c, x + sway, y, size, greens[(variant + i) % 4], winter);
        }
    }
    return c.toRaster();
}

// The plot is a diamond as wide as the image and half as high, set at the bottom so that plants
// have room above it. Kind 'c' grows as stalks with ears, other kinds as bushes on stakes. Rot
// changes the plant colours, while shape and height still follow the stage.
Raster paintField(char kind, int stage, bool rotten, int frame, int w, int h)
{
    Canvas c(w, h);
    const double top = h - w * 0.5;
    const std::vector<Pt> diamond = {
        {w * 0.5, top}, {double(w), top + w * 0.25}, {w * 0.5, double(h)}, {0.0, top + w * 0.25}};
    c.fillStroke(diamond, rgba(120, 84, 52), withAlpha(kOutline, 120), 0.5);
    const uint32_t plant = rotten        ? rgba(120, 100, 60)
                           : kind == 'c' ? rgba(220, 190, 70)
                           : kind == 'h' ? rgba(80, 160, 60)
                                         : rgba(70, 120, 50);
    const uint32_t young = rotten ? rgba(110, 95, 60) : rgba(110, 170, 70);
    // Furrows and plants along them.
    for (int r = 0; r < 4; ++r) {
        const double t = (r + 0.5) / 4.0;
        const Pt start{w * 0.5 * (1 - t) + 2, top + w * 0.25 + w * 0.25 * t};
        const Pt end{w - w * 0.5 * t - 2, top + w * 0.25 * t + w * 0.25};
        c.line(start, end, rgba(95, 65, 40), 0.8);
        const int plants = 4;
        for (int k = 0; k < plants; ++k) {
            // Plants stand at 0.125, 0.375, 0.625 and 0.875 of the furrow, which keeps them off
            // its ends.
            const double s = (k + 0.5) / plants;
            const double x = start.x + (end.x - start.x) * s;
            const double y = start.y + (end.y - start.y) * s;
            const double sway = (frame % 2) ? 0.5 : -0.5;
            // Seedlings are plain dots, the same for any kind and frame; the heights below apply
            // to later stages.
            if (stage == 0) {
                c.disc(x, y - 0.5, 0.8, young);
                continue;
            }
            // Stage 1 gives 5.5 pixels for 'c' and 8 for the rest; stage 3 gives 10.5 and 16.
            const double height = kind == 'c' ? 3.0 + stage * 2.5 : 4.0 + stage * 4.0;
            if (kind == 'c') {
                // Ears appear at stage 2 in the ripe colour while the stalk is still young; the
                // stalk follows at stage 3. Sway moves the tip and the ear together, with the foot
                // fixed.
                c.line({x, y}, {x + sway, y - height}, stage >= 3 ? plant : young, 1.0);
                if (stage >= 2) {
                    c.ellipse(x + sway, y - height, 0.9, 1.8, plant);
                }
            } else {
                c.line({x, y}, {x, y - height}, rgba(120, 85, 50), 0.7);
                c.disc(x + sway, y - height * 0.6, 1.0 + stage * 0.5, stage >= 1 ? young : plant);
                if (stage >= 3) {
                    c.disc(x + sway + 0.8, y - height * 0.5, 1.0,
                           kind == 'h' ? rgba(190, 220, 110) : rgba(110, 40, 120));
                }
            }
        }
    }
    return c.toRaster();
}

// The rocks are seeded by kind alone, so they stay put between frames, and odd frames merely add a
// glint.
Raster paintVein(char kind, int frame, int w, int h)
{
    Canvas c(w, h);
    const uint32_t rock = rgba(120, 110, 100);
    const uint32_t ore = kind == 'n'   ? rgba(245, 205, 60)
                         : kind == 'm' ? rgba(200, 170, 70)
                                       : rgba(170, 90, 60);
    for (int i = 0; i < 5; ++i) {
        const uint32_t hs = hash32(uint32_t(kind), uint32_t(i));
        const double x = w * (0.2 + 0.6 * double(hs & 0xFF) / 255.0);
        const double y = h * (0.45 + 0.4 * double((hs >> 8) & 0xFF) / 255.0);
        const double r = std::min(w, h) * (0.12 + 0.1 * double((hs >> 16) & 0xFF) / 255.0);
        c.fillStroke({{x - r, y},
                      {x - r * 0.6, y - r * 0.8},
                      {x + r * 0.4, y - r},
                      {x + r, y - r * 0.2},
                      {x + r * 0.7, y + r * 0.4},
                      {x - r * 0.5, y + r * 0.45}},
                     shade(rock, 0.9 + 0.05 * i), kOutline, 0.5);
        // The ore spots are placed and sized by the rock's radius, so they stay on its face at any
        // size.
        c.disc(x - r * 0.2, y - r * 0.3, r * 0.25, ore);
        c.disc(x + r * 0.35, y, r * 0.18, shade(ore, 0.8));
    }
    if (frame % 2) {
        const double x = w * 0.6;
        const double y = h * 0.45;
        c.line({x - 2.5, y}, {x + 2.5, y}, rgba(255, 255, 230), 0.8);
        c.line({x, y - 2.5}, {x, y + 2.5}, rgba(255, 255, 230), 0.8);
    }
    return c.toRaster();
}

// The name is searched for known words and the first match wins, so the order of tests matters: a
// name with both "grass" and "stone" is drawn as grass. Hashing the full name lets numbered names
// differ. Winter affects grass and stones alone.
Raster paintAmbientObject(const std::string& name, int w, int h, bool winter)
{
    Canvas c(w, h);
    const uint32_t seed = hashString(name.c_str());
    auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    if (has("grass")) {
        for (int i = 0; i < 7; ++i) {
            const uint32_t hs = hash32(seed, uint32_t(i));
            const double x = w * (0.2 + 0.6 * double(hs & 0xFF) / 255.0);
            // Different bits of one hash set the blade's position, its lean of -1.5 to 1.5 pixels
            // and its tip, between 0.2 and 0.5 of the height from the top.
            c.line({x, h - 1.0},
                   {x + double(int(hs >> 8 & 3) - 1.5), h * (0.2 + 0.3 * double((hs >> 12) & 0xFF) / 255.0)},
                   winter ? rgba(180, 190, 170) : shade(rgba(80, 150, 55), 0.85 + 0.05 * (i % 4)), 1.0);
        }
    } else if (has("flowers")) {
        const uint32_t petals[] = {rgba(240, 80, 90), rgba(250, 220, 60), rgba(240, 240, 250),
                                   rgba(170, 90, 220), rgba(250, 150, 60)};
        for (int i = 0; i < 5; ++i) {
            const uint32_t hs = hash32(seed, uint32_t(i));
            const double x = w * (0.15 + 0.7 * double(hs & 0xFF) / 255.0);
            const double y = h * (0.35 + 0.5 * double((hs >> 8) & 0xFF) / 255.0);
            c.line({x, double(h)}, {x, y}, rgba(70, 130, 50), 0.7);
            // The name picks the first colour and the flowers step through the palette from there.
            c.disc(x, y, 1.5, petals[(seed + uint32_t(i)) % 5]);
            c.disc(x, y, 0.6, rgba(250, 230, 120));
        }
    } else if (has("mushroom")) {
        c.rect(w * 0.42, h * 0.45, w * 0.16, h * 0.5, rgba(240, 230, 210));
        c.ellipse(w * 0.5, h * 0.45, w * 0.4, h * 0.28, (seed % 2) ? rgba(200, 40, 40) : rgba(170, 110, 60));
        c.disc(w * 0.38, h * 0.38, 1.0, rgba(255, 255, 255));
    } else if (has("stone")) {
        c.fillStroke({{w * 0.1, h * 0.9},
                      {w * 0.25, h * 0.3},
                      {w * 0.6, h * 0.15},
                      {w * 0.9, h * 0.5},
                      {w * 0.85, h * 0.9}},
                     rgba(150, 145, 138), kOutline, 0.6);
        c.fill({{w * 0.25, h * 0.3}, {w * 0.6, h * 0.15}, {w * 0.55, h * 0.5}}, rgba(185, 180, 172));
        if (winter) {
            c.fill({{w * 0.25, h * 0.3}, {w * 0.6, h * 0.15}, {w * 0.9, h * 0.5}, {w * 0.5, h * 0.4}},
                   rgba(245, 248, 255));
        }
    } else if (has("fish")) {
        // One of three positions along the patch of water. Body and tail both move by 0.1 of the
        // width per step, so they stay joined.
        const int i = int(seed % 3);
        c.ellipse(w * 0.5, h * 0.6, w * 0.3, h * 0.12, rgba(60, 110, 170, 160));
        c.ellipse(w * (0.35 + 0.1 * i), h * 0.55, w * 0.08, h * 0.08, rgba(190, 200, 210));
        c.fill({{w * (0.27 + 0.1 * i), h * 0.55},
                {w * (0.22 + 0.1 * i), h * 0.45},
                {w * (0.22 + 0.1 * i), h * 0.65}},
               rgba(170, 180, 190));
    } else if (has("duck")) {
        c.ellipse(w * 0.45, h * 0.65, w * 0.25, h * 0.22, rgba(120, 95, 60));
        c.disc(w * 0.7, h * 0.4, h * 0.18, rgba(40, 110, 60));
        c.fill({{w * 0.78, h * 0.4}, {w * 0.92, h * 0.45}, {w * 0.78, h * 0.5}}, rgba(240, 180, 40));
    } else if (has("birds")) {
        c.line({w * 0.2, h * 0.5}, {w * 0.5, h * 0.7}, rgba(50, 50, 60), 1.0);
        c.line({w * 0.5, h * 0.7}, {w * 0.8, h * (seed % 2 ? 0.3 : 0.5)}, rgba(50, 50, 60), 1.0);
    } else if (has("water_var")) {
        c.ellipse(w * 0.5, h * 0.5, w * 0.45, h * 0.4, rgba(45, 95, 160, 230));
        c.line({w * 0.3, h * 0.45}, {w * 0.55, h * 0.45}, rgba(160, 200, 240), 0.8);
    } else if (has("ice_var")) {
        c.ellipse(w * 0.5, h * 0.5, w * 0.45, h * 0.4, rgba(200, 225, 240, 235));
        c.line({w * 0.25, h * 0.4}, {w * 0.6, h * 0.6}, rgba(255, 255, 255), 0.8);
        c.line({w * 0.6, h * 0.6}, {w * 0.75, h * 0.35}, rgba(150, 185, 210), 0.6);
    } else if (has("ruins")) {
        c.fillStroke({{w * 0.1, h * 0.95},
                      {w * 0.15, h * 0.35},
                      {w * 0.35, h * 0.2},
                      {w * 0.4, h * 0.6},
                      {w * 0.6, h * 0.5},
                      {w * 0.65, h * 0.95}},
                     rgba(150, 140, 125), kOutline, 0.6);
        c.ellipse(w * 0.78, h * 0.85, w * 0.15, h * 0.12, rgba(130, 122, 110));
    } else if (has("waypoint")) {
        c.rect(w * 0.45, h * 0.2, w * 0.1, h * 0.8, rgba(120, 85, 50));
        c.fill({{w * 0.5, h * 0.2}, {w * 0.9, h * 0.3}, {w * 0.5, h * 0.42}}, rgba(210, 180, 120));
    } else {
        // Battlefield remains: a weapon, shield, helmet or crate.
        const uint32_t metal = rgba(170, 172, 180);
        // These tests are ordered too, and a name that matches none still gets a picture: the
        // weapon at the end.
        if (has("shield")) {
            c.ellipse(w * 0.5, h * 0.6, w * 0.3, h * 0.3, rgba(150, 60, 50));
            c.disc(w * 0.5, h * 0.6, 1.5, metal);
        } else if (has("helmet") || has("armor")) {
            c.ellipse(w * 0.5, h * 0.65, w * 0.25, h * 0.25, metal);
            c.rect(w * 0.3, h * 0.7, w * 0.4, h * 0.1, shade(metal, 0.7));
        } else if (has("crate") || has("loot")) {
            c.fillStroke({{w * 0.2, h * 0.5},
                          {w * 0.6, h * 0.4},
                          {w * 0.8, h * 0.6},
                          {w * 0.8, h * 0.9},
                          {w * 0.4, h * 0.95},
                          {w * 0.2, h * 0.8}},
                         rgba(170, 125, 75), kOutline, 0.6);
            // Loot shares the crate's shape and is told apart by a gold spot.
            if (has("loot")) {
                c.disc(w * 0.5, h * 0.5, 1.5, rgba(245, 200, 50));
            }
        } else if (has("bones")) {
            c.line({w * 0.2, h * 0.8}, {w * 0.8, h * 0.6}, rgba(235, 230, 215), 1.5);
            c.disc(w * 0.3, h * 0.5, 2.0, rgba(235, 230, 215));
        } else if (has("flag") || has("sign")) {
            c.line({w * 0.4, h * 0.95}, {w * 0.4, h * 0.15}, rgba(110, 80, 50), 1.0);
            c.fill({{w * 0.4, h * 0.15}, {w * 0.85, h * 0.25}, {w * 0.4, h * 0.4}},
                   has("flag") ? rgba(200, 40, 45) : rgba(200, 170, 120));
        } else {
            // Swords, spears and clubs lying on the ground.
            c.line({w * 0.15, h * 0.85}, {w * 0.85, h * 0.45}, has("club") ? rgba(120, 80, 45) : metal,
                   has("club") ? 2.0 : 1.0);
            c.line({w * 0.3, h * 0.65}, {w * 0.38, h * 0.85}, rgba(110, 80, 50), 1.2);
        }
    }
    return c.toRaster();
}

} // namespace assetgen
