/*
 * Turns engine touch, mouse and key events and gamepad reports into calls on the
 * VHControllerManager singleton. The adapter is itself a singleton made on demand, and install()
 * runs once straight after construction; it needs a director whose event dispatcher already
 * exists. From then on the callbacks forward directly to the manager, and no input state is kept
 * here. The engine listeners are held as retained raw pointers, which the destructor removes and
 * releases.
 */
#include "ui/toolkit/VHControllerInput.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListeners.h"
#include "engine/events/Touch.h"
#include "engine/view/GLView.h"
#include "framework/controller/ControlScheme.h"
#include "framework/controller/VHControllerManager.h"
#include "platform/input/InputDevice.h"
#include "platform/input/InputManager.h"

#include <climits>
#include <memory>
#include <new>

namespace vhui {

namespace {

// Owns the reference that comes with new; destroyInstance() gives it up, and a later getInstance()
// builds and installs a fresh adapter.
VHControllerInput* s_instance = nullptr;

// A missing device gets an empty id, so the callbacks below can pass their device on without a
// null check.
std::string deviceId(const qvutil::InputDevice* device)
{
    return device ? device->getDeviceId() : std::string();
}

} // namespace

VHControllerInput* VHControllerInput::getInstance()
{
    if (!s_instance) {
        // With nothrow a failed allocation gives null: install() is skipped, the caller receives
        // null and the next call tries again.
        s_instance = new (std::nothrow) VHControllerInput();
        if (s_instance) {
            s_instance->install();
        }
    }
    return s_instance;
}

void VHControllerInput::destroyInstance()
{
    if (s_instance) {
        VHControllerInput* old = s_instance;
        // Cleared before the release, so that a getInstance() call made while the object is being
        // destroyed cannot return it.
        s_instance = nullptr;
        old->release();
    }
}

VHControllerInput::~VHControllerInput()
{
    VHControllerManager::getInstance()->setCursorHook(nullptr);
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // The director or its dispatcher may already be gone. The listeners then cannot be removed,
    // but the references taken in install() are still released.
    cocos2d::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    for (cocos2d::EventListener* listener : {static_cast<cocos2d::EventListener*>(touchListener),
                                             static_cast<cocos2d::EventListener*>(mouseListener),
                                             static_cast<cocos2d::EventListener*>(keyboardListener)}) {
        if (!listener) {
            continue;
        }
        if (dispatcher) {
            dispatcher->removeEventListener(listener);
        }
        listener->release();
    }
}

void VHControllerInput::install()
{
    cocos2d::EventDispatcher* dispatcher = cocos2d::Director::getInstance()->getEventDispatcher();

    touchListener = cocos2d::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(false);
    touchListener->onTouchBegan = [this](cocos2d::Touch* touch, cocos2d::Event*) {
        onTouch(touch);
        return false;
    };
    touchListener->onTouchMoved = [this](cocos2d::Touch* touch, cocos2d::Event*) { onTouch(touch); };
    // create() returns an autoreleased object; this reference keeps the member pointer valid until
    // the destructor. The other two listeners follow the same pattern.
    touchListener->retain();
    // A fixed-priority listener is tied to no node, so it stays registered until it is removed by
    // hand.
    dispatcher->addEventListenerWithFixedPriority(touchListener, INT_MAX);

    mouseListener = cocos2d::EventListenerMouse::create();
    // Pressing and scrolling count as mouse input; plain movement has no handler here and does not
    // reach the manager through this listener.
    mouseListener->onMouseDown = [this](cocos2d::EventMouse*) { onMouseOrKey(); };
    mouseListener->onMouseScroll = [this](cocos2d::EventMouse*) { onMouseOrKey(); };
    mouseListener->retain();
    dispatcher->addEventListenerWithFixedPriority(mouseListener, INT_MAX);

    keyboardListener = cocos2d::EventListenerKeyboard::create();
    keyboardListener->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode, cocos2d::Event*) {
        onMouseOrKey();
    };
    keyboardListener->retain();
    dispatcher->addEventListenerWithFixedPriority(keyboardListener, INT_MAX);

    qvutil::InputManager::getInstance()->addDelegate(this);

    VHControllerManager* manager = VHControllerManager::getInstance();
    // The hook captures nothing and looks up the director and view on each call, so a missing or
    // replaced view does no harm.
    manager->setCursorHook([](bool visible) {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        if (cocos2d::GLView* view = director ? director->getOpenGLView() : nullptr) {
            view->setCursorVisible(visible);
        }
    });
    manager->setControlScheme(
        std::make_shared<glimmerix::ui::ControlScheme>(glimmerix::ui::ControlScheme::load(ControllerScheme)));
}

void VHControllerInput::onTouch(cocos2d::Touch* touch)
{
    VHControllerManager* manager = VHControllerManager::getInstance();
    // Id 0 is reported as mouse input; id 1, or a null touch, is reported as touch input.
    if (touch && touch->getID() == MouseTouchId) {
        manager->onMouseOrKeyInput();
    } else {
        manager->onTouchInput();
    }
}

void VHControllerInput::onMouseOrKey()
{
    VHControllerManager::getInstance()->onMouseOrKeyInput();
}

int VHControllerInput::deviceKind(const qvutil::InputDevice* device)
{
    return device ? VHControllerManager::deviceKindForVendor(device->getVendorId())
                  : VHControllerManager::KindGeneric;
}

void VHControllerInput::onDeviceConnected(const std::string&, qvutil::InputDevice* device)
{
    VHControllerManager::getInstance()->onGamepadConnected(deviceKind(device));
}

void VHControllerInput::onDeviceDisconnected(const std::string&, qvutil::InputDevice*)
{
    // The manager is told only that a gamepad left, not which one.
    VHControllerManager::getInstance()->onGamepadDisconnected();
}

void VHControllerInput::onButtonPressed(const std::string&, qvutil::InputDevice* device, int button)
{
    // Press and release share one manager call; the last argument tells them apart.
    VHControllerManager::getInstance()->onGamepadButton(deviceKind(device), deviceId(device), button, true);
}

void VHControllerInput::onButtonReleased(const std::string&, qvutil::InputDevice* device, int button)
{
    VHControllerManager::getInstance()->onGamepadButton(deviceKind(device), deviceId(device), button, false);
}

void VHControllerInput::onAxisChanged(const std::string&, qvutil::InputDevice* device, int axis, float value,
                                      float previousValue)
{
    VHControllerManager::getInstance()->onGamepadAxis(deviceKind(device), deviceId(device), axis, value,
                                                      previousValue);
}

} // namespace vhui
