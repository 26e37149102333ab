/*
 * Turns a street type into a building class with a price and texts, and makes the building and
 * drawable for each road laid from it.
 */
#include "content/buildings/Street.h"

#include "content/buildings/BuildingDrawables.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/GroundType.h"

namespace varnholt {

namespace {
// The bit the build mode reads for fields and streets; the class data has no key for it.
constexpr std::uint32_t FieldLikePlacement = 0x40000;
} // namespace

Street::Street(const std::string& typeId, const game::map::StreetType* streetType)
    : TownMenuBuildingClass(typeId, 1, 1, 0), m_streetType(streetType)
{
    setOutputIcon("");
    // Added with |= so that flags set by the base class are kept.
    m_flags |= UseMultiPlacement | IgnoreMinPrestigeCosts | FieldLikePlacement;
    // A null street type is accepted and gives a class with no ground cost and no texts.
    if (streetType) {
        addConstructionCost(&game::eco::Resources::coins, streetType->getGroundCost());
    }
    // Compares addresses, not contents, so getBuiltIn must return the same object for a letter
    // each time.
    if (streetType && streetType == game::map::StreetType::getBuiltIn('g')) {
        setNameTextId("T_GAME_BUILDING_ROAD_DIRT");
        setInfoTextId("T_GAME_BUILDING_INFO_ROAD_DIRT");
    } else if (streetType && streetType == game::map::StreetType::getBuiltIn('s')) {
        setNameTextId("T_GAME_BUILDING_ROAD_STONE");
        setInfoTextId("T_GAME_BUILDING_INFO_ROAD_STONE");
    }
}

game::map::Building* Street::createBuilding(game::GameInstance* game)
{
    return new game::map::Building(game, getId() + "_0", this);
}

game::drawables::IDrawable* Street::createDrawable(game::map::Building* building)
{
    return createBuildingDrawable("StreetDrawable", building);
}

} // namespace varnholt
