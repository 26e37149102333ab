/*
 * Pins down the order and timing in which the scheduler calls its targets. Callbacks append to a
 * log or raise counters while the tests move time by hand, through the scheduler's update where
 * timers are enough and through the director's main loop where a scene or actions must advance
 * too. A keyed timer spends its first tick starting its clock, so several tests run one tick
 * before they count. Targets live on the stack, so their entries are unscheduled or have run out
 * before the test ends.
 */
#include "EngineFixture.h"

#include "engine/actions/Action.h"
#include "engine/core/Scheduler.h"

using namespace cocos2d;
using enginetest::EngineTest;

namespace {

// A plain (non-node) target with an update.
class Updater : public Ref {
public:
    Updater(std::string name, std::vector<std::string>* log) : _name(std::move(name)), _log(log) {}
    void update(float dt)
    {
        _log->push_back(_name);
        lastDt = dt;
    }
    // Starts at a value no tick here passes, so a target that was never updated can be told apart.
    float lastDt = -1;

private:
    std::string _name;
    std::vector<std::string>* _log;
};

// An endless action that logs each step.
class LoggingAction : public Action {
public:
    // Autoreleased on construction, so a caller can pass a new action straight to runAction
    // without releasing it.
    explicit LoggingAction(std::vector<std::string>* log) : _log(log) { autorelease(); }
    void step(float) override { _log->push_back("action"); }
    // Never done, so it goes on being stepped every frame.
    bool isDone() const override { return false; }

private:
    std::vector<std::string>* _log;
};

class SchedulerTest : public EngineTest {
protected:
    Scheduler* scheduler() { return director->getScheduler(); }
    std::vector<std::string> log;
};

TEST_F(SchedulerTest, TickOrderIsActionsThenPrioritiesThenTimers)
{
    Scene* scene = startScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(new LoggingAction(&log));

    // Gets a timer but no scheduled update, so its name must not turn up in the log.
    Updater timerTarget("unused", &log);
    scheduler()->schedule([this](float) { log.push_back("timer"); }, &timerTarget, 0.0f, false, "t");
    Updater positive("p1", &log);
    Updater zeroA("zeroA", &log);
    Updater negative("n1", &log);
    Updater zeroB("zeroB", &log);
    // Registered out of order on purpose. Lower priorities run first, and the two targets at 0
    // keep the order in which they were registered.
    scheduler()->scheduleUpdate(&positive, 1, false);
    scheduler()->scheduleUpdate(&zeroA, 0, false);
    scheduler()->scheduleUpdate(&negative, -1, false);
    scheduler()->scheduleUpdate(&zeroB, 0, false);

    director->mainLoop(0.1f);
    // The first frame is thrown away because the timer doesn't fire in it.
    log.clear();
    director->mainLoop(0.1f);
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(log[0], "action");
    EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 6),
              (std::vector<std::string>{"n1", "zeroA", "zeroB", "p1", "timer"}));
    scheduler()->unscheduleAllForTarget(&positive);
    scheduler()->unscheduleAllForTarget(&zeroA);
    scheduler()->unscheduleAllForTarget(&negative);
    scheduler()->unscheduleAllForTarget(&zeroB);
    scheduler()->unscheduleAllForTarget(&timerTarget);
}

TEST_F(SchedulerTest, TimeScaleMultipliesEveryDelta)
{
    Updater target("u", &log);
    scheduler()->scheduleUpdate(&target, 0, false);
    // At a scale of 2 a tick of 0.25 s reaches the target as 0.5 s; back at 1 it arrives
    // unchanged.
    scheduler()->setTimeScale(2.0f);
    scheduler()->update(0.25f);
    EXPECT_FLOAT_EQ(target.lastDt, 0.5f);
    scheduler()->setTimeScale(1.0f);
    scheduler()->update(0.25f);
    EXPECT_FLOAT_EQ(target.lastDt, 0.25f);
    scheduler()->unscheduleUpdate(&target);
}

TEST_F(SchedulerTest, KeyedTimerSkipsItsFirstTickThenCatchesUp)
{
    Updater target("u", &log);
    int fired = 0;
    std::vector<int> firedOnTick;
    scheduler()->schedule(
        [&](float dt) {
            ++fired;
            // The callback is given the timer's interval, not the length of the tick, even when
            // one long tick causes several runs.
            EXPECT_FLOAT_EQ(dt, 0.6f);
        },
        &target, 0.6f, false, "process_icon_node");
    for (int tick = 1; tick <= 4; ++tick) {
        scheduler()->update(0.25f);
        firedOnTick.push_back(fired);
    }
    // Tick 1 starts the clock; 0.75 s have passed at tick 4.
    EXPECT_EQ(firedOnTick, (std::vector<int>{0, 0, 0, 1}));
    // 0.15 s left over plus 1.5 s: two more runs in one tick.
    scheduler()->update(1.5f);
    // 0.15 + 1.5 = 1.65 s covers two intervals of 0.6 s and leaves 0.45 s, so the count goes from
    // 1 to 3.
    EXPECT_EQ(fired, 3);
    scheduler()->unscheduleAllForTarget(&target);
}

TEST_F(SchedulerTest, RepeatAndDelayLimitTheRuns)
{
    Updater target("u", &log);
    int fired = 0;
    // The arguments after the target are the interval, the number of repeats and the delay. Runs
    // are due at about 0.5, 0.6 and 0.7 s, well inside the 2 s simulated below.
    scheduler()->schedule([&](float) { ++fired; }, &target, 0.1f, 2, 0.5f, false, "limited");
    // A tick of no length uses up the timer's first tick, so the delay counts from here.
    scheduler()->update(0.0f);
    for (int i = 0; i < 20; ++i) {
        scheduler()->update(0.1f);
    }
    // One run after the delay plus two repeats.
    EXPECT_EQ(fired, 3);
    // A timer that has used up its repeats removes itself, so no unschedule call is needed.
    EXPECT_FALSE(scheduler()->isScheduled("limited", &target));
}

TEST_F(SchedulerTest, UnscheduleByKeyOrTargetAlsoFromInsideACallback)
{
    Updater a("a", &log);
    Updater b("b", &log);
    int aRuns = 0;
    int bRuns = 0;
    int otherRuns = 0;
    scheduler()->schedule(
        [&](float) {
            ++aRuns;
            // The timer removes itself while it is running and the callback still goes on to the
            // next statement, so the removal must not destroy the running function.
            scheduler()->unschedule("self", &a);
            scheduler()->unscheduleAllForTarget(&b);
        },
        &a, 0.0f, false, "self");
    // Scheduled after a's timer, so by the time it would first come due it has already been
    // removed, and it never runs.
    scheduler()->schedule([&](float) { ++bRuns; }, &b, 0.0f, false, "later");
    scheduler()->scheduleUpdate(&b, 0, false);
    scheduler()->schedule([&](float) { ++otherRuns; }, &a, 0.0f, false, "other");

    // Starts the clocks of the timers. The update of b already runs in this tick, which is why the
    // log is cleared afterwards.
    scheduler()->update(0.1f);
    log.clear();
    scheduler()->update(0.1f);
    scheduler()->update(0.1f);
    EXPECT_EQ(aRuns, 1);
    EXPECT_EQ(bRuns, 0);
    EXPECT_EQ(otherRuns, 2);
    EXPECT_FALSE(scheduler()->isScheduled("self", &a));
    EXPECT_TRUE(scheduler()->isScheduled("other", &a));
    EXPECT_FALSE(scheduler()->isUpdateScheduled(&b));
    // The update of b ran in the first counted tick before a's timer removed it.
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));

    scheduler()->unschedule("other", &a);
    scheduler()->update(0.1f);
    EXPECT_EQ(otherRuns, 2);
}

TEST_F(SchedulerTest, NodeTimersWaitWhileTheNodeIsNotRunning)
{
    Scene* scene = startScene();
    Node* node = Node::create();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0.0f, "updateEvents");
    // Two ticks, because the first would fire nothing even if the node were running.
    director->getScheduler()->update(0.1f);
    director->getScheduler()->update(0.1f);
    EXPECT_EQ(runs, 0);
    scene->addChild(node);
    director->mainLoop(0.1f);
    director->mainLoop(0.1f);
    director->mainLoop(0.1f);
    // The first of the three frames only starts the clock. The ticks before the node joined the
    // scene did not count towards that.
    EXPECT_EQ(runs, 2);
}

} // namespace
