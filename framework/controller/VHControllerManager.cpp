/*
 * Keeps the control mode, glyph style and active device current as input reports arrive, and
 * passes changes, buttons and axes on to the listeners. A gamepad report goes through
 * takeGamepadReport first, so a changed glyph style and then a changed mode are announced before
 * the button or axis itself. Notices walk a copy of m_listeners and test hasListener before each
 * call, so a listener may add or remove others meanwhile; one added then waits for the next
 * notice. No lock guards this state, so callers must not enter it from two threads at once.
 */
#include "framework/controller/VHControllerManager.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace vhui {

namespace {

// The last report's device id as a decimal number; 0 when it is none.
int parseDeviceNumber(const std::string& id)
{
    if (id.empty()) {
        return 0;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but never resets it, so an old error would reject a good id.
    errno = 0;
    const long value = std::strtol(id.c_str(), &end, 10);
    // Leading digits are enough: "12ab" gives 12, while "ab" leaves end at the start and gives 0.
    // The range test matters where long has 64 bits: "3000000000" fits it but not int.
    if (errno != 0 || end == id.c_str() || value > 2147483647L || value < -2147483647L - 1) {
        return 0;
    }
    return int(value);
}

} // namespace

VHControllerManager* VHControllerManager::getInstance()
{
    static VHControllerManager instance;
    return &instance;
}

VHControllerManager::VHControllerManager()
    : m_leftStick{1000.0f, 1800.0f, 1.4f, 1600.0f, 1000.0f, 0.3f, 0.3f}, m_rightStick{1800.0f, 4000.0f, 1.4f,
                                                                                      1800.0f, 4000.0f, 0.3f,
                                                                                      0.3f}
{
}

int VHControllerManager::glyphStyleForKind(int kind)
{
    switch (kind) {
    case KindPlayStation:
        return GlyphPlayStation;
    case KindSwitch:
        return GlyphSwitch;
    default:
        return GlyphXbox;
    }
}

int VHControllerManager::deviceKindForVendor(const std::string& vendorId)
{
    std::string lower;
    for (char c : vendorId) {
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (lower == "054c") {
        return KindPlayStation;
    }
    if (lower == "057e") {
        return KindSwitch;
    }
    return KindGeneric;
}

void VHControllerManager::setControlMode(int mode)
{
    if (mode == m_controlMode) {
        return;
    }
    // Stored before anyone is told, so the hook and the listeners read the new mode, and a repeat
    // call from within them returns at once.
    m_controlMode = mode;
    if (m_cursorHook) {
        m_cursorHook(mode == ModeDesktop);
    }
    const std::vector<VHControllerListener*> listeners = m_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        // A listener that an earlier one removed is not told any more.
        if (hasListener(*it)) {
            (*it)->onControlModeChanged(mode);
        }
    }
}

void VHControllerManager::setGlyphStyle(int style)
{
    if (style == m_glyphStyle) {
        return;
    }
    m_glyphStyle = style;
    const std::vector<VHControllerListener*> listeners = m_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        // A listener that an earlier one removed is not told any more.
        if (hasListener(*it)) {
            (*it)->onGlyphStyleChanged(style);
        }
    }
}

void VHControllerManager::onGamepadConnected(int kind)
{
    setGlyphStyle(glyphStyleForKind(kind));
    setControlMode(ModeController);
}

void VHControllerManager::takeGamepadReport(int kind, const std::string& deviceId)
{
    setGlyphStyle(glyphStyleForKind(kind));
    setControlMode(ModeController);
    // Set after the two notices: a listener reading getActiveDevice inside them still gets the
    // previous device, while button and axis calls come with the new one.
    m_activeDevice = parseDeviceNumber(deviceId);
}

void VHControllerManager::deliverButton(int button, bool pressed)
{
    const std::vector<VHControllerListener*> listeners = m_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        if (!hasListener(*it)) {
            continue;
        }
        if (pressed) {
            (*it)->onControllerButtonDown(button);
        } else {
            (*it)->onControllerButtonUp(button);
        }
    }
}

void VHControllerManager::onGamepadButton(int kind, const std::string& deviceId, int button, bool pressed)
{
    takeGamepadReport(kind, deviceId);
    deliverButton(button, pressed);
}

void VHControllerManager::onGamepadAxis(int kind, const std::string& deviceId, int axis, float value,
                                        float third)
{
    takeGamepadReport(kind, deviceId);
    if (axis == LeftTriggerAxis || axis == RightTriggerAxis) {
        // No earlier state is kept: axis 5 at 0.8 and then 0.5 gives two downs of button 16, and
        // 0.1 then gives an up.
        deliverButton(axis == LeftTriggerAxis ? LeftTriggerButton : RightTriggerButton,
                      value >= TriggerThreshold);
        return;
    }
    const std::vector<VHControllerListener*> listeners = m_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
        // A listener that an earlier one removed is not told any more.
        if (hasListener(*it)) {
            (*it)->onControllerAxis(axis, value, third);
        }
    }
}

} // namespace vhui
