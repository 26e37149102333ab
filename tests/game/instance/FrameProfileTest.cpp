#include "game/instance/FrameProfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

TEST(FrameProfile, TheVariableGivesTheThresholdOrTheDefault)
{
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
    game::FrameProfile profile(5.0);
    testing::internal::CaptureStderr();
    profile.beginFrame();
    profile.mark("quick");
    profile.endFrame();
    // A nested frame (an override around its base's update) belongs to the outer one.
    profile.beginFrame();
    profile.beginFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    profile.mark("sleeping");
    profile.endFrame();
    profile.mark("after");
    profile.endFrame();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(profile.getFrameCount(), 2);
    EXPECT_EQ(log.find("frame 0"), std::string::npos) << log;
    EXPECT_NE(log.find("frame 1: "), std::string::npos) << log;
    EXPECT_NE(log.find(" sleeping "), std::string::npos) << log;
    // Phases under a tenth of a millisecond are left out.
    EXPECT_EQ(log.find(" after "), std::string::npos) << log;
}

} // namespace
