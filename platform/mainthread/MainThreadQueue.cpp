#include "platform/mainthread/MainThreadQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace qvutil {

namespace {

using CallbackList = std::vector<std::function<void()>>;

// Two lists exchanged by swapping pointers, so a steady stream of posts reuses the capacity of
// both. The mutex is held only while appending or swapping, never while callbacks run.
std::mutex s_queueMutex;
CallbackList s_listA;
CallbackList s_listB;
CallbackList* s_pending = &s_listA;
CallbackList* s_running = &s_listB;

std::function<void()> s_frameHook;
std::function<void()> s_storeCallbacks;

} // namespace

void initMainThreadQueue()
{
    std::lock_guard<std::mutex> lock(s_queueMutex);
    if (!s_pending || !s_running) {
        s_pending = &s_listA;
        s_running = &s_listB;
    }
}

void runOnMainThread(std::function<void()> callback)
{
    std::lock_guard<std::mutex> lock(s_queueMutex);
    s_pending->push_back(std::move(callback));
}

void processMainThreadQueue()
{
    {
        std::lock_guard<std::mutex> lock(s_queueMutex);
        std::swap(s_pending, s_running);
    }
    CallbackList& running = *s_running;
    for (std::size_t i = 0; i < running.size(); ++i) {
        running[i]();
    }
    running.clear();

    if (s_frameHook) {
        s_frameHook();
    }
    if (s_storeCallbacks) {
        s_storeCallbacks();
    }
}

void setMainThreadFrameHook(std::function<void()> hook)
{
    s_frameHook = std::move(hook);
}

void setStoreCallbacksHook(std::function<void()> hook)
{
    s_storeCallbacks = std::move(hook);
}

} // namespace qvutil
