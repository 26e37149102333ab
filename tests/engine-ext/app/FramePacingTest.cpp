#include "engine-ext/app/FramePacing.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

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

// An application without a window: the run loop's frame interval state as setAnimationInterval
// leaves it.
class PacedApplication : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    int frameIntervalMs() const { return _frameIntervalMs; }
    bool limiter() const { return _frameLimiter; }
};

class ApplicationIntervalTest : public ::testing::Test {
protected:
    void SetUp() override { cocos2d::setRefreshRateOverride(60); }
    void TearDown() override { cocos2d::setRefreshRateOverride(0); }
};

TEST_F(ApplicationIntervalTest, SetAnimationIntervalOnASixtyHertzMonitor)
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

TEST_F(ApplicationIntervalTest, ARefusedIntervalChangesNothing)
{
    PacedApplication app;
    app.setAnimationInterval(1.0f / 30.0f);
    app.setAnimationInterval(0.0f);
    EXPECT_EQ(app.frameIntervalMs(), 33);
    EXPECT_FALSE(app.limiter());
}

} // namespace
