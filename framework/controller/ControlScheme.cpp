/*
 * Keeps the declared mappings in a fixed and a rebindable table and answers key lookups from a
 * third, active one. Adding a binding stores it in its own table and merges a copy into the active
 * table; removing one erases it from the rebindable table and computes the active table anew,
 * since merged commands cannot be told apart again. Lookups by id try the active table first and
 * then the declared ones.
 */
#include "framework/controller/ControlScheme.h"

#include "framework/controller/ControlSchemeXmlParser.h"

namespace glimmerix::ui {

ControlScheme::ControlScheme() : data(std::make_shared<Data>()) {}

ControlScheme ControlScheme::load(const std::string& name)
{
    ControlScheme scheme;
    const qvutil::FilePath file =
        qvutil::Directory("data/controls", qvutil::Resources).getFile(name + ".xml");
    // The parser gets a copy of the handle, which shares its data with scheme, so what it adds
    // shows up here even if parsing breaks off.
    ControlSchemeXmlParser parser(scheme);
    parser.parse(file);
    // While reading, mappings merge in file order. The refresh puts fixed ones first, even where a
    // rebindable mapping of the same key stands earlier in the file.
    scheme.refreshActiveBindings();
    return scheme;
}

void ControlScheme::mergeIntoActive(int keyCode, const KeyBinding& binding)
{
    if (binding.isEmpty()) {
        return;
    }
    auto it = data->activeBindings.find(keyCode);
    if (it == data->activeBindings.end()) {
        data->activeBindings.emplace(keyCode, KeyBinding(*binding.getData()));
        return;
    }
    std::vector<KeyBinding::CommandEntry>& commands = it->second.getData()->commands;
    // A copy first: the binding may be the active one itself.
    const std::vector<KeyBinding::CommandEntry> added = binding.getCommands();
    // Only the commands are appended; the active entry keeps the id of the first binding merged
    // for the key. If "jump" and then "use" are bound to key 32, the entry has the id "jump" and
    // the commands of both.
    commands.insert(commands.end(), added.begin(), added.end());
}

void ControlScheme::addBinding(int keyCode, const KeyBinding& binding)
{
    data->fixedBindings.emplace(keyCode, binding);
    mergeIntoActive(keyCode, binding);
}

void ControlScheme::addRebindableBinding(int keyCode, const KeyBinding& binding)
{
    data->rebindableBindings.emplace(keyCode, binding);
    mergeIntoActive(keyCode, binding);
}

void ControlScheme::removeRebindableBinding(const KeyBinding& binding)
{
    // The id is copied because the argument may be a reference to an entry of this very table,
    // which the loop erases.
    const std::string id = binding.getId();
    for (auto it = data->rebindableBindings.begin(); it != data->rebindableBindings.end();) {
        if (it->second.getId() == id) {
            it = data->rebindableBindings.erase(it);
        } else {
            ++it;
        }
    }
    refreshActiveBindings();
}

void ControlScheme::refreshActiveBindings()
{
    data->activeBindings.clear();
    for (const auto& entry : data->fixedBindings) {
        mergeIntoActive(entry.first, entry.second);
    }
    for (const auto& entry : data->rebindableBindings) {
        mergeIntoActive(entry.first, entry.second);
    }
}

KeyBinding ControlScheme::getKeyBinding(int keyCode) const
{
    auto it = data->activeBindings.find(keyCode);
    // The returned handle shares the active entry's data. A refresh builds new entries, so a
    // handle kept from before it no longer compares equal to the current one.
    return it != data->activeBindings.end() ? it->second : KeyBinding();
}

KeyBinding ControlScheme::getKeyBindingById(const std::string& id) const
{
    for (const auto& entry : data->activeBindings) {
        if (entry.second.getId() == id) {
            return entry.second;
        }
    }
    // An id that was merged behind another on the same key is missing from the active table. It is
    // found here by its declaration, and the result is the key's merged binding, which may carry
    // the other id.
    for (const auto& entry : data->fixedBindings) {
        if (entry.second.getId() == id) {
            return getKeyBinding(entry.first);
        }
    }
    for (const auto& entry : data->rebindableBindings) {
        if (entry.second.getId() == id) {
            return getKeyBinding(entry.first);
        }
    }
    return KeyBinding();
}

// Compares ids, not handles, so a copy of a binding with its own data is found too. If several
// keys in a table share the id, the lowest key code wins.
int ControlScheme::getKeyCode(const KeyBinding& binding) const
{
    const std::string& id = binding.getId();
    int code = -1;
    auto find = [&id, &code](const auto& table) {
        for (const auto& entry : table) {
            if (entry.second.getId() == id) {
                code = entry.first;
                return true;
            }
        }
        return false;
    };
    if (!find(data->activeBindings) && !find(data->fixedBindings)) {
        find(data->rebindableBindings);
    }
    return code;
}

} // namespace glimmerix::ui
