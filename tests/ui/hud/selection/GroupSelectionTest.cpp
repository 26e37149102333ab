// The group selection: browsing with and without wrap-around, clamped selections, refused cursor
// commands and the tab commands, the focus choosing the entry in list mode (framed by the list's
// selector), the list's scroll bar only when the list does not fit, the close button's place, and
// removing the last entry whose close handler drops the widget itself.
#include "engine/core/Scene.h"
#include "tests/ui/framework/UiTestSupport.h"
#include "ui/framework/ScrollBarWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/hud/selection/GroupSelectionWidget.h"

#include <cmath>

namespace {

using vhui::GroupSelectionWidget;

class GroupSelectionTest : public uitest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        selection = glimmerix::ui::declarative::WidgetBuilder<GroupSelectionWidget>().get();
        selection->setSelectionChangedHandler([this](int index) { reported.push_back(index); });
    }
    void TearDown() override
    {
        selection = nullptr;
        UiTest::TearDown();
    }
    void fill(int count)
    {
        for (int i = 0; i < count; ++i) {
            selection->addItem(uitest::Probe::make(40.0f, 40.0f), "entry_" + std::to_string(i));
        }
    }
    int opacity(glimmerix::ui::AnimatedFrameWidget* frame) const
    {
        return frame->getInnerNode()->getOpacity();
    }

    glimmerix::ui::RefPtr<GroupSelectionWidget> selection;
    std::vector<int> reported;
};

TEST_F(GroupSelectionTest, BrowsingStopsAtTheEndsUnlessCyclic)
{
    fill(5);
    selection->setBrowseMode();
    selection->setSelectedIndex(4);
    EXPECT_EQ(selection->getCounterText(), "5 / 5");
    selection->next();
    EXPECT_EQ(selection->getSelectedIndex(), 4);
    EXPECT_EQ(opacity(selection->getNextArrow()), 100);
    EXPECT_EQ(opacity(selection->getRbHint()), 100);
    EXPECT_EQ(opacity(selection->getPreviousArrow()), 255);

    selection->setCyclic(true);
    selection->next();
    EXPECT_EQ(selection->getSelectedIndex(), 0);
    EXPECT_EQ(selection->getCounterText(), "1 / 5");
    EXPECT_EQ(opacity(selection->getNextArrow()), 255);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(selection->getEntries()[i].item->getVisibility(),
                  i == 0 ? glimmerix::ui::Visible : glimmerix::ui::Hidden);
    }
    selection->previous();
    EXPECT_EQ(selection->getSelectedIndex(), 4);

    // Clamped selections are reported as clamped.
    reported.clear();
    selection->setSelectedIndex(9);
    selection->setSelectedIndex(-3);
    EXPECT_EQ(reported, (std::vector<int>{4, 0}));
}

TEST_F(GroupSelectionTest, WithoutEntriesStepsDoNothingEvenWhenCyclic)
{
    selection->setCyclic(true);
    selection->previous();
    selection->next();
    fill(1);
    selection->removeItem("entry_0");
    selection->next();
    EXPECT_TRUE(reported.empty());
}

TEST_F(GroupSelectionTest, CursorCommandsAreRefusedAndTabCommandsStep)
{
    fill(3);
    selection->setBrowseMode();
    glimmerix::ui::Event event;
    for (const char* command : {"cursor.l.up", "cursor.l.down", "cursor.l.left", "cursor.l.right"}) {
        EXPECT_EQ(selection->dispatchCommand(command, event), glimmerix::ui::Command::Refused) << command;
    }
    selection->dispatchCommand("tab.next", event);
    selection->dispatchCommand("tab.next", event);
    EXPECT_EQ(selection->getSelectedIndex(), 2);
    selection->dispatchCommand("tab.previous", event);
    EXPECT_EQ(selection->getSelectedIndex(), 1);
    EXPECT_EQ(selection->getActions().at("tab.next").getText(), "T_MENU_ACTIONS_CHANGE");
    EXPECT_TRUE(selection->getActions().at("tab.previous").isRepeatable());

    int actions = 0;
    int closes = 0;
    EXPECT_EQ(selection->onActionCommand("command.action"), glimmerix::ui::Command::NotHandled);
    selection->setActionHandler([&actions] { ++actions; });
    selection->setCloseHandler([&closes] { ++closes; });
    EXPECT_EQ(selection->onActionCommand("command.action"), glimmerix::ui::Command::Handled);
    EXPECT_EQ(selection->onBackCommand("command.back"), glimmerix::ui::Command::Handled);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(closes, 1);
}

TEST_F(GroupSelectionTest, InListModeTheFocusedEntryIsTheSelectedOne)
{
    fill(4);
    selection->measure(800.0f, 200.0f);
    selection->layout(cocos2d::Rect(0.0f, 0.0f, 800.0f, 200.0f));
    selection->updateFocus();
    EXPECT_EQ(selection->getSelectedIndex(), 0);
    const auto& item = selection->getEntries()[2].item;
    item->focusAncestors();
    item->focus(glimmerix::ui::FocusNone);
    EXPECT_EQ(selection->getSelectedIndex(), 2);
    // The list's selector frames the focused entry.
    ASSERT_NE(selection->getListSelector(), nullptr);
    EXPECT_EQ(selection->getListSelector()->getTarget(), item.get());
    EXPECT_EQ(reported.back(), 2);
    EXPECT_EQ(item->getFrame()->getInnerNode()->getOpacity(), 255);
    EXPECT_EQ(selection->getEntries()[1].item->getFrame()->getInnerNode()->getOpacity(), 127);

    selection->setSelectedIndex(3);
    EXPECT_GE(selection->getEntries()[3].item->getVisualState(), glimmerix::ui::StateFocused);
}

TEST_F(GroupSelectionTest, TheCloseButtonCoversThePanelsTopRightCorner)
{
    fill(2);
    const cocos2d::Size size = selection->measure(1280.0f, 720.0f);
    selection->layout(cocos2d::Rect(0.0f, 0.0f, size.width, size.height));
    glimmerix::ui::Widget* panel = selection->getPanel();
    const cocos2d::Vec2 panelOrigin = panel->getParent()->getPosition() + panel->getPosition();
    const cocos2d::Size button = selection->getCloseFrame()->getMeasuredSize();
    const cocos2d::Vec2 expected(panelOrigin.x + panel->getMeasuredSize().width - 0.75f * button.width,
                                 panelOrigin.y + panel->getMeasuredSize().height - 0.75f * button.height);
    EXPECT_FLOAT_EQ(selection->getCloseFrame()->getPositionX(), std::round(expected.x));
    EXPECT_FLOAT_EQ(selection->getCloseFrame()->getPositionY(), std::round(expected.y));
}

// A list that fits (the two streets) shows no scroll bar and keeps no room for one: an empty track
// under the pictures reads as a label without words, and its strip would take clicks meant for
// the map below. A list wider than the panel gets the bar, and loses it again once it fits.
TEST_F(GroupSelectionTest, TheListsScrollBarAndItsRoomComeOnlyWhenTheListIsWiderThanThePanel)
{
    auto place = [this] {
        const cocos2d::Size size = selection->measure(1280.0f, 720.0f);
        selection->layout(cocos2d::Rect(0.0f, 0.0f, size.width, size.height));
        return size;
    };
    fill(2);
    const cocos2d::Size fitting = place();
    vhui::UiScrollLayerWidget* scroll = selection->getListScroll();
    ASSERT_NE(scroll, nullptr);
    glimmerix::ui::DefaultScrollBarWidget* bar = scroll->getDefaultScrollBar();
    ASSERT_NE(bar, nullptr);
    const float listHeight = selection->getListSelector()->getMeasuredSize().height;
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FLOAT_EQ(scroll->getMeasuredSize().height, listHeight) << "room is kept for a bar";

    for (int i = 2; i < 20; ++i) {
        selection->addItem(uitest::Probe::make(40.0f, 40.0f), "entry_" + std::to_string(i));
    }
    const cocos2d::Size crowded = place();
    EXPECT_TRUE(bar->isVisible());
    const float room = bar->getMeasuredSize().height + bar->getGap();
    EXPECT_FLOAT_EQ(scroll->getMeasuredSize().height, listHeight + room);
    EXPECT_FLOAT_EQ(crowded.height, fitting.height + room);

    for (int i = 2; i < 20; ++i) {
        selection->removeItem("entry_" + std::to_string(i));
    }
    EXPECT_FLOAT_EQ(place().height, fitting.height);
    EXPECT_FALSE(bar->isVisible());
}

// The close handler of the last entry drops the only reference to the widget (as a view mode that
// removes itself would); the removal still finishes on a live widget.
TEST_F(GroupSelectionTest, RemovingTheLastEntryMayReleaseTheWidgetInItsCloseHandler)
{
    glimmerix::ui::RefPtr<GroupSelectionWidget> owner = selection;
    selection = nullptr;
    drainPool();
    owner->addItem(uitest::Probe::make(40.0f, 40.0f), "only");
    drainPool();
    int closes = 0;
    owner->setCloseHandler([&owner, &closes] {
        ++closes;
        owner = nullptr;
    });
    GroupSelectionWidget* raw = owner.get();
    raw->removeItem("only");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(owner.get(), nullptr);
}

} // namespace
