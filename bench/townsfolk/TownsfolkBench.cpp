// The townsfolk's task choice on the generated test town with its 1,000 townsfolk: chooseTask
// for every unit in turn, each chosen task deleted at once. The counter gives the calls per
// second (the target is at least 50,000).
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_ChooseTask(benchmark::State& state)
{
    vhtown::useBuiltResources();
    vhtown::seedTownRandom(7);
    auto game = std::make_unique<vhtown::HeadlessGame>();
    vhtown::generateTown(*game);
    game->setSeasonById("summer");
    game->start(true);
    std::vector<game::map::Unit*> townsfolk;
    for (game::map::Unit* unit : game->getMap()->getUnits()) {
        if (unit->getController() && unit->getController()->isInhabitant()) {
            townsfolk.push_back(unit);
        }
    }
    size_t next = 0;
    long calls = 0;
    for (auto _ : state) {
        game::map::Unit* unit = townsfolk[next];
        next = (next + 1) % townsfolk.size();
        // Some game time between the choices, so the needs drain as they do in play.
        unit->getController()->update(unit, 0.5f);
        delete unit->getController()->chooseTask(unit);
        ++calls;
    }
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["townsfolk"] = static_cast<double>(townsfolk.size());
    game->destroySubsystems();
}
BENCHMARK(BM_ChooseTask);

} // namespace
