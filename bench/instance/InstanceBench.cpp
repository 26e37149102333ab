// The game instance's frame on the generated test town with its 1,000 units and the path-finder
// worker running: update and realtimeUpdate at 60 frames per second and speed 1, counted over the
// first argument's frames after the second argument's uncounted ones: 600 frames after the start
// (ten game seconds, so one ten-second pass), and 1,200 frames after 600 of warm-up, when the
// units have spread over the town. Counters give the mean frame, and the 99th percentile and the
// slowest of all the frames of all iterations together, in milliseconds; the slowest frame's
// processor time on the game thread tells the frame's own work from the waits of a loaded machine,
// and its waits are split into the time it waited for the map mutex (held by the path-finder
// worker) and the time it stood ready to run while the processors ran other threads. With
// VH_FRAME_PROFILE=4 in the environment the game instance itself logs the phases of each such
// frame (its frame numbers count the uncounted warm-up frames too).
#include "bench/instance/ThreadTimes.h"
#include "game/world/TileMap.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using benchtimes::threadCpuMs;
using benchtimes::threadRunDelayMs;

// A frame longer than this is logged with the split of its time.
constexpr double SlowFrameMs = 4.0;

struct FrameTimes {
    double wall = 0.0;
    double cpu = 0.0;
    double mutexWait = 0.0;
    double runDelay = 0.0;
};

void BM_GameInstanceFrames(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const int frames = static_cast<int>(state.range(0));
    const int warmUp = static_cast<int>(state.range(1));
    const float frameTime = 1.0f / 60.0f;
    double meanSum = 0.0;
    // Every counted frame of every iteration.
    std::vector<double> allTimes;
    double mostCpu = 0.0;
    double longestMutexWait = 0.0;
    double slowestWithoutRunDelay = 0.0;
    FrameTimes slowest;
    double pathRateSum = 0.0;
    int buildings = 0;
    int units = 0;
    int gameSeconds = 0;
    vhtown::useBuiltResources();
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<vhtown::HeadlessGame>();
        // The town holds every building class of the game at each of its levels.
        vhtown::TownOptions options;
        options.everyKind = true;
        const vhtown::TownSummary town = vhtown::generateTown(*game, options);
        buildings = town.buildings;
        units = town.units;
        game->setSeasonById("summer");
        game->start(true);
        // At least the first frame after the start is not counted: summed in single precision,
        // 600 frames of 1/60 s fall just short of ten game seconds, so the counted frames are 2
        // to 601 and the last of them runs the ten-second pass.
        for (int frame = 0; frame < std::max(1, warmUp); ++frame) {
            game->update(frameTime, frameTime);
            game->realtimeUpdate(frameTime);
            vhtown::letPathFinderWork(*game);
        }
        state.ResumeTiming();

        double total = 0.0;
        const long pathResultsBefore = vhtown::getTownStatistics(*game).pathResults;
        const Clock::time_point runBegin = Clock::now();
        for (int frame = 0; frame < frames; ++frame) {
            const double delayBegin = threadRunDelayMs();
            const Clock::time_point begin = Clock::now();
            const double cpuBegin = threadCpuMs();
            FrameTimes times;
            {
                // The frame takes the map mutex first; taken here, its wait is timed apart.
                auto lock = game->getMap()->lock();
                times.mutexWait = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
                game->update(frameTime, frameTime);
            }
            game->realtimeUpdate(frameTime);
            times.wall = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            times.cpu = threadCpuMs() - cpuBegin;
            times.runDelay = threadRunDelayMs() - delayBegin;
            if (times.wall > SlowFrameMs) {
                // Which part of the frame's time was its own work, and which waits.
                std::fprintf(stderr,
                             "slow frame %d: %.2f ms, processor %.2f ms, map mutex wait %.2f ms, "
                             "ready without a processor %.2f ms\n",
                             frame, times.wall, times.cpu, times.mutexWait, times.runDelay);
            }
            mostCpu = std::max(mostCpu, times.cpu);
            longestMutexWait = std::max(longestMutexWait, times.mutexWait);
            slowestWithoutRunDelay = std::max(slowestWithoutRunDelay, times.wall - times.runDelay);
            if (times.wall > slowest.wall) {
                slowest = times;
            }
            total += times.wall;
            allTimes.push_back(times.wall);
            state.PauseTiming();
            vhtown::letPathFinderWork(*game);
            state.ResumeTiming();
        }
        meanSum += total / frames;
        const double seconds = std::chrono::duration<double>(Clock::now() - runBegin).count();
        pathRateSum +=
            static_cast<double>(vhtown::getTownStatistics(*game).pathResults - pathResultsBefore) / seconds;
        gameSeconds = game->getProperties().get<int>("map.playtime", 0);

        state.PauseTiming();
        game->destroySubsystems();
        game.reset();
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["mean_frame_ms"] = meanSum / iterations;
    std::sort(allTimes.begin(), allTimes.end());
    state.counters["slowest_frame_ms"] = allTimes.empty() ? 0.0 : allTimes.back();
    // The slowest frame's processor time, its wait for the map mutex and its time ready to run
    // without a processor; the most processor time of any frame and the longest mutex wait; and
    // the slowest frame once each frame's time ready to run without a processor is taken out,
    // which on a loaded machine comes closest to what a quiet one would show.
    state.counters["slowest_frame_cpu_ms"] = slowest.cpu;
    state.counters["slowest_frame_mutex_ms"] = slowest.mutexWait;
    state.counters["slowest_frame_runq_ms"] = slowest.runDelay;
    state.counters["most_frame_cpu_ms"] = mostCpu;
    state.counters["longest_mutex_wait_ms"] = longestMutexWait;
    state.counters["slowest_frame_not_runq_ms"] = slowestWithoutRunDelay;
    state.counters["p99_frame_ms"] = allTimes.empty() ? 0.0 : allTimes[(allTimes.size() * 99) / 100];
    // Path results delivered per second of real time, the pauses between frames included.
    state.counters["path_results_per_s"] = pathRateSum / iterations;
    state.counters["buildings"] = buildings;
    state.counters["units"] = units;
    state.counters["game_seconds"] = gameSeconds;
}

} // namespace

BENCHMARK(BM_GameInstanceFrames)
    ->Args({600, 1})
    ->Args({1200, 600})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
