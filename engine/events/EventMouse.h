// A mouse button, move or scroll event. The cursor position is in design points with y up, as
// the view computed it; the button is 0 left, 1 right, 2 middle, -1 unset.
#pragma once

#include "engine/events/Event.h"
#include "engine/math/Vec2.h"

namespace cocos2d {

// The start and previous points belong to the event object, not to the mouse. An event whose
// position is set only once therefore reports a zero delta.
class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };

    enum class MouseButton {
        BUTTON_UNSET = -1,
        BUTTON_LEFT = 0,
        BUTTON_RIGHT = 1,
        BUTTON_MIDDLE = 2,
        BUTTON_4 = 3,
        BUTTON_5 = 4,
        BUTTON_6 = 5,
        BUTTON_7 = 6,
        BUTTON_8 = 7
    };

    explicit EventMouse(MouseEventType mouseEventCode) : Event(Type::MOUSE), _mouseEventType(mouseEventCode)
    {
    }

    MouseEventType getMouseEventType() const { return _mouseEventType; }

    // Both amounts stay 0 unless this is called, so they carry meaning only for scroll events.
    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    // The first call sets start, previous and current to the same point; later calls shift current
    // into previous. After (10, 20) and then (13, 24), the start and previous points are (10, 20)
    // and the delta is (3, 4).
    void setCursorPosition(float x, float y)
    {
        if (!_startPointCaptured) {
            _startPoint.set(x, y);
            _prevPoint = _startPoint;
            _startPointCaptured = true;
        } else {
            _prevPoint = _point;
        }
        _point.set(x, y);
    }
    float getCursorX() const { return _point.x; }
    float getCursorY() const { return _point.y; }
    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }

    void setMouseButton(MouseButton button) { _mouseButton = button; }
    // Converts without a range check: the caller must pass one of the MouseButton values, -1 to 7.
    void setMouseButton(int button) { _mouseButton = static_cast<MouseButton>(button); }
    MouseButton getMouseButton() const { return _mouseButton; }

private:
    MouseEventType _mouseEventType;
    MouseButton _mouseButton = MouseButton::BUTTON_UNSET;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
    // Tells a first position from later ones, since (0, 0) is itself a valid cursor position.
    bool _startPointCaptured = false;
    Vec2 _point;
    Vec2 _prevPoint;
    Vec2 _startPoint;
};

} // namespace cocos2d
