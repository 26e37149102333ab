/*
 * Turns a glyph's coverage bitmap into a smaller field of bytes that tell how far each sample lies
 * from the glyph's edge. build() marks inside and outside pixels in two grids, runs an exact
 * squared distance transform over each, and reads for every sample the distance to the opposite
 * kind. buildReference() gets its bytes by searching a window around each sample, so a change to
 * one path must be matched in the other.
 */
#include "engine-ext/text/DistanceField.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

namespace {

// A finite value keeps the differences in transform1d() defined, where two infinities would give
// NaN; it also stays far below the bound of 1e30 used there.
constexpr double kFar = 1e20;

// One-dimensional squared distance transform of a sampled function (lower envelope of
// parabolas). f and d hold n values; v and z are scratch of n and n + 1 entries.
void transform1d(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z)
{
    const double bound = 1e30;
    int k = 0;
    v[0] = 0;
    z[0] = -bound;
    z[1] = bound;
    for (int q = 1; q < n; ++q) {
        // s is where the parabola of q drops below that of v[k]: with f 0 at both 0 and 4, (16 -
        // 0) / 8 = 2, the midpoint.
        double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * (q - v[k]));
        // A parabola whose range would start at or after s is hidden by the new one and is
        // removed.
        while (k > 0 && s <= z[k]) {
            --k;
            s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * (q - v[k]));
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = bound;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // Parabola k is the lowest one from z[k] to z[k + 1], so k only moves forward as q grows.
        while (z[k + 1] < q) {
            ++k;
        }
        const double dq = q - v[k];
        d[q] = dq * dq + f[v[k]];
    }
}

// Squared distance from every cell of a grid to the nearest feature cell (kFar and more when
// there is none).
std::vector<double> squaredDistances(const std::vector<uint8_t>& features, int w, int h)
{
    std::vector<double> grid(size_t(w) * h);
    for (size_t i = 0; i < grid.size(); ++i) {
        grid[i] = features[i] ? 0.0 : kFar;
    }
    const int n = std::max(w, h);
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            f[y] = grid[size_t(y) * w + x];
        }
        transform1d(f.data(), d.data(), h, v, z);
        for (int y = 0; y < h; ++y) {
            grid[size_t(y) * w + x] = d[y];
        }
    }
    // The cells now hold squared vertical distances; this pass adds the horizontal part, dx * dx.
    for (int y = 0; y < h; ++y) {
        double* row = &grid[size_t(y) * w];
        // The row is copied because transform1d() still reads f while it writes d.
        std::copy(row, row + w, f.begin());
        transform1d(f.data(), row, w, v, z);
    }
    return grid;
}

} // namespace

bool DistanceField::isInside(const uint8_t* bitmap, int width, int height, int px, int py)
{
    if (!bitmap || px < 0 || py < 0 || px >= width || py >= height) {
        return false;
    }
    return (bitmap[size_t(py) * width + px] & 0x80) != 0;
}

float DistanceField::signedDistance(const uint8_t* bitmap, int width, int height, int px, int py)
{
    const bool inside = isInside(bitmap, width, height, px, py);
    const int r = kRadius;
    // Starting at 1600 makes the result 40 when the window has no pixel of the other kind.
    int best = r * r;
    for (int y = std::max(0, py - r); y <= std::min(height - 1, py + r); ++y) {
        for (int x = std::max(0, px - r); x <= std::min(width - 1, px + r); ++x) {
            if (isInside(bitmap, width, height, x, y) != inside) {
                const int dx = x - px;
                const int dy = y - py;
                best = std::min(best, dx * dx + dy * dy);
            }
        }
    }
    const float distance = std::min(kSpread, std::sqrt(float(best)));
    return inside ? distance : -distance;
}

uint8_t DistanceField::encode(float distance)
{
    const float v = std::min(std::max(distance / kSpread * 0.5f + 0.5f, 0.0f), 1.0f);
    // The fraction is cut off: distance 0 gives 127, 20 gives 191, 40 gives 255 and -40 gives 0.
    return uint8_t(v * 255.0f);
}

DistanceField DistanceField::build(const uint8_t* bitmap, int width, int height)
{
    DistanceField field;
    field.width = fieldSize(width);
    field.height = fieldSize(height);
    field.pixels.assign(size_t(field.width) * field.height, 0);
    // An empty bitmap keeps its margins: 0 by 0 gives 16 by 16 zero bytes, the code for far
    // outside.
    if (width <= 0 || height <= 0 || !bitmap) {
        return field;
    }

    // The grid covers the bitmap plus the margin, so that every sample point is a grid cell.
    const int gw = width + 2 * kMargin;
    const int gh = height + 2 * kMargin;
    std::vector<uint8_t> insideCells(size_t(gw) * gh, 0);
    std::vector<uint8_t> outsideCells(size_t(gw) * gh, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t cell = size_t(y + kMargin) * gw + (x + kMargin);
            // Only bitmap pixels count as neighbours, as in the window search.
            if (bitmap[size_t(y) * width + x] & 0x80) {
                insideCells[cell] = 1;
            } else {
                outsideCells[cell] = 1;
            }
        }
    }
    const std::vector<double> toInside = squaredDistances(insideCells, gw, gh);
    const std::vector<double> toOutside = squaredDistances(outsideCells, gw, gh);

    const double cap = double(kRadius) * kRadius;
    for (int j = 0; j < field.height; ++j) {
        for (int i = 0; i < field.width; ++i) {
            // Sample 0 lies at -30, grid cell 2; a bitmap 10 wide has 18 field columns, and the
            // last sample is 38, cell 70 of 74.
            const int px = kScale * i - (kMargin - 2);
            const int py = kScale * j - (kMargin - 2);
            const size_t cell = size_t(py + kMargin) * gw + (px + kMargin);
            const bool inside = isInside(bitmap, width, height, px, py);
            // The cap of 1600 replaces kFar and matches the window search, whose corners lie
            // beyond 40.
            const double best = std::min(cap, inside ? toOutside[cell] : toInside[cell]);
            const float distance = std::min(kSpread, std::sqrt(float(best)));
            field.pixels[size_t(j) * field.width + i] = encode(inside ? distance : -distance);
        }
    }
    return field;
}

DistanceField DistanceField::buildReference(const uint8_t* bitmap, int width, int height)
{
    DistanceField field;
    field.width = fieldSize(width);
    field.height = fieldSize(height);
    field.pixels.assign(size_t(field.width) * field.height, 0);
    for (int j = 0; j < field.height; ++j) {
        for (int i = 0; i < field.width; ++i) {
            const float d =
                signedDistance(bitmap, width, height, kScale * i - (kMargin - 2), kScale * j - (kMargin - 2));
            field.pixels[size_t(j) * field.width + i] = encode(d);
        }
    }
    return field;
}

} // namespace cocos2d
