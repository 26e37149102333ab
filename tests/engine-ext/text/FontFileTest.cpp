/*
 * Checks how BitmapFontData reads text font files and how glyph look-up and FontStyle behave,
 * without a GL context. The fixture points the Resources root at a temporary directory; write()
 * puts a small font file there and returns its path for parse(). The parse() calls pass false, so
 * the page image named in the header is never needed. The last two tests use no files: they fill a
 * font by hand or only compare styles.
 */
#include "engine-ext/text/BitmapFontData.h"
#include "engine-ext/text/FontStyle.h"

#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fstream>

using cocos2d::BitmapFontData;
using cocos2d::BitmapGlyph;

namespace {

class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override { qvutil::setLocationRoot(qvutil::Resources, dir.path()); }
    // The root is global to the process, so it is set back to the build's resources for tests that
    // run later.
    void TearDown() override { qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR); }

    qvutil::FilePath write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned. Binary mode keeps the line feeds as they are.
        std::ofstream(dir.path() + "/" + name, std::ios::binary) << text;
        return qvutil::FilePath(name, qvutil::Resources);
    }

    vhtest::TempDir dir;
};

// Padding is 4 on all four sides; the offsets and advances expected below are worked out from it.
const char* kHeader = "info face=\"Test\" size=32 bold=0 padding=4,4,4,4 spacing=2,2\n"
                      "common lineHeight=40 base=30 scaleW=256 scaleH=256 pages=1\n"
                      "page id=0 file=\"test_0.png\"\n";

} // namespace

TEST_F(FontFileTest, ReadsGlyphsWithPaddingApplied)
{
    BitmapFontData font;
    font.parse(write("a.fnt", std::string(kHeader) +
                                  "chars count=1\n"
                                  "char id=65 x=10 y=20 width=30 height=40 xoffset=2 yoffset=-3 "
                                  "xadvance=20 page=0 chnl=2\n"),
               false);
    EXPECT_EQ(font.size, 32);
    EXPECT_EQ(font.lineHeight, 40);
    EXPECT_EQ(font.base, 30);
    EXPECT_EQ(font.paddingUp, 4);
    EXPECT_EQ(font.paddingLeft, 4);
    const BitmapGlyph* a = font.findGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->valid);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->y, 20);
    EXPECT_EQ(a->width, 30);
    EXPECT_EQ(a->height, 40);
    // The left padding is taken off: 2 - 4 = -2. The vertical offset below stays as written.
    EXPECT_EQ(a->xOffset, -2);
    EXPECT_EQ(a->yOffset, -3);
    EXPECT_EQ(a->xAdvance, 28); // the label's pen advance is 28 - 2 x 4 = 20
    EXPECT_EQ(a->padding, 4);
    EXPECT_EQ(a->channel, 2);
    // Size, line height and base come from the header lines; each glyph carries a copy of its
    // font's values.
    EXPECT_EQ(a->size, 32);
    EXPECT_EQ(a->lineHeight, 40);
    EXPECT_EQ(a->base, 30);
    EXPECT_FALSE(font.isLoaded()); // no page texture without loading pages
}

TEST_F(FontFileTest, CountLinesDoNotMatterAndLaterLinesReplaceEarlierOnes)
{
    const std::string body = "char id=66 x=1 width=5 height=6 xadvance=7\n"
                             "char id=66 x=2 width=5 height=6 xadvance=9\n"
                             "kerning first=65 second=66 amount=-1\n"
                             "kerning first=65 second=66 amount=-3\n"
                             "char id=67 x=3"; // the last line has no line feed
    BitmapFontData with;
    with.parse(write("with.fnt", std::string(kHeader) + "chars count=3\nkernings count=2\n" + body), false);
    BitmapFontData without;
    without.parse(write("without.fnt", std::string(kHeader) + body), false);

    for (const BitmapFontData* font : {&with, &without}) {
        // Three char lines give two glyphs, as the second line for 66 replaces the first. The
        // stated count of 3 changes nothing.
        ASSERT_EQ(font->glyphs.size(), 2u);
        EXPECT_EQ(font->findGlyph('B')->x, 2);
        // The later advance plus padding on both sides: 9 + 2 x 4 = 17.
        EXPECT_EQ(font->findGlyph('B')->xAdvance, 17);
        EXPECT_EQ(font->getKerning('A', 'B'), -3);
        // Kerning belongs to an ordered pair; a pair that is not listed gives 0.
        EXPECT_EQ(font->getKerning('B', 'A'), 0);
        ASSERT_NE(font->findGlyph('C'), nullptr);
        EXPECT_EQ(font->findGlyph('C')->width, 0); // missing keys stay 0
    }
}

TEST_F(FontFileTest, NumbersBeyondTheBoundAreIgnored)
{
    // Padding and glyph values too large to add without overflowing count as missing.
    BitmapFontData font;
    // The width is 2^24 + 1, so the bound is no higher than 2^24. The offset and advance are the
    // extreme 32-bit values, which would overflow once padding is subtracted or added.
    font.parse(write("big.fnt",
                     "info size=99999999999 padding=8,9999999999,8,8\n"
                     "char id=65 xoffset=-2147483648 xadvance=2147483647 width=16777217 height=5\n"),
               false);
    EXPECT_EQ(font.size, 0);
    EXPECT_EQ(font.paddingUp, 8);
    EXPECT_EQ(font.paddingRight, 0); // reading stops at the refused value
    EXPECT_EQ(font.paddingLeft, 0);
    const BitmapGlyph* a = font.findGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->xOffset, 0);
    EXPECT_EQ(a->xAdvance, 0);
    EXPECT_EQ(a->width, 0);
    // A refused value costs only its own key: the height after it on the line is still read,
    // whereas the padding list above ends at the refused number.
    EXPECT_EQ(a->height, 5);
}

TEST_F(FontFileTest, MissingFilesGiveNoFont)
{
    BitmapFontData font(qvutil::FilePath("none.fnt", qvutil::Resources));
    EXPECT_TRUE(font.glyphs.empty());
    // The constructor leaves an empty font object, while getShared() reports the same missing file
    // as null.
    EXPECT_EQ(BitmapFontData::getShared(qvutil::FilePath("none.fnt", qvutil::Resources)), nullptr);
}

TEST(GlyphLookUp, SoftHyphenReplacementAndMissingGlyphs)
{
    BitmapFontData font;
    BitmapGlyph hyphen;
    hyphen.valid = true;
    // The x values 7 and 9 serve only as marks that tell which glyph a look-up returned.
    hyphen.x = 7;
    font.glyphs['-'] = hyphen;
    BitmapGlyph replacement;
    replacement.valid = true;
    replacement.x = 9;

    // U+00AD has no glyph in this font, so the look-up gives that of '-', even with the last
    // argument false.
    EXPECT_EQ(cocos2d::lookUpGlyph(&font, 0xAD, false).x, 7);
    // U+0378 is unassigned: neither the font nor the rasteriser has it.
    EXPECT_FALSE(cocos2d::lookUpGlyph(&font, 0x0378, true).valid);
    // Added only now, so that the look-up above had no replacement to fall back on. With U+FFFD
    // present the last argument decides: true returns it, false gives an invalid glyph.
    font.glyphs[0xFFFD] = replacement;
    EXPECT_EQ(cocos2d::lookUpGlyph(&font, 0x0378, true).x, 9);
    EXPECT_FALSE(cocos2d::lookUpGlyph(&font, 0x0378, false).valid);
}

TEST(FontStyle, DefaultsOutlineConstructorAndEquality)
{
    const cocos2d::FontStyle plain;
    EXPECT_EQ(plain.size, 14);
    EXPECT_FLOAT_EQ(plain.alphaConfig[0], 0.45f);
    EXPECT_FLOAT_EQ(plain.outlineConfig[0], 0.65f);
    EXPECT_EQ(plain.color, cocos2d::Color3B(255, 255, 255));
    EXPECT_EQ(plain.program, nullptr);

    const qvutil::FilePath font("fonts/NotoSerif.fnt", qvutil::Resources);
    const cocos2d::FontStyle outlined(font, 20, true);
    // The outline flag alone sets margin and letter spacing to 2, which makes room for the outline
    // around each glyph.
    EXPECT_EQ(outlined.margin, 2);
    EXPECT_EQ(outlined.letterSpacing, 2);
    EXPECT_EQ(cocos2d::FontStyle(font, 20, false).margin, 0);

    cocos2d::FontStyle copy = outlined;
    EXPECT_EQ(copy, outlined);
    copy.shadowOffset[1] = -2.0f;
    EXPECT_NE(copy, outlined);
    // Undoes the shadow change, so that the font's location is the only difference in the next
    // comparison. Styles tell locations apart, although getShared() does not.
    copy = outlined;
    copy.font = qvutil::FilePath("fonts/NotoSerif.fnt", qvutil::SaveData);
    EXPECT_NE(copy, outlined);
}
