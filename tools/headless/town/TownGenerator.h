// The generated test town shared by the headless runner and the benchmarks: a square map of grass
// with rows of street and, between them, rows of buildings of a few made-up classes (workshops,
// houses that decay, wells, decorations). The layout depends only on the options, so every run
// on the same options simulates the same town. Later parts of the game add their own classes and
// units here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {
class GameInstance;
}

namespace vhtown {

struct TownOptions {
    int size = 128;
    // Placement stops once this many buildings stand (or the play area is full).
    int buildings = 520;
};

struct TownSummary {
    int buildings = 0;
    int streetTiles = 0;
    int perSecondObjects = 0;
    int perFrameObjects = 0;
};

// Builds a fresh map on the game (replacing any map it had) and fills it. The game's subsystems
// must exist.
TownSummary generateTown(game::GameInstance& game, const TownOptions& options = {});

} // namespace vhtown
