#include "tools/headless/town/TownUnits.h"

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
#include "game/world/UnitController.h"
#include "game/world/VisitBuildingTask.h"
#include "game/world/VisitorSlot.h"
#include "game/world/WalkToTask.h"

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
        auto* task = new PickUpTask(unit, {&Resources::wood, 4.0f}, slot, ResourceSlotInfo::Output, 1.0f);
        task->setReportMissing(false);
        return task;
    }
};

// Counts what the town's units and its path finder did.
class TownRecorder : public UnitListener, public game::ProductionListener, public PathFinderQueueListener {
public:
    void onTaskFinished(Unit* unit, UnitTask* task) override
    {
        ++stats.tasksFinished;
        finishers.insert(unit);
    }
    void onResourceProduced(Unit* unit, const game::eco::Resource* resource, float amount) override
    {
        if (resource == &Resources::wood) {
            stats.harvested += static_cast<long>(amount);
        } else {
            stats.produced += static_cast<long>(amount);
        }
    }
    void onCarriedChanged(Unit* unit, const game::eco::ResourceAmount& oldCarried,
                          const game::eco::ResourceAmount& newCarried) override
    {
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
    static std::map<game::GameInstance*, std::unique_ptr<TownRecorder>> all;
    return all;
}

// Jobless townsfolk visit a well or a house for a few seconds, or walk a few tiles down the
// street; workers take their jobs' tasks.
class TownController : public UnitController {
public:
    explicit TownController(unsigned seed) : UnitController("town_folk"), m_seed(seed) {}
    bool isInhabitant() override { return true; }
    bool canWork() override { return true; }
    void update(Unit* unit, float dt) override {}
    UnitTask* chooseTask(Unit* unit) override
    {
        if (unit->getJob()) {
            return nullptr;
        }
        m_seed = m_seed * 1103515245u + 12345u;
        TileMap* map = unit->getMap();
        const std::vector<Building*>& buildings = map->getBuildings();
        if ((m_seed >> 16) % 3 != 0 && !buildings.empty()) {
            Building* target = buildings[(m_seed >> 8) % buildings.size()];
            // Water is drawn at the game's wells, at their "well" place.
            if (target->getBuildingClass()->getId() == "building_well") {
                if (VisitorSlot* slot = target->chooseVisitorSlot(std::string("well"))) {
                    return new VisitBuildingTask(unit, target, slot);
                }
            }
            if (target->getBuildingClass()->getId() == "town_well" ||
                target->getBuildingClass()->getId() == "town_house") {
                auto* visit = new VisitBuildingTask(unit, target, nullptr);
                visit->setWorkTime(3.0f);
                return visit;
            }
        }
        const int dx = static_cast<int>((m_seed >> 4) % 13) - 6;
        return new WalkToTask("walk_to", unit, unit->getTileX() + dx, unit->getTileY());
    }

private:
    unsigned m_seed;
};

} // namespace

void equipTownClasses(BuildingClass& lumberHut, BuildingClass& workshop, BuildingClass& forest)
{
    ResourceSlotInfo trees(30.0f, &Resources::wood, ResourceSlotInfo::Harvest);
    trees.regrow = 50.0f;
    forest.addResourceSlot(trees);
    lumberHut.addResourceSlot(ResourceSlotInfo(20.0f, &Resources::wood, ResourceSlotInfo::Output));
    lumberHut.addJob(new TownHarvester());
    lumberHut.setMaxWorkers(2);

    workshop.addResourceSlot(ResourceSlotInfo(20.0f, &Resources::wood, ResourceSlotInfo::Input));
    workshop.addResourceSlot(ResourceSlotInfo(20.0f, &Resources::planks, ResourceSlotInfo::Output));
    auto* producer = new TownProducer();
    auto* bench = new VisitorSlotInfo("bench");
    bench->unitClasses.push_back(producer);
    workshop.addVisitorSlot(bench);
    workshop.addJob(producer);
    workshop.setMaxWorkers(2);
}

std::pair<int, int> placeTownUnits(game::GameInstance& game, const TownOptions& options)
{
    TileMap& map = *game.getMap();
    auto& recorder = recorders()[&game];
    recorder = std::make_unique<TownRecorder>();
    game.addListener(static_cast<game::ProductionListener*>(recorder.get()));
    map.getPathFinderQueue()->addListener(recorder.get());

    // Output slots start empty; harvest slots start full.
    std::vector<Building*> workplaces;
    for (Building* building : map.getBuildings()) {
        if (!building->getBuildingClass()->getJobs().empty()) {
            workplaces.push_back(building);
        }
    }
    std::vector<std::pair<int, int>> streetTiles;
    for (Tile* tile : map.getStreetTiles()) {
        streetTiles.emplace_back(tile->x, tile->y);
    }
    std::sort(streetTiles.begin(), streetTiles.end());
    if (streetTiles.empty()) {
        return {0, 0};
    }
    int units = 0;
    int workers = 0;
    size_t nextWorkplace = 0;
    int seat = 0;
    for (int i = 0; i < options.units; ++i) {
        auto* unit = new Unit();
        unit->setController(new TownController(static_cast<unsigned>(i) * 2654435761u + 1u));
        const auto& tile = streetTiles[(static_cast<size_t>(i) * 7919u) % streetTiles.size()];
        unit->setPosition(static_cast<float>(tile.first), static_cast<float>(tile.second));
        map.addObject(unit);
        unit->addListener(recorder.get());
        ++units;
        if (nextWorkplace < workplaces.size()) {
            Building* workplace = workplaces[nextWorkplace];
            unit->setPosition(static_cast<float>(workplace->getTileX()),
                              static_cast<float>(workplace->getTileY() - 1));
            unit->setJob(workplace->getBuildingClass()->getJobs().front(), workplace);
            ++workers;
            if (++seat == workplace->getBuildingClass()->getMaxWorkers()) {
                seat = 0;
                ++nextWorkplace;
            }
        }
    }
    return {units, workers};
}

void letPathFinderWork(game::GameInstance& game)
{
    TileMap* map = game.getMap();
    PathFinderQueueThreaded* queue = map ? map->peekPathFinderQueue() : nullptr;
    for (int i = 0; i < 4 && queue && queue->getPendingCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

TownStatistics getTownStatistics(game::GameInstance& game)
{
    auto it = recorders().find(&game);
    if (it == recorders().end()) {
        return {};
    }
    TownStatistics stats = it->second->stats;
    stats.unitsWithFinishedTask = static_cast<int>(it->second->finishers.size());
    if (TileMap* map = game.getMap()) {
        for (Unit* unit : map->getUnits()) {
            stats.idleUnits += unit->getState() == Unit::StateIdle && !unit->getCurrentTask();
            if (unit->getState() >= 0 && unit->getState() <= 18) {
                ++stats.unitsByState[unit->getState()];
            }
        }
    }
    return stats;
}

} // namespace vhtown
