// One glyph of a distance-field bitmap font or of the native glyph atlas: its rectangle in the
// texture, its placement against the pen in font pixels, and where the shader samples it.
#pragma once

#include <cstdint>

namespace cocos2d {

struct BitmapGlyph {
    // Page numbers from this one on lie in the native glyph atlas.
    static constexpr int kNativePage = 2;
    // The side of the square native glyph atlas in pixels. A glyph drawn at 128 pixels takes about
    // 48 x 48 there with its gaps, so the atlas holds every character the Japanese texts use (some
    // 850) at once.
    static constexpr int kNativeAtlasSize = 2048;
    // Channels above kAlphaChannel are the alpha of the native glyph atlas.
    static constexpr int kAlphaChannel = 3;

    int32_t x = 0; // left edge in the texture, pixels, top-left origin
    int32_t y = 0; // top edge
    int32_t width = 0;
    int32_t height = 0;
    int32_t xOffset = 0;  // rectangle's left edge from the pen, font pixels
    int32_t yOffset = 0;  // with padding: the lower edge lies yOffset + padding below the baseline
    int32_t xAdvance = 0; // pen advance plus twice the padding
    int32_t size = 0;     // pixel size the glyph was made at
    int32_t lineHeight = 0;
    int32_t base = 0;
    int32_t padding = 0; // empty margin around the glyph inside the rectangle
    int32_t page = 0;
    int32_t channel = 0; // 0 red, 1 green, 2 blue, 3 alpha of the first page; above: native atlas
    bool valid = false;  // false (with every field 0) stands for no glyph

    bool hasPixels() const { return width > 0 && height > 0; }
    bool isNative() const { return page >= kNativePage; }
};

} // namespace cocos2d
