/*
 * Builds sprites that stretch in nine parts, from a file, a frame, a frame name or another sprite.
 * The init paths set up the base sprite first and then settle the cap insets, since these are
 * worked out from the sprite's original size and texture rect. A zero rect stands for insets that
 * were not given, and stretch marks in the texture take precedence over the caller's insets. The
 * four inset fields keep the result, from which the centre rect can be rebuilt when slicing is
 * switched on later.
 */
#include "engine-ext/sprites/Scale9Sprite.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

namespace {

const float kEpsilon = 1.0f / 8388608.0f; // 2^-23

// All four values must be near zero; a rect with a zero origin but a real size still counts as
// given.
bool isZero(const Rect& rect)
{
    return std::fabs(rect.origin.x) <= kEpsilon && std::fabs(rect.origin.y) <= kEpsilon &&
           std::fabs(rect.size.width) <= kEpsilon && std::fabs(rect.size.height) <= kEpsilon;
}

// Takes over the new sprite's first reference. On success it passes to the autorelease pool, so a
// caller who wants to keep the sprite must retain it; on failure it is released here and the
// caller gets null.
template <typename Init> Scale9Sprite* make(Scale9Sprite* sprite, Init init)
{
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

} // namespace

Scale9Sprite* Scale9Sprite::create()
{
    return make(new Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& spriteFrameName)
{
    return createWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return createWithSpriteFrame(spriteFrame, Rect::ZERO);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    return make(new Scale9Sprite(),
                [&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName,
                                                      const Rect& capInsets)
{
    return make(new Scale9Sprite(),
                [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName, capInsets); });
}

bool Scale9Sprite::init()
{
    if (!Sprite::init()) {
        return false;
    }
    applyNinePatch(getTexture(), Rect::ZERO);
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    return initWithFileAndInsets(file, Rect::ZERO);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                    const Size& originalSize, const Rect& capInsets)
{
    if (!sprite || !sprite->getTexture()) {
        return false;
    }
    const float s = Director::getInstance()->getContentScaleFactor();
    // The frame is built from pixels while the arguments are in points, so each length is
    // multiplied by the content scale factor: at a factor of 2, a width of 50 becomes 100.
    SpriteFrame* frame = SpriteFrame::createWithTexture(
        sprite->getTexture(),
        Rect(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s), rotated,
        Vec2(offset.x * s, offset.y * s), Size(originalSize.width * s, originalSize.height * s));
    Sprite::setSpriteFrame(frame);
    setCapInsets(capInsets);
    return true;
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    // The frame goes first because the insets are computed from the size and offset it brings.
    Sprite::setSpriteFrame(spriteFrame);
    setCapInsets(capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    if (file.empty() || !Sprite::initWithFile(file, rect)) {
        return false;
    }
    applyNinePatch(getTexture(), capInsets);
    return true;
}

bool Scale9Sprite::initWithFileAndInsets(const std::string& file, const Rect& capInsets)
{
    if (file.empty() || !Sprite::initWithFile(file)) {
        return false;
    }
    applyNinePatch(getTexture(), capInsets);
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    // The null check must stay in front, as the frame is dereferenced in the same condition.
    if (!spriteFrame || !Sprite::initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(),
                                                 spriteFrame->isRotated())) {
        return false;
    }
    // The texture set-up above knows only texture, rect and rotation. Setting the frame adds its
    // offset and original size, and gives `applyNinePatch` the frame it looks for.
    Sprite::setSpriteFrame(spriteFrame);
    applyNinePatch(getTexture(), capInsets);
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets)
{
    if (spriteFrameName.empty()) {
        return false;
    }
    SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(spriteFrameName);
    if (!frame) {
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& originalSize, const Rect& capInsets)
{
    // Without a source sprite this one is set up with no texture. Insets already taken from
    // stretch marks are kept; otherwise the caller's are applied.
    if (!sprite) {
        if (!Sprite::initWithTexture(nullptr, rect, rotated)) {
            return false;
        }
        if (!patch9) {
            setCapInsets(capInsets);
        }
        return true;
    }
    Texture2D* texture = sprite->getTexture();
    if (!texture) {
        return false;
    }
    Rect actual = rect;
    // A zero rect asks for the whole texture.
    if (isZero(actual)) {
        actual = Rect(Vec2::ZERO, texture->getContentSize());
    }
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, actual, rotated, offset, originalSize);
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets)
{
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    // With no offset, and the rect's own size as the original size, the image counts as untrimmed.
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

// Stretch marks can be used only when the sprite has both a texture and a frame and the marks
// yield a non-zero rect. In every other case the caller's insets apply.
void Scale9Sprite::applyNinePatch(Texture2D* texture, const Rect& capInsets)
{
    SpriteFrame* frame = _spriteFrame;
    if (texture && frame && texture->isContain9PatchInfo()) {
        const Rect ninePatch = texture->getSpriteFrameCapInset(frame);
        if (!isZero(ninePatch)) {
            // The outer pixel line holds the stretch marks: keep it out of the drawn area.
            Rect rect = getTextureRect();
            // A rect 32 wide at x = 10 becomes one 30 wide at x = 11.3. It must be set before the
            // insets, because `setCapInsets` reads the texture rect again.
            rect.origin.x += 1.3f;
            rect.origin.y += 1.3f;
            rect.size.width -= 2.0f;
            rect.size.height -= 2.0f;
            setTextureRect(rect);
            patch9 = true;
            setCapInsets(ninePatch);
            return;
        }
    }
    setCapInsets(capInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    const Size& original = getOriginalContentSize();
    const float W = original.width;
    const float H = original.height;
    Rect insets = capInsets;
    if (isZero(insets)) {
        // Without given insets the image is cut into equal thirds: a width of 90 gives 30, 30 and
        // 30.
        insets = Rect(W / 3, H / 3, W / 3, H / 3);
    }
    float x = insets.origin.x;
    float y = insets.origin.y;
    float w = insets.size.width;
    float h = insets.size.height;
    // Each value is checked by itself against the original size: an origin beyond it falls back to
    // 0, an extent beyond it to 1.
    if (x > W) {
        x = 0;
    }
    if (y > H) {
        y = 0;
    }
    if (w > W) {
        w = 1;
    }
    if (h > H) {
        h = 1;
    }
    insetLeft = x;
    insetTop = y;
    // What the left inset and the centre leave over: with W = 100, x = 30 and w = 40 the right
    // inset is 30.
    insetRight = W - x - w;
    insetBottom = H - y - h;

    const Size& trimmed = getTextureRect().size;
    const Vec2& offset = getUnflippedOffsetPositionFromCenter();
    // Moves the insets from the untrimmed image into the trimmed rect. With W = 100, a trimmed
    // width of 80 and an offset of 5, the left margin is 10 + 5 = 15, so x = 30 becomes 15. The
    // vertical offset has the opposite sign because it points up while the insets count from the
    // top.
    const float tx = x - ((W - trimmed.width) / 2 + offset.x);
    const float ty = y - ((H - trimmed.height) / 2 - offset.y);
    const float left = std::max(0.0f, tx);
    const float top = std::max(0.0f, ty);
    // Cuts the centre to the part inside the trimmed rect: in the example above, min(80, 15 + 40)
    // - 15 = 40.
    const float width = std::min(trimmed.width, tx + w) - left;
    const float height = std::min(trimmed.height, ty + h) - top;
    // The insets are stored in any case, but the centre rect is set only while slicing is on and
    // the sprite is not drawn as a polygon.
    if (renderingType == 1 && getRenderMode() != RenderMode::POLYGON) {
        setCenterRect(Rect(left, top, width, height));
    }
}

void Scale9Sprite::updateCapInset()
{
    if (renderingType != 1) {
        return;
    }
    const Size& original = getOriginalContentSize();
    // Reverses the sums of `setCapInsets`: a width of 100 with 30 on either side gives back a
    // centre of 40.
    setCapInsets(Rect(insetLeft, insetTop, original.width - insetRight - insetLeft,
                      original.height - insetBottom - insetTop));
}

void Scale9Sprite::enableSlicing()
{
    if (getRenderMode() == RenderMode::POLYGON) {
        return;
    }
    if (renderingType != 1) {
        // The type must be set before the update, which does nothing for other types. This applies
        // insets that were stored while slicing was off.
        renderingType = 1;
        updateCapInset();
    }
    setStretchEnabled(true);
}

} // namespace cocos2d
