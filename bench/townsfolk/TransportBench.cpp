// The carriers' search preparation in the generated town with its production quarter and 1,000
// waiting pick-up requests: each call re-sorts the whole request list by urgency and gathers the
// candidates, as every carrier's search does. The counter gives the calls per second.
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/FindTransportRequest.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/TransportManager.h"
#include "game/world/Unit.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/TownGenerator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_FindTransportRequestPrepare(benchmark::State& state)
{
    vhtown::useBuiltResources();
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.production = true;
    vhtown::generateTown(game, options);
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    game::map::TransportManager& transports = *game.getTransportManager();

    // A carrier of the headquarters.
    game::map::Unit* carrier = nullptr;
    for (game::map::Building* building : game.getMap()->getBuildings()) {
        if (building->getBuildingClass() == statics.headquarters[0].get() &&
            !building->getWorkers().empty()) {
            carrier = building->getWorkers().front();
        }
    }
    if (!carrier) {
        state.SkipWithError("no carrier in the town");
        return;
    }
    // Requests up to 1,000: producers' output slots with goods of every fill level, some already
    // fetched by somebody.
    std::vector<std::unique_ptr<game::map::Building>> producers;
    game::map::BuildingClass* classes[] = {statics.sawmills[2].get(), statics.tanneries[2].get(),
                                           statics.pigfarms[2].get(), statics.tailors[2].get()};
    for (std::size_t i = 0; transports.getPickupRequests().size() < 1000; ++i) {
        producers.emplace_back(classes[i % 4]->createBuilding(&game));
        for (game::map::ResourceSlot* slot : producers.back()->getResourceSlots()) {
            if (slot->getDefinition()->isOutputOnly()) {
                slot->getStock()->setClamped(static_cast<float>((i * 37) % 241));
                if (slot->getStock()->getAmount() > 0.0f) {
                    transports.requestPickup(slot);
                }
            }
        }
    }
    game::map::Unit other;
    for (std::size_t i = 0; i < transports.getPickupRequests().size(); i += 10) {
        transports.reserveOutgoing(1.0f, transports.getPickupRequests()[i], &other);
    }

    std::size_t candidates = 0;
    for (auto _ : state) {
        varnholt::FindTransportRequest goal(carrier, game::map::PathFlags::Default);
        goal.prepare();
        candidates = goal.getCandidates().size();
        benchmark::DoNotOptimize(candidates);
    }
    state.counters["requests"] = static_cast<double>(transports.getPickupRequests().size());
    state.counters["candidates"] = static_cast<double>(candidates);
    state.counters["calls_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    other.releaseReservation();
    for (game::map::ResourceSlot* slot :
         std::vector<game::map::ResourceSlot*>(transports.getPickupRequests())) {
        transports.cancelPickup(slot);
    }
    producers.clear();
    game.destroySubsystems();
}

} // namespace

BENCHMARK(BM_FindTransportRequestPrepare)->Unit(benchmark::kMicrosecond);
