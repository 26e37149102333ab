// A guard's urgent-task choice in the generated test town (about 500 buildings and 1,000 units)
// with no raid and no bandit anywhere: the patrol path, which looks at every building for a raid
// and every unit for a bandit, then draws a building in range to visit. The counter gives the
// calls per second (the target is at least 10,000).
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/GuardUnit.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A guard tower on the free place nearest the map's centre; null when there is none.
game::map::Building* placeTower(game::GameInstance& game)
{
    game::map::TileMap* map = game.getMap();
    varnholt::Guardtower& towerClass = varnholt::getStaticBuildings().guardtowers[0];
    const int cx = map->getWidth() / 2;
    const int cy = map->getHeight() / 2;
    for (int r = 0; r < cx; ++r) {
        for (int dx = -r; dx <= r; ++dx) {
            for (int dy = -r; dy <= r; ++dy) {
                if (std::max(std::abs(dx), std::abs(dy)) != r) {
                    continue;
                }
                game::map::Building* tower = towerClass.createBuilding(&game);
                if (map->placeBuilding(cx + dx, cy + dy, tower)) {
                    return tower;
                }
                delete tower;
            }
        }
    }
    return nullptr;
}

void BM_GuardUrgentChoice(benchmark::State& state)
{
    vhtown::useBuiltResources();
    vhtown::seedTownRandom(7);
    auto game = std::make_unique<vhtown::HeadlessGame>();
    vhtown::generateTown(*game);
    game->setSeasonById("summer");
    game->start(true);
    game::map::TileMap* map = game->getMap();
    game::map::Building* tower = placeTower(*game);
    if (!tower) {
        state.SkipWithError("no place for the guard tower");
        return;
    }
    varnholt::GuardUnit* job = varnholt::getStaticBuildings().guardtowers[0].getJob();
    auto* guard = new game::map::Unit();
    guard->setPosition(static_cast<float>(tower->getTileX() + 2), static_cast<float>(tower->getTileY() + 2));
    map->addObject(guard);
    guard->setJob(job, tower);
    guard->setState(game::map::Unit::StateIdle);
    long calls = 0;
    long patrols = 0;
    for (auto _ : state) {
        std::unique_ptr<game::map::UnitTask> task(job->makeUrgentTask(guard));
        patrols += task ? 1 : 0;
        ++calls;
    }
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["patrols"] = static_cast<double>(patrols) / static_cast<double>(calls > 0 ? calls : 1);
    state.counters["buildings"] = static_cast<double>(map->getBuildings().size());
    state.counters["units"] = static_cast<double>(map->getUnits().size());
    game->destroySubsystems();
}
BENCHMARK(BM_GuardUrgentChoice);

} // namespace
