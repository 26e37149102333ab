// The state of a game controller as the gamepad back end samples it each frame, and the pure
// comparison of two samples that hands every changed control to the device's key-map
// translation. Two kinds of controller exist, as on the original platform: gamepads with a known
// standard layout (sampled like an XInput pad) and plain joysticks with raw axes, buttons and a
// hat (sampled like a DirectInput controller).
#pragma once

#include <cstdint>

namespace qvutil {
class RawControlSink;
}

namespace qvinternal {

// A standard-layout gamepad: sticks in -32768..32767 with y growing upwards, triggers 0..255,
// buttons as a mask.
struct PadState {
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    uint16_t buttons = 0;
};

// Button masks of a PadState.
enum PadButton : uint16_t {
    PadDpadUp = 0x0001,
    PadDpadDown = 0x0002,
    PadDpadLeft = 0x0004,
    PadDpadRight = 0x0008,
    PadStart = 0x0010,
    PadBack = 0x0020,
    PadLeftThumb = 0x0040,
    PadRightThumb = 0x0080,
    PadLeftShoulder = 0x0100,
    PadRightShoulder = 0x0200,
    PadA = 0x1000,
    PadB = 0x2000,
    PadX = 0x4000,
    PadY = 0x8000,
};

// A plain joystick: six axes in -1000..1000 (x, y, rx, ry, z, rz), the first hat in hundredths of
// a degree clockwise from up (kHatCentred when centred), and 128 buttons (down when bit 7 is set),
// indexed as the device numbers them.
struct JoystickState {
    static constexpr uint32_t kHatCentred = 0xFFFFFFFFu;
    int32_t x = 0;
    int32_t y = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t z = 0;
    int32_t rz = 0;
    uint32_t hat = kHatCentred;
    uint8_t buttons[128] = {};
};

// Dead zones: a stick's two axes (and the two triggers) share one length, which must exceed the
// zone for the values to be handed over; otherwise 0.0 is handed over.
constexpr double kLeftThumbDeadZone = 7849.0;
constexpr double kRightThumbDeadZone = 8689.0;
constexpr double kTriggerDeadZone = 30.0;
constexpr double kJoystickDeadZone = 100.0;

// The raw codes a plain joystick's controls are handed over with: one per axis slot (x, y, rx, ry,
// z, rz), one per hat direction (up, right, down, left) and one per button index (-1: none).
struct JoystickCodes {
    int axes[6];
    int hat[4];
    int buttons[128];

    // Axes 0..5, the hat as 211 (up), 214 (right), 212 (down), 213 (left), buttons 0..127.
    static JoystickCodes standard();
};

// value / scale when the length of (value, partner) exceeds the dead zone, else 0.
double deadZoneValue(double value, double partner, double deadZone, double scale);

// Hands each changed control of a gamepad to the sink: axes 0..5 (lx, ly inverted, rx, ry
// inverted, left and right trigger), then buttons in ascending mask order.
void processPadState(const PadState& previous, const PadState& current, qvutil::RawControlSink& sink);

// The same for a plain joystick: the six axes, the four hat directions, then the buttons in
// index order, each with its code from `codes`.
void processJoystickState(const JoystickState& previous, const JoystickState& current,
                          const JoystickCodes& codes, qvutil::RawControlSink& sink);

} // namespace qvinternal
