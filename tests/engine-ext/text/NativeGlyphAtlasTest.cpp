#include "engine-ext/text/NativeGlyphAtlas.h"

#include "platform/glyphs/GlyphRasteriser.h"

#include <gtest/gtest.h>

#include <vector>

using cocos2d::BitmapGlyph;
using cocos2d::NativeGlyphAtlas;

namespace {

// A solid bitmap whose field is fieldSize x fieldSize.
struct FakeGlyph {
    explicit FakeGlyph(int fieldSize)
    {
        info.width = fieldSize * 4 - 64;
        info.height = fieldSize * 4 - 64;
        info.xAdvance = 30;
        info.xOffset = -6;
        info.yOffset = 3;
        info.base = 26;
        info.lineHeight = 34;
        pixels.assign(size_t(info.width) * info.height, 192);
    }
    qvplatform::GlyphBitmapInfo info;
    std::vector<uint8_t> pixels;
};

// The packing is shown on a small atlas; the labels' own is larger.
constexpr int kTestSize = 512;

} // namespace

TEST(NativeGlyphAtlas, PacksOnShelvesAndFillsTheRecord)
{
    NativeGlyphAtlas atlas(kTestSize);
    FakeGlyph tall(60);
    FakeGlyph wide(100);
    const BitmapGlyph first = atlas.add('A', tall.pixels.data(), tall.info);
    ASSERT_TRUE(first.valid);
    EXPECT_EQ(first.x, 2);
    EXPECT_EQ(first.y, 2);
    EXPECT_EQ(first.width, 60);
    EXPECT_EQ(first.height, 60);
    EXPECT_EQ(first.size, 32);
    EXPECT_EQ(first.padding, 8);
    EXPECT_EQ(first.page, 2);
    EXPECT_EQ(first.channel, 5);
    EXPECT_EQ(first.lineHeight, 34 + 16);
    EXPECT_EQ(first.xAdvance, 30);
    EXPECT_EQ(first.xOffset, -6);
    EXPECT_EQ(first.yOffset, 3);
    EXPECT_EQ(first.base, 26);
    ASSERT_EQ(atlas.pixels().size(), 512u * 512u);
    EXPECT_GT(atlas.pixels()[size_t(2 + 30) * 512 + 2 + 30], 127); // the middle is inside
    EXPECT_EQ(atlas.pixels()[0], 0);

    // Four 100-wide fields fit beside it (62 + 400 + 2 <= 512); the fifth starts a new shelf
    // two pixels below the tallest field of the first.
    for (int i = 0; i < 4; ++i) {
        const BitmapGlyph g = atlas.add('B' + i, wide.pixels.data(), wide.info);
        EXPECT_EQ(g.x, 62 + 100 * i);
        EXPECT_EQ(g.y, 2);
    }
    const BitmapGlyph next = atlas.add('Z', tall.pixels.data(), tall.info);
    EXPECT_EQ(next.x, 2);
    EXPECT_EQ(next.y, 2 + 100 + 2);
    ASSERT_NE(atlas.find('C'), nullptr);
    EXPECT_EQ(atlas.find('C')->x, 162);
    EXPECT_EQ(atlas.find('Y'), nullptr);
}

TEST(NativeGlyphAtlas, AFullAtlasRefusesGlyphsInsteadOfWritingPastItsEnd)
{
    NativeGlyphAtlas atlas(kTestSize);
    FakeGlyph big(100);
    int placed = 0;
    for (uint32_t code = 1; code <= 40; ++code) {
        const BitmapGlyph g = atlas.add(code, big.pixels.data(), big.info);
        if (!g.valid) {
            EXPECT_EQ(atlas.find(code), nullptr);
            continue;
        }
        ++placed;
        EXPECT_LE(g.x + g.width, 512);
        EXPECT_LE(g.y + g.height, 512);
    }
    EXPECT_EQ(placed, 25); // five shelves of five
    EXPECT_EQ(atlas.pixels().size(), 512u * 512u);

    FakeGlyph huge(600);
    EXPECT_FALSE(atlas.add(100, huge.pixels.data(), huge.info).valid);
}

TEST(NativeGlyphAtlas, ResetKeepsThePackingPositionUntilTheAtlasRunsOut)
{
    NativeGlyphAtlas atlas(kTestSize);
    FakeGlyph g(40);
    atlas.add('a', g.pixels.data(), g.info);
    atlas.add('b', g.pixels.data(), g.info);
    atlas.reset();
    EXPECT_EQ(atlas.find('a'), nullptr);
    EXPECT_EQ(atlas.glyphCount(), 0u);
    for (uint8_t v : atlas.pixels()) {
        ASSERT_EQ(v, 0);
    }
    // Made again after the reset, a glyph goes after the last one placed before it.
    const BitmapGlyph again = atlas.add('a', g.pixels.data(), g.info);
    EXPECT_EQ(again.x, 82);
    EXPECT_EQ(again.y, 2);

    // Once the atlas is full, a reset lets packing start over from the top.
    FakeGlyph big(100);
    while (atlas.add(0x1000 + uint32_t(atlas.glyphCount()), big.pixels.data(), big.info).valid) {
    }
    atlas.reset();
    const BitmapGlyph restart = atlas.add('c', big.pixels.data(), big.info);
    ASSERT_TRUE(restart.valid);
    EXPECT_EQ(restart.x, 2);
    EXPECT_EQ(restart.y, 2);
}
