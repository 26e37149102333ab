// The tabbed page: separators between its sub-tab buttons and their removal, modifiers
// propagated up every level (and kept while another sub-tab still carries them), a removed
// sub-tab that outlives the page, focus selecting sub-tabs and moving between list and sub-page.
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace {

using namespace windowtest;
namespace Command = glimmerix::ui::Command;

// Builds the page through the factory the windows' tabs use and casts it down, which holds as long
// as makeTabbedPageFactory() returns this type. The empty context means no window, and the caller
// does not own the page.
PageContentTabbedWidget* tabbedPage(const Tab& own, const std::vector<Tab>& subs)
{
    return static_cast<PageContentTabbedWidget*>(makeTabbedPageFactory(subs)(own, PageContext()));
}

std::string shape(PageContentTabbedWidget* page)
{
    std::string s;
    for (const auto& child : page->getTabList()->getChildrenWidgets()) {
        // One character per child: a dash for a separator, otherwise the first letter of the
        // button's id. Tab ids therefore need different first letters; a, separator, b reads
        // "a-b".
        s += dynamic_cast<TabSeparatorWidget*>(child.get()) ? "-" : child->getId().substr(0, 1);
    }
    return s;
}

TEST_F(WindowTest, SeparatorsStandBetweenButtonsAndGoWithTheirButton)
{
    const Tab own("own", "", "T_OWN", PageFactory());
    PageContentTabbedWidget* page = tabbedPage(own, {plainTab("a"), plainTab("b"), plainTab("c")});
    EXPECT_EQ(shape(page), "a-b-c");
    page->removeTab("b");
    EXPECT_EQ(shape(page), "a-c");
    // A first button has no separator before it, so the one after it must go; otherwise the row
    // would read "-c".
    page->removeTab("a");
    EXPECT_EQ(shape(page), "c");
    page->addTab(plainTab("d"));
    EXPECT_EQ(shape(page), "c-d");
}

TEST_F(WindowTest, ATabbedPageWithoutSubTabsShowsNothing)
{
    PageContentTabbedWidget* page = tabbedPage(Tab("own", "", "", PageFactory()), {});
    page->onPageShown();
    EXPECT_EQ(page->getSelectedIndex(), -1);
    EXPECT_EQ(page->getCurrentPage(), nullptr);
}

TEST_F(WindowTest, ModifiersPropagateUpEveryLevelAndStayWhileASubTabCarriesThem)
{
    const Tab leafA = plainTab("leaf_a");
    const Tab leafB = plainTab("leaf_b");
    const Tab middle("middle", "", "T_MIDDLE", makeTabbedPageFactory({leafA, leafB}));
    const Tab top("top", "", "T_TOP", makeTabbedPageFactory({middle}));
    WindowBaseWidget* window = WindowBaseWidget::create(PageContext(), {top, plainTab("other")});
    // Opening the path makes the pages of top and middle, which listen to their sub-tabs. The
    // modifier of leaf_a reaches top through both of them.
    ASSERT_TRUE(window->openTabPath({"top", "middle", "leaf_a"}));
    EXPECT_EQ(window->getPath(), (PageReference{"top", "middle", "leaf_a"}));

    leafA.addModifier(Tab::QuestModifier);
    leafB.addModifier(Tab::QuestModifier);
    EXPECT_TRUE(middle.hasModifier(Tab::QuestModifier));
    EXPECT_TRUE(top.hasModifier(Tab::QuestModifier));
    // leaf_b still carries the modifier, so middle and with it top must keep theirs. Passing each
    // removal straight up would clear them too early.
    leafA.removeModifier(Tab::QuestModifier);
    EXPECT_TRUE(top.hasModifier(Tab::QuestModifier));
    leafB.removeModifier(Tab::QuestModifier);
    EXPECT_FALSE(middle.hasModifier(Tab::QuestModifier));
    EXPECT_FALSE(top.hasModifier(Tab::QuestModifier));
}

TEST_F(WindowTest, ARemovedSubTabNoLongerReachesItsPage)
{
    const Tab survivor = plainTab("survivor");
    {
        glimmerix::ui::RefPtr<PageContentTabbedWidget> page =
            tabbedPage(Tab("own", "", "", PageFactory()), {survivor, plainTab("x")});
        page->removeTab("survivor");
        // The lookup goes by TabListener pointer, and with several bases that address can differ
        // from the page's own, hence the cast.
        EXPECT_EQ(survivor.getData()->listeners.count(static_cast<TabListener*>(page.get())), 0u);
    }
    // Removes what the pool still holds, so the page is really destroyed before the tab changes
    // again.
    drainPool();
    // The page is gone; the tab must not tell it anything.
    survivor.addModifier(Tab::QuestModifier);
    survivor.removeModifier(Tab::QuestModifier);
}

TEST_F(WindowTest, FocusOnASubTabButtonSelectsItAndLeftReturnsToTheList)
{
    const std::vector<Tab> subs{plainTab("a"), plainTab("b")};
    WindowBaseWidget* window =
        WindowBaseWidget::create(PageContext(), {Tab("cat", "", "T_CAT", makeTabbedPageFactory(subs))});
    stack->push(window);
    layoutStack();
    auto* page = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getSelectedIndex(), 0);
    glimmerix::ui::ButtonWidget* second = page->getEntries()[1].second.get();
    second->focusAncestors();
    second->focus(glimmerix::ui::FocusNone);
    // Focus alone is the trigger: no Action command is sent, yet the selection and the window's
    // path move to b.
    EXPECT_EQ(page->getSelectedIndex(), 1);
    EXPECT_EQ(window->getPath(), (PageReference{"cat", "b"}));

    // A sub-page with something focusable takes the focus; left gives it back to the list.
    auto* sub = dynamic_cast<TestPage*>(page->getCurrentPage());
    ASSERT_NE(sub, nullptr);
    auto* probe = uitest::Probe::make(20, 20);
    probe->setFocusable(true);
    sub->getContentBody()->setContent(probe);
    glimmerix::ui::Event event;
    EXPECT_EQ(page->processCommand(Command::CursorLRight, event), Command::HandledNoRepeat);
    EXPECT_TRUE(probe->getVisualState() == glimmerix::ui::StateFocused);
    EXPECT_EQ(page->processCommand(Command::CursorLLeft, event), Command::HandledNoRepeat);
    // Checks for a place inside the list and not for a particular button, so it holds whichever
    // button the list gives the focus to.
    EXPECT_TRUE(
        glimmerix::ui::UiManager::getInstance()->getFocusedWidget()->isDescendantOf(page->getTabList()));
}

} // namespace
