/*
 * Compares two samples of a controller and hands each difference to a RawControlSink as an axis
 * value or a button edge. processPadState does this for standard gamepads with fixed raw codes,
 * while processJoystickState takes its codes from a JoystickCodes table. Both scale their axes
 * through deadZoneValue. No state is kept here, so the caller must pass the last sample as
 * previous, or changes get lost or repeated.
 */
#include "platform/input/GamepadState.h"

#include "platform/input/InputDevice.h"

#include <cmath>

namespace qvinternal {

// The zone is a circle around the centre of both axes. With zone 7849 and scale 32767, (3000,
// 4000) has length 5000 and gives 0.0, while (6000, 8000) has length 10000 and gives 6000 / 32767,
// about 0.18. The result is not rescaled to begin at 0 on the zone's edge.
double deadZoneValue(double value, double partner, double deadZone, double scale)
{
    double length = std::sqrt(value * value + partner * partner);
    return length > deadZone ? value / scale : 0.0;
}

namespace {

// Ties one PadState mask bit to the raw code the sink receives for it.
struct PadButtonCode {
    uint16_t mask;
    int rawCode;
};

// In ascending mask order, the order in which changes are handed over.
const PadButtonCode kPadButtons[] = {
    {PadDpadUp, 11},
    {PadDpadDown, 12},
    {PadDpadLeft, 13},
    {PadDpadRight, 14},
    {PadStart, 24},
    {PadBack, 23},
    {PadLeftThumb, 21},
    {PadRightThumb, 22},
    {PadLeftShoulder, 19},
    {PadRightShoulder, 20},
    {PadA, 16},
    {PadB, 18},
    {PadX, 17},
    {PadY, 15},
};

} // namespace

void processPadState(const PadState& previous, const PadState& current, qvutil::RawControlSink& sink)
{
    // Widened to double before the y axes are negated: -32768 has no positive counterpart in
    // int16_t.
    const double lx = current.thumbLX;
    const double ly = current.thumbLY;
    const double rx = current.thumbRX;
    const double ry = current.thumbRY;
    const double lt = current.leftTrigger;
    const double rt = current.rightTrigger;

    if (current.thumbLX != previous.thumbLX) {
        sink.onRawAxis(static_cast<float>(deadZoneValue(lx, ly, kLeftThumbDeadZone, 32767.0)), 0);
    }
    if (current.thumbLY != previous.thumbLY) {
        sink.onRawAxis(static_cast<float>(deadZoneValue(-ly, lx, kLeftThumbDeadZone, 32767.0)), 1);
    }
    if (current.thumbRX != previous.thumbRX) {
        sink.onRawAxis(static_cast<float>(deadZoneValue(rx, ry, kRightThumbDeadZone, 32767.0)), 2);
    }
    if (current.thumbRY != previous.thumbRY) {
        sink.onRawAxis(static_cast<float>(deadZoneValue(-ry, rx, kRightThumbDeadZone, 32767.0)), 3);
    }
    // The triggers share one length too: 20 and 25 give about 32, which exceeds 30, so a changed
    // left trigger is handed over as 20 / 255.
    if (current.leftTrigger != previous.leftTrigger) {
        sink.onRawAxis(static_cast<float>(deadZoneValue(lt, rt, kTriggerDeadZone, 255.0)), 4);
    }
    if (current.rightTrigger != previous.rightTrigger) {
        sink.onRawAxis(static_cast<float>(deadZoneValue(rt, lt, kTriggerDeadZone, 255.0)), 5);
    }

    // Only edges are reported, so a button held through both samples stays silent.
    for (const PadButtonCode& button : kPadButtons) {
        bool now = (current.buttons & button.mask) != 0;
        bool before = (previous.buttons & button.mask) != 0;
        if (now && !before) {
            sink.onRawButton(button.rawCode, true);
        } else if (!now && before) {
            sink.onRawButton(button.rawCode, false);
        }
    }
}

JoystickCodes JoystickCodes::standard()
{
    JoystickCodes codes;
    for (int i = 0; i < 6; ++i) {
        codes.axes[i] = i;
    }
    codes.hat[0] = 211;
    codes.hat[1] = 214;
    codes.hat[2] = 212;
    codes.hat[3] = 213;
    for (int i = 0; i < 128; ++i) {
        codes.buttons[i] = i;
    }
    return codes;
}

void processJoystickState(const JoystickState& previous, const JoystickState& current,
                          const JoystickCodes& codes, qvutil::RawControlSink& sink)
{
    // Member pointers let one loop serve the six axes, each with the partner that shares its dead
    // zone.
    struct AxisPair {
        int32_t JoystickState::*axis;
        int32_t JoystickState::*partner;
    };
    // The order is that of JoystickCodes::axes, as the slot indexes both tables.
    static const AxisPair kAxes[] = {
        {&JoystickState::x, &JoystickState::y},   {&JoystickState::y, &JoystickState::x},
        {&JoystickState::rx, &JoystickState::ry}, {&JoystickState::ry, &JoystickState::rx},
        {&JoystickState::z, &JoystickState::rz},  {&JoystickState::rz, &JoystickState::z},
    };
    for (int slot = 0; slot < 6; ++slot) {
        const AxisPair& pair = kAxes[slot];
        // A negative code mutes the axis. Unlike processPadState, no axis is inverted here.
        if (current.*pair.axis != previous.*pair.axis && codes.axes[slot] >= 0) {
            double value = current.*pair.axis;
            double partner = current.*pair.partner;
            sink.onRawAxis(static_cast<float>(deadZoneValue(value, partner, kJoystickDeadZone, 1000.0)),
                           codes.axes[slot]);
        }
    }

    // Up, right, down, left; diagonals and the centre match no direction.
    static const uint32_t kHatDirections[4] = {0, 9000, 18000, 27000};
    // A hat turned from up (0) to up-right (4500) releases up and presses nothing, since 4500
    // equals none of the four directions.
    for (int d = 0; d < 4; ++d) {
        bool now = current.hat == kHatDirections[d];
        bool before = previous.hat == kHatDirections[d];
        if (codes.hat[d] < 0) {
            continue;
        }
        if (now && !before) {
            sink.onRawButton(codes.hat[d], true);
        } else if (before && !now) {
            sink.onRawButton(codes.hat[d], false);
        }
    }

    for (int i = 0; i < 128; ++i) {
        bool now = (current.buttons[i] & 0x80) != 0;
        bool before = (previous.buttons[i] & 0x80) != 0;
        if (codes.buttons[i] < 0 || now == before) {
            continue;
        }
        sink.onRawButton(codes.buttons[i], now);
    }
}

} // namespace qvinternal
