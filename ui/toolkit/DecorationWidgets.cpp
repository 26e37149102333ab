/*
 * Places four mirrored ornament sprites over the corners of a widget's content. The build methods
 * choose the images and pass them to one shared creation routine, which fills a four-slot array;
 * layout later moves whatever sprites that array holds. The array index ties the two steps
 * together, so both must use the corner order lower left, lower right, upper left, upper right.
 */
#include "ui/toolkit/DecorationWidgets.h"

#include "engine/2d/Sprite.h"
#include "ui/toolkit/ToolkitImages.h"

namespace vhui::window {

DecorationsWidgetBase::~DecorationsWidgetBase()
{
    // Balances the retain made in createOrnaments; slots whose image could not be loaded are still
    // null.
    for (cocos2d::Sprite* ornament : ornaments) {
        if (ornament) {
            ornament->release();
        }
    }
}

void DecorationsWidgetBase::createOrnaments(const std::string& lower, const std::string& upper,
                                            bool flipUpper)
{
    struct Placement {
        const std::string* image;
        bool flipX;
        bool flipY;
        cocos2d::Vec2 anchor;
    };
    const Placement placements[4] = {
        {&lower, false, false, cocos2d::Vec2(0.0f, 0.0f)},
        {&lower, true, false, cocos2d::Vec2(1.0f, 0.0f)},
        {&upper, false, flipUpper, cocos2d::Vec2(0.0f, 1.0f)},
        {&upper, true, flipUpper, cocos2d::Vec2(1.0f, 1.0f)},
    };
    for (size_t i = 0; i < 4; ++i) {
        cocos2d::Sprite* sprite = createSprite(*placements[i].image);
        if (!sprite) {
            // A missing image leaves its slot null and the other corners keep their own index.
            continue;
        }
        sprite->retain();
        sprite->setCascadeOpacityEnabled(true);
        sprite->setCascadeColorEnabled(true);
        sprite->setFlippedX(placements[i].flipX);
        sprite->setFlippedY(placements[i].flipY);
        sprite->setAnchorPoint(placements[i].anchor);
        addChild(sprite, 1);
        ornaments[i] = sprite;
    }
}

void DecorationsWidgetBase::onLayout(const cocos2d::Rect& rect)
{
    ContentWidget::onLayout(rect);
    const float o = cornerOutset();
    const float left = rect.origin.x - o;
    const float bottom = rect.origin.y - o;
    const float right = rect.origin.x + rect.size.width + o;
    const float top = rect.origin.y + rect.size.height + o;
    // Same order as the placements in createOrnaments. A rectangle at (10, 20) sized 100 by 50
    // with an outset of 1 gives left 9, bottom 19, right 111 and top 71. Each sprite's anchor is
    // its matching corner, so it grows inwards from that point.
    const cocos2d::Vec2 corners[4] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    for (size_t i = 0; i < 4; ++i) {
        if (ornaments[i]) {
            ornaments[i]->setPosition(corners[i]);
        }
    }
}

void InnerDecorationsWidget::build()
{
    createInnerOrnaments();
}

void WindowInnerDecorationsWidget::createInnerOrnaments()
{
    createOrnaments("screen_ornament_small.png", "screen_ornament_small.png", true);
}

void PopupInnerDecorationsWidget::createInnerOrnaments()
{
    createOrnaments("popup_ornament_01.png", "popup_ornament_02.png", false);
}

void WindowOuterDecorationsWidget::build()
{
    createOrnaments("screen_ornament_big.png", "screen_ornament_big.png", true);
}

} // namespace vhui::window
