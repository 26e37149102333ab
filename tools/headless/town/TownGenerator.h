// The generated test town shared by the headless runner and the benchmarks: a square map of grass
// with rows of street joined by avenues and, between the rows, buildings of a few made-up classes
// (workshops, houses that decay, wells, decorations) and of the game's catalogue, each facing the
// street above it, with a square across the middle and, below it, farmland whose farms plant their
// fields. The layout depends only on the options, so every run on the same options simulates the
// same town. Later parts of the game add their own classes and units here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game {
class GameInstance;
}

namespace vhtown {

struct TownOptions {
    int size = 128;
    // Placement stops once this many buildings stand (or the play area is full).
    int buildings = 520;
    // Townsfolk on the streets: men working in each lumber hut and workshop, in the farmland's
    // farms, gatherers, windmill and bakery (each in its first job) and in the production quarter,
    // the others men and women (every third); all of them living in the town's houses, four to a
    // house or as many more as it takes to house everyone.
    int units = 1000;
    // A production quarter in the square across the middle: the headquarters and two warehouses
    // with their carriers, sawmills fed by the lumber huts, and a mint, monastery, pig farm, tailor
    // and tannery fed from goods seeded into the town's stock; the town's wells are the game's,
    // where the townsfolk draw water.
    bool production = false;
    // The town events' buildings join the cycle: a fire station, a medical centre and a
    // carpenter.
    bool townEvents = false;
    // Farming and mining below the farmland (needs the production quarter's carriers): a wine
    // farm planting its vine fields beside a vineyard, a farm whose herb garden and sheep walk
    // bring herbs and wool to a weaver, and a mine over an ore vein on a cliff shaped into the
    // ground, with a miner and a geologist ("mine.geologist" is unlocked).
    bool mining = false;
    // Every building class of the game's type package at each of its levels, in bands of its own
    // at the top of the map (they count towards the buildings): the classes that stand on a cliff
    // (mines, their veins and sites, the ruined mine) over cliffs shaped into the ground, the
    // fisher huts and their site on the shore of ponds dug beside the avenues, the rest on plain
    // grass along streets of stone. The town's other bands follow below. On 96 x 96 as on
    // 128 x 128.
    bool everyKind = false;
    // When not negative, the town seeds the shared generator of the game logic first, as
    // seedTownRandom does.
    std::int64_t seed = -1;
};

// Seeds the shared generator of the game logic with the game's recurrence (the runner's
// --town SEED): the same seed draws the same numbers. The path finder's thread still decides when
// each unit gets its path unless the frames hold and answer its searches (holdPathSearches).
void seedTownRandom(std::uint32_t seed);

struct TownSummary {
    int buildings = 0;
    // The fields the farms planted (counted in buildings too).
    int fields = 0;
    // The classes of the production quarter that found a place.
    int productionBuildings = 0;
    // The classes of the farming and mining band that found a place, and the vine fields the
    // wine farm planted (counted in fields too).
    int miningBuildings = 0;
    int vineFields = 0;
    int streetTiles = 0;
    int perSecondObjects = 0;
    int perFrameObjects = 0;
    int units = 0;
    int workers = 0;
    // With everyKind: the buildings it placed, and the ids of the package's classes that found no
    // place (none on a map of 96 x 96 or more).
    int everyKindBuildings = 0;
    std::vector<std::string> unplacedKinds;
};

// What the town's units did, counted over the whole run (game thread only).
struct TownStatistics {
    long harvested = 0;
    long produced = 0;
    long delivered = 0;
    long pathResults = 0;
    long pathsFound = 0;
    long tasksFinished = 0;
    // Construction sites that their builders finished.
    long sitesFinished = 0;
    // What the geologists put back into their mines' deposits.
    long refilled = 0;
    // Units that finished at least one task, and units idle without a task right now.
    int unitsWithFinishedTask = 0;
    int idleUnits = 0;
    // Units by state (0 to 18) right now.
    int unitsByState[19] = {};
    // Goods harvested or produced by resource id.
    std::map<std::string, long> producedByResource;
    // Finished tasks by serial type name.
    std::map<std::string, long> tasksByKind;
};

// Between two frames: the game runs its frames back to back, far faster than 60 per second, so
// the path-finder worker gets the map mutex for a moment while requests wait (about 0.4 ms at most).
// Not part of a frame's time.
void letPathFinderWork(game::GameInstance& game);

// The replaying frame of a seeded run: the path-finder worker takes no request while the frame's
// update runs (holdPathSearches, before it), and after it the runner waits until the worker has
// answered every request (answerPathSearches), so that each result arrives in the same frame and
// in the same order in every run with the seed. The worker searches only between frames then.
void holdPathSearches(game::GameInstance& game);
void answerPathSearches(game::GameInstance& game);

// The statistics of the game's town; zero for a game without one.
TownStatistics getTownStatistics(game::GameInstance& game);

// What the production quarter seeds into the town's stock (resource id, amount; with mining no
// ore and more coal), and the goods its summary reports.
const std::vector<std::pair<std::string, float>>& productionSeed();
const std::vector<std::string>& productionGoods();

// Builds a fresh map on the game (replacing any map it had) and fills it. The game's subsystems
// must exist.
TownSummary generateTown(game::GameInstance& game, const TownOptions& options = {});

} // namespace vhtown
