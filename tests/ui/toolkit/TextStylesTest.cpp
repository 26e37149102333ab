// The default text styles: the table is filled once, the severity styles differ from the body
// style only in colour, every style is outlined with margin 2 and an advance of 0 (regular) or 1
// (bold), the derived colours are clamped and truncated, and copies keep their values.
#include "ui/toolkit/TextStyles.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vhui::TextStyles;

// The instance is shared by the whole process, so a change made through one pointer is seen by
// later callers. The marker value 99 shows that a second getInstance does not fill the table
// again. After setInstance(nullptr) the next call builds a fresh instance with size 26, which also
// keeps the marker from reaching the other tests.
TEST(TextStyles, TheSingletonIsFilledOnceAndKeptUntilReplaced)
{
    TextStyles* first = TextStyles::getInstance();
    first->sizes[0] = 99;
    EXPECT_EQ(TextStyles::getInstance(), first);
    EXPECT_EQ(TextStyles::getInstance()->sizes[0], 99);
    TextStyles::setInstance(nullptr);
    EXPECT_EQ(TextStyles::getInstance()->sizes[0], 26);
}

TEST(TextStyles, SeverityStylesDifferFromTheBodyStyleOnlyInColour)
{
    const TextStyles& styles = *TextStyles::getInstance();
    const cocos2d::Color3B expected[] = {
        {0, 255, 0}, {255, 255, 0}, {255, 101, 0}, {255, 0, 0}, {150, 150, 150}};
    for (int i = 12; i <= 16; ++i) {
        // A copy, because its colour is overwritten below; the shared table stays untouched.
        cocos2d::FontStyle style = styles.getStyle(i);
        EXPECT_EQ(style.color, expected[i - 12]) << i;
        // With the body colour put in, comparing the whole style checks all the fields that its
        // equality covers, not just a chosen few.
        style.color = styles.getStyle(9).color;
        EXPECT_EQ(style, styles.getStyle(9)) << i;
    }
    for (int severity = 0; severity <= 4; ++severity) {
        // Severity 0 is the body style 9, and 1 to 4 map to 12 to 15, for example 11 + 3 = 14.
        // Style 16, the grey one, is not reached by any of these severities.
        const int index = severity == 0 ? 9 : 11 + severity;
        EXPECT_EQ(styles.getTicketTextStyle(severity), styles.getStyle(index)) << severity;
    }
}

TEST(TextStyles, EveryStyleIsOutlinedWithTheAdvanceOfItsBase)
{
    const TextStyles& styles = *TextStyles::getInstance();
    // Both lists are indexed by style number. A new bold style has to be added to the first. The
    // second takes its length from StyleCount, so a size left out at the end becomes 0 and fails
    // the size check for a style that has a real size.
    const int boldStyles[] = {3, 4, 8, 10, 19, 21, 22, 23, 24};
    const int sizes[TextStyles::StyleCount] = {26, 22, 20, 20, 22, 20, 16, 16, 16, 20, 20, 20, 20,
                                               20, 20, 20, 20, 20, 20, 26, 22, 72, 48, 48, 32, 32};
    for (int i = 0; i < TextStyles::StyleCount; ++i) {
        const cocos2d::FontStyle& style = styles.getStyle(i);
        const bool bold = std::find(std::begin(boldStyles), std::end(boldStyles), i) != std::end(boldStyles);
        EXPECT_TRUE(style.useOutline) << i;
        EXPECT_EQ(style.margin, 2) << i;
        EXPECT_EQ(style.letterSpacing, bold ? 1 : 0) << i;
        EXPECT_EQ(style.size, sizes[i]) << i;
        EXPECT_EQ(style.alphaConfig[0], bold ? 0.5f : 0.43f) << i;
        EXPECT_EQ(style.outlineColor, cocos2d::Color3B(0, 0, 0)) << i;
        // The styles share the font held by the table, so none of them may carry a different one.
        EXPECT_TRUE(style.font == styles.font) << i;
    }
    EXPECT_EQ(styles.getStyle(4).color, cocos2d::Color3B(150, 150, 150));
    EXPECT_EQ(styles.getStyle(0).color, cocos2d::Color3B(230, 230, 230));
}

// The numbers here index the colour table, not the styles. The bytes are compared without
// tolerance, so rounding a fraction up instead of cutting it off would fail. Entries 34, 35 and 38
// have the same red, green and blue and differ in alpha alone.
TEST(TextStyles, DerivedColoursAreClampedAndTruncated)
{
    const TextStyles& styles = *TextStyles::getInstance();
    EXPECT_EQ(styles.getColor4(33), cocos2d::Color4B(160, 190, 255, 192));
    EXPECT_EQ(styles.getColor4(34), cocos2d::Color4B(42, 50, 76, 134));
    EXPECT_EQ(styles.getColor4(35), cocos2d::Color4B(42, 50, 76, 192));
    EXPECT_EQ(styles.getColor(37), cocos2d::Color3B(160, 190, 255));
    EXPECT_EQ(styles.getColor4(38), cocos2d::Color4B(42, 50, 76, 255));
    EXPECT_EQ(styles.getColor(3), cocos2d::Color3B(230, 230, 230));
    EXPECT_EQ(styles.getColor4(19), cocos2d::Color4B(128, 128, 255, 48));
}

TEST(TextStyles, ACopyKeepsItsStylesWhenTheSingletonIsReplaced)
{
    // Both the whole object and its style block are taken by value before the swap; a reference
    // would not show that copies stand on their own.
    const TextStyles copy = *TextStyles::getInstance();
    const vhui::FontStyleTable block = TextStyles::getInstance()->styles;
    auto* replacement = new TextStyles();
    replacement->initDefaults();
    // Changed after initDefaults, which would otherwise set the size back to 26.
    replacement->styles[0].size = 5;
    TextStyles::setInstance(replacement);
    EXPECT_EQ(TextStyles::getInstance()->getStyle(0).size, 5);
    EXPECT_EQ(copy.getStyle(0).size, 26);
    EXPECT_EQ(block[0].size, 26);
    // Drops the altered instance, so that a later test gets the defaults and not size 5.
    TextStyles::setInstance(nullptr);
}

} // namespace
