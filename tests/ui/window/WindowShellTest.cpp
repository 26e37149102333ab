// Tabs, the tab bar and the window shell: modifiers told only on change, pages made once (a
// factory without a page asked again), dividers between tab buttons, wrapping selections, the
// window's paths (outermost first), its sounds, commands and close paths, a window without tabs,
// the deferred view-opened report that keeps its page alive, and a page kept past its window.
#include "platform/mainthread/MainThreadQueue.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace {

using namespace windowtest;
namespace Command = glimmerix::ui::Command;
using glimmerix::ui::Event;

// Writes additions and removals into one list in the order they arrive, so a missing, doubled or
// swapped report shows up in a single comparison.
struct ModifierLog : TabListener {
    void onModifierAdded(const std::string& key) override { log.push_back("+" + key); }
    void onModifierRemoved(const std::string& key) override { log.push_back("-" + key); }
    std::vector<std::string> log;
};

TEST_F(WindowTest, TabsTellModifierChangesOnlyAndMakeTheirPageOnce)
{
    Tab tab = plainTab("a");
    ModifierLog listener;
    tab.addListener(&listener);
    tab.addModifier("quest");
    tab.addModifier("quest");
    tab.removeModifier("other");
    tab.removeModifier("quest");
    EXPECT_EQ(listener.log, (std::vector<std::string>{"+quest", "-quest"}));
    // The tab was given the listener's address, and the listener is destroyed before the tab at
    // the end of the test, so it has to leave first.
    tab.removeListener(&listener);

    int calls = 0;
    Tab counted = plainTab("b", &calls);
    const Tab copy = counted;
    PageView* page = counted.getPage(PageContext());
    // The copy was taken before the page existed and still gives the same page, so copies share
    // it. The level 1 in this context makes no new page, since one was already made with the first
    // context.
    EXPECT_EQ(copy.getPage(PageContext{nullptr, nullptr, 1, nullptr}), page);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(page->getTab(), counted);

    int empties = 0;
    Tab none("c", "", "", [&empties](const Tab&, PageContext) -> PageView* {
        ++empties;
        return nullptr;
    });
    EXPECT_EQ(none.getPage(PageContext()), nullptr);
    EXPECT_EQ(none.getPage(PageContext()), nullptr);
    // A null result is not remembered: two requests, two calls. A made page is remembered, so the
    // counter above stays at 1.
    EXPECT_EQ(empties, 2);
    EXPECT_EQ(Tab("d", "", "", PageFactory()).getPage(PageContext()), nullptr);
}

TEST_F(WindowTest, TheTabBarPutsDividersBetweenButtonsAndWraps)
{
    auto* bar = vhui::makeWidget<TabBarWidget>();
    std::vector<std::string> selected;
    bar->setOnTabSelected([&selected](const Tab& tab) { selected.push_back(tab.getId()); });
    bar->addTab(plainTab("a"));
    EXPECT_EQ(bar->getRow()->getChildrenWidgets().size(), 1u);
    bar->addTab(plainTab("b"));
    bar->addTab(plainTab("c"));
    // The row holds n buttons and n - 1 dividers: 1 child for one tab, 3 + 2 = 5 for three.
    EXPECT_EQ(bar->getRow()->getChildrenWidgets().size(), 5u);
    EXPECT_EQ(bar->getButton(1)->getId(), "b_button");

    // Nothing is selected yet, and going back from there lands on the last tab, 2. Next then wraps
    // from 2 to 0.
    bar->selectPrevious();
    EXPECT_EQ(bar->getSelectedIndex(), 2);
    bar->selectNext();
    EXPECT_EQ(bar->getSelectedIndex(), 0);
    bar->selectPrevious();
    bar->selectIndex(2);
    // Four calls give three reports: the second selectPrevious() already went to 2, so
    // selectIndex(2) changes nothing and stays silent.
    EXPECT_EQ(selected, (std::vector<std::string>{"c", "a", "c"}));
    EXPECT_TRUE(bar->getButton(2)->isSelected());
    EXPECT_FALSE(bar->getButton(0)->isSelected());
    // Selected before the first layout: scale and opacity set at once.
    EXPECT_FLOAT_EQ(bar->getButton(2)->getContentNode()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(bar->getButton(0)->getContentNode()->getScale(), 0.75f);
}

TEST_F(WindowTest, ABarWithOneTabHidesTheShoulderGlyphs)
{
    vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeController);
    auto* bar = vhui::makeWidget<TabBarWidget>();
    bar->addTab(plainTab("only"));
    bar->selectIndex(0);
    bar->measure(800, 100);
    bar->layout(cocos2d::Rect(0, 0, 800, 100));
    EXPECT_EQ(bar->getLeftGlyph()->getVisibility(), glimmerix::ui::Hidden);
    EXPECT_EQ(bar->getRightGlyph()->getVisibility(), glimmerix::ui::Hidden);
    auto* two = vhui::makeWidget<TabBarWidget>();
    two->addTab(plainTab("a"));
    two->addTab(plainTab("b"));
    // The bar follows the mode after it was built, so both directions are checked without a new
    // layout. The mode belongs to a shared manager, and the test ends by setting ModeNone for
    // those that follow.
    vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeDesktop);
    EXPECT_EQ(two->getLeftGlyph()->getVisibility(), glimmerix::ui::Hidden);
    vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeController);
    EXPECT_EQ(two->getLeftGlyph()->getVisibility(), glimmerix::ui::Visible);
    vhui::VHControllerManager::getInstance()->setControlMode(vhui::VHControllerManager::ModeNone);
}

TEST_F(WindowTest, PathsAreOutermostFirstAndAnUnknownIdOpensNothing)
{
    const std::vector<Tab> sub{plainTab("sub_a"), plainTab("sub_b")};
    WindowBaseWidget* window = WindowBaseWidget::create(
        PageContext(), {plainTab("plain"), Tab("cat", "", "T_CAT", makeTabbedPageFactory(sub))});
    EXPECT_EQ(window->getPageContext().window, window);
    // An empty path and an unknown id both return false and leave the window without a page, so a
    // caller can still try another path afterwards, as the next lines do.
    EXPECT_FALSE(window->openTabPath({}));
    EXPECT_FALSE(window->openTabPath({"nothing"}));
    EXPECT_EQ(window->getCurrentPage(), nullptr);
    EXPECT_TRUE(window->openTabPath({"cat", "sub_b"}));
    EXPECT_EQ(window->getTabBar()->getSelectedIndex(), 1);
    EXPECT_EQ(window->getPath(), (PageReference{"cat", "sub_b"}));
    auto* tabbed = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(tabbed, nullptr);
    // The level counts the depth of nesting: 0 for a page of the window itself, 1 for a page
    // inside that one. The window pointer is handed down unchanged.
    EXPECT_EQ(tabbed->getCurrentPage()->getPageContext().level, 1);
    EXPECT_EQ(tabbed->getPageContext().level, 0);
    EXPECT_EQ(tabbed->getCurrentPage()->getPageContext().window, window);
    // The tab plain has no sub-tabs, so the rest of the path is dropped and the call still
    // succeeds.
    EXPECT_TRUE(window->openTabPath({"plain", "ignored"}));
    EXPECT_EQ(window->getPath(), (PageReference{"plain"}));
}

TEST_F(WindowTest, SoundsCommandsAndTheClosedPath)
{
    const std::vector<Tab> sub{plainTab("sub_a"), plainTab("sub_b")};
    WindowBaseWidget* window = WindowBaseWidget::create(
        PageContext(), {Tab("cat", "", "T_CAT", makeTabbedPageFactory(sub)), plainTab("b"), plainTab("c")});
    // Starts with an id that none of the window's tabs has, so the last check also proves that the
    // callback ran.
    PageReference closed{"none"};
    window->setOnClosed([&closed](PageReference path) { closed = std::move(path); });
    window->addCloseCommand("menu.options");
    // Chosen before the first layout: no switch sound.
    ASSERT_TRUE(window->openTabPath({"cat", "sub_b"}));
    stack->push(window);
    layoutStack();
    EXPECT_EQ(count(WindowBaseWidget::SwitchSound), 0);
    EXPECT_EQ(count(WindowBaseWidget::PopupSound), 1);
    EXPECT_EQ(window->getTabBar()->getSelectedIndex(), 0);

    Event event;
    EXPECT_EQ(window->processCommand("tab.previous", event), Command::Handled);
    EXPECT_EQ(window->getTabBar()->getSelectedIndex(), 2);
    EXPECT_EQ(count(WindowBaseWidget::SwitchSound), 1);
    EXPECT_EQ(window->processCommand("tab.next", event), Command::Handled);
    EXPECT_EQ(window->getTabBar()->getSelectedIndex(), 0);
    EXPECT_EQ(window->processCommand("menu.unknown", event), Command::Refused);

    EXPECT_EQ(window->processCommand("menu.options", event), Command::Handled);
    // Closing may take time: five steps of 0.1 s give it half a second before the stack is
    // checked.
    for (int i = 0; i < 5; ++i) {
        step(0.1f);
    }
    EXPECT_TRUE(stack->getStates().empty());
    // The window went from cat to c and back in between. The path still ends in sub_b, because the
    // page of cat was kept with its own selection.
    EXPECT_EQ(closed, (PageReference{"cat", "sub_b"}));
}

TEST_F(WindowTest, OneTabIgnoresTabCommandsAndNoTabSelectsNothing)
{
    WindowBaseWidget* single = WindowBaseWidget::create(PageContext(), {plainTab("only")});
    stack->push(single);
    layoutStack();
    Event event;
    // Handled and not Refused, although nothing changes: the window takes the tab commands even
    // with nothing to switch to, as the empty one below shows with -1 selected.
    EXPECT_EQ(single->processCommand("tab.next", event), Command::Handled);
    EXPECT_EQ(single->getTabBar()->getSelectedIndex(), 0);
    EXPECT_EQ(count(WindowBaseWidget::SwitchSound), 0);
    single->close();
    step(0.5f);

    WindowBaseWidget* empty = WindowBaseWidget::create(PageContext(), {});
    stack->push(empty);
    layoutStack();
    EXPECT_EQ(empty->getTabBar()->getSelectedIndex(), -1);
    EXPECT_EQ(empty->getCurrentPage(), nullptr);
    EXPECT_EQ(empty->processCommand("tab.previous", event), Command::Handled);
}

TEST_F(WindowTest, AFactoryWithoutAPageEmptiesTheContent)
{
    Tab none("none", "", "T_NONE", [](const Tab&, PageContext) -> PageView* { return nullptr; });
    WindowBaseWidget* window = WindowBaseWidget::create(PageContext(), {plainTab("a"), none});
    stack->push(window);
    layoutStack();
    auto* first = dynamic_cast<TestPage*>(window->getCurrentPage());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window->getContentFrame()->getContent(), first);
    // The old page has to leave the frame even though none takes its place; otherwise the page of
    // a would stay in view under the other tab.
    window->getTabBar()->selectIndex(1);
    EXPECT_EQ(window->getCurrentPage(), nullptr);
    EXPECT_EQ(window->getContentFrame()->getContent(), nullptr);
    EXPECT_EQ(first->hiddenCount, 1);
    // The path follows the shown page and not the selected button, so it is empty here.
    EXPECT_TRUE(window->getPath().empty());
}

TEST_F(WindowTest, TheCloseButtonHidesWhileTheGamepadIsInUse)
{
    WindowBaseWidget* window = WindowBaseWidget::create(PageContext(), {plainTab("a")});
    auto* manager = vhui::VHControllerManager::getInstance();
    manager->setControlMode(vhui::VHControllerManager::ModeController);
    EXPECT_EQ(window->getCloseButton()->getVisibility(), glimmerix::ui::Hidden);
    manager->setControlMode(vhui::VHControllerManager::ModeDesktop);
    EXPECT_EQ(window->getCloseButton()->getVisibility(), glimmerix::ui::Visible);
    manager->setControlMode(vhui::VHControllerManager::ModeNone);

    stack->push(window);
    layoutStack();
    window->getCloseButtonCore()->processCommand(Command::Action, Event::shared());
    step(0.5f);
    EXPECT_TRUE(stack->getStates().empty());
}

struct OpenedLog : glimmerix::ui::UiListener {
    void onViewOpened(const std::string& id, glimmerix::ui::UiView*) override { ids.push_back(id); }
    std::vector<std::string> ids;
};

TEST_F(WindowTest, TheDeferredViewOpenedReportKeepsItsPageAlive)
{
    // Clears reports queued before this test, so that they do not end up in the log.
    qvutil::processMainThreadQueue();
    OpenedLog log;
    glimmerix::ui::UiManager::getInstance()->addListener(&log);
    {
        WindowBaseWidget* window = WindowBaseWidget::create(PageContext(), {plainTab("a")});
        // The window is on no stack, so this reference keeps it until the release() below. After
        // that and the pool's drain, the page lives on through the queued report.
        window->retain();
        // Not on a stack: the report waits for the next pass of the main-thread queue.
        ASSERT_TRUE(window->openTabPath({"a"}));
        EXPECT_TRUE(log.ids.empty());
        window->release();
        drainPool();
    }
    // Window, tab and page are gone but for the queued report's reference.
    qvutil::processMainThreadQueue();
    EXPECT_EQ(log.ids, (std::vector<std::string>{"a_page"}));
    // The manager knows log by its address, so this local has to be taken out before it goes.
    glimmerix::ui::UiManager::getInstance()->removeListener(&log);
}

TEST_F(WindowTest, APageKeptPastItsWindowTakesFocusChangesWithoutTheWindow)
{
    qvutil::processMainThreadQueue();
    PageContentWidget* panel = nullptr;
    {
        // Not on a stack: the tabbed page's report is queued and keeps it (and its list panel,
        // which glows while its focused sub-tab button has the focus).
        WindowBaseWidget* window = WindowBaseWidget::create(
            PageContext(), {Tab("cat", "", "T_CAT", makeTabbedPageFactory({plainTab("a"), plainTab("b")}))});
        ASSERT_TRUE(window->openTabPath({"cat", "a"}));
        auto* tabbed = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
        ASSERT_NE(tabbed, nullptr);
        // A plain pointer into the tabbed page, valid as long as the queued report keeps that
        // page. The last processMainThreadQueue() lets it go, so panel must not be used after that
        // call.
        panel = tabbed->getListPanel();
        ASSERT_TRUE(panel->isGlowing());
        drainPool();
    }
    // The window is gone; a focus change elsewhere stops the glow without reaching it.
    auto* elsewhere = uitest::Probe::make(10, 10);
    elsewhere->setFocusable(true);
    scene->addChild(elsewhere);
    // Takes the focus from the sub-tab button after its window was destroyed: the panel gets the
    // change and must manage without a window.
    elsewhere->focus(glimmerix::ui::FocusNone);
    EXPECT_FALSE(panel->isGlowing());
    qvutil::processMainThreadQueue();
}

} // namespace
