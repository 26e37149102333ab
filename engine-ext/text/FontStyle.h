// The look of a bitmap label, passed around by the whole user interface: the ".fnt" font, the
// text size, insets and spacing, the distance-field thresholds of the glyph body and of the
// outline (or drop shadow), the colours and an optional shader program of the caller's.
#pragma once

#include "engine/base/Types.h"
#include "platform/files/FilePath.h"

#include <cstdint>

namespace cocos2d {

class GLProgram;

struct FontStyle {
    FontStyle();
    // Sets font, size and outline; an outlined style gets a margin and letter spacing of 2.
    FontStyle(const qvutil::FilePath& font, int32_t size, bool useOutline);

    qvutil::FilePath font;     // the ".fnt" file (none by default)
    int32_t size = 14;         // text size in pixels; the font is scaled by size / font size
    int32_t margin = 0;        // extra inset on every side, font pixels
    int32_t letterSpacing = 0; // extra advance after every glyph, font pixels
    int32_t lineSpacing = 0;   // extra distance between lines, font pixels
    bool useOutline = false;
    float alphaConfig[2] = {0.45f, 0.1f};   // edge threshold and smoothing of the body
    float outlineConfig[2] = {0.65f, 0.1f}; // the same for the outline
    float shadowOffset[2] = {0.0f, 0.0f};   // page pixels; non-zero makes the outline a shadow
    Color3B color = Color3B(255, 255, 255);
    Color3B outlineColor = Color3B(0, 0, 0);
    GLProgram* program = nullptr; // not owned; replaces the label's own program

    bool operator==(const FontStyle& other) const;
    bool operator!=(const FontStyle& other) const { return !(*this == other); }
};

} // namespace cocos2d
