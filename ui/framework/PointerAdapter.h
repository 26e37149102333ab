// Turns the engine's touch and mouse events into pointer events for one widget tree: hover, press,
// drag, hold, two-finger gestures, the wheel, click and secondary click. The widget that takes the
// first stage of a gesture (found by a hit-test walk, deepest widget first) receives its later
// stages. On the desktop the view reports the left button both as touch 0 and as a mouse event,
// so presses, drags, holds and clicks come from the touches, and hover, the wheel and the right
// button from the mouse.
//
// Each root layer owns one adapter as a child and gives it the hosted widget as the root.
#pragma once

#include "engine/core/Node.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/UiManager.h"

#include <set>
#include <vector>

namespace cocos2d {
class Event;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class EventMouse;
class Touch;
} // namespace cocos2d

namespace glimmerix::ui {

class PointerAdapter : public cocos2d::Node, public UiListener {
public:
    // Beyond this distance from its start a press becomes a drag.
    static constexpr float DragDistance = 5.0f;
    // A press held this long (real time) becomes a hold.
    static constexpr float HoldSeconds = 0.2f;

    static PointerAdapter* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onExitTransitionDidStart() override;

    void setRootWidget(Widget* widget) { rootWidget = widget; }
    Widget* getRootWidget() const { return rootWidget; }
    bool isProcessing() const { return running; }

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) { onTouchEnded(touch, event); }
    void onMouseDown(cocos2d::EventMouse* event);
    void onMouseUp(cocos2d::EventMouse* event);
    void onMouseMove(cocos2d::EventMouse* event);
    void onMouseScroll(cocos2d::EventMouse* event);

    // One frame of holds, drags, gestures and hover; `seconds` is real time.
    void updateEvents(float seconds);

    // The hit-test walk: the deepest widget under the event's location whose hook takes it.
    Widget* findTarget(Widget* root, PointerEvent& event, const PointerVisitor::Hook& hook);
    // The hook on the event's target only, or the walk when it has none.
    Widget* dispatch(PointerEvent& event, const PointerVisitor::Hook& hook);
    // Ends every touch at the next update, as if lifted.
    void queueAllTouches();
    void releaseQueuedTouches();

    // Views opening and closing end the running touches.
    void onViewOpened(const std::string& id, UiView* view) override { queueAllTouches(); }
    void onViewClosed(const std::string& id, UiView* view) override { queueAllTouches(); }

    const std::vector<PointerEvent>& getTouchEvents() const { return touchEvents; }
    const PointerEvent& getMouseEvent() const { return mouseEvent; }

protected:
    PointerAdapter() = default;
    ~PointerAdapter() override;

private:
    void stopAll();
    void updateEvent(PointerEvent& event, float seconds);
    void updateHover(PointerEvent& event);
    int findEvent(const cocos2d::Touch* touch) const;

    Widget* rootWidget = nullptr;
    bool running = false;
    cocos2d::EventListenerTouchOneByOne* touchListener = nullptr;
    cocos2d::EventListenerMouse* mouseListener = nullptr;
    std::vector<PointerEvent> touchEvents;
    PointerEvent mouseEvent;
    // The mouse has told where it is (its location is the pointer's).
    bool mouseSeen = false;
    std::set<RefPtr<cocos2d::Touch>> pendingReleases;
};

} // namespace glimmerix::ui
