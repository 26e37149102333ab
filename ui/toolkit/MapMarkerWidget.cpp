/*
 * Provides tooltip content that marks a place on the map. MapMarkerWidget animates its own sprite
 * and, when the tooltip is placed, turns it and moves it to the rectangle's edge nearest the
 * target's direction. MapMarkerCostumWidget draws nothing itself: it passes measuring and layout
 * on to the widget it was given.
 */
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
        // A missing frame gives an empty sprite, so the calls below still have an object and the
        // measured size is 0.
        sprite = cocos2d::Sprite::create();
    }
    // Turned and breathing about the pole's point, the foot stays where it stands.
    sprite->setAnchorPoint(cocos2d::Vec2(FootX, 0.0f));
    addChild(sprite, 1);
    // The longer side serves as both width and height, so the space asked for does not depend on
    // how the marker is turned.
    size = std::max(sprite->getContentSize().width, sprite->getContentSize().height);
    // A cycle of four seconds: three to shrink to 0.85 and one to grow back.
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
    // The picture's foot is its pole's point: turned away from the target, it stands upright on
    // the middle of a building below it and points its foot up at one above it, on the edge of
    // the rectangle that faces the target.
    const cocos2d::Vec2 centre(rect.getMidX(), rect.getMidY());
    // The angle runs from the target to the centre, so the opposite direction leads to the target.
    const float radians = std::atan2(centre.y - arrowPoint.y, centre.x - arrowPoint.x);
    const cocos2d::Vec2 toTarget(-std::cos(radians), -std::sin(radians));
    // Distance from the centre to the edge along that direction; the nearer side wins, and 1e9
    // rules out a side the direction runs parallel to. In a 40 by 40 rectangle with the target
    // straight below, this is min(1e9, 20) = 20.
    const float reach =
        std::min(std::abs(toTarget.x) > 1e-4f ? rect.size.width * 0.5f / std::abs(toTarget.x) : 1e9f,
                 std::abs(toTarget.y) > 1e-4f ? rect.size.height * 0.5f / std::abs(toTarget.y) : 1e9f);
    sprite->setVisible(true);
    // Rotation is clockwise in degrees. A target straight below gives 90 degrees, so 450 - 90 =
    // 360 and the marker is upright; one straight above gives 450 + 90 = 540, which is upside
    // down.
    sprite->setRotation(450.0f - radians * 57.29578f);
    sprite->setPosition(centre + toTarget * reach - rect.origin);
}

MapMarkerCostumWidget* MapMarkerCostumWidget::create(glimmerix::ui::Widget* marker)
{
    auto* widget = new MapMarkerCostumWidget();
    // Set before init(), because build() attaches the marker.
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
