// The recursive mutex that objects guarding the same data share (the tile map, its deferred
// actions and its path finder), and a queue of deferred actions that any thread may post and the
// owner runs later under that mutex.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace glimmerix {

// Shared through std::shared_ptr (std::make_shared) and locked through std::unique_lock. It knows
// its owner, so code that must never run under it (joining a thread that waits for it) can check.
class Mutex : public std::recursive_mutex {
public:
    void lock()
    {
        if (std::recursive_mutex::try_lock()) {
            noteLocked();
            return;
        }
        m_waiting.fetch_add(1, std::memory_order_relaxed);
        std::recursive_mutex::lock();
        m_waiting.fetch_sub(1, std::memory_order_relaxed);
        noteLocked();
    }
    bool try_lock()
    {
        if (!std::recursive_mutex::try_lock()) {
            return false;
        }
        noteLocked();
        return true;
    }
    void unlock()
    {
        if (--m_depth == 0) {
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
        }
        std::recursive_mutex::unlock();
    }
    // Only the owner ever stores its own id, so a thread sees its id here exactly while it holds
    // the mutex.
    bool isHeldByCurrentThread() const
    {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    // Whether some thread is blocked in lock() waiting for the mutex; a hint, read without holding it.
    bool hasWaiters() const { return m_waiting.load(std::memory_order_relaxed) != 0; }
    // Whether some thread holds the mutex or waits for it; a hint, read without holding it.
    bool isTakenOrAwaited() const
    {
        return hasWaiters() || m_owner.load(std::memory_order_relaxed) != std::thread::id();
    }

private:
    void noteLocked()
    {
        if (m_depth++ == 0) {
            m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        }
    }

    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;
    std::atomic<int> m_waiting{0};
};

class ActionQueue {
public:
    explicit ActionQueue(std::shared_ptr<Mutex> sharedMutex);

    // Any thread; never waits for running actions.
    void post(std::function<void()> action);
    // Runs the actions posted so far, in posting order, under the shared mutex. Actions posted
    // meanwhile wait for the next call.
    void runPending();
    std::shared_ptr<Mutex> getMutex() const { return sharedMutex; }
    std::unique_lock<Mutex> lock() const { return std::unique_lock<Mutex>(*sharedMutex); }

private:
    std::mutex queueMutex;
    std::vector<std::function<void()>> pending;
    std::shared_ptr<Mutex> sharedMutex;
};

} // namespace glimmerix
