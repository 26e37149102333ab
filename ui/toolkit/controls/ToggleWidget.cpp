/*
 * Draws the switch from four sprites and turns each kind of input into a call to setValue. The
 * first setValue after build only places the fill and the knobs; later calls that change the value
 * play the sound, start the glide and report to the callback. The owner should therefore set the
 * starting value before the user can reach the switch, or the first input is used up as the
 * placement. Two knob sprites share one position, and the highlight decides which of them is
 * visible and whether the commands are registered.
 */
#include "ui/toolkit/controls/ToggleWidget.h"

#include "engine/2d/Sprite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/PointerEvent.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/UiSoundPlayer.h"

#include <algorithm>

namespace vhui {

namespace {

// Returns an empty sprite for a missing image, so that the code after build can read sizes and
// positions without null checks.
cocos2d::Sprite* makeSprite(const std::string& image)
{
    cocos2d::Sprite* sprite = createSprite(image);
    return sprite ? sprite : cocos2d::Sprite::create();
}

} // namespace

ToggleWidget::~ToggleWidget()
{
    // Has to come before the releases, because it still uses the sprites to stop their actions.
    stopActions();
    for (cocos2d::Sprite* sprite : {track, fill, knob, highlightKnob}) {
        if (sprite) {
            sprite->release();
        }
    }
}

// The actions are retained by setValue, so these pointers stay valid even after a glide has ended
// by itself. Each is stopped first, then released and cleared, which makes a second call harmless.
void ToggleWidget::stopActions()
{
    if (fillAction) {
        if (fill) {
            fill->stopAction(fillAction);
        }
        fillAction->release();
        fillAction = nullptr;
    }
    if (knobAction) {
        if (knob) {
            // The glide runs on whichever knob was visible when it began, and the highlight may
            // have changed since, so both knobs are asked to stop it.
            knob->stopAction(knobAction);
            highlightKnob->stopAction(knobAction);
        }
        knobAction->release();
        knobAction = nullptr;
    }
}

void ToggleWidget::build()
{
    placementPending = true;
    setFocusable(true);
    highlightKnob = makeSprite(KnobHighlightImage);
    highlightKnob->retain();
    highlightKnob->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // The highlighted knob is made first because its size places the other sprites and, in
    // computeSize, sets the margins.
    const cocos2d::Size knobSize = highlightKnob->getContentSize();

    track = makeSprite(TrackImage);
    track->retain();
    track->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    track->setPosition(cocos2d::Vec2(knobSize.width * 0.5f - 5.0f, knobSize.height * 0.5f));

    fill = makeSprite(FillImage);
    fill->retain();
    fill->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    fill->setPosition(track->getPosition());
    fill->setContentSize(cocos2d::Size(0.0f, fill->getContentSize().height));

    knob = makeSprite(KnobImage);
    knob->retain();
    knob->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    knob->setPosition(cocos2d::Vec2(knobSize.width * 0.5f, knobSize.height * 0.5f));
    highlightKnob->setPosition(knob->getPosition());
    highlightKnob->setVisible(false);

    cocos2d::Sprite* glow = makeSprite(KnobGlowImage);
    glow->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    glow->setPosition(cocos2d::Vec2(knobSize.width * 0.5f, knobSize.height * 0.5f));
    glow->setColor(TextStyles::getInstance()->getColor(37));
    // As a child of the highlighted knob the glow moves, shows and hides with it, and needs no
    // reference of its own.
    highlightKnob->addChild(glow);

    addChild(track);
    addChild(fill);
    addChild(knob);
    addChild(highlightKnob);

    toggleAction = glimmerix::ui::Action("command.action");
    toggleAction.setText("T_ACTIONS_TOGGLE");
    toggleAction.setHandler([this]() { setValue(!value); });
    // Off and on set a fixed value instead of flipping it, so repeating the same direction ends at
    // setValue's equality test without a sound or a callback.
    offAction = glimmerix::ui::Action("cursor.l.left");
    offAction.setText("Off");
    offAction.hide();
    offAction.setHandler([this]() { setValue(false); });
    onAction = glimmerix::ui::Action("cursor.l.right");
    onAction.setText("On");
    onAction.hide();
    onAction.setHandler([this]() { setValue(true); });
}

// Leaves room for the knob to stick out at both ends. A knob 40 wide and a track 100 wide give 100
// + 2 * (20 - 5) = 130.
cocos2d::Size ToggleWidget::computeSize(float, float)
{
    const cocos2d::Size knobSize = highlightKnob->getContentSize();
    const cocos2d::Size trackSize = track->getContentSize();
    return cocos2d::Size(trackSize.width + 2.0f * (knobSize.width * 0.5f - 5.0f),
                         std::max(trackSize.height, knobSize.height));
}

void ToggleWidget::onStateChanged(int state)
{
    setHighlighted(state == glimmerix::ui::StateFocused || state == 3);
}

void ToggleWidget::setHighlighted(bool on)
{
    highlighted = on;
    knob->setVisible(!on);
    highlightKnob->setVisible(on);
    if (on) {
        addAction(toggleAction);
        addAction(offAction);
        addAction(onAction);
    } else {
        removeAction(toggleAction);
        removeAction(offAction);
        removeAction(onAction);
    }
}

// Follows the current value, so setValue must store the new value before asking for the target.
// With a knob 40 wide and a track 100 wide the fill starts at 15: off rests at 15 + 5 = 20 and on
// at 15 + 100 - 5 = 110. The knob's edges then meet 0 and 130, the bounds that computeSize
// reports.
cocos2d::Vec2 ToggleWidget::knobPosition() const
{
    const float trackWidth = track->getContentSize().width;
    const float x = fill->getPositionX() + (value ? trackWidth : 0.0f) + (value ? -5.0f : 5.0f);
    return cocos2d::Vec2(x, fill->getPositionY());
}

void ToggleWidget::setValue(bool newValue)
{
    const float trackWidth = track->getContentSize().width;
    if (placementPending) {
        placementPending = false;
        value = newValue;
        fill->setContentSize(cocos2d::Size(value ? trackWidth : 0.0f, fill->getContentSize().height));
        knob->setPosition(knobPosition());
        highlightKnob->setPosition(knobPosition());
        return;
    }
    if (newValue == value) {
        return;
    }
    UiSoundPlayer::play(ToggleSound);
    value = newValue;
    // The old glide has to stop before a new one starts, or two actions would resize the fill at
    // once. The new one begins at the current width, so a flip at width 60 shrinks from 60 to 0.
    stopActions();

    const float fillHeight = fill->getContentSize().height;
    cocos2d::Sprite* filled = fill;
    auto* resize = cocos2d::ActionFloat::create(
        GlideSeconds, fill->getContentSize().width, value ? trackWidth : 0.0f,
        [filled, fillHeight](float width) { filled->setContentSize(cocos2d::Size(width, fillHeight)); });
    fillAction = cocos2d::EaseSineIn::create(resize);
    fillAction->retain();
    fill->runAction(fillAction);

    const cocos2d::Vec2 target = knobPosition();
    // Only the visible knob glides. The hidden one jumps to the end, so a change of highlight in
    // mid-glide shows a knob already at rest.
    cocos2d::Sprite* moving = highlighted ? highlightKnob : knob;
    cocos2d::Sprite* jumping = highlighted ? knob : highlightKnob;
    knobAction = cocos2d::EaseSineIn::create(cocos2d::MoveTo::create(GlideSeconds, target));
    knobAction->retain();
    moving->runAction(knobAction);
    jumping->setPosition(target);

    // Keeps the widget, and with it the callback being run, alive if the callback drops the last
    // outside reference.
    glimmerix::ui::RefPtr<Widget> hold(this);
    if (changeCallback) {
        changeCallback(this, value);
    }
}

glimmerix::ui::PointerEventHandler::Result ToggleWidget::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    const Result result = Widget::onPointerEnter(event);
    if (result == Taken) {
        setHighlighted(true);
    }
    return result;
}

void ToggleWidget::onPointerLeave(glimmerix::ui::PointerEvent& event)
{
    Widget::onPointerLeave(event);
    setHighlighted(false);
}

glimmerix::ui::PointerEventHandler::Result ToggleWidget::onClick(glimmerix::ui::PointerEvent&)
{
    // Focusability doubles as the enabled state: a switch that cannot take the focus ignores
    // clicks and drags.
    if (!usable()) {
        return NotTaken;
    }
    glimmerix::ui::RefPtr<Widget> hold(this);
    focusAncestors();
    focus(glimmerix::ui::FocusNone);
    setHighlighted(true);
    setValue(!value);
    return Taken;
}

// True only to the right of the middle. In a layout 130 wide that starts at 0, 65 still means off
// and 66 means on.
bool ToggleWidget::wantedAt(const cocos2d::Vec2& worldPoint)
{
    const cocos2d::Vec2 local = convertToNodeSpace(worldPoint);
    return local.x - getLayoutRect().origin.x > getLayoutRect().size.width / 2.0f;
}

glimmerix::ui::PointerEventHandler::Result ToggleWidget::onDragBegin(glimmerix::ui::PointerEvent&)
{
    if (!usable()) {
        return NotTaken;
    }
    focusAncestors();
    focus(glimmerix::ui::FocusNone);
    setHighlighted(true);
    return Taken;
}

void ToggleWidget::onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2&)
{
    if (!usable()) {
        return;
    }
    // The knob does not follow the pointer; it glides once when the pointer crosses the middle.
    const bool wanted = wantedAt(event.location);
    if (wanted != value) {
        setValue(wanted);
    }
}

void ToggleWidget::onDragEnd(glimmerix::ui::PointerEvent& event)
{
    if (!usable()) {
        return;
    }
    focusAncestors();
    focus(glimmerix::ui::FocusNone);
    setHighlighted(true);
    // If the last drag step already set this side, setValue returns without a sound or a callback.
    setValue(wantedAt(event.location));
}

} // namespace vhui
