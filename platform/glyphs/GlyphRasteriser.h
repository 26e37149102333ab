// The native glyph rasteriser: draws one character that the game's bitmap fonts lack with a
// system font that can show it. fontconfig picks the fallback face (a Japanese one for Han, kana
// and full-width characters) and FreeType renders the glyph at a character height of 128
// pixels; the metrics come already divided by 4, the reduction the distance-field atlas applies
// to the bitmap.
#pragma once

#include <cstdint>
#include <string>

namespace qvplatform {

// The metrics of a rendered glyph. width and height are bitmap pixels; the others are quarter
// pixels (distance-field pixels), with the margins of the glyph atlas already in: xAdvance
// includes two margins of 8 and xOffset has one margin taken off.
struct GlyphBitmapInfo {
    int width = 0;
    int height = 0;
    int xAdvance = 0;
    int xOffset = 0;
    int yOffset = 0; // depth of the glyph's lower edge below the baseline
    int base = 0;    // ascent
    int lineHeight = 0;
};

// The system font that fallback picks for a character.
struct FallbackFace {
    std::string file; // empty when no installed font has the character
    int index = 0;    // face index inside a font collection
};

// Renders a code point. Returns the coverage bitmap (width x height bytes, rows from the top,
// no gaps, 0 empty to 192 fully covered) and fills info, or returns null: for code points above
// U+FFFF, characters without pixels (a space) and characters no installed font has. The
// bitmap stays valid until the next call. Main thread only.
const uint8_t* renderGlyphBitmap(uint32_t codePoint, GlyphBitmapInfo* info);

// The font face the system's fallback chooses for a code point.
FallbackFace findFallbackFontFace(uint32_t codePoint);

} // namespace qvplatform
