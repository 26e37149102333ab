// One save into the autosave slots and one load of the newest save, measured in one run. The
// save is the whole safe path without a thumbnail: build, encode and write the three files,
// flush and read them back, rotate the slots and replace the "last" files. The load opens the
// group, reads the header, loads both chunks strictly and creates the product's game instance.
// Until the game instance writes its own chunks, the save carries chunks of the size a 128 x 128
// town gives (the map's tile rows and a data block), built from the generated town's numbers.
#include "framework/core/Properties.h"
#include "game/instance/DataChunk.h"
#include "game/instance/ProductServices.h"
#include "game/instance/SaveGame.h"
#include "game/instance/SaveGameGroup.h"
#include "game/instance/SaveGameHost.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/instance/VarnholtSaveGameSpaceWatcher.h"
#include "game/instance/VarnholtSaveGameUtil.h"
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

double msSince(Clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

class BenchHost : public varnholt::SaveGameHost {
public:
    explicit BenchHost(game::GameInstance* game, int size) : m_game(game), m_size(size) {}

    game::GameInstance* getSavedGame() override { return m_game; }
    std::shared_ptr<game::SaveGame> createSaveGame(const qvutil::Directory& folder) override
    {
        const Clock::time_point begin = Clock::now();
        auto save = game::SaveGame::create(folder);
        save->setName("bench town");
        glimmerix::Properties properties = m_game->getProperties();
        save->setProperties(properties);
        auto map = std::make_shared<game::DataChunk>(game::DataChunk::KindContainer,
                                                     game::DataChunk::FlagCompressed, 100, 0);
        for (int y = 0; y < m_size; ++y) {
            auto row = std::make_shared<game::DataChunk>(game::DataChunk::KindData, 0, 1, 0);
            for (int x = 0; x < m_size; ++x) {
                row->write32(static_cast<std::uint32_t>((x * 7 + y * 13) % 29));
                row->write32(static_cast<std::uint32_t>(x ^ y) & 0xFFu);
            }
            map->addChild(row);
        }
        save->setMapChunk(map);
        auto data = std::make_shared<game::DataChunk>(game::DataChunk::KindData,
                                                      game::DataChunk::FlagCompressed, 1, 0);
        for (int i = 0; i < 8192; ++i) {
            data->write32(static_cast<std::uint32_t>(i * 2654435761u));
        }
        save->setDataChunk(data);
        buildMs += msSince(begin);
        writeBegin = Clock::now();
        return save;
    }
    void finishSave(game::SaveGame&) override { writeMs += msSince(writeBegin); }

    double buildMs = 0.0;
    double writeMs = 0.0;

private:
    game::GameInstance* m_game;
    int m_size;
    Clock::time_point writeBegin;
};

void BM_SaveAndLoad(benchmark::State& state)
{
    vhtown::useBuiltResources();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("varnholt-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    qvutil::setLocationRoot(qvutil::SaveData, root.string());

    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    vhtown::generateTown(game, options);
    game.start(true);
    BenchHost host(&game, options.size);
    varnholt::VarnholtSaveGameUtil util(&host);
    // Two saves first, so that every measured save rotates both autosave slots.
    util.autosave();
    util.autosave();
    host.buildMs = host.writeMs = 0.0;

    double saveMs = 0.0;
    double loadMs = 0.0;
    double readMs = 0.0;
    double createMs = 0.0;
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
        const Clock::time_point created = Clock::now();
        auto loaded = varnholt::createGameInstance(last);
        createMs += msSince(created);
        loaded->destroySubsystems();
        loadMs += msSince(begin);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["save_ms"] = saveMs / n;
    state.counters["save_build_ms"] = host.buildMs / n;
    state.counters["save_encode_write_ms"] = host.writeMs / n;
    state.counters["save_sync_verify_rotate_ms"] = (saveMs - host.buildMs - host.writeMs) / n;
    state.counters["load_ms"] = loadMs / n;
    state.counters["load_read_ms"] = readMs / n;
    state.counters["load_create_instance_ms"] = createMs / n;
    state.counters["save_plus_load_ms"] = (saveMs + loadMs) / n;
    game.destroySubsystems();
    varnholt::VarnholtSaveGameSpaceWatcher::releaseInstance();
    std::filesystem::remove_all(root);
}

} // namespace

BENCHMARK(BM_SaveAndLoad)->Iterations(10)->Unit(benchmark::kMillisecond);
