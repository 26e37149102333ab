#include "framework/skeleton/RegionCoverage.h"

#include <algorithm>

namespace spine {

namespace {

class Page {
public:
    Page(const unsigned char* bytes, int width, int height) : bytes(bytes), width(width), height(height) {}

    // The texel at page position (x, y); transparent black outside the page, as nothing is drawn
    // from there.
    uint32_t at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        const unsigned char* texel = bytes + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return uint32_t(texel[0]) | uint32_t(texel[1]) << 8 | uint32_t(texel[2]) << 16 |
               uint32_t(texel[3]) << 24;
    }

    bool rowTransparent(int y, int x0, int x1) const
    {
        for (int x = x0; x < x1; ++x) {
            if ((at(x, y) >> 24) != 0) {
                return false;
            }
        }
        return true;
    }

    bool rowOpaque(int y, int x0, int x1) const
    {
        for (int x = x0; x < x1; ++x) {
            if ((at(x, y) >> 24) != 0xff) {
                return false;
            }
        }
        return true;
    }

    bool rowIs(int y, int x0, int x1, uint32_t colour) const
    {
        for (int x = x0; x < x1; ++x) {
            if (at(x, y) != colour) {
                return false;
            }
        }
        return true;
    }

private:
    const unsigned char* bytes;
    int width;
    int height;
};

} // namespace

RegionCoverage measureRegion(const unsigned char* bytes, int pageWidth, int pageHeight, int x, int y,
                             int width, int height, int stripWidth)
{
    RegionCoverage coverage;
    if (!bytes || width <= 0 || height <= 0 || stripWidth <= 0 || x < 0 || y < 0 || x + width > pageWidth ||
        y + height > pageHeight) {
        return coverage;
    }
    const Page page(bytes, pageWidth, pageHeight);

    coverage.opaqueTop = height;
    while (coverage.opaqueTop > 0 && page.rowOpaque(y + coverage.opaqueTop - 1, x, x + width)) {
        --coverage.opaqueTop;
    }

    for (int x0 = 0; x0 < width; x0 += stripWidth) {
        RegionCoverage::Strip strip;
        strip.x0 = x0;
        strip.x1 = std::min(width, x0 + stripWidth);
        // The strip's pixels sample one column further on either side.
        const int sampled0 = x + strip.x0 - 1;
        const int sampled1 = x + strip.x1 + 1;

        // Pixels above row `top` sample rows -1 to top, all of which must be transparent: rows
        // -1 to clear - 1 are (row `height` lies below the region).
        int clear = -1;
        while (clear <= height && page.rowTransparent(y + clear, sampled0, sampled1)) {
            ++clear;
        }
        strip.top = std::max(0, std::min(height, clear - 1));

        // The single-colour part runs up from the region's bottom row. Its pixels sample one
        // column and one row beyond it, which must lie inside the region and share the colour,
        // so it keeps a column from the region's sides and a row from its bottom.
        strip.solidX0 = std::max(strip.x0, 1);
        strip.solidX1 = std::min(strip.x1, width - 1);
        if (strip.top < height && strip.solidX0 < strip.solidX1) {
            const int c0 = x + strip.solidX0 - 1;
            const int c1 = x + strip.solidX1 + 1;
            const uint32_t colour = page.at(c0, y + height - 1);
            if ((colour >> 24) == 0xff) {
                int first = height;
                while (first > 0 && page.rowIs(y + first - 1, c0, c1, colour)) {
                    --first;
                }
                // Rows [first, height) hold the colour: pixels of rows [first + 1, height - 1)
                // sample only them.
                strip.solidTop = std::max(first + 1, strip.top);
                strip.solidBottom = height - 1;
                strip.colour = colour;
            }
        }
        if (!strip.hasSolid()) {
            strip.solidTop = strip.solidBottom = height;
            strip.colour = 0;
        }
        coverage.strips.push_back(strip);
    }
    return coverage;
}

} // namespace spine
