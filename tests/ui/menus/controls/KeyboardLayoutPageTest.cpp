// The keyboard layout page: a key captured for a row moves to its action and away from the action
// that had it, refused keys and Escape, the capture's listener that keeps the press from the
// rest of the scene and goes when the capture ends, the reset, the profile written on leaving,
// the keys after a restart of the game, and the keys without a row (the in-game menu's and the
// options key) taken by a row until the reset.
#include "tests/ui/menus/settings/SettingsTestSupport.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerKeyboard.h"
#include "platform/files/FileRoots.h"
#include "ui/framework/PointerEvent.h"
#include "ui/menus/controls/KeyboardLayoutPage.h"
#include "ui/toolkit/KeyBindingTable.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace settingstest;
using vhui::KeyBindingTable;
using vhui::KeyboardLayoutPage;
using Key = cocos2d::EventKeyboard::KeyCode;
using Button = KeyboardLayoutPage::KeyboardLayoutButtonWidget;

// Plain number of a key code, as the control scheme is asked for it and as the failure messages
// print it.
constexpr int code(Key key)
{
    return int(key);
}

class KeyboardLayoutPageTest : public OptionsWindowTest {
protected:
    void SetUp() override
    {
        OptionsWindowTest::SetUp();
        // Read after the base set-up and before the next line replaces it, so that TearDown puts
        // back the root the base class left. The page then works on the game's own resource files,
        // and dropping the table keeps one test's bindings out of the next.
        previousRoot = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        KeyBindingTable::setInstance(nullptr);
    }
    void TearDown() override
    {
        // The base class goes first, while the table and the resource root the window was opened
        // with are still in place. Only then are both put back.
        OptionsWindowTest::TearDown();
        KeyBindingTable::setInstance(nullptr);
        qvutil::setLocationRoot(qvutil::Resources, previousRoot);
    }
    KeyboardLayoutPage* openPage()
    {
        open(KeyboardTabId);
        // Null when the current page is of another type, so each test asserts the result before
        // using it.
        return dynamic_cast<KeyboardLayoutPage*>(currentPage());
    }
    // What a player does: click the row's button, then press and release the key.
    void bind(KeyboardLayoutPage* page, const std::string& action, Key key)
    {
        // A failed ASSERT leaves only this helper, not the test that called it: a missing row also
        // shows up in the test's later expectations.
        Button* button = page->findButton(action);
        ASSERT_NE(button, nullptr) << action;
        glimmerix::ui::PointerEvent click;
        button->onClick(click);
        ASSERT_TRUE(button->isCapturing());
        press(key);
    }
    void press(Key key)
    {
        // Both events go through the director's dispatcher, so the listeners get them in their
        // usual order and one of them can keep a press from the others. Dispatching is
        // synchronous, which is why events on the stack are enough.
        cocos2d::EventKeyboard down(key, true);
        director->getEventDispatcher()->dispatchEvent(&down);
        cocos2d::EventKeyboard up(key, false);
        director->getEventDispatcher()->dispatchEvent(&up);
    }
    // The action's key as a number, or -1 when it has none.
    static int keyOf(const std::string& action)
    {
        KeyBindingTable* table = KeyBindingTable::getInstance();
        return table->getKeyCode(table->getBinding(action));
    }
    // The table turned round, from key to action. Actions without a key are left out, so two equal
    // maps mean the same keys on the same actions and the same actions without one. A key found
    // twice fails the test here, and the later action overwrites the earlier one in the map.
    static std::map<int, std::string> keyMap()
    {
        std::map<int, std::string> keys;
        KeyBindingTable* table = KeyBindingTable::getInstance();
        for (const auto& binding : table->getBindings()) {
            const int key = table->getKeyCode(binding);
            if (key >= 0) {
                EXPECT_EQ(keys.count(key), 0u) << "key " << key << " twice";
                keys[key] = binding.getId();
            }
        }
        return keys;
    }
    // Leaves the page (which writes the profile), then starts again from the files.
    void restart()
    {
        // The order matters: the page must be gone, with its profile written, before the profile
        // is read again, and the new table comes last so that it starts from the profile as
        // stored. Page and button pointers from before this call must not be used afterwards.
        stack->removeAll();
        run(1.0f);
        reloadProfile();
        KeyBindingTable::setInstance(new KeyBindingTable());
    }

    std::string previousRoot;
};

TEST_F(KeyboardLayoutPageTest, AKeyMovesToTheRowsActionAndTheOtherRowShowsNoKey)
{
    KeyboardLayoutPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // A row for each action of the table but the in-game menu's.
    std::vector<std::string> rows;
    for (const Button* button : page->getButtons()) {
        rows.push_back(button->getRow().actionId);
    }
    std::vector<std::string> actions;
    for (const auto& binding : KeyBindingTable::getInstance()->getBindings()) {
        if (binding.getId() != "keyboard_ingame_menu") {
            actions.push_back(binding.getId());
        }
    }
    // The fixed count keeps two empty lists from passing as equal; it changes with the number of
    // actions that have a row. Sorting makes the order of the rows irrelevant, while a missing or
    // doubled row still fails.
    ASSERT_EQ(rows.size(), 21u);
    std::sort(rows.begin(), rows.end());
    std::sort(actions.begin(), actions.end());
    EXPECT_EQ(rows, actions);
    const int up = keyOf("keyboard_camera_up");
    // The number is turned back into a key to press below, which makes no sense for -1.
    ASSERT_GE(up, 0);
    bind(page, "keyboard_camera_left", Key(up));
    EXPECT_EQ(keyOf("keyboard_camera_left"), up);
    EXPECT_EQ(keyOf("keyboard_camera_up"), -1);
    EXPECT_EQ(page->findButton("keyboard_camera_up")->getState(), Button::NoKey);
    EXPECT_EQ(page->findButton("keyboard_camera_up")->getLabelText(),
              "{T_OPTIONS_KEYBOARD_BINDING_NO_KEY_SET}");
    EXPECT_EQ(page->findButton("keyboard_camera_left")->getLabelText(),
              KeyBindingTable::getKeyDisplayName(up));
    EXPECT_FALSE(page->findButton("keyboard_camera_left")->isCapturing());

    const std::map<int, std::string> before = keyMap();
    restart();
    EXPECT_EQ(keyMap(), before) << "each key on the same one action after a restart";
}

// M and O have no row: given to a row's action, each key leaves its menu, also after a restart,
// until the reset gives it back.
TEST_F(KeyboardLayoutPageTest, AKeyWithoutARowGoesToARowsActionUntilTheReset)
{
    KeyboardLayoutPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // Asks the control scheme instead of the table's bindings, because the options key has no
    // action there that keyOf() could look up. The whole list is compared, so a key that gained
    // its new command but kept the old one fails too.
    const auto commandsOf = [](Key key) {
        std::vector<std::string> commands;
        const auto binding = KeyBindingTable::getInstance()->getControlScheme().getKeyBinding(code(key));
        for (const auto& entry : binding.getCommands()) {
            commands.push_back(entry.command);
        }
        return commands;
    };
    using Commands = std::vector<std::string>;
    EXPECT_EQ(commandsOf(Key::KEY_M), Commands{"menu.ingame"});
    EXPECT_EQ(commandsOf(Key::KEY_O), Commands{"menu.options"});

    bind(page, "keyboard_build_menu", Key::KEY_M);
    bind(page, "keyboard_events_menu", Key::KEY_O);
    EXPECT_EQ(commandsOf(Key::KEY_M), Commands{"menu.buildmenu"});
    EXPECT_EQ(commandsOf(Key::KEY_O), Commands{"menu.eventsmenu"});
    EXPECT_EQ(keyOf("keyboard_ingame_menu"), -1);
    restart();
    EXPECT_EQ(commandsOf(Key::KEY_M), Commands{"menu.buildmenu"});
    EXPECT_EQ(commandsOf(Key::KEY_O), Commands{"menu.eventsmenu"});
    EXPECT_EQ(keyOf("keyboard_ingame_menu"), -1);

    page = openPage();
    ASSERT_NE(page, nullptr);
    vhui::QuestionPopupWidget* question = page->askReset();
    ASSERT_NE(question, nullptr);
    question->answerYes();
    EXPECT_EQ(commandsOf(Key::KEY_M), Commands{"menu.ingame"});
    EXPECT_EQ(commandsOf(Key::KEY_O), Commands{"menu.options"});
}

// Differs from a plain swap in that the key camera up has in the files ends up free: after F9 has
// gone to camera left, no action holds it. A restart that simply filled gaps from the files would
// hand it back, so the loss itself has to be remembered.
TEST_F(KeyboardLayoutPageTest, AnActionThatLostItsKeyStaysWithoutOneAfterARestart)
{
    KeyboardLayoutPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // Camera up moves off its own key to F9, then camera left takes F9.
    bind(page, "keyboard_camera_up", Key::KEY_F9);
    bind(page, "keyboard_camera_left", Key::KEY_F9);
    ASSERT_EQ(keyOf("keyboard_camera_up"), -1);
    const std::map<int, std::string> before = keyMap();
    restart();
    EXPECT_EQ(keyOf("keyboard_camera_up"), -1) << "not back on the file's key";
    EXPECT_EQ(keyMap(), before);
}

TEST_F(KeyboardLayoutPageTest, RefusedKeysKeepTheCaptureAndEscapeEndsItUnchanged)
{
    KeyboardLayoutPage* page = openPage();
    ASSERT_NE(page, nullptr);
    Button* button = page->findButton("keyboard_ffwd_toggle");
    const int before = keyOf("keyboard_ffwd_toggle");
    glimmerix::ui::PointerEvent click;
    button->onClick(click);
    // One capture serves for all these keys, without another click: a key that ended it would make
    // the following ones fail as well.
    for (Key key :
         {Key::KEY_ENTER, Key::KEY_BACKSPACE, Key::KEY_KP_MINUS, Key::KEY_KP_PLUS, Key::KEY_KP_DIVIDE,
          Key::KEY_KP_MULTIPLY, Key::KEY_KP_ENTER, Key::KEY_PRINT, Key::KEY_PAUSE, Key::KEY_NUM_LOCK}) {
        press(key);
        EXPECT_TRUE(button->isCapturing()) << code(key);
        EXPECT_EQ(button->getLabelText(), "...");
    }
    press(Key::KEY_ESCAPE);
    EXPECT_FALSE(button->isCapturing());
    EXPECT_EQ(keyOf("keyboard_ffwd_toggle"), before);
    EXPECT_EQ(button->getLabelText(), KeyBindingTable::getKeyDisplayName(before));
}

TEST_F(KeyboardLayoutPageTest, TheCaptureKeepsThePressFromTheSceneAndEndsWithFocusOrPage)
{
    KeyboardLayoutPage* page = openPage();
    ASSERT_NE(page, nullptr);
    // A listener behind the page, as the root layer's key dispatcher is.
    int pressesBehind = 0;
    auto* behind = cocos2d::EventListenerKeyboard::create();
    behind->onKeyPressed = [&](Key, cocos2d::Event*) { ++pressesBehind; };
    // Tied to the scene node, it is called after the listeners of nodes drawn above the scene, so
    // a listener of the page can stop a press before it gets here.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(behind, scene);

    Button* first = page->findButton("keyboard_build_menu");
    Button* second = page->findButton("keyboard_events_menu");
    glimmerix::ui::PointerEvent click;
    first->onClick(click);
    // The second click comes while the capture is already running. If it added a second listener,
    // that one would outlive the first Escape and swallow the next, and the count below would stay
    // at 0 instead of reaching 1.
    first->onClick(click);
    press(Key::KEY_ESCAPE);
    EXPECT_EQ(pressesBehind, 0) << "Escape while capturing closes nothing";
    EXPECT_FALSE(first->isCapturing());
    press(Key::KEY_ESCAPE);
    EXPECT_EQ(pressesBehind, 1) << "no listener is left from the capture started twice";

    first->onClick(click);
    second->onClick(click);
    EXPECT_FALSE(first->isCapturing()) << "the focus moved";
    EXPECT_TRUE(second->isCapturing());
    window->openTabPath({SettingsTabId});
    EXPECT_FALSE(second->isCapturing()) << "the page was hidden";
    // The callback refers to the local counter, so the listener must not outlive the test.
    director->getEventDispatcher()->removeEventListener(behind);
}

TEST_F(KeyboardLayoutPageTest, ResetLoadsTheDefaultsAndErasesTheStoredKeysAndLeavingWrites)
{
    KeyboardLayoutPage* page = openPage();
    ASSERT_NE(page, nullptr);
    const std::map<int, std::string> defaults = keyMap();
    bind(page, "keyboard_camera_down", Key::KEY_F9);
    // Leaves the previous-tab action without a key, so the reset has to bring back a lost key as
    // well as a changed one.
    bind(page, "keyboard_tab_next", Key(keyOf("keyboard_tab_previous")));
    vhui::QuestionPopupWidget* question = page->askReset();
    ASSERT_NE(question, nullptr);
    question->answerYes();
    EXPECT_EQ(keyMap(), defaults);
    for (const std::string& key : game::UserProfile::getInstance()->getProperties().getKeys()) {
        // Searching backwards from position 0 can only match at the very start: the result is 0
        // exactly when the name begins with the prefix, and a prefix further in does not count.
        EXPECT_NE(key.rfind(KeyBindingTable::ProfilePrefix, 0), 0u) << key;
    }
    // Each row holds a key code of its own beside the table's, so the open page has to be brought
    // up to date along with the table.
    for (Button* button : page->getButtons()) {
        EXPECT_EQ(button->getRow().keyCode, keyOf(button->getRow().actionId));
    }

    // Leaving writes the profile even without a change.
    const qvutil::FilePath file = game::UserProfile::getInstance()->getProfileFile();
    // With the old file gone, its existence after the tab change can only come from a new write.
    file.remove();
    window->openTabPath({SettingsTabId});
    EXPECT_TRUE(file.exists());
}

} // namespace
