/*
 * Loads the icon bitmap font on the first successful request and hands out that same font from
 * then on. The pointer lives in a function-local static, and a failed load leaves it null, so the
 * next call tries again.
 */
#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/BitmapFont.h"
#include "framework/sprites/SpriteSheet.h"
#include "ui/toolkit/TextStyles.h"

namespace vhui {

namespace {

constexpr const char* IconFontSheet = "images/hud/fonts";

glimmerix::BitmapFont*& iconFontSlot()
{
    static glimmerix::BitmapFont* font = nullptr;
    return font;
}

} // namespace

glimmerix::BitmapFont* getIconFont()
{
    glimmerix::BitmapFont*& slot = iconFontSlot();
    if (slot) {
        return slot;
    }
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // Without a director or texture cache there is nothing to load through, and the caller gets
    // null.
    cocos2d::TextureCache* textures = director ? director->getTextureCache() : nullptr;
    if (!textures) {
        return nullptr;
    }
    const std::string base = IconFontSheet;
    cocos2d::Texture2D* texture =
        textures->addImage(qvutil::engineFileName(qvutil::FilePath(base + ".png", qvutil::Resources)));
    glimmerix::BitmapFont* font =
        texture ? glimmerix::BitmapFont::create(qvutil::FilePath(base, qvutil::Resources), texture) : nullptr;
    if (!font) {
        return nullptr;
    }
    font->specialNames[0xD7] = "x";
    font->spaceWidth = 6.0f;
    font->baselineOffset = 0.0f;
    font->letterSpacing = 0.0f;
    // The slot holds its own reference, so the font outlives the autorelease pool and later calls
    // can return the pointer.
    font->retain();
    slot = font;
    return font;
}

} // namespace vhui
