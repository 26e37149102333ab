#include "tools/assetgen/WordMark.h"

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextPen.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr const char* kName = "VARNHOLT";

// The plaque's outline with its corners cut off, inset by `inset` texels.
std::vector<Pt> plaque(double w, double h, double inset, double cut)
{
    const double l = inset;
    const double t = inset;
    const double r = w - inset;
    const double b = h - inset;
    return {{l + cut, t}, {r - cut, t}, {r, t + cut}, {r, b - cut},
            {r - cut, b}, {l + cut, b}, {l, b - cut}, {l, t + cut}};
}

void strokeOutline(const Canvas& c, const std::vector<Pt>& points, uint32_t colour, double lineWidth)
{
    c.path(points);
    c.setColour(colour);
    cairo_set_line_width(c.cr(), lineWidth);
    cairo_set_line_join(c.cr(), CAIRO_LINE_JOIN_MITER);
    cairo_stroke(c.cr());
}

} // namespace

Raster paintWordMark(int width, int height)
{
    const double w = width;
    const double h = height;
    const double line = std::max(2.0, std::round(h * 0.045));
    const double cut = h * 0.14;
    Canvas c(width, height);
    // The walnut board, darker towards its foot, with a faint grain.
    c.path(plaque(w, h, 0.5, cut));
    c.fillGradient(0, h, rgba(82, 56, 40, 238), rgba(42, 27, 19, 238));
    for (int i = 0; i < int(h / 5); ++i) {
        const double y = h * 0.08 + (h * 0.84) * i / std::max(1.0, h / 5 - 1);
        const double wave = (valueNoise(i * 1.7, 0.3, 77) - 0.5) * h * 0.04;
        c.line({cut, y}, {w - cut, y + wave}, rgba(20, 12, 8, 40), 1.0);
    }
    // The gold frame: a strong outer line and a fine inner one.
    strokeOutline(c, plaque(w, h, line * 0.5 + 0.5, cut), kWordMarkGold, line);
    const double inner = line * 2.4;
    strokeOutline(c, plaque(w, h, inner, std::max(1.0, cut - inner * 0.6)), withAlpha(kWordMarkGold, 190),
                  std::max(1.0, line * 0.45));
    // Small gold lozenges at both ends of the name.
    const double my = h * 0.5;
    const double lx = inner + line * 2.2;
    const double rx = w - lx;
    const double d = std::max(2.0, h * 0.07);
    for (double x : {lx, rx}) {
        c.fill({{x, my - d}, {x + d * 0.8, my}, {x, my + d}, {x - d * 0.8, my}}, kWordMarkGold);
    }
    Raster out = c.toRaster();

    // The name: as large as fits between the lozenges, its capitals centred on the board.
    TextPen& p = pen();
    int pixels = std::max(6, int(h * 0.62));
    const int room = int(rx - lx - d * 6.0);
    while (pixels > 6 && (p.width(kName, pixels) > room || p.capHeight(pixels) > h * 0.5)) {
        --pixels;
    }
    const int baseline = int(std::lround(my + p.capHeight(pixels) * 0.5));
    const int shadow = std::max(1, int(std::lround(line * 0.6)));
    p.drawCentred(out, kName, pixels, width / 2 + shadow / 2, baseline + shadow, rgba(18, 10, 6, 210));
    p.drawCentred(out, kName, pixels, width / 2, baseline, kWordMarkText);
    return out;
}

} // namespace assetgen
