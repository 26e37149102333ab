// The screen's rectangle in points, for laying out what must stay on screen.
#pragma once

#include "engine/math/Geometry.h"

namespace util {

// (0, 0, window width, window height); empty without a director.
cocos2d::Rect ScreenRect();
// The part of the screen nothing covers; on a desktop window the whole screen.
cocos2d::Rect SafeScreenRect();

} // namespace util
