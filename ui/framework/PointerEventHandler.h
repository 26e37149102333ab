// The pointer hooks every widget offers: hover, press, drag, hold, two-finger gestures, the wheel,
// click and secondary click. A result of 0 means the widget takes the event; Blocked ends the
// hit-test walk without taking it, so that nothing below the widget receives the event.
#pragma once

#include "engine/math/Vec2.h"

namespace glimmerix::ui {

class PointerEvent;

class PointerEventHandler {
public:
    using Result = int;
    static constexpr Result Taken = 0;
    static constexpr Result NotTaken = 1;
    // Not taken, and nothing under the widget may take it either: a press that a modal state
    // blocks has no target, so its click walks the tree again, where the state's own widgets come
    // first and the state stops the walk itself.
    static constexpr Result Blocked = 2;

    virtual bool hitTest(const cocos2d::Vec2& worldPoint) { return false; }
    virtual Result onPointerEnter(PointerEvent& event) { return NotTaken; }
    virtual void onPointerHover(PointerEvent& event) {}
    virtual void onPointerLeave(PointerEvent& event) {}
    virtual Result onTouchDown(PointerEvent& event) { return NotTaken; }
    virtual Result onDragBegin(PointerEvent& event) { return NotTaken; }
    virtual void onDrag(PointerEvent& event, const cocos2d::Vec2& delta) {}
    virtual void onDragEnd(PointerEvent& event) {}
    virtual Result onHoldBegin(PointerEvent& event) { return NotTaken; }
    // Whether to keep holding.
    virtual bool onHold(PointerEvent& event, float secondsHeld) { return false; }
    virtual void onHoldEnd(PointerEvent& event) {}
    virtual Result onTouchJoin(PointerEvent& gesture, PointerEvent& newTouch) { return NotTaken; }
    virtual void onMultiTouchMove(PointerEvent& event) {}
    virtual Result onScroll(PointerEvent& event, float amount) { return NotTaken; }
    virtual Result onClick(PointerEvent& event) { return NotTaken; }
    virtual Result onSecondaryClick(PointerEvent& event) { return NotTaken; }

protected:
    ~PointerEventHandler() = default;
};

} // namespace glimmerix::ui
