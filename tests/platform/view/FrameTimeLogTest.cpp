// The run loop's frame log: one line per frame with the frame's end, the interval since the
// previous end, the frame's own work and the process's processor time since the previous end;
// nothing without a path.
#include "platform/view/FrameTimeLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(FrameTimeLog, WritesEachFramesEndIntervalAndWork)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("frame_log_" + std::to_string(::getpid()) + ".txt");
    const auto start = std::chrono::steady_clock::time_point(1000ms);
    {
        cocos2d::FrameTimeLog log(path.string());
        ASSERT_TRUE(log.active());
        log.record(start, start + 5ms, 100.0);
        log.record(start + 10ms, start + 12ms, 130.0);
        log.record(start + 20ms, start + 29ms, 150.5);
    }
    std::ifstream in(path);
    std::vector<std::vector<double>> lines;
    double end = 0, interval = 0, work = 0, cpu = 0;
    while (in >> end >> interval >> work >> cpu) {
        lines.push_back({end, interval, work, cpu});
    }
    std::filesystem::remove(path);
    const std::vector<std::vector<double>> expected = {
        {1005, 0, 5, 0}, {1012, 7, 2, 30}, {1029, 17, 9, 20.5}};
    EXPECT_EQ(lines, expected) << "the first frame has no interval";

    cocos2d::FrameTimeLog off{std::string()};
    EXPECT_FALSE(off.active());
    off.record(start, start + 1ms);
}

} // namespace
