#include "engine/platform/FramePacer.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

TEST(FramePacingTest, ElapsedTimeIsRightAcrossTheClockWrap)
{
    EXPECT_EQ(cocos2d::elapsedMilliseconds(120, 100), 20u);
    EXPECT_EQ(cocos2d::elapsedMilliseconds(5, 0xFFFFFFF0u), 21u);
    EXPECT_EQ(cocos2d::elapsedMilliseconds(0, 0xFFFFFFFFu), 1u);
}

TEST(FramePacingTest, LimiterSleepsTheRestOfTheIntervalOnly)
{
    EXPECT_EQ(cocos2d::limiterSleepMilliseconds(5, 20), 15u);
    EXPECT_EQ(cocos2d::limiterSleepMilliseconds(20, 20), 0u);
    // A frame that took longer than the interval is followed by no sleep.
    EXPECT_EQ(cocos2d::limiterSleepMilliseconds(35, 20), 0u);
    EXPECT_EQ(cocos2d::limiterSleepMilliseconds(0, 0), 0u);
}

TEST(FramePacingTest, ARunOfShortFramesShowsThatTheLoopOutrunsTheDisplay)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> frames;
        int intervalMs;
        bool outruns;
    };
    const std::vector<uint32_t> shortRun(cocos2d::DisplayPaceProbe::RunLength, 5);
    std::vector<uint32_t> broken(shortRun.begin(), shortRun.end() - 1);
    broken.push_back(16);
    broken.insert(broken.end(), shortRun.begin(), shortRun.end() - 1);
    const Case cases[] = {
        {"a full run of short frames", shortRun, 16, true},
        {"one frame short of a run", std::vector<uint32_t>(shortRun.begin(), shortRun.end() - 1), 16, false},
        {"a frame of the whole interval starts the run over", broken, 16, false},
        {"three quarters of the interval is not short",
         std::vector<uint32_t>(cocos2d::DisplayPaceProbe::RunLength * 2, 12), 16, false},
        {"no interval", shortRun, 0, false},
        {"a display at 30 frames a second", std::vector<uint32_t>(cocos2d::DisplayPaceProbe::RunLength, 16),
         33, true},
    };
    for (const Case& c : cases) {
        cocos2d::DisplayPaceProbe probe;
        bool result = false;
        for (uint32_t ms : c.frames) {
            result = probe.record(ms, c.intervalMs);
        }
        EXPECT_EQ(result, c.outruns) << c.what;
        EXPECT_EQ(probe.outrunsDisplay(), c.outruns) << c.what;
    }

    // Once shown, slow frames (the limiter's own) do not undo it; a reset does.
    cocos2d::DisplayPaceProbe probe;
    for (uint32_t ms : shortRun) {
        probe.record(ms, 16);
    }
    EXPECT_TRUE(probe.record(40, 16));
    probe.reset();
    EXPECT_FALSE(probe.outrunsDisplay());
}

// The run loop's pacing fed the frame times the loop would see: frames that outrun the display
// (vertical sync off, or swaps that return at once) run unpaced until a run of them shows it; from
// then on each one sleeps the rest of its interval, so the frames keep to the display's rate.
TEST(RunLoopTest, FramesThatOutrunTheDisplayArePacedToItBySleeping)
{
    constexpr int Interval = 16;
    cocos2d::FramePacer pacer;
    pacer.setInterval(Interval, false);
    // The clock wraps on the way.
    uint32_t now = 0xFFFFFFC0u;
    pacer.start(now);
    for (int frame = 1; frame < cocos2d::DisplayPaceProbe::RunLength; ++frame) {
        now += 2;
        ASSERT_EQ(pacer.frameEnded(now), 0u) << "frame " << frame;
    }
    EXPECT_FALSE(pacer.limiter());
    now += 2;
    EXPECT_EQ(pacer.frameEnded(now), uint32_t(Interval)) << "the frame that shows it sleeps a whole interval";
    EXPECT_TRUE(pacer.limiter());
    now += Interval;

    // Twenty paced frames of 2 ms work take twenty intervals.
    const uint32_t pacedSince = now;
    for (int frame = 0; frame < 20; ++frame) {
        now += 2;
        now += pacer.frameEnded(now);
    }
    EXPECT_EQ(now - pacedSince, uint32_t(20 * Interval));
    // A sleep that overran by 3 ms is taken from the next frame; a frame longer than the interval
    // is followed by no sleep, and the pacing goes on.
    now += 3 + 2;
    EXPECT_EQ(pacer.frameEnded(now), uint32_t(Interval - 5));
    now += Interval - 5 + 40;
    EXPECT_EQ(pacer.frameEnded(now), 0u);
    now += 2;
    EXPECT_EQ(pacer.frameEnded(now), uint32_t(Interval - 2));
    EXPECT_TRUE(pacer.limiter());

    // Frames the display holds to its rate are never paced; an interval that asks for the limiter
    // paces from the first frame.
    cocos2d::FramePacer waiting;
    waiting.setInterval(Interval, false);
    waiting.start(0);
    for (uint32_t end = Interval; end <= 200 * Interval; end += Interval) {
        ASSERT_EQ(waiting.frameEnded(end), 0u);
    }
    EXPECT_FALSE(waiting.limiter());
    cocos2d::FramePacer asked;
    asked.setInterval(20, true);
    asked.start(0);
    EXPECT_EQ(asked.frameEnded(5), 15u);
}

TEST(FramePacingTest, FrameIntervalIsTruncatedFromTheRefreshRate)
{
    struct Case {
        int refresh;
        int intervalMs;
    };
    const Case cases[] = {{60, 16}, {75, 13}, {144, 6}, {30, 33}, {0, 16}, {-5, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(cocos2d::frameIntervalForRefreshRate(c.refresh), c.intervalMs) << c.refresh << " Hz";
    }
}

TEST(FramePacingTest, AnimationIntervalPicksSwapIntervalOrLimiter)
{
    struct Case {
        float interval;
        int refresh;
        int intervalMs;
        int swapInterval;
        bool limiter;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 60, 16, 1, false},
        {1.0f / 30.0f, 60, 33, 2, false},
        {1.0f / 50.0f, 60, 20, 1, true},
        {1.0f / 48.0f, 144, 20, 3, false},
        {1.0f / 30.0f, 0, 33, 2, false},
        // Slower than one frame in two seconds rounds to 0 frames per second: limiter, no division.
        {3.0f, 60, 3000, 1, true},
    };
    for (const Case& c : cases) {
        const auto settings = cocos2d::animationIntervalSettings(c.interval, c.refresh);
        EXPECT_TRUE(settings.accepted);
        EXPECT_EQ(settings.frameIntervalMs, c.intervalMs) << c.interval;
        EXPECT_EQ(settings.swapInterval, c.swapInterval) << c.interval;
        EXPECT_EQ(settings.limiter, c.limiter) << c.interval;
    }
}

TEST(FramePacingTest, IntervalsThatAreNoFrameRateAreRefused)
{
    const float refused[] = {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e30f};
    for (float interval : refused) {
        EXPECT_FALSE(cocos2d::animationIntervalSettings(interval, 60).accepted) << interval;
    }
}

// An application without a window, so paced by the default rate of 60 Hz: the run loop's frame
// interval state as setAnimationInterval leaves it.
class PacedApplication : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    int frameIntervalMs() const { return _pacing.frameIntervalMs(); }
    bool limiter() const { return _pacing.limiter(); }

    // Frames of 2 ms, as many as it takes the run loop to see that they outrun a 60 Hz display.
    void outrunTheDisplay()
    {
        _pacing.start(frameEnd);
        for (int frame = 0; frame < 100 && !_pacing.outrunsDisplay(); ++frame) {
            shortFrame();
        }
    }
    // One more frame of 2 ms; the sleep the loop then takes.
    uint32_t shortFrame()
    {
        const uint32_t sleep = _pacing.frameEnded(frameEnd += 2);
        frameEnd += sleep;
        return sleep;
    }

private:
    uint32_t frameEnd = 0;
};

TEST(ApplicationIntervalTest, SetAnimationIntervalOnASixtyHertzMonitor)
{
    PacedApplication app;
    app.setAnimationInterval(1.0f / 60.0f);
    EXPECT_EQ(app.frameIntervalMs(), 16);
    EXPECT_FALSE(app.limiter());
    EXPECT_FLOAT_EQ(app.getAnimationInterval(), 0.016f);

    app.setAnimationInterval(1.0f / 30.0f);
    EXPECT_EQ(app.frameIntervalMs(), 33);
    EXPECT_FALSE(app.limiter());

    app.setAnimationInterval(1.0f / 50.0f);
    EXPECT_EQ(app.frameIntervalMs(), 20);
    EXPECT_TRUE(app.limiter());
    EXPECT_FLOAT_EQ(app.getAnimationInterval(), 0.020f);
}

TEST(ApplicationIntervalTest, ARefusedIntervalChangesNothing)
{
    PacedApplication app;
    app.setAnimationInterval(1.0f / 30.0f);
    app.setAnimationInterval(0.0f);
    EXPECT_EQ(app.frameIntervalMs(), 33);
    EXPECT_FALSE(app.limiter());
}

// Once the frames outran the display and the loop paces them by sleeping, a new interval or a
// change of vertical sync makes the loop judge anew: frames paced by the old settings say nothing
// about the new ones. The limiter the probe turned on goes off until a new run of short frames
// shows it again; a limiter the new interval asks for stays.
TEST(ApplicationIntervalTest, ANewIntervalOrVerticalSyncLetsTheLoopJudgeThePaceAnew)
{
    struct Case {
        const char* what;
        void (*change)(PacedApplication&);
        bool limiter;
    };
    const Case cases[] = {
        {"the monitor's interval", [](PacedApplication& app) { app.setAnimationInterval(1.0f / 60.0f); },
         false},
        {"half the monitor's rate", [](PacedApplication& app) { app.setAnimationInterval(1.0f / 30.0f); },
         false},
        {"vertical sync on", [](PacedApplication& app) { app.setVerticalSync(true); }, false},
        {"vertical sync off", [](PacedApplication& app) { app.setVerticalSync(false); }, false},
        {"an interval that asks for the limiter",
         [](PacedApplication& app) { app.setAnimationInterval(1.0f / 50.0f); }, true},
    };
    for (const Case& c : cases) {
        PacedApplication app;
        app.setAnimationInterval(1.0f / 60.0f);
        app.outrunTheDisplay();
        ASSERT_TRUE(app.limiter()) << c.what;
        EXPECT_GT(app.shortFrame(), 0u) << c.what;

        c.change(app);
        EXPECT_EQ(app.limiter(), c.limiter) << c.what;
        EXPECT_EQ(app.shortFrame() > 0, c.limiter) << c.what << ": the next frame";
        EXPECT_EQ(app.limiter(), c.limiter) << c.what << ": after the next frame";
    }
}

} // namespace
