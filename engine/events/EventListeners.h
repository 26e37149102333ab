// The concrete listeners: custom events by name, keyboard, mouse and touches.
#pragma once

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

// These types appear here only as pointers, so declarations suffice. EventKeyboard.h has to be
// included because the nested KeyCode enum cannot be named from a forward declaration.
class EventCustom;
class EventMouse;
class Touch;

// Listens for custom events of one name. The callback is fixed at creation, so there is no public
// field to fill in.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

protected:
    bool init(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    // Called by the closure that init() stores in the base class; an empty function makes
    // checkAvailable() false.
    std::function<void(EventCustom*)> _onCustomEvent;
};

// Reports key presses and releases. Set at least one callback before registering, or
// checkAvailable() fails.
class EventListenerKeyboard : public EventListener {
public:
    // Shared by all keyboard listeners, so they fall into one group when listeners are looked up
    // by id.
    static const std::string LISTENER_ID;

    static EventListenerKeyboard* create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

protected:
    bool init();
};

// Reports mouse buttons, movement and scrolling, one callback for each kind. Any of them may stay
// empty.
class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerMouse* create();

    // Each receives the event itself, from which position, button and scroll amounts can be read.
    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    bool checkAvailable() override;
    EventListenerMouse* clone() override;

protected:
    bool init();
};

// Touches one at a time: onTouchBegan returns whether the listener claims the touch. Only a
// claimed touch reaches onTouchMoved/Ended/Cancelled. A swallowing listener hides the touches
// it claims from every later listener.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

protected:
    // Needed in addition to the friend declaration in EventListener, since friendship with a base
    // class gives no access to members declared here.
    friend class EventDispatcher;
    bool init();

    // Plain pointers to the touches this listener has claimed; the vector itself does not keep
    // them alive.
    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

// Receives touches as a list instead of one by one. It has no claiming and no swallow setting, so
// its callbacks return nothing.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchAllAtOnce* create();

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

protected:
    bool init();
};

} // namespace cocos2d
