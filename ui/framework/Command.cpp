/*
 * Defines the command names and runs a command through one handler's hooks until a result stops
 * it.
 */
#include "ui/framework/Command.h"

namespace glimmerix::ui {

namespace Command {

const std::string Empty;
const std::string Any = "command.any";
const std::string Debug = "command.debug";
const std::string Action = "command.action";
const std::string Back = "command.back";
const std::string CursorL = "cursor.l";
const std::string CursorLUp = "cursor.l.up";
const std::string CursorLDown = "cursor.l.down";
const std::string CursorLLeft = "cursor.l.left";
const std::string CursorLRight = "cursor.l.right";
const std::string CursorR = "cursor.r";
const std::string CursorRUp = "cursor.r.up";
const std::string CursorRDown = "cursor.r.down";
const std::string CursorRLeft = "cursor.r.left";
const std::string CursorRRight = "cursor.r.right";

} // namespace Command

Event& Event::shared()
{
    // Created on the first call and then the same object for every caller, so a change to it is
    // seen by all later users.
    static Event event;
    return event;
}

Command::Result CommandHandler::processCommand(const std::string& command, Event& event)
{
    int result = dispatchCommand(command, event);
    if (Command::stopsDispatch(result)) {
        return Command::Result(result);
    }
    // For "command.action", a NotHandled from dispatchCommand is replaced by the answer of
    // onActionCommand. If that is Refused, handleCommand is not reached; if it is NotHandled,
    // handleCommand decides. Other names, apart from the back command, go straight on to
    // handleCommand.
    if (command == Command::Action) {
        result = onActionCommand(command);
    }
    if (command == Command::Back) {
        result = onBackCommand(command);
    }
    if (Command::stopsDispatch(result)) {
        return Command::Result(result);
    }
    return handleCommand(command, event);
}

} // namespace glimmerix::ui
