// Two game hours of the generated town in bandit mode with every town event made frequent, in
// frames of 0.1 game seconds: the invariants hold every game minute, a save taken on the way loads
// into a new game that carries on (bandit event, camps and guards included), fires, infections,
// finished raids, duels, fairs and respawns all happen, and the resident memory at the end stays
// within 5 % of its value after the first game hour. At least 900 of its townsfolk still live there
// after two game hours; it prints the inhabitants every ten game minutes and what it lost them to.
// VH_SOAK_SECONDS sets another length (tools/soak.sh runs six hours), VH_SOAK_SEED another town.
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tools/headless/town/SoakRun.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(TownSoak, KeepsItsInvariantsWhileEveryEventHappens)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    vhtown::SoakOptions options;
    options.gameSeconds = vhtown::soakSecondsFromEnvironment(7200.0);
    options.seed = vhtown::soakSeedFromEnvironment(options.seed);
    vhtown::SoakRun soak(options);
    const vhtown::SoakResult result = soak.run();
    const vhtown::TownEventCounts& counts = result.counts;
    std::printf(
        "soak: seed %u, %.0f game seconds in %.1f s wall (%.0f game seconds per second), %ld checks\n",
        options.seed, result.gameSeconds, result.wallSeconds,
        result.wallSeconds > 0.0 ? result.gameSeconds / result.wallSeconds : 0.0, result.checks);
    std::printf("soak: %d buildings, %d units at the end; at most %zu tickets; resident memory %ld KiB after "
                "the first hour, %ld KiB at the end\n",
                result.buildings, result.units, result.mostTickets, result.baselineKb, result.endKb);
    std::printf("soak: fires %ld (collapsed %ld), infections %ld (cured %ld), fairs %ld, respawned deer %ld "
                "and townsfolk %ld, meat %ld, skins %ld, collections %ld, merchant arrivals %ld and "
                "departures %ld, raids %ld, duels %ld\n",
                counts.fires, counts.collapses, counts.infections, counts.cures, counts.fairs,
                counts.respawnedDeer, counts.respawnedTownsfolk, counts.meat, counts.skins,
                counts.collections, counts.merchantArrivals, counts.merchantDepartures, counts.raids,
                counts.duels);
    std::printf("soak: inhabitants lost: %ld left homeless, %ld died of the plague, %ld otherwise\n",
                counts.departures, counts.plagueDeaths, counts.otherLosses);

    // The population curve: the inhabitants every ten game minutes.
    std::printf("soak: inhabitants");
    for (const auto& [seconds, inhabitants] : result.population) {
        if (static_cast<long>(seconds + 0.5) % 600 == 0) {
            std::printf(" %.0f min: %d,", seconds / 60.0, inhabitants);
        }
    }
    std::printf("\n");

    EXPECT_EQ(result.faults.size(), 0u) << "the first faults follow";
    for (std::size_t i = 0; i < result.faults.size() && i < 20; ++i) {
        ADD_FAILURE() << result.faults[i];
    }
    EXPECT_GE(result.checks, static_cast<long>(options.gameSeconds / 60.0) - 1);
    EXPECT_TRUE(result.reloaded);
    EXPECT_GE(counts.fires, 1);
    EXPECT_GE(counts.infections, 1);
    EXPECT_GE(counts.fairs, 1);
    EXPECT_GE(counts.respawnedDeer + counts.respawnedTownsfolk, 1);
    EXPECT_GE(counts.raids, 1);
    EXPECT_GE(counts.duels, 1);
    // The town keeps its people: at least 900 of the 1,000 placed live there after two game hours
    // (or at the end of a shorter run).
    ASSERT_FALSE(result.population.empty());
    int atTwoHours = result.population.back().second;
    for (const auto& [seconds, inhabitants] : result.population) {
        if (seconds <= 7200.0 + 1e-3) {
            atTwoHours = inhabitants;
        }
    }
    EXPECT_GE(result.population.front().second, 1000);
    EXPECT_GE(atTwoHours, 900) << "the town lost its people";
    if (result.baselineKb > 0) {
        EXPECT_LE(static_cast<double>(result.endKb), static_cast<double>(result.baselineKb) * 1.05)
            << "the resident memory grew after the first game hour";
    }
}

} // namespace
