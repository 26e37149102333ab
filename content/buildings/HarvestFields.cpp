#include "content/buildings/HarvestFields.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::Building;
using game::map::ResourceSlotInfo;

namespace {

constexpr std::uint32_t FieldFlags =
    game::map::BuildingClass::IsResourceObject | game::map::BuildingClass::AlwaysInstantBuild |
    game::map::BuildingClass::UserErasable | game::map::BuildingClass::UseMultiPlacement |
    game::map::BuildingClass::IgnoreMinPrestigeCosts | game::map::BuildingClass::WalkableWithPenalty |
    game::map::BuildingClass::UseFieldPlacement | 0x40000;

} // namespace

AbstractHarvestResourceBuilding::AbstractHarvestResourceBuilding(const std::string& prefix,
                                                                 std::uint32_t extraFlags)
    : TownMenuBuildingClass(prefix + "1x1", 1, 1, FieldFlags | extraFlags)
{
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        setEntryMask(side, 0x00FF);
    }
}

void AbstractHarvestResourceBuilding::addHarvestSlot(const game::eco::Resource* resource,
                                                     game::map::VisitorSlotInfo* visitorSlot)
{
    ResourceSlotInfo slot(10.0f, resource,
                          ResourceSlotInfo::Harvest | ResourceSlotInfo::AutoRespawn |
                              ResourceSlotInfo::RespawnAsGroup);
    slot.initialMin = 5.0f;
    slot.regrow = 12.0f;
    slot.visitorSlot = visitorSlot;
    addResourceSlot(slot);
}

Building* AbstractHarvestResourceBuilding::createBuilding(game::GameInstance* game)
{
    Building* field = TownMenuBuildingClass::createBuilding(game);
    field->setObjectName(getId() + "_0");
    return field;
}

void AbstractHarvestResourceBuilding::onGameStarted(Building* building)
{
    for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
        if (slot->getDefinition()->hasFlag(ResourceSlotInfo::Harvest)) {
            slot->getStock()->setClamped(slot->getStock()->getStockyard()->getCapacity());
        }
    }
    if (building->getState() == Building::StateRegrow) {
        building->setState(Building::StateIdle);
    }
}

Cornfield::Cornfield() : AbstractHarvestResourceBuilding("cornfield_", 0)
{
    setNameTextId("T_GAME_BUILDING_CORNFIELD");
    setInfoTextId("T_GAME_BUILDING_INFO_CORNFIELD");
    setPlacementTextId("T_GAME_CONSTRUCT_FARMFIELD");
    addRequiredKey("building_farm_constructed");
    addConstructionCost(&Resources::coins, 35.0f);
    addHarvestSlot(&Resources::corn, nullptr);
}

Hopsfield::Hopsfield() : AbstractHarvestResourceBuilding("hopfield_", Walkable)
{
    setNameTextId("T_GAME_HARVEST_HOPS");
    setInfoTextId("T_GAME_BUILDING_INFO_HOPSFIELD");
    setPlacementTextId("T_GAME_CONSTRUCT_HOPSFIELD");
    addRequiredKey("building_hopsfarm_constructed");
    addConstructionCost(&Resources::coins, 50.0f);
    auto* place = new game::map::VisitorSlotInfo("hops");
    place->owner = this;
    addVisitorSlot(place);
    addHarvestSlot(&Resources::hops, place);
}

} // namespace varnholt
