#include "platform/mainthread/MainThreadQueue.h"

#include "engine/core/Director.h"

namespace qvutil {

void installMainThreadPump()
{
    // The director calls its frame hook after the frame's delta time and event poll and before
    // "director_before_update", and skips it while paused: exactly where the pump belongs.
    cocos2d::Director::getInstance()->setFrameHook(&processMainThreadQueue);
}

} // namespace qvutil
