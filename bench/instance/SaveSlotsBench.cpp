// One save into the autosave slots and one load of the newest save, measured in one run, on the
// generated 128 x 128 town after it played ten game minutes (in frames of 0.1 game seconds, the
// path-finder worker given its turn between them). The save is the whole safe path without a thumbnail: build
// the save from the running game (createSaveGame: the data chunk and the tile map's chunk), encode and write
// the three files, flush and read them back, rotate the slots and replace the "last" files. The load opens
// the group, reads the header, loads both chunks strictly, creates the product's game instance (with its
// pre-load pass), loads the map (the full pass) and starts the game.
//
// BM_AutosaveFrame: the game's frames on the same town while an automatic save runs, as the map
// scene has them: each frame first runs the main-thread queue, where the posted save job waits,
// then the game's update, at 60 frames a second. Every iteration posts an autosave and runs
// frames until the job has run and one more; the counters give the longest frame (the one that
// ran the save) with its processor time on the main thread and its time less its waits for a
// processor (what a quiet machine comes closest to), the slowest of all iterations, and, timed
// apart from the frames, one read of the newest slot as the rotation reads it (its header and
// both chunks decoded), which the rotation must know before it drops a slot.
#include "bench/instance/ThreadTimes.h"
#include "content/buildings/StaticBuildings.h"
#include "framework/core/Properties.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/instance/VarnholtSaveGameUtil.h"
#include "game/world/TileMap.h"
#include "game/world/TypesList.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using benchtimes::threadCpuMs;
using benchtimes::threadRunDelayMs;

using Clock = std::chrono::steady_clock;

// Ten game minutes of 0.1 s frames.
constexpr int PlayedFrames = 6000;

double msSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// A save root of its own below the temporary folder, removed when the benchmark ends.
class BenchSaveRoot {
public:
    BenchSaveRoot()
        : m_path(std::filesystem::temp_directory_path() / ("varnholt-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
        qvutil::setLocationRoot(qvutil::SaveData, m_path.string());
    }
    ~BenchSaveRoot()
    {
        varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    BenchSaveRoot(const BenchSaveRoot&) = delete;
    BenchSaveRoot& operator=(const BenchSaveRoot&) = delete;

private:
    std::filesystem::path m_path;
};

// The generated town after ten game minutes of play.
void playTown(vhtown::HeadlessGame& game)
{
    vhtown::useBuiltResources();
    varnholt::getStaticBuildings();
    vhtown::TownOptions options;
    vhtown::generateTown(game, options);
    game.start(true);
    for (int frame = 0; frame < PlayedFrames; ++frame) {
        game.update(0.1f, 0.1f);
        game.realtimeUpdate(0.1f);
        vhtown::letPathFinderWork(game);
    }
}

class BenchHost : public varnholt::SaveGameHost {
public:
    explicit BenchHost(game::GameInstance* game) : m_game(game) {}

    game::GameInstance* getSavedGame() override { return m_game; }
    std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory& folder) override
    {
        const Clock::time_point begin = Clock::now();
        std::shared_ptr<game::SaveGame> save = game::createSaveGame(*m_game, folder);
        buildMs += msSince(begin);
        writeBegin = Clock::now();
        return save;
    }
    void finishSave(game::SaveGame&) override { writeMs += msSince(writeBegin); }
    void setSaveResult(int value) override { result = value; }

    double buildMs = 0.0;
    int result = 0;
    double writeMs = 0.0;

private:
    game::GameInstance* m_game;
    Clock::time_point writeBegin;
};

void BM_SaveAndLoad(benchmark::State& state)
{
    const BenchSaveRoot root;
    vhtown::HeadlessGame game;
    playTown(game);
    const std::shared_ptr<game::TypesList::Package> townTypes =
        game.getTypes()->getPackages().at("town/buildings");
    BenchHost host(&game);
    varnholt::VarnholtSaveGameUtil util(&host);
    // Two saves first, so that every measured save rotates both autosave slots.
    util.autosave();
    util.autosave();
    host.buildMs = host.writeMs = 0.0;

    double saveMs = 0.0;
    double loadMs = 0.0;
    double readMs = 0.0;
    double createMs = 0.0;
    double mapMs = 0.0;
    double startMs = 0.0;
    for (auto _ : state) {
        Clock::time_point begin = Clock::now();
        const auto saved = util.autosave();
        saveMs += msSince(begin);
        if (!saved.game) {
            state.SkipWithError("the save failed");
            break;
        }

        begin = Clock::now();
        const auto group = varnholt::SaveGameGroup::find(game.getMapUuid());
        const auto last = group ? group->getLastSave() : nullptr;
        if (!last || !last->readHeader() || !last->loadData()) {
            state.SkipWithError("the newest save does not load");
            break;
        }
        readMs += msSince(begin);
        Clock::time_point phase = Clock::now();
        auto loaded = varnholt::createGameInstance(last);
        createMs += msSince(phase);
        // The generated town's own classes, which the game knows from the generator.
        if (loaded) {
            loaded->getTypes()->addPackage("town/buildings", townTypes);
        }
        phase = Clock::now();
        const bool mapLoaded = loaded && loaded->loadMap(*last);
        mapMs += msSince(phase);
        if (!mapLoaded) {
            state.SkipWithError(("the newest save does not load: " +
                                 (loaded ? loaded->getLoadError() : std::string("pre-load pass failed")))
                                    .c_str());
            break;
        }
        phase = Clock::now();
        loaded->start(false);
        startMs += msSince(phase);
        loadMs += msSince(begin);
        state.PauseTiming();
        loaded->destroySubsystems();
        loaded.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_ms"] = saveMs / n;
    state.counters["save_build_ms"] = host.buildMs / n;
    state.counters["save_encode_write_ms"] = host.writeMs / n;
    state.counters["save_sync_verify_rotate_ms"] = (saveMs - host.buildMs - host.writeMs) / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["load_read_ms"] = readMs / n;
    state.counters["load_create_instance_ms"] = createMs / n;
    state.counters["load_map_ms"] = mapMs / n;
    state.counters["load_start_ms"] = startMs / n;
    state.counters["save_plus_load_ms"] = (saveMs + loadMs) / n;
    state.counters["game_seconds"] = game.getProperties().get<int>("map.playtime", 0);
    state.counters["objects"] = static_cast<double>(game.getMap()->getObjects().size());
    game.destroySubsystems();
}

void BM_AutosaveFrame(benchmark::State& state)
{
    const BenchSaveRoot root;
    vhtown::HeadlessGame game;
    playTown(game);
    BenchHost host(&game);
    varnholt::VarnholtSaveGameUtil util(&host);
    // Two saves first, so that every measured save finds both autosave slots taken.
    util.autosave();
    util.autosave();
    const float frameTime = 1.0f / 60.0f;

    double longestSum = 0.0;
    double longestCpuSum = 0.0;
    double longestRunDelaySum = 0.0;
    double slowest = 0.0;
    double readSum = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // The newest slot as the rotation reads it, timed apart from the frames.
        const Clock::time_point readBegin = Clock::now();
        const auto group = varnholt::SaveGameGroup::find(game.getMapUuid());
        const auto newest = game::SaveGame::create(group->getDirectory().getSubDirectory("autosave00"));
        if (!newest->readHeader() || !newest->loadData()) {
            state.SkipWithError("the newest slot does not read");
            break;
        }
        readSum += msSince(readBegin);
        state.ResumeTiming();

        host.result = 0;
        util.autosaveDeferred();
        double longest = 0.0;
        double longestCpu = 0.0;
        double longestRunDelay = 0.0;
        // Until the queue is empty (the job has run), and one frame more.
        for (bool ran = true; ran;) {
            const double delayBegin = threadRunDelayMs();
            const Clock::time_point begin = Clock::now();
            const double cpuBegin = threadCpuMs();
            ran = varnholt::runPendingMainThreadCalls() > 0;
            game.update(frameTime, frameTime);
            game.realtimeUpdate(frameTime);
            const double wall = msSince(begin);
            if (wall > longest) {
                longest = wall;
                longestCpu = threadCpuMs() - cpuBegin;
                longestRunDelay = threadRunDelayMs() - delayBegin;
            }
            state.PauseTiming();
            vhtown::letPathFinderWork(game);
            state.ResumeTiming();
        }
        longestSum += longest;
        longestCpuSum += longestCpu;
        longestRunDelaySum += longestRunDelay;
        slowest = std::max(slowest, longest);
        if (host.result != 2) {
            state.SkipWithError("the autosave failed");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["autosave_frame_ms"] = longestSum / n;
    state.counters["autosave_frame_cpu_ms"] = longestCpuSum / n;
    // Less the time it stood ready to run without a processor: what a quiet machine comes closest to.
    state.counters["autosave_frame_not_runq_ms"] = (longestSum - longestRunDelaySum) / n;
    state.counters["slowest_autosave_frame_ms"] = slowest;
    state.counters["newest_slot_read_ms"] = readSum / n;
    game.destroySubsystems();
}

} // namespace

BENCHMARK(BM_SaveAndLoad)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutosaveFrame)->Iterations(10)->Unit(benchmark::kMillisecond);
