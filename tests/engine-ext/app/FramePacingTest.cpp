#include "engine-ext/app/FramePacing.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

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

// An application without a window: the run loop's frame interval state as setAnimationInterval
// leaves it.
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

// Once the frames outran the display and the loop paces them by sleeping, a new interval or a
// change of vertical sync makes the loop judge anew: frames paced by the old settings say nothing
// about the new ones. The limiter the probe turned on goes off until a new run of short frames
// shows it again; a limiter the new interval asks for stays.
TEST_F(ApplicationIntervalTest, ANewIntervalOrVerticalSyncLetsTheLoopJudgeThePaceAnew)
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
