/*
 * Pins how the frame profiler takes its threshold from VH_FRAME_PROFILE and which frames it writes
 * to stderr. The second test drives it with a clock made of two counters that move when the test
 * moves them, so the expected durations are exact while the fault and switch counts are matched by
 * pattern.
 */
#include "game/instance/FrameProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

namespace {

TEST(FrameProfile, TheVariableGivesTheThresholdOrTheDefault)
{
    // An unset variable gives no profile at all; a set one, even when empty, gives a profile.
    unsetenv("VH_FRAME_PROFILE");
    EXPECT_EQ(game::FrameProfile::fromEnvironment(), nullptr);
    const struct {
        const char* value;
        double threshold;
    } cases[] = {{"10", 10.0}, {"0.5", 0.5}, {"", 4.0}, {"slow", 4.0}, {"-3", 4.0}, {"nan", 4.0}};
    for (const auto& c : cases) {
        setenv("VH_FRAME_PROFILE", c.value, 1);
        const auto profile = game::FrameProfile::fromEnvironment();
        ASSERT_NE(profile, nullptr) << c.value;
        EXPECT_DOUBLE_EQ(profile->getThresholdMs(), c.threshold) << c.value;
    }
    unsetenv("VH_FRAME_PROFILE");
}

TEST(FrameProfile, OnlySlowFramesAreWrittenWithTheirPhasesAndNestedFramesCountOnce)
{
    game::FrameProfile::Times now{100.0, 1000.0};
    game::FrameProfile profile(5.0, [&now]() { return now; });
    const auto pass = [&now](double cpuMs, double wallMs) {
        now.cpuMs += cpuMs;
        now.wallMs += wallMs;
    };
    testing::internal::CaptureStderr();
    // At the threshold: not slow.
    profile.beginFrame();
    pass(5.0, 5.0);
    profile.mark("quick");
    profile.endFrame();
    // A nested frame (an override around its base's update) belongs to the outer one.
    profile.beginFrame();
    profile.beginFrame();
    pass(1.0, 20.0);
    profile.mark("sleeping");
    profile.endFrame();
    // Too short to be listed as a phase, yet it counts in the frame's totals: 1.0625 and 20.078125
    // ms, printed as 1.06 and 20.08.
    pass(0.0625, 0.078125);
    profile.mark("after");
    profile.endFrame();
    // Slow by its processor time alone.
    profile.beginFrame();
    pass(6.0, 3.0);
    profile.mark("busy");
    profile.endFrame();
    const std::string log = testing::internal::GetCapturedStderr();

    // The quick frame counts too, as frame 0; the nested begin and end add none.
    EXPECT_EQ(profile.getFrameCount(), 3);
    EXPECT_EQ(log.find("frame 0"), std::string::npos) << log;
    // Phases under a tenth of a millisecond are left out.
    const std::regex written("frame 1: cpu 1\\.06 ms, wall 20\\.08 ms, -?[0-9]+ faults, -?[0-9]+ switches; "
                             "sleeping 1\\.00/20\\.00\n"
                             "frame 2: cpu 6\\.00 ms, wall 3\\.00 ms, -?[0-9]+ faults, -?[0-9]+ switches; "
                             "busy 6\\.00/3\\.00\n");
    EXPECT_TRUE(std::regex_match(log, written)) << log;
}

} // namespace
