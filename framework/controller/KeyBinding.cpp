/*
 * Builds bindings whose data sits behind a shared pointer, so copying a handle does not copy the
 * commands. Code that needs an independent binding must construct one from a copy of the data, as
 * ControlScheme does for its active table.
 */
#include "framework/controller/KeyBinding.h"

namespace glimmerix::ui {

// The result points into the command list, so it must not be kept while commands are added, which
// may move the entries.
const KeyBinding::CommandEntry* KeyBinding::Data::findCommand(const std::string& command) const
{
    for (const CommandEntry& entry : commands) {
        if (entry.command == command) {
            return &entry;
        }
    }
    return nullptr;
}

KeyBinding::KeyBinding(Data value) : data(std::make_shared<Data>(std::move(value))) {}

namespace {

// One flag applies to the whole list; a binding that mixes repeatable and single commands has to
// be built from its own Data.
KeyBinding makeBinding(std::string id, const std::vector<std::string>& commands, bool repeatable)
{
    KeyBinding::Data data;
    data.id = std::move(id);
    for (const std::string& command : commands) {
        data.commands.push_back(KeyBinding::CommandEntry{command, repeatable});
    }
    return KeyBinding(std::move(data));
}

} // namespace

KeyBinding KeyBinding::create(std::string id, const std::vector<std::string>& commands)
{
    return makeBinding(std::move(id), commands, false);
}

KeyBinding KeyBinding::createRepeatable(std::string id, const std::vector<std::string>& commands)
{
    return makeBinding(std::move(id), commands, true);
}

KeyBinding KeyBinding::createRepeatable(const std::vector<std::string>& commands)
{
    return makeBinding(std::string(), commands, true);
}

const std::string& KeyBinding::getId() const
{
    // Returning a reference for an empty handle needs a string that outlives the call.
    static const std::string none;
    return data ? data->id : none;
}

const std::vector<KeyBinding::CommandEntry>& KeyBinding::getCommands() const
{
    static const std::vector<CommandEntry> none;
    return data ? data->commands : none;
}

} // namespace glimmerix::ui
