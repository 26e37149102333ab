/*
 * Defines the land that is harvested: 1 x 1 fields of corn, hops and grapes on a shared base
 * class, and the 3 x 3 herb garden and sheepwalk. Each constructor describes one harvest slot,
 * with a visitor place where the harvest needs one. Fields are filled when a game starts but
 * emptied when they are built. For the fields and the herb garden, update passes the time on to
 * the building and canRegrow decides whether growth is allowed.
 */
#include "content/buildings/HarvestFields.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/Gatherers.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/VisitorSlot.h"

#include <limits>

namespace varnholt {

using game::eco::Resources;
using game::map::Building;
using game::map::ResourceSlotInfo;

namespace {

// These flags are common to the three 1 x 1 fields. A field adds its own through extraFlags, as
// hops and grapes do with Walkable.
constexpr std::uint32_t FieldFlags =
    game::map::BuildingClass::IsResourceObject | game::map::BuildingClass::AlwaysInstantBuild |
    game::map::BuildingClass::UserErasable | game::map::BuildingClass::UseMultiPlacement |
    game::map::BuildingClass::IgnoreMinPrestigeCosts | game::map::BuildingClass::WalkableWithPenalty |
    game::map::BuildingClass::UseFieldPlacement | 0x40000;

// Sets every harvest slot of the building to the amount, as far as its stockyard holds.
void setHarvestAmount(Building* building, bool full)
{
    for (game::map::ResourceSlot* slot : building->getResourceSlots()) {
        // Slots without the Harvest flag keep their amount.
        if (slot->getDefinition()->hasFlag(ResourceSlotInfo::Harvest)) {
            game::eco::Stock* stock = slot->getStock();
            // The full amount is read from the stockyard of the slot's own stock, so it follows
            // the capacity without repeating the number here.
            stock->setClamped(full ? stock->getStockyard()->getCapacity() : 0.0f);
        }
    }
}

// The harvest place of a 3 x 3 field building at its anchor tile, where the carpenter and the
// bandit go too.
game::map::VisitorSlotInfo* addAnchoredPlace(game::map::BuildingClass* type, const char* name, int x, int y)
{
    // The result goes into the visitorSlot of a resource slot, so the place has to be made before
    // that slot is added to the class.
    auto* place = new game::map::VisitorSlotInfo(name);
    place->owner = type;
    place->anchors.assign(1, {x, y});
    type->addVisitorSlot(place);
    moveServiceSlots(type, x, y);
    return place;
}

} // namespace

// A null building, or one that is not on a map, counts as having no winter. Themes are compared by
// address, not by name. The test for a missing theme comes first, so that a game without one could
// not match a lookup that found nothing.
bool isWinterOn(const Building* building)
{
    const game::GameInstance* game = building && building->getMap() ? building->getGame() : nullptr;
    return game && game->getTheme() && game->getTheme() == game::Theme::getById("winter");
}

// The prefix becomes the class id: "cornfield_" gives "cornfield_1x1". The object name and the
// growth key are both built from that id.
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
    // Null is a valid value here: corn has no place of its own, while hops and grapes pass one.
    // The slot's fields are filled in before it is handed over.
    slot.visitorSlot = visitorSlot;
    addResourceSlot(slot);
}

game::map::VisitorSlotInfo* AbstractHarvestResourceBuilding::addHarvestPlace(const char* name)
{
    // No anchors are set, and the carpenter and bandit slots stay as they are, unlike in
    // addAnchoredPlace.
    auto* place = new game::map::VisitorSlotInfo(name);
    place->owner = this;
    addVisitorSlot(place);
    return place;
}

Building* AbstractHarvestResourceBuilding::createBuilding(game::GameInstance* game)
{
    Building* field = TownMenuBuildingClass::createBuilding(game);
    // The suffix is fixed, as no variant is drawn for a field: a corn field is named
    // "cornfield_1x1_0".
    field->setObjectName(getId() + "_0");
    return field;
}

void AbstractHarvestResourceBuilding::onGameStarted(Building* building)
{
    setHarvestAmount(building, true);
    // The field has just been filled, so one that was still regrowing has nothing to wait for.
    // Other states are left alone.
    if (building->getState() == Building::StateRegrow) {
        building->setState(Building::StateIdle);
    }
}

void AbstractHarvestResourceBuilding::onConstructed(Building* building, game::map::TileMap* map, int x, int y)
{
    applyPlacementBorders(building, map, x, y);
    // A field built during the game starts empty and has to grow before its first harvest.
    setHarvestAmount(building, false);
}

bool AbstractHarvestResourceBuilding::canRegrow(Building* building) const
{
    // Both conditions must hold: winter stops growth, and so does a disallowed growth key in any
    // season.
    return !isWinterOn(building) && !isGrowthDisallowed(building);
}

bool AbstractHarvestResourceBuilding::isGrowthDisallowed(const Building* building) const
{
    const game::GameInstance* game = building && building->getMap() ? building->getGame() : nullptr;
    // The corn field looks for "cornfield_1x1_growth". Without a map or a game, growth is not
    // disallowed.
    return game && game->isKeyDisallowed(getId() + "_growth");
}

void AbstractHarvestResourceBuilding::update(Building* building, float dt)
{
    building->updateHarvestResource(dt);
}

game::drawables::IDrawable* AbstractHarvestResourceBuilding::createDrawable(Building* building)
{
    // Each field constructor sets m_drawableName, and a new kind of field has to do the same to be
    // drawn under its own name.
    return createBuildingDrawable(m_drawableName, building);
}

Cornfield::Cornfield() : AbstractHarvestResourceBuilding("cornfield_", 0)
{
    setNameTextId("T_GAME_BUILDING_CORNFIELD");
    setInfoTextId("T_GAME_BUILDING_INFO_CORNFIELD");
    setPlacementTextId("T_GAME_CONSTRUCT_FARMFIELD");
    addRequiredKey("building_farm_constructed");
    addConstructionCost(&Resources::coins, 35.0f);
    addHarvestSlot(&Resources::corn, nullptr);
    setOutputIcon("res_corn.png");
    m_drawableName = "CornfieldDrawable";
}

Hopsfield::Hopsfield() : AbstractHarvestResourceBuilding("hopfield_", Walkable)
{
    setNameTextId("T_GAME_HARVEST_HOPS");
    setInfoTextId("T_GAME_BUILDING_INFO_HOPSFIELD");
    setPlacementTextId("T_GAME_CONSTRUCT_HOPSFIELD");
    addRequiredKey("building_hopsfarm_constructed");
    addConstructionCost(&Resources::coins, 50.0f);
    // The argument is evaluated before the call, so the place is already part of the class when
    // the slot that points to it is added.
    addHarvestSlot(&Resources::hops, addHarvestPlace("hops"));
    setOutputIcon("res_hops.png");
    m_drawableName = "HopsfieldDrawable";
}

Vinefield::Vinefield() : AbstractHarvestResourceBuilding("vinefield_", Walkable)
{
    setNameTextId("T_GAME_BUILDING_VINEYARD");
    setInfoTextId("T_GAME_BUILDING_INFO_VINEYARD");
    setPlacementTextId("T_GAME_CONSTRUCT_VINEFIELD");
    addRequiredKey("building_winefarm_constructed");
    addConstructionCost(&Resources::coins, 50.0f);
    addHarvestSlot(&Resources::grapes, addHarvestPlace("grapes"));
    setOutputIcon("res_grapes.png");
    m_drawableName = "VinefieldDrawable";
}

Herbgarden::Herbgarden() : AbstractBuildingClass(BaseId, 1, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_HERBSGARDEN");
    setInfoTextId("T_GAME_BUILDING_INFO_HERBSGARDEN");
    addRequiredKey("building_farm_constructed");
    // The base class's flags are kept except for these three bits: the context menu is taken out,
    // and the other two are added.
    setFlags((getFlags() & ~UserContextMenu) | IsResourceObject | UserDestructible);
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x0003);
    setEntryMask(EntrySouthWest, 0);
    setEntryMask(EntryNorthWest, 0);
    addConstructionCost(&Resources::coins, 175.0f);
    addConstructionCost(&Resources::wood, 4.0f);
    addConstructionCost(&Resources::planks, 2.0f);
    ResourceSlotInfo herbs(50.0f, &Resources::herbs,
                           ResourceSlotInfo::Harvest | ResourceSlotInfo::AutoRespawn);
    herbs.initialMin = 15.0f;
    herbs.regrow = 40.0f;
    // The place, the carpenter and the bandit share the tile (2, 1). The south-east side is also
    // the only one with a non-zero entry mask, so keep the two in step.
    herbs.visitorSlot = addAnchoredPlace(this, "herbgarden1", 2, 1);
    addResourceSlot(herbs);
    setOutputIcon("res_herbs.png");
}

bool Herbgarden::canRegrow(Building* building) const
{
    // Only winter stops the herbs; no growth key is checked here, unlike for the fields.
    return !isWinterOn(building);
}

void Herbgarden::update(Building* building, float dt)
{
    building->updateHarvestResource(dt);
}

game::drawables::IDrawable* Herbgarden::createDrawable(Building* building)
{
    return createBuildingDrawable("HerbgardenDrawable", building);
}

Sheepwalk::Sheepwalk() : AbstractBuildingClass(BaseId, 1, 3, 3, 0)
{
    setNameTextId("T_GAME_BUILDING_SHEEPWALK");
    setInfoTextId("T_GAME_BUILDING_INFO_SHEEPWALK");
    addRequiredKey("building_farm_constructed");
    setFlags((getFlags() & ~UserContextMenu) | IsResourceObject | UserDestructible);
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0);
    setEntryMask(EntrySouthWest, 0x0002);
    setEntryMask(EntryNorthWest, 0);
    addConstructionCost(&Resources::coins, 100.0f);
    addConstructionCost(&Resources::wood, 2.0f);
    addConstructionCost(&Resources::planks, 4.0f);
    // Infinity less a finite amount is still infinity in floating point, so harvesting does not
    // wear this capacity down. No regrow value or initial minimum is given, in contrast to the
    // herbs.
    ResourceSlotInfo wool(std::numeric_limits<float>::infinity(), &Resources::wool,
                          ResourceSlotInfo::Harvest | ResourceSlotInfo::AutoRespawn);
    // The tile (1, 2) goes with the south-west side, the only one with a non-zero entry mask.
    wool.visitorSlot = addAnchoredPlace(this, "sheep1", 1, 2);
    addResourceSlot(wool);
    getSounds() = {"sfx_building_sheep_baaing_single_001", "sfx_building_sheep_baaing_single_002",
                   "sfx_building_sheep_baaing_single_003", "sfx_building_sheep_baaing_single_004"};
    // Emptying both lists leaves the four sheep sounds as the only ones of the class.
    getSounds2().clear();
    getSounds3().clear();
    setOutputIcon("res_wool.png");
}

game::drawables::IDrawable* Sheepwalk::createDrawable(Building* building)
{
    return createBuildingDrawable("SheepwalkDrawable", building);
}

} // namespace varnholt
