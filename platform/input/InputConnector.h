// Base of every input back end: the table of the devices its back end has found, the list of key
// maps loaded from "keymap.xml" (and a downloaded copy in the save data), and the reports of
// device arrivals and losses to the input manager. Lock order: the device mutex before the
// key-map mutex; neither is held while posting to the input manager.
#pragma once

#include "engine/base/Ref.h"
#include "platform/managers/AbstractBackendConnector.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace qvutil {
class CCData;
class InputDevice;
class InputManager;
class KeyMap;
} // namespace qvutil

namespace qvinternal {

// The option that names a remote key-map file; the shipped configuration leaves it unset.
constexpr const char* kRemoteKeyMapUrlOption = "inputmanager.remote.keymap.url";
// The downloaded key-map copy in the save data.
constexpr const char* kRemoteKeyMapFileName = "qvinternal_remote_keymap.xml";
// The key-map file among the resources.
constexpr const char* kKeyMapFileName = "keymap.xml";

class InputConnector : public AbstractBackendConnector<qvutil::InputManager>, public cocos2d::Ref {
public:
    InputConnector(const std::string& moduleName, const std::string& backendName,
                   const std::string& extra = "", int kind = 3);
    ~InputConnector() override;

    // Loads the key maps and starts the remote key-map download when its option is set.
    bool init() override;
    // Per-frame polling, called by the input manager before it delivers the frame's events.
    virtual void update() = 0;
    // Stops any thread of the back end; the input manager calls it before it goes away, so no
    // thread posts into a manager that is being destroyed.
    virtual void shutdown() {}

    qvutil::InputDevice* getDevice(const std::string& deviceId);
    // Files a device (a reference is taken) and posts DeviceConnected; the same device twice
    // posts once. Any thread.
    void addDevice(qvutil::InputDevice* device);
    // Posts DeviceDisconnected for a device in the table; it stays until delivery.
    void postDeviceLost(const std::string& deviceId);
    // Drops the device from the table; the input manager calls it on delivery of the loss.
    void removeDevice(const std::string& deviceId);

    // The key map for a controller model, else the first key map of the list. Any thread.
    qvutil::KeyMap* findKeyMap(const std::string& vendorId, const std::string& productId);
    // The number of key maps loaded.
    size_t getKeyMapCount();
    // The device ids in the table, in id order.
    std::vector<std::string> getDeviceIds();

    // The end of the remote key-map download (main thread): stores and applies a body that
    // arrived with status 200.
    void onRemoteKeyMapLoaded(int status, qvutil::CCData* data);

protected:
    // The device table and its mutex, for back ends that read device states on their thread.
    std::mutex m_deviceMutex;
    std::map<std::string, qvutil::InputDevice*> m_devices;

private:
    qvutil::KeyMap* findKeyMapLocked(const std::string& vendorId, const std::string& productId);

    std::mutex m_keyMapMutex;
    std::vector<qvutil::KeyMap*> m_keyMaps;
};

// The connector a module gets when no real back end serves it: it loads the key maps and never
// finds a device.
class InputBackendDummy : public InputConnector {
public:
    explicit InputBackendDummy(const std::string& moduleName) : InputConnector(moduleName, "dummy") {}
    void update() override {}
};

} // namespace qvinternal
