// A game controller as the game sees it: 20 logical buttons and 7 logical axes, fed by its back
// end through the key map of its model. The translation runs on the back end's thread and posts
// the logical changes to the input manager.
#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace qvutil {

class KeyMap;

// What a back end hands raw control changes to; the state-diff code talks to this.
class RawControlSink {
public:
    virtual ~RawControlSink() = default;
    virtual void onRawButton(int rawCode, bool pressed) = 0;
    virtual void onRawAxis(float value, int rawAxis) = 0;
};

class InputDevice : public cocos2d::Ref, public RawControlSink {
public:
    static constexpr int kButtonCount = 20;
    static constexpr int kAxisCount = 7;

    // Retains the key map (which may be null only in tests of the state itself).
    InputDevice(const std::string& moduleName, const std::string& deviceId, const std::string& name,
                const std::string& vendorId, const std::string& productId, KeyMap* keyMap);
    ~InputDevice() override;

    // The index is not checked: below kButtonCount.
    virtual bool isButtonPressed(int index) const { return buttons[index]; }
    // The index is not checked: below kAxisCount.
    virtual float getAxisValue(int index) const { return axes[index]; }

    const std::string& getModuleName() const { return moduleName; }
    const std::string& getName() const { return name; }
    const std::string& getDeviceId() const { return deviceId; }
    const std::string& getVendorId() const { return vendorId; }
    const std::string& getProductId() const { return productId; }
    KeyMap* getKeyMap() const { return keyMap; }
    // Releases the old key map and retains the new one; the states stay.
    void setKeyMap(KeyMap* map);

    void onRawButton(int rawCode, bool pressed) override;
    void onRawAxis(float value, int rawAxis) override;
    void setAxis(float value, int axis);

protected:
    void setButton(int button, bool pressed);

    std::string moduleName;
    std::string name;
    std::string deviceId;
    std::string vendorId;
    std::string productId;
    bool buttons[kButtonCount] = {};
    float axes[kAxisCount] = {};
    KeyMap* keyMap;
};

} // namespace qvutil

namespace qvinternal {

// A device made by a platform back end: its module name is empty, so its button and axis events
// resolve to the single input connector.
class InputDevicePlatform : public qvutil::InputDevice {
public:
    InputDevicePlatform(const std::string& deviceId, const std::string& name, const std::string& vendorId,
                        const std::string& productId, qvutil::KeyMap* keyMap)
        : InputDevice("", deviceId, name, vendorId, productId, keyMap)
    {
    }
};

} // namespace qvinternal
