// Commands: short strings such as "command.action" or "cursor.l.up" that key bindings produce and
// that travel down the focus path of a widget tree. A handler answers with a Command::Result;
// Handled, HandledNoRepeat and Refused end a dispatch, NotHandled (and any other value) lets it go
// on to the next handler.
#pragma once

#include <string>

namespace glimmerix::ui {

namespace Command {

enum Result : int {
    // Handled; a held key may repeat the command.
    Handled = 0,
    // Handled; a held key does not repeat it.
    HandledNoRepeat = 1,
    // Offer it to the next handler. Every default hook answers this.
    NotHandled = 2,
    // Refused (a disabled button or action, a vetoed press); the dispatch stops.
    Refused = 3,
};

// Whether a result ends a dispatch.
inline bool stopsDispatch(int result)
{
    return result == Handled || result == HandledNoRepeat || result == Refused;
}

// The framework's own command names.
extern const std::string Empty;   // ""
extern const std::string Any;     // "command.any": a key without a binding
extern const std::string Debug;   // "command.debug"
extern const std::string Action;  // "command.action": activate the focused widget
extern const std::string Back;    // "command.back": go back
extern const std::string CursorL; // "cursor.l"
extern const std::string CursorLUp;
extern const std::string CursorLDown;
extern const std::string CursorLLeft;
extern const std::string CursorLRight;
extern const std::string CursorR; // "cursor.r": the framework's widgets ignore the right cursor
extern const std::string CursorRUp;
extern const std::string CursorRDown;
extern const std::string CursorRLeft;
extern const std::string CursorRRight;

} // namespace Command

// Focus directions.
enum FocusDirection : int {
    FocusNone = 0,
    FocusLeft = 1,
    FocusRight = 2,
    FocusUp = 3,
    FocusDown = 4,
};

// The details of the input behind a command. repeatCount is 0 for a command sent once and n for
// the n-th automatic repeat of a held key; handlers pass it on unchanged.
struct Event {
    int repeatCount = 0;

    // The shared event of the commands the framework makes itself (the action of a click).
    static Event& shared();
};

// Receives commands. Senders call processCommand, which offers the command to the four hooks in
// order: dispatchCommand first, then the action or back hook, then handleCommand.
class CommandHandler {
public:
    Command::Result processCommand(const std::string& command, Event& event);

    virtual Command::Result dispatchCommand(const std::string& command, Event& event)
    {
        return Command::NotHandled;
    }
    virtual Command::Result handleCommand(const std::string& command, Event& event)
    {
        return Command::NotHandled;
    }
    virtual Command::Result onActionCommand(const std::string& command) { return Command::NotHandled; }
    virtual Command::Result onBackCommand(const std::string& command) { return Command::NotHandled; }

protected:
    ~CommandHandler() = default;
};

} // namespace glimmerix::ui
