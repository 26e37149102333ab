#include "platform/glyphs/GlyphRasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using qvplatform::GlyphBitmapInfo;
using qvplatform::renderGlyphBitmap;

TEST(GlyphRasteriser, RendersCoverageUpTo192WithQuarterPixelMetrics)
{
    GlyphBitmapInfo info;
    const uint8_t* bitmap = renderGlyphBitmap('H', &info);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_GT(info.width, 0);
    ASSERT_GT(info.height, 60); // a capital at a 128-pixel character height
    const std::vector<uint8_t> pixels(bitmap, bitmap + info.width * info.height);
    EXPECT_EQ(*std::max_element(pixels.begin(), pixels.end()), 192);
    for (uint8_t v : pixels) {
        ASSERT_EQ(v % 3, 0);
    }
    // Quarter pixels, with two margins of 8 in the advance and one taken off the offset.
    EXPECT_GT(info.xAdvance, 16 + 10);
    EXPECT_LT(info.xAdvance, 16 + 40);
    EXPECT_GE(info.xOffset, -8);
    EXPECT_LT(info.xOffset, 0);
    EXPECT_EQ(info.yOffset, 0); // sits on the baseline
    EXPECT_GT(info.base, 20);
    EXPECT_GT(info.lineHeight, info.base);

    GlyphBitmapInfo descender;
    ASSERT_NE(renderGlyphBitmap('p', &descender), nullptr);
    EXPECT_GT(descender.yOffset, 3);
}

TEST(GlyphRasteriser, GivesNoneForWhatItCannotDraw)
{
    GlyphBitmapInfo info;
    EXPECT_EQ(renderGlyphBitmap(' ', &info), nullptr);     // no pixels
    EXPECT_EQ(renderGlyphBitmap(0x1D11E, &info), nullptr); // beyond U+FFFF
    EXPECT_EQ(renderGlyphBitmap(0x0378, &info), nullptr);  // unassigned: no font has it
    EXPECT_EQ(renderGlyphBitmap('A', nullptr), nullptr);
}

TEST(GlyphRasteriser, FallbackFindsAFaceOnlyForCoveredCharacters)
{
    EXPECT_FALSE(qvplatform::findFallbackFontFace('A').file.empty());
    EXPECT_TRUE(qvplatform::findFallbackFontFace(0x0378).file.empty());
}
