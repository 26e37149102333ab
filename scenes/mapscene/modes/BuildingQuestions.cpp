#include "scenes/mapscene/modes/BuildingQuestions.h"

#include "content/buildings/BuildingRules.h"
#include "content/townsfolk/FireAction.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/values/ResourceCostRows.h"
#include "ui/toolkit/dialogs/MessageBoxWidget.h"
#include "ui/toolkit/dialogs/QuestionPopupWidget.h"

namespace game::scenes::mapscene::questions {

namespace {

game::GameInstance* gameOf(const game::map::Building* building)
{
    game::map::TileMap* map = building ? building->getMap() : nullptr;
    return map ? map->getGame() : nullptr;
}

} // namespace

bool isBurning(const game::map::Building* building)
{
    const varnholt::FireAction* fire = building ? varnholt::FireAction::findActive(building) : nullptr;
    return fire &&
           (fire->state == varnholt::FireAction::Burning || fire->state == varnholt::FireAction::Spreading);
}

bool canBeRepaired(const game::map::Building* building)
{
    const game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
    return type && type->getDecayRate() != 0.0f && !isBurning(building);
}

bool canBeDemolished(const game::map::Building* building)
{
    const game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
    return type && type->hasFlag(game::map::BuildingClass::UserDestructible) &&
           (building->getFlags() & game::map::Building::FlagLocked) == 0;
}

bool isStorageNeeded(const game::map::Building* building)
{
    game::GameInstance* game = gameOf(building);
    const game::map::BuildingClass* type = building ? building->getBuildingClass() : nullptr;
    if (!game || !type || type->getStockyardCapacity(game) <= 0.0f || !game->getGlobalStock()) {
        return false;
    }
    std::shared_ptr<game::eco::Stockyard> yard = game->getGlobalStock()->getStockyard();
    if (!yard) {
        return false;
    }
    const float room = yard->getCapacity() - yard->getStoredAmount();
    return const_cast<game::map::Building*>(building)->getCapacity() > room;
}

bool repairNow(game::map::Building* building)
{
    return building && varnholt::repairBuilding(building, building->getMissingRepairCosts());
}

vhui::MessageBoxBaseWidget* askRepair(MapScene* scene, game::map::Building* building,
                                      std::function<void()> answered)
{
    glimmerix::ui::UiStack* stack = scene ? scene->getUiStack() : nullptr;
    game::GameInstance* game = gameOf(building);
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    if (!stack || !stock) {
        return nullptr;
    }
    const game::eco::ResourceList costs = building->getMissingRepairCosts();
    if (stock->canAfford(costs)) {
        vhui::QuestionPopupBuildingDependendWidget* popup =
            vhui::QuestionPopupBuildingDependendWidget::create();
        if (!popup) {
            return nullptr;
        }
        popup->setText(RepairText);
        popup->setBuilding(building);
        game::widgets::addResourceCostsRow(popup, costs.getEntries(), stock);
        popup->setOnAccept([building, answered = std::move(answered)] {
            // The costs of this moment; a town that spent its money meanwhile pays nothing.
            repairNow(building);
            if (answered) {
                answered();
            }
        });
        stack->push(popup);
        return popup;
    }
    vhui::MessageBoxWidget* box = vhui::MessageBoxWidget::create();
    if (!box) {
        return nullptr;
    }
    box->setText(NoMoneyText);
    box->setOkText(AbortText);
    game::widgets::addResourceCostsRow(box, costs.getEntries(), stock);
    stack->push(box);
    return box;
}

int tileX(const game::map::MapObject* object)
{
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
    if (placeSelector && layer->getMapSelector()) {
        layer->getMapSelector()->setPosition(layer->getTilePosition(tileX(object), tileY(object)));
    }
}

bool bindsCommand(const glimmerix::ui::KeyBinding& binding, const std::string& command)
{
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
