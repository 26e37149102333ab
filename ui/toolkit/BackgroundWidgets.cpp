/*
 * Puts one image behind a content and keeps the widget from measuring smaller than that image. The
 * build step records the image's natural size, measuring uses it as the lower bound, and layout
 * fits the image to the given rectangle before the content is placed in it.
 */
#include "ui/toolkit/BackgroundWidgets.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>

namespace vhui {

BackgroundWidgetBase::BackgroundWidgetBase(std::string name, bool stretch)
    : imageName(std::move(name)), stretchAll(stretch)
{
}

BackgroundWidgetBase::~BackgroundWidgetBase()
{
    if (image) {
        image->release();
    }
}

void BackgroundWidgetBase::build()
{
    setInnerBorder(4.0f, 4.0f, 1.0f, 1.0f);
    image = stretchAll ? static_cast<cocos2d::Sprite*>(createNinePatch(imageName)) : createSprite(imageName);
    if (!image) {
        return;
    }
    image->retain();
    imageSize = image->getContentSize();
    image->setAnchorPoint(cocos2d::Vec2::ZERO);
    addChild(image, -1);
}

cocos2d::Size BackgroundWidgetBase::computeSize(float maxWidth, float maxHeight)
{
    const cocos2d::Size content = ContentWidget::computeSize(maxWidth, maxHeight);
    return cocos2d::Size(std::max(content.width, imageSize.width),
                         std::max(content.height, imageSize.height));
}

void BackgroundWidgetBase::onLayout(const cocos2d::Rect& rect)
{
    if (image) {
        if (stretchAll) {
            image->setPosition(rect.origin);
            image->setContentSize(rect.size);
        } else {
            // The height is never scaled: a 20 high image in a 30 high rectangle starts 5 above
            // its bottom edge. The scale always derives from the recorded natural width, so
            // repeated layouts do not add up.
            image->setPosition(
                cocos2d::Vec2(rect.origin.x, rect.origin.y + (rect.size.height - imageSize.height) / 2.0f));
            image->setScaleX(imageSize.width > 0.0f ? rect.size.width / imageSize.width : 1.0f);
        }
    }
    ContentWidget::onLayout(rect);
}

} // namespace vhui
