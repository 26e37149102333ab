// The recursive mutex that objects guarding the same data share (the tile map, its deferred
// actions and its path finder), and a queue of deferred actions that any thread may post and the
// owner runs later under that mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace glimmerix {

// Shared through std::shared_ptr (std::make_shared) and locked through std::unique_lock. It knows
// its owner, so code that must never run under it (joining a thread that waits for it) can check.
//
// A thread that finds it taken first tries again without sleeping, for up to SpinLimit, and only
// then sleeps: the path-finder worker holds it for slices of microseconds, while a thread woken
// from a sleep on a busy machine may wait milliseconds for a processor, which made the game's
// slowest frames. A thread that is never in a hurry (the worker, waiting out a whole frame) sleeps
// at once after sleepAtOnceOnThisThread(true).
class Mutex : public std::recursive_mutex {
public:
    static constexpr std::chrono::microseconds SpinLimit{100};

    void lock()
    {
        if (std::recursive_mutex::try_lock()) {
            noteLocked();
            return;
        }
        // A spinning thread counts as a waiter too: the holder hands the mutex over to it.
        m_waiting.fetch_add(1, std::memory_order_relaxed);
        if (!spinToLock()) {
            std::recursive_mutex::lock();
        }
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

    // Whether the calling thread, finding the mutex taken, sleeps at once rather than spin first.
    static void sleepAtOnceOnThisThread(bool atOnce) { t_sleepAtOnce = atOnce; }

private:
    static inline thread_local bool t_sleepAtOnce = false;

    static void relax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    // True once taken within SpinLimit; false to go to sleep on it.
    bool spinToLock()
    {
        if (t_sleepAtOnce) {
            return false;
        }
        const auto until = std::chrono::steady_clock::now() + SpinLimit;
        for (unsigned round = 1;; ++round) {
            relax();
            // The owner is read first, so that the spin does not keep taking the cache line away.
            if (m_owner.load(std::memory_order_relaxed) == std::thread::id() &&
                std::recursive_mutex::try_lock()) {
                return true;
            }
            if (round % 64 == 0 && std::chrono::steady_clock::now() >= until) {
                return false;
            }
        }
    }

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
