// The event list: tickets grouped by kind with their count, the order by severity (newer first at
// equal severity) or by age, the age texts, the kinds the list leaves out, the factory's message
// page when nothing is listed, and switching the order without building rows anew.
#include "ui/pages/TicketListPage.h"

#include "ui/pages/TicketFilterPopupWidget.h"
#include "ui/toolkit/controls/CheckBoxWidget.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "game/quests/QuestTickets.h"
#include "tests/support/game/TestGame.h"
#include "ui/framework/UiManager.h"
#include "ui/window/SimpleMessagePage.h"
#include "ui/window/Tab.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using vhui::TicketListPage;

// Builds tickets of made-up kinds, posts them to a game's ticket centre and checks what the event
// list makes of them. Posting also moves the centre's clock, so the order and ages of the posts
// decide the times the groups carry. The grouping, the two comparators and the text helpers are
// static and tested directly; the page itself comes from its factory through a tab, as the factory
// picks between the list and the message page. The director has to be running before a page is
// made and must outlive the tabs that hold the pages.
class Kind : public game::TicketInfo {
public:
    Kind(std::string key, int severity, int types = game::TicketTypes::Default)
        : game::TicketInfo(severity, types), key(std::move(key))
    {
    }
    // The object is its own subject, so two kinds differ in subject even when their severity and
    // types are equal.
    const void* getSubject() const override { return this; }
    std::string getKey() const override { return key; }
    std::string getTitle() const override { return "T_" + key; }
    std::string key;
};

// Carries no state: the fixture's senders differ only by address, which is enough for one kind
// posted by three of them to count as three entries.
struct Sender : game::ITicketSender {};

TEST(TicketListPage, AgesShowSecondsBelowAMinuteElseRoundedMinutes)
{
    // The switch to minutes looks at the unrounded seconds, so 59.6 is still below a minute and
    // rounds to "60s". Minutes round half up: 89 / 60 = 1.48 gives 1, 90 / 60 = 1.5 gives 2 and
    // 150 / 60 = 2.5 gives 3.
    const std::pair<float, const char*> cases[] = {{0.0f, "0s"},   {59.4f, "59s"}, {59.6f, "60s"},
                                                   {60.0f, ">1m"}, {89.0f, ">1m"}, {90.0f, ">2m"},
                                                   {150.0f, ">3m"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TicketListPage::ageText(seconds), text) << seconds;
    }
}

struct TicketListPageTest : ::testing::Test {
    TicketListPageTest()
    {
        director = cocos2d::Director::getInstance();
        director->updateWinSize(cocos2d::Size(1280, 720));
        // The UI manager is a singleton, so focus left by an earlier test would otherwise carry
        // over into this one.
        glimmerix::ui::UiManager::getInstance()->setFocusedWidget(nullptr);
        director->runWithScene(cocos2d::Scene::create());
        // runWithScene() only queues the scene; one pass of the main loop with no time elapsed
        // makes it the running one.
        director->mainLoop(0.0f);
    }
    ~TicketListPageTest() override
    {
        // The pages go while the director still exists; left to the member's own destructor they
        // would go after it. The pool is cleared before the director is destroyed, to free what
        // the pages left there, and again for what the shutdown itself releases.
        tabs.clear();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        cocos2d::Director::destroyInstance();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
        qvutil::Localization::clear();
    }
    void post(Sender& sender, const std::shared_ptr<game::TicketInfo>& kind, float age)
    {
        game.getTicketCenter()->postTicket(&sender, kind);
        // Advances the whole centre, so the age is added to the new ticket and to the ones posted
        // before it.
        game.getTicketCenter()->update(age);
    }
    vhui::window::PageView* make()
    {
        tabs.emplace_back("ticket_list", "", "TicketList", vhui::TicketListPageFactory());
        // Answers the base type because the factory may give either page; callers cast to the one
        // they expect.
        return tabs.back().getPage(vhui::window::PageContext{nullptr, nullptr, 0, &game});
    }
    static std::vector<std::string> keys(const std::vector<TicketListPage::GroupedTicketList>& groups)
    {
        std::vector<std::string> result;
        for (const auto& group : groups) {
            // Writes a group as key, "x" and number of entries, so three hungry tickets read
            // "hungryx3".
            result.push_back(group.ticket->getKey() + "x" + std::to_string(group.entries.size()));
        }
        return result;
    }

    cocos2d::Director* director = nullptr;
    gametest::TestGameInstance game;
    std::vector<vhui::window::Tab> tabs;
    Sender a, b, c, d;
};

TEST_F(TicketListPageTest, GroupsByKindAndSortsBySeverityThenNewestOrByAge)
{
    auto fire = std::make_shared<Kind>("fire", 4);
    auto hungry = std::make_shared<Kind>("hungry", 3);
    auto built = std::make_shared<Kind>("built", 1);
    // As severe as the fire ticket, so only its type can be what keeps it out of the groups.
    auto hidden = std::make_shared<Kind>("hidden", 4, game::TicketTypes::Notification);
    post(a, hungry, 50.0f); // every later post ages it further
    post(b, hungry, 10.0f);
    post(c, hungry, 5.0f);
    post(a, built, 1.0f);
    post(d, hidden, 0.0f);
    post(a, fire, 2.0f);
    auto groups = TicketListPage::groupTickets(*game.getTicketCenter());
    EXPECT_EQ(keys(groups), (std::vector<std::string>{"hungryx3", "builtx1", "firex1"}))
        << "in the centre's order";
    // The three hungry tickets have reached 50 + 10 + 5 + 1 + 0 + 2 = 68, 18 and 8 seconds; the
    // group carries the smallest. Built stands at 3 and fire at 2, which gives the order by time
    // below.
    EXPECT_FLOAT_EQ(groups[0].time, 5.0f + 1.0f + 2.0f) << "the newest of the kind";

    std::sort(groups.begin(), groups.end(), &TicketListPage::bySeverity);
    EXPECT_EQ(keys(groups), (std::vector<std::string>{"firex1", "hungryx3", "builtx1"}));
    std::sort(groups.begin(), groups.end(), &TicketListPage::byTime);
    EXPECT_EQ(keys(groups), (std::vector<std::string>{"firex1", "builtx1", "hungryx3"}));

    // At equal severity the newer kind comes first.
    auto older = std::make_shared<Kind>("older", 3);
    // Both have severity 3 and the older one is put first, so the sort has to swap them by their
    // times, 30 and 8.
    std::vector<TicketListPage::GroupedTicketList> equal = {{older, {}, 30.0f}, {hungry, {}, 8.0f}};
    std::sort(equal.begin(), equal.end(), &TicketListPage::bySeverity);
    EXPECT_EQ(equal.front().ticket, hungry);
}

TEST_F(TicketListPageTest, NothingListedGivesTheMessagePageAndSortingOnlySwitchesTheLists)
{
    // The centre does hold a ticket here, so an empty list must come from filtering by type and
    // not from counting tickets.
    post(a, std::make_shared<Kind>("hidden", 4, game::TicketTypes::Notification), 0.0f);
    EXPECT_FALSE(TicketListPage::hasListedTickets(&game));
    EXPECT_NE(dynamic_cast<vhui::SimpleMessagePage*>(make()), nullptr);

    post(b, std::make_shared<Kind>("hungry", 3), 0.0f);
    post(c, std::make_shared<Kind>("fire", 4), 0.0f);
    // A second tab is needed: the factory chooses the page when it is made, and the first tab's
    // page is the message.
    auto* page = dynamic_cast<TicketListPage*>(make());
    ASSERT_NE(page, nullptr);
    // Both orders have their rows from the start, one per kind, which is why switching only has to
    // change visibility.
    EXPECT_EQ(page->getSeverityColumns()->getRows().size(), 2u);
    EXPECT_EQ(page->getTimeColumns()->getRows().size(), 2u);
    EXPECT_EQ(page->getSeverityList()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_NE(page->getTimeList()->getVisibility(), glimmerix::ui::Visible);

    page->setSortMode(0);
    EXPECT_EQ(page->getSortMode(), 0) << "already sorted by severity";
    // There is no mode 7; the request is ignored and the current order stays.
    page->setSortMode(7);
    EXPECT_EQ(page->getSortMode(), 0);
    page->setSortMode(1);
    EXPECT_EQ(page->getSeverityList()->getVisibility(), glimmerix::ui::Collapsed);
    EXPECT_EQ(page->getTimeList()->getVisibility(), glimmerix::ui::Visible);
    page->setSortMode(0);
    EXPECT_EQ(page->getSeverityList()->getVisibility(), glimmerix::ui::Visible);
    EXPECT_EQ(page->getSeverityColumns()->getRows().size(), 2u) << "no rows built anew";
}

TEST(TicketListPage, ReferencesAreCutIntoAMenuPathRepeatingTheRest)
{
    struct Case {
        const char* reference;
        const char* where;
        vhui::window::PageReference path;
    };
    // The first part goes to the second argument and the rest fill a path of three, the last part
    // repeated as needed: "ingame/cat_quests" leaves one part, used three times, while four parts
    // need no repeat. Without a slash the single part serves as both.
    const Case cases[] = {
        {"ingame/cat_research/research_military",
         "ingame",
         {"cat_research", "research_military", "research_military"}},
        {"ingame/cat_quests", "ingame", {"cat_quests", "cat_quests", "cat_quests"}},
        {"options/cat_helppage/help_taxes/part2", "options", {"cat_helppage", "help_taxes", "part2"}},
        {"elsewhere", "elsewhere", {"elsewhere", "elsewhere", "elsewhere"}},
    };
    for (const Case& c : cases) {
        std::string where;
        EXPECT_EQ(TicketListPage::TicketRowEntryWidget::referencePath(c.reference, where), c.path)
            << c.reference;
        EXPECT_EQ(where, c.where);
    }
}

TEST_F(TicketListPageTest, RowsOfferTheReferenceTheQuestOrNothing)
{
    auto reference = std::make_shared<game::QuestCustomTicketInfo>();
    reference->title = "T_HINT";
    reference->reference = "ingame/cat_quests";
    post(a, reference, 1.0f);
    // Posted without moving the clock; the row's action depends on what the ticket refers to and
    // not on its age.
    game.getTicketCenter()->postTicket(&b, game::QuestNewTicket::getTicketInfo());
    post(c, std::make_shared<Kind>("plain", 2), 1.0f);
    auto* page = dynamic_cast<TicketListPage*>(make());
    ASSERT_NE(page, nullptr);
    std::map<std::string, std::string> actions;
    for (const auto& row : page->getSeverityColumns()->getRows()) {
        auto* entry = dynamic_cast<TicketListPage::TicketRowEntryWidget*>(row.rowWidget.get());
        ASSERT_NE(entry, nullptr);
        // Keyed by title, so the checks don't depend on the order of the rows.
        actions[entry->getGroup().ticket->getTitle()] = entry->getActionText();
    }
    EXPECT_EQ(actions["T_HINT"], "T_ENCYCLOPEDIA_JUMPTO");
    EXPECT_EQ(actions["T_GAME_QUEST_NEW"], "T_MENU_ACTIONS_JUMP_TO_QUEST");
    EXPECT_EQ(actions["T_plain"], "");
}

TEST_F(TicketListPageTest, TheFilterHasARowPerSeverityAndWithoutAGameStoresNothing)
{
    EXPECT_EQ(vhui::TicketFilterPopupWidget::ticketSeveritySettingKey(3), "tickets.show.warnings");
    EXPECT_EQ(vhui::TicketFilterPopupWidget::ticketSeverityTextKey(1), "T_EVENTS_FILTERS_SHOW_POSITIVE");
    // A severity without a filter text answers an empty key.
    EXPECT_EQ(vhui::TicketFilterPopupWidget::ticketSeverityTextKey(5), "");
    vhui::TicketFilterPopupWidget* popup = vhui::TicketFilterPopupWidget::create(nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->getTable()->getRows().size(), 5u);
    vhui::CheckBoxWidget* warnings = popup->getCheckBox(3);
    ASSERT_NE(warnings, nullptr);
    EXPECT_FALSE(warnings->isChecked()) << "no game: the initial state";
    warnings->setChecked(true);
    // The popup was given no game, so ticking the box has nowhere to store the setting and the
    // fixture's own game keeps an empty property.
    EXPECT_TRUE(game.getProperties().getString("tickets.show.warnings").empty());
}

} // namespace
