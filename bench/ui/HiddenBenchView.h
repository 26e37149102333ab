// What the UI benchmarks share: a 1280 x 720 GL view that shows nothing (the benchmarks run in a
// hidden window under Xvfb) and a clock's reading in milliseconds.
#pragma once

#include "engine/view/GLView.h"

#include <ctime>

namespace vhbench {

class HiddenView : public cocos2d::GLView {
public:
    HiddenView()
    {
        setFrameSize(1280, 720);
        setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::EXACT_FIT);
    }
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void pollEvents() override {}
};

// The clock's time in milliseconds (CLOCK_THREAD_CPUTIME_ID: the calling thread's processor time).
inline double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

} // namespace vhbench
