// The input-mode manager: the last kind of input seen decides the control mode (0 before any
// input, 1 gamepad, 2 touch, 3 mouse and keyboard), and the listeners hear every change, last
// added first. The gamepad's buttons, axes and glyph styles reach the same listeners.
#pragma once

#include "framework/core/ListenerSupport.h"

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

    // Created on first use, kept until the process ends.
    static VHControllerManager* getInstance();

    int getControlMode() const { return m_controlMode; }
    // A repeat of the current mode does nothing; a change is told to every listener, last added
    // first, over a copy of the list.
    void setControlMode(int mode);

private:
    int m_controlMode = ModeNone;
};

} // namespace vhui
