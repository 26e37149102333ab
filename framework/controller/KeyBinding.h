// What a key produces: a binding id (the key-binding table's action name) and an ordered list of
// commands, each of which may repeat while the key is held. A KeyBinding is a handle; an empty
// handle means "no binding". Two handles are the same binding when they share their data.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace glimmerix::ui {

class KeyBinding {
public:
    struct CommandEntry {
        std::string command;
        bool repeatable = false;
    };

    struct Data {
        std::string id;
        std::vector<CommandEntry> commands;

        // The first entry with that command name, or null.
        const CommandEntry* findCommand(const std::string& command) const;
    };

    // An empty handle.
    KeyBinding() = default;
    explicit KeyBinding(Data data);

    static KeyBinding create(std::string id, const std::vector<std::string>& commands);
    static KeyBinding createRepeatable(std::string id, const std::vector<std::string>& commands);
    static KeyBinding createRepeatable(const std::vector<std::string>& commands);

    bool isEmpty() const { return !data; }
    explicit operator bool() const { return bool(data); }
    // Empty for an empty handle.
    const std::string& getId() const;
    const std::vector<CommandEntry>& getCommands() const;
    bool hasCommands() const { return data && !data->commands.empty(); }
    Data* getData() const { return data.get(); }

    bool operator==(const KeyBinding& other) const { return data == other.data; }
    bool operator!=(const KeyBinding& other) const { return data != other.data; }
    // Ordered by the identity of the shared data.
    bool operator<(const KeyBinding& other) const { return data.get() < other.data.get(); }

private:
    std::shared_ptr<Data> data;
};

} // namespace glimmerix::ui
