/*
 * Turns plain level tables into the settings of a building class. addVisitorPlaces creates visitor
 * slots and hands them back, and that list can be passed on to addLevelData as the worker slots.
 * addLevelData copies costs, decay, resource slots and jobs into the class. A visitor slot that a
 * resource slot refers to has to be on the class beforehand, because it is looked up by name.
 */
#include "content/buildings/ProductionLevel.h"

#include "content/townsfolk/ProductionUnit.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::map::ResourceSlotInfo;
using game::map::VisitorSlotInfo;

std::vector<VisitorSlotInfo*> addVisitorPlaces(game::map::BuildingClass* buildingClass,
                                               const std::vector<VisitorPlace>& places)
{
    std::vector<VisitorSlotInfo*> added;
    for (const VisitorPlace& place : places) {
        auto* slot = new VisitorSlotInfo(place.name);
        slot->owner = buildingClass;
        slot->anchors = place.tiles;
        buildingClass->addVisitorSlot(slot);
        added.push_back(slot);
    }
    return added;
}

std::string levelRequirementKey(int level, const std::string& category)
{
    return "building_level_" + std::to_string(level) + "_" + category;
}

void addLevelData(game::map::BuildingClass* buildingClass, int level, const std::string& category,
                  const LevelData& data, const std::vector<VisitorSlotInfo*>& workerSlots)
{
    // Level 1 asks for no key; level 3 of the category "infrastructure" asks for
    // "building_level_3_infrastructure".
    if (level == 2 || level == 3) {
        buildingClass->addRequiredKey(levelRequirementKey(level, category));
    }
    for (const game::eco::ResourceAmount& cost : data.construction) {
        buildingClass->addConstructionCost(cost.resource, cost.amount);
    }
    // The upgrade target is linked where the level objects are made (they do not exist yet).
    if (data.lifetime > 0.0f) {
        // A lifetime of 7200 seconds gives a rate of 1/7200 per second. Zero or less leaves the
        // class's rate alone, which also avoids dividing by zero.
        buildingClass->setDecayRate(1.0f / data.lifetime);
    }
    for (const game::eco::ResourceAmount& cost : data.repair) {
        buildingClass->addRepairCost(cost.resource, cost.amount);
    }
    for (const LevelSlot& slot : data.slots) {
        ResourceSlotInfo info(slot.stock, slot.resource, slot.flags);
        info.owner = buildingClass;
        if (slot.visitorSlot) {
            info.visitorSlot = buildingClass->findVisitorSlotInfo(slot.visitorSlot);
        }
        // Adding a slot refreshes the output icon.
        buildingClass->addResourceSlot(info);
    }
    for (const LevelJob& levelJob : data.jobs) {
        auto* job = new ProductionUnit(
            game::eco::ResourceList(levelJob.inputs.begin(), levelJob.inputs.end()), levelJob.output);
        job->setProductionTime(levelJob.seconds);
        job->setAttributes(levelJob.body, "");
        if (levelJob.id) {
            job->setName(levelJob.id);
        }
        // Owner, at least one worker, and the class's jobs.
        buildingClass->addJob(job);
        // The slots list the same job objects that the class was given, so two jobs and three
        // worker slots make six entries.
        for (VisitorSlotInfo* slot : workerSlots) {
            slot->unitClasses.push_back(job);
        }
    }
    buildingClass->setMaxWorkers(data.workers);
}

} // namespace varnholt
