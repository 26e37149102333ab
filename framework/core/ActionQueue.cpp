/*
 * Posting and running use separate locks: a batch is swapped out under queueMutex, then run under
 * sharedMutex, so an action can itself post without deadlocking on queueMutex.
 */
#include "framework/core/ActionQueue.h"

#include <utility>

namespace glimmerix {

ActionQueue::ActionQueue(std::shared_ptr<Mutex> mutex) : sharedMutex(std::move(mutex)) {}

void ActionQueue::post(std::function<void()> action)
{
    std::lock_guard<std::mutex> guard(queueMutex);
    pending.push_back(std::move(action));
}

void ActionQueue::runPending()
{
    std::vector<std::function<void()>> running;
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        running.swap(pending);
    }
    // An empty batch returns without contending for sharedMutex.
    if (running.empty()) {
        return;
    }
    std::unique_lock<Mutex> shared(*sharedMutex);
    for (auto& action : running) {
        action();
    }
}

} // namespace glimmerix
