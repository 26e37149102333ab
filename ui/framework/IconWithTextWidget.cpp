/*
 * Shows an optional sprite beside a text widget by measuring both and then placing them side by
 * side. Property changes feed the sprite or the text widget, and changes that affect size
 * invalidate the layout. computeSize adds the widths and takes the larger height; onLayout then
 * cuts the icon's width from the rectangle and aligns the already measured text in the rest. Both
 * apply the same rule for the icon's width, so the space reserved matches the space used.
 */
#include "ui/framework/IconWithTextWidget.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "ui/framework/WidgetBuilder.h"

#include <algorithm>

namespace glimmerix::ui {

IconWithTextWidgetBase::~IconWithTextWidgetBase()
{
    if (iconSprite) {
        iconSprite->release();
    }
}

void IconWithTextWidgetBase::build()
{
    getTextWidget();
}

TextWidget* IconWithTextWidgetBase::getTextWidget()
{
    // Built on first use, so a property set before build() already has a text widget to go to. The
    // callers check for null because the builder can yield none.
    if (!textWidget) {
        declarative::WidgetBuilder<TextWidget> builder;
        if (!builder.widgetPtr()) {
            return nullptr;
        }
        textWidget = builder.widgetPtr();
        attachChild(textWidget.get(), this);
        invalidateLayout();
    }
    return textWidget.get();
}

void IconWithTextWidgetBase::setTextFirst()
{
    if (iconFirst) {
        iconFirst = false;
        invalidateLayout();
    }
}

void IconWithTextWidgetBase::setIconWidth(float width)
{
    if (width != iconWidth) {
        iconWidth = width;
        invalidateLayout();
    }
}

void IconWithTextWidgetBase::setTextWidth(float width)
{
    if (width != textWidth) {
        textWidth = width;
        invalidateLayout();
    }
}

cocos2d::Size IconWithTextWidgetBase::computeSize(float maxWidth, float maxHeight)
{
    float w = 0.0f;
    float h = 0.0f;
    if (iconSprite) {
        const cocos2d::Size sprite = iconSprite->getContentSize();
        // A set icon width replaces only the width; the height still comes from the sprite. With
        // an icon width of 32, a text width of 100 and a text that measures 60, the total is 32 +
        // 100 = 132.
        w += iconWidth != 0.0f ? iconWidth : sprite.width;
        h = sprite.height;
    }
    if (TextWidget* text = getTextWidget()) {
        const cocos2d::Size size = text->measure(textWidth != 0.0f ? textWidth : maxWidth, maxHeight);
        w += std::max(size.width, textWidth);
        h = std::max(h, size.height);
    }
    return cocos2d::Size(w, h);
}

void IconWithTextWidgetBase::onLayout(const cocos2d::Rect& rect)
{
    cocos2d::Rect textArea = rect;
    if (iconSprite) {
        const cocos2d::Size sprite = iconSprite->getContentSize();
        const float d = iconWidth != 0.0f ? iconWidth : sprite.width;
        float boxX = 0.0f;
        if (iconFirst) {
            textArea = cocos2d::Rect(rect.origin.x + d, rect.origin.y, rect.size.width - d, rect.size.height);
        } else {
            // With the text first, a rectangle at x 10 that is 200 wide and an icon width of 32
            // give the text 10 to 178 and start the icon's box at 178.
            textArea = cocos2d::Rect(rect.origin.x, rect.origin.y, rect.size.width - d, rect.size.height);
            boxX = rect.origin.x + rect.size.width - d;
        }
        const cocos2d::Rect box = alignVertically(rect, boxX, rect.origin.y, d, sprite.height, AlignCentre);
        // The sprite is anchored at its middle when it is created, so it is positioned by the
        // centre of its box.
        iconSprite->setPosition(cocos2d::Vec2(box.getMidX(), box.getMidY()));
    }
    if (textWidget) {
        cocos2d::Rect placed(textArea.origin, textWidget->getMeasuredSize());
        placed =
            alignHorizontallyOr(textArea, placed, textWidget.get(), iconSprite ? AlignRight : AlignCentre);
        placed = alignVerticallyOr(textArea, placed, textWidget.get(), AlignCentre);
        textWidget->layout(placed);
    }
}

void IconWithTextWidgetBase::onPropertyChanged(IIconProperty*, const std::string* value)
{
    if (value->empty()) {
        if (iconSprite) {
            iconSprite->removeFromParentAndCleanup(true);
            // Gives back the reference taken by retain() at creation. Clearing the pointer keeps
            // the destructor from releasing it again and lets a later name create a new sprite.
            iconSprite->release();
            iconSprite = nullptr;
        }
    } else if (iconSprite) {
        iconSprite->setSpriteFrame(*value);
    } else {
        iconSprite = cocos2d::Sprite::createWithSpriteFrameName(*value);
        // Creation can fail, for instance for an unknown frame name. The pointer then stays null,
        // the widget measures and lays out as text only, and the next name tries again.
        if (iconSprite) {
            iconSprite->retain();
            iconSprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
            addChild(iconSprite);
        }
    }
    invalidateLayout();
}

void IconWithTextWidgetBase::onPropertyChanged(IFontStyleProperty*, const cocos2d::FontStyle* value)
{
    if (TextWidget* text = getTextWidget()) {
        if (text->getFontStyle() != *value) {
            text->setFontStyle(*value);
        }
    }
}

void IconWithTextWidgetBase::onPropertyChanged(ITextOverflowProperty*, const int* value)
{
    if (TextWidget* text = getTextWidget()) {
        if (text->getTextOverflow() != *value) {
            text->setTextOverflow(*value);
        }
    }
}

TextWithIconWidgetBase::TextWithIconWidgetBase()
{
    setTextFirst();
}

void IconWithTextWidget::onPropertyChanged(ITextProperty*, const std::string* value)
{
    if (TextWidget* text = getTextWidget()) {
        text->setText(*value);
    }
}

} // namespace glimmerix::ui
