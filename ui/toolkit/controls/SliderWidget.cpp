/*
 * Adds a movable knob, step actions and markers to a progress bar. Actions, clicks and drags all
 * end in setProgress; onPropertyChanged turns the new fraction into a value and reports it first
 * to the owner's callback, then to the listeners in SliderChangeRegistry. The bar is inset by half
 * a knob at each end, and the size, layout and pointer calculations depend on that inset. build
 * must come first, since it creates the sprites and both actions, which setHighlighted later
 * attaches and detaches.
 */
#include "ui/toolkit/controls/SliderWidget.h"

#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "ui/framework/PointerEvent.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/toolkit/controls/SliderChangeRegistry.h"

#include <algorithm>

namespace vhui {

namespace {

cocos2d::Sprite* makeSprite(const std::string& image)
{
    cocos2d::Sprite* sprite = createSprite(image);
    return sprite ? sprite : cocos2d::Sprite::create();
}

} // namespace

SliderWidget::~SliderWidget()
{
    // Each marker accounts for one retain, however often the Marker struct itself was copied. The
    // knob pointers below are null when build has not run.
    for (Marker& marker : markers) {
        marker.sprite->release();
    }
    for (cocos2d::Sprite* sprite : {knob, highlightKnob, knobGlow}) {
        if (sprite) {
            sprite->release();
        }
    }
}

void SliderWidget::build()
{
    ProgressBarWidget::build();
    // The replacement copies the geometry while the old background is still held, and its own
    // retain stands in for the reference released below.
    if (cocos2d::Scale9Sprite* replacement = createNinePatch("loadingscreen_loading_bar_bg.png")) {
        replacement->retain();
        replacement->setAnchorPoint(background->getAnchorPoint());
        replacement->setContentSize(background->getContentSize());
        replacement->setPosition(background->getPosition());
        replacement->setCascadeColorEnabled(true);
        replacement->setCascadeOpacityEnabled(true);
        background->removeFromParentAndCleanup(true);
        background->release();
        background = replacement;
        addChild(background, 0);
        // The content size was just copied from the old background, so the natural width is read
        // from the new image's own frame when there is one.
        if (cocos2d::SpriteFrame* frame = background->getSpriteFrame()) {
            naturalWidth = frame->getOriginalSize().width;
        } else {
            naturalWidth = background->getContentSize().width;
        }
    }
    setBarImage("loadingscreen_loading_bar.png", 0.0f, 1.0f);
    setFocusable(true);
    pointerInput = true;

    knob = makeSprite(KnobImage);
    knob->retain();
    knob->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    knob->setPosition(
        cocos2d::Vec2(knob->getContentSize().width / 2.0f, knob->getContentSize().height / 2.0f));
    addChild(knob, 2);

    highlightKnob = makeSprite(KnobHighlightImage);
    highlightKnob->retain();
    highlightKnob->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    highlightKnob->setPosition(cocos2d::Vec2(highlightKnob->getContentSize().width / 2.0f,
                                             highlightKnob->getContentSize().height / 2.0f));
    highlightKnob->setVisible(false);
    addChild(highlightKnob, 2);
    knobGlow = makeSprite(KnobGlowImage);
    knobGlow->retain();
    knobGlow->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    knobGlow->setPosition(cocos2d::Vec2(highlightKnob->getContentSize().width / 2.0f,
                                        highlightKnob->getContentSize().height / 2.0f));
    knobGlow->setColor(TextStyles::getInstance()->getColor(37));
    // As a child of the highlighted knob, the glow moves, shows and hides with it.
    highlightKnob->addChild(knobGlow);

    // The actions are only prepared here; setHighlighted attaches them while the slider is
    // highlighted and removes them afterwards.
    plusAction = glimmerix::ui::Action("cursor.l.right");
    plusAction.setText("T_MENU_ACTIONS_SLIDER_PLUS");
    plusAction.setRepeatable(true);
    plusAction.setHandler([this](glimmerix::ui::Event& event) {
        increase(event.repeatCount);
        return glimmerix::ui::Command::Handled;
    });
    minusAction = glimmerix::ui::Action("cursor.l.left");
    minusAction.setText("T_MENU_ACTIONS_SLIDER_MINUS");
    minusAction.setRepeatable(true);
    minusAction.setHandler([this](glimmerix::ui::Event& event) {
        decrease(event.repeatCount);
        return glimmerix::ui::Command::Handled;
    });
}

float SliderWidget::knobWidth() const
{
    return knob ? knob->getContentSize().width : 0.0f;
}

float SliderWidget::knobHeight() const
{
    return knob ? knob->getContentSize().height : 0.0f;
}

void SliderWidget::increase(int repeatCount)
{
    // When set, stepCount turns the event's repeat count into a number of steps; without it each
    // call moves one step.
    const int n = stepCount ? stepCount(repeatCount) : 1;
    if (getValue() < maximum) {
        stepBy(n);
        UiSoundPlayer::play(MoveSound);
    } else {
        UiSoundPlayer::play(EndSound);
    }
}

void SliderWidget::decrease(int repeatCount)
{
    const int n = stepCount ? stepCount(repeatCount) : 1;
    if (getValue() > minimum) {
        stepBy(-n);
        UiSoundPlayer::play(MoveSound);
    } else {
        UiSoundPlayer::play(EndSound);
    }
}

void SliderWidget::stepBy(int steps)
{
    const float old = getProgress();
    float fraction;
    // In this mode step is a share of the whole bar; otherwise it is in value units and must be
    // converted. With limits 10 and 30, value 20 and step 5, two steps give 30, which is fraction
    // 1.
    if (fractionSteps) {
        fraction = old + float(steps) * step;
    } else {
        const float value = std::clamp(getValue() + float(steps) * step, minimum, maximum);
        // Equal limits would divide by zero, so the fraction becomes 0.
        fraction = maximum != minimum ? (value - minimum) / (maximum - minimum) : 0.0f;
    }
    if (fraction != old) {
        setProgress(fraction);
    }
}

void SliderWidget::onPropertyChanged(glimmerix::ui::IProgressProperty* property, const float* fraction)
{
    ProgressBarWidget::onPropertyChanged(property, fraction);
    if ((getLayoutFlags() & NeverLaidOut) != 0) {
        applyProgress(displayed);
    }
    notifying = true;
    const float value = minimum + (maximum - minimum) * *fraction;
    // The callback may drop the last reference to the slider.
    glimmerix::ui::RefPtr<SliderWidget> hold(this);
    if (changeCallback) {
        changeCallback(this, *fraction, value);
    }
    // The reference in hold still matters here: getId and the flag reset below use the slider
    // after the owner's callback.
    SliderChangeRegistry::getInstance()->notify(*fraction, getId(), this, value);
    notifying = false;
}

void SliderWidget::applyProgress(float progress)
{
    ProgressBarWidget::applyProgress(progress);
    if (!knob || !background) {
        return;
    }
    const float halfHighlight = highlightKnob ? highlightKnob->getContentSize().width / 2.0f : 0.0f;
    // A bar 200 wide at progress 0.5 with a highlighted knob 40 wide gives 100 + 20 = 120. Both
    // knobs get the same position, so swapping them does not make the knob jump.
    const float x = background->getContentSize().width * progress + halfHighlight;
    const float y = std::max(knobHeight() / 2.0f, background->getContentSize().height / 2.0f);
    knob->setPosition(cocos2d::Vec2(x, y));
    highlightKnob->setPosition(knob->getPosition());
}

cocos2d::Size SliderWidget::computeSize(float, float)
{
    // One knob width is added because onLayout takes it off again: 200 plus 40 asks for 240, and
    // the bar gets its 200 back.
    return cocos2d::Size(naturalWidth + knobWidth(), std::max(getBarHeight(), knobHeight()));
}

void SliderWidget::onLayout(const cocos2d::Rect& rect)
{
    if (background) {
        const float kw = knobWidth();
        float bgHeight = rect.size.height;
        float bgY = rect.origin.y;
        // A knob taller than the bar: the bar is centred on the knob's middle.
        const float barHeight = getBarHeight() > 0.0f ? getBarHeight() : rect.size.height;
        // In a rectangle 40 high, with a knob of 40 and a bar of 10, the difference is 30: the bar
        // is shifted by 15 and keeps a height of 10.
        if (knobHeight() > barHeight) {
            const float difference = knobHeight() - barHeight;
            bgY += difference / 2.0f;
            bgHeight = std::max(0.0f, rect.size.height - difference);
        }
        background->setPosition(cocos2d::Vec2(rect.origin.x + kw / 2.0f, bgY + bgHeight / 2.0f));
        background->setContentSize(cocos2d::Size(std::max(0.0f, rect.size.width - kw), bgHeight));
    }
    layoutSegments();
    for (Marker& marker : markers) {
        layoutMarker(marker);
    }
}

void SliderWidget::onStateChanged(int state)
{
    setHighlighted(state == glimmerix::ui::StateFocused || state == 3);
}

void SliderWidget::setActive(bool on)
{
    // While active is set the highlight stays on even if focus or the pointer leaves; the last
    // request is kept in highlightAsked and decides again once active is cleared.
    active = on;
    setHighlighted(highlightAsked);
}

void SliderWidget::setHighlighted(bool asked)
{
    highlightAsked = asked;
    const bool on = asked || active;
    highlighted = on;
    if (knob) {
        knob->setVisible(!on);
        highlightKnob->setVisible(on);
    }
    if (plusAction) {
        if (on) {
            addAction(plusAction);
            addAction(minusAction);
        } else {
            removeAction(plusAction);
            removeAction(minusAction);
        }
    }
}

glimmerix::ui::PointerEventHandler::Result SliderWidget::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    const Result result = Widget::onPointerEnter(event);
    if (result == Taken) {
        setHighlighted(true);
    }
    return result;
}

void SliderWidget::onPointerLeave(glimmerix::ui::PointerEvent& event)
{
    Widget::onPointerLeave(event);
    setHighlighted(false);
}

glimmerix::ui::PointerEventHandler::Result SliderWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    if (!isFocusable() || isFocusContainer()) {
        return NotTaken;
    }
    // Focusing, the action command or a change callback may drop the last reference to the slider.
    glimmerix::ui::RefPtr<Widget> hold(this);
    focusAncestors();
    focus(glimmerix::ui::FocusNone);
    processCommand(glimmerix::ui::Command::Action, glimmerix::ui::Event::shared());
    // With pointerInput off a click still focuses the slider and runs the action command, but its
    // position is ignored.
    if (pointerInput) {
        setHighlighted(true);
        setFromPointer(event.location);
    }
    return Taken;
}

glimmerix::ui::PointerEventHandler::Result SliderWidget::onDragBegin(glimmerix::ui::PointerEvent& event)
{
    if (!isFocusable() || !pointerInput) {
        return NotTaken;
    }
    focusAncestors();
    focus(glimmerix::ui::FocusNone);
    setHighlighted(true);
    setFromPointer(event.location);
    return Taken;
}

void SliderWidget::onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2&)
{
    if (pointerInput) {
        setFromPointer(event.location);
    }
}

void SliderWidget::onDragEnd(glimmerix::ui::PointerEvent& event)
{
    if (!isFocusable() || !pointerInput) {
        return;
    }
    focusAncestors();
    focus(glimmerix::ui::FocusNone);
    setHighlighted(true);
    // The release point may differ from the last drag position, so it is applied as well.
    setFromPointer(event.location);
}

void SliderWidget::setFromPointer(const cocos2d::Vec2& worldPoint)
{
    const cocos2d::Vec2 local = convertToNodeSpace(worldPoint);
    const cocos2d::Rect& rect = getLayoutRect();
    const float span = rect.size.width - knobWidth();
    // A width no larger than the knob leaves no travel to divide by.
    if (span <= 0.0f) {
        return;
    }
    // With a width of 240 and a knob of 40 the travel is 200, so a point 70 from the left edge
    // gives (70 - 20) / 200 = 0.25. The result is not rounded to step.
    const float fraction = std::clamp((local.x - rect.origin.x - knobWidth() / 2.0f) / span, 0.0f, 1.0f);
    if (fraction != getProgress()) {
        setProgress(fraction);
    }
}

void SliderWidget::addMarker(float value)
{
    Marker marker;
    // Kind 1 stores a value, which layoutMarker converts with the limits in force at that moment;
    // kind 0 stores the fraction itself.
    marker.kind = 1;
    marker.position = value;
    marker.sprite = makeSprite(MarkerImage);
    marker.sprite->retain();
    marker.sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    marker.sprite->setScale(0.5f);
    layoutMarker(marker);
    addChild(marker.sprite, 1);
    markers.push_back(marker);
}

void SliderWidget::addMarkerAtFraction(float fraction)
{
    // Written as a negated test so that NaN is refused too.
    if (!(fraction >= 0.0f && fraction <= 1.0f)) {
        return;
    }
    Marker marker;
    marker.kind = 0;
    marker.position = fraction;
    marker.sprite = makeSprite(MarkerImage);
    marker.sprite->retain();
    marker.sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    marker.sprite->setScale(0.5f);
    layoutMarker(marker);
    addChild(marker.sprite, 1);
    markers.push_back(marker);
}

void SliderWidget::layoutMarker(Marker& marker)
{
    if (!background) {
        return;
    }
    const float bgX = background->getPositionX();
    const float bgWidth = background->getContentSize().width;
    const float y = std::max(highlightKnob ? highlightKnob->getContentSize().height / 2.0f : 0.0f,
                             background->getContentSize().height / 2.0f);
    float fraction = marker.position;
    if (marker.kind == 1) {
        // A value outside the limits hides the marker; equal limits do so too, which keeps the
        // division below from dividing by zero.
        const bool inside = minimum <= marker.position && marker.position <= maximum && maximum != minimum;
        marker.sprite->setVisible(inside);
        if (!inside) {
            return;
        }
        // With limits 10 and 30, value 15 becomes 0.25; a bgX of 20 and a bgWidth of 200 then put
        // the marker at x = 70.
        fraction = (marker.position - minimum) / (maximum - minimum);
    }
    marker.sprite->setPosition(cocos2d::Vec2(bgX + bgWidth * fraction, y));
}

} // namespace vhui
