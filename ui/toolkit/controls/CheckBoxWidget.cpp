/*
 * Draws a frame with a tick centred on it and keeps the tick's visibility equal to the checked
 * flag. The action handler and outside callers both go through setChecked, which needs build to
 * have created the tick.
 */
#include "ui/toolkit/controls/CheckBoxWidget.h"

#include "engine/2d/Sprite.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>

namespace vhui {

namespace {

cocos2d::Sprite* makeSprite(const std::string& image)
{
    cocos2d::Sprite* sprite = createSprite(image);
    // The fallback is an empty sprite, so build can retain and measure the result without a check.
    return sprite ? sprite : cocos2d::Sprite::create();
}

} // namespace

CheckBoxWidget::~CheckBoxWidget()
{
    // Balances the retain calls in build; both pointers are null if build never ran.
    if (tick) {
        tick->release();
    }
    if (frame) {
        frame->release();
    }
}

void CheckBoxWidget::build()
{
    setFocusable(true);
    frame = makeSprite(FrameImage);
    frame->retain();
    frame->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
    frame->setPosition(cocos2d::Vec2(0.0f, 0.0f));
    tick = makeSprite(TickImage);
    tick->retain();
    tick->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // A frame of 40 by 40 puts the tick's centre at 20, 20.
    tick->setPosition(frame->getPosition() + cocos2d::Vec2(frame->getContentSize().width / 2.0f,
                                                           frame->getContentSize().height / 2.0f));
    tick->setVisible(false);
    addChild(frame);
    addChild(tick);

    toggleAction = glimmerix::ui::Action("command.action");
    toggleAction.setText("T_ACTIONS_TOGGLE");
    toggleAction.setHandler([this]() { setChecked(!checked); });
    addAction(toggleAction);
}

cocos2d::Size CheckBoxWidget::computeSize(float, float)
{
    return cocos2d::Size(std::max(frame->getContentSize().width, tick->getContentSize().width),
                         std::max(frame->getContentSize().height, tick->getContentSize().height));
}

void CheckBoxWidget::onStateChanged(int state)
{
    focused = state == glimmerix::ui::StateFocused;
}

void CheckBoxWidget::setChecked(bool value)
{
    if (value == checked) {
        return;
    }
    // Flag and tick are updated first, so a callback that asks isChecked gets the new value.
    checked = value;
    tick->setVisible(checked);
    if (changeCallback) {
        changeCallback(this, checked);
    }
}

} // namespace vhui
