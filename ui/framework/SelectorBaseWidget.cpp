/*
 * Moves a selector rectangle to the focused widget and reports each change to the subclass, which
 * draws it. The focus callbacks choose the target and the state, while two scheduled callbacks do
 * the moving: stepAnimation glides currentRect from fromRect to toRect, and stepTracking polls the
 * target's bounds and shifts all three rectangles when it moves. The target is a plain pointer, so
 * it has to be cleared when its widget leaves the tree.
 */
#include "ui/framework/SelectorBaseWidget.h"

#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace glimmerix::ui {

const char* const SelectorBaseWidget::UpdateSelectorKey = "update_selector";
const char* const SelectorBaseWidget::UpdateFocusBoundsKey = "update_focus_bounds";

namespace {

bool sameRect(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

} // namespace

SelectorBaseWidget::~SelectorBaseWidget()
{
    // Both callbacks capture this and must not outlive it.
    unschedule(UpdateSelectorKey);
    unschedule(UpdateFocusBoundsKey);
}

void SelectorBaseWidget::setSelectorState(int state)
{
    if (state != selectorState) {
        selectorState = state;
        onSelectorStateChanged(state);
    }
}

void SelectorBaseWidget::onWatchAppeared(Widget* widget, const cocos2d::Rect& bounds)
{
    // A hidden selector has no sensible place to glide from, so all rectangles jump to the bounds
    // and animateTo below finds nothing to animate. From Resting it glides out of its old place.
    if (selectorState == Hidden) {
        target = widget;
        fromRect = toRect = currentRect = bounds;
        onSelectorRectChanged(bounds);
    }
    animateTo(widget, bounds);
    setSelectorState(Shown);
    startTracking();
}

void SelectorBaseWidget::onWatchMoved(Widget* widget, const cocos2d::Rect& bounds)
{
    animateTo(widget, bounds);
}

void SelectorBaseWidget::onWatchLost()
{
    // The target is kept while it still lies in the subtree, so stepTracking goes on following it
    // without focus.
    if (target && target->isDescendantOf(this)) {
        setSelectorState(Resting);
        return;
    }
    setSelectorState(Hidden);
    // Aiming at the current rectangle makes start and end equal, which freezes a glide where it
    // stands.
    animateTo(nullptr, currentRect);
}

void SelectorBaseWidget::onDescendantRemoved(Widget* removed)
{
    FocusWatcherWidget::onDescendantRemoved(removed);
    // Removing an ancestor takes the target away too, so both cases must drop the pointer before
    // stepTracking uses it again.
    if (target && (target == removed || target->isDescendantOf(removed))) {
        setSelectorState(Hidden);
        animateTo(nullptr, currentRect);
    }
}

void SelectorBaseWidget::animateTo(Widget* widget, const cocos2d::Rect& rect)
{
    // Set before the early returns: another widget with the same bounds must still become the
    // tracked one.
    target = widget;
    if (sameRect(rect, toRect)) {
        return;
    }
    fromRect = currentRect;
    toRect = rect;
    if (sameRect(rect, currentRect)) {
        return;
    }
    progress = 0.0f;
    // The largest change among position and size sets the time: 30 units take 0.1 s, and 60 or
    // more take 0.2 s.
    const float d = std::max({0.0f, std::fabs(currentRect.origin.x - rect.origin.x),
                              std::fabs(currentRect.origin.y - rect.origin.y),
                              std::fabs(currentRect.size.width - rect.size.width),
                              std::fabs(currentRect.size.height - rect.size.height)});
    const float duration = std::min(0.2f, d / 300.0f);
    speed = duration > 0.0f ? 1.0f / duration : 1.0f;
    if (!isScheduled(UpdateSelectorKey)) {
        schedule([this](float dt) { stepAnimation(dt); }, UpdateSelectorKey);
    }
}

void SelectorBaseWidget::stepAnimation(float dt)
{
    progress += speed * dt;
    if (progress >= 1.0f) {
        progress = 1.0f;
        unschedule(UpdateSelectorKey);
    }
    // A quarter sine slows the glide towards its end: half the time covers about 71 percent of the
    // way.
    const float t = std::sin(progress * 1.5707964f);
    currentRect.origin = fromRect.origin + (toRect.origin - fromRect.origin) * t;
    currentRect.size.width = fromRect.size.width + (toRect.size.width - fromRect.size.width) * t;
    currentRect.size.height = fromRect.size.height + (toRect.size.height - fromRect.size.height) * t;
    onSelectorRectChanged(currentRect);
}

void SelectorBaseWidget::startTracking()
{
    if (!isScheduled(UpdateFocusBoundsKey)) {
        schedule([this](float dt) { stepTracking(dt); }, UpdateFocusBoundsKey);
    }
}

void SelectorBaseWidget::stepTracking(float)
{
    if (target && !target->getParentWidget()) {
        target = nullptr;
    }
    if (!target) {
        return;
    }
    // The focus bounds are in world space; the rectangles here are in the selector's own space.
    const cocos2d::Rect r =
        cocos2d::RectApplyAffineTransform(target->getFocusBounds(), getWorldToNodeAffineTransform());
    if (sameRect(r, lastTargetBounds)) {
        return;
    }
    lastTargetBounds = r;
    followTarget(target, r);
}

void SelectorBaseWidget::followTarget(Widget* widget, const cocos2d::Rect& rect)
{
    if (rect.origin.x != toRect.origin.x || rect.origin.y != toRect.origin.y) {
        // Shifting all three rectangles keeps a running glide intact. If the end moves from y 100
        // to 130, a current y of 80 becomes 110 at once, and only a change of size is left for
        // animateTo.
        const cocos2d::Vec2 d = rect.origin - toRect.origin;
        fromRect.origin += d;
        toRect.origin += d;
        currentRect.origin += d;
        onSelectorRectChanged(currentRect);
    }
    animateTo(widget, rect);
}

} // namespace glimmerix::ui
