// The save and load of the generated test town (128 x 128, its buildings and 1,000 units) after
// two game seconds of play: the map chunk written (saveTileMap) and encoded as it goes into a
// save file, then decoded and read back into a new map (loadTileMap). Counters: the encoded
// size, and the objects of the loaded map against those of the saved one.
#include "game/world/TileMap.h"
#include "platform/chunks/DataChunk.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<vhtown::HeadlessGame> playedTown()
{
    vhtown::useBuiltResources();
    auto game = std::make_unique<vhtown::HeadlessGame>();
    // The town holds every building class of the game at each of its levels.
    vhtown::TownOptions options;
    options.everyKind = true;
    vhtown::generateTown(*game, options);
    game->setSeasonById("summer");
    game->start(true);
    const float frameTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 120; ++frame) {
        game->update(frameTime, frameTime);
        game->realtimeUpdate(frameTime);
        vhtown::letPathFinderWork(*game);
    }
    return game;
}

void countObjects(benchmark::State& state, game::map::TileMap& saved, game::map::TileMap& loaded,
                  std::size_t bytes)
{
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["buildings"] = static_cast<double>(saved.getBuildings().size());
    state.counters["units"] = static_cast<double>(saved.getUnits().size());
    state.counters["loaded_buildings"] = static_cast<double>(loaded.getBuildings().size());
    state.counters["loaded_units"] = static_cast<double>(loaded.getUnits().size());
}

// saveTileMap and encode.
void BM_TownSave(benchmark::State& state)
{
    auto game = playedTown();
    game::map::TileMap& map = *game->getMap();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto lock = map.lock();
        const std::string encoded = map.saveTileMap()->encode();
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TownSave)->Unit(benchmark::kMillisecond);

// decode and loadTileMap (the loaded map's deletion is not counted).
void BM_TownLoad(benchmark::State& state)
{
    auto game = playedTown();
    std::string encoded;
    {
        auto lock = game->getMap()->lock();
        encoded = game->getMap()->saveTileMap()->encode();
    }
    for (auto _ : state) {
        auto chunk = game::DataChunk::decode(encoded.data(), encoded.size());
        auto loaded = game::map::TileMap::loadTileMap(game.get(), *chunk);
        state.PauseTiming();
        if (loaded) {
            countObjects(state, *game->getMap(), *loaded, encoded.size());
        }
        loaded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TownLoad)->Unit(benchmark::kMillisecond);

// The whole round: saveTileMap, encode, decode, loadTileMap.
void BM_TownSaveAndLoad(benchmark::State& state)
{
    auto game = playedTown();
    game::map::TileMap& map = *game->getMap();
    for (auto _ : state) {
        std::string encoded;
        {
            auto lock = map.lock();
            encoded = map.saveTileMap()->encode();
        }
        auto chunk = game::DataChunk::decode(encoded.data(), encoded.size());
        auto loaded = game::map::TileMap::loadTileMap(game.get(), *chunk);
        state.PauseTiming();
        if (loaded) {
            countObjects(state, map, *loaded, encoded.size());
        }
        loaded.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TownSaveAndLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
