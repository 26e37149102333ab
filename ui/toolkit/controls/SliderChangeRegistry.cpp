/*
 * Passes slider changes to listeners filed by widget id. listenTo records the id on both sides, in
 * the registry's list and in the listener, so that the listener's destructor can withdraw from
 * each list. The registry holds bare pointers and owns no listener.
 */
#include "ui/toolkit/controls/SliderChangeRegistry.h"

#include <algorithm>

namespace vhui {

SliderChangeListener::~SliderChangeListener()
{
    // An id listened to twice is remembered twice but registered once; the second removal finds
    // nothing and returns.
    while (!listenedIds.empty()) {
        SliderChangeRegistry::getInstance()->removeListener(this, listenedIds.back());
        listenedIds.pop_back();
    }
}

void SliderChangeListener::listenTo(const std::string& id)
{
    SliderChangeRegistry::getInstance()->addListener(this, id);
    listenedIds.push_back(id);
}

SliderChangeRegistry* SliderChangeRegistry::getInstance()
{
    static SliderChangeRegistry* instance = new SliderChangeRegistry();
    return instance;
}

void SliderChangeRegistry::addListener(SliderChangeListener* listener, const std::string& id)
{
    if (!listener) {
        return;
    }
    std::vector<SliderChangeListener*>& list = listeners[id];
    if (std::find(list.begin(), list.end(), listener) == list.end()) {
        list.push_back(listener);
    }
}

void SliderChangeRegistry::removeListener(SliderChangeListener* listener, const std::string& id)
{
    auto it = listeners.find(id);
    if (it == listeners.end()) {
        return;
    }
    auto found = std::find(it->second.begin(), it->second.end(), listener);
    if (found == it->second.end()) {
        return;
    }
    it->second.erase(found);
    // hasListeners tests only for the key, so an empty list must not stay behind.
    if (it->second.empty()) {
        listeners.erase(it);
    }
}

void SliderChangeRegistry::notify(float fraction, const std::string& id, SliderWidget* slider, float value)
{
    auto it = listeners.find(id);
    if (it == listeners.end()) {
        return;
    }
    const std::vector<SliderChangeListener*> copy = it->second;
    for (SliderChangeListener* listener : copy) {
        // One that left during an earlier call is skipped.
        auto now = listeners.find(id);
        // The id is looked up afresh because a listener that leaves may erase the whole entry,
        // which would invalidate the iterator found above.
        if (now == listeners.end() ||
            std::find(now->second.begin(), now->second.end(), listener) == now->second.end()) {
            continue;
        }
        listener->onSliderChanged(id, slider, fraction, value);
    }
}

} // namespace vhui
