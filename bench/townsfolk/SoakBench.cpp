// The long run's town (96 x 96 in bandit mode, every town event made frequent, the invariants
// checked every game minute) stepped in frames of 0.1 game seconds as TownSoak steps it: the
// counter gives the game seconds advanced per second of wall time (the target is at least 100).
#include "tools/headless/town/SoakRun.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SoakTown(benchmark::State& state)
{
    vhtown::SoakOptions options;
    options.gameSeconds = 1.0e9;
    // No save and reload: a benchmark keeps no save folder.
    options.reloadAt = 0.0;
    vhtown::SoakRun soak(options);
    double seconds = 0.0;
    for (auto _ : state) {
        soak.advance(60.0);
        seconds += 60.0;
    }
    state.counters["game_seconds_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    state.counters["units"] = static_cast<double>(soak.summary().units);
}
// An hour of the town, a game minute per iteration, against the wall clock (the waits for the
// path finder between frames count).
BENCHMARK(BM_SoakTown)->Iterations(60)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
