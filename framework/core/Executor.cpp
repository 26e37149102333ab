#include "framework/core/Executor.h"

#include "engine/base/AutoreleasePool.h"

#include <utility>

namespace glimmerix {

Executor::Executor(int count) : stopping(false)
{
    for (int i = 0; i < count; ++i) {
        workers.emplace_back([this] { workerLoop(); });
    }
}

Executor::~Executor()
{
    clear();
    shutdown();
}

void Executor::enqueue(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        tasks.push_back(std::move(task));
    }
    condition.notify_one();
}

void Executor::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    tasks.clear();
}

void Executor::shutdown()
{
    {
        // Set under the lock so that no worker misses the wake-up between its test and its wait.
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    condition.notify_all();
    for (auto& worker : workers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    workers.clear();
}

void Executor::workerLoop()
{
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex);
            condition.wait(lock, [this] { return stopping || !tasks.empty(); });
            if (stopping) {
                return;
            }
            task = std::move(tasks.front());
            tasks.pop_front();
        }
        // Engine objects a task autoreleases (sprite frames made while loading) are released
        // when the task ends instead of living until the worker exits.
        cocos2d::AutoreleasePool pool;
        task();
    }
}

} // namespace glimmerix
