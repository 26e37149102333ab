/*
 * Listens for focus changes from construction to destruction and turns them into appeared, moved
 * and lost callbacks. A widget watched before the first layout is only remembered, with active
 * false, and onLayout reports it once the content has been placed.
 */
#include "ui/framework/FocusWatcherWidget.h"

#include "engine/math/AffineTransform.h"

namespace glimmerix::ui {

FocusWatcherWidget::FocusWatcherWidget()
{
    UiManager::getInstance()->addListener(this);
}

FocusWatcherWidget::~FocusWatcherWidget()
{
    UiManager::getInstance()->removeListener(this);
}

cocos2d::Rect FocusWatcherWidget::boundsOf(Widget* widget)
{
    return cocos2d::RectApplyAffineTransform(widget->getFocusBounds(), getWorldToNodeAffineTransform());
}

void FocusWatcherWidget::onFocusChanged(Widget*, Widget* current)
{
    if (current && current->isDescendantOf(this) && acceptsWatch(current)) {
        watch(current);
    } else {
        watch(nullptr);
    }
}

void FocusWatcherWidget::watch(Widget* widget)
{
    if (widget == watched) {
        return;
    }
    if (!widget) {
        // The state is cleared before the callback, so onWatchLost already sees nothing watched. A
        // widget that was never reported as appeared is dropped silently.
        watched = nullptr;
        bounds = cocos2d::Rect::ZERO;
        if (active) {
            active = false;
            onWatchLost();
        }
        return;
    }
    // Without a layout there are no useful bounds yet; a later call replaces the remembered
    // widget.
    if (getLayoutFlags() & NeverLaidOut) {
        watched = widget;
        active = false;
        return;
    }
    const cocos2d::Rect r = boundsOf(widget);
    const bool first = watched == nullptr;
    watched = widget;
    bounds = r;
    active = true;
    if (first) {
        onWatchAppeared(widget, r);
    } else {
        onWatchMoved(widget, r);
    }
}

void FocusWatcherWidget::onLayout(const cocos2d::Rect& rect)
{
    ContentWidget::onLayout(rect);
    if (watched && !active) {
        bounds = boundsOf(watched);
        active = true;
        onWatchAppeared(watched, bounds);
    }
}

void FocusWatcherWidget::onDescendantRemoved(Widget* removed)
{
    ContentWidget::onDescendantRemoved(removed);
    // Removing an ancestor takes the watched widget along, so both cases count. The pointer owns
    // nothing and must be cleared before the widget can go away.
    if (watched && (watched == removed || watched->isDescendantOf(removed))) {
        watch(nullptr);
    }
}

} // namespace glimmerix::ui
