/*
 * Follows a single quest through its states and checks conditions, countdowns, tickets, rewards,
 * saved bytes and listener calls. OneQuest wraps a piece of XML into a quest, loads it and begins
 * it, after which a test flips flags and advances whole seconds. Flag changes act on the quest
 * immediately, while countdowns and quests without objectives need a tick. Building another
 * OneQuest empties the shared reward log, so the rewards of an earlier one must be checked first.
 */
#include "game/quests/QuestTickets.h"
#include "tests/game/quests/QuestFixtures.h"

#include <gtest/gtest.h>

using game::QuestTracker;
using questtest::QuestGame;
using questtest::TestTracker;

namespace {

// One custom quest with the given inside, started by hand.
struct OneQuest : QuestGame {
    // The attributes go into the quest tag and the text inside becomes its body. The base
    // constructor has loaded the document and attached the event log before the quest starts, so
    // the log also holds the start events.
    explicit OneQuest(const std::string& inside, const std::string& attributes = "")
        : QuestGame(R"(<questdb><quest id="q" )" + attributes + ">" + inside + "</quest></questdb>")
    {
        tracker = handler().startQuest(quest("q"));
        tracker->begin();
    }
    // The search covers all living games, so quests that exist at the same time use different flag
    // names.
    TestTracker* flag(const std::string& name) { return TestTracker::find(name); }

    QuestTracker* tracker = nullptr;
};

} // namespace

TEST(QuestTracker, OperatorsCombineTheReachedObjectives)
{
    struct Case {
        const char* op;
        bool none, one, both;
    };
    // The columns give the result for zero, one and two reached flags. "and_not" holds while all
    // are unreached, "or_not" while at least one is. "OR" behaves like "and", so operator names
    // are case-sensitive and an unknown one falls back to "and".
    const Case cases[] = {{"and", false, false, true},
                          {"or", false, true, true},
                          {"and_not", true, false, false},
                          {"or_not", true, true, false},
                          {"OR", false, false, true}};
    for (const Case& c : cases) {
        for (int reached = 0; reached <= 2; ++reached) {
            OneQuest world(std::string(R"(<objectives operator=")") + c.op +
                           R"("><test-flag name="a"/><test-flag name="b"/></objectives>)");
            if (reached >= 1) {
                world.flag("a")->set(true);
            }
            if (reached == 2) {
                world.flag("b")->set(true);
            }
            const bool holds = reached == 0 ? c.none : reached == 1 ? c.one : c.both;
            EXPECT_EQ(QuestTracker::conditionHolds(world.quest("q")->objectivesOperator,
                                                   world.tracker->getObjectiveTrackers()),
                      holds)
                << c.op << " " << reached;
        }
    }
    // With no objectives, the two "all" forms hold and the two "at least one" forms do not. This
    // is why a quest or fail condition without objectives holds from the start.
    const std::vector<std::unique_ptr<game::ObjectiveTracker>> none;
    EXPECT_TRUE(QuestTracker::conditionHolds(game::QuestConditionOperator::And, none));
    EXPECT_FALSE(QuestTracker::conditionHolds(game::QuestConditionOperator::Or, none));
    EXPECT_TRUE(QuestTracker::conditionHolds(game::QuestConditionOperator::AndNot, none));
    EXPECT_FALSE(QuestTracker::conditionHolds(game::QuestConditionOperator::OrNot, none));
}

TEST(QuestTracker, AQuestWithoutObjectivesCompletesInItsFirstTick)
{
    OneQuest world("", R"(visible="false")");
    // begin() does not complete the quest although its empty condition already holds; that waits
    // for the first update.
    EXPECT_EQ(world.tracker->getState(), QuestTracker::InProgress);
    world.seconds(1);
    EXPECT_EQ(world.handler().getFinishedIds(), (std::vector<std::string>{"q"}));
    EXPECT_EQ(world.events.log, (std::vector<std::string>{"q 0>1", "started q", "q 1>2", "finished q"}));
}

TEST(QuestTracker, ObjectivesTimeoutPostsAPositiveTimerAndRestartsWhenAnObjectiveDrops)
{
    OneQuest world(R"(<objectives timeout="15"><test-flag name="a"/></objectives>)");
    world.flag("a")->set(true);
    EXPECT_EQ(world.ticketsOf(world.tracker),
              (std::vector<std::string>{"quest_new", "quest_timer_positive"}));
    const auto ticket = world.tracker->getPositiveTimerTicket();
    EXPECT_TRUE(ticket->hasTimer());
    EXPECT_EQ(ticket->getTimerDuration(), 15.0f);
    EXPECT_EQ(ticket->types, game::TicketTypes::Notification | game::TicketTypes::Timer);
    EXPECT_EQ(ticket->getSubject(), world.tracker);
    world.seconds(10);
    EXPECT_FLOAT_EQ(world.tracker->getRemainingTime(), 5.0f);
    // Half-way through a game second the countdown shows half a second less.
    world.game.update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(ticket->getTimerRemaining(), 4.5f);
    // Dropping the objective withdraws the countdown ticket and puts the full 15 seconds back.
    // Reaching it again starts a second countdown, which ends in the fifteenth tick and not after
    // the 5 seconds that were left.
    world.flag("a")->set(false);
    EXPECT_EQ(world.ticketsOf(world.tracker), (std::vector<std::string>{"quest_new"}));
    EXPECT_FLOAT_EQ(world.tracker->getRemainingTime(), 15.0f);
    world.flag("a")->set(true);
    world.seconds(14);
    EXPECT_EQ(world.tracker->getState(), QuestTracker::InProgress);
    world.seconds(1);
    EXPECT_EQ(world.tracker->getState(), QuestTracker::Successful);
    EXPECT_EQ(world.ticketsOf(world.tracker), (std::vector<std::string>{"quest_finished"}));
    EXPECT_EQ(std::count(world.events.log.begin(), world.events.log.end(), "timer+ q"), 2);
}

TEST(QuestTracker, TimerTicketsOnlyAboveTenSeconds)
{
    // Neither condition has objectives, so both countdowns start with the quest. At exactly 10
    // seconds only "quest_new" is posted; at 10.5 a positive and a negative timer ticket join it,
    // making three.
    for (const char* timeout : {"10", "10.5"}) {
        OneQuest world(std::string(R"(<objectives timeout=")") + timeout + R"("/><fail_condition timeout=")" +
                       timeout + R"("/>)");
        const bool shown = std::string(timeout) == "10.5";
        EXPECT_EQ(world.ticketsOf(world.tracker).size(), shown ? 3u : 1u) << timeout;
        if (shown) {
            EXPECT_EQ(world.tracker->getNegativeTimerTicket()->getTimerDuration(), 10.5f);
            EXPECT_EQ(world.tracker->getNegativeTimerTicket()->category, game::TicketKind::Warning);
        }
        // Both hold from the start; failure wins when both run out in the same tick.
        world.seconds(11);
        EXPECT_EQ(world.handler().getFinishedIds(), (std::vector<std::string>{"q"})) << timeout;
        EXPECT_EQ(world.tracker->getState(), QuestTracker::Failed) << timeout;
    }
}

TEST(QuestTracker, AFailConditionWithOnlyATimeoutIsATimeLimit)
{
    OneQuest world(
        R"(<objectives><test-flag name="a"/></objectives><fail_condition timeout="3"/>)"
        R"(<onFailed><test-log text="failed"/></onFailed><onSuccess><test-log text="won"/></onSuccess>)");
    world.seconds(2);
    world.flag("a")->set(true);
    EXPECT_EQ(world.tracker->getState(), QuestTracker::Successful);
    EXPECT_EQ(questtest::rewardLog(), (std::vector<std::string>{"won"}));
    // This game empties the reward log, so the check of "won" has to come before it. Its flag
    // stays unreached, and the third tick uses up the limit.
    OneQuest late(R"(<objectives><test-flag name="b"/></objectives><fail_condition timeout="3"/>)"
                  R"(<onFailed><test-log text="failed"/></onFailed>)");
    late.seconds(3);
    EXPECT_EQ(late.tracker->getState(), QuestTracker::Failed);
    EXPECT_EQ(questtest::rewardLog(), (std::vector<std::string>{"failed"}));
}

TEST(QuestTracker, APendingQuestStartsAfterItsDelayWhichEveryChangeRestarts)
{
    OneQuest world(
        R"(<start_condition timeout="5"><test-flag name="s"/><test-flag name="t"/></start_condition>)"
        R"(<onStarted><test-log text="go"/></onStarted>)",
        "");
    world.flag("s")->set(true);
    world.flag("t")->set(true);
    world.seconds(3);
    // Two of the 5 seconds are left when "s" drops. Raising it again restarts the delay at 5, so
    // four more ticks leave 1; without the restart the quest would have begun during them.
    world.flag("s")->set(false);
    world.flag("s")->set(true);
    world.seconds(4);
    EXPECT_EQ(world.tracker->getState(), QuestTracker::Pending);
    EXPECT_FLOAT_EQ(world.tracker->getRemainingTime(), 1.0f);
    world.seconds(1);
    EXPECT_EQ(world.tracker->getState(), QuestTracker::InProgress);
    EXPECT_EQ(questtest::rewardLog(), (std::vector<std::string>{"go"}));
    EXPECT_TRUE(world.tracker->getStartTrackers().empty());
}

TEST(QuestTracker, ARevocableSuccessReturnsToInProgress)
{
    OneQuest world(R"(<objectives><test-flag name="alive" revocable="true"/></objectives>)"
                   R"(<onSuccess><test-log text="won"/></onSuccess>)");
    world.flag("alive")->set(true);
    EXPECT_EQ(world.tracker->getState(), QuestTracker::Successful);
    EXPECT_TRUE(world.tracker->isRevocable(QuestTracker::Successful));
    EXPECT_FALSE(world.tracker->isRevocable(QuestTracker::Failed));
    // A revocable objective keeps its tracker running after success, since it must still notice a
    // loss. The loss takes back the finished ticket without posting "quest_new" again, and a
    // second success applies the onSuccess rewards once more.
    EXPECT_FALSE(world.flag("alive")->stopped);
    world.flag("alive")->set(false);
    EXPECT_EQ(world.tracker->getState(), QuestTracker::InProgress);
    EXPECT_EQ(world.ticketsOf(world.tracker), (std::vector<std::string>{}));
    world.flag("alive")->set(true);
    EXPECT_EQ(questtest::rewardLog(), (std::vector<std::string>{"won", "won"}));

    OneQuest fixed(R"(<objectives><test-flag name="built"/></objectives>)");
    fixed.flag("built")->set(true);
    // An objective that is not revocable is stopped on success, and a later drop no longer changes
    // the quest.
    EXPECT_TRUE(fixed.flag("built")->stopped);
    fixed.flag("built")->set(false);
    EXPECT_EQ(fixed.tracker->getState(), QuestTracker::Successful);
}

TEST(QuestTracker, ObjectiveStateChangesTellListenersFirstToLastAndOnlyOnChange)
{
    OneQuest world(R"(<objectives><test-flag name="a"/><test-flag name="b"/></objectives>)");
    world.events.log.clear();
    world.flag("a")->set(true);
    world.flag("a")->set(true);
    EXPECT_EQ(world.events.log, (std::vector<std::string>{"objective 1>2"}));
    std::string text;
    world.flag("a")->getProgressText(text);
    EXPECT_EQ(text, "1 / 1");
    world.flag("b")->getProgressText(text);
    EXPECT_EQ(text, "0 / 1");
    // A progress of 0.6 towards 1 is shown as 1, so the value is not simply cut down to a whole
    // number.
    world.flag("b")->formatProgress(text, 0.6f);
    EXPECT_EQ(text, "1 / 1");
}

TEST(QuestTracker, SavesItsChunkByteExactly)
{
    OneQuest world(R"(<objectives timeout="30"><test-flag name="a"/></objectives><fail_condition>)"
                   R"(<test-flag name="f"/></fail_condition>)");
    world.flag("a")->count = 0x01020304;
    world.flag("a")->set(true);
    world.seconds(2);
    const std::string data = world.tracker->save()->getData();
    // Numbers are stored with the low byte first, so the count 0x01020304 appears as 4, 3, 2, 1.
    // Each list begins with a 16-bit length, and each tracker adds its count and state, 2 for
    // reached and 1 for unreached. The objectives timer is 30 less two ticks, and 28.0f is
    // 0x41e00000; the fail condition has no timeout, so its timer is 0.
    const char expected[] = {1, 0, 'q',        1,    0, 0, 0,          // id, state in progress
                             1, 0, 4,          3,    2, 1, 2, 0, 0, 0, // one objective tracker
                             1, 0, 0,          0,    0, 0, 1, 0, 0, 0, // one fail tracker
                             0, 0, (char)0xe0, 0x41, 0, 0, 0, 0};      // timers 28 and 0
    // The length is passed because the data contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(data, std::string(expected, sizeof expected));
    const auto chunk = world.tracker->save();
    EXPECT_EQ(chunk->getTag(), 8);
    EXPECT_EQ(chunk->getVersion(), 2);
    EXPECT_EQ(chunk->getKind(), game::DataChunk::KindData);
}

TEST(QuestTracker, ADispatchStaysInsideAListThatShrinksUnderIt)
{
    OneQuest world(R"(<objectives><test-flag name="a"/></objectives>)", R"(visible="false")");
    questtest::EventLog removed;
    struct Remover : game::QuestListener {
        void questStateChanged(QuestTracker* tracker, int, int) override
        {
            ++calls;
            tracker->removeListener(victim);
            tracker->removeListener(other);
        }
        game::QuestListener* victim = nullptr;
        game::QuestListener* other = nullptr;
        int calls = 0;
    } remover;
    remover.victim = &removed;
    remover.other = &world.events;
    // The remover is added last, yet the listener added before it must not see "q 1>2". State
    // changes are thus reported from the back of the list, and the two removals shorten it in the
    // middle of that walk.
    world.tracker->addListener(&removed);
    world.tracker->addListener(&remover);
    world.flag("a")->set(true);
    EXPECT_GE(remover.calls, 1);
    EXPECT_EQ(std::count(removed.log.begin(), removed.log.end(), "q 1>2"), 0);
    // The handler, first in the list, still finished the invisible quest.
    EXPECT_EQ(world.handler().getFinishedIds(), (std::vector<std::string>{"q"}));
}

TEST(QuestTracker, EveryRewardListGoesThroughTheOneListApplicationThatSkipsEmptyEntries)
{
    // A quest made or changed in code may hold an empty entry; the quest's lists are applied by
    // the world's one reward-list operation, which passes over it.
    QuestGame world(
        R"(<questdb><quest id="q" visible="false"><onStarted><test-log text="started"/></onStarted>)"
        R"(<onSuccess><test-log text="success"/></onSuccess><rewards><test-log text="final"/>)"
        R"(</rewards></quest></questdb>)");
    ASSERT_TRUE(world.loaded);
    game::Quest* quest = world.quest("q");
    // The lists are changed before the quest starts because begin() already applies the first one.
    // An empty entry at each end shows that skipping one does not stop the rewards after it.
    for (auto* list : {&quest->onStartedRewards, &quest->onSuccessRewards, &quest->rewards}) {
        list->insert(list->begin(), nullptr);
        list->push_back(nullptr);
    }
    QuestTracker* tracker = world.handler().startQuest(quest);
    ASSERT_NE(tracker, nullptr);
    tracker->begin();
    world.seconds(1);
    EXPECT_EQ(world.handler().getFinishedIds(), (std::vector<std::string>{"q"}));
    EXPECT_EQ(questtest::rewardLog(), (std::vector<std::string>{"started", "success", "final"}));
}
