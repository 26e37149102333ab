#include "tools/assetgen/SiteArt.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FigureArt.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

namespace {

constexpr uint32_t kLine = rgba(46, 32, 22, 220);
constexpr uint32_t kWood = rgba(176, 128, 76);
constexpr uint32_t kStone = rgba(150, 146, 136);

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double smooth(double e0, double e1, double v)
{
    const double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

// Value noise over tile units that repeats every tile, so that pieces laid side by side meet
// without a seam: `cells` lattice cells per tile.
double tileNoise(double u, double v, int cells, uint32_t seed)
{
    const double x = u * cells;
    const double y = v * cells;
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    auto lattice = [&](int ix, int iy) {
        const int px = ((ix % cells) + cells) % cells;
        const int py = ((iy % cells) + cells) % cells;
        return double(hash32(uint32_t(px), uint32_t(py), seed) & 0xFFFF) / 65535.0;
    };
    const int ix = int(fx);
    const int iy = int(fy);
    double tx = x - fx;
    double ty = y - fy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    const double top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const double bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

double tileFractal(double u, double v, uint32_t seed)
{
    return 0.55 * tileNoise(u, v, 4, seed) + 0.3 * tileNoise(u, v, 8, seed + 1) +
           0.15 * tileNoise(u, v, 16, seed + 2);
}

// The point (c, r) in corner units of texel (px, py) of a 1 x 1 diamond of w x h texels.
void texelToCorner(int px, int py, int w, int h, double& c, double& r)
{
    const double x = (px + 0.5) / (w * 0.5);
    const double y = (py + 0.5) / (h * 0.5);
    c = (x - 1.0 + y) * 0.5;
    r = (y - x + 1.0) * 0.5;
}

// The texel of the point (c, r) in corner units.
Pt cornerToTexel(double c, double r, int w, int h)
{
    return {(c - r + 1.0) * w * 0.5, (c + r) * h * 0.5};
}

// Opaque inside the diamond and a texel beyond, so that neighbouring pieces leave no cracks.
double diamondAlpha(double c, double r, int w)
{
    const double pad = 1.0 / w;
    const double inside = std::min({c + pad, r + pad, 1.0 + pad - c, 1.0 + pad - r});
    return clamp01(inside * w * 0.6);
}

uint32_t earthColour(double u, double v)
{
    const double n = tileFractal(u, v, 7101);
    const double fine = tileNoise(u, v, 32, 7203);
    uint32_t c = mix(rgba(116, 82, 50), rgba(166, 124, 80), clamp01(n * 1.3 - 0.15));
    if (fine > 0.8) {
        c = mix(c, rgba(196, 178, 150), (fine - 0.8) * 3.5); // pebbles
    } else if (fine < 0.18) {
        c = mix(c, rgba(84, 58, 36), (0.18 - fine) * 3.0); // clods in shadow
    }
    return c;
}

// A string stretched on the ground from `a` to `b`, both in corner units.
void stringLine(const Canvas& c, Pt a, Pt b, int w, int h)
{
    const Pt pa = cornerToTexel(a.x, a.y, w, h);
    const Pt pb = cornerToTexel(b.x, b.y, w, h);
    c.line(pa, pb, rgba(236, 226, 200, 220), 1.1 * h / 64.0);
}

// A wooden peg standing at `p` in corner units.
void peg(const Canvas& c, Pt p, int w, int h)
{
    const Pt foot = cornerToTexel(p.x, p.y, w, h);
    const double s = h / 64.0;
    c.line(foot, {foot.x, foot.y - 6 * s}, rgba(96, 66, 40), 2.4 * s);
    c.line({foot.x - 0.4 * s, foot.y - 5.5 * s}, {foot.x - 0.4 * s, foot.y - 1 * s}, rgba(150, 110, 70),
           0.8 * s);
}

// A board lying flat along u (horizontal in corner units) at the corner point (c, r).
void board(const Canvas& c, double cu, double rv, double length, uint32_t colour, int w, int h)
{
    const double width = 0.06;
    const std::vector<Pt> quad = {cornerToTexel(cu, rv, w, h), cornerToTexel(cu + length, rv, w, h),
                                  cornerToTexel(cu + length, rv + width, w, h),
                                  cornerToTexel(cu, rv + width, w, h)};
    c.fillStroke(quad, colour, kLine, 0.8 * h / 64.0);
}

// A flat box on the piece, its foot from (c0, r0) to (c1, r1) in corner units, `z` texels high.
void flatBox(const Canvas& c, double c0, double r0, double c1, double r1, double z, uint32_t colour, int w,
             int h)
{
    const Pt a = cornerToTexel(c0, r0, w, h);
    const Pt b = cornerToTexel(c1, r0, w, h);
    const Pt d = cornerToTexel(c1, r1, w, h);
    const Pt e = cornerToTexel(c0, r1, w, h);
    const double lw = 0.8 * h / 64.0;
    // The two faces towards the viewer, then the top.
    c.fillStroke({e, d, {d.x, d.y - z}, {e.x, e.y - z}}, shade(colour, 0.95), kLine, lw);
    c.fillStroke({b, d, {d.x, d.y - z}, {b.x, b.y - z}}, shade(colour, 0.72), kLine, lw);
    c.fillStroke({{a.x, a.y - z}, {b.x, b.y - z}, {d.x, d.y - z}, {e.x, e.y - z}}, shade(colour, 1.12), kLine,
                 lw);
}

void stone(const Canvas& c, Pt p, double r, uint32_t colour, double lw)
{
    c.ellipse(p.x, p.y + r * 0.35, r * 1.1, r * 0.5, rgba(40, 28, 18, 90));
    c.ellipse(p.x, p.y, r, r * 0.75, colour);
    c.ellipse(p.x - r * 0.3, p.y - r * 0.25, r * 0.45, r * 0.28, withAlpha(shade(colour, 1.25), 200));
    cairo_new_path(c.cr());
    cairo_save(c.cr());
    cairo_translate(c.cr(), p.x, p.y);
    cairo_scale(c.cr(), r, r * 0.75);
    cairo_arc(c.cr(), 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(c.cr());
    c.setColour(kLine);
    cairo_set_line_width(c.cr(), lw);
    cairo_stroke(c.cr());
}

// What lies on a bare middle piece.
void siteProps(const Canvas& c, const std::string& corners, int variant, int w, int h)
{
    const double s = h / 64.0 * 1.3;
    const double lw = 0.8 * s;
    const bool bare = corners == "cccc";
    if (bare && (variant == 0 || variant == 4)) {
        // A dug pit with its spoil heaped beside it, or a trench along the piece.
        const Pt pit = cornerToTexel(0.5, 0.45, w, h);
        if (variant == 0) {
            c.ellipse(pit.x, pit.y, 16 * s, 7 * s, rgba(70, 46, 28));
            c.ellipse(pit.x + 1 * s, pit.y + 1.5 * s, 12 * s, 4.5 * s, rgba(52, 34, 20));
            c.ellipse(pit.x - 22 * s, pit.y - 3 * s, 10 * s, 5 * s, rgba(150, 108, 66));
            c.ellipse(pit.x - 23 * s, pit.y - 5 * s, 6 * s, 3 * s, rgba(170, 126, 80));
        } else {
            const std::vector<Pt> trench = {cornerToTexel(0.18, 0.42, w, h), cornerToTexel(0.82, 0.42, w, h),
                                            cornerToTexel(0.82, 0.56, w, h), cornerToTexel(0.18, 0.56, w, h)};
            c.fill(trench, rgba(62, 40, 24));
            c.line(trench[3], trench[2], rgba(150, 108, 66), 2.0 * s);
        }
        return;
    }
    if (bare && variant == 1) {
        // Stacked planks, three layers crosswise.
        for (int layer = 0; layer < 3; ++layer) {
            const double z = layer * 3.2 * s;
            for (int i = 0; i < 3; ++i) {
                const double r0 = 0.24 + i * 0.17;
                const double c0 = 0.18;
                const std::vector<Pt> quad = {cornerToTexel(c0, r0, w, h), cornerToTexel(c0 + 0.62, r0, w, h),
                                              cornerToTexel(c0 + 0.62, r0 + 0.14, w, h),
                                              cornerToTexel(c0, r0 + 0.14, w, h)};
                std::vector<Pt> lifted;
                for (const Pt& p : quad) {
                    lifted.push_back({p.x, p.y - z});
                }
                c.fillStroke(lifted, layer % 2 ? shade(kWood, 1.1) : kWood, kLine, lw);
            }
        }
        return;
    }
    if (bare && variant == 2) {
        // The first course of the foundation, laid along the two near sides, and a mortar tub
        // behind it.
        const Pt tub = cornerToTexel(0.32, 0.32, w, h);
        c.ellipse(tub.x, tub.y, 9 * s, 4 * s, rgba(110, 80, 50));
        c.ellipse(tub.x, tub.y - 1 * s, 7 * s, 2.8 * s, rgba(214, 208, 196));
        for (int i = 0; i < 3; ++i) {
            flatBox(c, 0.66, 0.12 + i * 0.2, 0.84, 0.3 + i * 0.2, 5 * s, shade(kStone, 0.95), w, h);
        }
        for (int i = 0; i < 4; ++i) {
            flatBox(c, 0.12 + i * 0.18, 0.66, 0.28 + i * 0.18, 0.84, 5 * s, kStone, w, h);
        }
        return;
    }
    if (bare && variant == 3) {
        // A heap of building stones.
        const Pt base = cornerToTexel(0.5, 0.5, w, h);
        const double offsets[][3] = {{-14, 2, 6}, {-3, 4, 6.5}, {9, 3, 6},  {15, -1, 5}, {-9, -3, 5.5},
                                     {3, -3, 6},  {-3, -9, 5},  {8, -8, 5}, {-14, -4, 4}};
        for (const auto& o : offsets) {
            const uint32_t hs = hash32(uint32_t(o[0] + 40), uint32_t(o[1] + 40), 9);
            stone(c, {base.x + o[0] * s, base.y + o[1] * s}, o[2] * s,
                  shade(kStone, 0.85 + 0.3 * double(hs & 0xFF) / 255.0), lw);
        }
        return;
    }
    if (bare && variant == 5) {
        // A sawhorse with a log on it and sawdust below.
        const Pt foot = cornerToTexel(0.5, 0.5, w, h);
        c.ellipse(foot.x + 4 * s, foot.y + 2 * s, 12 * s, 4 * s, rgba(220, 190, 130, 200));
        for (double dx : {-12.0, 10.0}) {
            c.line({foot.x + dx * s - 4 * s, foot.y + 3 * s}, {foot.x + dx * s, foot.y - 8 * s}, kLine,
                   2.2 * s);
            c.line({foot.x + dx * s + 4 * s, foot.y + 3 * s}, {foot.x + dx * s, foot.y - 8 * s}, kLine,
                   2.2 * s);
        }
        c.line({foot.x - 20 * s, foot.y - 6 * s}, {foot.x + 20 * s, foot.y - 12 * s}, rgba(120, 82, 48),
               6 * s);
        c.line({foot.x - 20 * s, foot.y - 7.5 * s}, {foot.x + 20 * s, foot.y - 13.5 * s}, rgba(150, 108, 66),
               2 * s);
        c.ellipse(foot.x + 20 * s, foot.y - 12 * s, 2.2 * s, 3 * s, rgba(214, 180, 120));
        return;
    }
    if (corners == "gcgc" && variant == 1) {
        // Beams laid out ready on the bare strip.
        board(c, 0.45, 0.2, 0.5, kWood, w, h);
        board(c, 0.5, 0.42, 0.45, shade(kWood, 0.9), w, h);
        return;
    }
    if (corners == "ggcc" && variant == 1) {
        // Offcuts of boards where the saw works.
        board(c, 0.25, 0.7, 0.4, kWood, w, h);
        board(c, 0.45, 0.82, 0.3, shade(kWood, 1.1), w, h);
        return;
    }
    // An edge piece: the string that marks the footprint's border where bare earth meets the ground
    // around runs along the middle of the piece, from one neighbour to the next, on a peg.
    std::array<bool, 4> bareCorner{};
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        bareCorner[size_t(i)] = corners[size_t(i)] == 'c';
        count += bareCorner[size_t(i)] ? 1 : 0;
    }
    const Pt centre{0.5, 0.5};
    if (count == 1 || count == 3) {
        // A corner of the footprint: the string turns round the bare (or the grassy) corner.
        int lone = 0;
        for (int i = 0; i < 4; ++i) {
            if (bareCorner[size_t(i)] == (count == 1)) {
                lone = i;
            }
        }
        const Pt corner{double(lone % 2), double(lone / 2)};
        stringLine(c, centre, {corner.x, 0.5}, w, h);
        stringLine(c, centre, {0.5, corner.y}, w, h);
        peg(c, centre, w, h);
    } else if (count == 2 && bareCorner[0] != bareCorner[3]) {
        // A straight side.
        if (bareCorner[0] == bareCorner[1]) {
            stringLine(c, {0.0, 0.5}, {1.0, 0.5}, w, h);
        } else {
            stringLine(c, {0.5, 0.0}, {0.5, 1.0}, w, h);
        }
        peg(c, centre, w, h);
    } else if (count == 0) {
        // A site one tile wide: its ground stays, pegged out at the middle.
        stringLine(c, {0.2, 0.5}, {0.8, 0.5}, w, h);
        stringLine(c, {0.5, 0.2}, {0.5, 0.8}, w, h);
        peg(c, {0.2, 0.5}, w, h);
        peg(c, {0.8, 0.5}, w, h);
        peg(c, {0.5, 0.2}, w, h);
        peg(c, {0.5, 0.8}, w, h);
    }
}

} // namespace

Raster paintSitePiece(const std::string& corners, int variant, int width, int height)
{
    Raster out(width, height, 0);
    char keys[4] = {'g', 'g', 'g', 'g'};
    for (size_t i = 0; i < 4 && i < corners.size(); ++i) {
        keys[i] = corners[i];
    }
    const char mark = std::find(keys, keys + 4, 'p') != keys + 4 ? 'p' : 'c';
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            double c = 0;
            double r = 0;
            texelToCorner(px, py, width, height, c, r);
            const double diamond = diamondAlpha(c, r, width);
            if (diamond <= 0.0) {
                continue;
            }
            const double cc = clamp01(c);
            const double rr = clamp01(r);
            // Each corner owns the quarter of the piece next to it; the marked part is the union of
            // the marked corners' quarters, so its border runs straight along a footprint's sides
            // and turns square at its corners. `share` is 0.5 on that border, more inside; within
            // half a tile it depends only on the quarters of the nearest edge, so neighbouring
            // pieces meet.
            double inside = 0.5;
            double outside = 0.5;
            bool marked = false;
            for (int i = 0; i < 4; ++i) {
                const double c0 = (i % 2) * 0.5;
                const double r0 = (i / 2) * 0.5;
                const double dx = std::max({c0 - cc, 0.0, cc - (c0 + 0.5)});
                const double dy = std::max({r0 - rr, 0.0, rr - (r0 + 0.5)});
                const double distance = std::hypot(dx, dy);
                if (keys[i] == mark) {
                    outside = std::min(outside, distance);
                    marked = marked || distance == 0.0;
                } else {
                    inside = std::min(inside, distance);
                }
            }
            const double share = marked ? 0.5 + inside : 0.5 - outside;
            if (share <= 0.3) {
                continue;
            }
            // A ragged border that continues across pieces.
            const double rough = (tileFractal(cc, rr, 7001) - 0.5) * 0.16;
            const double edge = share + rough;
            const double cover = smooth(0.44, 0.52, edge);
            if (cover <= 0.0) {
                continue;
            }
            uint32_t colour;
            double alpha;
            if (mark == 'c') {
                colour = earthColour(cc, rr);
                // Darker, damper earth along the dug border.
                colour = shade(colour, 0.8 + 0.2 * smooth(0.5, 0.6, edge));
                alpha = cover;
            } else {
                // The reservation: a light wash with a bright border.
                const double rim = 1.0 - smooth(0.02, 0.05, std::abs(edge - 0.5));
                colour = mix(rgba(110, 176, 244), rgba(240, 248, 255), rim);
                alpha = cover * (0.45 + 0.5 * rim);
            }
            out.set(px, py, withAlpha(colour, uint8_t(std::lround(255.0 * alpha * diamond))));
        }
    }
    if (mark == 'p') {
        return out;
    }
    Canvas canvas(width, height);
    canvas.drawRaster(out, 0, 0);
    siteProps(canvas, std::string(keys, 4), variant, width, height);
    return canvas.toRaster();
}

Raster paintRuinPile(int variant, int width, int height)
{
    Canvas c(width, height);
    const double tileW = width;
    const double tileH = width * 0.5;
    const double top = height - tileH;
    const double s = width / 32.0;
    const uint32_t seed = hash32(uint32_t(variant), 4242);
    auto at = [&](double u, double v, double z = 0.0) {
        return Pt{tileW * 0.5 + (u - v) * tileW * 0.5, top + (u + v) * tileH * 0.5 - z};
    };
    // The tile's diamond of trodden earth and grit, ragged at its rim.
    std::vector<Pt> rim;
    const Pt corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int side = 0; side < 4; ++side) {
        const Pt a = corners[side];
        const Pt b = corners[(side + 1) % 4];
        for (int i = 0; i < 6; ++i) {
            const double t = i / 6.0;
            const double in = 0.03 + 0.1 * double(hash32(seed, uint32_t(side * 6 + i)) & 0xFF) / 255.0;
            const double u = a.x + (b.x - a.x) * t;
            const double v = a.y + (b.y - a.y) * t;
            rim.push_back(at(u + (0.5 - u) * in * 2.0, v + (0.5 - v) * in * 2.0));
        }
    }
    c.fill(rim, rgba(112, 96, 78, 235));
    for (int i = 0; i < 30; ++i) {
        const uint32_t hs = hash32(seed, uint32_t(i), 3);
        const double u = 0.12 + 0.76 * double(hs & 0xFF) / 255.0;
        const double v = 0.12 + 0.76 * double((hs >> 8) & 0xFF) / 255.0;
        const Pt p = at(u, v);
        c.disc(p.x, p.y, 0.5 * s + 0.4 * s * double((hs >> 16) & 3),
               shade(rgba(150, 140, 124), 0.75 + 0.1 * ((hs >> 20) & 7)));
    }
    const uint32_t wall = variant % 2 ? rgba(176, 150, 118) : rgba(160, 156, 148);
    const double lw = 0.6 * s;
    switch (variant % 5) {
    case 0: {
        // A broken wall corner with stones fallen before it.
        c.fillStroke(
            {at(0.2, 0.2), at(0.7, 0.2), at(0.7, 0.2, 9 * s), at(0.5, 0.2, 12 * s), at(0.2, 0.2, 7 * s)},
            shade(wall, 1.05), kLine, lw);
        c.fillStroke(
            {at(0.2, 0.2), at(0.2, 0.65), at(0.2, 0.65, 4 * s), at(0.2, 0.4, 8 * s), at(0.2, 0.2, 7 * s)},
            shade(wall, 0.75), kLine, lw);
        for (int i = 0; i < 5; ++i) {
            const uint32_t hs = hash32(seed, uint32_t(i), 11);
            stone(c,
                  at(0.45 + 0.35 * double(hs & 0xFF) / 255.0, 0.45 + 0.35 * double((hs >> 8) & 0xFF) / 255.0),
                  (1.6 + 0.8 * double((hs >> 16) & 3)) * s, shade(wall, 0.9), lw);
        }
        break;
    }
    case 1: {
        // Charred beams across a heap of planks.
        c.fillStroke({at(0.3, 0.35), at(0.75, 0.35), at(0.75, 0.6, 4 * s), at(0.3, 0.6, 4 * s)},
                     rgba(120, 86, 54), kLine, lw);
        c.line(at(0.15, 0.5, 1 * s), at(0.8, 0.25, 8 * s), rgba(60, 42, 30), 2.4 * s);
        c.line(at(0.3, 0.8, 1 * s), at(0.7, 0.2, 6 * s), rgba(92, 64, 40), 2.0 * s);
        c.line(at(0.55, 0.75, 0.5 * s), at(0.85, 0.45, 3 * s), rgba(70, 50, 34), 1.8 * s);
        break;
    }
    case 2: {
        // A round heap of stones.
        for (int i = 0; i < 11; ++i) {
            const uint32_t hs = hash32(seed, uint32_t(i), 17);
            const double u = 0.3 + 0.4 * double(hs & 0xFF) / 255.0;
            const double v = 0.3 + 0.4 * double((hs >> 8) & 0xFF) / 255.0;
            const double lift = (1.0 - std::hypot(u - 0.5, v - 0.5) * 4.0) * 6 * s;
            stone(c, at(u, v, std::max(0.0, lift)), (1.8 + 0.6 * double((hs >> 16) & 3)) * s,
                  shade(kStone, 0.8 + 0.35 * double((hs >> 20) & 0xFF) / 255.0), lw);
        }
        break;
    }
    case 3: {
        // A door frame still standing among rubble.
        c.line(at(0.35, 0.3), at(0.35, 0.3, 14 * s), rgba(96, 66, 40), 2.0 * s);
        c.line(at(0.65, 0.3), at(0.65, 0.3, 13 * s), rgba(96, 66, 40), 2.0 * s);
        c.line(at(0.33, 0.3, 14 * s), at(0.67, 0.3, 12 * s), rgba(96, 66, 40), 2.0 * s);
        for (int i = 0; i < 6; ++i) {
            const uint32_t hs = hash32(seed, uint32_t(i), 23);
            stone(c, at(0.3 + 0.5 * double(hs & 0xFF) / 255.0, 0.5 + 0.35 * double((hs >> 8) & 0xFF) / 255.0),
                  (1.4 + 0.6 * double((hs >> 16) & 3)) * s, shade(wall, 0.85), lw);
        }
        break;
    }
    default: {
        // A low mixed pile: a stub of wall, a board, a few stones.
        c.fillStroke({at(0.25, 0.3), at(0.55, 0.3), at(0.55, 0.3, 5 * s), at(0.25, 0.3, 6 * s)},
                     shade(wall, 1.0), kLine, lw);
        c.line(at(0.3, 0.7, 1 * s), at(0.8, 0.45, 3 * s), kWood, 2.0 * s);
        for (int i = 0; i < 4; ++i) {
            const uint32_t hs = hash32(seed, uint32_t(i), 29);
            stone(c, at(0.4 + 0.4 * double(hs & 0xFF) / 255.0, 0.4 + 0.4 * double((hs >> 8) & 0xFF) / 255.0),
                  (1.4 + 0.5 * double((hs >> 16) & 3)) * s, shade(kStone, 0.9), lw);
        }
        break;
    }
    }
    // Nothing reaches past the tile's front edges onto the tiles before it; what stands on the
    // tile's back half may rise over the tiles behind, as a building does.
    Raster out = c.toRaster();
    for (int y = int(top + tileH * 0.5); y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::abs(x + 0.5 - tileW * 0.5) / (tileW * 0.5) +
                             std::abs(y + 0.5 - top - tileH * 0.5) / (tileH * 0.5);
            if (d > 1.0 + 1.0 / tileH) {
                out.set(x, y, 0);
            }
        }
    }
    return out;
}

Raster paintBuilder(int task, int frame, int width, int height)
{
    const uint32_t clothes[] = {rgba(150, 96, 52),  rgba(96, 120, 150),  rgba(140, 60, 50),
                                rgba(110, 120, 80), rgba(120, 100, 140), rgba(170, 140, 70)};
    const uint32_t colour = clothes[std::clamp(task, 0, 5)];
    const int fw = std::max(8, std::min(width, height * 2 / 3));
    const int fh = height;
    Canvas c(width, height);
    const double s = height / 24.0;
    const double cx = width * 0.5;
    const double foot = height - 1.0;
    const double swing = (frame % 2) ? 1.0 : 0.0;
    // The prop behind the worker.
    switch (task) {
    case 1: // a sawhorse with a plank
        c.line({cx + 2 * s, foot}, {cx + 5 * s, foot - 7 * s}, kLine, 1.0 * s);
        c.line({cx + 8 * s, foot}, {cx + 5 * s, foot - 7 * s}, kLine, 1.0 * s);
        c.line({cx - 2 * s, foot - 7 * s}, {cx + 11 * s, foot - 8 * s}, kWood, 2.0 * s);
        break;
    case 2: // a post of the timber frame
        c.line({cx + 6 * s, foot}, {cx + 6 * s, foot - 20 * s}, rgba(140, 98, 58), 2.2 * s);
        c.line({cx + 6 * s, foot - 18 * s}, {cx + 11 * s, foot - 18 * s}, rgba(140, 98, 58), 1.6 * s);
        break;
    case 5: // the measuring staff
        c.line({cx + 6 * s, foot}, {cx + 6 * s, foot - 18 * s}, rgba(230, 220, 190), 1.2 * s);
        for (int i = 0; i < 4; ++i) {
            c.line({cx + 6 * s, foot - (2 + i * 4) * s}, {cx + 6 * s, foot - (4 + i * 4) * s},
                   rgba(190, 50, 40), 1.2 * s);
        }
        break;
    default:
        break;
    }
    Raster figure = paintTownieBody("craftsman", colour, "work", "sw", frame, fw, fh);
    c.drawRaster(figure, (width - fw) * 0.5, 0);
    // The tool in front.
    switch (task) {
    case 0: { // digging: a shovel going in and out of the earth
        const double lift = swing * 3 * s;
        c.line({cx - 7 * s, foot - 1 * s - lift}, {cx - 2 * s, foot - 12 * s - lift}, rgba(120, 84, 50),
               1.2 * s);
        c.fill({{cx - 9 * s, foot - lift},
                {cx - 5 * s, foot - lift},
                {cx - 6 * s, foot - 3 * s - lift},
                {cx - 9 * s, foot - 3 * s - lift}},
               rgba(170, 170, 176));
        c.ellipse(cx - 8 * s, foot, 3.5 * s, 1.3 * s, rgba(110, 76, 44));
        break;
    }
    case 1: // sawing: the saw moves along the plank
        c.line({cx + (1 + swing * 3) * s, foot - 8 * s}, {cx + (5 + swing * 3) * s, foot - 12 * s},
               rgba(200, 200, 206), 1.4 * s);
        break;
    case 2: // hammering at the post
        c.line({cx + 2 * s, foot - 12 * s}, {cx + (5 - swing * 2) * s, foot - (16 - swing * 3) * s},
               rgba(110, 76, 44), 1.0 * s);
        c.rect(cx + (4 - swing * 2) * s, foot - (17 - swing * 3) * s, 2.2 * s, 1.6 * s, rgba(90, 90, 96));
        break;
    case 3: // carrying a stone before the chest
        stone(c, {cx, foot - (11 - swing) * s}, 3.0 * s, kStone, 0.6 * s);
        break;
    case 4: { // mixing mortar in a tub
        c.ellipse(cx - 6 * s, foot - 1.5 * s, 5 * s, 2 * s, rgba(110, 80, 50));
        c.ellipse(cx - 6 * s, foot - 2.2 * s, 4 * s, 1.4 * s, rgba(214, 208, 196));
        c.line({cx - 1 * s, foot - 10 * s}, {cx - (5 + swing * 2) * s, foot - 2 * s}, rgba(120, 84, 50),
               1.0 * s);
        break;
    }
    default: // measuring: an arm towards the staff
        c.line({cx + 1 * s, foot - 13 * s}, {cx + 5.5 * s, foot - (14 + swing) * s}, colour, 1.4 * s);
        break;
    }
    return c.toRaster();
}

} // namespace assetgen
