/*
 * Tracks each key in one of two states. A press that a repeatable command handles puts that
 * command in heldCommands, and update repeats it; otherwise the binding waits in pressedBindings,
 * and its other commands are tried on release. Handlers run in the middle of these methods and may
 * call back into them, so entries and map positions are copied or looked up again around a
 * dispatch.
 */
#include "ui/framework/KeyCommandDispatcher.h"

#include <vector>

namespace glimmerix::ui {

Command::Result KeyCommandDispatcher::dispatch(const std::string& command, Event& event)
{
    return target ? target->processCommand(command, event) : Command::NotHandled;
}

bool KeyCommandDispatcher::isActive(const KeyBinding& binding) const
{
    if (pressedBindings.count(binding)) {
        return true;
    }
    for (const auto& held : heldCommands) {
        if (held.second.keys.count(binding)) {
            return true;
        }
    }
    for (const KeyBinding::CommandEntry& entry : binding.getCommands()) {
        if (heldCommands.count(entry.command)) {
            return true;
        }
    }
    return false;
}

void KeyCommandDispatcher::press(const KeyBinding& binding)
{
    if (!binding.hasCommands()) {
        Event event;
        dispatch(Command::Any, event);
        return;
    }
    // A second key for a command that is already held joins it without dispatching, so the command
    // does not run or repeat twice as fast.
    for (const KeyBinding::CommandEntry& entry : binding.getCommands()) {
        auto held = heldCommands.find(entry.command);
        if (held != heldCommands.end()) {
            held->second.keys.insert(binding);
            return;
        }
    }
    // Repeated press reports for a key that is still down end here.
    if (isActive(binding)) {
        return;
    }
    // A copy: a handler may change the binding's scheme.
    const std::vector<KeyBinding::CommandEntry> entries = binding.getCommands();
    for (const KeyBinding::CommandEntry& entry : entries) {
        if (!entry.repeatable) {
            continue;
        }
        Event event;
        if (dispatch(entry.command, event) == Command::Handled) {
            HeldCommand& held = heldCommands[entry.command];
            held = HeldCommand();
            held.keys.insert(binding);
            return;
        }
    }
    // Reached when no repeatable command returned Handled. Being in this set is what allows
    // release to try the other commands.
    pressedBindings.insert(binding);
}

void KeyCommandDispatcher::release(const KeyBinding& binding)
{
    if (pressedBindings.count(binding)) {
        const std::vector<KeyBinding::CommandEntry> entries = binding.getCommands();
        for (const KeyBinding::CommandEntry& entry : entries) {
            if (entry.repeatable) {
                continue;
            }
            Event event;
            const Command::Result result = dispatch(entry.command, event);
            if (result == Command::Handled || result == Command::HandledNoRepeat) {
                break;
            }
        }
    }
    for (auto it = heldCommands.begin(); it != heldCommands.end();) {
        // A held command ends as soon as one of its keys is released, even when another key had
        // joined it.
        if (it->second.keys.count(binding)) {
            it = heldCommands.erase(it);
        } else {
            ++it;
        }
    }
    pressedBindings.erase(binding);
}

void KeyCommandDispatcher::update(float seconds)
{
    // Names first: a repeat may press or release keys and so change the map.
    std::vector<std::string> names;
    names.reserve(heldCommands.size());
    for (const auto& held : heldCommands) {
        names.push_back(held.first);
    }
    for (const std::string& name : names) {
        auto it = heldCommands.find(name);
        if (it == heldCommands.end()) {
            continue;
        }
        if (!it->second.counting) {
            it->second.counting = true;
            continue;
        }
        // With updates of 0.25 s, the first only starts the count, the second leaves 0.15 s and
        // the third reaches -0.1 s and repeats. The time is then set to the full interval without
        // carrying the overshoot, so one update repeats a command at most once.
        it->second.timeLeft -= seconds;
        if (it->second.timeLeft > 0.0f) {
            continue;
        }
        it->second.count += 1;
        it->second.repeatEvent.repeatCount = it->second.count;
        Event event = it->second.repeatEvent;
        const Command::Result result = target ? dispatch(name, event) : Command::NotHandled;
        // The handler may have released the key or cleared the dispatcher, so the old iterator may
        // no longer be valid.
        it = heldCommands.find(name);
        if (it == heldCommands.end()) {
            continue;
        }
        // A repeat that is not plainly Handled ends the hold; the key must be pressed again to
        // restart it.
        if (result != Command::Handled) {
            heldCommands.erase(it);
        } else {
            it->second.timeLeft = RepeatInterval;
        }
    }
}

void KeyCommandDispatcher::cancelAction()
{
    heldCommands.erase(Command::Action);
    for (auto it = pressedBindings.begin(); it != pressedBindings.end();) {
        if (it->getData()->findCommand(Command::Action)) {
            // The whole binding is forgotten, so its later release runs none of its other commands
            // either.
            it = pressedBindings.erase(it);
        } else {
            ++it;
        }
    }
}

void KeyCommandDispatcher::clear()
{
    heldCommands.clear();
    pressedBindings.clear();
}

} // namespace glimmerix::ui
