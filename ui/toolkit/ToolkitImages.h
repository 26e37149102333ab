// The toolkit's images: the UI sheet "images/ui/toolkit" (frames, dividers, label and bar
// backgrounds, ornaments, progress bars and the gamepad glyphs in "controller_xbox/",
// "controller_ps/" and "controller_switch/"), and sprites made from a sprite frame of that name or,
// without one, from the image file in the resource tree.
#pragma once

#include <string>

namespace cocos2d {
class Scale9Sprite;
class Sprite;
} // namespace cocos2d

namespace vhui {

constexpr const char* ToolkitSheet = "images/ui/toolkit";
constexpr const char* ControllerGlyphSheet = "images/ui/controller_glyphs";
// The windows', buttons', selectors' and hint bar's images.
constexpr const char* WindowSheet = "images/ui/window_ui";
// The controls' and dialogs' images, and the research card's and popup's.
constexpr const char* ControlsSheet = "images/ui/controls";
constexpr const char* ResearchCardSheet = "images/ui/research_card";
// The scroll bar's track, knob and arrow.
constexpr const char* ScrollBarSheet = "images/ui/scroll_bar";

// Registers the frames of these sheets under their file names; false when one cannot be read.
bool loadToolkitImages();

// Null when neither a frame nor a file of that name exists.
cocos2d::Scale9Sprite* createNinePatch(const std::string& image);
cocos2d::Sprite* createSprite(const std::string& image);

} // namespace vhui
