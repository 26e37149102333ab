// The keyboard key bindings: the file's keys, rebinding and displacing, the player's choices
// surviving a new table built from the same profile (the keys after a restart are the keys
// before it), damaged or unusable choices ignored with the file's key kept, a reset, and the
// display names that texts read.
#include "ui/toolkit/KeyBindingTable.h"
#include "engine/events/EventKeyboard.h"
#include "framework/format/TextFormatter.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/support/TempSaveRoot.h"
#include "ui/framework/UiManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vhui::KeyBindingTable;
using Key = cocos2d::EventKeyboard::KeyCode;

// KeyCode is a scoped enum that does not convert by itself, while the table works with plain int
// codes.
constexpr int code(Key key)
{
    return int(key);
}

class KeyBindingTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        // Dropping the singleton makes the next access build a new profile, in the temporary save
        // root that the fixture's member has already set up.
        game::UserProfile::destroyInstance();
    }
    void TearDown() override
    {
        // The tables are locals of the test bodies and gone by now, so no instance may stay set
        // for the next test.
        KeyBindingTable::setInstance(nullptr);
        // Done while the temporary save root still exists, since members are destroyed only after
        // TearDown.
        game::UserProfile::destroyInstance();
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
    }

    // Fetched anew on each call, because a reference kept across destroyInstance would dangle.
    static glimmerix::Properties& profile() { return game::UserProfile::getInstance()->getProperties(); }

    // Every key of the table's actions.
    static std::map<int, std::string> keyMap(const KeyBindingTable& table)
    {
        // Indexed by key, so two actions on one key would collapse into a single entry; a caller
        // that must rule this out has to count the commands of the key as well.
        std::map<int, std::string> result;
        for (const auto& binding : table.getBindings()) {
            const int key = table.getKeyCode(binding);
            // A negative code means the action has no key. Zero is a real key code and stays in.
            if (key >= 0) {
                result[key] = binding.getId();
            }
        }
        return result;
    }
    // Gives -1 for an action without a key.
    static int keyOf(const KeyBindingTable& table, const std::string& action)
    {
        return table.getKeyCode(table.getBinding(action));
    }

    vhtest::TempSaveRoot saveRoot;
    std::string previousRoot;
};

TEST_F(KeyBindingTableTest, TheFileGivesTheDefaultKeys)
{
    KeyBindingTable table;
    std::vector<std::string> actions;
    for (const auto& binding : table.getBindings()) {
        actions.push_back(binding.getId());
    }
    const std::vector<std::string> expected = {"keyboard_camera_left",
                                               "keyboard_camera_right",
                                               "keyboard_camera_up",
                                               "keyboard_camera_down",
                                               "keyboard_erase_mode",
                                               "keyboard_coverage_view",
                                               "keyboard_ffwd_toggle",
                                               "keyboard_build_menu",
                                               "keyboard_events_menu",
                                               "keyboard_ingame_menu",
                                               "keyboard_ingame_menu_quests",
                                               "keyboard_ingame_menu_trade",
                                               "keyboard_ingame_menu_happiness",
                                               "keyboard_ingame_menu_research",
                                               "keyboard_ingame_menu_towninfo",
                                               "keyboard_ingame_menu_military",
                                               "keyboard_street_build",
                                               "keyboard_ingame_zoom_in",
                                               "keyboard_ingame_zoom_out",
                                               "keyboard_tab_next",
                                               "keyboard_tab_previous",
                                               "keyboard_ui_disable"};
    // The order is compared too, so a new or moved action has to be entered at its place here.
    EXPECT_EQ(actions, expected);
    // The options key is the file's, no action of the table.
    EXPECT_EQ(table.getActionOfKey(code(Key::KEY_O)), "keyboard_options_menu");
    // Asking for an id that is not among the table's actions gives an empty binding instead of
    // failing.
    EXPECT_TRUE(table.getBinding("keyboard_options_menu").isEmpty());
    EXPECT_EQ(keyOf(table, "keyboard_tab_previous"), code(Key::KEY_Q));
    EXPECT_EQ(keyOf(table, "keyboard_erase_mode"), code(Key::KEY_DELETE));
    const glimmerix::ui::KeyBinding active = table.getControlScheme().getKeyBinding(code(Key::KEY_Q));
    // Stops the test if there are no commands, because the next line reads the first one by index.
    ASSERT_TRUE(active.hasCommands());
    EXPECT_EQ(active.getCommands()[0].command, "tab.previous");
}

TEST_F(KeyBindingTableTest, RebindingAHeldKeyLeavesTheOtherActionWithoutOne)
{
    KeyBindingTable table;
    const glimmerix::ui::KeyBinding tabNext = table.getBinding("keyboard_tab_next");
    // Q belongs to tab-previous by default and E to tab-next. Afterwards tab-next has Q,
    // tab-previous has nothing and E is free; the two keys are not swapped.
    table.rebind(code(Key::KEY_Q), tabNext);
    EXPECT_EQ(keyOf(table, "keyboard_tab_next"), code(Key::KEY_Q));
    EXPECT_EQ(keyOf(table, "keyboard_tab_previous"), -1);
    EXPECT_EQ(table.getControlScheme().getKeyBinding(code(Key::KEY_E)).hasCommands(), false);
    // The choice is in the profile as soon as rebind returns, with no separate save step on the
    // table.
    EXPECT_EQ(profile().get<int>("keybinding.keyboard_tab_next", -1), code(Key::KEY_Q));
    // A single command proves that the old one was removed from Q and not merely joined by the new
    // one.
    EXPECT_EQ(table.getControlScheme().getKeyBinding(code(Key::KEY_Q)).getCommands().size(), size_t(1));
}

TEST_F(KeyBindingTableTest, TheKeysAfterARestartAreTheKeysBeforeIt)
{
    std::map<int, std::string> before;
    {
        // The inner scope ends this table before the next one is built, so the profile is all that
        // passes between them.
        KeyBindingTable table;
        // Tab-next takes Q from tab-previous; then tab-previous takes it back from tab-next's
        // choice, which goes; then erase mode moves to E, the key tab-next had by default.
        const auto bindTo = [&table](int key, const std::string& action) {
            // The key is freed first and then given to the action, so its former owner is already
            // without a key when the rebind comes.
            table.unbindKey(key);
            table.rebind(key, table.getBinding(action));
        };
        // Step by step: tab-next gets Q and tab-previous loses it; tab-previous gets F5; erase
        // mode gets E; the build menu takes F5, so tab-previous ends without a key.
        bindTo(code(Key::KEY_Q), "keyboard_tab_next");
        bindTo(code(Key::KEY_F5), "keyboard_tab_previous");
        bindTo(code(Key::KEY_E), "keyboard_erase_mode");
        bindTo(code(Key::KEY_F5), "keyboard_build_menu");
        before = keyMap(table);
    }
    KeyBindingTable restarted;
    EXPECT_EQ(keyMap(restarted), before);
    // Named checks on top of the map comparison, which would also pass if both tables were wrong
    // in the same way.
    EXPECT_EQ(keyOf(restarted, "keyboard_tab_next"), code(Key::KEY_Q));
    EXPECT_EQ(keyOf(restarted, "keyboard_erase_mode"), code(Key::KEY_E));
    // Having no key is stored as a choice of its own. Without that entry a restart could not tell
    // it from an action never changed, which gets the file's key.
    EXPECT_EQ(profile().getString("keybinding.keyboard_tab_previous"), KeyBindingTable::NoKeyChoice);
    EXPECT_EQ(keyOf(restarted, "keyboard_tab_previous"), -1);
    // One command per key: no key is claimed twice.
    for (const auto& [key, action] : before) {
        EXPECT_EQ(restarted.getControlScheme().getKeyBinding(key).getCommands().size(), size_t(1)) << action;
    }
}

TEST_F(KeyBindingTableTest, DamagedOrUnusableChoicesAreIgnoredAndTheFileKeyKept)
{
    const std::pair<const char*, const char*> cases[] = {
        {"keyboard_tab_previous", "abc"}, {"keyboard_tab_previous", "12x"}, {"keyboard_tab_previous", "-1"},
        {"keyboard_tab_previous", "6"},   {"keyboard_tab_previous", "164"}, {"keyboard_tab_previous", "999"},
        {"keyboard_tab_previous", "-7"},  {"keyboard_tab_previous", ""},
    };
    for (const auto& [action, stored] : cases) {
        // All cases write the same entry, so each new table finds only the current value. Text
        // that merely starts with a number, such as "12x", must not count as 12.
        profile().set(std::string("keybinding.") + action, std::string(stored));
        // Built after the entry is written, because the table takes in the stored choices when it
        // is constructed.
        KeyBindingTable table;
        EXPECT_EQ(keyOf(table, action), code(Key::KEY_Q)) << stored;
        // A rejected choice must not disturb the neighbouring action either.
        EXPECT_EQ(keyOf(table, "keyboard_tab_next"), code(Key::KEY_E)) << stored;
    }
}

// A profile of a game that kept a choice for the options key: the choice is passed over, O opens
// the options, the key it named stays free, and a reset erases the entry.
TEST_F(KeyBindingTableTest, AStoredChoiceForTheOptionsKeyIsPassedOverAndGoesWithAReset)
{
    // Covers both forms of a choice, another key and no key at all; neither may take O away from
    // the options.
    for (const std::string& stored :
         {std::to_string(code(Key::KEY_F9)), std::string(KeyBindingTable::NoKeyChoice)}) {
        SCOPED_TRACE(stored);
        profile().set("keybinding.keyboard_options_menu", stored);
        KeyBindingTable table;
        const glimmerix::ui::KeyBinding o = table.getControlScheme().getKeyBinding(code(Key::KEY_O));
        ASSERT_EQ(o.getCommands().size(), size_t(1));
        EXPECT_EQ(o.getCommands()[0].command, "menu.options");
        EXPECT_FALSE(table.getControlScheme().getKeyBinding(code(Key::KEY_F9)).hasCommands());
        // The reset also has to reach an entry whose action is not in the table's list, so erasing
        // only the listed actions would not be enough.
        table.resetToDefaults();
        EXPECT_FALSE(profile().contains("keybinding.keyboard_options_menu"));
    }
}

TEST_F(KeyBindingTableTest, EnterAndEscapeAreNeverRebindable)
{
    for (Key key : {Key::KEY_ESCAPE, Key::KEY_ENTER, Key::KEY_BACKSPACE, Key::KEY_KP_ENTER, Key::KEY_PAUSE}) {
        // The check is static and needs no table, so it holds whatever the scheme file or the
        // profile says.
        EXPECT_FALSE(KeyBindingTable::isRebindableKey(code(key))) << code(key);
    }
    EXPECT_TRUE(KeyBindingTable::isRebindableKey(code(Key::KEY_Q)));
    EXPECT_TRUE(KeyBindingTable::isRebindableKey(code(Key::KEY_F12)));
}

TEST_F(KeyBindingTableTest, AResetErasesEveryChoiceAndNamesShowTheDefaults)
{
    KeyBindingTable table;
    table.rebind(code(Key::KEY_F7), table.getBinding("keyboard_build_menu"));
    // The names are looked up by the action id in capitals and follow a rebind at once.
    EXPECT_EQ(KeyBindingTable::getKeyNames().getString("KEYBOARD_BUILD_MENU"), "F7");
    table.resetToDefaults();
    for (const std::string& key : profile().getKeys()) {
        // rfind with position 0 can match only at the start, so the result is 0 exactly when the
        // key begins with the prefix.
        EXPECT_NE(key.rfind("keybinding.", 0), 0u) << key;
    }
    const int defaultKey = keyOf(table, "keyboard_build_menu");
    // If the default were F7 as well, the name check below would pass even without a reset.
    EXPECT_NE(defaultKey, code(Key::KEY_F7));
    EXPECT_EQ(KeyBindingTable::getKeyNames().getString("KEYBOARD_BUILD_MENU"),
              KeyBindingTable::getKeyDisplayName(defaultKey));
    EXPECT_EQ(glimmerix::ui::UiManager::getInstance()->getFormatter()->format("{KEYBOARD_TAB_PREVIOUS}"),
              "Q");
}

TEST_F(KeyBindingTableTest, DisplayNamesComeFromTheSystemForTheTabledKeys)
{
    EXPECT_EQ(KeyBindingTable::getKeyDisplayName(code(Key::KEY_F12)), "F12");
    EXPECT_EQ(KeyBindingTable::getKeyDisplayName(code(Key::KEY_PG_UP)), "Page Up");
    EXPECT_EQ(KeyBindingTable::getVirtualKey(code(Key::KEY_SLASH)), 0xBD);
    EXPECT_EQ(KeyBindingTable::getVirtualKey(code(Key::KEY_RIGHT_BRACKET)), 0xBB);
    // Code 0 has a name of its own and must not be mistaken for "no key".
    EXPECT_EQ(KeyBindingTable::getKeyDisplayName(0), "<");
    EXPECT_EQ(KeyBindingTable::getKeyDisplayName(120), "#");
    // A key without an entry gives -1 instead of a virtual key.
    EXPECT_EQ(KeyBindingTable::getVirtualKey(code(Key::KEY_KP_PLUS)), -1);
}

TEST_F(KeyBindingTableTest, AMissingSchemeFileGivesAnEmptySchemeAndNoCrash)
{
    // Has to happen before the table is built, since that is when the scheme is read; TearDown
    // puts the root back.
    qvutil::setLocationRoot(qvutil::Resources, "/nonexistent");
    // Stored as a number here and as text in the other tests; the table accepts both.
    profile().set("keybinding.keyboard_build_menu", code(Key::KEY_F7));
    KeyBindingTable table;
    EXPECT_TRUE(table.getControlScheme().getData().fixedBindings.empty());
    // With no file there are no default keys, so an action without a stored choice has none.
    EXPECT_EQ(keyOf(table, "keyboard_tab_previous"), -1);
    // The stored choice still binds its action; rebinding works on the empty scheme.
    EXPECT_EQ(keyOf(table, "keyboard_build_menu"), code(Key::KEY_F7));
    // The action can be looked up and bound although the scheme is empty, so the list of actions
    // does not depend on the file.
    table.rebind(code(Key::KEY_Q), table.getBinding("keyboard_tab_next"));
    EXPECT_EQ(keyOf(table, "keyboard_tab_next"), code(Key::KEY_Q));
    EXPECT_EQ(KeyBindingTable::getKeyNames().getString("KEYBOARD_TAB_PREVIOUS"), "");
}

} // namespace
