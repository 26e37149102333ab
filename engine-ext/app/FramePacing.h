// The arithmetic of the run loop's frame pacing, kept apart from the loop so that it can be checked
// without a window: the frame interval a monitor's refresh rate gives, the swap interval and sleeping
// limiter a requested animation interval gives, and the millisecond clock the loop feeds its pacer
// (engine/platform/FramePacer.h) with; and the monitor that paces a view.
#pragma once

#include "engine/platform/FramePacer.h"

#include <cstdint>

struct GLFWmonitor;

namespace cocos2d {

class GLFWView;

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

// The monitor whose refresh rate paces the frames: the view's, else the primary monitor, which
// then becomes the view's; null without a view whose window is open.
GLFWmonitor* pacingMonitor(GLFWView* view);

// The refresh rate of the monitor's current video mode; the default rate without a monitor or mode,
// or when the mode reports 0 Hz.
int monitorRefreshRate(GLFWmonitor* monitor);

// Tests: a rate of more than 0 replaces every monitor's refresh rate; 0 removes the override.
void setRefreshRateOverride(int refreshRate);

} // namespace cocos2d
