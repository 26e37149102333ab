/*
 * Adapts the building checks and the repair question of vhui::buildingquestions to the map modes,
 * finding the game through the building's map and the UI stack through the scene. The rules
 * themselves stay in the called functions, so the modes and the context menu share them. The
 * remaining helpers turn object positions into tiles, point the layer at an object and search a
 * key binding.
 */
#include "scenes/mapscene/modes/BuildingQuestions.h"

#include "content/buildings/BuildingRules.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "ui/buildmenu/BuildingQuestions.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/values/ResourceCostRows.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace game::scenes::mapscene::questions {

namespace {

// Null when the building is null, is on no map, or its map has no game; callers pass that null on.
game::GameInstance* gameOf(const game::map::Building* building)
{
    game::map::TileMap* map = building ? building->getMap() : nullptr;
    return map ? map->getGame() : nullptr;
}

} // namespace

bool isBurning(const game::map::Building* building)
{
    return vhui::buildingquestions::isBurning(building);
}

bool canBeRepaired(const game::map::Building* building)
{
    return vhui::buildingquestions::canBeRepaired(building);
}

bool canBeDemolished(const game::map::Building* building)
{
    return vhui::buildingquestions::canBeDemolished(building);
}

bool isStorageNeeded(const game::map::Building* building)
{
    // Inverts the shared check: storage is needed exactly when demolishing is not allowed on its
    // account. A null building counts as not needed.
    return building && !vhui::buildingquestions::storageAllowsDemolish(building, gameOf(building));
}

bool repairNow(game::map::Building* building)
{
    // The costs are read at the moment of the call, so damage since the question was asked is
    // included.
    return building && varnholt::repairBuilding(building, building->getMissingRepairCosts());
}

vhui::MessageBoxBaseWidget* askRepair(MapScene* scene, game::map::Building* building,
                                      std::function<void()> answered)
{
    // The context menu's question; whether a repair is offered at all is the caller's.
    return vhui::buildingquestions::askRepair(scene ? scene->getUiStack() : nullptr, gameOf(building),
                                              building, 0.0f, nullptr, std::move(answered));
}

int tileX(const game::map::MapObject* object)
{
    // Adding 0.5 before truncating rounds to the nearest tile: 7.4 gives 7, 7.5 gives 8. The
    // object must not be null.
    return static_cast<int>(object->getX() + 0.5f);
}

int tileY(const game::map::MapObject* object)
{
    return static_cast<int>(object->getY() + 0.5f);
}

void showOnMap(TileMapLayer* layer, game::map::MapObject* object, bool placeSelector)
{
    if (!layer || !object) {
        return;
    }
    layer->setOutlinedObject(object);
    layer->setFollowedObject(object);
    // The cursor goes to the rounded tile, not to the object's exact position. Without
    // placeSelector it stays where it is.
    if (placeSelector && layer->getMapSelector()) {
        layer->getMapSelector()->setPosition(layer->getTilePosition(tileX(object), tileY(object)));
    }
}

bool bindsCommand(const glimmerix::ui::KeyBinding& binding, const std::string& command)
{
    // A binding without commands matches nothing; otherwise one exact match among its entries is
    // enough.
    if (!binding.hasCommands()) {
        return false;
    }
    for (const auto& entry : binding.getCommands()) {
        if (entry.command == command) {
            return true;
        }
    }
    return false;
}

} // namespace game::scenes::mapscene::questions
