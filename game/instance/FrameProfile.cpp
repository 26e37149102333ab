#include "game/instance/FrameProfile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace game {

namespace {

double wallNowMs()
{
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

} // namespace

std::unique_ptr<FrameProfile> FrameProfile::fromEnvironment()
{
    const char* value = std::getenv("VH_FRAME_PROFILE");
    if (!value) {
        return nullptr;
    }
    char* end = nullptr;
    double threshold = std::strtod(value, &end);
    if (end == value || threshold < 0.0) {
        threshold = 4.0;
    }
    return std::make_unique<FrameProfile>(threshold);
}

FrameProfile::FrameProfile(double thresholdMs) : m_thresholdMs(thresholdMs) {}

void FrameProfile::beginFrame()
{
    if (m_depth++ > 0) {
        return;
    }
    m_phases.clear();
    m_frameCpu = m_phaseCpu = cpuNowMs();
    m_frameWall = m_phaseWall = wallNowMs();
}

void FrameProfile::mark(const char* phase)
{
    const double cpu = cpuNowMs();
    const double wall = wallNowMs();
    m_phases.push_back({phase, cpu - m_phaseCpu, wall - m_phaseWall});
    m_phaseCpu = cpu;
    m_phaseWall = wall;
}

void FrameProfile::endFrame()
{
    if (--m_depth > 0) {
        return;
    }
    const double cpu = cpuNowMs() - m_frameCpu;
    const double wall = wallNowMs() - m_frameWall;
    const long frame = m_frame++;
    if (cpu <= m_thresholdMs && wall <= m_thresholdMs) {
        return;
    }
    std::string line = "frame " + std::to_string(frame);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, ": cpu %.2f ms, wall %.2f ms;", cpu, wall);
    line += buffer;
    for (const Phase& phase : m_phases) {
        if (phase.cpuMs < 0.1 && phase.wallMs < 0.1) {
            continue;
        }
        std::snprintf(buffer, sizeof buffer, " %s %.2f/%.2f", phase.name, phase.cpuMs, phase.wallMs);
        line += buffer;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace game
