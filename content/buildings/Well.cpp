/*
 * Sets up a 2 x 2 building with a single level and a stock of water that never runs out. The
 * constructor makes the visitor slot first and then the water slot that points to it, which ties
 * drawing water to that slot's two tiles.
 */
#include "content/buildings/Well.h"

#include "content/buildings/BuildingDrawables.h"
#include "game/eco/Resource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/VisitorSlot.h"

#include <limits>

namespace varnholt {

using game::eco::Resources;
using game::map::ResourceSlotInfo;

Well::Well() : AbstractBuildingClass(BaseId, 1, 2, 2, 0)
{
    setNameTextId("T_GAME_BUILDING_WELL");
    setInfoTextId("T_GAME_BUILDING_INFO_WELL");
    setEntryMask(EntryNorthEast, 0);
    setEntryMask(EntrySouthEast, 0x00FF);
    setEntryMask(EntrySouthWest, 0);
    setEntryMask(EntryNorthWest, 0);
    auto* well = new game::map::VisitorSlotInfo("well");
    well->owner = this;
    well->anchors = {{1, 0}, {1, 1}};
    well->maxQueued = 3;
    well->workTime = 5.4f;
    addVisitorSlot(well);
    // Infinity less any finite amount is still infinity, so the stock needs no production or
    // refill.
    ResourceSlotInfo water(std::numeric_limits<float>::infinity(), &Resources::water,
                           ResourceSlotInfo::Output | ResourceSlotInfo::Harvest);
    water.owner = this;
    water.visitorSlot = well;
    addResourceSlot(water);
    m_flags |= NoProductivityInfluence;
    // Clears this one bit and leaves the other flags as they were.
    m_flags &= ~UserContextMenu;
    m_flags |= IsResourceObject | UserErasable;
    // Set after the resource slot, because adding a slot recomputes the output icon.
    setOutputIcon("res_water.png");
    setAccommodation(50);
    setClassValue(10);
    addConstructionCost(&Resources::wood, 5);
    addConstructionCost(&Resources::planks, 5);
    addConstructionCost(&Resources::stone, 10);
    addConstructionCost(&Resources::coins, 150);
}

game::drawables::IDrawable* Well::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("WellDrawable", building);
}

} // namespace varnholt
