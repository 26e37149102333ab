// A record of the run loop's frames for measuring runs of the real executable: when the
// environment variable VH_FRAME_LOG names a file at start, the loop writes one line per frame to
// it, "<end> <interval> <work> <cpu>" in milliseconds: the frame's end on the system's monotonic
// clock (the clock a measuring process reads as well), the time since the previous frame's end,
// the time the frame's own work (event poll and director frame) took, and the processor time the
// whole process spent since the previous frame's end (the GL driver's rasterising threads
// included, so a loaded machine's figures can be told from the frame's own cost). Without the
// variable nothing is recorded or written.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace cocos2d {

class FrameTimeLog {
public:
    static constexpr const char* Variable = "VH_FRAME_LOG";

    // Opens the file the variable names, replacing it; inactive without the variable or when the
    // file cannot be written (a line on stderr says so).
    FrameTimeLog();
    // Opens `path`; inactive for an empty path.
    explicit FrameTimeLog(const std::string& path);
    ~FrameTimeLog();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    bool active() const { return file != nullptr; }
    // One frame that began at `begin` and ended at `end`. Each line is flushed, so a run that is
    // killed keeps every frame it finished.
    void record(std::chrono::steady_clock::time_point begin, std::chrono::steady_clock::time_point end);
    // The same with the process's processor time at the frame's end, in milliseconds.
    void record(std::chrono::steady_clock::time_point begin, std::chrono::steady_clock::time_point end,
                double processCpuMs);
    // The process's processor time so far, in milliseconds.
    static double processCpuMs();

private:
    std::FILE* file = nullptr;
    std::chrono::steady_clock::time_point previousEnd{};
    double previousCpu = 0.0;
    bool first = true;
};

} // namespace cocos2d
