/*
 * Plays small XML quest documents through a quest handler and checks the outcome by ids, ticket
 * keys and the exact order of logged events. A test builds a QuestGame, starts quests, flips flags
 * through TestTracker::find and lets time pass in one-second ticks. The reward log and the list of
 * live trackers are shared by all games in the process: building a QuestGame empties the log, and
 * find returns the newest tracker of a name. With two games, the first one's results must
 * therefore be read before the second is built and loaded.
 */
#include "game/quests/QuestTickets.h"
#include "tests/game/quests/QuestFixtures.h"

#include <gtest/gtest.h>

using game::QuestTracker;
using questtest::QuestGame;
using questtest::TestTracker;

namespace {

// Passes a chunk through its encoded bytes, so that load() works on decoded data and not on the
// objects that save() built in memory.
std::shared_ptr<game::DataChunk> roundTrip(const game::DataChunk& chunk)
{
    std::string bytes = const_cast<game::DataChunk&>(chunk).encode();
    return game::DataChunk::decode(bytes.data(), bytes.size(), game::DataChunk::Reading::Strict);
}

std::vector<std::string> activeIds(QuestGame& world)
{
    std::vector<std::string> ids;
    for (const auto& tracker : world.handler().getActiveTrackers()) {
        ids.push_back(tracker->getQuest()->id);
    }
    return ids;
}

} // namespace

TEST(QuestHandler, StartsInstantQuestsOnceAndKeepsTheRulesOfStartQuest)
{
    QuestGame world(R"(<questdb>
      <quest id="a" start="instant"/><quest id="r" start="random"/><quest id="c"/>
      <quest id="k" start="instant"><requires><key key="mill"/></requires></quest>
      <quest id="a" start="instant"/>
    </questdb>)");
    ASSERT_TRUE(world.loaded);
    // Only the first "a" starts: "r" is random, "c" has no start attribute, "k" lacks its key and
    // the second "a" shares an id that is already active. The repeated call finds nothing new to
    // start.
    EXPECT_EQ(world.handler().startInstantQuests(), 1);
    EXPECT_EQ(world.handler().startInstantQuests(), 0);
    EXPECT_EQ(world.handler().startQuest(world.quest("a")), nullptr);
    world.game.unlockKey("mill");
    // No start call for "k" follows the unlock, so unlockKey itself must have started it.
    EXPECT_EQ(activeIds(world), (std::vector<std::string>{"a", "k"}));
    EXPECT_NE(world.handler().startQuest(world.quest("c")), nullptr);
    // The second quest with id "a" is refused while the first is active.
    EXPECT_EQ(world.handler().startQuest(world.handler().getDatabase()->getQuests()[4].get()), nullptr);
}

TEST(QuestHandler, FinishingARepeatInstantQuestRestartsItInsideTheCall)
{
    QuestGame world(
        R"(<questdb><quest id="loop" start="instant" repeatable="instant" visible="false">)"
        R"(<objectives><test-flag name="o"/></objectives><onStarted><test-log text="begin"/></onStarted>)"
        R"(<rewards><test-log text="paid" xp="30"/></rewards></quest></questdb>)");
    world.handler().startInstantQuests();
    world.events.log.clear();
    // An invisible quest needs no claim, so reaching its objective finishes it. The old run
    // reports success and finish first, then a new tracker goes from state 0 to 1.
    TestTracker::find("o")->set(true);
    EXPECT_EQ(world.events.log, (std::vector<std::string>{"objective 1>2", "loop 1>2", "finished loop",
                                                          "loop 0>1", "started loop"}));
    // A quest restarted at once leaves no finished id. "paid" stands once between two "begin"
    // entries: the start reward belongs to both runs, the 30 experience only to the completed one.
    EXPECT_TRUE(world.handler().getFinishedIds().empty());
    EXPECT_EQ(activeIds(world), (std::vector<std::string>{"loop"}));
    EXPECT_EQ(questtest::rewardLog(), (std::vector<std::string>{"begin", "paid", "begin"}));
    EXPECT_EQ(world.game.getExperience(), 30u);
    world.seconds(1);
    EXPECT_EQ(world.handler().getActiveTrackers().size(), 1u);
}

// A claimed instant quest whose reward unlocks a key: the unlock starts the quests waiting for the
// key, and the claimed one counts as finished already, so it does not start (and speak) again.
TEST(QuestHandler, AClaimedQuestsUnlockStartsTheWaitingQuestsButNotItself)
{
    QuestGame world(R"(<questdb>
      <quest id="first" start="instant"><objectives><test-flag name="f"/></objectives>
        <rewards><unlock key="mill"/></rewards></quest>
      <quest id="next" start="instant"><requires><key key="mill"/></requires></quest>
    </questdb>)");
    world.handler().startInstantQuests();
    // The quest is visible, so success leaves it active until finishQuest claims it. Clearing the
    // log in between keeps only what the claim causes.
    TestTracker::find("f")->set(true);
    world.events.log.clear();
    world.handler().finishQuest(world.active("first"));
    EXPECT_EQ(activeIds(world), (std::vector<std::string>{"next"}));
    EXPECT_EQ(world.handler().getFinishedIds(), (std::vector<std::string>{"first"}));
    // "next" starts before "first" reports its finish, because the rewards are applied ahead of
    // that event.
    EXPECT_EQ(world.events.log, (std::vector<std::string>{"next 0>1", "started next", "finished first"}));
    world.seconds(1);
    EXPECT_EQ(activeIds(world), (std::vector<std::string>{"next"}));
}

TEST(QuestHandler, TicketsOfVisibleInvisibleAndFailedQuests)
{
    QuestGame world(R"(<questdb>
      <quest id="shown" start="instant"><objectives><test-flag name="s"/></objectives><ticket title="T"/></quest>
      <quest id="hidden" start="instant" visible="false"><objectives><test-flag name="h"/></objectives></quest>
      <quest id="lost" start="instant"><fail_condition><test-flag name="l"/></fail_condition></quest>
    </questdb>)");
    world.handler().startInstantQuests();
    QuestTracker* shown = world.active("shown");
    EXPECT_EQ(world.ticketsOf(shown), (std::vector<std::string>{"", "quest_new"}));
    EXPECT_TRUE(world.ticketsOf(world.active("hidden")).empty());
    TestTracker::find("s")->set(true);
    EXPECT_EQ(world.ticketsOf(shown), (std::vector<std::string>{"quest_finished"}));
    EXPECT_EQ(world.active("shown"), shown);
    TestTracker::find("h")->set(true);
    EXPECT_EQ(world.active("hidden"), nullptr);
    // Failure takes even a visible quest off the active list at once, so the pointer is fetched
    // beforehand. ticketsOf only compares it with the senders and does not dereference it.
    QuestTracker* lost = world.active("lost");
    TestTracker::find("l")->set(true);
    EXPECT_EQ(world.active("lost"), nullptr);
    EXPECT_TRUE(world.ticketsOf(lost).empty());
    world.handler().finishQuest(shown);
    EXPECT_TRUE(world.ticketsOf(shown).empty());
    EXPECT_EQ(world.handler().getFinishedIds(), (std::vector<std::string>{"hidden", "lost", "shown"}));
    // Non-repeatable quests stay finished; a custom repeatable one may start again.
    EXPECT_EQ(world.handler().startQuest(world.quest("shown")), nullptr);
}

TEST(QuestHandler, TheStandardTicketsAreAsTabled)
{
    struct Case {
        std::shared_ptr<game::TicketInfo> ticket;
        int kind, types;
        const char *sound, *key, *text;
    };
    const Case cases[] = {
        {game::QuestNewTicket::getTicketInfo(), 0, 14, "sfx_ui_notification_alert_general", "quest_new",
         "T_GAME_QUEST_NEW"},
        {game::QuestFinishedTicket::getTicketInfo(), 1, 14, "sfx_ui_notification_alert_positive",
         "quest_finished", "T_GAME_QUEST_SUCCESS"},
        {game::QuestFailedTicket::getTicketInfo(), 0, 15, "sfx_ui_notification_quest_failed", "quest_failed",
         "T_GAME_HINT_QUESTFAILED"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ticket->category, c.kind);
        EXPECT_EQ(c.ticket->types, c.types);
        EXPECT_EQ(c.ticket->getSound(), c.sound);
        EXPECT_EQ(c.ticket->getKey(), c.key);
        EXPECT_EQ(c.ticket->getTitle(), c.text);
        EXPECT_EQ(c.ticket->getText(), c.text);
        EXPECT_EQ(c.ticket->getSubject(), nullptr);
        EXPECT_FALSE(c.ticket->hasTimer());
    }
}

TEST(QuestHandler, ListenersKeepDuplicatesAndLeaveByTheirFirstOccurrence)
{
    QuestGame world(R"(<questdb><quest id="a" start="instant"/><quest id="b"/></questdb>)");
    world.handler().startInstantQuests();
    // Joins after "a" has started, so the handler must also connect it to trackers that are
    // already running; otherwise "a 1>2" would be missed.
    questtest::EventLog late;
    world.handler().addQuestListener(&late);
    world.handler().addQuestListener(&late);
    EXPECT_EQ(std::count(world.handler().getQuestListeners().begin(),
                         world.handler().getQuestListeners().end(), &late),
              2);
    world.handler().startQuest(world.quest("b"))->begin();
    world.seconds(1);
    // Two registrations still give one report per event, for the running quest and for the one
    // started later.
    EXPECT_EQ(std::count(late.log.begin(), late.log.end(), "a 1>2"), 1);
    EXPECT_EQ(std::count(late.log.begin(), late.log.end(), "started b"), 1);
    world.handler().removeQuestListener(&late);
    EXPECT_EQ(std::count(world.handler().getQuestListeners().begin(),
                         world.handler().getQuestListeners().end(), &late),
              1);
}

TEST(QuestHandler, UpdateSurvivesTrackersThatFinishAndStartOthers)
{
    QuestGame world(R"(<questdb>
      <quest id="a" start="instant" visible="false"><onSuccess><test-log text="a"/></onSuccess></quest>
      <quest id="b" start="instant" visible="false"/>
      <quest id="c" start="instant" visible="false"/>
      <quest id="d"/><quest id="e"/>
    </questdb>)");
    world.handler().startInstantQuests();
    // When "a" succeeds, "b" and "c" are forced to finish and two new quests start.
    questtest::TestReward::onApply = [&world] {
        // Runs inside the handler's update: two quests leave the active list and two join it
        // before the call returns. The hook must be set after the QuestGame is built, since the
        // constructor clears it; the destructor clears it again, so the reference to world does
        // not outlive the game.
        world.handler().finishQuest(world.active("b"));
        world.handler().finishQuest(world.active("c"));
        world.handler().startQuest(world.quest("d"))->begin();
        world.handler().startQuest(world.quest("e"))->begin();
    };
    world.seconds(1);
    EXPECT_EQ(activeIds(world), (std::vector<std::string>{"d", "e"}));
}

TEST(QuestHandler, SaveAndLoadRestoreTheChunkBytesExactly)
{
    const std::string document = R"(<questdb>
      <quest id="done" start="instant" visible="false"/>
      <quest id="count" start="instant"><objectives><test-flag name="n"/><test-flag name="m"/></objectives></quest>
      <quest id="wait" start="instant"><start_condition timeout="4"><test-flag name="w"/></start_condition></quest>
      <quest id="won" start="instant"><objectives><test-flag name="x"/></objectives></quest>
    </questdb>)";
    QuestGame first(document);
    first.handler().startInstantQuests();
    first.seconds(1);
    // Gives the save one quest of each sort: "done" finished in the first tick, "count" is in
    // progress because "m" is unreached, "wait" counts down from 4 to 3 in the next tick, and
    // "won" is successful but unclaimed.
    TestTracker::find("n")->count = 7;
    TestTracker::find("n")->set(true);
    TestTracker::find("w")->set(true);
    TestTracker::find("x")->set(true);
    first.seconds(1);
    const auto saved = first.handler().save();
    EXPECT_EQ(saved->getTag(), 7);
    EXPECT_EQ(saved->getKind(), game::DataChunk::KindContainer);
    // The finished ids come first, in a chunk with tag 9, followed by one chunk for each of the
    // three active quests.
    ASSERT_EQ(saved->getChildren().size(), 4u);
    EXPECT_EQ(saved->getChildren()[0]->getTag(), 9);
    const std::string bytes = saved->encode();

    QuestGame second(document);
    ASSERT_TRUE(second.handler().load(*roundTrip(*saved)));
    EXPECT_EQ(second.handler().save()->encode(), bytes);
    EXPECT_EQ(TestTracker::find("n")->count, 7);
    EXPECT_EQ(second.active("won")->getState(), QuestTracker::Successful);
    EXPECT_EQ(second.active("wait")->getState(), QuestTracker::Pending);
    EXPECT_EQ(second.handler().startInstantQuests(), 0);
    EXPECT_FALSE(
        second.handler().load(*std::make_shared<game::DataChunk>(game::DataChunk::KindContainer, 0, 8, 1)));
}

TEST(QuestHandler, ASavedQuestThatNeedsAKeyReloadsInProgressWithoutItsStartRewards)
{
    const std::string document =
        R"(<questdb><quest id="keyed" start="instant"><requires><key key="mill"/></requires>)"
        R"(<objectives><test-flag name="k"/></objectives><onStarted><test-log text="paid"/></onStarted>)"
        R"(</quest></questdb>)";
    QuestGame first(document);
    first.game.unlockKey("mill");
    TestTracker::find("k")->count = 3;
    const auto saved = roundTrip(*first.handler().save());

    // The game reads the quests before the unlock keys.
    QuestGame second(document);
    // The key is still locked here, so a saved quest must resume without its requirement being met
    // again. Building the second game emptied the reward log, so an empty log at the end shows
    // that loading did not pay the start reward.
    second.handler().load(*saved);
    ASSERT_NE(second.active("keyed"), nullptr);
    EXPECT_EQ(second.active("keyed")->getState(), QuestTracker::InProgress);
    EXPECT_EQ(TestTracker::find("k")->count, 3);
    second.game.unlockKey("mill");
    EXPECT_EQ(second.handler().getActiveTrackers().size(), 1u);
    EXPECT_TRUE(questtest::rewardLog().empty());
}

TEST(QuestHandler, LoadingStartsTheSecondQuestOfEachFinishedSandboxPair)
{
    QuestGame world(R"(<questdb>
      <quest id="SANDBOX_QUEST_MONEY_02"/><quest id="SANDBOX_QUEST_MONEY_03"/>
      <quest id="SANDBOX_QUEST_BREAD_02"/><quest id="SANDBOX_QUEST_BREAD_03"/>
      <quest id="SANDBOX_QUEST_JEWELS_03"/>
    </questdb>)");
    // Builds the layout of save() by hand: a container with tag 7 holding a data chunk with tag 9,
    // in which a 16-bit count precedes the id strings.
    auto chunk = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer, 0, 7, 1);
    auto finished = std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 9, 1);
    finished->write16(3);
    for (const char* id : {"SANDBOX_QUEST_MONEY_02", "SANDBOX_QUEST_JEWELS_02", "SANDBOX_QUEST_MONEY_02"}) {
        finished->writeString(id);
    }
    chunk->addChild(finished);
    ASSERT_TRUE(world.handler().load(*roundTrip(*chunk)));
    // The repeated id is dropped and the order kept; an id that has no quest in the database stays
    // in the list.
    EXPECT_EQ(world.handler().getFinishedIds(),
              (std::vector<std::string>{"SANDBOX_QUEST_MONEY_02", "SANDBOX_QUEST_JEWELS_02"}));
    // BREAD_03 stays out because BREAD_02 is not finished, and JEWELS_03 is not started although
    // JEWELS_02 is listed.
    EXPECT_EQ(activeIds(world), (std::vector<std::string>{"SANDBOX_QUEST_MONEY_03"}));
}

TEST(QuestHandler, ViewingWithdrawsTheNewQuestTicket)
{
    QuestGame world(R"(<questdb><quest id="a" start="instant"/></questdb>)");
    world.handler().startInstantQuests();
    QuestTracker* tracker = world.active("a");
    // No tick has passed, so the quest has not succeeded and replaced this ticket; viewing alone
    // must withdraw it.
    tracker->setViewed();
    EXPECT_TRUE(tracker->isViewed());
    EXPECT_TRUE(world.ticketsOf(tracker).empty());
}
