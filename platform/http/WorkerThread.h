// The platform's single general-purpose background thread: a first-in first-out queue of jobs
// run one at a time, outside the lock. It starts on the first getInstance and lives in the
// singleton list until exit, when it runs what is still queued and is joined.
#pragma once

#include "engine/base/Ref.h"
#include "platform/managers/CCSingleton.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qvutil {

class WorkerThread : public CCSingleton<WorkerThread>, public cocos2d::Ref {
public:
    WorkerThread();
    ~WorkerThread() override;

    // Queues a job; an empty one is ignored. Any thread.
    void addJob(std::function<void()> job);

    // True from the start of shut-down on: long jobs (transfers) watch it and give up, so the
    // join at exit does not wait for them.
    bool isStopping() const { return m_stopping.load(); }

private:
    void start();
    void threadMain();

    bool m_started = false;
    bool m_running = false;
    bool m_ready = false;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::condition_variable m_readyCondition;
    std::deque<std::function<void()>> m_jobs;
};

} // namespace qvutil
