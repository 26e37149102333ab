#include "ui/toolkit/MapMarkerWidget.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

namespace vhui {

void MapMarkerWidget::build()
{
    TooltipContentWidget::build();
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    setVerticalAlignment(glimmerix::ui::AlignFill);
    if (cocos2d::SpriteFrame* frame =
            cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(MarkerImage)) {
        sprite = cocos2d::Sprite::createWithSpriteFrame(frame);
    } else {
        sprite = cocos2d::Sprite::create();
    }
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    addChild(sprite, 1);
    size = std::max(sprite->getContentSize().width, sprite->getContentSize().height);
    sprite->runAction(cocos2d::RepeatForever::create(cocos2d::Sequence::createWithTwoActions(
        cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(3.0f, 0.85f)),
        cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(1.0f, 1.0f)))));
}

cocos2d::Size MapMarkerWidget::computeSize(float, float)
{
    return cocos2d::Size(size, size);
}

void MapMarkerWidget::onTooltipPlaced(int arrowMode, int, const cocos2d::Vec2& arrowPoint,
                                      const cocos2d::Rect& rect)
{
    if (!sprite) {
        return;
    }
    if (arrowMode < 2 || arrowMode > 4) {
        sprite->setVisible(false);
        return;
    }
    // The picture's foot is its bottom: turned away from the target, it stands upright on a
    // building below it and points its foot up at one above it.
    const cocos2d::Vec2 centre(rect.getMidX(), rect.getMidY());
    const float degrees = std::atan2(centre.y - arrowPoint.y, centre.x - arrowPoint.x) * 57.29578f;
    sprite->setVisible(true);
    sprite->setRotation(450.0f - degrees);
    sprite->setPosition(centre - rect.origin);
}

MapMarkerCostumWidget* MapMarkerCostumWidget::create(glimmerix::ui::Widget* marker)
{
    auto* widget = new MapMarkerCostumWidget();
    widget->marker = marker;
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

void MapMarkerCostumWidget::build()
{
    TooltipContentWidget::build();
    setHorizontalAlignment(glimmerix::ui::AlignFill);
    setVerticalAlignment(glimmerix::ui::AlignFill);
    if (marker) {
        attachChild(marker.get(), this);
    }
}

cocos2d::Size MapMarkerCostumWidget::computeSize(float maxWidth, float maxHeight)
{
    return marker ? marker->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
}

void MapMarkerCostumWidget::onLayout(const cocos2d::Rect& rect)
{
    if (marker) {
        marker->layout(rect);
    }
}

} // namespace vhui
