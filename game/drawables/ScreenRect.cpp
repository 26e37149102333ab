/*
 * Builds rectangles from the director's window size, read anew on each call, so a resize shows in
 * the next result.
 */
#include "game/drawables/ScreenRect.h"

#include "engine/core/Director.h"

namespace util {

cocos2d::Rect ScreenRect()
{
    cocos2d::Director* director = cocos2d::Director::peekInstance();
    if (!director) {
        return cocos2d::Rect();
    }
    const cocos2d::Size& size = director->getWinSize();
    return cocos2d::Rect(0.0f, 0.0f, size.width, size.height);
}

cocos2d::Rect SafeScreenRect()
{
    return ScreenRect();
}

} // namespace util
