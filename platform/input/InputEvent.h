// One input report queued by the input manager between two frames, and the interface of the
// objects that receive them on the main thread.
#pragma once

#include <string>

namespace qvutil {

class InputDevice;

enum InputEventType : int {
    DeviceConnected = 0,
    DeviceDisconnected = 1,
    Button = 2,
    Axis = 3,
    DeviceUpdated = 4,
};

struct InputEvent {
    int type = DeviceConnected;
    std::string moduleName;
    std::string deviceId;
    int index = 0;
    bool pressed = false;
    float value = 0.0f;
    float previousValue = 0.0f;
};

// Receives the input manager's events once per frame on the main thread. An implementation also
// derives from cocos2d::Ref, so that registering it takes a reference.
class InputDelegate {
public:
    virtual ~InputDelegate() = default;
    virtual void onDeviceConnected(const std::string& moduleName, InputDevice* device) = 0;
    virtual void onDeviceDisconnected(const std::string& moduleName, InputDevice* device) = 0;
    virtual void onDeviceUpdated(const std::string& moduleName, InputDevice* device) = 0;
    virtual void onButtonPressed(const std::string& moduleName, InputDevice* device, int button) = 0;
    virtual void onButtonReleased(const std::string& moduleName, InputDevice* device, int button) = 0;
    virtual void onAxisChanged(const std::string& moduleName, InputDevice* device, int axis, float value,
                               float previousValue) = 0;
};

} // namespace qvutil
