// The run loop's frame pacing, without a window or a clock of its own: the loop feeds it the end of
// each frame on its wrapping millisecond clock and sleeps what it answers. It holds the frame
// interval, whether a sleeping limiter holds the frames to it, and the probe that turns the limiter
// on when the frames outrun the display. The arithmetic before it gives the frame interval of a
// display's refresh rate and the swap interval and limiter of a requested animation interval.
#pragma once

#include <cstdint>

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

class FramePacer {
public:
    // A new frame interval, and whether it asks for the limiter (the monitor's rate at the start,
    // an animation interval later). The probe starts over: the frames it saw were paced by the old
    // settings.
    void setInterval(int frameIntervalMs, bool limiter);
    // The swap interval changed (vertical sync turned on or off): the probe starts over, and a
    // limiter that it turned on goes off until the frames outrun the display again.
    void restartProbe() { probe.reset(); }

    // The loop's first frame starts at `nowMs`.
    void start(uint32_t nowMs);
    // After a frame that ended at `nowMs`: the milliseconds to sleep before the next one starts.
    uint32_t frameEnded(uint32_t nowMs);

    int frameIntervalMs() const { return intervalMs; }
    // Whether the loop sleeps away the rest of each frame: asked for, or turned on by the probe.
    bool limiter() const { return limiterAsked || probe.outrunsDisplay(); }
    bool outrunsDisplay() const { return probe.outrunsDisplay(); }

private:
    int intervalMs = 16;
    bool limiterAsked = true;
    DisplayPaceProbe probe;
    // The previous frame's end, and when the limiter's last sleep was to end.
    uint32_t frameStart = 0;
    uint32_t sleepEnd = 0;
};

} // namespace cocos2d
