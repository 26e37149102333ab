// One gesture of one pointer as the pointer adapter follows it: its touches, the widget that took
// it, where it started and where it is now, its phase and how long it has been pressed or held.
#pragma once

#include "engine/events/Touch.h"
#include "engine/math/Vec2.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/Widget.h"

#include <functional>
#include <set>
#include <vector>

namespace cocos2d {
class Node;
}

namespace glimmerix::ui {

class PointerEvent {
public:
    enum Phase : int {
        Idle = 0,
        Hovering = 1,
        Pressed = 2,
        Holding = 3,
        Dragging = 4,
        MultiTouch = 5,
    };

    std::set<RefPtr<cocos2d::Touch>> touches;
    RefPtr<Widget> target;
    cocos2d::Vec2 startLocation;
    cocos2d::Vec2 location;
    cocos2d::Vec2 previousLocation;
    std::vector<cocos2d::Vec2> touchLocations;
    int phase = Idle;
    float timer = 0.0f;
    // Whether a press's timer counts frames yet: the frame it arrived in measured the time before
    // it, so the timer starts with the next one.
    bool timerRunning = false;
    // Set by a widget whose hold did something (a repeated action, a menu opened). A hold that
    // did nothing ends as a slow click when the pointer lets go where it pressed.
    bool holdActed = false;
    // The widget that took the press, kept for that click once the hold has dropped it.
    RefPtr<Widget> pressTarget;

    // The set holds that touch, or one with the same touch id.
    bool hasTouch(const cocos2d::Touch* touch) const;
    cocos2d::Vec2 getDelta() const { return location - previousLocation; }
    // The delta in the node's scale.
    cocos2d::Vec2 getDeltaInNode(const cocos2d::Node* node) const;
};

// Hit-tests a pointer event's location down a widget tree and calls one hook on the deepest
// widget that takes it; a widget that answers Blocked ends the walk with nothing found.
class PointerVisitor : public Widget::Visitor {
public:
    using Hook = std::function<PointerEventHandler::Result(PointerEventHandler&)>;

    PointerVisitor(PointerEvent* event, Hook hook) : event(event), hook(std::move(hook)) {}

    void visit(Widget* widget) override;

    PointerEvent* event;
    Hook hook;
    Widget* found = nullptr;
};

} // namespace glimmerix::ui
