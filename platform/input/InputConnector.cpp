/*
 * Keeps two tables of counted references, key maps and devices, each behind its own mutex, and
 * links them by vendor and product id. init() fills the key-map list from disk and may start a
 * download, whose completion parses the newer file into the same list and then re-points devices
 * already present. Back ends file devices through addDevice() and announce losses through
 * postDeviceLost(). The table entry outlives the loss report, because the input manager looks
 * devices up by id when it delivers events and calls removeDevice() last.
 */
#include "platform/input/InputConnector.h"

#include "platform/enginefiles/CCData.h"
#include "platform/files/FilePath.h"
#include "platform/http/HttpDownload.h"
#include "platform/input/InputDevice.h"
#include "platform/input/InputManager.h"
#include "platform/input/KeyMap.h"
#include "platform/input/KeyMapParser.h"
#include "platform/managers/ModuleOptions.h"

namespace qvinternal {

using qvutil::InputDevice;
using qvutil::KeyMap;

InputConnector::InputConnector(const std::string& moduleName, const std::string& backendName,
                               const std::string& extra, int kind)
    : AbstractBackendConnector<qvutil::InputManager>(moduleName, backendName, extra, kind)
{
}

InputConnector::~InputConnector()
{
    {
        // Dropping the list first frees no map that a device still uses, since each device holds
        // its own reference to its map.
        std::lock_guard<std::mutex> lock(m_keyMapMutex);
        for (KeyMap* map : m_keyMaps) {
            map->release();
        }
        m_keyMaps.clear();
    }
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    for (auto& entry : m_devices) {
        entry.second->release();
    }
    m_devices.clear();
}

bool InputConnector::init()
{
    {
        std::lock_guard<std::mutex> lock(m_keyMapMutex);
        KeyMapParser resources(&m_keyMaps);
        resources.parseFile(qvutil::FilePath(kKeyMapFileName, qvutil::Resources));
        // A copy downloaded in an earlier run overrides the shipped entries of the same model.
        KeyMapParser remote(&m_keyMaps);
        remote.parseFile(qvutil::FilePath(kRemoteKeyMapFileName, qvutil::SaveData));
        // If neither file yields a map, one generic map goes in, so the fallback in
        // findKeyMapLocked() has an entry to return. The list takes over the new map's reference,
        // which the destructor releases.
        if (m_keyMaps.empty()) {
            m_keyMaps.push_back(KeyMap::createGenericController());
        }
    }

    ModuleOptions options = qvutil::InputManager::getInstance()->getModuleOptions(getName());
    std::string url = getOption(options, kRemoteKeyMapUrlOption, "");
    if (!url.empty()) {
        // The reference keeps the connector for the completion, which releases it.
        retain();
        qvutil::downloadData(
            url, [this](int status, qvutil::CCData* data) { onRemoteKeyMapLoaded(status, data); });
    }
    return true;
}

void InputConnector::onRemoteKeyMapLoaded(int status, qvutil::CCData* data)
{
    // Anything but a non-empty body with status 200 leaves maps and devices as they were, yet
    // still reaches the release() that balances the retain() in init().
    if (status == 200 && data && data->getSize() > 0) {
        qvutil::FilePath path(kRemoteKeyMapFileName, qvutil::SaveData);
        // Through a scratch file: a write that fails keeps the copy of an earlier run whole.
        if (data->getBytes()) {
            path.replaceWith(data->getBytes(), static_cast<std::size_t>(data->getSize()));
        }
        {
            // This scope must end before the devices are walked: findKeyMap() locks the key-map
            // mutex again, and std::mutex is not recursive.
            std::lock_guard<std::mutex> lock(m_keyMapMutex);
            KeyMapParser parser(&m_keyMaps);
            parser.parseFile(path);
        }
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        for (auto& entry : m_devices) {
            InputDevice* device = entry.second;
            KeyMap* map = findKeyMap(device->getVendorId(), device->getProductId());
            if (map != device->getKeyMap()) {
                device->setKeyMap(map);
            }
        }
    }
    // May destroy this object, so nothing can follow it. The device lock ended with the block
    // above; the destructor takes that same mutex.
    release();
}

// The caller holds m_keyMapMutex. Ids are compared as exact text, so "054C" does not match "054c",
// and the first match wins.
KeyMap* InputConnector::findKeyMapLocked(const std::string& vendorId, const std::string& productId)
{
    for (KeyMap* map : m_keyMaps) {
        if (map->vendorId == vendorId && map->productId == productId) {
            return map;
        }
    }
    return m_keyMaps.empty() ? nullptr : m_keyMaps.front();
}

KeyMap* InputConnector::findKeyMap(const std::string& vendorId, const std::string& productId)
{
    std::lock_guard<std::mutex> lock(m_keyMapMutex);
    return findKeyMapLocked(vendorId, productId);
}

size_t InputConnector::getKeyMapCount()
{
    std::lock_guard<std::mutex> lock(m_keyMapMutex);
    return m_keyMaps.size();
}

// The pointer comes without a reference of its own, so a caller that needs it beyond a possible
// removeDevice() has to retain it, as InputManager::deliver() does.
InputDevice* InputConnector::getDevice(const std::string& deviceId)
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    auto it = m_devices.find(deviceId);
    return it == m_devices.end() ? nullptr : it->second;
}

std::vector<std::string> InputConnector::getDeviceIds()
{
    std::lock_guard<std::mutex> lock(m_deviceMutex);
    std::vector<std::string> ids;
    for (const auto& entry : m_devices) {
        ids.push_back(entry.first);
    }
    return ids;
}

void InputConnector::addDevice(InputDevice* device)
{
    if (!device || device->getDeviceId().empty()) {
        return;
    }
    const std::string id = device->getDeviceId();
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        auto it = m_devices.find(id);
        if (it == m_devices.end()) {
            device->retain();
            m_devices.emplace(id, device);
        } else if (it->second == device) {
            return;
        } else {
            // Another object under a known id takes over the entry: DeviceConnected is posted
            // again, with no DeviceDisconnected for the old one.
            device->retain();
            it->second->release();
            it->second = device;
        }
    }
    qvutil::InputManager::getInstance()->postDeviceConnected(getName(), id);
}

void InputConnector::postDeviceLost(const std::string& deviceId)
{
    bool known;
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        known = m_devices.count(deviceId) != 0;
    }
    if (known) {
        qvutil::InputManager::getInstance()->postDeviceDisconnected(getName(), deviceId);
    }
}

void InputConnector::removeDevice(const std::string& deviceId)
{
    InputDevice* device = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_deviceMutex);
        auto it = m_devices.find(deviceId);
        if (it == m_devices.end()) {
            return;
        }
        device = it->second;
        m_devices.erase(it);
    }
    // Released after unlocking, as this may be the last reference and run the device's destructor.
    device->release();
}

} // namespace qvinternal
