// A pool of worker threads serving a queue of tasks, oldest first. The loading scene keeps one
// with a single worker to decode images while the main thread shows progress. Tasks must not
// touch the scene graph or OpenGL.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace glimmerix {

class Executor {
public:
    explicit Executor(int count);
    // Drops the queued tasks, waits for the running ones and stops the workers.
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // Any thread.
    void enqueue(std::function<void()> task);
    // Drops every queued task without running it; tasks already running go on.
    void clear();
    // Stops the workers after their current task, also when tasks are still queued.
    void shutdown();

private:
    void workerLoop();

    std::atomic<bool> stopping;
    std::deque<std::function<void()>> tasks;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable condition;
};

} // namespace glimmerix
