/*
 * Builds the concrete listeners and turns a generic Event into a call of the user's typed
 * callback. Each create() allocates, runs init() and passes the result to finish(), which returns
 * an autoreleased object or null. For custom, keyboard and mouse listeners, init() stores a
 * closure in the base class that casts the event and picks the callback; the two touch listeners
 * store none. The callbacks are public fields filled after create(), except for the custom
 * listener, and checkAvailable() tells whether enough of them are set.
 */
#include "engine/events/EventListeners.h"

#include "engine/events/EventCustom.h"
#include "engine/events/EventMouse.h"

#include <new>

namespace cocos2d {

namespace {
// Callers pass `listener && listener->init(...)`, so a failed allocation arrives here as null with
// `ok` false. Deleting null does nothing, so both kinds of failure share one path.
template <class T> T* finish(T* listener, bool ok)
{
    if (listener && ok) {
        // The caller gets no ownership: whoever keeps the listener beyond the current autorelease
        // cycle must retain it.
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}
} // namespace

bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    // A new listener starts paused and unregistered but enabled. Paused and enabled are separate
    // flags, and a listener is skipped if either one blocks it.
    _paused = true;
    _isEnabled = true;
    return true;
}

// Custom

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* listener = new (std::nothrow) EventListenerCustom();
    return finish(listener, listener && listener->init(eventName, callback));
}

bool EventListenerCustom::init(const std::string& eventName,
                               const std::function<void(EventCustom*)>& callback)
{
    // Stored before the base init so that checkAvailable() and clone() can use the typed callback;
    // the base class only sees the wrapper below.
    _onCustomEvent = callback;
    // The event name itself becomes the listener id. The closure captures `this`, so it is valid
    // only for this object and must not be copied into another listener.
    return EventListener::init(Type::CUSTOM, eventName, [this](Event* event) {
        if (_onCustomEvent) {
            _onCustomEvent(static_cast<EventCustom*>(event));
        }
    });
}

bool EventListenerCustom::checkAvailable()
{
    return static_cast<bool>(_onCustomEvent);
}

EventListenerCustom* EventListenerCustom::clone()
{
    // Going through create() gives the copy a closure bound to itself. Registration, priority,
    // node and enabled state are not carried over.
    return create(_listenerID, _onCustomEvent);
}

// Keyboard

const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    return finish(listener, listener && listener->init());
}

bool EventListenerKeyboard::init()
{
    // The callbacks are read when the event arrives, not now, which is why they can be assigned
    // after create().
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) {
        auto* keyboardEvent = static_cast<EventKeyboard*>(event);
        if (keyboardEvent->isPressed()) {
            if (onKeyPressed) {
                onKeyPressed(keyboardEvent->getKeyCode(), event);
            }
        } else if (onKeyReleased) {
            onKeyReleased(keyboardEvent->getKeyCode(), event);
        }
    });
}

bool EventListenerKeyboard::checkAvailable()
{
    // One of the two is enough, since the closure tests each before calling it.
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    EventListenerKeyboard* copy = create();
    if (copy) {
        copy->onKeyPressed = onKeyPressed;
        copy->onKeyReleased = onKeyReleased;
    }
    return copy;
}

// Mouse

const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";

EventListenerMouse* EventListenerMouse::create()
{
    auto* listener = new (std::nothrow) EventListenerMouse();
    return finish(listener, listener && listener->init());
}

bool EventListenerMouse::init()
{
    return EventListener::init(Type::MOUSE, LISTENER_ID, [this](Event* event) {
        auto* mouseEvent = static_cast<EventMouse*>(event);
        // The cast above relies on this id receiving mouse events only. A type without a case,
        // such as MOUSE_NONE, is ignored.
        switch (mouseEvent->getMouseEventType()) {
        case EventMouse::MouseEventType::MOUSE_DOWN:
            if (onMouseDown) {
                onMouseDown(mouseEvent);
            }
            break;
        case EventMouse::MouseEventType::MOUSE_UP:
            if (onMouseUp) {
                onMouseUp(mouseEvent);
            }
            break;
        case EventMouse::MouseEventType::MOUSE_MOVE:
            if (onMouseMove) {
                onMouseMove(mouseEvent);
            }
            break;
        case EventMouse::MouseEventType::MOUSE_SCROLL:
            if (onMouseScroll) {
                onMouseScroll(mouseEvent);
            }
            break;
        default:
            break;
        }
    });
}

bool EventListenerMouse::checkAvailable()
{
    // Unlike the other listeners, a mouse listener counts as available with no callback set; the
    // closure skips empty ones.
    return true;
}

EventListenerMouse* EventListenerMouse::clone()
{
    EventListenerMouse* copy = create();
    if (copy) {
        copy->onMouseDown = onMouseDown;
        copy->onMouseUp = onMouseUp;
        copy->onMouseMove = onMouseMove;
        copy->onMouseScroll = onMouseScroll;
    }
    return copy;
}

// Touches

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    return finish(listener, listener && listener->init());
}

bool EventListenerTouchOneByOne::init()
{
    // No generic handler is stored because the touch callbacks also need a Touch. Calling the
    // empty _onEvent would throw std::bad_function_call, so touch events have to be delivered
    // through the onTouch fields.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // Without onTouchBegan no touch can ever be claimed.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    EventListenerTouchOneByOne* copy = create();
    if (copy) {
        copy->onTouchBegan = onTouchBegan;
        copy->onTouchMoved = onTouchMoved;
        copy->onTouchEnded = onTouchEnded;
        copy->onTouchCancelled = onTouchCancelled;
        // The swallow setting is copied, but _claimedTouches is not: the copy has claimed nothing
        // yet.
        copy->_needSwallow = _needSwallow;
    }
    return copy;
}

const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__cc_touch_all_at_once";

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* listener = new (std::nothrow) EventListenerTouchAllAtOnce();
    return finish(listener, listener && listener->init());
}

bool EventListenerTouchAllAtOnce::init()
{
    // Left empty as for single touches: the callbacks take the whole list of touches, which a
    // plain Event handler has no parameter for.
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // Any one phase is enough here, because there is no claiming step that the later phases depend
    // on.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    EventListenerTouchAllAtOnce* copy = create();
    if (copy) {
        copy->onTouchesBegan = onTouchesBegan;
        copy->onTouchesMoved = onTouchesMoved;
        copy->onTouchesEnded = onTouchesEnded;
        copy->onTouchesCancelled = onTouchesCancelled;
    }
    return copy;
}

} // namespace cocos2d
