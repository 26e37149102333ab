// The pixels and the table of the native glyph atlas: glyphs that no bitmap font has, rendered
// by the platform's rasteriser, turned into distance fields and packed on shelves into one square
// alpha image (BitmapGlyph::kNativeAtlasSize on a side). This part holds no GL state;
// BitmapFontData uploads the pixels.
#pragma once

#include "engine-ext/text/BitmapGlyph.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace qvplatform {
struct GlyphBitmapInfo;
}

namespace cocos2d {

class NativeGlyphAtlas {
public:
    static constexpr int kSize = BitmapGlyph::kNativeAtlasSize;
    static constexpr int kGap = 2;
    static constexpr int kGlyphSize = 32;
    static constexpr int kPadding = 8;
    static constexpr int kChannel = 5;

    // An empty atlas `size` pixels on a side; the process-wide one (what the labels draw from) is
    // kSize on a side.
    explicit NativeGlyphAtlas(int size = kSize) : m_size(size) {}

    // The process-wide atlas.
    static NativeGlyphAtlas& shared();

    // The stored glyph of a code point, or null.
    const BitmapGlyph* find(uint32_t codePoint) const;

    // Makes the distance field of a rendered glyph, packs it and stores its record. Returns the
    // invalid record when the field does not fit in what is left of the atlas; a refused glyph
    // is not stored.
    BitmapGlyph add(uint32_t codePoint, const uint8_t* bitmap, const qvplatform::GlyphBitmapInfo& info);

    // Empties the table and clears the pixels. The packing position stays, so glyphs made after
    // a reset go after the last one placed before it.
    void reset();

    // size() x size() bytes, rows top first; empty until the first glyph.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    int size() const { return m_size; }
    size_t glyphCount() const { return m_glyphs.size(); }
    int cursorX() const { return m_x; }
    int cursorY() const { return m_y; }
    int shelfHeight() const { return m_shelfHeight; }

private:
    // Finds room for a w x h field; false when there is none.
    bool reserve(int w, int h, int* x, int* y);

    int m_size;
    std::map<uint32_t, BitmapGlyph> m_glyphs;
    std::vector<uint8_t> m_pixels;
    int m_x = kGap;
    int m_y = kGap;
    int m_shelfHeight = 0;
};

} // namespace cocos2d
