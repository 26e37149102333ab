// The controller hint bar over a gamepad scheme made in the test: the pair rule (one combined
// entry for two buttons whose actions look the same, two clickable ones otherwise), the first
// listed command a state offers, hidden and disabled actions, and the visibility rule with the
// profile's "enableActionBar" and show-when-empty, also through showIfEnabled after a switch to
// the gamepad.
#include "framework/controller/ControlScheme.h"
#include "framework/controller/VHControllerManager.h"
#include "platform/profile/UserProfile.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/toolkit/ActionInfoBarControllerWidget.h"
#include "ui/toolkit/MakeWidget.h"

namespace {

using glimmerix::ui::Action;
using glimmerix::ui::ControlScheme;
using glimmerix::ui::KeyBinding;
using Bar = vhui::ActionInfoBarControllerWidget;

// Feeds the bar maps from command to action and reads back which entries show, their text and
// colour, and whether a click runs the handler. SetUp installs a scheme of nine bindings, then
// makes the bar and marks the gamepad active, so a test only has to call setActions. The scheme
// sits in a shared controller manager and the bar's switch in a shared profile, so TearDown sets
// both again for the tests that follow.
class ActionInfoBarTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        auto scheme = std::make_shared<ControlScheme>();
        // Running numbers from 1 to 9 that only keep the bindings apart; the tests go by command
        // and entry.
        int code = 1;
        // The order within a command list matters: "menu.special" stands before "command.action"
        // on the same button, and the test of the first listed command depends on that.
        for (const auto& [id, commands] : std::vector<std::pair<std::string, std::vector<std::string>>>{
                 {"controller_button_dpad_left", {"cursor.l.left"}},
                 {"controller_button_dpad_right", {"cursor.l.right"}},
                 {"controller_button_dpad_up", {"cursor.l.up"}},
                 {"controller_button_dpad_down", {"cursor.l.down"}},
                 {"controller_button_command_action", {"menu.special", "command.action"}},
                 {"controller_button_command_back", {"command.back"}},
                 {"controller_button_lb", {"tab.previous"}},
                 {"controller_button_rb", {"tab.next"}},
                 {"controller_button_select", {"menu.options"}}}) {
            scheme->addBinding(code++, KeyBinding::create(id, commands));
        }
        scheme->refreshActiveBindings();
        // Must be read before the new scheme replaces it, or TearDown would have nothing to put
        // back.
        previous = vhui::VHControllerManager::getInstance()->getControlScheme();
        vhui::VHControllerManager::getInstance()->setControlScheme(scheme);
        game::UserProfile::getInstance()->setActionBarEnabled(true);
        bar = vhui::makeWidget<Bar>();
        bar->setGamepadActive(true);
    }
    // Sets the profile's switch to true whatever the test left there, so a test that turns it off
    // does not affect the next one.
    void TearDown() override
    {
        vhui::VHControllerManager::getInstance()->setControlScheme(previous);
        game::UserProfile::getInstance()->setActionBarEnabled(true);
        UiTest::TearDown();
    }
    // With a counter given, each run of the handler adds one to it. The handler keeps the bare
    // pointer, so the counter must live as long as the action can still be clicked.
    static Action action(const std::string& id, const std::string& text, int* runs = nullptr)
    {
        Action a(id);
        a.setText(text);
        if (runs) {
            a.setHandler([runs]() { ++*runs; });
        }
        return a;
    }
    // Hidden and Collapsed both count as not shown.
    bool shown(int entry) const { return bar->getEntry(entry)->getVisibility() == glimmerix::ui::Visible; }
    // Collects the entries in rising index order, so the expected lists must name them in that
    // order too.
    std::vector<int> shownEntries() const
    {
        std::vector<int> list;
        for (int i = 0; i < Bar::EntryCount; ++i) {
            if (shown(i)) {
                list.push_back(i);
            }
        }
        return list;
    }
    // Calls the entry's handler directly, without any hit test, so even an entry that should not
    // react can be tried.
    void click(int entry)
    {
        glimmerix::ui::PointerEvent event;
        bar->getEntry(entry)->onClick(event);
    }

    std::shared_ptr<ControlScheme> previous;
    Bar* bar = nullptr;
};

TEST_F(ActionInfoBarTest, PairsShowOneCombinedEntryWhenBothActionsLookTheSame)
{
    int left = 0;
    int right = 0;
    // Two commands, two actions of the same look: one combined, not clickable entry.
    bar->setActions({{"cursor.l.left", action("cursor.l.left", "T_MOVE", &left)},
                     {"cursor.l.right", action("cursor.l.right", "T_MOVE", &right)},
                     {"tab.previous", action("tab.previous", "T_TAB_PREVIOUS")},
                     {"tab.next", action("tab.next", "T_TAB_NEXT")}});
    // The two moves share the text "T_MOVE" and merge, while the bumpers' texts differ and keep an
    // entry each.
    EXPECT_EQ(shownEntries(), (std::vector<int>{Bar::DpadLeftRight, Bar::LeftBumper, Bar::RightBumper}));
    click(Bar::DpadLeftRight);
    // The sum stays 0 only if the click ran neither of the two handlers.
    EXPECT_EQ(left + right, 0);
    EXPECT_EQ(bar->getEntry(Bar::LeftBumper)->getTextWidget()->getText(), "T_TAB_PREVIOUS");

    // Different looks: two clickable entries; only one bound: that one alone.
    bar->setActions({{"cursor.l.left", action("cursor.l.left", "T_LESS", &left)},
                     {"cursor.l.right", action("cursor.l.right", "T_MORE", &right)}});
    // The bumpers are gone as well: each setActions call replaces the former set and does not add
    // to it.
    EXPECT_EQ(shownEntries(), (std::vector<int>{Bar::DpadLeft, Bar::DpadRight}));
    click(Bar::DpadRight);
    // The counter was still 0 after the combined entry's click, so 1 means exactly one run.
    EXPECT_EQ(right, 1);
    bar->setActions({{"cursor.l.right", action("cursor.l.right", "T_MORE")}});
    EXPECT_EQ(shownEntries(), (std::vector<int>{Bar::DpadRight}));
}

TEST_F(ActionInfoBarTest, AButtonShowsTheFirstListedCommandTheStateOffers)
{
    bar->setActions({{"command.action", action("command.action", "T_SELECT")}});
    EXPECT_EQ(bar->getEntry(Bar::ActionButton)->getTextWidget()->getText(), "T_SELECT");
    // "menu.special" comes second here but first in the binding, so the text shows that the
    // binding's order decides.
    bar->setActions({{"command.action", action("command.action", "T_SELECT")},
                     {"menu.special", action("menu.special", "T_SPECIAL")}});
    EXPECT_EQ(bar->getEntry(Bar::ActionButton)->getTextWidget()->getText(), "T_SPECIAL");
}

TEST_F(ActionInfoBarTest, HiddenActionsHideTheirEntryAndDisabledOnesShowGreyWithoutAClick)
{
    int runs = 0;
    Action hidden = action("command.back", "T_BACK");
    // Both states are set before the actions are handed to the bar.
    hidden.hide();
    Action disabled = action("command.action", "T_SELECT", &runs);
    disabled.setEnabled(false);
    bar->setActions({{"command.back", hidden}, {"command.action", disabled}});
    EXPECT_EQ(shownEntries(), (std::vector<int>{Bar::ActionButton}));
    EXPECT_EQ(bar->getEntry(Bar::ActionButton)->getColor(), cocos2d::Color3B(166, 166, 166));
    // This action does have a handler, so a count of 0 shows that its disabled state held the
    // click back.
    click(Bar::ActionButton);
    EXPECT_EQ(runs, 0);
}

TEST_F(ActionInfoBarTest, VisibilityFollowsTheGamepadTheProfileAndShowWhenEmpty)
{
    const std::map<std::string, Action> select{{"command.action", action("command.action", "T_SELECT")}};
    // Until the first setActions call the bar is Hidden, not Collapsed, although SetUp has already
    // made the gamepad active.
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Hidden);
    bar->setActions(select);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Visible);
    EXPECT_TRUE(bar->isVisible());

    // The main menu's bar: nothing to show collapses it; the HUD's stays.
    bar->setShowWhenEmpty(false);
    // The show-when-empty setting is followed by a new setActions call each time, and the result
    // is read only after that.
    bar->setActions({});
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    bar->setShowWhenEmpty(true);
    bar->setActions({});
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Visible);

    game::UserProfile::getInstance()->setActionBarEnabled(false);
    // There are actions to show and the gamepad is active, so the profile's switch alone accounts
    // for the collapse.
    bar->setActions(select);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    bar->showIfEnabled();
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    game::UserProfile::getInstance()->setActionBarEnabled(true);

    // Mouse, then back to the gamepad: the owner sets gamepad active first, then showIfEnabled.
    bar->hide();
    bar->setGamepadActive(false);
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    // The profile allows the bar again, yet showIfEnabled leaves it collapsed while the gamepad is
    // inactive.
    bar->showIfEnabled();
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Collapsed);
    bar->setGamepadActive(true);
    bar->showIfEnabled();
    EXPECT_EQ(bar->getVisibility(), glimmerix::ui::Visible);
    EXPECT_TRUE(bar->isVisible());
}

} // namespace
