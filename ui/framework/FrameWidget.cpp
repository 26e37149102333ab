/*
 * Limits the space offered to the content, enforces a minimum size and can draw a stretched image
 * behind it. The bordered frame nests its padding inside the inner border of the base class, while
 * the image follows the outer rectangle and its outsets do not count towards the measured size.
 */
#include "ui/framework/FrameWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "framework/sprites/SpriteSheet.h"

#include <algorithm>

namespace glimmerix::ui {

cocos2d::Size FrameWidget::computeSize(float maxWidth, float maxHeight)
{
    const cocos2d::Size& limit = getSize();
    const cocos2d::Size& minimum = getMinSize();
    // The minimum is applied first and the limit last; a limit of 0 means none. With a minimum of
    // 80 and a limit of 200, an offer of 50 becomes 80 and one of 500 becomes 200.
    float w = std::max(maxWidth, minimum.width);
    if (limit.width != 0.0f) {
        w = std::min(w, limit.width);
    }
    float h = std::max(maxHeight, minimum.height);
    if (limit.height != 0.0f) {
        h = std::min(h, limit.height);
    }
    cocos2d::Size result = ContentWidget::computeSize(w, h);
    // The limit restricts only the offer, so content that answers with more keeps its size; the
    // minimum holds for the result too, even when it exceeds the limit.
    result.width = std::max(result.width, minimum.width);
    result.height = std::max(result.height, minimum.height);
    return result;
}

namespace {

// Tries the sprite frame cache first and then a file. An empty name or a failed load gives null,
// which the frame accepts as having no image.
cocos2d::Scale9Sprite* createFrameImage(const std::string& image)
{
    if (image.empty()) {
        return nullptr;
    }
    if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(image)) {
        return cocos2d::Scale9Sprite::create(image);
    }
    cocos2d::Scale9Sprite* sprite = cocos2d::Scale9Sprite::create();
    if (sprite && sprite->initWithFile(qvutil::engineFileName(qvutil::FilePath(image, qvutil::Resources)))) {
        return sprite;
    }
    return nullptr;
}

} // namespace

BorderFrameWidget::BorderFrameWidget(const Style& style)
    : imageOutset(style.imageOutset), contentPadding(style.contentPadding)
{
    frameImage = createFrameImage(style.image);
    if (frameImage) {
        // An own reference besides the parent's keeps the pointer valid until the destructor, even
        // if the child is removed earlier.
        frameImage->retain();
        frameImage->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
        // The negative z order draws the image behind children at zero or above.
        cocos2d::Node::addChild(frameImage, -1, style.image);
    }
}

BorderFrameWidget::~BorderFrameWidget()
{
    if (frameImage) {
        frameImage->release();
    }
}

// The padding is taken off the offer and added back to the answer; placeContent must take off the
// same amounts, or the content is placed in a different space than it was measured for.
cocos2d::Size BorderFrameWidget::measureContent(float maxWidth, float maxHeight)
{
    const Borders& p = contentPadding;
    const cocos2d::Size size =
        FrameWidget::measureContent(maxWidth - p.left - p.right, maxHeight - p.top - p.bottom);
    return cocos2d::Size(size.width + p.left + p.right, size.height + p.top + p.bottom);
}

void BorderFrameWidget::onLayout(const cocos2d::Rect& rect)
{
    FrameWidget::onLayout(rect);
    if (frameImage) {
        const Borders& o = imageOutset;
        // A rectangle at (10, 10) of 100 x 50 with outsets of 5 puts the image at (5, 5) with 110
        // x 60.
        frameImage->setPosition(cocos2d::Vec2(rect.origin.x - o.left, rect.origin.y - o.bottom));
        frameImage->setContentSize(
            cocos2d::Size(rect.size.width + o.left + o.right, rect.size.height + o.top + o.bottom));
    }
}

void BorderFrameWidget::placeContent(const cocos2d::Rect& rect)
{
    const Borders& p = contentPadding;
    FrameWidget::placeContent(cocos2d::Rect(rect.origin.x + p.left, rect.origin.y + p.bottom,
                                            rect.size.width - p.left - p.right,
                                            rect.size.height - p.bottom - p.top));
}

} // namespace glimmerix::ui
