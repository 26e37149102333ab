// Where the pixels of an atlas region are transparent and where they are one opaque colour, as
// a bilinear sample of the region sees them, column strip by column strip. The skeleton renderer
// uses it to leave out the rows above a strip's content, which draw nothing, and to fill the
// strip's single-colour part below without sampling the texture: a software rasteriser spends
// most of a frame sampling textures, and a wide backdrop (the menu's hills) is mostly flat colour.
//
// Rows and columns count texels of the region (unrotated, untrimmed), rows from its top edge.
// A pixel whose centre falls at region position (x, y) samples the texels of columns
// floor(x - 0.5) and the next, and rows floor(y - 0.5) and the next: the texels around the
// region's edge in the page take part, so they are read as well.
#pragma once

#include <cstdint>
#include <vector>

namespace spine {

struct RegionCoverage {
    struct Strip {
        // The strip's columns [x0, x1).
        int x0 = 0;
        int x1 = 0;
        // Rows [0, top) of the strip draw nothing: all the texels their pixels sample are
        // transparent. top equals the region's height when the whole strip is.
        int top = 0;
        // Rows [solidTop, solidBottom) of the columns [solidX0, solidX1) draw `colour` alone;
        // none when solidTop >= solidBottom.
        int solidTop = 0;
        int solidBottom = 0;
        int solidX0 = 0;
        int solidX1 = 0;
        // The premultiplied colour, red in the lowest byte (as the texture's bytes run).
        uint32_t colour = 0;

        bool hasSolid() const { return solidTop < solidBottom && solidX0 < solidX1; }
    };

    std::vector<Strip> strips;
    // The first row from which every texel of the region down to its bottom is opaque: pixels
    // whose centres lie in [0.5, width - 0.5) x [opaqueTop + 0.5, height - 0.5) cover what lies
    // beneath them. The region's height when no row is.
    int opaqueTop = 0;
};

// Measures the region at (x, y), `width` x `height` texels, of a page of RGBA bytes (rows top
// first, `pageWidth` x `pageHeight`), in strips of `stripWidth` columns (the last one narrower).
// An empty coverage (no strips) when the region does not lie inside the page.
RegionCoverage measureRegion(const unsigned char* page, int pageWidth, int pageHeight, int x, int y,
                             int width, int height, int stripWidth);

} // namespace spine
