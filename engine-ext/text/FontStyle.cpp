/*
 * Builds font styles and compares them field by field.
 */
#include "engine-ext/text/FontStyle.h"

namespace cocos2d {

FontStyle::FontStyle() = default;

FontStyle::FontStyle(const qvutil::FilePath& fontFile, int32_t textSize, bool outline)
    : font(fontFile), size(textSize), useOutline(outline)
{
    if (outline) {
        margin = 2;
        letterSpacing = 2;
    }
}

// Fonts match by location and path, the program by its pointer. A field added to FontStyle has to
// be compared here too, or styles that differ only in it count as equal.
bool FontStyle::operator==(const FontStyle& o) const
{
    return font.getLocation() == o.font.getLocation() && font.getPath() == o.font.getPath() &&
           size == o.size && margin == o.margin && letterSpacing == o.letterSpacing &&
           lineSpacing == o.lineSpacing && useOutline == o.useOutline && alphaConfig[0] == o.alphaConfig[0] &&
           alphaConfig[1] == o.alphaConfig[1] && outlineConfig[0] == o.outlineConfig[0] &&
           outlineConfig[1] == o.outlineConfig[1] && shadowOffset[0] == o.shadowOffset[0] &&
           shadowOffset[1] == o.shadowOffset[1] && color == o.color && outlineColor == o.outlineColor &&
           program == o.program;
}

} // namespace cocos2d
