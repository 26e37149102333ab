// The long run of the generated town: a seeded town in bandit mode with the production quarter,
// the town events' buildings and every town event made frequent, stepped in frames of 0.1 game
// seconds without pause. Every game minute the town's invariants are checked (TownInvariants.h);
// once, on the way, the game is saved, loaded into a new game and carried on. The resident memory
// is taken after the first game hour and at the end.
#pragma once

#include "tools/headless/TownEventRun.h"
#include "tools/headless/town/TownGenerator.h"
#include "tools/headless/town/TownInvariants.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vhtown {

class HeadlessGame;

struct SoakOptions {
    // Seeds the town's generator and the C library's rand(), which the bandits draw from.
    std::uint32_t seed = 41;
    int size = 96;
    // Townsfolk placed: enough to fill the workplaces; every one of them gets a home.
    int units = 1000;
    // Every building class at each of its levels in bands of their own (TownOptions::everyKind).
    // Off: on 96 x 96 that town keeps too few homes, burns down to a handful of townsfolk within
    // two game hours, and its last patients wait at medical centres that have no doctor left.
    bool everyKind = false;
    // The length of the run in game seconds.
    double gameSeconds = 7200.0;
    float frameSeconds = 0.1f;
    double checkInterval = 60.0;
    // When the game is saved and loaded again; 0 or less for never. By default a quarter of the
    // way, and within the first half hour, so that the memory taken after the first hour follows
    // the reload.
    double reloadAt = -1.0;
    // The save's folder below the save root.
    std::string saveFolder = "soak";
    // When the resident memory is first taken.
    double memoryBaselineAt = 3600.0;
};

// The length of a run from the environment variable VH_SOAK_SECONDS (game seconds), else the
// fallback.
double soakSecondsFromEnvironment(double fallback);
// The seed from the environment variable VH_SOAK_SEED, else the fallback.
std::uint32_t soakSeedFromEnvironment(std::uint32_t fallback);

struct SoakResult {
    TownEventCounts counts;
    std::vector<std::string> faults;
    long checks = 0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    bool reloaded = false;
    // Resident memory in KiB after the first game hour (0 for a shorter run) and at the end.
    long baselineKb = 0;
    long endKb = 0;
    std::size_t mostTickets = 0;
    int buildings = 0;
    int units = 0;
    // The town's inhabitants at the start and at every check (game seconds, inhabitants).
    std::vector<std::pair<double, int>> population;
};

class SoakRun {
public:
    explicit SoakRun(const SoakOptions& options = {});
    ~SoakRun();
    SoakRun(const SoakRun&) = delete;
    SoakRun& operator=(const SoakRun&) = delete;

    // Steps the game for that many game seconds (whole frames), checking as it goes.
    void advance(double seconds);
    // Runs to the options' length and sums the run up.
    SoakResult run();
    SoakResult summary() const;

    HeadlessGame& getGame() { return *m_game; }
    const std::vector<std::pair<double, int>>& getPopulation() const { return m_population; }
    TownInvariants& getInvariants() { return m_invariants; }
    const TownSummary& getTown() const { return m_town; }
    double getTime() const { return m_time; }

private:
    void frame();
    // Saves below the save root, loads the save into a new game and carries on with it. A save or
    // load that fails is a fault.
    void reload();

    SoakOptions m_options;
    TownOptions m_townOptions;
    TownSummary m_town;
    std::unique_ptr<HeadlessGame> m_game;
    std::unique_ptr<TownEventRun> m_events;
    TownInvariants m_invariants;
    double m_time = 0.0;
    double m_nextCheck = 0.0;
    std::vector<std::pair<double, int>> m_population;
    double m_wallSeconds = 0.0;
    bool m_reloaded = false;
    std::vector<std::string> m_runFaults;
    long m_baselineKb = 0;
};

// Resident memory of this process in KiB (0 where it cannot be read), taken after the allocator has
// given its free pages back; under AddressSanitizer the heap in use.
long residentKb();

} // namespace vhtown
