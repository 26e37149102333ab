// Hears the controller buttons "start" and "select" for the title screen and passes them on to a
// callback. The input manager keeps its delegates until it goes, so the scene that set the
// callback clears it when it leaves the stage instead of removing the listener.
#pragma once

#include "engine/base/Ref.h"
#include "platform/input/InputEvent.h"

#include <functional>
#include <string>
#include <utility>

namespace varnholt {

class GamepadBackListener : public cocos2d::Ref, public qvutil::InputDelegate {
public:
    // Logical controller buttons (see "keymap.xml").
    static constexpr int StartButton = 13;
    static constexpr int SelectButton = 14;

    // An autoreleased listener.
    static GamepadBackListener* create();

    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    bool hasCallback() const { return bool(m_callback); }

    void onDeviceConnected(const std::string&, qvutil::InputDevice*) override {}
    void onDeviceDisconnected(const std::string&, qvutil::InputDevice*) override {}
    void onDeviceUpdated(const std::string&, qvutil::InputDevice*) override {}
    // Start or select calls the callback.
    void onButtonPressed(const std::string& moduleName, qvutil::InputDevice* device, int button) override;
    void onButtonReleased(const std::string&, qvutil::InputDevice*, int) override {}
    void onAxisChanged(const std::string&, qvutil::InputDevice*, int, float, float) override {}

private:
    GamepadBackListener() = default;

    std::function<void()> m_callback;
};

} // namespace varnholt
