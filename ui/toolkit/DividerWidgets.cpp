/*
 * Draws a divider from one nine-patch sprite. build() creates the sprite and records its natural
 * size, which computeSize() reports and onLayout() uses for the side that is not stretched. A new
 * orientation just asks for another layout, and onLayout() does the resizing and placing.
 */
#include "ui/toolkit/DividerWidgets.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "ui/toolkit/ToolkitImages.h"

namespace vhui {

DividerWidget::DividerWidget(std::string imageName, uint8_t imageOpacity, int value)
    : image(std::move(imageName)), opacity(imageOpacity), orientation(value)
{
}

DividerWidget::~DividerWidget()
{
    // Gives back the reference taken in build(); the pointer is still null when the image was
    // missing.
    if (sprite) {
        sprite->release();
    }
}

void DividerWidget::build()
{
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    sprite = createNinePatch(image);
    if (!sprite) {
        return;
    }
    sprite->retain();
    // Read before a layout stretches the sprite, because onLayout() overwrites the content size.
    imageSize = sprite->getContentSize();
    sprite->setAnchorPoint(cocos2d::Vec2::ZERO);
    sprite->setPosition(cocos2d::Vec2::ZERO);
    sprite->setOpacity(opacity);
    addChild(sprite);
}

void DividerWidget::setOrientation(int value)
{
    if (value != orientation) {
        orientation = value;
        invalidateLayout();
    }
}

cocos2d::Size DividerWidget::computeSize(float, float)
{
    return imageSize;
}

void DividerWidget::onLayout(const cocos2d::Rect& rect)
{
    if (!sprite) {
        return;
    }
    if (orientation == Horizontal) {
        sprite->setContentSize(cocos2d::Size(rect.size.width, imageSize.height));
        // An image 4 high in a row 20 high sits (20 - 4) / 2 = 8 above the row's origin.
        sprite->setPosition(
            cocos2d::Vec2(rect.origin.x, rect.origin.y + (rect.size.height - imageSize.height) / 2.0f));
    } else if (orientation == Vertical) {
        sprite->setContentSize(cocos2d::Size(imageSize.width, rect.size.height));
        sprite->setPosition(
            cocos2d::Vec2(rect.origin.x + (rect.size.width - imageSize.width) / 2.0f, rect.origin.y));
    } else {
        sprite->setContentSize(imageSize);
        sprite->setPosition(rect.origin);
    }
}

} // namespace vhui
