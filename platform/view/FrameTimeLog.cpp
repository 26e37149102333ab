/*
 * Writes one line per frame to a file that is opened at construction and closed at destruction.
 * The previous frame's end and processor time are kept between calls, since two of the four
 * figures are differences.
 */
#include "platform/view/FrameTimeLog.h"

#include <cstdlib>
#include <ctime>

namespace cocos2d {

namespace {

double milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::string pathFromEnvironment()
{
    const char* path = std::getenv(FrameTimeLog::Variable);
    return path ? std::string(path) : std::string();
}

} // namespace

FrameTimeLog::FrameTimeLog() : FrameTimeLog(pathFromEnvironment()) {}

FrameTimeLog::FrameTimeLog(const std::string& path)
{
    // An unset variable arrives here as an empty path, so both mean no log.
    if (path.empty()) {
        return;
    }
    file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "The frame log \"%s\" cannot be written; frames are not recorded.\n",
                     path.c_str());
    }
}

FrameTimeLog::~FrameTimeLog()
{
    if (file) {
        std::fclose(file);
    }
}

double FrameTimeLog::processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

void FrameTimeLog::record(std::chrono::steady_clock::time_point begin,
                          std::chrono::steady_clock::time_point end)
{
    // An inactive log skips the system call for the processor time.
    if (file) {
        record(begin, end, processCpuMs());
    }
}

void FrameTimeLog::record(std::chrono::steady_clock::time_point begin,
                          std::chrono::steady_clock::time_point end, double processCpu)
{
    if (!file) {
        return;
    }
    // The first frame has no predecessor and gets 0. Later, a frame from 100 to 104 ms after one
    // ending at 90 logs an interval of 14 and work of 4.
    const double interval = first ? 0.0 : milliseconds(end - previousEnd);
    const double cpu = first ? 0.0 : processCpu - previousCpu;
    std::fprintf(file, "%.3f %.3f %.3f %.3f\n", milliseconds(end.time_since_epoch()), interval,
                 milliseconds(end - begin), cpu);
    std::fflush(file);
    previousEnd = end;
    previousCpu = processCpu;
    first = false;
}

} // namespace cocos2d
