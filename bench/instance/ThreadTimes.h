// The calling thread's own times, for the benchmarks that tell a frame's work from its waits on a
// loaded machine: its processor time, and the time it stood ready to run without a processor.
#pragma once

#include <ctime>
#include <fstream>

namespace benchtimes {

inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// From the scheduler's statistics; 0 where the kernel keeps none.
inline double threadRunDelayMs()
{
    std::ifstream file("/proc/thread-self/schedstat");
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    if (!(file >> running >> waiting)) {
        return 0.0;
    }
    return static_cast<double>(waiting) / 1e6;
}

} // namespace benchtimes
