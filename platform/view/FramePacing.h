// The run loop's side of the frame pacing: the millisecond clock the loop feeds its pacer
// (engine/platform/FramePacer.h, which also holds the arithmetic of frame and swap intervals) with,
// and the monitor that paces a view with its refresh rate.
#pragma once

#include "engine/platform/FramePacer.h"

#include <cstdint>

struct GLFWmonitor;

namespace cocos2d {

class GLFWView;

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
