/*
 * Makes the burned patch and links it to the building it replaces. When a building is lost,
 * forSize picks the static class for a square size and createFor makes the patch, writing the lost
 * class's ids into its properties. A later tap reads the base id back, looks the class up in the
 * game's types and opens the build menu on the patch's tile.
 */
#include "content/buildings/BurnedGround.h"

#include "content/buildings/BuildingDrawables.h"
#include "content/buildings/StaticBuildings.h"
#include "game/instance/GameInstance.h"
#include "game/instance/IGameUi.h"
#include "game/world/BuildRequest.h"
#include "game/world/Building.h"
#include "game/world/TypesList.h"

namespace varnholt {

using game::map::Building;

BurnedGround::BurnedGround(int size) : BuildingClass(makeId(size), size, size, 0)
{
    m_flags |= Volatile | UserErasable | WalkableWithPenalty;
    for (EntrySide side : {EntryNorthEast, EntrySouthEast, EntrySouthWest, EntryNorthWest}) {
        setEntryMask(side, 0x00FF);
    }
}

std::string BurnedGround::makeId(int size)
{
    return "burned_ground_" + std::to_string(size);
}

BurnedGround* BurnedGround::forSize(int size)
{
    if (size < 1 || size > MaxSize) {
        return nullptr;
    }
    // The array starts at 0 and sizes at 1, so size 3 is entry 2.
    return &getStaticBuildings().burnedGrounds[static_cast<std::size_t>(size - 1)];
}

// The destroyed building must still exist, as its class and name are read here. The patch is only
// created; placing it on a map is left to the caller.
Building* BurnedGround::createFor(game::GameInstance* game, Building* destroyed)
{
    Building* ground = createBuilding(game, "");
    const BuildingClass* lost = destroyed->getBuildingClass();
    // This is the id that onTapped looks up, so the menu opens for the base class whatever level
    // was lost.
    ground->getProperties().set("previous_building.class", lost->getBaseId());
    ground->getProperties().set("previous_building.typeId", lost->getId());
    ground->setName(destroyed->getName());
    return ground;
}

bool BurnedGround::onTapped(Building* building, game::IGameUi* ui)
{
    const std::string baseId = building->getProperties().getString("previous_building.class");
    game::GameInstance* game = building->getGame();
    game::TypesList* types = game ? game->getTypes() : nullptr;
    const BuildingClass* lost = types && !baseId.empty() ? types->findBuildingClass(baseId) : nullptr;
    if (!lost || !ui) {
        return false;
    }
    // Positions are floats; adding 0.5 before the cast picks the nearest tile, so 11.8 becomes 12.
    vhui::window::BuildRequest request(game::map::Coordinate(static_cast<int>(building->getX() + 0.5f),
                                                             static_cast<int>(building->getY() + 0.5f)));
    ui->openBuildMenuFor(lost, std::move(request));
    return true;
}

game::drawables::IDrawable* BurnedGround::createDrawable(Building* building)
{
    return createBuildingDrawable("BurnedGroundDrawable", building);
}

} // namespace varnholt
