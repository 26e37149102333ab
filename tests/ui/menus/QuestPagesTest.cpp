// The quest list and quest page over a test game whose quests the test drives by hand: the time
// text, the done rule per operator, portrait names, the groups and their order, the claim (paid
// once, only while the handler still runs the tracker, a repeated quest claimable again), the
// claim button after switching tabs, the sections' timer and "or" rows, and the empty state.
#include "framework/l10n/Localization.h"
#include "game/instance/GameInstance.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "tests/game/quests/QuestFixtures.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/ui/window/WindowTestSupport.h"
#include "ui/framework/TableLayoutWidget.h"
#include "ui/menus/QuestListPage.h"
#include "ui/menus/QuestPage.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/UiSoundPlayer.h"
#include "ui/window/MenuWindowPattern.h"
#include "ui/window/SimpleMessagePage.h"

namespace {

using namespace windowtest;
using questtest::QuestGame;
using questtest::TestTracker;
using vhui::QuestListPage;
using vhui::QuestPage;

// Runs the quest list and its pages against real quest trackers, whose flags the tests set by
// name. A test calls start with a quest document, sets flags through TestTracker, builds the list
// with makeList and reaches a page with pageOf. The order matters, because makeList uses the
// context that start leaves behind and a flag can be found only once its quest has a tracker. The
// user profile, the save root and the sound player are shared by the process, so the fixture
// replaces them for each test.
const char* const Quests = R"(<questdb>
  <group id="g" avatar="avatar_mayor.png">
    <quest id="SIDE_A" title="T_SIDE_A" start="instant">
      <objectives><test-flag name="a" target="2"/></objectives>
      <rewards><xp value="50"/><xp value="25"/></rewards>
    </quest>
    <quest id="KEY" title="T_KEY" isKeyQuest="true" start="instant">
      <objectives><test-flag name="k" target="2"/></objectives>
    </quest>
    <quest id="SIDE_B" title="T_SIDE_B" start="instant">
      <objectives><test-flag name="b" target="2"/></objectives>
    </quest>
    <quest id="HIDDEN" title="T_HIDDEN" start="instant" visible="false">
      <objectives><test-flag name="h" target="2"/></objectives>
    </quest>
    <quest id="WAITING" title="T_WAITING" start="instant">
      <start_condition><test-flag name="never"/></start_condition>
    </quest>
  </group>
</questdb>)";

// Holds the game, the list and what they leave behind. Members are destroyed in reverse order, so
// keptTab goes before games and saveRoot goes last: pages end before their game, and the save
// folder outlives both.
class QuestPagesTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // A fresh profile from an empty save root: the claims count from zero whatever ran before.
        previousSaveRoot = qvutil::getLocationRoot(qvutil::SaveData);
        // The root changes before the old profile is dropped, so that the profile made next
        // belongs to the test's own folder.
        qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
        game::UserProfile::destroyInstance();
        // Sounds are noted by id instead of played, which lets a test count the claims that went
        // through. The lambda holds this fixture, so TearDown has to remove it.
        vhui::UiSoundPlayer::setPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override
    {
        vhui::UiSoundPlayer::setPlayer(nullptr);
        list = nullptr;
        // The test's profile is dropped while the save root still points to the test's folder;
        // only then does the old root return.
        game::UserProfile::destroyInstance();
        qvutil::setLocationRoot(qvutil::SaveData, previousSaveRoot);
        WindowTest::TearDown();
    }
    // A game that outlives the pages made for it.
    QuestGame& start(const std::string& document, const std::string& scenario = "")
    {
        // Held by pointer, so the reference returned stays valid when a later start adds another
        // game to the vector.
        games.push_back(std::make_unique<QuestGame>(document));
        QuestGame& g = *games.back();
        EXPECT_TRUE(g.loaded);
        // Set before the quests start. An empty scenario leaves the property unset.
        if (!scenario.empty()) {
            g.game.setProperty("scenario_id", scenario);
        }
        g.handler().startInstantQuests();
        // Replaces the context of an earlier start, so the next makeList shows the newest game.
        context = PageContext{nullptr, nullptr, 0, &g.game};
        return g;
    }
    QuestListPage* makeList()
    {
        const Tab tab("cat_quests", "", "Quests", makePageFactory<QuestListPage>());
        list = dynamic_cast<QuestListPage*>(tab.getPage(context));
        // The local tab ends with this method. The copy in the fixture stays, since list is a
        // plain pointer that owns nothing.
        keptTab = tab;
        // No window holds the list here, so the call that tells a page it is shown is made by
        // hand.
        list->onPageShown();
        return list;
    }
    QuestPage* pageOf(const std::string& id)
    {
        list->selectTabById(id);
        // Gives null when the current page is no quest page, as with the message shown when there
        // are no quests.
        return dynamic_cast<QuestPage*>(list->getCurrentPage());
    }
    // The strip's entries by kind: a tab button's id, "header", "divider", "gap" or "separator".
    std::vector<std::string> strip() const
    {
        std::vector<std::string> kinds;
        for (const auto& child : list->getTabList()->getChildrenWidgets()) {
            Widget* w = child.get();
            // The first match decides, so the order of these checks matters. A frame counts as a
            // gap only when it is empty; whatever matches nothing is called a divider.
            if (dynamic_cast<glimmerix::ui::ButtonWidget*>(w)) {
                kinds.push_back(w->getId());
            } else if (dynamic_cast<TabSeparatorWidget*>(w)) {
                kinds.push_back("separator");
            } else if (dynamic_cast<glimmerix::ui::TextWidget*>(w)) {
                kinds.push_back("header");
            } else if (dynamic_cast<glimmerix::ui::FrameWidget*>(w) &&
                       !dynamic_cast<glimmerix::ui::ContentWidget*>(w)->getContent()) {
                kinds.push_back("gap");
            } else {
                kinds.push_back("divider");
            }
        }
        return kinds;
    }

    using Widget = glimmerix::ui::Widget;
    vhtest::TempSaveRoot saveRoot;
    std::string previousSaveRoot;
    std::vector<std::unique_ptr<QuestGame>> games;
    PageContext context;
    Tab keptTab;
    QuestListPage* list = nullptr;
    std::vector<std::string> sounds;
};

TEST(QuestPageText, TimesRoundUpAndNegativeCountsAsZero)
{
    // Part seconds round up: 3725.2 becomes 3726, which is 1 hour, 2 minutes and 6 seconds, and
    // 6.1 becomes 7. Hours appear from 3600 seconds on, and only then are the minutes padded to
    // two digits.
    const std::pair<float, const char*> cases[] = {
        {3725.2f, "1:02:06"}, {59.0f, "0:59"}, {309.0f, "5:09"},     {6.1f, "0:07"},
        {0.0f, "0:00"},       {-4.0f, "0:00"}, {3600.0f, "1:00:00"}, {36000.0f, "10:00:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(QuestPage::formatTime(seconds), text) << seconds;
    }
}

TEST(QuestPageText, ConditionsCountAsDoneByTheirOperator)
{
    using Op = game::QuestConditionOperator;
    // A state of 2 is reached. The plain operators count a condition as done at 2, the negated
    // ones as long as it is not 2, here at 1 and 0. And and Or agree, because one condition is
    // judged at a time.
    const std::tuple<Op, int, bool> cases[] = {
        {Op::And, 2, true},     {Op::And, 1, false},   {Op::Or, 2, true},     {Op::Or, 1, false},
        {Op::AndNot, 2, false}, {Op::AndNot, 1, true}, {Op::OrNot, 2, false}, {Op::OrNot, 0, true}};
    for (const auto& [op, state, done] : cases) {
        EXPECT_EQ(QuestPage::isConditionDone(int(op), state), done) << int(op) << " " << state;
    }
}

TEST(QuestPageText, PortraitsAreNamedAfterTheSpeaker)
{
    // The "avatar_" in front and the ".png" behind are dropped before the name is put in, so
    // "avatar_mayor.png" and a plain "mayor" lead to the same picture. An empty name falls back to
    // the client's portrait.
    EXPECT_EQ(QuestPage::portraitFile("avatar_mayor.png"), "images/avatars/quest_mayor_new.png");
    EXPECT_EQ(QuestPage::portraitFile("advisor"), "images/avatars/quest_advisor_new.png");
    EXPECT_EQ(QuestPage::portraitFile(""), "images/avatars/quest_client_new.png");
}

TEST_F(QuestPagesTest, GroupsListReachedQuestsFirstAndLeaveOutHiddenAndWaitingOnes)
{
    start(Quests);
    // Set before the list is made, so that SIDE_B is already reached when the order is worked out.
    TestTracker::find("b")->set(true);
    makeList();
    // KEY is the one key quest and has the first group to itself. SIDE_B stands before SIDE_A
    // although the document has them the other way round, because it is reached. A separator
    // stands between two tabs of one group, a gap between groups.
    EXPECT_EQ(strip(), (std::vector<std::string>{"header", "divider", "KEY_button", "gap", "header",
                                                 "divider", "SIDE_B_button", "separator", "SIDE_A_button"}));
    EXPECT_EQ(list->getQuestTabs().size(), 3u);
    // The first tab of the main group is shown; the reached quest's label is in style 3.
    EXPECT_EQ(list->getCurrentPage()->getId(), "KEY");
    // Finds the text inside a tab's button by the quest's id; an id that is not listed gives null.
    auto label = [this](const std::string& id) {
        for (const auto& entry : list->getEntries()) {
            if (entry.first.getId() == id) {
                auto* button = dynamic_cast<PageTabMenuButtonWidget*>(entry.second.get());
                return dynamic_cast<glimmerix::ui::TextWidget*>(button->getInnerFrame()->getContent());
            }
        }
        return static_cast<glimmerix::ui::TextWidget*>(nullptr);
    };
    EXPECT_EQ(label("SIDE_B")->getFontStyle(), vhui::TextStyles::getInstance()->getStyle(3));
    // SIDE_A is not reached and keeps style 2, which shows that style 3 marks the reached quest
    // and not the whole group.
    EXPECT_EQ(label("SIDE_A")->getFontStyle(), vhui::TextStyles::getInstance()->getStyle(2));
}

TEST_F(QuestPagesTest, AClaimPaysOnceDropsTheTabAndCountsTheSolvedQuest)
{
    QuestGame& g = start(Quests);
    makeList();
    QuestPage* page = pageOf("SIDE_A");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->getClaimButton()->isEnabled());
    // Both rewards of experience in one label.
    ASSERT_EQ(page->getRewardLabels()->getChildrenWidgets().size(), 1u);

    TestTracker::find("a")->set(true);
    // Hiding and showing the page, as a switch of tabs does, has it read the tracker again after
    // the flag was set.
    page->onPageHidden();
    page->onPageShown();
    EXPECT_TRUE(page->getClaimButton()->isEnabled());
    const std::uint64_t before = g.game.getExperience();
    // The claim removes the tab and with it the list's hold on the page. This reference keeps the
    // page alive for the calls that follow.
    glimmerix::ui::RefPtr<QuestPage> kept(page);
    page->onClaim();
    // The second claim must change nothing. The quest pays 50 + 25 = 75 once, and one sound is
    // played.
    page->onClaim();
    EXPECT_EQ(g.game.getExperience(), before + 75);
    EXPECT_EQ(sounds, (std::vector<std::string>{QuestPage::ClaimSound}));
    EXPECT_EQ(game::UserProfile::getInstance()->getProperties().get<int>("quests.solved", 0), 1);
    EXPECT_FALSE(page->getClaimButton()->isEnabled());
    // Three tabs were listed, and the claimed one is gone without the list being made again.
    EXPECT_EQ(list->getQuestTabs().size(), 2u);
    EXPECT_NE(list->getCurrentPage(), page);
    // After the handler's next second the tracker is gone; the page still does nothing.
    g.seconds(1);
    page->onClaim();
    page->onPageShown();
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(QuestPagesTest, TheLastClaimLeavesTheEmptyMessageAndATutorialCountsNothing)
{
    // The scenario's id has "Tutorial" in the middle, and a claim in such a scenario leaves the
    // count of solved quests at 0.
    start(R"(<questdb><quest id="ONLY" title="T_ONLY" start="instant">
        <objectives><test-flag name="o" target="2"/></objectives></quest></questdb>)",
          "My_Tutorial_1");
    TestTracker::find("o")->set(true);
    makeList();
    QuestPage* page = pageOf("ONLY");
    ASSERT_TRUE(page->getClaimButton()->isEnabled());
    page->onClaim();
    EXPECT_EQ(game::UserProfile::getInstance()->getProperties().get<int>("quests.solved", 0), 0);
    // With its last quest claimed, the list shows a message page in place of a quest page.
    auto* empty = dynamic_cast<vhui::SimpleMessagePage*>(list->getCurrentPage());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getMessage(), QuestListPage::EmptyMessage);

    // No running quest at all: only the "no_quest" entry.
    start(R"(<questdb/>)");
    // The new list belongs to the empty game just started and replaces the one above.
    makeList();
    EXPECT_EQ(strip(), (std::vector<std::string>{"no_quest_button"}));
    EXPECT_NE(dynamic_cast<vhui::SimpleMessagePage*>(list->getCurrentPage()), nullptr);
}

// The next quest starts right after a claim, while the page is open: it is listed and shown at
// once, not the message that there is no quest beside the new quest's notice.
TEST_F(QuestPagesTest, AQuestThatStartsAfterAClaimIsListedAndShownAtOnce)
{
    QuestGame& g = start(R"(<questdb>
        <quest id="FIRST" title="T_FIRST" start="instant">
          <objectives><test-flag name="first" target="2"/></objectives></quest>
        <quest id="NEXT" title="T_NEXT" start="instant">
          <start_condition><test-flag name="go"/></start_condition>
          <objectives><test-flag name="next" target="2"/></objectives></quest></questdb>)");
    TestTracker::find("first")->set(true);
    makeList();
    // NEXT still waits for its start condition "go", so at this moment the list has nothing to
    // show but the message.
    pageOf("FIRST")->onClaim();
    ASSERT_NE(dynamic_cast<vhui::SimpleMessagePage*>(list->getCurrentPage()), nullptr);

    TestTracker::find("go")->set(true);
    // The update lets the handler see the start condition met. makeList is not called again, so
    // the checks below look at the list that was already open.
    g.handler().update(0.1f);
    ASSERT_NE(g.active("NEXT"), nullptr);
    // The new tracker has to have left Pending, so that the list is checked against a quest that
    // really runs.
    ASSERT_NE(g.active("NEXT")->getState(), game::QuestTracker::Pending);
    EXPECT_EQ(strip(), (std::vector<std::string>{"header", "divider", "NEXT_button"}));
    auto* page = dynamic_cast<QuestPage*>(list->getCurrentPage());
    ASSERT_NE(page, nullptr) << "the page still says there is no quest";
    EXPECT_EQ(page->getId(), "NEXT");
    EXPECT_EQ(list->getQuestTabs().size(), 1u);
}

// A claim whose reward starts the next step of its quest: the list is made again before the claimed
// quest is dropped, and the pane shows the quest now in its place, not that there is no quest.
TEST_F(QuestPagesTest, AClaimThatStartsTheNextStepShowsTheQuestInItsPlace)
{
    // STEP has the start "custom", so startInstantQuests leaves it alone and it comes only through
    // the reward of FIRST. It therefore joins the list in the middle of the claim.
    start(R"(<questdb>
        <quest id="FIRST" title="T_FIRST" start="instant">
          <objectives><test-flag name="first" target="2"/></objectives>
          <rewards><start-quest id="STEP"/></rewards></quest>
        <quest id="OTHER" title="T_OTHER" start="instant">
          <objectives><test-flag name="other" target="2"/></objectives></quest>
        <quest id="STEP" title="T_STEP" start="custom">
          <objectives><test-flag name="step" target="2"/></objectives></quest></questdb>)");
    TestTracker::find("first")->set(true);
    makeList();
    pageOf("FIRST")->onClaim();

    // FIRST is gone, and STEP stands behind OTHER, which was running before it.
    EXPECT_EQ(strip(),
              (std::vector<std::string>{"header", "divider", "OTHER_button", "separator", "STEP_button"}));
    auto* page = dynamic_cast<QuestPage*>(list->getCurrentPage());
    ASSERT_NE(page, nullptr) << "the pane says there is no quest beside the listed ones";
    EXPECT_EQ(page->getId(), "OTHER");
    // The selected index and the page shown must agree after the list was made again: index 0 is
    // OTHER, the page in the pane.
    ASSERT_EQ(list->getSelectedIndex(), 0);
    EXPECT_EQ(list->getEntries()[0].first.getId(), "OTHER");
}

// The claim of a group's last quest takes the group's header and the gap before it along, and the
// quest list shows the quest that is left.
TEST_F(QuestPagesTest, ClaimingAGroupsLastQuestTakesItsHeaderAlong)
{
    start(R"(<questdb>
        <quest id="KEY" title="T_KEY" isKeyQuest="true" start="instant">
          <objectives><test-flag name="k" target="2"/></objectives></quest>
        <quest id="SIDE" title="T_SIDE" start="instant">
          <objectives><test-flag name="s" target="2"/></objectives></quest></questdb>)");
    TestTracker::find("s")->set(true);
    makeList();
    // Checked before the claim, so that the shorter strip below is known to come from the claim.
    ASSERT_EQ(strip(), (std::vector<std::string>{"header", "divider", "KEY_button", "gap", "header",
                                                 "divider", "SIDE_button"}));
    list->selectTabById("SIDE");
    pageOf("SIDE")->onClaim();

    // Of the seven entries three are left. The button of SIDE went, and so did the gap, header and
    // divider that stood before it.
    EXPECT_EQ(strip(), (std::vector<std::string>{"header", "divider", "KEY_button"}));
    auto* page = dynamic_cast<QuestPage*>(list->getCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getId(), "KEY");
    EXPECT_EQ(list->getQuestTabs().size(), 1u);
}

TEST_F(QuestPagesTest, ARepeatedQuestIsClaimableAgainAndAnAndNotQuestKeepsItsButton)
{
    QuestGame& g = start(R"(<questdb>
      <quest id="AGAIN" title="T_AGAIN" start="instant" repeatable="instant">
        <objectives><test-flag name="r" target="2"/></objectives></quest>
      <quest id="NOT" title="T_NOT" start="instant">
        <objectives operator="and_not"><test-flag name="n" target="2"/></objectives></quest>
    </questdb>)");
    // This flag belongs to the first run of AGAIN; the second run has to be reached anew.
    TestTracker::find("r")->set(true);
    makeList();
    pageOf("AGAIN")->onClaim();
    ASSERT_EQ(sounds.size(), 1u);
    // The second run, in a new list.
    g.seconds(1);
    // The second that passed let the handler end the first run and begin the next, so this lookup
    // finds the new run's flag. Setting it earlier would have touched the run already claimed.
    TestTracker::find("r")->set(true);
    makeList();
    QuestPage* again = pageOf("AGAIN");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->getClaimButton()->isEnabled());
    // A second sound shows that the earlier claim does not block this one, although both are for
    // the same quest.
    again->onClaim();
    EXPECT_EQ(sounds.size(), 2u);

    // "and_not" reached while nothing is reached: claimable, also after a switch of tabs.
    g.seconds(1);
    makeList();
    QuestPage* negated = pageOf("NOT");
    // The flag "n" is never set, and that alone makes the "and_not" quest successful.
    ASSERT_EQ(negated->getTracker()->getState(), game::QuestTracker::Successful);
    EXPECT_TRUE(negated->getClaimButton()->isEnabled());
    // Showing the page again must apply the operator too. A check that wanted the flag reached
    // would disable the button here.
    negated->onPageHidden();
    negated->onPageShown();
    EXPECT_TRUE(negated->getClaimButton()->isEnabled());
}

// A page outlives its quest's tracker: the quest is finished and its tracker deleted, then another
// quest starts, whose tracker the allocator is free to put where the first one lay. The page is
// about its own quest and claims nothing of the other.
TEST_F(QuestPagesTest, APageFollowsItsQuestNotTheAddressWhereItsTrackerLay)
{
    QuestGame& g = start(R"(<questdb>
      <quest id="FIRST" title="T_FIRST" start="instant">
        <objectives><test-flag name="f" target="2"/></objectives></quest>
      <quest id="SECOND" title="T_SECOND">
        <objectives><test-flag name="s" target="2"/></objectives>
        <rewards><xp value="40"/></rewards></quest>
    </questdb>)");
    makeList();
    QuestPage* page = pageOf("FIRST");
    ASSERT_NE(page, nullptr);
    glimmerix::ui::RefPtr<QuestPage> kept(page);
    // Kept as a bare address, used only for the comparison further down and never to reach the
    // tracker.
    const void* firstPlace = g.active("FIRST");
    TestTracker::find("f")->set(true);
    // The claim goes through without the page being shown again after the flag was set.
    page->onClaim();
    ASSERT_EQ(sounds.size(), 1u);
    g.seconds(1);
    // The tracker must be gone before SECOND starts, or its place could not be used again.
    ASSERT_EQ(g.active("FIRST"), nullptr);

    // SECOND has no start attribute and is started by hand. After begin its flag can be set, which
    // makes it claimable, so a page that mistook it for its own quest would have something to
    // claim.
    game::QuestTracker* second = g.handler().startQuest(g.quest("SECOND"));
    ASSERT_NE(second, nullptr);
    second->begin();
    TestTracker::find("s")->set(true);
    ASSERT_EQ(second->getState(), game::QuestTracker::Successful);
    // Whether the address is used again is up to the allocator. The checks hold in both cases, and
    // the trace tells which one ran.
    SCOPED_TRACE(second == firstPlace ? "the second tracker lies where the first lay"
                                      : "the second tracker lies elsewhere");
    const std::uint64_t experience = g.game.getExperience();
    // Makes the page look for its tracker again while SECOND is the quest that runs.
    page->onPageHidden();
    page->onPageShown();
    EXPECT_FALSE(page->isTrackerActive());
    EXPECT_EQ(page->getTracker(), nullptr);
    EXPECT_FALSE(page->getClaimButton()->isEnabled());
    page->onClaim();
    EXPECT_EQ(g.active("SECOND"), second) << "the other quest runs on, unclaimed";
    // SECOND would pay 40, so unchanged experience shows that its reward was not taken.
    EXPECT_EQ(g.game.getExperience(), experience);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(QuestPagesTest, SectionsShowTimerRowsFromTenSecondsAndOrRowsBetweenObjectives)
{
    // The two timeouts lie on either side of the limit: 10 seconds get a timer row, 9.5 do not.
    start(R"(<questdb>
      <quest id="OR" title="T_OR" start="instant">
        <objectives operator="or" timeout="10"><test-flag name="x" target="2"/><test-flag name="y" target="2"/>
          <test-flag name="z" target="2"/></objectives></quest>
      <quest id="SHORT" title="T_SHORT" start="instant">
        <objectives timeout="9.5"><test-flag name="s" target="2"/></objectives>
        <fail_condition><test-flag name="f" target="2"/></fail_condition></quest>
    </questdb>)");
    makeList();
    // Collects the tables below the scroll layer in the order they stand there, using a list of
    // open widgets instead of recursion.
    auto tables = [](QuestPage* page) {
        std::vector<glimmerix::ui::TableLayoutWidget*> found;
        std::vector<glimmerix::ui::Widget*> open{page->getObjectivesScrollLayer()};
        while (!open.empty()) {
            glimmerix::ui::Widget* w = open.back();
            open.pop_back();
            if (auto* table = dynamic_cast<glimmerix::ui::TableLayoutWidget*>(w)) {
                found.push_back(table);
                // A table's own children are not searched, so a table inside another would not
                // count as a section.
                continue;
            }
            const auto children = w->getChildWidgets();
            // Pushed from last to first, because the open list is taken from its end; the first
            // child is then visited first.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                open.push_back(it->get());
            }
        }
        return found;
    };
    auto orTables = tables(pageOf("OR"));
    ASSERT_EQ(orTables.size(), 1u);
    // Timer, x, or, y, or, z.
    EXPECT_EQ(orTables[0]->getRows().size(), 6u);
    auto shortTables = tables(pageOf("SHORT"));
    // The objectives and the fail condition each have a table. One row in each means the condition
    // alone, without a timer.
    ASSERT_EQ(shortTables.size(), 2u);
    EXPECT_EQ(shortTables[0]->getRows().size(), 1u);
    EXPECT_EQ(shortTables[1]->getRows().size(), 1u);
}

TEST_F(QuestPagesTest, AQuestWithoutTitleOrAvatarOrWithAMissingPortraitStillShows)
{
    // BARE has no title and stands outside any group, so it has no avatar either. STRANGER has a
    // title but an avatar for which no portrait is expected to exist.
    start(R"(<questdb>
      <quest id="BARE" start="instant"><objectives><test-flag name="bare" target="2"/></objectives></quest>
      <group id="g" avatar="nobody_we_know"><quest id="STRANGER" title="T_STRANGER" start="instant">
        <objectives><test-flag name="s" target="2"/></objectives></quest></group>
    </questdb>)");
    makeList();
    QuestPage* bare = pageOf("BARE");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getTitle(), "");
    QuestPage* stranger = pageOf("STRANGER");
    ASSERT_NE(stranger, nullptr);
    // Measured and laid out by hand, since no window does it here, so the page also passes through
    // layout without its portrait.
    stranger->measure(700, 400);
    stranger->layout(cocos2d::Rect(0, 0, 700, 400));
    // The flag was not set, so the page shows the usual disabled button.
    EXPECT_FALSE(stranger->getClaimButton()->isEnabled());
}

} // namespace
