/*
 * Packs the distance fields of rendered glyphs left to right on shelves of one square image and
 * records where each went. Adding a glyph reserves room before building its field, so a refused
 * glyph changes nothing. It does not look the code point up first: adding one again takes new room
 * and replaces its record.
 */
#include "engine-ext/text/NativeGlyphAtlas.h"

#include "engine-ext/text/DistanceField.h"
#include "platform/glyphs/GlyphRasteriser.h"

#include <algorithm>

namespace cocos2d {

NativeGlyphAtlas& NativeGlyphAtlas::shared()
{
    static NativeGlyphAtlas atlas;
    return atlas;
}

// The pointer is into a std::map node, so later additions leave it valid; reset ends it.
const BitmapGlyph* NativeGlyphAtlas::find(uint32_t codePoint) const
{
    auto it = m_glyphs.find(codePoint);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

bool NativeGlyphAtlas::reserve(int w, int h, int* x, int* y)
{
    if (w + 2 * kGap > m_size || h + 2 * kGap > m_size) {
        return false;
    }
    int nx = m_x;
    int ny = m_y;
    int shelf = m_shelfHeight;
    // A full shelf starts a new one below it. With a size of 100, a pen at (80, 2) and a shelf 20
    // high, a field 30 wide goes to (2, 24).
    if (nx + w + kGap > m_size) {
        ny += shelf + kGap;
        nx = kGap;
        shelf = 0;
    }
    if (ny + h + kGap > m_size) {
        // Below the last shelf there is no room. Only when no stored glyph uses the pixels (after
        // a reset) may packing start again from the top.
        if (!m_glyphs.empty()) {
            return false;
        }
        nx = kGap;
        ny = kGap;
        shelf = 0;
    }
    *x = nx;
    *y = ny;
    // The cursor moves only on success; a smaller field may still fit after a refusal.
    m_x = nx + w;
    m_y = ny;
    m_shelfHeight = std::max(shelf, h);
    return true;
}

BitmapGlyph NativeGlyphAtlas::add(uint32_t codePoint, const uint8_t* bitmap,
                                  const qvplatform::GlyphBitmapInfo& info)
{
    if (!bitmap || info.width <= 0 || info.height <= 0) {
        return BitmapGlyph();
    }
    const int w = DistanceField::fieldSize(info.width);
    const int h = DistanceField::fieldSize(info.height);
    int x = 0;
    int y = 0;
    if (!reserve(w, h, &x, &y)) {
        return BitmapGlyph();
    }
    // The image is allocated with the first glyph that fits; reset zeroes it but keeps its size.
    if (m_pixels.empty()) {
        m_pixels.assign(size_t(m_size) * m_size, 0);
    }
    const DistanceField field = DistanceField::build(bitmap, info.width, info.height);
    for (int j = 0; j < field.height; ++j) {
        std::copy_n(&field.pixels[size_t(j) * field.width], field.width,
                    &m_pixels[size_t(y + j) * m_size + x]);
    }

    BitmapGlyph glyph;
    glyph.x = x;
    glyph.y = y;
    glyph.width = w;
    glyph.height = h;
    glyph.xOffset = info.xOffset;
    glyph.yOffset = info.yOffset;
    glyph.xAdvance = info.xAdvance;
    glyph.base = info.base;
    glyph.size = kGlyphSize;
    glyph.lineHeight = info.lineHeight + 2 * kPadding;
    glyph.padding = kPadding;
    glyph.page = BitmapGlyph::kNativePage;
    glyph.channel = kChannel;
    glyph.valid = true;
    m_glyphs[codePoint] = glyph;
    return glyph;
}

void NativeGlyphAtlas::reset()
{
    m_glyphs.clear();
    std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0));
}

} // namespace cocos2d
