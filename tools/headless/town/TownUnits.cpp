/*
 * Gives the generated town its jobs and its people, and counts what they do. equipTownClasses must
 * run before placeTownUnits, because the latter picks workplaces by the jobs it finds on each
 * building's class. placeTownUnits also creates one recorder per game and registers it as listener
 * with the game, the path queue and each unit it places; getTownStatistics later reads that
 * recorder and adds a count of the units then on the map. The remaining functions pace the
 * threaded path finder from the thread that runs the frames.
 */
#include "tools/headless/town/TownUnits.h"

#include "content/townsfolk/ConstructionWorker.h"
#include "content/townsfolk/FemaleController.h"
#include "content/townsfolk/FemaleUnit.h"
#include "content/townsfolk/HarvesterUnit.h"
#include "content/townsfolk/HunterUnit.h"
#include "content/townsfolk/MinerUnit.h"
#include "content/townsfolk/ProductionUnit.h"
#include "content/townsfolk/TownieController.h"
#include "content/townsfolk/TransporterUnit.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/GameListeners.h"
#include "game/world/BasicJobs.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/PickUpTask.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace vhtown {

namespace {

using namespace game::map;
using game::eco::Resources;

// Both town jobs accept whatever unit they are offered, so staffing depends only on the order in
// which placeTownUnits hands out seats.
class TownHarvester : public BasicHarvesterUnit {
public:
    TownHarvester() : BasicHarvesterUnit({&Resources::wood, 2.0f}, 2.0f) { setName("town_woodcutter"); }
    bool accepts(Unit* unit) override { return true; }
};

// Fetches the missing wood from the lumber huts' output slots into the workshop.
class TownProducer : public BasicProductionUnit {
public:
    TownProducer()
        : BasicProductionUnit(game::eco::ResourceList{{&Resources::wood, 2.0f}},
                              game::eco::ResourceAmount{&Resources::planks, 1.0f})
    {
        setName("town_sawyer");
        setProductionTime(3.0f);
    }
    bool accepts(Unit* unit) override { return true; }
    UnitTask* makeFetchTask(Unit* unit, ResourceSlot* slot) override
    {
        // Asks for 4 wood where one production uses 2, so a full trip feeds two productions.
        auto* task = new PickUpTask(unit, {&Resources::wood, 4.0f}, slot, ResourceSlotInfo::Output, 1.0f);
        task->setReportMissing(false);
        return task;
    }
};

bool isTownJob(UnitClass* job)
{
    // A null job yields false, and a job derived from one of these classes counts as well.
    return dynamic_cast<TownHarvester*>(job) || dynamic_cast<TownProducer*>(job) ||
           dynamic_cast<varnholt::TransporterUnit*>(job) || dynamic_cast<varnholt::ProductionUnit*>(job) ||
           dynamic_cast<varnholt::HarvesterUnit*>(job) || dynamic_cast<varnholt::HunterUnit*>(job);
}

// Counts what the town's units and its path finder did.
class TownRecorder : public UnitListener,
                     public game::ProductionListener,
                     public game::ConstructionListener,
                     public PathFinderQueueListener {
public:
    void onBuildingConstructed(TileMap* map, Building* building) override { ++stats.sitesFinished; }
    void onTaskFinished(Unit* unit, UnitTask* task) override
    {
        ++stats.tasksFinished;
        ++stats.tasksByKind[task->getSerialTypeName()];
        // A set, so a unit with many finished tasks counts once. The pointers are only compared
        // with units still on the map, never followed, so entries of departed units do no harm.
        finishers.insert(unit);
    }
    void onResourceProduced(Unit* unit, const game::eco::Resource* resource, float amount) override
    {
        if (resource) {
            // The fraction is dropped at each event, not at the end: 2.5 adds 2.
            stats.producedByResource[resource->getId()] += static_cast<long>(amount);
        }
        // A job that is also a MinerUnit is left out here. The amount counted as refilled still
        // goes on into harvested or produced below.
        if (unit && dynamic_cast<varnholt::MineDiggerUnit*>(unit->getJob()) &&
            !dynamic_cast<varnholt::MinerUnit*>(unit->getJob())) {
            stats.refilled += static_cast<long>(amount);
        }
        // Wood counts as harvested whoever made it. Everything else lands in produced, even an
        // event with a null resource, which producedByResource skips.
        if (resource == &Resources::wood) {
            stats.harvested += static_cast<long>(amount);
        } else {
            stats.produced += static_cast<long>(amount);
        }
    }
    void onCarriedChanged(Unit* unit, const game::eco::ResourceAmount& oldCarried,
                          const game::eco::ResourceAmount& newCarried) override
    {
        // Only going from a load to empty hands is a delivery: putting down part of a load, or
        // changing to another resource, leaves newCarried.resource set and is not counted.
        if (oldCarried.resource && oldCarried.amount > 0.0f && !newCarried.resource) {
            ++stats.delivered;
        }
    }
    void onRequestFinished(PathFinderRequest* request, PathFinderResult result, const Path* path) override
    {
        ++stats.pathResults;
        stats.pathsFound += path != nullptr;
    }

    TownStatistics stats;
    std::set<Unit*> finishers;
};

std::map<game::GameInstance*, std::unique_ptr<TownRecorder>>& recorders()
{
    // Owns the recorders beyond the end of placeTownUnits, which gives out raw pointers to them as
    // listeners.
    static std::map<game::GameInstance*, std::unique_ptr<TownRecorder>> all;
    return all;
}

// The household job of the town's women, whose workplace is their home.
varnholt::FemaleUnit& householdJob()
{
    // All the women share this one object as their job, so it has to outlive each of them; being
    // static, it does.
    static varnholt::FemaleUnit job;
    return job;
}

// At least this many townsfolk share a house; more when the houses would not hold them all.
constexpr size_t HouseResidents = 4;

} // namespace

void equipTownClasses(BuildingClass& lumberHut, BuildingClass& workshop, BuildingClass& forest)
{
    ResourceSlotInfo trees(30.0f, &Resources::wood, ResourceSlotInfo::Harvest);
    trees.regrow = 50.0f;
    forest.addResourceSlot(trees);
    lumberHut.addResourceSlot(ResourceSlotInfo(20.0f, &Resources::wood, ResourceSlotInfo::Output));
    lumberHut.addJob(new TownHarvester());
    lumberHut.setMaxWorkers(2);

    // Marked Input, while the sawyer's fetch asks for Output slots, so the workshop's own wood is
    // not what it goes to fetch.
    workshop.addResourceSlot(ResourceSlotInfo(20.0f, &Resources::wood, ResourceSlotInfo::Input));
    workshop.addResourceSlot(ResourceSlotInfo(20.0f, &Resources::planks, ResourceSlotInfo::Output));
    // The same object is the workshop's job and the class the bench admits. Two separate instances
    // would leave the bench naming a job that no worker holds.
    auto* producer = new TownProducer();
    auto* bench = new VisitorSlotInfo("bench");
    bench->unitClasses.push_back(producer);
    workshop.addVisitorSlot(bench);
    workshop.addJob(producer);
    workshop.setMaxWorkers(2);
}

std::pair<int, int> placeTownUnits(game::GameInstance& game, const TownOptions& options,
                                   const std::map<Building*, std::vector<UnitClass*>>& staffing)
{
    TileMap& map = *game.getMap();
    // A reference into the table, so the assignment below stores the recorder there. The casts
    // choose which of the game's listener lists it joins, as it implements several interfaces.
    auto& recorder = recorders()[&game];
    recorder = std::make_unique<TownRecorder>();
    game.addListener(static_cast<game::ProductionListener*>(recorder.get()));
    game.addListener(static_cast<game::ConstructionListener*>(recorder.get()));
    map.getPathFinderQueue()->addListener(recorder.get());

    // Output slots start empty; harvest slots start full.
    // The town's own jobs, the carriers, the workshops and the catalogue's harvesters, hunters and
    // producers get workers here, each the building's first job; the other jobs of the catalogue's
    // buildings are staffed by the game when it starts.
    std::vector<Building*> workplaces;
    for (Building* building : map.getBuildings()) {
        const std::vector<UnitClass*>& jobs = building->getBuildingClass()->getJobs();
        // A building named in the staffing counts whatever its jobs are, but its class must have
        // at least one, since the partition below reads the first.
        if ((!jobs.empty() && isTownJob(jobs.front())) || staffing.count(building) != 0) {
            workplaces.push_back(building);
        }
    }
    // Construction sites get their builders after every other workplace has its workers.
    std::stable_partition(workplaces.begin(), workplaces.end(), [](Building* building) {
        // The partition is stable, so both groups keep the map's order: site A, hut B, site C, hut
        // D becomes B, D, A, C. If the units run out, the sites are the ones left without workers.
        return !dynamic_cast<varnholt::ConstructionWorker*>(building->getBuildingClass()->getJobs().front());
    });
    std::vector<std::pair<int, int>> streetTiles;
    for (Tile* tile : map.getStreetTiles()) {
        streetTiles.emplace_back(tile->x, tile->y);
    }
    // Sorted so that a unit's tile depends on the coordinates of the streets and not on the order
    // in which the map lists them.
    std::sort(streetTiles.begin(), streetTiles.end());
    // Without this return the modulo in the loop below would divide by zero.
    if (streetTiles.empty()) {
        return {0, 0};
    }
    std::vector<Building*> houses;
    for (Building* building : map.getBuildings()) {
        if (building->getBuildingClass()->getId() == "town_house") {
            houses.push_back(building);
        }
    }
    // Every townsman gets a home: the homeless would leave the town.
    const size_t residents =
        houses.empty()
            ? HouseResidents
            : std::max(HouseResidents,
                       (static_cast<size_t>(std::max(0, options.units)) + houses.size() - 1) / houses.size());
    int units = 0;
    int workers = 0;
    // nextWorkplace and seat together point at the next free seat; seat counts within the current
    // workplace.
    size_t nextWorkplace = 0;
    int seat = 0;
    size_t nextHome = 0;
    for (int i = 0; i < options.units; ++i) {
        // Workers are men; of the others every third is a woman.
        const bool worker = nextWorkplace < workplaces.size();
        // The test is on the unit's index, not on a count of the jobless: with 4 workers (0 to 3),
        // the women are units 6, 9, 12 and so on.
        const bool woman = !worker && i % 3 == 0;
        auto* unit = new Unit();
        if (woman) {
            unit->setController(new varnholt::FemaleController());
        } else {
            unit->setController(new varnholt::TownieController());
        }
        // Stepping by a prime scatters neighbouring units and repeats no tile until all are used,
        // unless the tile count is a multiple of 7919. With 100 tiles, units 0, 1 and 2 get tiles
        // 0, 19 and 38.
        const auto& tile = streetTiles[(static_cast<size_t>(i) * 7919u) % streetTiles.size()];
        unit->setPosition(static_cast<float>(tile.first), static_cast<float>(tile.second));
        map.addObject(unit);
        unit->addListener(recorder.get());
        ++units;
        // Houses fill one after another. For 50 units and 10 houses, residents is 5, so units 0 to
        // 4 share the first house; for 30 units it stays at 4 and the first eight houses are used.
        Building* home = nextHome / residents < houses.size() ? houses[nextHome / residents] : nullptr;
        if (home) {
            unit->setHome(home);
            ++nextHome;
        }
        if (worker) {
            Building* workplace = workplaces[nextWorkplace];
            // A worker starts on the street above the workplace (a fisher hut beside its pond has
            // none: its fishers start on a street tile).
            const Tile* above = map.getTile(workplace->getTileX(), workplace->getTileY() - 1);
            if (above && above->street) {
                unit->setPosition(static_cast<float>(workplace->getTileX()),
                                  static_cast<float>(workplace->getTileY() - 1));
            }
            const auto staff = staffing.find(workplace);
            // A seat beyond the list, or one with a null entry, falls back to the first job: a
            // list of A, null, B over four seats gives A, first job, B, first job.
            const bool named = staff != staffing.end() && static_cast<size_t>(seat) < staff->second.size() &&
                               staff->second[seat];
            unit->setJob(named ? staff->second[seat] : workplace->getBuildingClass()->getJobs().front(),
                         workplace);
            ++workers;
            // Moves on when the last seat is filled. This compares for equality after counting up,
            // so a workplace needs at least one seat for the cursor to leave it.
            if (++seat == workplace->getBuildingClass()->getMaxWorkers()) {
                seat = 0;
                ++nextWorkplace;
            }
        } else if (woman && home) {
            // A woman for whom no house was left stays jobless, as this job needs the home as its
            // workplace.
            unit->setJob(&householdJob(), home);
        }
    }
    return {units, workers};
}

void letPathFinderWork(game::GameInstance& game)
{
    // Sleeps in up to four steps of at least 100 microseconds and stops early once nothing is
    // pending. Searches may still be open on return; answerPathSearches is the call that waits for
    // them.
    TileMap* map = game.getMap();
    PathFinderQueueThreaded* queue = map ? map->peekPathFinderQueue() : nullptr;
    for (int i = 0; i < 4 && queue && queue->getPendingCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void holdPathSearches(game::GameInstance& game)
{
    // Pairs with answerPathSearches: requests made in between stay queued until that call lets the
    // worker go.
    if (TileMap* map = game.getMap()) {
        map->getPathFinderQueue()->holdWorker(true);
    }
}

void answerPathSearches(game::GameInstance& game)
{
    TileMap* map = game.getMap();
    PathFinderQueueThreaded* queue = map ? map->peekPathFinderQueue() : nullptr;
    if (queue) {
        // The worker must be released first, or the wait would sit out its whole minute on
        // requests that nobody works on.
        queue->holdWorker(false);
        // A search runs to its end or to its cap; a minute is far beyond either.
        queue->waitUntilIdle(std::chrono::minutes(1));
    }
}

TownStatistics getTownStatistics(game::GameInstance& game)
{
    auto it = recorders().find(&game);
    if (it == recorders().end()) {
        return {};
    }
    // Works on a copy, so the per-unit counts added below do not pile up in the recorder when this
    // is called repeatedly.
    TownStatistics stats = it->second->stats;
    stats.unitsWithFinishedTask = 0;
    if (TileMap* map = game.getMap()) {
        for (Unit* unit : map->getUnits()) {
            // Units that have left the map drop out here, though their tasks remain in
            // tasksFinished.
            stats.unitsWithFinishedTask += it->second->finishers.count(unit) != 0 ? 1 : 0;
        }
    }
    if (TileMap* map = game.getMap()) {
        for (Unit* unit : map->getUnits()) {
            stats.idleUnits += unit->getState() == Unit::StateIdle && !unit->getCurrentTask();
            // Keeps the index into unitsByState within 0 to 18; a unit in another state is missing
            // from that breakdown.
            if (unit->getState() >= 0 && unit->getState() <= 18) {
                ++stats.unitsByState[unit->getState()];
            }
        }
    }
    return stats;
}

} // namespace vhtown
