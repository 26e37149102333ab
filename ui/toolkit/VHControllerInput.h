// The engine side of the input-mode manager: three engine listeners (touch one by one, mouse,
// keyboard) at the largest fixed priority, so that they see every event after all other
// listeners and never claim one, and a delegate of the platform input service that hands the
// gamepads' reports to the manager. It also loads the gamepad's control scheme into the manager
// and shows or hides the mouse cursor of the engine's view for it.
//
// The desktop view copies the left mouse button into touch 0; such touches are mouse input and
// keep mode 3, or every click and drag would hide the cursor. Other touches give mode 2.
#pragma once

#include "engine/base/Ref.h"
#include "platform/input/InputEvent.h"

namespace cocos2d {
class EventListenerKeyboard;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class Touch;
} // namespace cocos2d

namespace vhui {

class VHControllerInput : public cocos2d::Ref, public qvutil::InputDelegate {
public:
    static constexpr const char* ControllerScheme = "control_scheme_pc_controller";
    // The touch id the desktop view gives its copy of the left mouse button.
    static constexpr long MouseTouchId = 0;

    // Creates the adapter on the first call (registering its listeners with the current
    // director's event dispatcher and itself with the input service); later calls return it.
    static VHControllerInput* getInstance();
    // Drops the adapter and its listeners (the director is going away).
    static void destroyInstance();

    // What the engine listeners call.
    void onTouch(cocos2d::Touch* touch);
    void onMouseOrKey();

    void onDeviceConnected(const std::string& moduleName, qvutil::InputDevice* device) override;
    void onDeviceDisconnected(const std::string& moduleName, qvutil::InputDevice* device) override;
    void onDeviceUpdated(const std::string& moduleName, qvutil::InputDevice* device) override {}
    void onButtonPressed(const std::string& moduleName, qvutil::InputDevice* device, int button) override;
    void onButtonReleased(const std::string& moduleName, qvutil::InputDevice* device, int button) override;
    void onAxisChanged(const std::string& moduleName, qvutil::InputDevice* device, int axis, float value,
                       float previousValue) override;

    // The device kind the glyph style follows: from the vendor id (1 for a missing device).
    static int deviceKind(const qvutil::InputDevice* device);

private:
    VHControllerInput() = default;
    ~VHControllerInput() override;
    void install();

    cocos2d::EventListenerTouchOneByOne* touchListener = nullptr;
    cocos2d::EventListenerMouse* mouseListener = nullptr;
    cocos2d::EventListenerKeyboard* keyboardListener = nullptr;
};

} // namespace vhui
