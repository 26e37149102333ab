/*
 * Sets up the medical center, where sick townsfolk queue at one place and up to three medici work
 * at others, using herbs from an input slot. The constructor first picks the costs, herb storage
 * and lifetime of the level, then creates the job and the places bound to it. isSickTownie is a
 * separate test that tells from a unit's controller whether it is ill.
 */
#include "content/buildings/MedicalCenter.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/townsfolk/BasicTownieController.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;
using game::map::VisitorSlotInfo;

MedicalCenter::MedicalCenter(int level) : AbstractBuildingClass("building_medicus", level, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_MEDICALCENTER");
    setInfoTextId("T_GAME_BUILDING_INFO_MEDICALCENTER");
    setEntryMask(EntryNorthEast, 0x0000);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0x0000);
    setEntryMask(EntryNorthWest, 0x0000);
    // Sequential: the first free place first.
    setVisitorAssignment(0);
    addRequiredKey("building_market_constructed");

    // Filled in by the level cases and used after the switch, where the herb slot and the decay
    // rate are made.
    float herbs = 0.0f;
    float lifetime = 0.0f;
    switch (level) {
    case 1:
        addConstructionCost(&Resources::wood, 20.0f);
        addConstructionCost(&Resources::planks, 20.0f);
        addConstructionCost(&Resources::coins, 800.0f);
        addRepairCost(&Resources::coins, 267.0f);
        herbs = 10.0f;
        lifetime = 7200.0f;
        break;
    case 2:
        addConstructionCost(&Resources::wood, 30.0f);
        addConstructionCost(&Resources::planks, 50.0f);
        addConstructionCost(&Resources::tools, 10.0f);
        addConstructionCost(&Resources::coins, 1500.0f);
        addRepairCost(&Resources::coins, 500.0f);
        addRepairCost(&Resources::planks, 20.0f);
        addRequiredKey("building_level_2_infrastructure");
        herbs = 20.0f;
        lifetime = 10800.0f;
        break;
    case 3:
        addConstructionCost(&Resources::wood, 40.0f);
        addConstructionCost(&Resources::planks, 60.0f);
        addConstructionCost(&Resources::tools, 20.0f);
        addConstructionCost(&Resources::coins, 2000.0f);
        addRepairCost(&Resources::coins, 667.0f);
        addRepairCost(&Resources::planks, 30.0f);
        addRepairCost(&Resources::tools, 10.0f);
        addRequiredKey("building_level_3_infrastructure");
        herbs = 40.0f;
        lifetime = 14400.0f;
        break;
    default:
        // The icon is set here as well because the return skips the call at the end. Such a level
        // gets no places, job, herb slot or decay rate.
        setOutputIcon("res_medicus.png");
        return;
    }
    auto* infected = new VisitorSlotInfo("infected1");
    infected->owner = this;
    infected->anchors.emplace_back(1, 1);
    // The queue grows with the level: 4, 6 and 8 visitors.
    infected->maxQueued = 2 + 2 * level;
    addVisitorSlot(infected);
    // The job must exist before the loop, since each medicus place stores a pointer to it.
    m_job = new MedicusUnit(game::eco::ResourceAmount(&Resources::herbs, 2.0f));
    m_job->setAttributes("farmer", "farmer_medicus");
    // Makes one place per worker, "medicus1" up to "medicus3" at level 3, matching the worker
    // limit below. All of them share tile (1, 0), apart from the patients' tile (1, 1).
    for (int place = 1; place <= level; ++place) {
        auto* medicus = new VisitorSlotInfo("medicus" + std::to_string(place));
        medicus->owner = this;
        medicus->anchors.emplace_back(1, 0);
        medicus->unitClasses.push_back(m_job);
        addVisitorSlot(medicus);
    }
    addResourceSlot(ResourceSlotInfo(herbs, &Resources::herbs, ResourceSlotInfo::Input));
    addJob(m_job);
    setMaxWorkers(level);
    // A lifetime of 7200 gives a rate of 1 / 7200. The early return for other levels keeps a zero
    // lifetime from getting here.
    setDecayRate(1.0f / lifetime);
    setOutputIcon("res_medicus.png");
}

game::drawables::IDrawable* MedicalCenter::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("MedicalCenterDrawable", building);
}

// A null unit, a unit without a controller and one steered by another kind of controller all count
// as not sick, because the cast then yields null. Every stage other than Healthy counts as sick.
bool isSickTownie(const game::map::Unit* unit)
{
    const auto* townie = unit ? dynamic_cast<const BasicTownieController*>(unit->getController()) : nullptr;
    return townie && townie->getIllnessStage() != BasicTownieController::Healthy;
}

} // namespace varnholt
