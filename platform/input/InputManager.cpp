/*
 * Collects input events from any thread and hands them to delegates on the main thread, using two
 * lists that swap roles each frame. Posting appends to the back list under the event mutex;
 * dispatchEvents() polls the connectors, swaps the lists and walks the front one without the lock.
 * Events carry ids instead of device pointers, so deliver() finds the connector and device at
 * delivery time and drops an event when either is gone.
 */
#include "platform/input/InputManager.h"

#include "platform/config/ModuleConfiguration.h"
#include "platform/mainthread/MainThreadQueue.h"

namespace qvutil {

InputManager::InputManager() : AbstractManager("InputManager")
{
    qvinternal::configureModules(this);
}

InputManager::~InputManager()
{
    // The pump must not call into a manager that is going away.
    setMainThreadFrameHook(std::function<void()>());
    // Back-end threads post through this object, so they have to stop while its mutex and lists
    // still exist.
    for (const auto& entry : getConnectors()) {
        entry.second->shutdown();
    }
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_lists[0].clear();
    m_lists[1].clear();
}

void InputManager::init()
{
    if (isInitialized()) {
        return;
    }
    // The hook captures a bare this, which is why the destructor clears it first.
    setMainThreadFrameHook([this]() { dispatchEvents(); });
    AbstractManager::init();
}

qvinternal::InputConnector* InputManager::createDummyBackend(const std::string& moduleName)
{
    return new qvinternal::InputBackendDummy(moduleName);
}

bool InputManager::onNativeMessage(int, const std::string&, const std::vector<std::string>&, int, char*)
{
    return false;
}

void InputManager::postEvent(InputEvent event)
{
    // The lock also covers reading m_back, which dispatchEvents() swaps on the main thread.
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_back->push_back(std::move(event));
}

void InputManager::postDeviceConnected(const std::string& moduleName, const std::string& deviceId)
{
    InputEvent event;
    event.type = DeviceConnected;
    event.moduleName = moduleName;
    event.deviceId = deviceId;
    postEvent(std::move(event));
}

void InputManager::postDeviceDisconnected(const std::string& moduleName, const std::string& deviceId)
{
    InputEvent event;
    event.type = DeviceDisconnected;
    event.moduleName = moduleName;
    event.deviceId = deviceId;
    postEvent(std::move(event));
}

void InputManager::postButtonEvent(const std::string& moduleName, const std::string& deviceId, int button,
                                   bool pressed)
{
    InputEvent event;
    event.type = Button;
    event.moduleName = moduleName;
    event.deviceId = deviceId;
    event.index = button;
    event.pressed = pressed;
    postEvent(std::move(event));
}

void InputManager::postAxisEvent(const std::string& moduleName, const std::string& deviceId, int axis,
                                 float value, float previousValue)
{
    InputEvent event;
    event.type = Axis;
    event.moduleName = moduleName;
    event.deviceId = deviceId;
    event.index = axis;
    event.value = value;
    event.previousValue = previousValue;
    postEvent(std::move(event));
}

void InputManager::dispatchEvents()
{
    // The hook is installed before the connectors exist, so a frame that comes before
    // initialisation is complete does nothing.
    if (!isInitialized()) {
        return;
    }
    // Polling comes before the swap, so changes found here are delivered in this same frame. The
    // event mutex must be free at this point, since update() may post and would lock it again.
    for (const auto& entry : getConnectors()) {
        entry.second->update();
    }
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        std::swap(m_front, m_back);
    }
    // Delegates may post while we walk: those events land in the new back list, so the walk
    // over the front list is never disturbed and they are delivered next frame.
    for (const InputEvent& event : *m_front) {
        deliver(event);
    }
    // Leaves the list empty for the next swap, when it becomes the back list; otherwise old events
    // would be delivered again two frames later.
    m_front->clear();
}

void InputManager::deliver(const InputEvent& event)
{
    // Events from platform devices carry an empty module name, while connection events carry the
    // connector's own name. The same name also selects the delegates below.
    qvinternal::InputConnector* connector = getConnector(event.moduleName);
    if (!connector) {
        return;
    }
    InputDevice* device = connector->getDevice(event.deviceId);
    if (!device) {
        return;
    }
    // Keeps the device alive while delegates run, even if one of them triggers its removal.
    device->retain();
    for (InputDelegate* delegate : getDelegates(event.moduleName)) {
        switch (event.type) {
        case DeviceConnected:
            delegate->onDeviceConnected(event.moduleName, device);
            break;
        case DeviceDisconnected:
            delegate->onDeviceDisconnected(event.moduleName, device);
            break;
        case DeviceUpdated:
            delegate->onDeviceUpdated(event.moduleName, device);
            break;
        case Button:
            // The pressed state comes from the event, because the device may already have changed
            // again since it was posted. A press and release within one frame thus still reach
            // delegates as two calls.
            if (event.pressed) {
                delegate->onButtonPressed(event.moduleName, device, event.index);
            } else {
                delegate->onButtonReleased(event.moduleName, device, event.index);
            }
            break;
        case Axis:
            delegate->onAxisChanged(event.moduleName, device, event.index, event.value, event.previousValue);
            break;
        default:
            break;
        }
    }
    // Removal waits until the delegates have run, so they still receive the device, and events
    // queued ahead of the loss could still find it.
    if (event.type == DeviceDisconnected) {
        connector->removeDevice(event.deviceId);
    }
    // Balances the retain() above; after a removal this may be the last reference, so the device
    // must not be used below.
    device->release();
}

} // namespace qvutil
