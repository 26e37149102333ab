#include "platform/view/WindowCloseRequest.h"

#include <atomic>

namespace cocos2d {

namespace {

// A signal handler may touch only a lock-free atomic.
std::atomic<bool> s_closeRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

} // namespace

void requestWindowClose() noexcept
{
    s_closeRequested.store(true);
}

bool takeWindowCloseRequest() noexcept
{
    return s_closeRequested.exchange(false);
}

bool isWindowCloseRequestPending() noexcept
{
    return s_closeRequested.load();
}

} // namespace cocos2d
