/*
 * Builds the default text table: a colour list, a regular and a bold base style, and the numbered
 * font styles made from them. The first getInstance() call installs an empty table in a
 * function-local slot and has initDefaults() fill it; setInstance() swaps in another.
 * initDefaults() works strictly in order, since derived colours read earlier entries, the base
 * styles read the colours and the font, and the numbered styles read the base styles and sizes.
 * Getters then read the finished arrays without checking the index.
 */
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <memory>

namespace vhui {

namespace {

// The slot owns the table. Being a function-local static, it is constructed on first use, so code
// running during static initialisation can already ask for the table.
std::unique_ptr<TextStyles>& textStylesSlot()
{
    static std::unique_ptr<TextStyles> table;
    return table;
}

// A product clamped to 0..255 and truncated toward zero.
uint8_t scaled(uint8_t value, float factor)
{
    // Clamping comes before the cast because a float outside the range of uint8_t has no defined
    // conversion: 191 * 1.5 = 286.5 becomes 255, while 107 * 1.5 = 160.5 becomes 160.
    const float product = std::clamp(float(value) * factor, 0.0f, 255.0f);
    return uint8_t(product);
}

} // namespace

cocos2d::FontStyle BaseTextStyle::makeFontStyle(int size) const
{
    return makeFontStyle(size, color);
}

cocos2d::FontStyle BaseTextStyle::makeFontStyle(int size, const cocos2d::Color3B& textColor) const
{
    cocos2d::FontStyle style(font, size, useOutline);
    style.color = textColor;
    style.alphaConfig[0] = alphaConfig[0];
    style.alphaConfig[1] = alphaConfig[1];
    style.outlineColor = outlineColor;
    style.outlineConfig[0] = outlineConfig[0];
    style.outlineConfig[1] = outlineConfig[1];
    // Set after the constructor, which gives an outlined style an advance of 2; this replaces it
    // with the base's own, 0 for regular and 1 for bold.
    style.letterSpacing = extraAdvance;
    return style;
}

cocos2d::Color3B ColorSet::rgb(int index) const
{
    // The index is not checked, so callers must stay within 0 to 39.
    const ColorEntry& entry = entries[size_t(index)];
    if (const auto* c3 = std::get_if<cocos2d::Color3B>(&entry)) {
        return *c3;
    }
    // The variant has just two alternatives, so once the Color3B test fails this get cannot throw.
    // The alpha is dropped.
    const cocos2d::Color4B& c4 = std::get<cocos2d::Color4B>(entry);
    return cocos2d::Color3B(c4.r, c4.g, c4.b);
}

cocos2d::Color4B ColorSet::rgba(int index) const
{
    const ColorEntry& entry = entries[size_t(index)];
    if (const auto* c4 = std::get_if<cocos2d::Color4B>(&entry)) {
        return *c4;
    }
    const cocos2d::Color3B& c3 = std::get<cocos2d::Color3B>(entry);
    return cocos2d::Color4B(c3.r, c3.g, c3.b, 255);
}

TextStyles* TextStyles::getInstance()
{
    if (!textStylesSlot()) {
        // Installed before it is filled, so the slot already owns the table while initDefaults()
        // runs. After setInstance(nullptr) the next call comes through here again and builds a
        // fresh default table.
        setInstance(new TextStyles());
        textStylesSlot()->initDefaults();
    }
    return textStylesSlot().get();
}

void TextStyles::setInstance(TextStyles* table)
{
    // Takes ownership, so the table must come from new. Pointers and references into the previous
    // table dangle afterwards.
    textStylesSlot().reset(table);
}

void TextStyles::initDefaults()
{
    using C3 = cocos2d::Color3B;
    using C4 = cocos2d::Color4B;
    const ColorEntry constants[33] = {
        C3(0, 0, 0),
        C3(150, 150, 150),
        C3(255, 255, 0),
        C3(230, 230, 230),
        C3(255, 0, 0),
        C3(255, 101, 0),
        C3(0, 255, 0),
        C3(230, 230, 230),
        C3(0, 255, 0),
        C3(255, 255, 0),
        C3(255, 101, 0),
        C3(255, 0, 0),
        C3(150, 150, 150),
        C3(0, 0, 0),
        C4(255, 255, 255, 255),
        C4(127, 255, 255, 255),
        C4(255, 255, 127, 255),
        C4(255, 191, 95, 255),
        C4(255, 255, 255, 255),
        C4(128, 128, 255, 48),
        C3(127, 127, 127),
        C3(207, 207, 207),
        C4(20, 161, 233, 255),
        C4(64, 204, 26, 255),
        C3(145, 191, 255),
        C3(197, 219, 249),
        C3(0, 76, 255),
        C4(255, 255, 255, 16),
        C4(255, 255, 255, 16),
        C4(255, 255, 255, 32),
        C3(200, 200, 200),
        C3(245, 245, 245),
        C4(107, 127, 191, 192),
    };
    // Fills entries 0 to 32; the remaining seven are computed below.
    std::copy(std::begin(constants), std::end(constants), colors.entries.begin());
    // Entry 32 has to stay a Color4B, because std::get throws for the other alternative. With the
    // value above, light becomes (160, 190, 255, 192), darkFaded (42, 50, 76, 134) and dark (42,
    // 50, 76, 192).
    const C4 base = std::get<C4>(colors.entries[32]);
    const C4 light(scaled(base.r, 1.5f), scaled(base.g, 1.5f), scaled(base.b, 1.5f), base.a);
    const C4 darkFaded(scaled(base.r, 0.4f), scaled(base.g, 0.4f), scaled(base.b, 0.4f),
                       scaled(base.a, 0.7f));
    const C4 dark(scaled(base.r, 0.4f), scaled(base.g, 0.4f), scaled(base.b, 0.4f), base.a);
    colors.entries[33] = light;
    colors.entries[34] = darkFaded;
    colors.entries[35] = dark;
    // Entries 36 to 39 repeat 32 to 35 as opaque colours: rgb() strips the alpha, so rgba(36)
    // reports 255 where rgba(32) reports 192.
    for (int i = 0; i < 4; ++i) {
        colors.entries[size_t(36 + i)] = colors.rgb(32 + i);
    }

    font = qvutil::FilePath(FontFile, qvutil::Resources);
    sizes = {26, 22, 20, 22, 20, 16, 22, 32, 48, 72};
    regularEdge = 0.43f;
    regularSoftness = 0.15f;
    boldEdge = 0.5f;
    boldSoftness = 0.06f;

    // Reads the font and colour entries 7 and 13 from the members, so both must be set before it
    // is called. Regular and bold differ in edge, softness and advance alone.
    const auto fillBase = [this](BaseTextStyle& style, float edge, float softness, int advance) {
        style.font = font;
        style.color = colors.rgb(7);
        style.alphaConfig[0] = edge;
        style.alphaConfig[1] = softness;
        style.useOutline = true;
        style.outlineColor = colors.rgb(13);
        style.outlineConfig[0] = 0.53f;
        style.outlineConfig[1] = 0.2f;
        style.extraAdvance = advance;
    };
    fillBase(regular, regularEdge, regularSoftness, 0);
    fillBase(bold, boldEdge, boldSoftness, 1);

    struct Row {
        bool bold;
        int sizeSlot;
        int colorEntry; // -1: the base's colour
    };
    // The position in this table is the style number, so reordering rows changes what getStyle()
    // returns. Row 4, {true, 3, 12}, gives the bold base at sizes[3] = 22 in colour 12, the grey
    // (150, 150, 150).
    static constexpr Row Rows[StyleCount] = {
        {false, 0, -1}, {false, 1, -1}, {false, 2, -1}, {true, 2, -1},  {true, 3, 12},  {false, 2, -1},
        {false, 5, -1}, {false, 5, -1}, {true, 5, -1},  {false, 4, -1}, {true, 4, -1},  {false, 4, -1},
        {false, 4, 8},  {false, 4, 9},  {false, 4, 10}, {false, 4, 11}, {false, 4, 12}, {false, 4, -1},
        {false, 2, -1}, {true, 0, -1},  {false, 6, -1}, {true, 9, -1},  {true, 8, -1},  {true, 8, -1},
        {true, 7, -1},  {false, 7, -1},
    };
    for (int i = 0; i < StyleCount; ++i) {
        const Row& row = Rows[i];
        const BaseTextStyle& baseStyle = row.bold ? bold : regular;
        const int size = sizes[size_t(row.sizeSlot)];
        // A colour entry of -1 picks the overload that keeps the base's colour; entry 0 is a real
        // colour, hence the test for a negative value.
        styles[i] = row.colorEntry < 0 ? baseStyle.makeFontStyle(size)
                                       : baseStyle.makeFontStyle(size, colors.rgb(row.colorEntry));
    }
}

// Styles 12 to 15 share size 20 and the regular base and differ in colour: green, yellow, orange
// and red. Severity 0 and values outside 1 to 4 get style 9, the same size in the base colour.
const cocos2d::FontStyle& TextStyles::getTicketTextStyle(int severity) const
{
    switch (severity) {
    case 1:
        return styles[12];
    case 2:
        return styles[13];
    case 3:
        return styles[14];
    case 4:
        return styles[15];
    default:
        return styles[9];
    }
}

} // namespace vhui
