// Pages that must follow a slider without holding it listen to the slider's widget id: a slider
// tells the registry of every change, and the registry calls each listener of that id in the
// order they were added.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vhui {

class SliderWidget;

class SliderChangeListener {
public:
    virtual ~SliderChangeListener();
    virtual void onSliderChanged(const std::string& id, SliderWidget* slider, float fraction,
                                 float value) = 0;

    // Registers this listener for the id and remembers the id, to leave it on destruction.
    void listenTo(const std::string& id);
    const std::vector<std::string>& getListenedIds() const { return listenedIds; }

private:
    std::vector<std::string> listenedIds;
};

class SliderChangeRegistry {
public:
    // Made on first use, never destroyed.
    static SliderChangeRegistry* getInstance();

    // A null listener is ignored; a listener already in the id's list is not added twice.
    void addListener(SliderChangeListener* listener, const std::string& id);
    // Removes the first occurrence; an emptied id is erased.
    void removeListener(SliderChangeListener* listener, const std::string& id);
    // Calls the id's listeners front to back. The list is copied first, so a listener may leave
    // (or another may join) during its call.
    void notify(float fraction, const std::string& id, SliderWidget* slider, float value);

    bool hasListeners(const std::string& id) const { return listeners.count(id) != 0; }

private:
    std::map<std::string, std::vector<SliderChangeListener*>> listeners;
};

} // namespace vhui
