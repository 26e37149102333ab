// One save into the autosave slots and one load of the newest save, measured in one run, on the
// generated 128 x 128 town after it played ten game minutes (in frames of 0.1 game seconds, the
// path-finder worker given its turn between them). The save is the whole safe path without a thumbnail: build
// the save from the running game (createSaveGame: the data chunk and the tile map's chunk), encode and write
// the three files, flush and read them back, rotate the slots and replace the "last" files. The load opens
// the group, reads the header, loads both chunks strictly, creates the product's game instance (with its
// pre-load pass), loads the map (the full pass) and starts the game.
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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Ten game minutes of 0.1 s frames.
constexpr int PlayedFrames = 6000;

double msSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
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

    double buildMs = 0.0;
    double writeMs = 0.0;

private:
    game::GameInstance* m_game;
    Clock::time_point writeBegin;
};

void BM_SaveAndLoad(benchmark::State& state)
{
    vhtown::useBuiltResources();
    varnholt::getStaticBuildings();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("varnholt-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    qvutil::setLocationRoot(qvutil::SaveData, root.string());

    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    vhtown::generateTown(game, options);
    game.start(true);
    for (int frame = 0; frame < PlayedFrames; ++frame) {
        game.update(0.1f, 0.1f);
        game.realtimeUpdate(0.1f);
        vhtown::letPathFinderWork(game);
    }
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
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    std::filesystem::remove_all(root);
}

} // namespace

BENCHMARK(BM_SaveAndLoad)->Iterations(10)->Unit(benchmark::kMillisecond);
