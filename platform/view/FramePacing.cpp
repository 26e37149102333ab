/*
 * Supplies the run loop's clock and the refresh rate that paces a view. The rate comes from the
 * override, then the monitor's video mode, then DefaultRefreshRate.
 */
#include "platform/view/FramePacing.h"

#include "platform/view/GLFWView.h"

#include <GLFW/glfw3.h>

#include <atomic>
#include <chrono>

namespace cocos2d {

namespace {

std::atomic<int> s_refreshRateOverride{0};

} // namespace

GLFWmonitor* pacingMonitor(GLFWView* view)
{
    if (!view || !view->isOpenGLReady()) {
        return nullptr;
    }
    GLFWmonitor* monitor = view->getMonitor();
    if (!monitor) {
        monitor = glfwGetPrimaryMonitor();
        // The view keeps this choice until setWindowMode sets its monitor again.
        view->setMonitor(monitor);
    }
    return monitor;
}

uint32_t currentMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The value wraps after about 49.7 days; differences taken in uint32_t stay right across one
    // wrap.
    return uint32_t(uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

int monitorRefreshRate(GLFWmonitor* monitor)
{
    if (const int forced = s_refreshRateOverride.load()) {
        return forced;
    }
    if (!monitor) {
        return DefaultRefreshRate;
    }
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode || mode->refreshRate <= 0) {
        return DefaultRefreshRate;
    }
    return mode->refreshRate;
}

void setRefreshRateOverride(int refreshRate)
{
    s_refreshRateOverride.store(refreshRate > 0 ? refreshRate : 0);
}

} // namespace cocos2d
