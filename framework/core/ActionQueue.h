// The recursive mutex that objects guarding the same data share (the tile map, its deferred
// actions and its path finder), and a queue of deferred actions that any thread may post and the
// owner runs later under that mutex.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace glimmerix {

// Shared through std::shared_ptr (std::make_shared) and locked through std::unique_lock.
class Mutex : public std::recursive_mutex {};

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
