/*
 * Feeds two kinds of controller to the input devices: pads that GLFW recognises, and plain
 * joysticks read from the kernel's js devices. A scan thread looks for new joysticks at intervals,
 * opens them and files a device for each, while update samples the controllers and passes old and
 * new samples to processPadState or processJoystickState. Both threads use the joystick list,
 * under m_joystickMutex. The product list, under m_productMutex, lets the scan skip products
 * already served as gamepads. The destructor stops the scan thread before it closes the
 * descriptors.
 */
#include "platform/input/InputBackendSystem.h"

#include "platform/input/InputDevice.h"
#include "platform/input/InputManager.h"
#include "platform/input/KeyMap.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/input-event-codes.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qvinternal {

namespace {

// Axis slots of a JoystickState, or none.
enum AxisSlot : uint8_t { SlotX, SlotY, SlotRx, SlotRy, SlotZ, SlotRz, SlotHatX, SlotHatY, SlotNone = 0xFF };

// Raw codes of the joystick path: the kernel's own button codes (BTN_SOUTH is 304, ...), the
// d-pad button codes for the hat, and these axis codes, which the built-in generic key map uses.
constexpr int kJoystickAxisCodes[6] = {0, 1, 11, 14, 17, 18};
// The order must match the directions in processJoystickState, which picks the code by index.
constexpr int kJoystickHatCodes[4] = {BTN_DPAD_UP, BTN_DPAD_RIGHT, BTN_DPAD_DOWN, BTN_DPAD_LEFT};

// The first hat arrives as two ordinary axes, so it gets two slots of its own. Axes with other
// codes get SlotNone, and readJoystick drops their events.
uint8_t slotOfAbsCode(int code)
{
    switch (code) {
    case ABS_X:
        return SlotX;
    case ABS_Y:
        return SlotY;
    case ABS_RX:
        return SlotRx;
    case ABS_RY:
        return SlotRy;
    case ABS_Z:
        return SlotZ;
    case ABS_RZ:
        return SlotRz;
    case ABS_HAT0X:
        return SlotHatX;
    case ABS_HAT0Y:
        return SlotHatY;
    default:
        return SlotNone;
    }
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Gives 0 when the file is missing or does not start with a hexadecimal number, so a joystick
// without readable ids is still offered, with key parts of 0.
unsigned readHexId(const std::string& path)
{
    std::string text = readFirstLine(path);
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str(), &end, 16);
    return end == text.c_str() ? 0u : static_cast<unsigned>(value & 0xFFFF);
}

// Pads with zeros to four digits, so 0x5e becomes "005e"; the mask keeps the text within the
// buffer.
std::string hex4(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%04x", value & 0xFFFF);
    return text;
}

// The vendor and product of a GLFW joystick from its SDL-style GUID: bytes 4-5 and 8-9, little
// endian, written as hexadecimal text.
uint32_t productKeyOfGuid(const char* guid)
{
    // Byte 9 takes characters 18 and 19, so a shorter text cannot be read that far.
    if (!guid || std::strlen(guid) < 20) {
        return 0;
    }
    auto byteAt = [&](int index) {
        char text[3] = {guid[index * 2], guid[index * 2 + 1], 0};
        return static_cast<uint32_t>(std::strtoul(text, nullptr, 16));
    };
    // The low byte comes first: the text "3412" at bytes 4-5 gives vendor 0x1234. With "7856" at
    // bytes 8-9 the product is 0x5678 and the key 0x56781234.
    uint32_t vendor = byteAt(4) | (byteAt(5) << 8);
    uint32_t product = byteAt(8) | (byteAt(9) << 8);
    return (product << 16) | vendor;
}

// The clamp keeps the cast in range, and the result lies in -32767..32767: 0.5 becomes 16384 and
// -1 becomes -32767.
int16_t toThumb(float value)
{
    float scaled = std::round(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
    return static_cast<int16_t>(scaled);
}

// Shifts the range to 0..2 before scaling, so -1 gives 0, 0 gives 128 and 1 gives 255.
uint8_t toTrigger(float value)
{
    // GLFW reports a trigger from -1 (released) to 1 (fully pressed).
    float scaled = std::round((std::clamp(value, -1.0f, 1.0f) + 1.0f) * 0.5f * 255.0f);
    return static_cast<uint8_t>(scaled);
}

// Whether GLFW can be asked about joysticks: it must have been initialised by the view.
bool glfwReady()
{
    // Reading the error also clears it. Without this first call, an error left by earlier GLFW use
    // could be mistaken for the answer to the probe below.
    glfwGetError(nullptr);
    glfwJoystickPresent(GLFW_JOYSTICK_1);
    return glfwGetError(nullptr) != GLFW_NOT_INITIALIZED;
}

} // namespace

// Scanning does not begin here; it waits for start.
InputBackendSystem::InputBackendSystem(const std::string& moduleName, const std::string& backendName)
    : InputConnector(moduleName, backendName, "", 3)
{
}

InputBackendSystem::~InputBackendSystem()
{
    // The scan thread must be joined first, as it could otherwise open another joystick after the
    // list has been emptied.
    shutdown();
    std::lock_guard<std::mutex> lock(m_joystickMutex);
    for (JoystickEntry& entry : m_joysticks) {
        if (entry.fd >= 0) {
            ::close(entry.fd);
        }
    }
    m_joysticks.clear();
}

// Takes no lock although the scan thread reads both paths, so call it before start.
void InputBackendSystem::setSystemPaths(const std::string& sysInputPath, const std::string& devInputPath)
{
    m_sysInputPath = sysInputPath;
    m_devInputPath = devInputPath;
}

void InputBackendSystem::start()
{
    // A second start while the thread exists does nothing; assigning over a joinable std::thread
    // would terminate the program.
    if (m_scanThread.joinable()) {
        return;
    }
    // Cleared before the thread is created, so that a back end can be started again after
    // shutdown.
    m_stop = false;
    m_scanThread = std::thread([this]() { scanLoop(); });
}

void InputBackendSystem::shutdown()
{
    {
        // Setting the flag under the mutex keeps a waiter from checking it, missing the
        // notification and then sleeping through its whole timeout.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Makes a repeated shutdown harmless, as the destructor calls it again after an explicit one.
    if (m_scanThread.joinable()) {
        m_scanThread.join();
    }
}

void InputBackendSystem::scanLoop()
{
    while (!m_stop) {
        // The first scan comes before the first pause, so joysticks present at start are found
        // without waiting an interval.
        scanOnce();
        {
            // Counted only after the scan is finished, and under the mutex waitForScans sleeps on,
            // so its caller sees the results of each counted scan.
            std::lock_guard<std::mutex> lock(m_wakeMutex);
            ++m_scanCount;
        }
        m_wake.notify_all();
        // The pause ends early when the back end stops, so shutting down does not wait for it.
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(kScanIntervalMs), [this]() { return m_stop.load(); });
    }
}

// The count is a running total that start does not reset. A stop also ends the wait, but the
// result is true only if the count was reached: waiting for 2 and stopping after 1 gives false.
bool InputBackendSystem::waitForScans(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&]() {
        return m_scanCount.load() >= count || m_stop.load();
    }) && m_scanCount.load() >= count;
}

void InputBackendSystem::scanOnce()
{
    DIR* dir = ::opendir(m_sysInputPath.c_str());
    // Without the directory there is nothing to find in this pass; the next one tries again.
    if (!dir) {
        return;
    }
    std::vector<int> numbers;
    while (struct dirent* item = ::readdir(dir)) {
        const char* name = item->d_name;
        if (std::strncmp(name, "js", 2) != 0) {
            continue;
        }
        char* end = nullptr;
        long number = std::strtol(name + 2, &end, 10);
        // The whole rest of the name must be a number: "js0" passes, while "js" has no digits and
        // "js1x" has text left over.
        if (end != name + 2 && *end == '\0' && number >= 0 && number < 1024) {
            numbers.push_back(static_cast<int>(number));
        }
    }
    ::closedir(dir);
    // readdir promises no order; sorting makes the joysticks get offered by ascending number.
    std::sort(numbers.begin(), numbers.end());

    for (int number : numbers) {
        std::string base = m_sysInputPath + "/js" + std::to_string(number) + "/device/";
        unsigned vendor = readHexId(base + "id/vendor");
        unsigned product = readHexId(base + "id/product");
        // The key has the layout productKeyOfGuid builds, product in the upper half and vendor in
        // the lower, so that isGamepadProduct can compare the two.
        onJoystickFound(number, (product << 16) | vendor, readFirstLine(base + "name"));
    }
}

// Runs on the scan thread while updateGamepadConnections may be adding a product, hence the lock.
bool InputBackendSystem::isGamepadProduct(uint32_t productKey)
{
    std::lock_guard<std::mutex> lock(m_productMutex);
    return std::find(m_gamepadProducts.begin(), m_gamepadProducts.end(), productKey) !=
           m_gamepadProducts.end();
}

// Takes m_joystickMutex itself, so a caller must not already hold it.
bool InputBackendSystem::hasJoystick(int number)
{
    std::lock_guard<std::mutex> lock(m_joystickMutex);
    return std::any_of(m_joysticks.begin(), m_joysticks.end(),
                       [&](const JoystickEntry& entry) { return entry.number == number; });
}

void InputBackendSystem::onJoystickFound(int number, uint32_t productKey, const std::string&)
{
    // Served by the gamepad path.
    if (isGamepadProduct(productKey) || hasJoystick(number)) {
        return;
    }
    // A joystick whose loss has been posted but not yet delivered still has its device in the
    // table: replacing it would free a device the main thread may hold, and the loss, once
    // delivered, would remove the new device. It is offered again at the next scan.
    if (getDevice("js" + std::to_string(number))) {
        return;
    }
    std::string devicePath = m_devInputPath + "/js" + std::to_string(number);
    // Non-blocking, because readJoystick reads until nothing is left; a blocking descriptor would
    // hold up update until the next event.
    int fd = ::open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Offered again at the next scan.
        return;
    }

    JoystickEntry entry;
    entry.number = number;
    entry.fd = fd;
    entry.productKey = productKey;
    entry.deviceId = "js" + std::to_string(number);
    // Axes the driver does not describe stay at SlotNone and their events are ignored.
    std::fill(std::begin(entry.axisSlots), std::end(entry.axisSlots), SlotNone);
    for (int i = 0; i < 6; ++i) {
        entry.codes.axes[i] = kJoystickAxisCodes[i];
    }
    for (int i = 0; i < 4; ++i) {
        entry.codes.hat[i] = kJoystickHatCodes[i];
    }
    // The value -1 makes processJoystickState pass over buttons the device does not have.
    std::fill(std::begin(entry.codes.buttons), std::end(entry.codes.buttons), -1);

    uint8_t axisCount = 0;
    uint8_t buttonCount = 0;
    uint8_t axisMap[ABS_CNT] = {};
    uint16_t buttonMap[KEY_MAX - BTN_MISC + 1] = {};
    // If either query fails the joystick is still added, only without axes; the buttons below are
    // treated the same way.
    if (::ioctl(fd, JSIOCGAXES, &axisCount) >= 0 && ::ioctl(fd, JSIOCGAXMAP, axisMap) >= 0) {
        for (int i = 0; i < axisCount && i < 64; ++i) {
            entry.axisSlots[i] = slotOfAbsCode(axisMap[i]);
        }
    }
    if (::ioctl(fd, JSIOCGBUTTONS, &buttonCount) >= 0 && ::ioctl(fd, JSIOCGBTNMAP, buttonMap) >= 0) {
        for (int i = 0; i < buttonCount && i < 128; ++i) {
            // The driver's map turns a button index into its kernel code, so the raw code does not
            // depend on how the device numbers its buttons.
            entry.codes.buttons[i] = buttonMap[i];
        }
    }

    unsigned vendor = productKey & 0xFFFF;
    unsigned product = productKey >> 16;
    std::string vendorId = hex4(vendor);
    std::string productId = hex4(product);
    std::string deviceId = entry.deviceId;
    {
        // The lock covers only the insertion. From here on update may poll the joystick although
        // its device is not filed yet, which processState allows for.
        std::lock_guard<std::mutex> lock(m_joystickMutex);
        m_joysticks.push_back(entry);
    }
    auto* device =
        new InputDevicePlatform(deviceId, "Joystick", vendorId, productId, findKeyMap(vendorId, productId));
    addDevice(device);
    // The table holds its own reference; a device that was not filed goes here.
    device->release();
}

// Joysticks are polled without GLFW, so they work even before it is initialised. Connections are
// brought up to date before polling, so a pad that has gone is no longer sampled.
void InputBackendSystem::update()
{
    pollJoysticks();
    if (glfwReady()) {
        updateGamepadConnections();
        pollGamepads();
    }
}

// Drains the queued events into one new sample. Returns false when the device can no longer be
// read; the entry's two samples are then left as they were, and the caller must close and remove
// it.
bool InputBackendSystem::readJoystick(JoystickEntry& entry)
{
    // Events carry only changes, so the new sample starts from the last one. A button pressed and
    // released within one drain leaves no difference to report.
    JoystickState state = entry.current;
    struct js_event event;
    while (true) {
        ssize_t got = ::read(entry.fd, &event, sizeof(event));
        if (got == sizeof(event)) {
            // After opening, the kernel sends the initial state as events marked with
            // JS_EVENT_INIT; without the flag they are handled like any later change.
            int type = event.type & ~JS_EVENT_INIT;
            if (type == JS_EVENT_AXIS && event.number < 64) {
                // The kernel's range is -32767..32767; the state keeps -1000..1000.
                int32_t value = static_cast<int32_t>(std::lround(event.value * 1000.0 / 32767.0));
                switch (entry.axisSlots[event.number]) {
                case SlotX:
                    state.x = value;
                    break;
                case SlotY:
                    state.y = value;
                    break;
                case SlotRx:
                    state.rx = value;
                    break;
                case SlotRy:
                    state.ry = value;
                    break;
                case SlotZ:
                    state.z = value;
                    break;
                case SlotRz:
                    state.rz = value;
                    break;
                case SlotHatX:
                    // Reduces the value to its sign, -1, 0 or 1. It is kept in the entry, not in
                    // the state, because each event brings only one of the hat's two axes.
                    entry.hatX = (event.value > 0) - (event.value < 0);
                    break;
                case SlotHatY:
                    entry.hatY = (event.value > 0) - (event.value < 0);
                    break;
                default:
                    break;
                }
            } else if (type == JS_EVENT_BUTTON && event.number < 128) {
                // Bit 7 is the one processJoystickState tests.
                state.buttons[event.number] = event.value ? 0x80 : 0x00;
            }
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The device went away (ENODEV) or the stream broke.
        return false;
    }
    static const uint32_t kHat[3][3] = {
        // hatY -1 (up), 0, 1 (down) by hatX -1, 0, 1
        {31500, 0, 4500},
        {27000, JoystickState::kHatCentred, 9000},
        {22500, 18000, 13500},
    };
    // Adding 1 turns -1..1 into an index: hatY -1 with hatX 1 reads row 0, column 2, which is
    // 4500, up-right.
    state.hat = kHat[entry.hatY + 1][entry.hatX + 1];
    // Done once per drain, even without events; otherwise the same change would be handed over
    // again at the next poll.
    entry.previous = entry.current;
    entry.current = state;
    return true;
}

void InputBackendSystem::pollJoysticks()
{
    // Collected here so that postDeviceLost runs after m_joystickMutex has been released.
    std::vector<std::string> lost;
    {
        std::lock_guard<std::mutex> lock(m_joystickMutex);
        for (auto it = m_joysticks.begin(); it != m_joysticks.end();) {
            if (!readJoystick(*it)) {
                ::close(it->fd);
                lost.push_back(it->deviceId);
                // erase returns the following entry, so the iterator must not be advanced as well.
                it = m_joysticks.erase(it);
                continue;
            }
            // Called with m_joystickMutex held, which is not recursive: whatever handles the
            // controls must not come back to hasJoystick or pollJoysticks on this thread.
            processState(it->deviceId, *it);
            ++it;
        }
    }
    for (const std::string& id : lost) {
        postDeviceLost(id);
    }
}

// Compares each GLFW slot with m_gamepads and acts only on a difference. That list has no lock, so
// it must be used only on the thread that calls update.
void InputBackendSystem::updateGamepadConnections()
{
    for (int slot = GLFW_JOYSTICK_1; slot <= GLFW_JOYSTICK_LAST; ++slot) {
        bool present = glfwJoystickPresent(slot) && glfwJoystickIsGamepad(slot);
        auto it = std::find_if(m_gamepads.begin(), m_gamepads.end(),
                               [&](const GamepadEntry& entry) { return entry.slot == slot; });
        if (present && it == m_gamepads.end()) {
            uint32_t key = productKeyOfGuid(glfwGetJoystickGUID(slot));
            {
                // Only the product list is shared with the scan thread. A key is listed once, and
                // it stays listed when the pad is unplugged.
                std::lock_guard<std::mutex> lock(m_productMutex);
                if (std::find(m_gamepadProducts.begin(), m_gamepadProducts.end(), key) ==
                    m_gamepadProducts.end()) {
                    m_gamepadProducts.push_back(key);
                }
            }
            GamepadEntry entry;
            entry.slot = slot;
            m_gamepads.push_back(entry);
            // The id is the bare slot number, such as "0", which cannot clash with a joystick's
            // "js0". The key map is looked up under the same fixed ids whatever the product.
            auto* device = new InputDevicePlatform(std::to_string(slot), "Gamepad", "X000", "X000",
                                                   findKeyMap("X000", "X000"));
            addDevice(device);
            device->release();
        } else if (!present && it != m_gamepads.end()) {
            // Invalidates the iterator, so the id below is built from the slot.
            m_gamepads.erase(it);
            postDeviceLost(std::to_string(slot));
        }
    }
}

void InputBackendSystem::pollGamepads()
{
    static const struct {
        int glfwButton;
        uint16_t mask;
    } kButtons[] = {
        {GLFW_GAMEPAD_BUTTON_A, PadA},
        {GLFW_GAMEPAD_BUTTON_B, PadB},
        {GLFW_GAMEPAD_BUTTON_X, PadX},
        {GLFW_GAMEPAD_BUTTON_Y, PadY},
        {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, PadLeftShoulder},
        {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, PadRightShoulder},
        {GLFW_GAMEPAD_BUTTON_BACK, PadBack},
        {GLFW_GAMEPAD_BUTTON_START, PadStart},
        {GLFW_GAMEPAD_BUTTON_LEFT_THUMB, PadLeftThumb},
        {GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, PadRightThumb},
        {GLFW_GAMEPAD_BUTTON_DPAD_UP, PadDpadUp},
        {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, PadDpadRight},
        {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, PadDpadDown},
        {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, PadDpadLeft},
    };
    for (GamepadEntry& entry : m_gamepads) {
        GLFWgamepadstate glfwState = {};
        // Starts at rest: if GLFW cannot deliver the state, the sample stays all zero and controls
        // held before are reported as released.
        PadState state;
        if (glfwGetGamepadState(entry.slot, &glfwState)) {
            state.thumbLX = toThumb(glfwState.axes[GLFW_GAMEPAD_AXIS_LEFT_X]);
            // GLFW's y axes grow downwards; a pad state's grow upwards.
            state.thumbLY = toThumb(-glfwState.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
            state.thumbRX = toThumb(glfwState.axes[GLFW_GAMEPAD_AXIS_RIGHT_X]);
            state.thumbRY = toThumb(-glfwState.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]);
            state.leftTrigger = toTrigger(glfwState.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER]);
            state.rightTrigger = toTrigger(glfwState.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER]);
            for (const auto& button : kButtons) {
                if (glfwState.buttons[button.glfwButton] == GLFW_PRESS) {
                    state.buttons |= button.mask;
                }
            }
        }
        // Must come before the new sample is stored, or both samples would be equal and no change
        // would be seen.
        entry.previous = entry.current;
        entry.current = state;
        processState(std::to_string(entry.slot), entry.previous, entry.current);
    }
}

void InputBackendSystem::processState(const std::string& deviceId, const PadState& previous,
                                      const PadState& current)
{
    // Without a device the sample is dropped. The entry has already moved on, so the next poll
    // compares with this sample.
    qvutil::InputDevice* device = getDevice(deviceId);
    if (device) {
        processPadState(previous, current, *device);
    }
}

// Uses the entry's own codes, which onJoystickFound filled from the driver's maps, where the
// gamepad overload relies on fixed ones.
void InputBackendSystem::processState(const std::string& deviceId, const JoystickEntry& entry)
{
    // Not there while the scan thread has not filed it yet, or after its removal.
    qvutil::InputDevice* device = getDevice(deviceId);
    if (device) {
        processJoystickState(entry.previous, entry.current, entry.codes, *device);
    }
}

} // namespace qvinternal
