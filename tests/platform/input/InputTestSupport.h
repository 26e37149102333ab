// Shared pieces of the input tests: a delegate that writes down what it hears, and a sink that
// records raw control changes.
#pragma once

#include "engine/base/Ref.h"
#include "platform/input/InputDevice.h"
#include "platform/input/InputEvent.h"

#include <functional>
#include <string>
#include <vector>

namespace vhtest {

// Turns each callback into one line of text, so a test can compare a whole call sequence as a list
// of strings. Module and device id come first, then any numbers: button 3 of device "d1" in module
// "m" gives "pressed m d1 3". The device is dereferenced at once and not stored, so it must be
// non-null but need not outlive the call.
class RecordingInputDelegate : public cocos2d::Ref, public qvutil::InputDelegate {
public:
    void onDeviceConnected(const std::string& module, qvutil::InputDevice* device) override
    {
        log("connected " + module + " " + device->getDeviceId());
    }
    void onDeviceDisconnected(const std::string& module, qvutil::InputDevice* device) override
    {
        log("disconnected " + module + " " + device->getDeviceId());
    }
    void onDeviceUpdated(const std::string& module, qvutil::InputDevice* device) override
    {
        log("updated " + module + " " + device->getDeviceId());
    }
    void onButtonPressed(const std::string& module, qvutil::InputDevice* device, int button) override
    {
        log("pressed " + module + " " + device->getDeviceId() + " " + std::to_string(button));
    }
    void onButtonReleased(const std::string& module, qvutil::InputDevice* device, int button) override
    {
        log("released " + module + " " + device->getDeviceId() + " " + std::to_string(button));
    }
    void onAxisChanged(const std::string& module, qvutil::InputDevice* device, int axis, float value,
                       float previous) override
    {
        char text[64];
        // Three decimals keep the text stable for comparison, with the new value before the old:
        // axis 1 moving from 0 to 0.5 appends " 1 0.500 0.000".
        std::snprintf(text, sizeof(text), " %d %.3f %.3f", axis, value, previous);
        log("axis " + module + " " + device->getDeviceId() + text);
    }

    std::vector<std::string> events;
    // Runs after each event is written down (tests post from inside a delivery with it).
    std::function<void()> afterEach;

private:
    void log(const std::string& text)
    {
        // The event is stored before the hook runs, so the hook finds it as the last entry, and
        // events it triggers land behind it.
        events.push_back(text);
        if (afterEach) {
            afterEach();
        }
    }
};

class RecordingSink : public qvutil::RawControlSink {
public:
    struct Entry {
        bool axis;
        int code;
        float value;
    };
    void onRawButton(int code, bool pressed) override
    {
        // A press is stored as 1.0f and a release as 0.0f, so buttons and axes share one list and
        // keep their relative order.
        entries.push_back({false, code, pressed ? 1.0f : 0.0f});
    }
    // The value comes before the code here, the reverse of Entry, so the two are swapped on
    // storing.
    void onRawAxis(float value, int code) override { entries.push_back({true, code, value}); }
    std::vector<Entry> entries;
};

} // namespace vhtest
