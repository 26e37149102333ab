/*
 * Holds colours as 32-bit values with red in the top byte and alpha in the lowest, and converts
 * between that form and Cairo's premultiplied ARGB when rasters enter or leave the surface. The
 * shape methods share one Cairo context: they lay a path, set a source, then fill or stroke, which
 * consumes the path. fillGradient() instead needs a path laid beforehand. The free functions need
 * no canvas, and their hashes and noise depend on the arguments alone.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

double channel(uint32_t c, int shift)
{
    return double((c >> shift) & 0xFF) / 255.0;
}

uint8_t clampByte(double v)
{
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

Canvas::Canvas(int width, int height) : m_width(width), m_height(height)
{
    // Cairo gets at least one pixel each way, while m_width and m_height keep the size asked for,
    // so with a zero width toRaster() copies nothing.
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
    m_cr = cairo_create(m_surface);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
}

Canvas::~Canvas()
{
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

Raster Canvas::toRaster() const
{
    cairo_surface_flush(m_surface);
    Raster out(m_width, m_height, 0);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < m_width; ++x) {
            const uint32_t argb = row[x];
            const uint32_t a = argb >> 24;
            // A transparent pixel has no colour to recover, and un() would divide by zero.
            if (a == 0) {
                continue;
            }
            // Undoes the premultiplication with rounding: 64 at alpha 128 gives (16320 + 64) / 128
            // = 128. The cap keeps the result within a byte.
            auto un = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
            out.set(x, y, rgba(un((argb >> 16) & 0xFF), un((argb >> 8) & 0xFF), un(argb & 0xFF), uint8_t(a)));
        }
    }
    return out;
}

void Canvas::drawRaster(const Raster& raster, double x, double y, double scale)
{
    if (raster.width <= 0 || raster.height <= 0) {
        return;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int yy = 0; yy < raster.height; ++yy) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(yy) * size_t(stride));
        for (int xx = 0; xx < raster.width; ++xx) {
            const uint32_t c = raster.get(xx, yy);
            const uint32_t a = c & 0xFF;
            // Rounded premultiply: 200 at alpha 128 becomes (25600 + 127) / 255 = 100. toRaster()
            // would read that back as 199, so trips through translucent canvases can shift colours
            // slightly.
            auto pre = [a](uint32_t v) { return (v * a + 127) / 255; };
            row[xx] = (a << 24) | (pre((c >> 24) & 0xFF) << 16) | (pre((c >> 16) & 0xFF) << 8) |
                      pre((c >> 8) & 0xFF);
        }
    }
    cairo_surface_mark_dirty(image);
    // Confines the move, the scale and the source to this call. An operator set by the caller
    // still applies to the paint, so a raster can serve as a mask.
    cairo_save(m_cr);
    cairo_translate(m_cr, x, y);
    cairo_scale(m_cr, scale, scale);
    cairo_set_source_surface(m_cr, image, 0, 0);
    if (scale < 1.0) {
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
    }
    cairo_paint(m_cr);
    cairo_restore(m_cr);
    cairo_surface_destroy(image);
}

void Canvas::setColour(uint32_t c) const
{
    cairo_set_source_rgba(m_cr, channel(c, 24), channel(c, 16), channel(c, 8), channel(c, 0));
}

void Canvas::setColour(uint32_t c, double alpha) const
{
    cairo_set_source_rgba(m_cr, channel(c, 24), channel(c, 16), channel(c, 8), channel(c, 0) * alpha);
}

// Leaves the closed polygon as the current path for the caller to paint. An empty list leaves no
// path, so nothing is drawn.
void Canvas::path(const std::vector<Pt>& points) const
{
    cairo_new_path(m_cr);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            cairo_move_to(m_cr, points[i].x, points[i].y);
        } else {
            cairo_line_to(m_cr, points[i].x, points[i].y);
        }
    }
    cairo_close_path(m_cr);
}

void Canvas::fill(const std::vector<Pt>& points, uint32_t colour) const
{
    path(points);
    setColour(colour);
    cairo_fill(m_cr);
}

void Canvas::fillStroke(const std::vector<Pt>& points, uint32_t colour, uint32_t outline,
                        double lineWidth) const
{
    path(points);
    setColour(colour);
    cairo_fill_preserve(m_cr);
    setColour(outline);
    cairo_set_line_width(m_cr, lineWidth);
    cairo_stroke(m_cr);
}

void Canvas::line(Pt a, Pt b, uint32_t colour, double lineWidth) const
{
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, a.x, a.y);
    cairo_line_to(m_cr, b.x, b.y);
    setColour(colour);
    cairo_set_line_width(m_cr, lineWidth);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(m_cr);
}

void Canvas::disc(double cx, double cy, double r, uint32_t colour) const
{
    cairo_new_path(m_cr);
    cairo_arc(m_cr, cx, cy, r, 0.0, 2.0 * M_PI);
    setColour(colour);
    cairo_fill(m_cr);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, uint32_t colour) const
{
    // A zero scale would make the matrix singular and put the whole context into an error state.
    if (rx <= 0.0 || ry <= 0.0) {
        return;
    }
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_translate(m_cr, cx, cy);
    cairo_scale(m_cr, rx, ry);
    cairo_arc(m_cr, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
    // The path is not part of the saved state, so the ellipse stays while the scale is undone.
    cairo_restore(m_cr);
    setColour(colour);
    cairo_fill(m_cr);
}

void Canvas::rect(double x, double y, double w, double h, uint32_t colour) const
{
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, x, y, w, h);
    setColour(colour);
    cairo_fill(m_cr);
}

void Canvas::fillGradient(double y0, double y1, uint32_t top, uint32_t bottom) const
{
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0.0, y0, 0.0, y1);
    cairo_pattern_add_color_stop_rgba(gradient, 0.0, channel(top, 24), channel(top, 16), channel(top, 8),
                                      channel(top, 0));
    cairo_pattern_add_color_stop_rgba(gradient, 1.0, channel(bottom, 24), channel(bottom, 16),
                                      channel(bottom, 8), channel(bottom, 0));
    cairo_set_source(m_cr, gradient);
    cairo_fill(m_cr);
    cairo_pattern_destroy(gradient);
}

uint32_t mix(uint32_t a, uint32_t b, double t)
{
    auto part = [&](int shift) {
        return clampByte(double((a >> shift) & 0xFF) * (1.0 - t) + double((b >> shift) & 0xFF) * t);
    };
    return rgba(part(24), part(16), part(8), part(0));
}

// Below 1 the colour channels are multiplied: 100 at 0.5 gives 50. From 1 up, f - 1 is the share
// of white: 100 at 1.25 gives 139, and 2 or more gives white. Alpha is put back because mix()
// blends it too.
uint32_t shade(uint32_t colour, double f)
{
    if (f >= 1.0) {
        return withAlpha(mix(colour, rgba(255, 255, 255), std::min(1.0, f - 1.0)), uint8_t(colour & 0xFF));
    }
    auto part = [&](int shift) { return clampByte(double((colour >> shift) & 0xFF) * f); };
    return rgba(part(24), part(16), part(8), uint8_t(colour & 0xFF));
}

uint32_t withAlpha(uint32_t colour, uint8_t alpha)
{
    return (colour & 0xFFFFFF00u) | alpha;
}

uint32_t hash32(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t h = 0x9E3779B9u ^ a;
    h = (h ^ (h >> 16)) * 0x85EBCA6Bu;
    h ^= b + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    h ^= c + 0x165667B1u + (h << 6) + (h >> 2);
    h = (h ^ (h >> 16)) * 0x27D4EB2Fu;
    return h ^ (h >> 15);
}

double valueNoise(double x, double y, uint32_t seed)
{
    // Rounding down keeps the cells even across zero. Negative indices wrap as unsigned, so cell
    // -1 plus 1 is 0 and neighbouring cells share their corner values.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = uint32_t(int32_t(fx));
    const auto iy = uint32_t(int32_t(fy));
    auto corner = [&](uint32_t dx, uint32_t dy) {
        return double(hash32(ix + dx, iy + dy, seed) & 0xFFFF) / 65535.0;
    };
    const double tx = x - fx;
    const double ty = y - fy;
    // This easing has zero slope at both ends, which hides the cell borders; 0.25 becomes 0.15625.
    const double sx = tx * tx * (3.0 - 2.0 * tx);
    const double sy = ty * ty * (3.0 - 2.0 * ty);
    const double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * sx;
    const double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

double fractalNoise(double x, double y, uint32_t seed)
{
    // The weights 4, 2 and 1 sum to 7, which keeps the result within 0 to 1. Each octave has its
    // own seed, so the patterns do not repeat one another.
    return (valueNoise(x, y, seed) * 4.0 + valueNoise(x * 2.0, y * 2.0, seed + 1) * 2.0 +
            valueNoise(x * 4.0, y * 4.0, seed + 2)) /
           7.0;
}

// FNV-1a over the bytes up to the terminator. The cast stops bytes above 127 from sign-extending
// where char is signed.
uint32_t hashString(const char* text)
{
    uint32_t hash = 2166136261u;
    for (const char* p = text; *p; ++p) {
        hash = (hash ^ uint8_t(*p)) * 16777619u;
    }
    return hash;
}

} // namespace assetgen
