/*
 * Draws pictures through engine sprites that the widgets retain themselves and release in their
 * destructors. In ImageWidget one sprite serves two sources, a file or a sprite frame: setting
 * either first lets go of the old texture and clears the other property, then gives the sprite its
 * new content and invalidates the layout. The sprite exists only after build(), and the property
 * handlers ignore values that come before it. ImageNinePatchWidget instead creates its sprite when
 * the first known frame name arrives and resizes it to the rectangle of each layout.
 */
#include "ui/framework/ImageWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/textures/Image.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/SpriteSheet.h"

namespace glimmerix::ui {

ImageWidget::~ImageWidget()
{
    // Must come before the sprite is released, because the texture is reached through the sprite.
    releaseTexture();
    if (sprite) {
        sprite->release();
    }
}

void ImageWidget::build()
{
    sprite = cocos2d::Sprite::create();
    if (!sprite) {
        return;
    }
    sprite->retain();
    sprite->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    sprite->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    sprite->setCascadeOpacityEnabled(true);
    sprite->setCascadeColorEnabled(true);
    addChild(sprite);
}

void ImageWidget::releaseTexture()
{
    if (!sprite || !sprite->getTexture()) {
        return;
    }
    // Holds the texture while the sprite lets go of it, so that its reference count can still be
    // read below.
    RefPtr<cocos2d::Texture2D> texture(sprite->getTexture());
    sprite->setTexture(static_cast<cocos2d::Texture2D*>(nullptr));
    // An empty rectangle also sets the content size to zero, so computeSize reports no size until
    // new content is set.
    sprite->setTextureRect(cocos2d::Rect::ZERO);
    // The cache and this reference: no one else shows it.
    if (texture->getReferenceCount() <= 2) {
        if (cocos2d::Director* director = cocos2d::Director::getInstance()) {
            if (cocos2d::TextureCache* cache = director->getTextureCache()) {
                cache->removeTexture(texture.get());
            }
        }
    }
}

cocos2d::Size ImageWidget::computeSize(float, float)
{
    return sprite ? sprite->getContentSize() : cocos2d::Size::ZERO;
}

void ImageWidget::onLayout(const cocos2d::Rect& rect)
{
    // A turned image turns about the corner its anchor names, so it covers the box from here.
    if (sprite) {
        sprite->setPosition(rect.origin);
    }
}

void ImageWidget::onPropertyChanged(IFileProperty*, const qvutil::FilePath* value)
{
    // The empty value is what the image handler passes when it clears this property. Returning
    // here keeps the two handlers from clearing each other in turn and leaves the new image alone.
    if (value->getPath().empty() || !sprite) {
        return;
    }
    releaseTexture();
    setImage(std::string());
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    // The limit is read only when a file is set, so setMaxFileSide must be called before the path
    // is given.
    const int maxSide = maxFileSide > 0 ? maxFileSide : cocos2d::Image::DefaultMaxSide;
    cocos2d::Texture2D* texture = cache ? cache->addImage(qvutil::engineFileName(*value), maxSide) : nullptr;
    if (!texture) {
        return;
    }
    sprite->setTexture(texture);
    const cocos2d::Size size = texture->getContentSize();
    // releaseTexture emptied the rectangle, so it has to be set to the full texture again for the
    // picture to show.
    sprite->setTextureRect(cocos2d::Rect(0.0f, 0.0f, size.width, size.height));
    invalidateLayout();
}

void ImageWidget::onPropertyChanged(IImageProperty*, const std::string* value)
{
    if (value->empty() || !sprite) {
        return;
    }
    releaseTexture();
    setFile(qvutil::FilePath());
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(*value);
    if (!frame) {
        return;
    }
    sprite->setSpriteFrame(frame);
    invalidateLayout();
}

void ImageWidget::onPropertyChanged(IImageTransformProperty*, const int* value)
{
    if (!sprite) {
        return;
    }
    // Starting from the upright values makes each change complete: going from a turn to a
    // mirroring also clears the rotation and the anchor.
    cocos2d::Vec2 anchor(0.0f, 0.0f);
    float rotation = 0.0f;
    bool flipX = false;
    bool flipY = false;
    switch (*value) {
    case Turned90:
        // Rotation is clockwise about the anchor. A 40 by 20 picture turned by 90 degrees about
        // its lower right corner ends up covering 20 by 40, up and to the right of its position.
        // The other turns choose their corner for the same result.
        anchor = cocos2d::Vec2(1.0f, 0.0f);
        rotation = 90.0f;
        break;
    case Turned180:
        anchor = cocos2d::Vec2(1.0f, 1.0f);
        rotation = 180.0f;
        break;
    case Turned270:
        anchor = cocos2d::Vec2(0.0f, 1.0f);
        rotation = 270.0f;
        break;
    case MirroredHorizontally:
        flipX = true;
        break;
    case MirroredVertically:
        flipY = true;
        break;
    default:
        break;
    }
    sprite->setAnchorPoint(anchor);
    sprite->setRotation(rotation);
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
    invalidateLayout();
}

void ImageWidget::onPropertyChanged(IShaderProperty*, cocos2d::GLProgramState*,
                                    cocos2d::GLProgramState* value)
{
    if (sprite && value) {
        sprite->setGLProgramState(value);
    }
}

// --- Nine-patch image ---

ImageNinePatchWidget::~ImageNinePatchWidget()
{
    if (nineSlice) {
        nineSlice->release();
    }
}

cocos2d::Size ImageNinePatchWidget::computeSize(float, float)
{
    if (!nineSlice || !nineSlice->getSpriteFrame()) {
        return cocos2d::Size::ZERO;
    }
    // The frame's own size is used because onLayout overwrites the sprite's content size; reading
    // that back would return the last stretched size.
    return nineSlice->getSpriteFrame()->getOriginalSize();
}

void ImageNinePatchWidget::onLayout(const cocos2d::Rect& rect)
{
    if (nineSlice) {
        nineSlice->setPosition(rect.origin);
        nineSlice->setContentSize(rect.size);
    }
}

void ImageNinePatchWidget::onPropertyChanged(IImageProperty*, const std::string* value)
{
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(*value);
    // An unknown name, including an empty one that names no frame, keeps the frame shown so far.
    if (!frame) {
        return;
    }
    if (nineSlice) {
        nineSlice->setSpriteFrame(frame);
    } else {
        nineSlice = cocos2d::Scale9Sprite::createWithSpriteFrame(frame);
        if (!nineSlice) {
            return;
        }
        nineSlice->retain();
        if (!nineSlice->isPatch9()) {
            nineSlice->enableSlicing();
        }
        nineSlice->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
        nineSlice->setPosition(cocos2d::Vec2(0.0f, 0.0f));
        nineSlice->setCascadeOpacityEnabled(true);
        nineSlice->setCascadeColorEnabled(true);
        addChild(nineSlice);
    }
    invalidateLayout();
}

} // namespace glimmerix::ui
