// The arithmetic of the run loop's frame pacing, kept apart from the loop so that it can be checked
// without a window: the frame interval a monitor's refresh rate gives, the swap interval and sleeping
// limiter a requested animation interval gives, and the wrap-safe millisecond clock of the limiter.
#pragma once

#include <cstdint>

struct GLFWmonitor;

namespace cocos2d {

// The rate assumed when there is no monitor or it reports no usable video mode.
constexpr int DefaultRefreshRate = 60;

// Milliseconds per frame at `refreshRate` Hz, truncated (60 Hz gives 16, 144 Hz gives 6). A rate of
// 0 or less counts as the default rate.
int frameIntervalForRefreshRate(int refreshRate);

// What setAnimationInterval applies for an interval in seconds on a monitor of `refreshRate` Hz.
struct AnimationIntervalSettings {
    // False for an interval that is not a positive finite number; nothing changes then.
    bool accepted = false;
    int frameIntervalMs = 0;
    int swapInterval = 1;
    bool limiter = false;
};

// Swap interval 1 without limiter when the rate matches the monitor, refresh / fps without limiter
// when the monitor's rate is a whole multiple, otherwise swap interval 1 with the sleeping limiter.
// An interval so long that it rounds to 0 frames per second takes the limiter path.
AnimationIntervalSettings animationIntervalSettings(float intervalSeconds, int refreshRate);

// The run loop's clock: milliseconds on a steady clock, kept in 32 bits, so it wraps.
uint32_t currentMilliseconds();

// now - last on the wrapping clock: right across the wrap as long as less than 49 days passed.
uint32_t elapsedMilliseconds(uint32_t now, uint32_t last);

// How long the limiter sleeps after a frame that took `elapsedMs`: the rest of the interval, or 0.
uint32_t limiterSleepMilliseconds(uint32_t elapsedMs, int frameIntervalMs);

// Whether the loop draws faster than the display shows. With vertical sync off, or on a display
// server whose buffer swaps return at once although a swap interval is set (a virtual framebuffer,
// some remote desktops), frames come as fast as the processors allow, and every frame beyond the
// display's rate is work no one sees. The probe is fed the length of each frame (loop start to
// loop start); a run of frames each clearly shorter than the interval shows it, and the loop then
// paces itself with its sleeping limiter. One frame of three quarters of the interval or more starts
// the run over, so a display whose swaps wait is never taken for one that does not.
class DisplayPaceProbe {
public:
    // Frames in a row that must be short; a display that waits lets at most its queued frames
    // (two or three) through early.
    static constexpr int RunLength = 30;

    // True when the frames so far outran the display; stays true until reset.
    bool record(uint32_t frameMs, int frameIntervalMs);
    bool outrunsDisplay() const { return shortFrames >= RunLength; }
    void reset() { shortFrames = 0; }

private:
    int shortFrames = 0;
};

// The refresh rate of the monitor's current video mode; the default rate without a monitor or mode,
// or when the mode reports 0 Hz.
int monitorRefreshRate(GLFWmonitor* monitor);

// Tests: a rate of more than 0 replaces every monitor's refresh rate; 0 removes the override.
void setRefreshRateOverride(int refreshRate);

} // namespace cocos2d
