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

// The voluntary context switches of the calling thread: each sleep on a taken mutex makes one.
long voluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

// A thread locks the mutex the test holds and reports whether it slept for it. The test lets it
// go once the thread waits (spinning or asleep), after `held` more.
bool sleptForTheMutex(bool sleepAtOnce, std::chrono::microseconds held)
{
    glimmerix::Mutex mutex;
    mutex.lock();
    std::atomic<long> switches{-1};
    std::thread waiter([&] {
        glimmerix::Mutex::sleepAtOnceOnThisThread(sleepAtOnce);
        const long before = voluntarySwitches();
        mutex.lock();
        switches = voluntarySwitches() - before;
        mutex.unlock();
    });
    while (!mutex.hasWaiters()) {
        std::this_thread::yield();
    }
    const auto until = std::chrono::steady_clock::now() + held;
    while (std::chrono::steady_clock::now() < until) {
    }
    mutex.unlock();
    waiter.join();
    EXPECT_FALSE(mutex.hasWaiters());
    EXPECT_FALSE(mutex.isTakenOrAwaited());
    return switches.load() > 0;
}

TEST(Mutex, AThreadSpinsForAShortHoldAndSleepsThroughALongOne)
{
    // Held for a quarter of the spin, long enough for a thread that does not spin to fall asleep.
    // A thread preempted at the wrong moment sleeps after all: one of several tries suffices.
    bool spun = false;
    for (int attempt = 0; attempt < 20 && !spun; ++attempt) {
        spun = !sleptForTheMutex(false, glimmerix::Mutex::SpinLimit / 4);
    }
    EXPECT_TRUE(spun) << "a short hold always sent the waiting thread to sleep";
    // Held ten times longer than the spin lasts, the mutex puts the waiter to sleep.
    EXPECT_TRUE(sleptForTheMutex(false, glimmerix::Mutex::SpinLimit * 10));
    // A thread that sleeps at once does so even for the shortest hold.
    EXPECT_TRUE(sleptForTheMutex(true, std::chrono::milliseconds(5)));
}

} // namespace
