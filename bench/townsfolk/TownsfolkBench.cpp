// The townsfolk's task choice on the generated test town with its 1,000 townsfolk: chooseTask
// for every unit in turn, each chosen task deleted at once. The counter gives the calls per
// second (the target is at least 50,000).
#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"
#include "game/world/VisitorSlot.h"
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

// The firefighter's choice of fires in a town of 500 buildings, 1,000 units and 10 fires, all
// within the station's range: one pass over the units finds the fires other firefighters fight.
// The counter gives the calls per second (the target is at least 20,000).
class FireTown : public varnholt::VarnholtGameInstance {
public:
    FireTown()
    {
        createSubsystems();
        auto owned = std::make_unique<game::map::TileMap>(Size, Size, getMutex());
        owned->resetGroundArea(Size, Size);
        setMap(std::move(owned));
    }
    ~FireTown() override { destroySubsystems(); }
    static constexpr int Size = 120;
};

void BM_FindFireSlots(benchmark::State& state)
{
    vhtown::useBuiltResources();
    auto game = std::make_unique<FireTown>();
    game::map::TileMap* map = game->getMap();
    game::map::BuildingClass house("bench_house", 1, 1, 0);
    house.setDecayRate(0.001f);
    auto* slot = new game::map::VisitorSlotInfo("carpenter");
    slot->owner = &house;
    house.addVisitorSlot(slot);
    game::map::BuildingClass station("bench_firestation", 2, 2, 0);
    station.setInfluenceRange(200);
    std::vector<game::map::Building*> buildings;
    for (int i = 0; i < 500; ++i) {
        auto* building = new game::map::Building(game.get(), house.getId(), &house);
        building->setPosition(static_cast<float>(10 + (i % 25) * 4), static_cast<float>(10 + (i / 25) * 4));
        map->addObject(building);
        buildings.push_back(building);
    }
    auto* base = new game::map::Building(game.get(), station.getId(), &station);
    base->setPosition(60.0f, 60.0f);
    map->addObject(base);
    for (int i = 0; i < 10; ++i) {
        game::map::Building* target = buildings[static_cast<size_t>(i * 50)];
        auto* fire = new varnholt::FireAction(target);
        target->addAction(fire);
        fire->state = varnholt::FireAction::Burning;
    }
    varnholt::FirefighterUnit job;
    std::vector<game::map::Unit*> units;
    for (int i = 0; i < 1000; ++i) {
        auto* unit = new game::map::Unit();
        unit->setPosition(static_cast<float>(10 + i % 100), static_cast<float>(10 + i / 100));
        map->addObject(unit);
        units.push_back(unit);
    }
    game::map::Unit* firefighter = units.front();
    firefighter->setJob(&job, base);
    long calls = 0;
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<game::map::VisitorSlot*> slots =
            varnholt::FirefighterUnit::findFireSlots(firefighter);
        found = slots.size();
        benchmark::DoNotOptimize(found);
        ++calls;
    }
    state.counters["calls_per_s"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["fires_found"] = static_cast<double>(found);
    map->clear();
}
BENCHMARK(BM_FindFireSlots);

} // namespace
