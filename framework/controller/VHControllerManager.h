// The input-mode manager: the last kind of input seen decides the control mode (0 before any
// input, 1 gamepad, 2 touch, 3 mouse and keyboard), and the listeners hear every change, last
// added first. The gamepad's buttons, axes and glyph styles reach the same listeners.
//
// The manager itself links no window or engine library, so that the game model's quest
// objectives can listen to it; the engine's touch, mouse and keyboard listeners and the platform
// input service feed it through VHControllerInput (ui/toolkit), which the game installs at launch.
#pragma once

#include "framework/core/ListenerSupport.h"

#include <functional>
#include <memory>
#include <string>

namespace glimmerix::ui {
class ControlScheme;
}

namespace vhui {

class VHControllerListener {
public:
    virtual ~VHControllerListener() = default;
    virtual void onControllerButtonDown(int button) {}
    virtual void onControllerButtonUp(int button) {}
    virtual void onControllerAxis(int axis, float value, float third) {}
    virtual void onGlyphStyleChanged(int style) {}
    virtual void onControlModeChanged(int mode) {}
};

class VHControllerManager : public glimmerix::ListenerSupport<VHControllerListener> {
public:
    static constexpr int ModeNone = 0;
    static constexpr int ModeController = 1;
    static constexpr int ModeTouch = 2;
    static constexpr int ModeDesktop = 3;

    static constexpr int GlyphNone = 0;
    static constexpr int GlyphXbox = 1;
    static constexpr int GlyphPlayStation = 2;
    static constexpr int GlyphSwitch = 3;

    // Device kinds as the glyph styles read them.
    static constexpr int KindGeneric = 1;
    static constexpr int KindPlayStation = 2;
    static constexpr int KindSwitch = 6;

    // The two trigger axes reach the listeners as buttons.
    static constexpr int LeftTriggerAxis = 5;
    static constexpr int RightTriggerAxis = 6;
    static constexpr int LeftTriggerButton = 16;
    static constexpr int RightTriggerButton = 17;
    static constexpr float TriggerThreshold = 0.3f;

    // How the map's gamepad handler moves its cursor with one stick.
    struct StickSettings {
        float maxSpeed = 0.0f;
        float acceleration = 0.0f;
        float boostDelay = 0.0f;
        float boostedMaxSpeed = 0.0f;
        float boostedAcceleration = 0.0f;
        float extra1 = 0.0f;
        float extra2 = 0.0f;
    };

    // Created on first use, kept until the process ends.
    static VHControllerManager* getInstance();

    // Kind 2 gives the PlayStation glyphs, kind 6 the Switch glyphs, anything else the Xbox ones.
    static int glyphStyleForKind(int kind);
    // Linux reports vendor ids: Sony's "054c" is kind 2, Nintendo's "057e" kind 6, any other kind 1.
    static int deviceKindForVendor(const std::string& vendorId);

    int getControlMode() const { return m_controlMode; }
    int getGlyphStyle() const { return m_glyphStyle; }
    int getActiveDevice() const { return m_activeDevice; }
    const StickSettings& getLeftStickSettings() const { return m_leftStick; }
    const StickSettings& getRightStickSettings() const { return m_rightStick; }
    // The gamepad's control scheme ("control_scheme_pc_controller"); null until the input
    // adapter has loaded it.
    const std::shared_ptr<glimmerix::ui::ControlScheme>& getControlScheme() const { return m_controlScheme; }
    void setControlScheme(std::shared_ptr<glimmerix::ui::ControlScheme> scheme)
    {
        m_controlScheme = std::move(scheme);
    }

    // A repeat of the current mode does nothing; a change sets the cursor's visibility (shown for
    // mode 3 only) and is told to every listener, last added first, over a copy of the list.
    void setControlMode(int mode);
    // The same for the glyph style.
    void setGlyphStyle(int style);
    // Shows or hides the mouse cursor; installed by the input adapter.
    void setCursorHook(std::function<void(bool)> hook) { m_cursorHook = std::move(hook); }

    // --- What the input adapter reports ---
    void onTouchInput() { setControlMode(ModeTouch); }
    void onMouseOrKeyInput() { setControlMode(ModeDesktop); }
    void onGamepadConnected(int kind);
    void onGamepadDisconnected() { setControlMode(ModeDesktop); }
    void onGamepadButton(int kind, const std::string& deviceId, int button, bool pressed);
    // Axes 5 and 6 become buttons 16 and 17 on every report: pressed from 0.3 on, else released.
    void onGamepadAxis(int kind, const std::string& deviceId, int axis, float value, float third);

private:
    VHControllerManager();
    // Glyph style from the kind, mode 1, the active device.
    void takeGamepadReport(int kind, const std::string& deviceId);
    void deliverButton(int button, bool pressed);

    int m_controlMode = ModeNone;
    int m_glyphStyle = GlyphNone;
    int m_activeDevice = 1;
    StickSettings m_leftStick;
    StickSettings m_rightStick;
    std::shared_ptr<glimmerix::ui::ControlScheme> m_controlScheme;
    std::function<void(bool)> m_cursorHook;
};

} // namespace vhui
