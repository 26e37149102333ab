#include "platform/app/GamepadBackListener.h"

#include <new>

namespace varnholt {

GamepadBackListener* GamepadBackListener::create()
{
    auto* listener = new (std::nothrow) GamepadBackListener();
    if (listener) {
        listener->autorelease();
    }
    return listener;
}

void GamepadBackListener::onButtonPressed(const std::string&, qvutil::InputDevice*, int button)
{
    if ((button == StartButton || button == SelectButton) && m_callback) {
        // A copy: the callback may end the scene that owns it.
        std::function<void()> callback = m_callback;
        callback();
    }
}

} // namespace varnholt
