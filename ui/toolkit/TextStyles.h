// The UI's default text: one signed-distance-field font, ten sizes, a regular and a bold base
// style, 26 numbered font styles and 40 numbered colours. One table is installed as the
// singleton; pages copy it (or its block of styles) when they build, so that a widget keeps the
// styles it was built with. Beside it, the HUD's icon font.
#pragma once

#include "engine-ext/text/FontStyle.h"
#include "engine/base/Types.h"
#include "platform/files/FilePath.h"

#include <array>
#include <variant>

namespace glimmerix {
class BitmapFont;
}

namespace vhui {

// What a font style is made of, before its size.
struct BaseTextStyle {
    qvutil::FilePath font;
    cocos2d::Color3B color;
    float alphaConfig[2] = {0.0f, 0.0f};
    bool useOutline = false;
    cocos2d::Color3B outlineColor;
    float outlineConfig[2] = {0.0f, 0.0f};
    int extraAdvance = 0;

    // The font, the size and the outline flag (an outlined style gets a glyph margin and advance
    // of 2), then this base's colours and thresholds; the advance becomes the base's own.
    cocos2d::FontStyle makeFontStyle(int size) const;
    cocos2d::FontStyle makeFontStyle(int size, const cocos2d::Color3B& textColor) const;
};

struct FontStyleTable {
    static constexpr int Count = 26;
    std::array<cocos2d::FontStyle, Count> styles;

    const cocos2d::FontStyle& operator[](int index) const { return styles[size_t(index)]; }
    cocos2d::FontStyle& operator[](int index) { return styles[size_t(index)]; }
};

// One colour entry: some are opaque colours, some carry an alpha.
using ColorEntry = std::variant<cocos2d::Color3B, cocos2d::Color4B>;

struct ColorSet {
    static constexpr int Count = 40;
    std::array<ColorEntry, Count> entries;

    // The entry's red, green and blue.
    cocos2d::Color3B rgb(int index) const;
    // The entry with its alpha (255 for an opaque entry).
    cocos2d::Color4B rgba(int index) const;
};

class TextStyles {
public:
    static constexpr const char* FontFile = "fonts/NotoSerif.fnt";
    static constexpr int SizeCount = 10;
    static constexpr int StyleCount = FontStyleTable::Count;
    static constexpr int ColorCount = ColorSet::Count;

    // The installed table; the first call installs and fills one.
    static TextStyles* getInstance();
    // Installs `table` (may be null) and destroys the one installed before.
    static void setInstance(TextStyles* table);

    // Every value of the defaults: the colours (33 to 39 derived from 32), the font, the sizes
    // and thresholds, the base styles, then styles 0 to 25.
    void initDefaults();

    // The style of a notification severity: 0 info, 1 positive, 2 hint, 3 warning, 4 fatal.
    const cocos2d::FontStyle& getTicketTextStyle(int severity) const;

    const cocos2d::FontStyle& getStyle(int index) const { return styles[index]; }
    cocos2d::Color3B getColor(int index) const { return colors.rgb(index); }
    cocos2d::Color4B getColor4(int index) const { return colors.rgba(index); }

    qvutil::FilePath font;
    std::array<int, SizeCount> sizes{};
    float regularEdge = 0.0f;
    float regularSoftness = 0.0f;
    float boldEdge = 0.0f;
    float boldSoftness = 0.0f;
    BaseTextStyle regular;
    BaseTextStyle bold;
    FontStyleTable styles;
    ColorSet colors;
};

// The HUD's icon font, made from the sprite sheet "images/hud/fonts" (the frame list with ".xml",
// the texture with ".png"): "×" (U+00D7) draws the glyph "x", glyphs advance by 6. Kept for the
// rest of the run once made; null when it cannot be made, and the next call tries again.
glimmerix::BitmapFont* getIconFont();

} // namespace vhui
