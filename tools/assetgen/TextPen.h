// Text set in Debian's Noto Serif (bold, else regular) through FreeType, drawn onto a raster with
// straight alpha. One pen serves every generator; without the font it draws nothing.
#pragma once

#include "tools/assetgen/AssetGen.h"

#include <string>

namespace assetgen {

// Draws `c` over the pixel with the coverage `alpha` (0..1), keeping straight alpha.
void blendPixel(Raster& r, int x, int y, uint32_t c, float alpha);

class TextPen {
public:
    TextPen();
    ~TextPen();
    TextPen(const TextPen&) = delete;
    TextPen& operator=(const TextPen&) = delete;

    // The advance of the text at `pixels` per em.
    int width(const std::string& text, int pixels);
    // The height of a capital above the baseline at `pixels` per em.
    int capHeight(int pixels);
    // The text with its baseline at y.
    void draw(Raster& r, const std::string& text, int pixels, int x, int baseline, uint32_t c);
    void drawCentred(Raster& r, const std::string& text, int pixels, int cx, int baseline, uint32_t c);

private:
    int run(Raster* r, const std::string& text, int pixels, int x, int baseline, uint32_t c);

    struct Face;
    Face* m_face = nullptr;
};

TextPen& pen();

} // namespace assetgen
