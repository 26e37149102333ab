/*
 * Files listeners by ID and serves them in a fixed order: negative priorities, then scene-graph
 * listeners from the last drawn node to the first, then positive priorities. The dispatcher holds
 * one reference per registered listener, and a second index by node serves removal and pausing. A
 * dispatch works on a sorted copy whose listeners are retained, so callbacks may add or remove
 * listeners, and isServing is asked again before each call. Touches take their own path, where
 * one-by-one listeners can swallow a touch before the all-at-once listeners get the rest.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/base/Macros.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListeners.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"

#include <algorithm>

namespace cocos2d {

namespace {

// Gives the key under which the listeners of an event are filed. A custom event uses its own name,
// the same key that removeCustomEventListeners looks up. The touch case is not reached from
// dispatchEvent, which hands touches to dispatchTouchEvent first.
EventListener::ListenerID listenerIdFor(Event* event)
{
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::MOUSE:
        return EventListenerMouse::LISTENER_ID;
    case Event::Type::CUSTOM:
        return static_cast<EventCustom*>(event)->getEventName();
    case Event::Type::ACCELERATION:
        return "__cc_acceleration";
    case Event::Type::FOCUS:
        return "__cc_focus_event";
    case Event::Type::GAME_CONTROLLER:
        return "__cc_controller";
    case Event::Type::TOUCH:
        break;
    }
    return std::string();
}

// Keeps the dispatch depth right even when a callback throws.
struct DispatchGuard {
    explicit DispatchGuard(int& depth) : _depth(depth) { ++_depth; }
    ~DispatchGuard() { --_depth; }
    int& _depth;
};

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    // Gives back the reference held on each registered listener.
    removeAllEventListeners();
}

bool EventDispatcher::isServing(const EventListener* listener)
{
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Files the listener by ID and, if it has a node, by node too. The node must be set before this
// call, because it is read here. The retain is the dispatcher's own reference, given back in
// removeEventListener.
void EventDispatcher::addEventListener(EventListener* listener)
{
    listener->retain();
    listener->setRegistered(true);
    _listeners[listener->getListenerID()].push_back(listener);
    if (Node* node = listener->getAssociatedNode()) {
        _nodeListeners[node].push_back(listener);
        markSceneGraphDirty();
    }
}

bool EventDispatcher::canRegister(EventListener* listener)
{
    // Filing a listener twice would break removal, which erases one entry from the ID list and
    // releases once.
    if (listener->isRegistered()) {
        CCLOGWARN("EventDispatcher: the listener is already registered");
        return false;
    }
    if (!listener->checkAvailable()) {
        CCLOGWARN("EventDispatcher: the listener has no callback");
        return false;
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node) {
        return;
    }
    if (!canRegister(listener)) {
        return;
    }
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    // Listeners of a node that is not running start paused, and resumeEventListenersForTarget
    // clears the flag.
    listener->setPaused(!node->isRunning());
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener) {
        return;
    }
    if (fixedPriority == 0) {
        CCLOGWARN("EventDispatcher: fixed priority 0 is reserved for scene-graph listeners");
        return;
    }
    if (!canRegister(listener)) {
        return;
    }
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    // There is no node to resume this listener later, so it must start unpaused even if an earlier
    // registration left it paused.
    listener->setPaused(false);
    addEventListener(listener);
}

EventListenerCustom*
EventDispatcher::addCustomEventListener(const std::string& eventName,
                                        const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Listeners sharing priority 1 are served in the order they were added, because the sort is
    // stable.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->isRegistered()) {
        return;
    }
    auto it = _listeners.find(listener->getListenerID());
    if (it == _listeners.end()) {
        return;
    }
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), listener);
    if (pos == list.end()) {
        return;
    }
    list.erase(pos);
    // Empty lists are dropped from the map, so names that are used once do not pile up. After this
    // erase, `list` and `it` must not be used.
    if (list.empty()) {
        _listeners.erase(it);
    }
    if (Node* node = listener->getAssociatedNode()) {
        auto nodeIt = _nodeListeners.find(node);
        if (nodeIt != _nodeListeners.end()) {
            auto& nodeList = nodeIt->second;
            nodeList.erase(std::remove(nodeList.begin(), nodeList.end(), listener), nodeList.end());
            if (nodeList.empty()) {
                _nodeListeners.erase(nodeIt);
                // The cache is keyed by raw pointer, and a later node could be given the same
                // address, so the key goes with the node's last listener.
                _drawOrderKeys.erase(node);
            }
        }
        // Cleared only now, since the node was needed to find its list. A null node also lets the
        // listener be registered later with a fixed priority.
        listener->setAssociatedNode(nullptr);
    }
    // A dispatch in progress holds its own reference and checks this flag before each call.
    listener->setRegistered(false);
    // Comes last, because it may destroy the listener when nobody else holds a reference.
    listener->release();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType)
{
    // Collected first, because removeEventListener edits the lists and the map that these loops
    // iterate over.
    std::vector<EventListener*> doomed;
    for (const auto& entry : _listeners) {
        for (EventListener* listener : entry.second) {
            if (listener->getType() == listenerType) {
                doomed.push_back(listener);
            }
        }
    }
    for (EventListener* listener : doomed) {
        removeEventListener(listener);
    }
}

// Calls fn for each listener of the target and, if recursive, of its whole subtree. The target
// must not be null when recursive is set, as its children are read.
void EventDispatcher::forNodeListeners(Node* target, bool recursive,
                                       const std::function<void(EventListener*)>& fn)
{
    auto it = _nodeListeners.find(target);
    if (it != _nodeListeners.end()) {
        // A copy, because fn may remove the listener, which edits this list and can erase it from
        // the map.
        const std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners) {
            fn(listener);
        }
    }
    // Outside the lookup above, since a node without listeners may have descendants that do have
    // some.
    if (recursive) {
        const Vector<Node*> children = target->getChildren();
        for (Node* child : children) {
            forNodeListeners(child, true, fn);
        }
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target) {
        return;
    }
    forNodeListeners(target, recursive, [this](EventListener* listener) { removeEventListener(listener); });
    _drawOrderKeys.erase(target);
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    auto it = _listeners.find(customEventName);
    if (it == _listeners.end()) {
        return;
    }
    // A copy, because removing the last listener erases the map entry that holds the original
    // list.
    const std::vector<EventListener*> listeners = it->second;
    for (EventListener* listener : listeners) {
        removeEventListener(listener);
    }
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<EventListener*> all;
    for (const auto& entry : _listeners) {
        all.insert(all.end(), entry.second.begin(), entry.second.end());
    }
    for (EventListener* listener : all) {
        removeEventListener(listener);
    }
    _drawOrderKeys.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    // Paused listeners stay registered and keep their place in the lists; isServing makes a
    // dispatch pass over them.
    forNodeListeners(target, recursive, [](EventListener* listener) { listener->setPaused(true); });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    forNodeListeners(target, recursive, [](EventListener* listener) { listener->setPaused(false); });
}

// Refuses scene-graph listeners, whose order comes from the tree, and priority 0, which is
// reserved for them. Nothing is sorted here: each dispatch sorts afresh, so the new value counts
// from the next one, not for one already running.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    if (!listener || !listener->isRegistered() || listener->getAssociatedNode() || fixedPriority == 0) {
        return;
    }
    listener->setFixedPriority(fixedPriority);
}

bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const
{
    auto it = _listeners.find(listenerID);
    return it != _listeners.end() && !it->second.empty();
}

// Returns the position of a node in the draw order as a list of numbers, compared element by
// element. The node must not be null, or the chain below would be empty. The reference points into
// the cache and holds only until the entry is erased or the cache is cleared.
const std::vector<int>& EventDispatcher::drawOrderKey(Node* node)
{
    Node* scene = Director::getInstance()->getRunningScene();
    // A key depends on the order of children at every level above the node, so a new revision or
    // another running scene drops all keys, not single ones.
    if (_keysRevision != _sceneGraphRevision || _keysScene != scene) {
        _drawOrderKeys.clear();
        _keysRevision = _sceneGraphRevision;
        _keysScene = scene;
    }
    auto cached = _drawOrderKeys.find(node);
    if (cached != _drawOrderKeys.end()) {
        return cached->second;
    }

    // The key orders nodes as a visit draws them: per level, a child with z < 0 sorts before its
    // parent's own slot (the number of such children), the others after it. A node outside the
    // running scene gets the empty key, which sorts before every drawn node, so it is served last.
    std::vector<Node*> chain;
    for (Node* n = node; n; n = n->getParent()) {
        chain.push_back(n);
    }
    std::vector<int> key;
    // A chain that does not end at the running scene belongs to a detached tree or another scene,
    // and its key stays empty.
    if (chain.back() == scene && scene) {
        // Counts the children drawn before the node itself. The count may stop at the first child
        // with z >= 0 because the children have just been sorted.
        auto ownSlot = [](Node* n) {
            n->sortAllChildren();
            int negatives = 0;
            for (Node* child : n->getChildren()) {
                if (child->getLocalZOrder() < 0) {
                    ++negatives;
                } else {
                    break;
                }
            }
            return negatives;
        };
        // The chain runs from the node up to the scene, so it is walked backwards to put the
        // topmost level first in the key.
        for (size_t i = chain.size() - 1; i > 0; --i) {
            Node* parent = chain[i];
            Node* child = chain[i - 1];
            parent->sortAllChildren();
            const int index = static_cast<int>(parent->getChildren().getIndex(child));
            // The + 1 leaves a slot for the parent itself. With sorted children of z -1, 0 and 0,
            // the indices 0, 1 and 2 become 0, 2 and 3, and the parent takes slot 1.
            key.push_back(child->getLocalZOrder() < 0 ? index : index + 1);
        }
        // Places the node among its own children. With one child at z -1 and one at z 0, the node
        // ends in 1, while the keys of the children continue with 0 and 2 at that level, so it
        // sorts between them.
        key.push_back(ownSlot(node));
        // Offset so that any drawn node compares after the empty key of undrawn ones.
        key.insert(key.begin(), 1);
    }
    return _drawOrderKeys.emplace(node, std::move(key)).first->second;
}

// Returns the listeners of an ID in serving order, each with an extra reference. The caller must
// hand the result to releaseAll, or those references are leaked.
std::vector<EventListener*> EventDispatcher::sortedListeners(const EventListener::ListenerID& listenerID)
{
    std::vector<EventListener*> result;
    auto it = _listeners.find(listenerID);
    if (it == _listeners.end()) {
        return result;
    }
    result = it->second;
    std::vector<EventListener*> negative;
    std::vector<EventListener*> sceneGraph;
    std::vector<EventListener*> positive;
    for (EventListener* listener : result) {
        if (listener->getAssociatedNode()) {
            sceneGraph.push_back(listener);
        } else if (listener->getFixedPriority() < 0) {
            negative.push_back(listener);
        } else {
            positive.push_back(listener);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    };
    // Stable, so listeners of equal priority keep the order in which they were registered.
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);
    // A single scene-graph listener needs no ordering, which saves building its key.
    if (sceneGraph.size() > 1) {
        std::vector<std::pair<std::vector<int>, EventListener*>> keyed;
        keyed.reserve(sceneGraph.size());
        for (EventListener* listener : sceneGraph) {
            // The key is copied into the pair, so a later drawOrderKey call that clears the cache
            // does not affect it.
            keyed.emplace_back(drawOrderKey(listener->getAssociatedNode()), listener);
        }
        // Drawn last, served first.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < keyed.size(); ++i) {
            sceneGraph[i] = keyed[i].second;
        }
    }
    result.clear();
    result.insert(result.end(), negative.begin(), negative.end());
    result.insert(result.end(), sceneGraph.begin(), sceneGraph.end());
    result.insert(result.end(), positive.begin(), positive.end());
    // Keeps a listener alive through the dispatch even if a callback removes it and the dispatcher
    // drops its own reference.
    for (EventListener* listener : result) {
        listener->retain();
    }
    return result;
}

void EventDispatcher::releaseAll(std::vector<EventListener*>& listeners)
{
    for (EventListener* listener : listeners) {
        listener->release();
    }
    listeners.clear();
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) {
        return;
    }
    DispatchGuard guard(_inDispatch);
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }
    std::vector<EventListener*> listeners = sortedListeners(listenerIdFor(event));
    for (EventListener* listener : listeners) {
        if (!isServing(listener)) {
            continue;
        }
        event->setCurrentTarget(listener->getAssociatedNode());
        if (listener->_onEvent) {
            listener->_onEvent(event);
        }
        // Breaks instead of returning, so that releaseAll below still runs.
        if (event->isStopped()) {
            break;
        }
    }
    releaseAll(listeners);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    // The event lives on the stack and is delivered before this method returns, so a listener must
    // not keep the pointer after its callback.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

// Serves one event in two phases. Each touch first goes through the one-by-one listeners until one
// swallows it, and then the touches left over go to the all-at-once listeners as a group. If an
// event carries touches A and B and a swallowing listener claims A, the second phase receives only
// B.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    std::vector<EventListener*> oneByOne = sortedListeners(EventListenerTouchOneByOne::LISTENER_ID);
    std::vector<EventListener*> allAtOnce = sortedListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    // Two empty lists hold no references, so this return needs no releaseAll.
    if (oneByOne.empty() && allAtOnce.empty()) {
        return;
    }
    const std::vector<Touch*> originalTouches = event->getTouches();
    // A separate copy, because swallowed touches are erased from it while the loop walks
    // originalTouches.
    std::vector<Touch*> remainingTouches = originalTouches;
    const EventTouch::EventCode code = event->getEventCode();
    bool stopped = false;

    for (Touch* touch : originalTouches) {
        for (EventListener* base : oneByOne) {
            if (!isServing(base)) {
                continue;
            }
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            event->setCurrentTarget(listener->getAssociatedNode());
            // Claims outlive the event: a touch accepted at BEGAN stays in this list until ENDED
            // or CANCELLED, and only listeners holding the claim are told of its later phases.
            auto& claimed = listener->_claimedTouches;
            bool isClaimed = false;
            if (code == EventTouch::EventCode::BEGAN) {
                if (listener->onTouchBegan) {
                    isClaimed = listener->onTouchBegan(touch, event);
                    // The callback may have removed its own listener. No claim is recorded then,
                    // as an unregistered listener is not served.
                    if (isClaimed && listener->isRegistered()) {
                        claimed.push_back(touch);
                    }
                }
            } else {
                auto pos = std::find(claimed.begin(), claimed.end(), touch);
                if (pos != claimed.end()) {
                    isClaimed = true;
                    switch (code) {
                    case EventTouch::EventCode::MOVED:
                        if (listener->onTouchMoved) {
                            listener->onTouchMoved(touch, event);
                        }
                        break;
                    case EventTouch::EventCode::ENDED:
                        // Erased before the callback runs, while `pos` is still valid. A callback
                        // that dispatches another touch event could change the list and invalidate
                        // the iterator.
                        claimed.erase(pos);
                        if (listener->onTouchEnded) {
                            listener->onTouchEnded(touch, event);
                        }
                        break;
                    case EventTouch::EventCode::CANCELLED:
                        claimed.erase(pos);
                        if (listener->onTouchCancelled) {
                            listener->onTouchCancelled(touch, event);
                        }
                        break;
                    default:
                        break;
                    }
                }
            }
            // A stop ends the whole event: the other listeners, the other touches and the
            // all-at-once phase. Swallowing below ends only the round for this one touch.
            if (event->isStopped()) {
                stopped = true;
                break;
            }
            // Swallowing requires a claim, so a listener that declined the touch lets it pass on.
            // In later phases the stored claim sets isClaimed, so a swallowed touch stays hidden
            // from the listeners after this one while it moves and ends. A listener that was
            // removed during its callback no longer swallows.
            if (isClaimed && listener->isRegistered() && listener->isSwallowTouches()) {
                remainingTouches.erase(std::remove(remainingTouches.begin(), remainingTouches.end(), touch),
                                       remainingTouches.end());
                break;
            }
        }
        if (stopped) {
            break;
        }
    }

    // When every touch was swallowed, the all-at-once listeners are not called at all, so they do
    // not receive an empty list.
    if (!stopped && !remainingTouches.empty()) {
        for (EventListener* base : allAtOnce) {
            if (!isServing(base)) {
                continue;
            }
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
            event->setCurrentTarget(listener->getAssociatedNode());
            switch (code) {
            case EventTouch::EventCode::BEGAN:
                if (listener->onTouchesBegan) {
                    listener->onTouchesBegan(remainingTouches, event);
                }
                break;
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchesMoved) {
                    listener->onTouchesMoved(remainingTouches, event);
                }
                break;
            case EventTouch::EventCode::ENDED:
                if (listener->onTouchesEnded) {
                    listener->onTouchesEnded(remainingTouches, event);
                }
                break;
            case EventTouch::EventCode::CANCELLED:
                if (listener->onTouchesCancelled) {
                    listener->onTouchesCancelled(remainingTouches, event);
                }
                break;
            }
            if (event->isStopped()) {
                break;
            }
        }
    }
    // Both loops leave by break, so a stopped event also arrives here and the references taken by
    // sortedListeners are given back.
    releaseAll(oneByOne);
    releaseAll(allAtOnce);
}

} // namespace cocos2d
