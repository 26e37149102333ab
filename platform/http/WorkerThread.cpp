#include "platform/http/WorkerThread.h"

namespace qvutil {

WorkerThread::WorkerThread()
{
    start();
}

WorkerThread::~WorkerThread()
{
    if (!m_started) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
        m_stopping = true;
    }
    m_condition.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void WorkerThread::start()
{
    if (m_started) {
        return;
    }
    m_running = true;
    m_thread = std::thread([this]() { threadMain(); });
    m_started = true;
    std::unique_lock<std::mutex> lock(m_mutex);
    // The first (empty) job tells us the thread is serving the queue.
    m_jobs.emplace_back();
    m_condition.notify_all();
    m_readyCondition.wait(lock, [this]() { return m_ready; });
}

void WorkerThread::addJob(std::function<void()> job)
{
    if (!job) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_condition.notify_one();
}

void WorkerThread::threadMain()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        // Waiting only while there is nothing to do means a job or a stop signalled between two
        // waits is never missed.
        m_condition.wait(lock, [this]() { return !m_jobs.empty() || !m_running; });
        while (!m_jobs.empty()) {
            std::function<void()> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            if (!m_ready) {
                m_ready = true;
                m_readyCondition.notify_all();
            }
            if (job) {
                lock.unlock();
                job();
                lock.lock();
            }
        }
        if (!m_running) {
            break;
        }
    }
}

} // namespace qvutil
