/*
 * Loads the toolkit's sprite sheets and makes sprites from image names. Once loadToolkitImages()
 * has registered the frames, createNinePatch() and createSprite() find them by name in the shared
 * frame cache. A name without a frame is tried as a file under images/ui/, so an image works the
 * same whether packed in a sheet or stored alone.
 */
#include "ui/toolkit/ToolkitImages.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"

namespace vhui {

bool loadToolkitImages()
{
    qvutil::SpriteSheetRequest sheet(qvutil::FilePath(ToolkitSheet, qvutil::Resources), nullptr);
    sheet.keepPngExtension = 1;
    const bool images = qvutil::loadSpriteSheet(sheet);
    qvutil::SpriteSheetRequest glyphs(qvutil::FilePath(ControllerGlyphSheet, qvutil::Resources), nullptr);
    glyphs.keepPngExtension = 1;
    // The load stands left of && so that it runs even when an earlier sheet failed; the loop below
    // does the same. One missing sheet thus makes the result false but does not keep the others
    // from loading.
    bool ok = qvutil::loadSpriteSheet(glyphs) && images;
    for (const char* name : {WindowSheet, ControlsSheet, ResearchCardSheet, ScrollBarSheet}) {
        qvutil::SpriteSheetRequest request(qvutil::FilePath(name, qvutil::Resources), nullptr);
        request.keepPngExtension = 1;
        ok = qvutil::loadSpriteSheet(request) && ok;
    }
    return ok;
}

cocos2d::Scale9Sprite* createNinePatch(const std::string& image)
{
    if (image.empty()) {
        return nullptr;
    }
    // The cache is asked first, so a frame wins over a file of the same name.
    if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(image)) {
        return cocos2d::Scale9Sprite::create(image);
    }
    cocos2d::Scale9Sprite* sprite = cocos2d::Scale9Sprite::create();
    if (sprite && sprite->initWithFile(
                      qvutil::engineFileName(qvutil::FilePath("images/ui/" + image, qvutil::Resources)))) {
        return sprite;
    }
    // A sprite whose file failed to load needs no delete here, as create() returned it
    // autoreleased.
    return nullptr;
}

cocos2d::Sprite* createSprite(const std::string& image)
{
    if (image.empty()) {
        return nullptr;
    }
    if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(image)) {
        return cocos2d::Sprite::createWithSpriteFrameName(image);
    }
    cocos2d::Sprite* sprite = cocos2d::Sprite::create();
    if (sprite && sprite->initWithFile(
                      qvutil::engineFileName(qvutil::FilePath("images/ui/" + image, qvutil::Resources)))) {
        return sprite;
    }
    return nullptr;
}

} // namespace vhui
