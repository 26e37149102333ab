// The platform's input service for game controllers. Back ends report devices and their logical
// button and axis changes from any thread; the manager queues them as events under its event
// mutex and delivers them on the main thread once per frame, through the main-thread pump's frame
// hook, to the registered delegates. Keyboard and mouse input do not pass through here: the
// engine's own event listeners carry them.
#pragma once

#include "platform/input/InputConnector.h"
#include "platform/input/InputDevice.h"
#include "platform/input/InputEvent.h"
#include "platform/managers/AbstractManager.h"

#include <mutex>
#include <string>
#include <vector>

namespace qvutil {

class InputManager
    : public qvinternal::AbstractManager<InputManager, qvinternal::InputConnector, InputDelegate> {
public:
    InputManager();
    ~InputManager() override;

    // Installs the frame hook, then creates, initialises and starts the connectors. Once only.
    void init() override;
    qvinternal::InputConnector* createDummyBackend(const std::string& moduleName) override;
    // The input manager takes no messages.
    bool onNativeMessage(int messageId, const std::string& sender, const std::vector<std::string>& arguments,
                         int dataSize, char* data) override;

    // Any thread: each appends one event under the event mutex.
    void postDeviceConnected(const std::string& moduleName, const std::string& deviceId);
    void postDeviceDisconnected(const std::string& moduleName, const std::string& deviceId);
    void postButtonEvent(const std::string& moduleName, const std::string& deviceId, int button,
                         bool pressed);
    void postAxisEvent(const std::string& moduleName, const std::string& deviceId, int axis, float value,
                       float previousValue);

    // The per-frame delivery (main thread; run by the frame hook): polls every connector, swaps
    // the event lists and hands the events to the delegates in posting order.
    void dispatchEvents();

private:
    void postEvent(InputEvent event);
    void deliver(const InputEvent& event);

    std::vector<InputEvent> m_lists[2];
    std::vector<InputEvent>* m_front = &m_lists[0];
    std::vector<InputEvent>* m_back = &m_lists[1];
    std::mutex m_eventMutex;
};

} // namespace qvutil
