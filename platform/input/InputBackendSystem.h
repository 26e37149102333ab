// The gamepad back end of the input manager on Linux (back-end name "system"). It serves two
// kinds of controller:
// - gamepads that GLFW knows a standard mapping for, polled on the main thread each frame and
//   reported under the model ids "X000"/"X000", with device ids "0" to "15" (the GLFW slot);
// - other joysticks, found by a scan thread every 5000 ms through the kernel's joystick devices
//   (/dev/input/js*, described in /sys/class/input) and reported with their lowercase hexadecimal
//   vendor and product ids and the device id "js" followed by the device number.
// Joysticks whose vendor and product belong to a mapped gamepad are left to the gamepad path, so
// one controller does not appear twice. Every change of a raw control goes to the device's
// key-map translation, which posts the logical events.
#pragma once

#include "platform/input/GamepadState.h"
#include "platform/input/InputConnector.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qvinternal {

class InputBackendSystem : public InputConnector {
public:
    static constexpr int kScanIntervalMs = 5000;

    InputBackendSystem(const std::string& moduleName, const std::string& backendName);
    ~InputBackendSystem() override;

    // Starts the scan thread (main thread, after init).
    void start() override;
    // Per frame on the main thread: joysticks, gamepad connections, gamepad states.
    void update() override;
    // Stops and joins the scan thread; the wait is cut short, so this returns promptly.
    void shutdown() override;

    // One scan pass as the scan thread runs it (tests call it directly).
    void scanOnce();
    // Scan passes completed since start.
    int getScanCount() const { return m_scanCount.load(); }
    // Waits until at least `count` scan passes have completed or the thread stopped.
    bool waitForScans(int count, int timeoutMs);

    // Where the kernel's input devices are described and opened (tests point them elsewhere).
    void setSystemPaths(const std::string& sysInputPath, const std::string& devInputPath);

private:
    struct JoystickEntry {
        int number = -1;
        int fd = -1;
        uint32_t productKey = 0;
        std::string deviceId;
        JoystickCodes codes;
        uint8_t axisSlots[64];
        JoystickState current;
        JoystickState previous;
        int hatX = 0;
        int hatY = 0;
    };
    struct GamepadEntry {
        int slot = -1;
        PadState current;
        PadState previous;
    };

    void scanLoop();
    void onJoystickFound(int number, uint32_t productKey, const std::string& name);
    bool isGamepadProduct(uint32_t productKey);
    bool hasJoystick(int number);
    void pollJoysticks();
    bool readJoystick(JoystickEntry& entry);
    void updateGamepadConnections();
    void pollGamepads();
    void processState(const std::string& deviceId, const PadState& previous, const PadState& current);
    void processState(const std::string& deviceId, const JoystickEntry& entry);

    std::string m_sysInputPath = "/sys/class/input";
    std::string m_devInputPath = "/dev/input";

    // Joysticks found by the scan thread and polled by the main thread; each side holds the
    // mutex for its whole pass, so they never touch the list at the same time.
    std::mutex m_joystickMutex;
    std::vector<JoystickEntry> m_joysticks;

    std::vector<GamepadEntry> m_gamepads;

    // Vendor and product ((product << 16) | vendor) of the mapped gamepads GLFW reports.
    std::mutex m_productMutex;
    std::vector<uint32_t> m_gamepadProducts;

    std::thread m_scanThread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_scanCount{0};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};

} // namespace qvinternal
