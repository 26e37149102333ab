// The in-game and events menus as windows on a UI stack: the remembered page across openings and
// the page a running step names, the hidden category shortcuts, wrapping tab commands, the close
// command, the tabs' ids, icons and titles, and the events menu's one tab in a smaller window
// without bars.
#include "framework/l10n/Localization.h"
#include "tests/game/quests/QuestFixtures.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/menus/EventsMenu.h"
#include "ui/menus/IngameMenu.h"
#include "ui/window/PageContentTabbedWidget.h"
#include "ui/window/SimpleMessagePage.h"
#include "ui/window/TabBarWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace {

using namespace windowtest;
namespace Command = glimmerix::ui::Command;

// Drives the in-game and events menus through page paths and named commands, on a live UI stack. A
// test pushes a window with open, moves about in it with commands or openTabPath, and ends it with
// close, which also demands that the stack is empty. Windows need scheduler time to come and go,
// so settle follows each push and each close. The tests share lastIngameMenuPage, a variable
// outside the fixture that closing the in-game menu writes, so its value has to be set or emptied
// before a test relies on it.
class MenuWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The remembered page survives from one test to the next, so it is emptied here. Otherwise
        // the first opening of a test would start at the page another test left.
        lastIngameMenuPage.clear();
    }
    void TearDown() override
    {
        // The windows go first and get their time to leave, while the stack and the scheduler of
        // the base fixture still exist. The base TearDown therefore comes last.
        stack->removeAll();
        settle();
        // Texts are shared by the whole process; the one added for the tab titles must not reach
        // the next test.
        qvutil::Localization::clear();
        WindowTest::TearDown();
    }
    void settle()
    {
        // Six steps of 0.1 s advance the scheduler by 0.6 s, in small steps as frames would, not
        // in one jump.
        for (int i = 0; i < 6; ++i) {
            step(0.1f);
        }
    }
    WindowBaseWidget* open(PageReference path)
    {
        // The default PageContext carries no game, so pages opened this way have to manage without
        // one.
        WindowBaseWidget* window = createIngameMenuFor(PageContext(), std::move(path));
        stack->push(window);
        layoutStack();
        settle();
        return window;
    }
    void close(WindowBaseWidget* window)
    {
        glimmerix::ui::Event event;
        // The command has to be Handled by the window itself. The state leaves the stack only with
        // the time settle gives it, hence the check for an empty stack after that.
        EXPECT_EQ(window->processCommand(IngameMenuCloseCommand, event), Command::Handled);
        settle();
        EXPECT_TRUE(stack->getStates().empty());
    }
    // Games that outlive the windows and pages made for them (released with the stack's pool).
    std::vector<std::unique_ptr<questtest::QuestGame>> games;

    static std::string selectedCategory(WindowBaseWidget* window)
    {
        // A negative index means that no tab is selected. It gives an empty id here, because it
        // must not be used to index the tabs.
        const int index = window->getTabBar()->getSelectedIndex();
        return index < 0 ? "" : window->getTabBar()->getTabs()[size_t(index)].getId();
    }
};

TEST_F(MenuWindowsTest, TheMenuReopensAtThePageLeftAndStartsAtTheQuests)
{
    // The remembered page is empty after SetUp, so this opening shows the default category.
    WindowBaseWidget* window = open(lastIngameMenuPage);
    EXPECT_EQ(window->getId(), IngameMenuId);
    EXPECT_EQ(selectedCategory(window), "cat_quests");
    EXPECT_EQ(window->getHeader()->getVisibility(), glimmerix::ui::Collapsed);
    // A path names the category first and its sub-tab second. Closing has to store both parts,
    // which the second opening then uses.
    ASSERT_TRUE(window->openTabPath({"cat_research", "research_population"}));
    close(window);
    EXPECT_EQ(lastIngameMenuPage, (PageReference{"cat_research", "research_population"}));

    window = open(lastIngameMenuPage);
    EXPECT_EQ(window->getPath(), (PageReference{"cat_research", "research_population"}));
    // An id that names no sub-tab leaves the category's selection as it is.
    window->openTabPath({"cat_research", "nothing"});
    EXPECT_EQ(window->getPath(), (PageReference{"cat_research", "research_population"}));
    close(window);
    // The quest list reports its own selection after its category.
    window = open({"cat_quests"});
    close(window);
    // The path given had one part, yet two are stored: without a game the quest list has the
    // single entry "no_quest", and that is its selection.
    EXPECT_EQ(lastIngameMenuPage, (PageReference{"cat_quests", "no_quest"}));
}

// Greenmeadow's first step says "Claim your reward under Quests", and the bar chart opened on the
// military page used last. Opened without a path, the menu shows the page a running step of the
// story names: the quest list at the step whose reward waits for its claim, or the category or
// page the step waits to see; side quests and views of other windows leave the remembered page.
TEST_F(MenuWindowsTest, WithoutAPathTheMenuOpensOnThePageARunningStepNames)
{
    // One row of the table: quests is placed inside a single group, met is null when no flag has
    // to be set, and opened and shown differ when a path names just a category.
    struct Case {
        const char* name;
        std::string quests;
        // The test flag to reach, making its quest met.
        const char* met;
        PageReference opened;
        // The window's page then.
        PageReference shown;
    };
    const PageReference remembered{"cat_military", "military_overview"};
    const Case cases[] = {
        {"a step met, its reward waiting",
         R"(<quest id="FIRST" title="T_Q" isKeyQuest="true" start="instant">
              <objectives><test-flag name="built"/></objectives></quest>)",
         "built",
         {"cat_quests", "FIRST"},
         {"cat_quests", "FIRST"}},
        {"a step waiting for a page",
         R"(<quest id="TAXES" title="T_Q" isKeyQuest="true" start="instant">
              <objectives><ui-view-opened id="taxes"/></objectives></quest>)",
         nullptr,
         {"cat_happiness_finances", "taxes"},
         {"cat_happiness_finances", "taxes"}},
        {"a step waiting for a category",
         R"(<quest id="RESEARCH" title="T_Q" isKeyQuest="true" start="instant">
              <objectives><ui-view-opened id="cat_research"/></objectives></quest>)",
         nullptr,
         {"cat_research"},
         {"cat_research", "research_overview"}},
        {"a side quest and a step of another window",
         R"(<quest id="SIDE" title="T_Q" start="instant">
              <objectives><ui-view-opened id="warehouses"/></objectives></quest>
            <quest id="MET_SIDE" title="T_Q" start="instant">
              <objectives><test-flag name="side"/></objectives></quest>
            <quest id="BUILD" title="T_Q" isKeyQuest="true" start="instant">
              <objectives><ui-view-opened id="build_menu"/></objectives></quest>)",
         "side", remembered, remembered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a game of its own, held by pointer, so that growing the vector does not
        // move the games that earlier windows were given.
        games.push_back(std::make_unique<questtest::QuestGame>("<questdb><group id=\"g\">" + c.quests +
                                                               "</group></questdb>"));
        questtest::QuestGame& quests = *games.back();
        ASSERT_TRUE(quests.loaded);
        // The quests start before the flag is looked up, because find has to return the tracker of
        // a running objective.
        quests.handler().startInstantQuests();
        if (c.met) {
            ASSERT_NE(questtest::TestTracker::find(c.met), nullptr);
            questtest::TestTracker::find(c.met)->set(true);
        }
        // Set anew for each case, since closing the window of the case before has overwritten it.
        // After the research case, for example, it would hold "cat_research" and
        // "research_overview".
        lastIngameMenuPage = remembered;
        // The choice of the page is checked apart from the window. For the category case it is
        // {"cat_research"} alone, and the window then adds "research_overview", the sub-tab it
        // selects.
        EXPECT_EQ(getIngameMenuOpeningPage(&quests.game), c.opened);
        WindowBaseWidget* window = createIngameMenuFor(PageContext{nullptr, nullptr, 0, &quests.game},
                                                       getIngameMenuOpeningPage(&quests.game));
        stack->push(window);
        layoutStack();
        settle();
        EXPECT_EQ(window->getPath(), c.shown);
        close(window);
    }
    // Without a game there are no quests to ask, so the remembered page is the answer, whatever
    // the last case left in it.
    EXPECT_EQ(getIngameMenuOpeningPage(nullptr), lastIngameMenuPage);
}

TEST_F(MenuWindowsTest, CategoryKeysSwitchCategoriesKeepingTheirSubTabsAndTabsWrap)
{
    WindowBaseWidget* window = open({});
    glimmerix::ui::Event event;
    // The order differs from that of the tabs, so a command that merely moved one tab on would not
    // pass.
    const std::pair<const char*, const char*> keys[] = {{"menu.ingame.trade", "cat_stock"},
                                                        {"menu.ingame.towninfo", "cat_statistics"},
                                                        {"menu.ingame.happiness", "cat_happiness_finances"},
                                                        {"menu.ingame.military", "cat_military"},
                                                        {"menu.ingame.research", "cat_research"},
                                                        {"menu.ingame.quests", "cat_quests"}};
    for (const auto& [command, category] : keys) {
        // Handled is not demanded here; it is enough that the window does not refuse the command.
        EXPECT_NE(window->processCommand(command, event), Command::Refused) << command;
        EXPECT_EQ(selectedCategory(window), category) << command;
        // The entry must exist before at() reads it in the next check. The action is registered
        // but not visible, which is what keeps the shortcut hidden.
        ASSERT_TRUE(window->getActions().count(command));
        EXPECT_FALSE(window->getActions().at(command).isVisible());
    }
    window->processCommand("menu.ingame.trade", event);
    // No sub-tab of this category was chosen before, so its default "warehouses" is selected.
    EXPECT_EQ(window->getPath(), (PageReference{"cat_stock", "warehouses"}));
    window->openTabPath({"cat_stock", "tradelog"});
    // Leaving for the quests and coming back must find "tradelog" still selected, not the default
    // again.
    window->processCommand("menu.ingame.quests", event);
    window->processCommand("menu.ingame.trade", event);
    EXPECT_EQ(window->getPath(), (PageReference{"cat_stock", "tradelog"}));

    window->processCommand("menu.ingame.military", event);
    // Military is the last of the six tabs, index 5, so the next one wraps to index 0, the quests.
    // The previous one from index 0 wraps back to 5.
    window->processCommand("tab.next", event);
    EXPECT_EQ(selectedCategory(window), "cat_quests");
    window->processCommand("tab.previous", event);
    EXPECT_EQ(selectedCategory(window), "cat_military");
    // A command that belongs to another menu is refused, not swallowed by this window.
    EXPECT_EQ(window->processCommand("menu.build", event), Command::Refused);
}

TEST_F(MenuWindowsTest, TabsCarryTheirIdsIconsAndTitles)
{
    // Added before the window is built, so that the text is there when the titles are made.
    qvutil::Localization::addText("T_STATISTIC_MENU_CATEGORY_MILITARY", "Military");
    WindowBaseWidget* window = open({"cat_research", "research_military"});
    const auto& tabs = window->getTabBar()->getTabs();
    const std::vector<std::string> ids{"cat_quests",   "cat_stock",      "cat_happiness_finances",
                                       "cat_research", "cat_statistics", "cat_military"};
    // Stops the test on a wrong count, because the loop and the checks below index up to tabs[5].
    ASSERT_EQ(tabs.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(tabs[i].getId(), ids[i]);
        // A button's id is its tab's id with a suffix, so "cat_quests" has the button
        // "cat_quests_button".
        EXPECT_EQ(window->getTabBar()->getButton(int(i))->getId(), ids[i] + "_button");
    }
    EXPECT_EQ(tabs[0].getBackground(), "ingame_menu_background_quest.png");
    EXPECT_EQ(tabs[5].getTitle(), "Military");
    // A category is itself a tabbed page: the window's current page is the category, and the
    // category's current page is the sub-tab.
    auto* research = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
    ASSERT_NE(research, nullptr);
    EXPECT_EQ(research->getId(), "cat_research");
    EXPECT_EQ(research->getCurrentPage()->getId(), "research_military");
    EXPECT_EQ(research->getCurrentPage()->getTitle(), "Military");
    EXPECT_EQ(research->getEntries().size(), 5u);
    // The trade log's tab beside the trade guild's has a picture of its own.
    EXPECT_EQ(createTradeLogTab().getIcon(), "subcat_icon_description.png");
    EXPECT_NE(createTradeLogTab().getIcon(), createTradeGuildTab().getIcon());
    // The happiness, military and statistics sub-tabs show their pages, even without a game.
    const std::pair<const char*, const char*> built[] = {
        {"cat_statistics", "statistics_influences"},     {"cat_statistics", "statistics_towninfo"},
        {"cat_statistics", "statistics_buildings"},      {"cat_military", "military_supplies"},
        {"cat_military", "military_overview"},           {"cat_happiness_finances", "taxes"},
        {"cat_happiness_finances", "happiness_needs"},   {"cat_happiness_finances", "happiness_desires"},
        {"cat_happiness_finances", "happiness_overview"}};
    for (const auto& [category, page] : built) {
        ASSERT_TRUE(window->openTabPath({category, page})) << page;
        // Fetched again on each pass, because the path may have moved the window to another
        // category.
        auto* tabbed = dynamic_cast<PageContentTabbedWidget*>(window->getCurrentPage());
        ASSERT_NE(tabbed, nullptr);
        // The cast has to fail: a sub-tab that showed just a message would be a SimpleMessagePage.
        EXPECT_EQ(dynamic_cast<vhui::SimpleMessagePage*>(tabbed->getCurrentPage()), nullptr) << page;
        EXPECT_EQ(tabbed->getCurrentPage()->getId(), page);
    }
}

TEST_F(MenuWindowsTest, TheEventsMenuIsOneSmallTabWithoutBarsOrCloseCommand)
{
    WindowBaseWidget* window = createEventsMenuFor(PageContext());
    stack->push(window);
    layoutStack();
    settle();
    EXPECT_EQ(window->getId(), EventsMenuId);
    EXPECT_EQ(window->getWindowSize(), cocos2d::Size(720.0f, 480.0f));
    EXPECT_EQ(window->getTabBar()->getVisibility(), glimmerix::ui::Collapsed);
    EXPECT_EQ(window->getHeader()->getVisibility(), glimmerix::ui::Collapsed);
    ASSERT_EQ(window->getTabBar()->getTabs().size(), 1u);
    EXPECT_EQ(window->getTabBar()->getTabs()[0].getTitle(), "TicketList");
    EXPECT_EQ(window->getPath(), (PageReference{"ticket_list"}));
    glimmerix::ui::Event event;
    // With a single tab the step to the next one ends at the same tab, so the path stays.
    window->processCommand("tab.next", event);
    EXPECT_EQ(window->getPath(), (PageReference{"ticket_list"}));
    // The window refuses the command and stays on the stack, unlike the in-game menu with its
    // close command.
    EXPECT_EQ(window->processCommand("menu.eventsmenu", event), Command::Refused);
    EXPECT_FALSE(stack->getStates().empty());
    // Using the events menu must leave the in-game menu's remembered page as SetUp made it.
    EXPECT_TRUE(lastIngameMenuPage.empty());
}

} // namespace
