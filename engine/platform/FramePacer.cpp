#include "engine/platform/FramePacer.h"

#include <cmath>
#include <cstdint>

namespace cocos2d {

namespace {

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
    if (!(ms < 2147483520.0f)) {
        return settings;
    }
    settings.accepted = true;
    settings.frameIntervalMs = int(ms);

    const int refresh = usableRate(refreshRate);
    const double fpsExact = std::round(1.0 / double(intervalSeconds));
    const int fps = fpsExact > double(INT32_MAX) ? INT32_MAX : int(fpsExact);
    if (fps <= 0) {
        // Slower than one frame in two seconds: only the limiter can hold such a rate.
        settings.swapInterval = 1;
        settings.limiter = true;
    } else if (refresh == fps) {
        settings.swapInterval = 1;
        settings.limiter = false;
    } else if (refresh % fps == 0) {
        settings.swapInterval = refresh / fps;
        settings.limiter = false;
    } else {
        settings.swapInterval = 1;
        settings.limiter = true;
    }
    return settings;
}

uint32_t elapsedMilliseconds(uint32_t now, uint32_t last)
{
    // Unsigned subtraction is taken modulo 2^32, which is exactly the wrap of the clock.
    return now - last;
}

uint32_t limiterSleepMilliseconds(uint32_t elapsedMs, int frameIntervalMs)
{
    if (frameIntervalMs <= 0 || elapsedMs >= uint32_t(frameIntervalMs)) {
        return 0;
    }
    return uint32_t(frameIntervalMs) - elapsedMs;
}

bool DisplayPaceProbe::record(uint32_t frameMs, int frameIntervalMs)
{
    if (outrunsDisplay()) {
        return true;
    }
    // Short: under three quarters of the interval.
    if (frameIntervalMs > 0 && uint64_t(frameMs) * 4 < uint64_t(frameIntervalMs) * 3) {
        ++shortFrames;
    } else {
        shortFrames = 0;
    }
    return outrunsDisplay();
}

void FramePacer::setInterval(int frameIntervalMs, bool limiter)
{
    intervalMs = frameIntervalMs;
    limiterAsked = limiter;
    probe.reset();
}

void FramePacer::start(uint32_t nowMs)
{
    frameStart = nowMs;
    sleepEnd = nowMs;
}

uint32_t FramePacer::frameEnded(uint32_t nowMs)
{
    const uint32_t frameMs = elapsedMilliseconds(nowMs, frameStart);
    frameStart = nowMs;
    if (!limiter()) {
        // Without vertical sync, or with swaps that do not wait for it, frames would come as fast
        // as they are drawn: once they clearly outrun the display, they are paced to it.
        if (!probe.record(frameMs, intervalMs)) {
            return 0;
        }
        sleepEnd = nowMs;
    }
    const uint32_t sleepMs = limiterSleepMilliseconds(elapsedMilliseconds(nowMs, sleepEnd), intervalMs);
    // The next frame starts when the sleep is to end: its own work is what it measures, and what
    // the sleep overruns is taken from the next one.
    sleepEnd = nowMs + sleepMs;
    return sleepMs;
}

} // namespace cocos2d
