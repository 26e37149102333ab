/*
 * Sets up two building classes: a 5 x 5 castle that takes in and gives out the town's goods, and a
 * walkable 5 x 2 ground on which the merchant appears. The constructors fill in data shared by all
 * buildings of a class, and the later calls receive the placed building as an argument, so neither
 * class keeps state of a single building. The castle's capacity is stored plain and scaled anew at
 * each query. The new-game and the construction callback of the ground both end in spawnMerchant.
 */
#include "content/buildings/Headquarters.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/townsfolk/MerchantController.h"
#include "content/townsfolk/TransporterUnit.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/MapObject.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

Headquarters::Headquarters(int level) : AbstractBuildingClass(BaseId, level, 5, 5, 0)
{
    setNameTextId("T_GAME_BUILDING_HEADQUARTERS");
    setInfoTextId(level == 1 ? "T_GAME_BUILDING_INFO_CASTLE" : "T_GAME_BUILDING_INFO_CASTLE_UPGRADE");
    // The player can open its menu but neither demolish nor erase it.
    m_flags &= ~(UserDestructible | UserErasable);
    // A mask holds one bit per tile of a side, and 0 closes the side. 0x0004 sets bit 2, the
    // middle one of the five tiles 0 to 4.
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0);
    setEntryMask(EntrySouthWest, 0x0004);
    setEntryMask(EntryNorthWest, 0);
    setSideFlag(3, 0); // no border needed on the entrance side
    // Repairs and raids happen at the entrance.
    for (game::map::VisitorSlotInfo* slot : getVisitorSlots()) {
        // Replaces whatever anchors the slot had with a single one: 5 / 2 = 2 and 5 - 1 = 4 give
        // tile (2, 4). The loop reaches only the slots that exist by now, so a slot added further
        // down keeps its own anchors.
        slot->anchors.assign(1, {getWidth() / 2, getHeight() - 1});
    }

    constexpr std::uint32_t global =
        ResourceSlotInfo::Input | ResourceSlotInfo::Output | ResourceSlotInfo::UseGlobalStock;
    // Slots keep the order in which they are added, so this empty one precedes the coins and the
    // goods.
    addResourceSlot(ResourceSlotInfo(0.0f, &Resources::none, 0));
    addResourceSlot(ResourceSlotInfo(0.0f, &Resources::coins, global));
    const game::eco::Resource* stored[] = {
        &Resources::stone, &Resources::coal,    &Resources::ore,     &Resources::nuggets,
        &Resources::iron,  &Resources::gold,    &Resources::wood,    &Resources::planks,
        &Resources::wool,  &Resources::fabric,  &Resources::cloths,  &Resources::jewelry,
        &Resources::flour, &Resources::corn,    &Resources::water,   &Resources::bread,
        &Resources::fish,  &Resources::tools,   &Resources::grapes,  &Resources::juice,
        &Resources::meat,  &Resources::herbs,   &Resources::sausage, &Resources::skins,
        &Resources::armor, &Resources::weapons, &Resources::leather, &Resources::hops,
        &Resources::brew,  &Resources::pig,
    };
    // Coins were added above without the shared stockyard flag; these goods all carry it and so
    // share the one capacity set per level below.
    for (const game::eco::Resource* resource : stored) {
        addResourceSlot(ResourceSlotInfo(0.0f, resource, global | ResourceSlotInfo::UseSharedStockyard));
    }
    setOutputIcon("info_icon_transporting.png");
    // The town's first carriers.
    addJob(new TransporterUnit());

    switch (level) {
    case 1:
        addConstructionCost(&Resources::planks, 15.0f);
        addConstructionCost(&Resources::stone, 15.0f);
        setStockyardCapacity(500.0f);
        break;
    case 2:
        addConstructionCost(&Resources::planks, 25.0f);
        addConstructionCost(&Resources::tools, 25.0f);
        addConstructionCost(&Resources::stone, 25.0f);
        addConstructionCost(&Resources::wood, 25.0f);
        addConstructionCost(&Resources::coins, 1000.0f);
        addRequiredKey("building_level_2_special");
        setStockyardCapacity(1000.0f);
        break;
    case 3:
        addConstructionCost(&Resources::planks, 75.0f);
        addConstructionCost(&Resources::tools, 50.0f);
        addConstructionCost(&Resources::stone, 40.0f);
        addConstructionCost(&Resources::wood, 90.0f);
        addConstructionCost(&Resources::coins, 2500.0f);
        addRequiredKey("building_level_3_special");
        setStockyardCapacity(2000.0f);
        break;
    // Any other level leaves here with names, entrance, slots and carriers, but without costs,
    // capacity or a worker limit.
    default:
        return;
    }
    setMaxWorkers(4);
}

// Scaling at query time lets a changed modifier take effect without touching the class object. A
// level 2 castle stores 1000, so a modifier of 1.5 gives 1500. A game that has no modifier set
// gets the plain figure too.
float Headquarters::getStockyardCapacity(game::GameInstance* game) const
{
    const float capacity = AbstractBuildingClass::getStockyardCapacity(game);
    if (!game || !game->getModifiers()) {
        return capacity;
    }
    return capacity * game->getModifiers()->getValue("mod_warehouse_capacity");
}

std::int32_t Headquarters::getUpdateCategory(game::map::Building* building) const
{
    return game::map::MapObject::EverySecond;
}

game::drawables::IDrawable* Headquarters::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("HeadquartersDrawable", building);
}

HeadquartersPlace::HeadquartersPlace() : AbstractBuildingClass(TypeId, 1, 5, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_COUNTRYHOME");
    setInfoTextId("T_GAME_BUILDING_INFO_COUNTRYHOME");
    // Clears the two player flags and adds Walkable in one step; the other flags from the base
    // constructor stay as they were.
    m_flags = (m_flags & ~(UserDestructible | UserErasable)) | Walkable;
    addConstructionCost(&Resources::planks, 15.0f);
    addConstructionCost(&Resources::stone, 15.0f);
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        // Eight bits are more than the longest side of five tiles needs, so the ground can be
        // entered from every tile around it.
        setEntryMask(side, 0x00FF);
    }
    setSideFlag(7, 0); // the castle stands on the north-east side
}

game::drawables::IDrawable* HeadquartersPlace::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("HeadquartersPlaceDrawable", building);
}

void HeadquartersPlace::onGameStarted(game::map::Building* building)
{
    spawnMerchant(building, building->getMap());
}

// The base class completes the building before the merchant is put on it. The map comes from the
// argument here, while a new game takes it from the building.
void HeadquartersPlace::onConstructed(game::map::Building* building, game::map::TileMap* map, int x, int y)
{
    AbstractBuildingClass::onConstructed(building, map, x, y);
    spawnMerchant(building, map);
}

game::map::Unit* HeadquartersPlace::spawnMerchant(game::map::Building* building, game::map::TileMap* map)
{
    // A building that is not on a map gets no merchant; both callbacks ignore the null result.
    if (!building || !map) {
        return nullptr;
    }
    auto* merchant = new game::map::Unit();
    auto* controller = new MerchantController();
    merchant->setController(controller);
    // The controller is attached first and then writes its attributes to the unit; the appearance
    // is refreshed only after that, so it can reflect them.
    controller->applyAttributes(merchant);
    merchant->updateAppearance();
    merchant->setState(4);
    // Adding 0.5 before the cast rounds to the nearest tile, so a stored 6.99 becomes 7 instead of
    // 6.
    const int tileX = static_cast<int>(building->getX() + 0.5f);
    const int tileY = static_cast<int>(building->getY() + 0.5f);
    // For a place at (10, 20) this is (10 + 5 - 1, 20 + 2 / 2) = (14, 21).
    merchant->setPosition(static_cast<float>(tileX + building->getWidth() - 1),
                          static_cast<float>(tileY + building->getHeight() / 2));
    map->addObject(merchant);
    return merchant;
}

} // namespace varnholt
