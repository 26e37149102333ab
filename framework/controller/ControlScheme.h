// Maps input key codes (engine keyboard codes, or the input layer's controller buttons) to key
// bindings. Schemes are read from "data/controls/<name>.xml" in the resource tree. The bindings a
// file declares stay as loaded in two tables, fixed and rebindable, each keeping every mapping of
// a key code in the order added; lookups see an active table computed from them, in which all
// mappings of one key code are merged into one binding, so that rebound keys can be dropped and
// the active table computed again to the same result.
//
// A ControlScheme is a handle; copies share one scheme.
#pragma once

#include "framework/controller/KeyBinding.h"
#include "platform/files/FilePath.h"

#include <map>
#include <memory>
#include <string>

namespace glimmerix::ui {

class ControlScheme {
public:
    struct Data {
        qvutil::FilePath file;
        std::map<int, KeyBinding> activeBindings;
        // Every mapping of a key code, in the order added (erase(code) drops all of them).
        std::multimap<int, KeyBinding> fixedBindings;
        std::multimap<int, KeyBinding> rebindableBindings;
    };

    // An empty scheme.
    ControlScheme();

    // Reads "data/controls/<name>.xml". A file that is missing, not XML or broken gives an empty
    // scheme (or what was read before the fault); nothing is thrown for it. The active table is
    // the one a refresh computes: fixed mappings first, then rebindable ones.
    static ControlScheme load(const std::string& name);

    // Adds the binding to the fixed table and merges it into the active one.
    void addBinding(int keyCode, const KeyBinding& binding);
    void addRebindableBinding(int keyCode, const KeyBinding& binding);
    // Erases every rebindable entry with the binding's id, then refreshes.
    void removeRebindableBinding(const KeyBinding& binding);
    // Computes the active table again from the fixed and rebindable tables.
    void refreshActiveBindings();

    // The active binding of a key code, or an empty handle.
    KeyBinding getKeyBinding(int keyCode) const;
    KeyBinding getKeyBindingById(const std::string& id) const;
    // The key code of the binding's id, or -1.
    int getKeyCode(const KeyBinding& binding) const;

    Data& getData() { return *data; }
    const Data& getData() const { return *data; }

private:
    // Active entries are fresh copies, never the loaded bindings: merging appends commands to
    // them, and the loaded tables must stay as declared.
    void mergeIntoActive(int keyCode, const KeyBinding& binding);

    std::shared_ptr<Data> data;
};

} // namespace glimmerix::ui
