/*
 * Turns refresh rates and requested intervals into the numbers that pace frames: whole
 * milliseconds, a swap interval and whether to sleep between frames. Rates of 0 or less are
 * replaced by the default before any division. The one piece of shared state is the refresh rate
 * override, which `monitorRefreshRate` consults before it looks at the monitor.
 */
#include "engine-ext/app/FramePacing.h"

#include <GLFW/glfw3.h>

#include <atomic>
#include <chrono>
#include <cmath>

namespace cocos2d {

namespace {

// 0 means that no override is set, which is why the setter stores 0 for negative rates too.
std::atomic<int> s_refreshRateOverride{0};

int usableRate(int refreshRate)
{
    return refreshRate > 0 ? refreshRate : DefaultRefreshRate;
}

} // namespace

int frameIntervalForRefreshRate(int refreshRate)
{
    // Single precision on purpose: 60 Hz must give 16 ms, not 17.
    const float interval = 1.0f / float(usableRate(refreshRate)) * 1000.0f;
    return int(interval);
}

AnimationIntervalSettings animationIntervalSettings(float intervalSeconds, int refreshRate)
{
    AnimationIntervalSettings settings;
    if (!std::isfinite(intervalSeconds) || intervalSeconds <= 0.0f) {
        return settings;
    }
    // Single precision, as the frame interval of the monitor: 1/50 s must give 20 ms, not 19.
    const float ms = intervalSeconds * 1000.0f;
    // The limit is the largest float below 2^31; converting anything bigger to int would be
    // undefined. An interval whose product overflows to infinity is turned away here as well.
    if (!(ms < 2147483520.0f)) {
        return settings;
    }
    settings.accepted = true;
    settings.frameIntervalMs = int(ms);

    const int refresh = usableRate(refreshRate);
    const double fpsExact = std::round(1.0 / double(intervalSeconds));
    const int fps = fpsExact > double(INT32_MAX) ? INT32_MAX : int(fpsExact);
    // This case must come first, since the remainder below would divide by zero. An interval of 3
    // s gives 0.33, which rounds to 0.
    if (fps <= 0) {
        // Slower than one frame in two seconds: only the limiter can hold such a rate.
        settings.swapInterval = 1;
        settings.limiter = true;
    } else if (refresh == fps) {
        settings.swapInterval = 1;
        settings.limiter = false;
    } else if (refresh % fps == 0) {
        // For 1/30 s at 60 Hz each frame lasts two refreshes; 1/50 s leaves a remainder of 10 and
        // goes to the limiter.
        settings.swapInterval = refresh / fps;
        settings.limiter = false;
    } else {
        settings.swapInterval = 1;
        settings.limiter = true;
    }
    return settings;
}

uint32_t currentMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The count wraps after about 49.7 days, so only unsigned differences between two readings are
    // meaningful.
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
