// Keeps a selector rectangle around the focused widget of its subtree: it jumps there the first
// time, glides from one focused widget to the next (at most 0.2 s, sine-eased), and follows a
// focused widget that moves (a scrolling list) at once. Subclasses draw the rectangle.
#pragma once

#include "ui/framework/FocusWatcherWidget.h"

namespace glimmerix::ui {

class SelectorBaseWidget : public FocusWatcherWidget {
public:
    static constexpr int Hidden = 0;
    static constexpr int Shown = 1;
    // The focus left the subtree but the target still lies inside it.
    static constexpr int Resting = 2;

    static const char* const UpdateSelectorKey;
    static const char* const UpdateFocusBoundsKey;

    virtual void onSelectorStateChanged(int state) = 0;
    virtual void onSelectorRectChanged(const cocos2d::Rect& rect) = 0;

    void onWatchAppeared(Widget* widget, const cocos2d::Rect& bounds) override;
    void onWatchMoved(Widget* widget, const cocos2d::Rect& bounds) override;
    void onWatchLost() override;
    void onDescendantRemoved(Widget* removed) override;

    void animateTo(Widget* widget, const cocos2d::Rect& rect);
    void followTarget(Widget* widget, const cocos2d::Rect& rect);

    Widget* getTarget() const { return target; }
    int getSelectorState() const { return selectorState; }
    const cocos2d::Rect& getCurrentRect() const { return currentRect; }
    const cocos2d::Rect& getToRect() const { return toRect; }
    float getProgress() const { return progress; }
    float getSpeed() const { return speed; }

    // One step of each per-frame callback; the scheduler calls them.
    void stepAnimation(float dt);
    void stepTracking(float dt);

protected:
    SelectorBaseWidget() = default;
    ~SelectorBaseWidget() override;

private:
    void setSelectorState(int state);
    void startTracking();

    Widget* target = nullptr;
    cocos2d::Rect lastTargetBounds;
    cocos2d::Rect fromRect;
    cocos2d::Rect toRect;
    cocos2d::Rect currentRect;
    float progress = 0.0f;
    float speed = 0.0f;
    int selectorState = Hidden;
};

} // namespace glimmerix::ui
