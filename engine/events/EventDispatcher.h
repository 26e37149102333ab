// Delivers events to listeners. For each event, listeners of its kind (custom events: of its
// name) are served in this order: fixed priority < 0 ascending, then scene-graph listeners with
// the node drawn last first (a child before its parent), then fixed priority > 0 ascending.
// Paused or disabled listeners are skipped; `Event::stopPropagation` ends the dispatch.
// Listeners added during a dispatch first hear the next event; removed ones hear nothing more.
#pragma once

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener sleeps while `node` is not running and goes away with the node.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `fixedPriority` must not be 0 (that value marks scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A custom-event listener with fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setPriority(EventListener* listener, int fixedPriority);

    // While disabled, dispatchEvent does nothing.
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

    bool hasEventListener(const EventListener::ListenerID& listenerID) const;

    // Called by nodes when the draw order may have changed.
    void markSceneGraphDirty() { ++_sceneGraphRevision; }

private:
    void addEventListener(EventListener* listener);
    // False, with a warning, for a listener already registered or without a callback.
    static bool canRegister(EventListener* listener);
    void dispatchTouchEvent(EventTouch* event);
    // Registered listeners of an id in serving order, each retained until released by the caller.
    std::vector<EventListener*> sortedListeners(const EventListener::ListenerID& listenerID);
    const std::vector<int>& drawOrderKey(Node* node);
    void releaseAll(std::vector<EventListener*>& listeners);
    static bool isServing(const EventListener* listener);
    void forNodeListeners(Node* target, bool recursive, const std::function<void(EventListener*)>& fn);

    std::unordered_map<EventListener::ListenerID, std::vector<EventListener*>> _listeners;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    std::unordered_map<Node*, std::vector<int>> _drawOrderKeys;
    unsigned long _sceneGraphRevision = 0;
    unsigned long _keysRevision = ~0UL;
    Node* _keysScene = nullptr;
    int _inDispatch = 0;
    bool _isEnabled = true;
};

} // namespace cocos2d
