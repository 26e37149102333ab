/*
 * Keeps one PointerEvent for each touch gesture in touchEvents and one for the mouse in
 * mouseEvent, and drives them through their phases. The engine's listeners record positions and
 * switch phases at once; updateEvents, scheduled every frame, times holds and sends the repeated
 * hover, hold, drag and multi-touch calls. Both ways reach widgets through dispatch or findTarget.
 * Since those hooks can open views, end gestures or drop the adapter, the code holds references
 * and looks gestures up again by index after a call. The handlers ignore input unless running is
 * set, so gestures must be ended before it is cleared.
 */
#include "ui/framework/PointerAdapter.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListeners.h"
#include "engine/events/EventMouse.h"

#include <new>

namespace glimmerix::ui {

namespace {

const char* const UpdateKey = "updateEvents";

} // namespace

PointerAdapter* PointerAdapter::create()
{
    auto* adapter = new (std::nothrow) PointerAdapter();
    if (adapter && adapter->init()) {
        adapter->autorelease();
        return adapter;
    }
    delete adapter;
    return nullptr;
}

PointerAdapter::~PointerAdapter()
{
    cocos2d::EventDispatcher* dispatcher = getEventDispatcher();
    // The listeners' callbacks capture this, so they leave the dispatcher first; the release then
    // gives back the reference taken in init.
    if (touchListener) {
        if (dispatcher) {
            dispatcher->removeEventListener(touchListener);
        }
        touchListener->release();
    }
    if (mouseListener) {
        if (dispatcher) {
            dispatcher->removeEventListener(mouseListener);
        }
        mouseListener->release();
    }
    unscheduleAllCallbacks();
    UiManager::getInstance()->removeListener(this);
}

bool PointerAdapter::init()
{
    if (!cocos2d::Node::init()) {
        return false;
    }
    running = true;

    touchListener = cocos2d::EventListenerTouchOneByOne::create();
    // create returns an autoreleased listener, and the member needs it until the destructor.
    touchListener->retain();
    touchListener->onTouchBegan = [this](cocos2d::Touch* t, cocos2d::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](cocos2d::Touch* t, cocos2d::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](cocos2d::Touch* t, cocos2d::Event* e) { onTouchEnded(t, e); };
    touchListener->onTouchCancelled = [this](cocos2d::Touch* t, cocos2d::Event* e) {
        onTouchCancelled(t, e);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    mouseListener = cocos2d::EventListenerMouse::create();
    mouseListener->retain();
    mouseListener->onMouseDown = [this](cocos2d::EventMouse* e) { onMouseDown(e); };
    mouseListener->onMouseUp = [this](cocos2d::EventMouse* e) { onMouseUp(e); };
    mouseListener->onMouseMove = [this](cocos2d::EventMouse* e) { onMouseMove(e); };
    mouseListener->onMouseScroll = [this](cocos2d::EventMouse* e) { onMouseScroll(e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouseListener, this);

    // Holds and key repeats run in real time whatever the game speed.
    schedule(
        [this](float dt) {
            // The scheduler has already multiplied dt by the time scale: at scale 2, a frame of
            // 0.016 s arrives as 0.032 and is divided back. A scale of 0 must not be divided by,
            // so dt is then used as it is.
            const float scale = getScheduler() ? getScheduler()->getTimeScale() : 1.0f;
            updateEvents(scale > 0.0f ? dt / scale : dt);
        },
        UpdateKey);
    UiManager::getInstance()->addListener(this);
    // onMouseMove ignores the mouse in other phases, so the first move needs this to find a
    // widget.
    mouseEvent.phase = PointerEvent::Hovering;
    return true;
}

void PointerAdapter::stopAll()
{
    // Ends the gestures through onTouchEnded, so a widget in the middle of a hold or drag gets its
    // closing call.
    queueAllTouches();
    releaseQueuedTouches();
    // The release ends a press, not the pointer's place: hover goes on where the mouse last was.
    // Before the mouse has said where it is there is no place to hover (a made-up event would put
    // the pointer in the window's corner, where the map scrolls), so hover waits for its move.
    if (!mouseSeen) {
        if (running) {
            mouseEvent.phase = PointerEvent::Hovering;
            mouseEvent.target = nullptr;
        }
        return;
    }
    cocos2d::EventMouse up(cocos2d::EventMouse::MouseEventType::MOUSE_UP);
    up.setCursorPosition(mouseEvent.location.x, mouseEvent.location.y);
    // Takes the whole path of a button release: the phase returns to Hovering, the old target is
    // dropped and onMouseMove looks for a widget to hover.
    onMouseUp(&up);
}

void PointerAdapter::onEnter()
{
    cocos2d::Node::onEnter();
    // When the node enters again after an exit, running is still false here, so this empties the
    // queue without calling a widget.
    stopAll();
    running = true;
}

void PointerAdapter::onExit()
{
    // Must come before running is cleared, since onTouchEnded and onMouseUp return at once without
    // it.
    stopAll();
    running = false;
    cocos2d::Node::onExit();
}

void PointerAdapter::onExitTransitionDidStart()
{
    // A transition may start well before onExit. Input stops here, and the later stopAll in onExit
    // then finds running false and delivers nothing.
    stopAll();
    running = false;
    cocos2d::Node::onExitTransitionDidStart();
}

Widget* PointerAdapter::findTarget(Widget* root, PointerEvent& event, const PointerVisitor::Hook& hook)
{
    if (!root) {
        return nullptr;
    }
    PointerVisitor visitor(&event, hook);
    visitor.visit(root);
    return visitor.found;
}

// With a target set, the hook's answer is not looked at: the widget keeps the gesture even if it
// declines this stage. The walk, in contrast, returns null when no widget takes the event.
Widget* PointerAdapter::dispatch(PointerEvent& event, const PointerVisitor::Hook& hook)
{
    if (event.target) {
        RefPtr<Widget> target = event.target;
        hook(*target);
        return target.get();
    }
    return findTarget(rootWidget, event, hook);
}

// Gives an index rather than a pointer, because hooks may add or erase gestures and so move the
// vector's elements. -1 means the touch belongs to no gesture.
int PointerAdapter::findEvent(const cocos2d::Touch* touch) const
{
    for (size_t i = 0; i < touchEvents.size(); ++i) {
        if (touchEvents[i].hasTouch(touch)) {
            return int(i);
        }
    }
    return -1;
}

bool PointerAdapter::onTouchBegan(cocos2d::Touch* touch, cocos2d::Event*)
{
    if (!running || !touch) {
        return false;
    }
    RefPtr<PointerAdapter> hold(this);
    PointerEvent created;
    created.touches.insert(RefPtr<cocos2d::Touch>(touch));
    created.startLocation = created.location = created.previousLocation = touch->getLocation();

    for (size_t i = 0; i < touchEvents.size(); ++i) {
        PointerEvent& gesture = touchEvents[i];
        // A new touch may join a gesture that is pressed, dragging or already has several touches;
        // one that is holding is passed over.
        if (gesture.phase != PointerEvent::Pressed && gesture.phase != PointerEvent::Dragging &&
            gesture.phase != PointerEvent::MultiTouch) {
            continue;
        }
        Widget* taker = nullptr;
        if (gesture.target) {
            Widget* target = gesture.target.get();
            // A gesture with a target can be joined only on that widget: both the gesture's place
            // and the new touch must hit it, and it must agree. Without a target, any widget under
            // the new touch may take the pair.
            if (target->hitTest(gesture.location) && target->hitTest(created.location) &&
                target->onTouchJoin(gesture, created) == PointerEventHandler::Taken) {
                taker = target;
            }
        } else {
            const cocos2d::Vec2 at = created.location;
            taker = findTarget(rootWidget, created, [&gesture, &created, at](PointerEventHandler& handler) {
                return handler.hitTest(at) ? handler.onTouchJoin(gesture, created)
                                           : PointerEventHandler::NotTaken;
            });
        }
        // The join hook may have changed the list, so the gesture is fetched again by index.
        if (taker && i < touchEvents.size()) {
            PointerEvent& joined = touchEvents[i];
            joined.touches.insert(RefPtr<cocos2d::Touch>(touch));
            joined.phase = PointerEvent::MultiTouch;
            joined.target = taker;
            return true;
        }
    }

    // May stay null. The gesture is kept even so, and a later drag, hold or click then searches
    // the tree for its own taker.
    created.target = findTarget(rootWidget, created, [&created](PointerEventHandler& handler) {
        return handler.onTouchDown(created);
    });
    created.phase = PointerEvent::Pressed;
    touchEvents.push_back(std::move(created));
    // True even when no widget took the press, because the engine sends no moves or end for a
    // touch that was refused.
    return true;
}

// Records the position and switches phases; onDrag itself is sent once a frame from updateEvent,
// however many moves arrive in between.
void PointerAdapter::onTouchMoved(cocos2d::Touch* touch, cocos2d::Event*)
{
    if (!running) {
        return;
    }
    const int index = findEvent(touch);
    if (index < 0) {
        return;
    }
    RefPtr<PointerAdapter> hold(this);
    PointerEvent& event = touchEvents[size_t(index)];
    event.location = touch->getLocation();
    auto beginDrag = [this, index]() {
        PointerEvent& e = touchEvents[size_t(index)];
        // The way covered before the drag began still counts. A press at (100, 100) that moves to
        // (106, 100) starts dragging with the full 6 units between previousLocation and location.
        e.previousLocation = e.startLocation;
        e.phase = PointerEvent::Dragging;
        Widget* target = dispatch(e, [&e](PointerEventHandler& h) { return h.onDragBegin(e); });
        if (size_t(index) < touchEvents.size()) {
            touchEvents[size_t(index)].target = target;
        }
    };
    if (event.phase == PointerEvent::Pressed) {
        // Exactly 5 is still a press: a move by (3, 4) stays a click, a move by (6, 0) drags.
        if (event.location.distance(event.startLocation) > DragDistance) {
            beginDrag();
        }
    } else if (event.phase == PointerEvent::Holding) {
        // A hand resting on a mouse wobbles by a pixel or two: while the hold has done nothing,
        // that stays the slow click it was, as a press does.
        if (!event.holdActed && event.location.distance(event.startLocation) <= DragDistance) {
            return;
        }
        if (RefPtr<Widget> target = event.target) {
            // With the target cleared, beginDrag walks the tree again, so the drag may go to
            // another widget than the hold did.
            event.target = nullptr;
            target->onHoldEnd(touchEvents[size_t(index)]);
        }
        if (size_t(index) < touchEvents.size()) {
            beginDrag();
        }
    }
}

void PointerAdapter::onTouchEnded(cocos2d::Touch* touch, cocos2d::Event*)
{
    if (!running) {
        return;
    }
    const int index = findEvent(touch);
    if (index < 0) {
        return;
    }
    RefPtr<PointerAdapter> hold(this);
    PointerEvent& found = touchEvents[size_t(index)];
    // Lifting one of several touches just takes it out. The gesture stays MultiTouch for the
    // remaining ones and does not turn back into a drag; it goes with the last touch.
    if (found.phase == PointerEvent::MultiTouch) {
        for (auto it = found.touches.begin(); it != found.touches.end(); ++it) {
            if (it->get() == touch || (*it)->getID() == touch->getID()) {
                found.touches.erase(it);
                break;
            }
        }
        if (found.touches.empty()) {
            touchEvents.erase(touchEvents.begin() + index);
        }
        return;
    }
    // Taken out first: the hooks may start or end other gestures.
    PointerEvent event = std::move(found);
    touchEvents.erase(touchEvents.begin() + index);
    switch (event.phase) {
    case PointerEvent::Pressed:
        dispatch(event, [&event](PointerEventHandler& h) { return h.onClick(event); });
        break;
    case PointerEvent::Holding:
        if (event.target) {
            event.target->onHoldEnd(event);
        }
        // A mouse button or finger held a little long over a button or a building is still
        // meant as a click, unless its hold did something.
        if (!event.holdActed) {
            // The hold may have lost its target, so the click goes to the widget that took the
            // press. If that one has left the tree, null makes dispatch search at the event's
            // location.
            event.target = event.pressTarget && event.pressTarget->isAttached() ? event.pressTarget : nullptr;
            dispatch(event, [&event](PointerEventHandler& h) { return h.onClick(event); });
        }
        break;
    case PointerEvent::Dragging:
        if (event.target) {
            event.target->onDragEnd(event);
        }
        break;
    default:
        break;
    }
}

// Only collects, so it can be called from inside a hook without changing the gesture list under
// it. The set drops duplicates and keeps the touches alive until they are released.
void PointerAdapter::queueAllTouches()
{
    for (const PointerEvent& event : touchEvents) {
        pendingReleases.insert(event.touches.begin(), event.touches.end());
    }
}

void PointerAdapter::releaseQueuedTouches()
{
    std::set<RefPtr<cocos2d::Touch>> pending;
    // Swapped out first, because a hook called below may open or close a view and queue touches
    // again; those wait for the next release. A touch that was lifted in the meantime finds no
    // gesture and is skipped.
    pending.swap(pendingReleases);
    for (const RefPtr<cocos2d::Touch>& touch : pending) {
        onTouchEnded(touch.get(), nullptr);
    }
}

void PointerAdapter::updateEvents(float seconds)
{
    RefPtr<PointerAdapter> hold(this);
    releaseQueuedTouches();
    if (!running) {
        return;
    }
    if (mouseEvent.phase != PointerEvent::Idle) {
        updateEvent(mouseEvent, seconds);
    }
    for (size_t i = 0; i < touchEvents.size(); ++i) {
        // A copy: the hooks may change the list.
        PointerEvent event = touchEvents[i];
        updateEvent(event, seconds);
        // The copy goes back only if this place still holds the same touches. If a hook ended the
        // gesture, or another one moved into its place, writing it back would revive or overwrite
        // the wrong one.
        if (i < touchEvents.size() && touchEvents[i].touches == event.touches) {
            touchEvents[i] = std::move(event);
        }
    }
}

// Follows the pointer from an existing target; the first one is found by onMouseMove.
void PointerAdapter::updateHover(PointerEvent& event)
{
    if (!event.target) {
        return;
    }
    Widget* current = event.target.get();
    Widget* found = findTarget(rootWidget, event, [current, &event](PointerEventHandler& handler) {
        // Taking the event here stops the walk at the current widget, so it is not entered twice
        // and only widgets visited before it can take over.
        if (static_cast<Widget*>(&handler) == current) {
            return PointerEventHandler::Taken;
        }
        return handler.onPointerEnter(event);
    });
    if (found && found != current) {
        // The new widget has had onPointerEnter during the walk, so enter comes before the old
        // widget's leave. The reference keeps the old one alive for that call.
        RefPtr<Widget> old = event.target;
        event.target = found;
        old->onPointerLeave(event);
    } else if (!current->hitTest(event.location)) {
        RefPtr<Widget> old = event.target;
        event.target = nullptr;
        old->onPointerLeave(event);
    }
    if (event.target) {
        event.target->onPointerHover(event);
    }
}

void PointerAdapter::updateEvent(PointerEvent& event, float seconds)
{
    // A widget that has left the tree gets no closing call; the gesture goes on without a target.
    if (event.target && !event.target->isAttached()) {
        event.target = nullptr;
    }
    switch (event.phase) {
    case PointerEvent::Hovering:
        updateHover(event);
        break;
    case PointerEvent::Pressed:
        // A slow frame must not turn a click into a hold: the press is timed from the frame after
        // the one it came in, whose time passed before it.
        if (!event.timerRunning) {
            event.timerRunning = true;
            break;
        }
        event.timer += seconds;
        if (event.timer >= HoldSeconds) {
            // From here the timer counts the hold, not the press. With frames of 0.1 s, the first
            // update starts the timer, the second brings it to 0.1, the third to 0.2, and
            // onHoldBegin runs.
            event.timer = 0.0f;
            event.phase = PointerEvent::Holding;
            // Kept for onTouchEnded, since target is cleared if the hold ends early.
            event.pressTarget = event.target;
            event.target = dispatch(event, [&event](PointerEventHandler& h) { return h.onHoldBegin(event); });
        }
        break;
    case PointerEvent::Holding:
        event.timer += seconds;
        // A widget can end its hold by returning false. The phase stays Holding, so the touch can
        // still become a drag or, if the hold did nothing, a click.
        if (event.target && !event.target->onHold(event, event.timer)) {
            RefPtr<Widget> target = event.target;
            target->onHoldEnd(event);
            event.target = nullptr;
        }
        break;
    case PointerEvent::Dragging:
        if (event.target) {
            event.target->onDrag(event, event.getDelta());
        }
        break;
    case PointerEvent::MultiTouch: {
        event.touchLocations.clear();
        cocos2d::Vec2 sum;
        for (const RefPtr<cocos2d::Touch>& touch : event.touches) {
            event.touchLocations.push_back(touch->getLocation());
            sum += touch->getLocation();
        }
        if (!event.touchLocations.empty()) {
            // The gesture's place is the mean of its touches: (100, 200) and (300, 200) give (200,
            // 200).
            event.location = sum / float(event.touchLocations.size());
        }
        if (event.target) {
            event.target->onMultiTouchMove(event);
        }
        break;
    }
    default:
        break;
    }
    // Moved up after the hooks, so the next frame measures from what this one has reported.
    event.previousLocation = event.location;
}

void PointerAdapter::onMouseDown(cocos2d::EventMouse*)
{
    if (!running) {
        return;
    }
    // Hover stops while a button is down; the hovered widget is not told.
    mouseEvent.phase = PointerEvent::Idle;
    mouseEvent.target = nullptr;
}

void PointerAdapter::onMouseUp(cocos2d::EventMouse* event)
{
    if (!running || !event) {
        return;
    }
    RefPtr<PointerAdapter> hold(this);
    if (event->getMouseButton() == cocos2d::EventMouse::MouseButton::BUTTON_RIGHT) {
        mouseEvent.location = event->getLocation();
        findTarget(rootWidget, mouseEvent,
                   [this](PointerEventHandler& h) { return h.onSecondaryClick(mouseEvent); });
    }
    // Phase and target are reset before onMouseMove, which searches only when hovering without a
    // target. Hover thus resumes at once, without waiting for the mouse to move.
    mouseEvent.phase = PointerEvent::Hovering;
    mouseEvent.target = nullptr;
    mouseEvent.startLocation = mouseEvent.location = mouseEvent.previousLocation = event->getLocation();
    mouseSeen = true;
    onMouseMove(event);
}

void PointerAdapter::onMouseMove(cocos2d::EventMouse* event)
{
    if (!running || !event || mouseEvent.phase != PointerEvent::Hovering) {
        return;
    }
    mouseEvent.location = event->getLocation();
    mouseSeen = true;
    // Searches only while nothing is hovered; with a target, updateHover handles the change on the
    // next frame.
    if (!mouseEvent.target) {
        mouseEvent.target = findTarget(
            rootWidget, mouseEvent, [this](PointerEventHandler& h) { return h.onPointerEnter(mouseEvent); });
    }
}

void PointerAdapter::onMouseScroll(cocos2d::EventMouse* event)
{
    if (!running || !event) {
        return;
    }
    // A fresh event without a target, so the wheel goes to a widget under the pointer and the
    // hover state stays untouched.
    PointerEvent scroll;
    scroll.phase = PointerEvent::Hovering;
    scroll.startLocation = scroll.location = scroll.previousLocation = event->getLocation();
    const float amount = event->getScrollY();
    dispatch(scroll, [&scroll, amount](PointerEventHandler& h) { return h.onScroll(scroll, amount); });
}

} // namespace glimmerix::ui
