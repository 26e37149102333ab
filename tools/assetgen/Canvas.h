// A Cairo image surface to draw generated art on, read back into an assetgen::Raster; with colour
// arithmetic, a deterministic value noise and the isometric projection of the map's tiles.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace assetgen {

struct Pt {
    double x = 0.0;
    double y = 0.0;
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The pixels drawn so far, not premultiplied.
    Raster toRaster() const;
    // Draws a raster (not premultiplied) with its top-left corner at (x, y), scaled by `scale`.
    void drawRaster(const Raster& raster, double x, double y, double scale = 1.0);

    void setColour(uint32_t rgba) const;
    void setColour(uint32_t rgba, double alpha) const;
    void path(const std::vector<Pt>& points) const;
    void fill(const std::vector<Pt>& points, uint32_t colour) const;
    // Fills the polygon and strokes its outline.
    void fillStroke(const std::vector<Pt>& points, uint32_t colour, uint32_t outline, double lineWidth) const;
    void line(Pt a, Pt b, uint32_t colour, double lineWidth) const;
    void disc(double cx, double cy, double r, uint32_t colour) const;
    void ellipse(double cx, double cy, double rx, double ry, uint32_t colour) const;
    void rect(double x, double y, double w, double h, uint32_t colour) const;
    // Fills the current path with a vertical gradient from `top` to `bottom` between y0 and y1.
    void fillGradient(double y0, double y1, uint32_t top, uint32_t bottom) const;

private:
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width;
    int m_height;
};

// Mixes a into b: t = 0 gives a, t = 1 gives b; alpha is mixed too.
uint32_t mix(uint32_t a, uint32_t b, double t);
// Darker (f < 1) or lighter (f > 1, towards white) with the same alpha.
uint32_t shade(uint32_t colour, double f);
uint32_t withAlpha(uint32_t colour, uint8_t alpha);

// A 32-bit hash of integers, and a smooth value noise in [0, 1] over the plane.
uint32_t hash32(uint32_t a, uint32_t b = 0, uint32_t c = 0);
double valueNoise(double x, double y, uint32_t seed);
// Three octaves of value noise, in [0, 1].
double fractalNoise(double x, double y, uint32_t seed);
uint32_t hashString(const char* text);

// The projection of tile coordinates onto the picture: u runs down to the right, v down to the
// left, z up, all in tiles (z in pixels). `top` is the screen point of tile corner (0, 0).
struct Iso {
    Pt top;
    double tileWidth = 64.0;
    double tileHeight = 32.0;

    Pt at(double u, double v, double z = 0.0) const
    {
        return {top.x + (u - v) * tileWidth * 0.5, top.y + (u + v) * tileHeight * 0.5 - z};
    }
};

} // namespace assetgen
