/*
 * Measures frames on two clocks and prints one line to stderr for each frame that exceeds the
 * threshold on either. beginFrame takes the starting readings, mark closes a phase and endFrame
 * decides whether to print. Calls for a frame belong on one thread, since processor time, faults
 * and switches are counted per thread where the system allows it.
 */
#include "game/instance/FrameProfile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#if defined(__unix__)
#include <sys/resource.h>
#endif

namespace game {

namespace {

double wallNowMs()
{
    // The steady clock never runs backwards, so setting the system time can't distort a duration.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The calling thread's processor time; the wall time where the system has no thread clock.
double cpuNowMs()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0) {
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
#endif
    return wallNowMs();
}

// The calling thread's page faults and context switches so far; zeros where the system does not
// count them per thread.
void threadCounts(long& faults, long& switches)
{
    faults = 0;
    switches = 0;
#if defined(RUSAGE_THREAD)
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) == 0) {
        faults = usage.ru_minflt + usage.ru_majflt;
        switches = usage.ru_nvcsw + usage.ru_nivcsw;
    }
#endif
}

} // namespace

std::unique_ptr<FrameProfile> FrameProfile::fromEnvironment()
{
    const char* value = std::getenv("VH_FRAME_PROFILE");
    if (!value) {
        return nullptr;
    }
    char* end = nullptr;
    // "8" and "8ms" both give 8, "abc" gives the default, and "0" reports each frame with any
    // measurable time.
    double threshold = std::strtod(value, &end);
    // No number, a negative one or NaN: the default.
    if (end == value || !(threshold >= 0.0)) {
        threshold = 4.0;
    }
    return std::make_unique<FrameProfile>(threshold);
}

FrameProfile::Times FrameProfile::systemTimes()
{
    return {cpuNowMs(), wallNowMs()};
}

FrameProfile::FrameProfile(double thresholdMs, Clock clock)
    : m_thresholdMs(thresholdMs), m_clock(std::move(clock))
{
}

void FrameProfile::beginFrame()
{
    // Only the outermost frame takes readings; marks made in a nested one join the outer frame's
    // phases.
    if (m_depth++ > 0) {
        return;
    }
    m_phases.clear();
    threadCounts(m_faults, m_switches);
    const Times now = m_clock();
    m_frameCpu = m_phaseCpu = now.cpuMs;
    m_frameWall = m_phaseWall = now.wallMs;
}

// Charges the time since the previous mark, or the frame's start, to this phase. With marks at 3
// and 5 ms and the end at 6, the phases get 3 and 2, and the last 1 ms shows only in the total.
// The name is kept as a pointer, so it must live until endFrame.
void FrameProfile::mark(const char* phase)
{
    const Times now = m_clock();
    m_phases.push_back({phase, now.cpuMs - m_phaseCpu, now.wallMs - m_phaseWall});
    m_phaseCpu = now.cpuMs;
    m_phaseWall = now.wallMs;
}

void FrameProfile::endFrame()
{
    if (--m_depth > 0) {
        return;
    }
    const Times now = m_clock();
    const double cpu = now.cpuMs - m_frameCpu;
    const double wall = now.wallMs - m_frameWall;
    // Quiet frames are numbered too, so gaps in the printed numbers show how many passed between
    // slow ones.
    const long frame = m_frame++;
    if (cpu <= m_thresholdMs && wall <= m_thresholdMs) {
        return;
    }
    long faults = 0;
    long switches = 0;
    threadCounts(faults, switches);
    std::string line = "frame " + std::to_string(frame);
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, ": cpu %.2f ms, wall %.2f ms, %ld faults, %ld switches;", cpu, wall,
                  faults - m_faults, switches - m_switches);
    line += buffer;
    for (const Phase& phase : m_phases) {
        // A phase is dropped only when short on both clocks: 0.05/0.30 is still printed, as it
        // points to waiting.
        if (phase.cpuMs < 0.1 && phase.wallMs < 0.1) {
            continue;
        }
        // snprintf cuts an overlong phase name to the buffer instead of writing past it.
        std::snprintf(buffer, sizeof buffer, " %s %.2f/%.2f", phase.name, phase.cpuMs, phase.wallMs);
        line += buffer;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace game
