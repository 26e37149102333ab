/*
 * Sets text by loading one glyph at a time through FreeType and blending its coverage bitmap onto
 * a raster. Measuring and drawing share one loop, so a measured width equals the advance of the
 * drawn text. The face is opened once, in the constructor, but its pixel size is set again on each
 * call, so sizes can be mixed in any order. When no font opens, widths and heights come out as 0
 * and no pixel changes.
 */
#include "tools/assetgen/TextPen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace assetgen {

namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf";
constexpr const char* kFallbackFontFile = "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf";

uint8_t channel(uint32_t c, int shift)
{
    return uint8_t(c >> shift);
}

} // namespace

void blendPixel(Raster& r, int x, int y, uint32_t c, float alpha)
{
    if (x < 0 || y < 0 || x >= r.width || y >= r.height || alpha <= 0.0f) {
        return;
    }
    // The colour's own alpha scales the coverage: 0.5 with a colour alpha of 128 gives about 0.25.
    alpha = std::min(1.0f, alpha * channel(c, 0) / 255.0f);
    const uint32_t d = r.get(x, y);
    const float da = channel(d, 0) / 255.0f;
    const float oa = alpha + da * (1.0f - alpha);
    auto mix = [&](int shift) {
        if (oa <= 0.0f) {
            return uint8_t(0);
        }
        // Each colour is weighted by its share of the result, then divided by the result's alpha
        // to stay straight. White at 0.5 over opaque black gives 127.5, stored as 127.
        const float v = (channel(c, shift) * alpha + channel(d, shift) * da * (1.0f - alpha)) / oa;
        return uint8_t(std::clamp(v, 0.0f, 255.0f));
    };
    r.set(x, y, rgba(mix(24), mix(16), mix(8), uint8_t(oa * 255.0f + 0.5f)));
}

struct TextPen::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

TextPen::TextPen() : m_face(new Face)
{
    if (FT_Init_FreeType(&m_face->library) != 0) {
        m_face->library = nullptr;
        return;
    }
    if (FT_New_Face(m_face->library, kFontFile, 0, &m_face->face) != 0 &&
        FT_New_Face(m_face->library, kFallbackFontFile, 0, &m_face->face) != 0) {
        m_face->face = nullptr;
    }
}

TextPen::~TextPen()
{
    // The face belongs to the library, so it must be released first.
    if (m_face->face) {
        FT_Done_Face(m_face->face);
    }
    if (m_face->library) {
        FT_Done_FreeType(m_face->library);
    }
    delete m_face;
}

int TextPen::width(const std::string& text, int pixels)
{
    return run(nullptr, text, pixels, 0, 0, 0);
}

int TextPen::capHeight(int pixels)
{
    FT_Face face = m_face->face;
    if (!face || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0 ||
        FT_Load_Char(face, 'H', FT_LOAD_RENDER) != 0) {
        return 0;
    }
    return face->glyph->bitmap_top;
}

void TextPen::draw(Raster& r, const std::string& text, int pixels, int x, int baseline, uint32_t c)
{
    run(&r, text, pixels, x, baseline, c);
}

void TextPen::drawCentred(Raster& r, const std::string& text, int pixels, int cx, int baseline, uint32_t c)
{
    draw(r, text, pixels, cx - width(text, pixels) / 2, baseline, c);
}

int TextPen::run(Raster* r, const std::string& text, int pixels, int x, int baseline, uint32_t c)
{
    FT_Face face = m_face->face;
    if (!face || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) {
        return 0;
    }
    int pen = x;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot glyph = face->glyph;
        // A null raster means measuring only; the pen still advances.
        if (r) {
            for (unsigned row = 0; row < glyph->bitmap.rows; ++row) {
                for (unsigned col = 0; col < glyph->bitmap.width; ++col) {
                    const uint8_t coverage = glyph->bitmap.buffer[row * unsigned(glyph->bitmap.pitch) + col];
                    blendPixel(*r, pen + glyph->bitmap_left + int(col),
                               baseline - glyph->bitmap_top + int(row), c, coverage / 255.0f);
                }
            }
        }
        // FreeType gives the advance in 64ths of a pixel, so 640 moves the pen by 10.
        pen += int(glyph->advance.x >> 6);
    }
    return pen - x;
}

TextPen& pen()
{
    static TextPen instance;
    return instance;
}

} // namespace assetgen
