/*
 * Checks the quads, line starts and sizes a layout run yields for a made-up font with round
 * measures, so that the expected values can be worked out by hand. The fixture fills the font, the
 * style and the line breaker before each test; run() builds a request from them, and the static
 * helpers read the flat position and texture arrays back by quad number. A test that changes the
 * font, as the kerning one does, has to do so before run(). Vertical positions grow upwards from 0
 * at the bottom of the text box.
 */
#include "engine-ext/text/TextLayout.h"

#include "engine-ext/text/BitmapFontData.h"
#include "engine-ext/text/FontStyle.h"
#include "engine-ext/text/LineBreakIterator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using cocos2d::BitmapGlyph;
using cocos2d::TextLayout;
using cocos2d::TextLayoutRequest;

namespace {

// The glyph cells repeat after 256 codes, so the ellipsis is recognised by its low byte, 0x26. '&'
// would share that cell, but this font has no such glyph.
constexpr uint32_t kEllipsisQuad = 0x2026 & 0xFF;

// A font of size 32 with padding 8 on every side whose printable glyphs are all 20 font pixels
// wide and advance 20: at style size 32 one glyph is 20 pixels and the insets are 4.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font.size = 32;
        // Less the padding above and below, a line is 60 - 16 = 44 high, and the base at 34 leaves
        // 44 - 34 = 10 as the descent. The vertical sums in the tests rest on these two numbers.
        font.lineHeight = 60;
        font.base = 34;
        font.paddingLeft = font.paddingRight = font.paddingUp = font.paddingDown = 8;
        for (uint32_t c = 'a'; c <= 'z'; ++c) {
            // Width and advance both include the padding on two sides: 36 - 16 = 20.
            add(c, 36, 50, 36);
        }
        add('-', 36, 20, 36);
        add(0x2026, 36, 20, 36);
        add(' ', 0, 0, 36);
        // An advance of 16 is padding alone, so a newline takes 16 - 16 = 0 pixels and does not
        // push the line it starts to the right.
        add('\n', 0, 0, 16);
        style.size = 32;

        std::ifstream in(std::string(VH_RESOURCE_DIR) + "/framework/l10n/line.brk", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        cocos2d::BreakRuleData rules;
        // A fatal failure in SetUp skips the test body, so no test runs on a breaker without
        // rules.
        ASSERT_TRUE(rules.loadFromMemory(bytes.data(), bytes.size()));
        breaker = cocos2d::LineBreakIterator(rules);
    }

    void add(uint32_t code, int width, int height, int advance)
    {
        BitmapGlyph g;
        // A 16 by 16 grid with steps of 40 gives each low byte its own corner, which quadCode()
        // turns back into the code: 'b' (98) lies at x = 2 * 40 = 80 and y = 6 * 40 = 240.
        g.x = int(code % 16) * 40;
        g.y = int(code / 16 % 16) * 40;
        g.width = width;
        g.height = height;
        g.xOffset = -8;
        g.yOffset = 0;
        g.xAdvance = advance;
        g.size = 32;
        g.padding = 8;
        g.valid = true;
        font.glyphs[code] = g;
    }

    // A maximum of 0 leaves that direction unlimited.
    TextLayout run(const std::u32string& text, int overflow, float maxWidth = 0.0f, float maxHeight = 0.0f,
                   int alignment = 0, int flags = 0)
    {
        TextLayoutRequest r;
        r.font = &font;
        r.style = &style;
        r.codePoints = text;
        r.overflow = overflow;
        r.maxWidth = maxWidth;
        r.maxHeight = maxHeight;
        r.alignment = alignment;
        r.flags = flags;
        r.glyphFor = [this](uint32_t c) {
            // A soft hyphen borrows the glyph of '-'. For a code the font lacks, a default glyph
            // goes back, which the layout skips.
            const BitmapGlyph* g = font.findGlyph(c == 0xAD ? '-' : c);
            return g ? *g : BitmapGlyph();
        };
        r.lineBreaker = &breaker;
        r.pageWidth = 640;
        r.pageHeight = 640;
        TextLayout layout;
        layout.run(r);
        return layout;
    }

    // A quad takes twelve floats, three for each of four vertices. The first vertex is the lower
    // left one and the second carries the right edge.
    static float quadLeft(const TextLayout& l, int q) { return l.positions[size_t(q) * 12]; }
    static float quadBottom(const TextLayout& l, int q) { return l.positions[size_t(q) * 12 + 1]; }
    static float quadWidth(const TextLayout& l, int q)
    {
        return l.positions[size_t(q) * 12 + 3] - l.positions[size_t(q) * 12];
    }
    // The code point a quad shows (its low byte), told by its texture coordinates.
    static uint32_t quadCode(const TextLayout& l, int q)
    {
        // Adding a half before the cut to int absorbs the rounding of the division by 640. The row
        // comes from element 5, the top v of the third vertex, since the first vertex holds the
        // bottom v, which includes the glyph's height.
        const int x = int(l.texCoords[size_t(q) * 8] * 640.0f + 0.5f);
        const int y = int(l.texCoords[size_t(q) * 8 + 5] * 640.0f + 0.5f);
        return uint32_t(y / 40 * 16 + x / 40);
    }

    cocos2d::BitmapFontData font;
    cocos2d::FontStyle style;
    cocos2d::LineBreakIterator breaker;
};

} // namespace

TEST_F(TextLayoutTest, EmptyTextHasNoQuadsAndThePaddingAsSize)
{
    const TextLayout l = run(U"", TextLayout::Clip);
    EXPECT_EQ(l.glyphCount, 0);
    // Without glyphs the full padding counts on both sides, 8 + 8, not the two insets of 4.
    EXPECT_FLOAT_EQ(l.width, 16.0f);
    EXPECT_FLOAT_EQ(l.height, 16.0f);
}

TEST_F(TextLayoutTest, OneLineQuadsAndMetrics)
{
    const TextLayout l = run(U"a b", TextLayout::Clip);
    // The space moves the pen on by 20 but gets no quad.
    ASSERT_EQ(l.glyphCount, 2);
    EXPECT_FLOAT_EQ(l.width, 60.0f + 8.0f);  // two glyphs, the space between, two insets
    EXPECT_FLOAT_EQ(l.height, 44.0f + 8.0f); // line height without padding, two insets
    EXPECT_FLOAT_EQ(quadLeft(l, 0), 4.0f - 8.0f);
    EXPECT_FLOAT_EQ(quadLeft(l, 1), 4.0f - 8.0f + 40.0f);
    EXPECT_FLOAT_EQ(quadWidth(l, 0), 36.0f);
    // Baseline: height - inset - line advance + descent = 52 - 4 - 44 + 10; the quad's lower
    // edge lies the padding below it.
    EXPECT_FLOAT_EQ(quadBottom(l, 0), 14.0f - 8.0f);
    EXPECT_EQ(quadCode(l, 1), uint32_t('b'));
    const std::vector<uint16_t> second(l.indices.begin() + 6, l.indices.begin() + 12);
    // The second quad owns vertices 4 to 7; its two triangles share the edge from 5 to 6.
    EXPECT_EQ(second, (std::vector<uint16_t>{4, 5, 6, 5, 6, 7}));
    EXPECT_FLOAT_EQ(l.texCoords[1], float(int('a') / 16 % 16 * 40 + 50) / 640.0f); // bottom v
}

TEST_F(TextLayoutTest, KerningAppliesBetweenGlyphsOfALine)
{
    font.kernings['a']['b'] = -4;
    const TextLayout l = run(U"ab", TextLayout::Clip);
    // The advance of 20 less the kerning of 4.
    EXPECT_FLOAT_EQ(quadLeft(l, 1) - quadLeft(l, 0), 16.0f);
}

TEST_F(TextLayoutTest, EllipsisModeTruncatesAndEndsWithTheEllipsis)
{
    // 92 pixels available: four glyphs would fit, three leave room for the ellipsis.
    const TextLayout l = run(U"abcdefghij", TextLayout::Ellipsis, 100.0f);
    EXPECT_TRUE(l.truncated);
    ASSERT_EQ(l.glyphCount, 4);
    EXPECT_EQ(quadCode(l, 2), uint32_t('c'));
    EXPECT_EQ(quadCode(l, 3), kEllipsisQuad);
    // The box width is reported, not the 4 * 20 + 8 = 88 pixels the line takes up.
    EXPECT_FLOAT_EQ(l.width, 100.0f);

    // With no width limit, it is the newline that cuts the text here: the ellipsis stands for the
    // lost second line, whereas Clip drops that line without a mark.
    const TextLayout newline = run(U"ab\ncd", TextLayout::Ellipsis);
    ASSERT_EQ(newline.glyphCount, 3);
    EXPECT_EQ(quadCode(newline, 2), kEllipsisQuad);

    EXPECT_EQ(run(U"ab\ncd", TextLayout::Clip).glyphCount, 2);
}

TEST_F(TextLayoutTest, WrapBreaksAtOpportunitiesAndInsideOverlongWords)
{
    const TextLayout words = run(U"aaa bbb ccc", TextLayout::Wrap, 100.0f);
    EXPECT_EQ(words.glyphCount, 9);
    // Line starts are indices into the text. "aaa " takes 80 of the 92 pixels and the next letter
    // would need 100, so the break falls before index 4. The widths leave out the space at the
    // line's end: 60 + 8 = 68.
    EXPECT_EQ(words.lineStarts, (std::vector<int>{4, 8}));
    EXPECT_EQ(words.lineWidths, (std::vector<float>{68.0f, 68.0f, 68.0f}));
    EXPECT_FLOAT_EQ(quadLeft(words, 3), quadLeft(words, 0));
    EXPECT_FLOAT_EQ(quadBottom(words, 0) - quadBottom(words, 3), 44.0f);
    EXPECT_FLOAT_EQ(words.height, 3 * 44.0f + 8.0f);

    const TextLayout word = run(U"abcdefgh", TextLayout::Wrap, 100.0f);
    EXPECT_EQ(word.glyphCount, 8);
    // There is no opportunity inside the word, so it is cut where the fifth letter no longer fits.
    EXPECT_EQ(word.lineStarts, (std::vector<int>{4}));

    const TextLayout newline = run(U"ab\ncd", TextLayout::Wrap);
    EXPECT_EQ(newline.glyphCount, 4);
    // The second line starts at the newline itself, index 2, and not at 'c'. The newline has no
    // quad and no width, so 'c' still lines up with 'a'.
    EXPECT_EQ(newline.lineStarts, (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(quadLeft(newline, 2), quadLeft(newline, 0));
}

TEST_F(TextLayoutTest, OpportunitiesOnCharactersWithoutGlyphsStillBreak)
{
    // The opportunity before U+0378 (no glyph) moves to the next glyph, and the one after "bb "
    // still counts.
    const TextLayout l = run(U"aa \u0378bb cc", TextLayout::Wrap, 100.0f);
    // The skipped character keeps its index 3, which is why the first 'b' is at 4 and the first
    // 'c' at 7.
    EXPECT_EQ(l.lineStarts, (std::vector<int>{4, 7}));
    EXPECT_EQ(l.glyphCount, 6);
}

TEST_F(TextLayoutTest, MaxHeightDropsOrTruncatesLines)
{
    // Two lines fit in 100 pixels (8 + 44 + 44).
    const TextLayout dropped = run(U"aaa bbb ccc", TextLayout::Wrap, 100.0f, 100.0f);
    // The third line would need 140 pixels. Plain wrapping leaves it out without setting the
    // truncated flag.
    EXPECT_EQ(dropped.glyphCount, 6);
    EXPECT_FALSE(dropped.truncated);
    EXPECT_FLOAT_EQ(dropped.height, 100.0f);

    const TextLayout ellipsis = run(U"aaa bbb ccc", TextLayout::WrapEllipsis, 100.0f, 100.0f);
    // "bbb" and the ellipsis take 80 of 92 pixels, so no letter has to give way: 3 + 3 + 1 quads.
    ASSERT_EQ(ellipsis.glyphCount, 7);
    EXPECT_TRUE(ellipsis.truncated);
    EXPECT_EQ(quadCode(ellipsis, 5), uint32_t('b'));
    EXPECT_EQ(quadCode(ellipsis, 6), kEllipsisQuad);
}

TEST_F(TextLayoutTest, SoftHyphenShowsOnlyAtTheEndOfABrokenLine)
{
    const TextLayout inside = run(U"ab\u00ADcd", TextLayout::Wrap);
    EXPECT_EQ(inside.glyphCount, 4);
    EXPECT_EQ(quadCode(inside, 2), uint32_t('c'));
    // Inside a line the soft hyphen adds neither a quad nor an advance.
    EXPECT_FLOAT_EQ(quadLeft(inside, 2) - quadLeft(inside, 1), 20.0f);

    const TextLayout broken = run(U"aaa\u00ADbbbb", TextLayout::Wrap, 100.0f);
    // The hyphen has to fit on the line it ends: 60 + 20 = 80 of 92. It is index 3 of the text, so
    // the next line starts at 4.
    EXPECT_EQ(broken.lineStarts, (std::vector<int>{4}));
    ASSERT_EQ(broken.glyphCount, 8);
    EXPECT_EQ(quadCode(broken, 3), uint32_t('-'));
}

TEST_F(TextLayoutTest, ShrinkScalesALongLineIntoTheBox)
{
    const TextLayout l = run(U"abcdefghij", TextLayout::Shrink, 100.0f);
    ASSERT_EQ(l.glyphCount, 10);
    // The ten glyphs and two insets need 208 pixels; the box gives 100 less the full padding of
    // 16, so k is 84 / 208, about 0.404.
    const float k = (100.0f - 16.0f) / 208.0f;
    EXPECT_FLOAT_EQ(l.shrink, k);
    EXPECT_FLOAT_EQ(l.width, 100.0f);
    EXPECT_FLOAT_EQ(quadWidth(l, 0), 36.0f * k);
    EXPECT_NEAR(quadLeft(l, 9), (4.0f + 9 * 20.0f - 8.0f) * k, 0.01f);

    // Centred lines start by their own scaled width.
    const TextLayout two = run(U"abcdefghij\nab", TextLayout::Shrink, 100.0f, 0.0f, 1);
    ASSERT_EQ(two.glyphCount, 12);
    const float k2 = two.shrink;
    // The second line is 2 * 20 + 8 = 48 wide before scaling. Inset and padding shrink with it,
    // but the box width of 100 does not.
    EXPECT_NEAR(quadLeft(two, 10), (100.0f - 48.0f * k2) * 0.5f + 4.0f * k2 - 8.0f * k2, 0.01f);
}

TEST_F(TextLayoutTest, AlignmentAndWidestLineFlag)
{
    const TextLayout centre = run(U"ab", TextLayout::Wrap, 200.0f, 0.0f, 1);
    EXPECT_FLOAT_EQ(quadLeft(centre, 0), (200.0f - 48.0f) * 0.5f + 4.0f - 8.0f);
    const TextLayout right = run(U"ab", TextLayout::Wrap, 200.0f, 0.0f, 2);
    EXPECT_FLOAT_EQ(quadLeft(right, 0), 200.0f - 48.0f + 4.0f - 8.0f);
    EXPECT_FLOAT_EQ(right.width, 200.0f);
    // Flag 1 reports the widest line, 40 + 8, in place of the box width.
    EXPECT_FLOAT_EQ(run(U"ab", TextLayout::Wrap, 200.0f, 0.0f, 0, 1).width, 48.0f);

    // Bottom row in a taller box: the single baseline sits the inset and descent above 0.
    const TextLayout bottom = run(U"a", TextLayout::Wrap, 200.0f, 300.0f, 6);
    EXPECT_FLOAT_EQ(quadBottom(bottom, 0), 4.0f + 10.0f - 8.0f);
    const TextLayout top = run(U"a", TextLayout::Wrap, 200.0f, 300.0f, 0);
    EXPECT_FLOAT_EQ(quadBottom(top, 0), 300.0f - 4.0f - 44.0f + 10.0f - 8.0f);
}

TEST_F(TextLayoutTest, GlyphsNobodyHasAreSkipped)
{
    const TextLayout l = run(U"a\u0378b", TextLayout::Clip);
    EXPECT_EQ(l.glyphCount, 2);
    // The missing character leaves no gap: the letters are one advance apart.
    EXPECT_FLOAT_EQ(quadLeft(l, 1) - quadLeft(l, 0), 20.0f);
}
