/*
 * Keeps the keyboard scheme, the player's profile and the displayed key names in step for a fixed
 * list of actions. The constructor creates the bindings, loads the scheme's default keys, lays the
 * stored choices over them and then fills the name store. Later changes go through rebind(),
 * unbindKey() and resetToDefaults(), which alter the scheme and the profile and finish with
 * updateKeyNames(). The table sits in a static slot, while the name store is separate and survives
 * a change of table.
 */
#include "ui/toolkit/KeyBindingTable.h"

#include "engine/core/Director.h"
#include "engine/view/GLView.h"
#include "framework/format/TextFormatter.h"
#include "platform/device/KeyNames.h"
#include "platform/profile/UserProfile.h"
#include "ui/framework/UiManager.h"

#include <cctype>
#include <memory>
#include <sstream>

namespace vhui {

namespace {

// The id names the action in the profile and, in upper case, in the key-name store; the command is
// what its binding is created with.
struct ActionEntry {
    const char* id;
    const char* command;
};

// The ids are part of the profile's keys, so a renamed id no longer finds the player's earlier
// choice. The array must fill ActionCount entries exactly: one too many does not compile, and one
// too few leaves null pointers that the constructor would pass on.
constexpr ActionEntry Actions[KeyBindingTable::ActionCount] = {
    {"keyboard_camera_left", "ingame.camera.left"},
    {"keyboard_camera_right", "ingame.camera.right"},
    {"keyboard_camera_up", "ingame.camera.up"},
    {"keyboard_camera_down", "ingame.camera.down"},
    {"keyboard_erase_mode", "ingame.erasemode"},
    {"keyboard_coverage_view", "ingame.coverage"},
    {"keyboard_ffwd_toggle", "ingame.ffwd.toggle"},
    {"keyboard_build_menu", "menu.buildmenu"},
    {"keyboard_events_menu", "menu.eventsmenu"},
    {"keyboard_ingame_menu", "menu.ingame"},
    {"keyboard_ingame_menu_quests", "menu.ingame.quests"},
    {"keyboard_ingame_menu_trade", "menu.ingame.trade"},
    {"keyboard_ingame_menu_happiness", "menu.ingame.happiness"},
    {"keyboard_ingame_menu_research", "menu.ingame.research"},
    {"keyboard_ingame_menu_towninfo", "menu.ingame.towninfo"},
    {"keyboard_ingame_menu_military", "menu.ingame.military"},
    {"keyboard_street_build", "ingame.street.build"},
    {"keyboard_ingame_zoom_in", "ingame.zoom.in"},
    {"keyboard_ingame_zoom_out", "ingame.zoom.out"},
    {"keyboard_tab_next", "tab.next"},
    {"keyboard_tab_previous", "tab.previous"},
    {"keyboard_ui_disable", "special.ui.disable"},
};

// Engine key code to Windows virtual key, for the keys whose names the system gives.
const std::vector<std::pair<int, int>>& keyNameTable()
{
    // Built once, on the first lookup. The first element of a pair is the engine's code: 49 is 47
    // + 2 and maps to 0x70 + 2 = 0x72, which is F3.
    static const std::vector<std::pair<int, int>> table = [] {
        std::vector<std::pair<int, int>> pairs;
        for (int i = 0; i < 12; ++i) {
            pairs.emplace_back(47 + i, 0x70 + i); // F1 to F12
        }
        for (int i = 0; i < 10; ++i) {
            pairs.emplace_back(76 + i, 0x30 + i); // 0 to 9
        }
        for (int i = 0; i < 26; ++i) {
            pairs.emplace_back(124 + i, 0x41 + i); // A to Z
        }
        // Keys whose codes form no common run, listed pair by pair; {59, 0x20}, for example, is
        // the space bar.
        const std::pair<int, int> rest[] = {
            {6, 0x1B},   {3, 0x2A},  {2, 0x91},  {1, 0x13},  {72, 0xBC}, {74, 0xBE}, {75, 0xBD},
            {121, 0xBB}, {12, 0xA0}, {13, 0xA1}, {14, 0xA2}, {15, 0xA3}, {16, 0xA4}, {17, 0xA5},
            {11, 0x14},  {59, 0x20}, {8, 0x09},  {22, 0x21}, {25, 0x22}, {28, 0x26}, {29, 0x28},
            {26, 0x25},  {27, 0x27}, {20, 0x2D}, {23, 0x2E}, {21, 0x24}, {24, 0x23}, {7, 0x08},
        };
        pairs.insert(pairs.end(), std::begin(rest), std::end(rest));
        return pairs;
    }();
    return table;
}

std::unique_ptr<KeyBindingTable>& bindingTableSlot()
{
    static std::unique_ptr<KeyBindingTable> table;
    return table;
}

// One store for the whole run, so that the text resolver never holds a store that is gone.
glimmerix::Properties& keyNameStore()
{
    // The table's constructor gets here through updateKeyNames(), so the UI manager and its
    // formatter have to be available before the table is first built.
    static glimmerix::Properties* store = new glimmerix::Properties();
    // The formatter holds each store once; a UI manager made again gets it again.
    glimmerix::ui::UiManager::getInstance()->getFormatter()->addProperties(store);
    return *store;
}

std::string upperCase(const std::string& text)
{
    std::string result = text;
    for (char& c : result) {
        // The cast keeps characters above 127 from reaching toupper as negative values, for which
        // its behaviour is undefined.
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

glimmerix::Properties& profile()
{
    return game::UserProfile::getInstance()->getProperties();
}

} // namespace

KeyBindingTable* KeyBindingTable::getInstance()
{
    if (!bindingTableSlot()) {
        bindingTableSlot() = std::make_unique<KeyBindingTable>();
    }
    return bindingTableSlot().get();
}

// The slot takes ownership of the table, and pointers obtained earlier from getInstance() become
// invalid. After a null, the next getInstance() builds a new table from the profile as it is then.
void KeyBindingTable::setInstance(KeyBindingTable* table)
{
    bindingTableSlot().reset(table);
}

KeyBindingTable::KeyBindingTable()
{
    for (const ActionEntry& action : Actions) {
        bindings.push_back(glimmerix::ui::KeyBinding::create(action.id, {action.command}));
    }
    scheme = glimmerix::ui::ControlScheme::load(SchemeName);
    // Choices are applied in the order of Actions. If two actions have the same key stored, the
    // later one takes it and the earlier one ends up without a key.
    for (const glimmerix::ui::KeyBinding& binding : bindings) {
        if (storedAsUnbound(binding)) {
            // It lost its key to another action: it stays without one, not back on the file's key.
            scheme.removeRebindableBinding(binding);
            continue;
        }
        const int keyCode = storedChoice(binding);
        // No usable choice: the action stays on the key the scheme file gives it.
        if (keyCode < 0) {
            continue;
        }
        // As a rebind: the choice replaces the file's key and takes its key from the action
        // that had it by default.
        scheme.removeRebindableBinding(binding);
        // Erased directly and not through dropKey(), which would write "none" into the profile for
        // the action that had the key.
        scheme.getData().rebindableBindings.erase(keyCode);
        scheme.addRebindableBinding(keyCode, binding);
    }
    // Done once, after all stored choices are in the scheme and before the names are derived from
    // it.
    scheme.refreshActiveBindings();
    updateKeyNames();
}

bool KeyBindingTable::isRebindableKey(int keyCode)
{
    // storedChoice() refuses these codes too, so a profile entry that names one of them is passed
    // over and the file's key stays.
    switch (keyCode) {
    case 6:   // Escape
    case 164: // Enter
    case 7:   // Backspace
    case 3:   // Print
    case 1:   // Pause
    case 30:  // Num Lock
    case 31:  // keypad plus
    case 32:  // keypad minus
    case 33:  // keypad multiply
    case 34:  // keypad divide
    case 35:  // keypad enter
        return false;
    default:
        return true;
    }
}

int KeyBindingTable::storedChoice(const glimmerix::ui::KeyBinding& binding) const
{
    const std::string key = ProfilePrefix + binding.getId();
    const glimmerix::Properties& properties = profile();
    if (!properties.contains(key)) {
        return -1;
    }
    // The whole text must be one integer: anything else is a damaged entry.
    std::istringstream in(properties.getString(key));
    long value = -1;
    std::string rest;
    // "12" gives 12. "12 5" is refused because a second word follows, and "none", an empty text or
    // a number too large for a long fails at the first read.
    if (!(in >> value) || (in >> rest)) {
        return -1;
    }
    // The range is tested on the long, before the conversion to int, so a huge number cannot turn
    // into a valid key code.
    if (value < 0 || value > MaxKeyCode || !isRebindableKey(int(value))) {
        return -1;
    }
    return int(value);
}

bool KeyBindingTable::storedAsUnbound(const glimmerix::ui::KeyBinding& binding) const
{
    // The constructor has to ask this before storedChoice(): there "none" is not a number and
    // gives -1, the same as no choice, which would leave the action on the file's key.
    const std::string key = ProfilePrefix + binding.getId();
    const glimmerix::Properties& properties = profile();
    return properties.contains(key) && properties.getString(key) == NoKeyChoice;
}

void KeyBindingTable::eraseChoice(const std::string& actionId)
{
    profile().remove(ProfilePrefix + actionId);
}

bool KeyBindingTable::isOwnAction(const std::string& actionId) const
{
    for (const glimmerix::ui::KeyBinding& binding : bindings) {
        if (binding.getId() == actionId) {
            return true;
        }
    }
    return false;
}

// Changes the mapping and the profile but not the active bindings or the names; rebind() and
// unbindKey() refresh those afterwards. A key without a mapping changes nothing.
void KeyBindingTable::dropKey(int keyCode)
{
    auto& table = scheme.getData().rebindableBindings;
    auto it = table.find(keyCode);
    if (it == table.end()) {
        return;
    }
    // Copied before the erase, which destroys the binding the iterator points to.
    const std::string actionId = it->second.getId();
    table.erase(it);
    // Mappings of the scheme that are not in the table get no profile entry, since the constructor
    // would not read one for them.
    if (isOwnAction(actionId)) {
        profile().set(ProfilePrefix + actionId, std::string(NoKeyChoice));
    }
}

// With A on key 124 and B on key 125, rebind(125, A) leaves A on 125 and 124 free, and stores 125
// for A and "none" for B.
void KeyBindingTable::rebind(int keyCode, const glimmerix::ui::KeyBinding& binding)
{
    // getBinding() returns an empty handle for an unknown id; it must not cost another action its
    // key.
    if (binding.isEmpty()) {
        return;
    }
    // The action leaves its old key first, so dropKey() does not meet the action itself when it is
    // bound again to the key it already has. The new mapping has to come after dropKey(), which
    // would otherwise remove it.
    scheme.removeRebindableBinding(binding);
    dropKey(keyCode);
    scheme.addRebindableBinding(keyCode, binding);
    scheme.refreshActiveBindings();
    profile().set(ProfilePrefix + binding.getId(), keyCode);
    updateKeyNames();
}

void KeyBindingTable::unbindKey(int keyCode)
{
    dropKey(keyCode);
    scheme.refreshActiveBindings();
    updateKeyNames();
}

void KeyBindingTable::resetToDefaults()
{
    // Takes the actions with a stored choice, a key code or "none", off their present keys and
    // erases the entry.
    for (const glimmerix::ui::KeyBinding& binding : bindings) {
        const std::string key = ProfilePrefix + binding.getId();
        if (profile().contains(key)) {
            scheme.removeRebindableBinding(binding);
            eraseChoice(binding.getId());
        }
    }
    // A choice under an id that is no action of the table (an older game's) goes as well.
    for (const std::string& key : profile().getKeys()) {
        // A search with rfind from position 0 can match at the very start alone, so a profile key
        // that has the prefix further in is kept.
        if (key.rfind(ProfilePrefix, 0) == 0) {
            profile().remove(key);
        }
    }
    // In place: every scene's root layer holds this scheme, and the file's keys work there at once.
    scheme.getData() = glimmerix::ui::ControlScheme::load(SchemeName).getData();
    // The names still describe the player's keys until they are derived again from the reloaded
    // scheme.
    updateKeyNames();
}

glimmerix::ui::KeyBinding KeyBindingTable::getBinding(const std::string& actionId) const
{
    for (const glimmerix::ui::KeyBinding& binding : bindings) {
        if (binding.getId() == actionId) {
            return binding;
        }
    }
    return glimmerix::ui::KeyBinding();
}

// Bindings are compared by id, not by handle. When several keys map to the action, the first one
// met in the table is returned.
int KeyBindingTable::getKeyCode(const glimmerix::ui::KeyBinding& binding) const
{
    for (const auto& entry : scheme.getData().rebindableBindings) {
        if (entry.second.getId() == binding.getId()) {
            return entry.first;
        }
    }
    return -1;
}

std::string KeyBindingTable::getActionOfKey(int keyCode) const
{
    const auto& table = scheme.getData().rebindableBindings;
    const auto it = table.find(keyCode);
    return it != table.end() ? it->second.getId() : std::string();
}

const glimmerix::Properties& KeyBindingTable::getKeyNames()
{
    return keyNameStore();
}

// Has to run after a change to the scheme, because the names are copies. For "keyboard_tab_next"
// the entry is KEYBOARD_TAB_NEXT.
void KeyBindingTable::updateKeyNames()
{
    glimmerix::Properties& names = keyNameStore();
    names.clear();
    for (const glimmerix::ui::KeyBinding& binding : bindings) {
        const int keyCode = getKeyCode(binding);
        // An action without a key still gets an entry, with an empty text, so its name stays known
        // to the store.
        names.set(upperCase(binding.getId()), keyCode < 0 ? std::string() : getKeyDisplayName(keyCode));
    }
}

int KeyBindingTable::getVirtualKey(int keyCode)
{
    for (const auto& pair : keyNameTable()) {
        if (pair.first == keyCode) {
            return pair.second;
        }
    }
    return -1;
}

std::string KeyBindingTable::getKeyDisplayName(int keyCode)
{
    const int virtualKey = getVirtualKey(keyCode);
    if (virtualKey >= 0) {
        std::string name = qvplatform::getKeyName(virtualKey);
        // An empty system name is no answer, and the keyboard layout is tried next.
        if (!name.empty()) {
            return name;
        }
    }
    cocos2d::Director* director = cocos2d::Director::getInstance();
    cocos2d::GLView* view = director ? director->getOpenGLView() : nullptr;
    // The range is checked before the number is cast to the engine's key enum.
    if (view && keyCode >= 0 && keyCode <= MaxKeyCode) {
        if (const char* layoutName = view->getLayoutKeyName(cocos2d::EventKeyboard::KeyCode(keyCode))) {
            std::istringstream words(layoutName);
            std::string first;
            // Keeps the first word of the layout's name; a name made of blanks yields none and
            // falls through to the fixed texts.
            if (words >> first) {
                return first;
            }
        }
    }
    if (keyCode == 0) {
        return "<";
    }
    if (keyCode == 120) {
        return "#";
    }
    return std::string();
}

} // namespace vhui
