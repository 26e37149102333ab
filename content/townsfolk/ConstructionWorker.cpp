/*
 * Gives a builder his next job: carrying a missing material, or visiting the site to finish it.
 * makeTask goes through the workplace's material slots, deducts what builders already carry and
 * draws one open slot at random; with none open, a site gets a FinishConstructionSiteTask. What
 * counts as a site and how it is completed come from two function pointers in one shared
 * ConstructionSiteAccess, which must be installed before a site can be finished. canChangeState
 * resets the building around a builder who stops working inside.
 */
#include "content/townsfolk/ConstructionWorker.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/PickUpTask.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"

#include <vector>

namespace varnholt {

using game::map::Building;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;
using game::map::Unit;

namespace {

ConstructionSiteAccess& siteAccess()
{
    // A function-local static is built at first use, so the pointers can be installed during
    // another file's static initialisation, whatever the order.
    static ConstructionSiteAccess access;
    return access;
}

bool isSiteClass(const game::map::BuildingClass* buildingClass)
{
    const ConstructionSiteAccess& access = siteAccess();
    return buildingClass && access.isSiteClass && access.isSiteClass(buildingClass);
}

// The room the slot's stockyard has left.
float freeCapacity(const ResourceSlot* slot)
{
    const game::eco::Stock* stock = slot->getStock();
    return stock->getStockyard()->getCapacity() - stock->getAmount();
}

} // namespace

void setConstructionSiteAccess(const ConstructionSiteAccess& access)
{
    siteAccess() = access;
}

const ConstructionSiteAccess& getConstructionSiteAccess()
{
    return siteAccess();
}

void setStateOfBuildingUnderUnit(Unit* unit, int state)
{
    game::map::TileMap* map = unit ? unit->getMap() : nullptr;
    game::map::Tile* tile = map ? map->getTile(unit->getTileX(), unit->getTileY()) : nullptr;
    if (tile && tile->building) {
        tile->building->setState(state);
    }
}

ConstructionWorker::ConstructionWorker()
{
    setAttributes("townie", "");
}

float ConstructionWorker::countMaterialInTransit(ResourceSlot* slot)
{
    Building* site = slot ? slot->getBuilding() : nullptr;
    if (!site) {
        return 0.0f;
    }
    float amount = 0.0f;
    for (Unit* unit : site->getWorkers()) {
        if (!dynamic_cast<ConstructionWorker*>(unit->getJob())) {
            continue;
        }
        const auto* pickUp = dynamic_cast<const game::map::PickUpTask*>(unit->getCurrentTask());
        if (pickUp && pickUp->getTarget() == slot) {
            amount += pickUp->getGoods().amount;
        }
    }
    return amount;
}

game::map::UnitTask* ConstructionWorker::makeTask(Unit* unit)
{
    Building* site = unit->getWorkplace();
    if (!site) {
        return nullptr;
    }
    std::vector<ResourceSlot*> candidates;
    for (ResourceSlot* slot : site->getResourceSlots()) {
        // A slot is open while part of its need is uncovered: with 40 of 100 stored and 50 on the
        // way, 10 remain; with 60 on the way it is closed.
        if (slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial) &&
            slot->getStock()->getFillLevel() < 1.0f &&
            freeCapacity(slot) - countMaterialInTransit(slot) > 0.0f) {
            candidates.push_back(slot);
        }
    }
    // Goods still on their way also close a slot, so the finishing visit may come too early;
    // onArrived then finds the progress below 1 and finishes nothing.
    if (candidates.empty()) {
        if (isSiteClass(site->getBuildingClass())) {
            return new FinishConstructionSiteTask(unit, site);
        }
        return nullptr;
    }
    const double u = static_cast<double>(game::map::nextRandomUInt32()) / 4294967295.0;
    std::size_t index = static_cast<std::size_t>(u * static_cast<double>(candidates.size()));
    // A draw of exactly 1 gives an index equal to the size: with 3 candidates it is 3, brought
    // back to 2.
    if (index >= candidates.size()) {
        index = candidates.size() - 1;
    }
    ResourceSlot* slot = candidates[index];
    const game::eco::Resource* resource = slot->getDefinition()->resource;
    float amount = resource == &game::eco::Resources::coins ? CoinsLoad : GoodsLoad;
    if (game::GameInstance* game = unit->getGame()) {
        if (game->getModifiers()) {
            amount *= game->getModifiers()->getValue("mod_transporter_capacity");
        }
    }
    const float room = freeCapacity(slot);
    // The cut comes after the modifier: a load of 50 at factor 1.5 is 75, but with room for 25 it
    // becomes 25.
    if (amount > room) {
        amount = room;
    }
    auto* task = new game::map::PickUpTask(unit, {resource, amount}, slot, 2, 0.0f);
    task->setTargetWork(DeliveryWorkTime, true);
    return task;
}

bool ConstructionWorker::canChangeState(Unit* unit, int oldState, int newState)
{
    if (oldState == Unit::StateHiddenAction && newState != Unit::StateHiddenAction) {
        setStateOfBuildingUnderUnit(unit, Building::StateIdle);
    }
    return true;
}

FinishConstructionSiteTask::FinishConstructionSiteTask() : VisitBuildingTask("finish_construction_site") {}

FinishConstructionSiteTask::FinishConstructionSiteTask(Unit* unit, Building* site)
    : VisitBuildingTask("finish_construction_site", unit, site)
{
}

void FinishConstructionSiteTask::onArrived(Building* building, game::map::VisitorSlot* slot)
{
    getUnit()->startAction(WorkTime, true);
    const ConstructionSiteAccess& access = siteAccess();
    if (building && isSiteClass(building->getBuildingClass()) && building->getMap() &&
        building->getConstructionProgress() >= 1.0f && access.finishSite) {
        // This runs on arrival, when the 5 s action has just begun. The building is not touched
        // afterwards, as it may have been replaced. The result is ignored: a site that stays can
        // get another visit from makeTask.
        access.finishSite(building);
    }
}

} // namespace varnholt
