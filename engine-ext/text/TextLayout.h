// The layout of a bitmap label's text without any GL: measures the text, breaks it into lines
// (at newlines and at the line-break iterator's opportunities), truncates with an ellipsis or
// shrinks to fit, and fills the glyph quads (positions, texture coordinates, page indices and
// indices) that the label draws.
#pragma once

#include "engine-ext/text/BitmapGlyph.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

class BitmapFontData;
class LineBreakIterator;
struct FontStyle;

struct TextLayoutRequest {
    const BitmapFontData* font = nullptr;
    const FontStyle* style = nullptr;
    std::u32string codePoints;
    int alignment = 0; // row * 3 + column: rows top, middle, bottom; columns left, centre, right
    int overflow = 0;  // 0 clip, 1 ellipsis, 2 shrink, 3 wrap, 4 wrap with ellipsis
    int flags = 0;     // bit 0: as wide as the widest line
    float maxWidth = 0.0f;
    float maxHeight = 0.0f;
    std::function<BitmapGlyph(uint32_t)> glyphFor; // the label's glyph look-up
    LineBreakIterator* lineBreaker = nullptr;      // used by the wrapping modes
    int pageWidth = 1;                             // pixel size of the font's first page
    int pageHeight = 1;
};

class TextLayout {
public:
    enum Overflow { Clip = 0, Ellipsis = 1, Shrink = 2, Wrap = 3, WrapEllipsis = 4 };
    static constexpr uint32_t kNewline = 10;
    static constexpr uint32_t kSoftHyphen = 0xAD;
    static constexpr uint32_t kEllipsis = 0x2026;
    static constexpr int kAtlasSize = BitmapGlyph::kNativeAtlasSize;
    // Quads are addressed with 16-bit indices.
    static constexpr int kMaxQuads = 16384;

    void run(const TextLayoutRequest& request);

    int glyphCount = 0;
    bool truncated = false;
    std::vector<int> lineStarts;   // code point index of every line after the first
    std::vector<float> lineWidths; // every line, insets included, unshrunk
    float measuredWidth = 0.0f;
    float shrink = 1.0f;
    float width = 0.0f; // the content size
    float height = 0.0f;

    // Four vertices per quad: left-bottom, right-bottom, left-top, right-top.
    std::vector<float> positions;   // 3 per vertex
    std::vector<float> texCoords;   // 2 per vertex
    std::vector<float> pageIndices; // 1 per vertex
    std::vector<uint16_t> indices;  // 6 per quad

private:
    void measure(const TextLayoutRequest& request, float scale, float hInset, float vInset,
                 float lineAdvance);
};

} // namespace cocos2d
