// The widget node at the top of a scene's user interface. It scales an interface designed for a
// fixed size to the window (in quarter steps when enlarging), turns keyboard keys into commands
// through the keyboard scheme, accepts key bindings of other input sources (the scene feeds the
// controller's buttons through getKeyBinding, pressKeyBinding and releaseKeyBinding), repeats
// held commands, and owns the pointer adapter that brings mouse and touch input to the tree.
#pragma once

#include "engine/events/EventKeyboard.h"
#include "framework/controller/ControlScheme.h"
#include "ui/framework/KeyCommandDispatcher.h"
#include "ui/framework/WidgetNode.h"

namespace cocos2d {
class Event;
class EventCustom;
class EventListenerCustom;
class EventListenerKeyboard;
} // namespace cocos2d

namespace glimmerix::ui {

class PointerAdapter;

class RootLayer : public WidgetNode, public CommandHandler {
public:
    static RootLayer* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    // Key repeat, in real time.
    void update(float dt) override;

    void setDesignSize(const cocos2d::Size& size) { designSize = size; }
    const cocos2d::Size& getDesignSize() const { return designSize; }
    // Recomputes the scale and the available size from the window and lays the tree out.
    void updateScale();
    float getUiScale() const { return scale; }
    const cocos2d::Size& getAvailableDesignSize() const { return availableSize; }

    // The scheme other input sources look their buttons up in (the controller's).
    void setControlScheme(ControlScheme scheme) { controlScheme = std::move(scheme); }
    void setKeyboardScheme(ControlScheme scheme) { keyboardScheme = std::move(scheme); }
    const ControlScheme& getControlScheme() const { return controlScheme; }
    const ControlScheme& getKeyboardScheme() const { return keyboardScheme; }
    KeyBinding getKeyBinding(int keyCode) const { return controlScheme.getKeyBinding(keyCode); }
    KeyBinding getKeyboardBinding(int keyCode) const { return keyboardScheme.getKeyBinding(keyCode); }
    // Ignored while off the stage.
    void pressKeyBinding(const KeyBinding& binding);
    void releaseKeyBinding(const KeyBinding& binding);

    void onKeyPressed(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event);
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode key, cocos2d::Event* event);
    void onWindowResized(cocos2d::EventCustom* event);

    KeyCommandDispatcher& getKeyDispatcher() { return keyDispatcher; }
    // Forgets a held "command.action" and its keys, so that their release reports nothing.
    void forgetHeldCommand() { keyDispatcher.cancelAction(); }
    PointerAdapter* getPointerAdapter() const { return pointerAdapter; }
    bool isEntered() const { return entered; }

    // Commands go to the hosted widget; without one nothing handles them.
    Command::Result dispatchCommand(const std::string& command, Event& event) override;

    void onWidgetChanged(Widget* widget) override;
    cocos2d::Size getAvailableSize() override { return availableSize; }
    void layoutWidget(const cocos2d::Rect& rect) override;

protected:
    RootLayer() = default;
    ~RootLayer() override;

private:
    void leaveStage();

    ControlScheme controlScheme;
    ControlScheme keyboardScheme;
    cocos2d::Size designSize;
    cocos2d::Size availableSize;
    float scale = 0.0f;
    bool entered = false;
    KeyCommandDispatcher keyDispatcher;
    cocos2d::EventListenerKeyboard* keyboardListener = nullptr;
    cocos2d::EventListenerCustom* resizeListener = nullptr;
    PointerAdapter* pointerAdapter = nullptr;
};

} // namespace glimmerix::ui
