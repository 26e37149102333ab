// Turns key presses and releases into commands: repeatable commands run on the press and then
// repeat while their key is held (after 0.4 s, then every 0.1 s of real time, counted from the frame
// after the press, so that a slow frame does not repeat a tapped key); the other commands
// of a binding run when its key is released. A key without a binding produces "command.any".
#pragma once

#include "framework/controller/KeyBinding.h"
#include "ui/framework/Command.h"

#include <map>
#include <set>
#include <string>

namespace glimmerix::ui {

class KeyCommandDispatcher {
public:
    static constexpr float FirstRepeatDelay = 0.4f;
    static constexpr float RepeatInterval = 0.1f;

    struct HeldCommand {
        std::set<KeyBinding> keys;
        Event repeatEvent;
        int count = 0;
        float timeLeft = FirstRepeatDelay;
        // The frame the key came in measured the time before it: the delay counts from the next.
        bool counting = false;
    };

    void setTarget(CommandHandler* handler) { target = handler; }
    CommandHandler* getTarget() const { return target; }

    void press(const KeyBinding& binding);
    void release(const KeyBinding& binding);
    // Runs the repeats that are due after `seconds` of real time.
    void update(float seconds);
    // Forgets "command.action" held or waiting for its release.
    void cancelAction();
    // Forgets every key without dispatching anything.
    void clear();

    const std::map<std::string, HeldCommand>& getHeldCommands() const { return heldCommands; }
    const std::set<KeyBinding>& getPressedBindings() const { return pressedBindings; }

private:
    Command::Result dispatch(const std::string& command, Event& event);
    bool isActive(const KeyBinding& binding) const;

    std::map<std::string, HeldCommand> heldCommands;
    std::set<KeyBinding> pressedBindings;
    CommandHandler* target = nullptr;
};

} // namespace glimmerix::ui
