// Signed distance fields of glyph coverage bitmaps, shared by the native glyph atlas and the
// build-time font generator. It uses no OpenGL, so the generator can compile it on its own.
//
// A coverage bitmap is rendered at four times the field's resolution. The field gets a margin of
// 32 bitmap pixels (8 field pixels) on every side and samples every fourth bitmap pixel; each
// field byte maps the distance to the glyph edge, clamped to the spread of 40 bitmap pixels, onto
// 0..255 with the edge at 127.5 and the inside above it.
#pragma once

#include <cstdint>
#include <vector>

namespace cocos2d {

struct DistanceField {
    static constexpr float kSpread = 40.0f;
    static constexpr int kRadius = 40;
    static constexpr int kScale = 4;
    static constexpr int kMargin = 32;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height bytes, rows top to bottom

    // Field size for a bitmap: (bitmap + 2 margins) / 4, integer division.
    static int fieldSize(int bitmapSize) { return (bitmapSize + 2 * kMargin) / kScale; }

    // A bitmap point is inside when it lies within the bitmap and its coverage byte has the top
    // bit set.
    static bool isInside(const uint8_t* bitmap, int width, int height, int px, int py);

    // The signed distance at one bitmap point by searching the square window of radius 40 around
    // it: positive inside, negative outside, at most 40 either way. Slow; kept as the reference
    // the fast path must equal.
    static float signedDistance(const uint8_t* bitmap, int width, int height, int px, int py);

    // Maps a signed distance to the stored byte.
    static uint8_t encode(float distance);

    // The whole field of a bitmap, computed with exact distance transforms; every byte equals
    // encode(signedDistance(bitmap, 4i - 30, 4j - 30)).
    static DistanceField build(const uint8_t* bitmap, int width, int height);

    // The same, by the reference search (for comparison).
    static DistanceField buildReference(const uint8_t* bitmap, int width, int height);
};

} // namespace cocos2d
