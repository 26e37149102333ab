// The keyboard's rebindable actions: twenty-two named actions, each one command, the keyboard
// control scheme that maps keys to them ("control_scheme_pc_keyboard", whose rebindable mappings
// are the default keys), the player's own choices in the user profile ("keybinding." + action id,
// the key code) and the display names of the bound keys, which texts reach as "{KEYBOARD_<ID>}".
//
// A stored choice replaces the action's key from the file, and takes its key from an action that
// had it by default, so that the keys after a restart are the keys before it. An action that
// loses its key to another one stores "none" as its choice, so that it does not come back on
// the file's key after a restart.
//
// The file's other rebindable mappings (the options key) are no actions of the table: a key
// given to an action is taken from them as from an action, until a reset brings the file's keys
// back. A stored choice under an id that is no action of the table is passed over, and a reset
// erases it.
#pragma once

#include "framework/controller/ControlScheme.h"
#include "framework/controller/KeyBinding.h"
#include "framework/core/Properties.h"

#include <string>
#include <utility>
#include <vector>

namespace vhui {

class KeyBindingTable {
public:
    static constexpr const char* SchemeName = "control_scheme_pc_keyboard";
    static constexpr const char* ProfilePrefix = "keybinding.";
    // The stored choice of an action that lost its key to another one.
    static constexpr const char* NoKeyChoice = "none";
    static constexpr int ActionCount = 22;
    // The engine's key codes run from 0 to this.
    static constexpr int MaxKeyCode = 165;

    // Built on the first call.
    static KeyBindingTable* getInstance();
    // Installs a table (may be null) and destroys the one before.
    static void setInstance(KeyBindingTable* table);

    KeyBindingTable();

    // The keyboard scheme every scene hands to its root layer. A handle: a rebind and a reset
    // change what the running scene holds, so that they take effect at once.
    const glimmerix::ui::ControlScheme& getControlScheme() const { return scheme; }

    // False for Escape, Enter, Backspace, Print, Pause, Num Lock and the keypad's plus, minus,
    // multiply, divide and enter.
    static bool isRebindableKey(int keyCode);

    // Moves the action to the key: its old key is dropped, an action holding the key loses it
    // (its choice becomes "none"), the choice is stored in the profile (not saved).
    void rebind(int keyCode, const glimmerix::ui::KeyBinding& binding);
    // Drops the key's mapping, whatever action it served; that action's choice becomes "none".
    void unbindKey(int keyCode);
    // Erases every stored choice ("keybinding." entry) and loads the file's keys again.
    void resetToDefaults();
    // The key-name properties for all actions: upper-case action id to the name of its key.
    void updateKeyNames();

    // The text shown for a key: the system's name for the keys of the key-name table, else the
    // keyboard layout's name of the key, else "<" for code 0, "#" for 120, or nothing.
    static std::string getKeyDisplayName(int keyCode);
    // The Windows virtual key of a key of the key-name table, or -1.
    static int getVirtualKey(int keyCode);

    const std::vector<glimmerix::ui::KeyBinding>& getBindings() const { return bindings; }
    // The action's binding, or an empty handle.
    glimmerix::ui::KeyBinding getBinding(const std::string& actionId) const;
    // The key the scheme binds to the action, or -1.
    int getKeyCode(const glimmerix::ui::KeyBinding& binding) const;
    // The action that a key triggers, or an empty text.
    std::string getActionOfKey(int keyCode) const;
    // The store the UI text resolver reads; one for the whole run.
    static const glimmerix::Properties& getKeyNames();

private:
    // The action's stored choice, or -1 when it has none (or a damaged or unusable one).
    int storedChoice(const glimmerix::ui::KeyBinding& binding) const;
    bool storedAsUnbound(const glimmerix::ui::KeyBinding& binding) const;
    void eraseChoice(const std::string& actionId);
    // Drops the rebindable mapping of the key and the stored choice of the action it served.
    void dropKey(int keyCode);
    // One of the table's own bindings with that id, or an empty handle.
    bool isOwnAction(const std::string& actionId) const;

    std::vector<glimmerix::ui::KeyBinding> bindings;
    glimmerix::ui::ControlScheme scheme;
};

} // namespace vhui
