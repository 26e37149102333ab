/*
 * Turns raw control codes into logical buttons and axes through the device's key map, stores the
 * result and posts an event when it changes. A raw button may drive a logical axis and a raw axis
 * may drive two buttons, so both entry points end in setButton() or setAxis(). Logical index 0
 * stands for "not mapped" throughout.
 */
#include "platform/input/InputDevice.h"

#include "platform/input/InputManager.h"
#include "platform/input/KeyMap.h"

#include <cmath>

namespace qvutil {

namespace {

// The threshold at which an axis that drives two buttons presses one of them.
constexpr float kAxisButtonThreshold = 0.75f;

} // namespace

InputDevice::InputDevice(const std::string& moduleName, const std::string& deviceId, const std::string& name,
                         const std::string& vendorId, const std::string& productId, KeyMap* keyMap)
    : moduleName(moduleName), name(name), deviceId(deviceId), vendorId(vendorId), productId(productId),
      keyMap(keyMap)
{
    if (keyMap) {
        keyMap->retain();
    }
}

InputDevice::~InputDevice()
{
    if (keyMap) {
        keyMap->release();
    }
}

void InputDevice::setKeyMap(KeyMap* map)
{
    if (map == keyMap) {
        return;
    }
    if (map) {
        map->retain();
    }
    if (keyMap) {
        keyMap->release();
    }
    keyMap = map;
}

// Accepts 1 to 19. A repeated state posts nothing, so callers can report the same state again at
// will.
void InputDevice::setButton(int button, bool pressed)
{
    if (button <= 0 || button >= kButtonCount) {
        return;
    }
    if (buttons[button] == pressed) {
        return;
    }
    buttons[button] = pressed;
    InputManager::getInstance()->postButtonEvent(moduleName, deviceId, button, pressed);
}

void InputDevice::onRawButton(int rawCode, bool pressed)
{
    if (!keyMap) {
        return;
    }
    auto button = keyMap->buttons.find(rawCode);
    if (button != keyMap->buttons.end() && button->second != 0) {
        setButton(button->second, pressed);
        return;
    }
    auto axis = keyMap->buttonAxes.find(rawCode);
    if (axis != keyMap->buttonAxes.end() && axis->second != 0) {
        // A button has no middle position, so it sends the two ends of the axis range. On axis 5
        // without FlagTriggersFromZero, setAxis() turns these into 1 and 0.
        setAxis(pressed ? 1.0f : -1.0f, axis->second);
    }
}

void InputDevice::onRawAxis(float value, int rawAxis)
{
    if (!keyMap) {
        return;
    }
    auto axis = keyMap->axes.find(rawAxis);
    if (axis != keyMap->axes.end() && axis->second != 0) {
        setAxis(value, axis->second);
        return;
    }
    auto pair = keyMap->axisButtons.find(rawAxis);
    if (pair == keyMap->axisButtons.end() || pair->second.first == 0 || pair->second.second == 0) {
        return;
    }
    int negative = pair->second.first;
    int positive = pair->second.second;
    // With the threshold at 0.75, a value of 0.8 presses the positive button, -0.75 the negative
    // one, and 0.5 releases both. NaN fails both comparisons and also releases both.
    if (value <= -kAxisButtonThreshold) {
        setButton(negative, true);
        setButton(positive, false);
    } else if (value >= kAxisButtonThreshold) {
        setButton(negative, false);
        setButton(positive, true);
    } else {
        setButton(negative, false);
        setButton(positive, false);
    }
}

void InputDevice::setAxis(float value, int axis)
{
    if (axis <= 0 || axis >= kAxisCount) {
        return;
    }
    if (axis == 2 || axis == 4) {
        value = -value;
    }
    // Maps -1..1 to 0..1 unless the key map says the triggers already start at zero. A trigger
    // resting at -1 becomes 0, which equals the initial state, so its first report posts nothing.
    if ((axis == 5 || axis == 6) && !(keyMap && (keyMap->flags & KeyMap::FlagTriggersFromZero))) {
        value = (value + 1.0f) * 0.5f;
    }
    float previous = axes[axis];
    axes[axis] = value;
    if (value != previous || std::isnan(value) || std::isnan(previous)) {
        InputManager::getInstance()->postAxisEvent(moduleName, deviceId, axis, value, previous);
    }
}

} // namespace qvutil
