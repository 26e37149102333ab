// A content widget that watches where the UI-wide focus is inside its subtree and reports the
// focused widget's bounds in its own node space: when the focus appears in the subtree, moves
// inside it, or leaves it. It reports nothing before its first layout; the first widget watched
// by then is reported at that layout.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/framework/UiManager.h"

namespace glimmerix::ui {

class FocusWatcherWidget : public ContentWidget, public UiListener {
public:
    void onLayout(const cocos2d::Rect& rect) override;
    void onDescendantRemoved(Widget* removed) override;
    void onFocusChanged(Widget* previous, Widget* current) override;

    virtual bool acceptsWatch(Widget* widget) { return true; }
    virtual void onWatchAppeared(Widget* widget, const cocos2d::Rect& bounds) = 0;
    virtual void onWatchMoved(Widget* widget, const cocos2d::Rect& bounds) = 0;
    virtual void onWatchLost() = 0;

    void watch(Widget* widget);
    bool isActive() const { return active; }
    Widget* getWatched() const { return watched; }
    const cocos2d::Rect& getWatchedBounds() const { return bounds; }

protected:
    FocusWatcherWidget();
    ~FocusWatcherWidget() override;

    // A widget's focus bounds in this widget's node space.
    cocos2d::Rect boundsOf(Widget* widget);

private:
    bool active = false;
    Widget* watched = nullptr;
    cocos2d::Rect bounds;
};

} // namespace glimmerix::ui
