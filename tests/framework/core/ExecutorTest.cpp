#include "framework/core/Executor.h"
#include "framework/core/ActionQueue.h"

#include "engine/base/Ref.h"

#include <gtest/gtest.h>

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
