#include "framework/core/Executor.h"
#include "framework/core/ActionQueue.h"

#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using glimmerix::ActionQueue;
using glimmerix::Executor;

namespace {

// A latch the test opens by hand, so that tasks block until the test lets them go.
class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
};

} // namespace

TEST(Executor, RunsEveryTask)
{
    std::atomic<int> done{0};
    std::promise<void> allDone;
    {
        Executor executor(2);
        for (int i = 0; i < 5; ++i) {
            executor.enqueue([&] {
                if (++done == 5) {
                    allDone.set_value();
                }
            });
        }
        allDone.get_future().wait();
    }
    EXPECT_EQ(done.load(), 5);
}

TEST(Executor, ClearDropsQueuedTasks)
{
    Gate gate;
    std::atomic<int> started{0};
    std::atomic<int> ran{0};
    std::promise<void> twoStarted;
    {
        Executor executor(2);
        for (int i = 0; i < 5; ++i) {
            executor.enqueue([&] {
                if (++started == 2) {
                    twoStarted.set_value();
                }
                gate.wait();
                ++ran;
            });
        }
        twoStarted.get_future().wait();
        executor.clear();
        gate.open();
    }
    EXPECT_EQ(started.load(), 2);
    EXPECT_EQ(ran.load(), 2);
}

TEST(Executor, DestructionWaitsForTheRunningTaskOnly)
{
    Gate gate;
    std::promise<void> running;
    std::atomic<bool> firstFinished{false};
    std::atomic<bool> secondRan{false};
    // The first task is let go only once destruction has dropped the second: the dropped
    // task's captures open the gate. Opening it from a free-running thread instead could let the
    // first task end before destruction began, and the second would then run by right.
    struct OpensWhenDropped {
        explicit OpensWhenDropped(Gate& target) : gate(target) {}
        Gate& gate;
        std::promise<void> dropped;
        ~OpensWhenDropped()
        {
            dropped.set_value();
            gate.open();
        }
    };
    auto opensWhenDropped = std::make_shared<OpensWhenDropped>(gate);
    std::future<void> dropped = opensWhenDropped->dropped.get_future();
    auto executor = std::make_unique<Executor>(1);
    executor->enqueue([&] {
        running.set_value();
        gate.wait();
        firstFinished = true;
    });
    executor->enqueue([&secondRan, opensWhenDropped] { secondRan = true; });
    opensWhenDropped.reset();
    running.get_future().wait();
    // A backstop, so an executor that never drops the task fails instead of hanging.
    std::thread backstop([&] {
        if (dropped.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            gate.open();
        }
    });
    executor.reset();
    backstop.join();
    EXPECT_TRUE(firstFinished.load());
    EXPECT_FALSE(secondRan.load());
}

namespace {

// Counts its own destruction, so a test can see when an autoreleased object is freed.
class Tracked : public cocos2d::Ref {
public:
    explicit Tracked(std::atomic<int>& deaths) : m_deaths(deaths) {}
    ~Tracked() override { ++m_deaths; }

private:
    std::atomic<int>& m_deaths;
};

} // namespace

TEST(Executor, ObjectsAutoreleasedByATaskAreFreedWhenTheTaskEnds)
{
    std::atomic<int> deaths{0};
    std::promise<void> taskDone;
    std::promise<void> nextStarted;
    Executor executor(1);
    executor.enqueue([&] {
        (new Tracked(deaths))->autorelease();
        taskDone.set_value();
    });
    // The single worker runs this task only after the first one's pool was drained.
    executor.enqueue([&] { nextStarted.set_value(); });
    taskDone.get_future().wait();
    nextStarted.get_future().wait();
    EXPECT_EQ(deaths.load(), 1);
}

TEST(ActionQueue, PostedDuringARunWaitsForTheNextRun)
{
    ActionQueue queue(std::make_shared<glimmerix::Mutex>());
    std::vector<int> order;
    queue.post([&] {
        order.push_back(1);
        queue.post([&] { order.push_back(3); });
    });
    queue.post([&] { order.push_back(2); });
    queue.runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    queue.runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    queue.runPending();
    EXPECT_EQ(order.size(), 3u);
}

TEST(ActionQueue, ActionsMayTakeTheSharedLockAgain)
{
    auto mutex = std::make_shared<glimmerix::Mutex>();
    ActionQueue queue(mutex);
    EXPECT_EQ(queue.getMutex(), mutex);
    bool ran = false;
    queue.post([&] {
        auto lock = queue.lock();
        ran = lock.owns_lock();
    });
    queue.runPending();
    EXPECT_TRUE(ran);
}

namespace {

// The calling thread's context switches so far: voluntary (each sleep on a taken mutex makes one)
// and involuntary (the scheduler gave its processor to another thread).
struct Switches {
    long voluntary = 0;
    long involuntary = 0;
};

Switches switchesSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

struct WaitOutcome {
    bool slept = false;
    // Either thread lost its processor meanwhile: on a busy machine the waiter may then give up its
    // spin however short the hold was, so the try shows nothing about the spin.
    bool preempted = false;
};

// A thread locks the mutex the test holds and reports whether it slept for it. The test lets it
// go once the thread waits (spinning or asleep), after `held` more. The test's thread waits by
// spinning too, so that any switch of it is the scheduler's doing.
WaitOutcome waitForTheMutex(bool sleepAtOnce, std::chrono::microseconds held)
{
    glimmerix::Mutex mutex;
    mutex.lock();
    std::atomic<long> slept{-1};
    std::atomic<long> waiterPreempted{-1};
    const Switches ownBefore = switchesSoFar();
    std::thread waiter([&] {
        glimmerix::Mutex::sleepAtOnceOnThisThread(sleepAtOnce);
        const Switches before = switchesSoFar();
        mutex.lock();
        const Switches after = switchesSoFar();
        slept = after.voluntary - before.voluntary;
        waiterPreempted = after.involuntary - before.involuntary;
        mutex.unlock();
    });
    while (!mutex.hasWaiters()) {
    }
    const auto until = std::chrono::steady_clock::now() + held;
    while (std::chrono::steady_clock::now() < until) {
    }
    mutex.unlock();
    const Switches ownAfter = switchesSoFar();
    waiter.join();
    EXPECT_FALSE(mutex.hasWaiters());
    EXPECT_FALSE(mutex.isTakenOrAwaited());
    WaitOutcome outcome;
    outcome.slept = slept.load() > 0;
    outcome.preempted = waiterPreempted.load() > 0 || ownAfter.voluntary != ownBefore.voluntary ||
                        ownAfter.involuntary != ownBefore.involuntary;
    return outcome;
}

// Whether the waiter slept in the first of up to 200 tries in which no thread lost its processor;
// nothing when every try was disturbed.
std::optional<bool> sleptUndisturbed(bool sleepAtOnce, std::chrono::microseconds held)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const WaitOutcome outcome = waitForTheMutex(sleepAtOnce, held);
        if (!outcome.preempted) {
            return outcome.slept;
        }
    }
    return std::nullopt;
}

TEST(Mutex, AThreadSpinsForAShortHoldAndSleepsThroughALongOne)
{
    // Only tries in which neither thread lost its processor count: on a machine so busy that none
    // runs undisturbed, what the waiter does cannot be seen.
    // Held for a quarter of the spin, long enough for a thread that does not spin to fall asleep.
    int undisturbed = 0;
    bool spun = false;
    for (int attempt = 0; attempt < 200 && !spun; ++attempt) {
        const WaitOutcome outcome = waitForTheMutex(false, glimmerix::Mutex::SpinLimit / 4);
        if (!outcome.preempted) {
            ++undisturbed;
            spun = !outcome.slept;
        }
    }
    // Held ten times longer than the spin lasts, the mutex puts the waiter to sleep.
    const std::optional<bool> sleptThroughALongHold =
        sleptUndisturbed(false, glimmerix::Mutex::SpinLimit * 10);
    // A thread that sleeps at once does so even for the shortest hold.
    const std::optional<bool> sleptAtOnce = sleptUndisturbed(true, std::chrono::milliseconds(5));
    if (undisturbed > 0) {
        EXPECT_TRUE(spun) << "a short hold sent the waiting thread to sleep in " << undisturbed
                          << " undisturbed tries";
    }
    if (sleptThroughALongHold) {
        EXPECT_TRUE(*sleptThroughALongHold);
    }
    if (sleptAtOnce) {
        EXPECT_TRUE(*sleptAtOnce);
    }
    if (undisturbed == 0 || !sleptThroughALongHold || !sleptAtOnce) {
        GTEST_SKIP() << "the threads never ran undisturbed in some of the cases: those were not observed";
    }
}

} // namespace
