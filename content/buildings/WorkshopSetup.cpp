/*
 * Turns tables of costs, stock and work into calls on a building class. A constructor first calls
 * addWorkPlaces and keeps the returned slots, then passes them to applyWorkshopLevel, which picks
 * the level's row, applies its costs, adds the stock slots and finally creates the job and links
 * it to those places. The smaller steps can also be called on their own by buildings that do not
 * fit the table.
 */
#include "content/buildings/WorkshopSetup.h"

#include "content/townsfolk/ProductionUnit.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/UnitClass.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::map::ResourceSlotInfo;

std::vector<game::map::VisitorSlotInfo*> addWorkPlaces(game::map::BuildingClass* buildingClass,
                                                       const std::vector<WorkPlace>& places)
{
    std::vector<game::map::VisitorSlotInfo*> added;
    for (const WorkPlace& place : places) {
        auto* slot = new game::map::VisitorSlotInfo(place.name);
        slot->owner = buildingClass;
        slot->anchors.emplace_back(place.x, place.y);
        buildingClass->addVisitorSlot(slot);
        // The same pointer is registered and returned, so addLevelJob can later change the
        // registered slot through it.
        added.push_back(slot);
    }
    return added;
}

namespace {

void addSlot(game::map::BuildingClass* buildingClass, const game::eco::Resource* resource, float capacity,
             std::uint32_t flags)
{
    ResourceSlotInfo info(0.0f, resource, flags);
    info.capacity = capacity;
    // Adding a slot recomputes the output icon.
    buildingClass->addResourceSlot(info);
}

} // namespace

void addInputSlot(game::map::BuildingClass* buildingClass, const game::eco::Resource* resource,
                  float capacity)
{
    addSlot(buildingClass, resource, capacity, ResourceSlotInfo::Input);
}

void addOutputSlot(game::map::BuildingClass* buildingClass, const game::eco::Resource* resource,
                   float capacity)
{
    addSlot(buildingClass, resource, capacity, ResourceSlotInfo::Output);
}

void addLevelJob(game::map::BuildingClass* buildingClass, game::map::UnitClass* job,
                 const std::vector<game::map::VisitorSlotInfo*>& workPlaces)
{
    // Raises no workers to one before the job is added.
    buildingClass->addJob(job);
    for (game::map::VisitorSlotInfo* place : workPlaces) {
        // All places share the one job object; no copy is made for each place.
        place->unitClasses.push_back(job);
    }
    // Replaces the count that addJob may have raised to one: a level 3 class ends with 3 workers.
    buildingClass->setMaxWorkers(buildingClass->getLevel());
}

void applyLevelCosts(game::map::BuildingClass* buildingClass, const LevelCosts& costs)
{
    for (const game::eco::ResourceAmount& cost : costs.construction) {
        // A table can fill an unused column with 0 and no cost entry results.
        if (cost.amount > 0) {
            buildingClass->addConstructionCost(cost.resource, cost.amount);
        }
    }
    for (const game::eco::ResourceAmount& cost : costs.repair) {
        if (cost.amount > 0) {
            buildingClass->addRepairCost(cost.resource, cost.amount);
        }
    }
    // A lifetime of 7200 gives a rate of 1/7200 per second. The lifetime must be above zero, since
    // it is the divisor.
    buildingClass->setDecayRate(1.0f / costs.lifetime);
    if (costs.categoryKey) {
        buildingClass->addRequiredKey(costs.categoryKey);
    }
}

void applyWorkshopLevel(game::map::BuildingClass* buildingClass, const WorkshopLevel* levels, int levelCount,
                        int level, const WorkshopCostOrder& order, const WorkshopJob& work,
                        const std::vector<game::map::VisitorSlotInfo*>& workPlaces)
{
    if (level < 1 || level > levelCount) {
        return;
    }
    // Levels count from 1 and rows from 0, so level 1 reads levels[0].
    const WorkshopLevel& row = levels[level - 1];
    LevelCosts costs{{}, {}, row.lifetime, row.categoryKey};
    for (int i = 0; i < 5; ++i) {
        // Amounts and resources are paired by column, so both tables must keep the same order.
        // Zero amounts are copied too and dropped later by applyLevelCosts.
        costs.construction.emplace_back(order.construction[i], row.construction[i]);
    }
    for (int i = 0; i < 3; ++i) {
        costs.repair.emplace_back(order.repair[i], row.repair[i]);
    }
    applyLevelCosts(buildingClass, costs);
    for (const game::eco::ResourceAmount& input : work.inputs) {
        // Only the resource is taken from the input here; its amount matters to the job below.
        // Every input gets the same capacity.
        addInputSlot(buildingClass, input.resource, row.capacity);
    }
    // With a row capacity of 20, each input slot holds 20 and the output slot 40.
    addOutputSlot(buildingClass, work.output.resource, 2 * row.capacity);
    auto* job =
        new ProductionUnit(game::eco::ResourceList(work.inputs.begin(), work.inputs.end()), work.output);
    job->setProductionTime(work.productionTime);
    job->setAttributes(work.workerType, "");
    addLevelJob(buildingClass, job, workPlaces);
}

} // namespace varnholt
