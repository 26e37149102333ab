/*
 * Answers small lookup and yes-or-no questions about units, buildings and resource amounts for the
 * product's quests, without keeping any state. The building checks build on one another:
 * mayHostEvent starts from canBurn, and the checks that read a building's class answer false for a
 * null building or a missing class.
 */
#include "game/quests/ProductQuestSupport.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/FireAction.h"
#include "game/eco/Resource.h"
#include "game/eco/ResourceList.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"

namespace varnholt {

BasicTownieController* findTownieController(game::GameInstance* game, game::map::Unit* unit)
{
    if (!unit) {
        return nullptr;
    }
    // The product's game answers from its own lookup. With another game, or none, the cast of the
    // unit's controller gives null unless it is a townsfolk one.
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        return product->getTownieController(unit);
    }
    return dynamic_cast<BasicTownieController*>(unit->getController());
}

bool needsCare(const BasicTownieController& controller)
{
    return controller.getIllnessStage() != BasicTownieController::Healthy;
}

bool canBurn(const game::map::Building* building)
{
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    return buildingClass && buildingClass->getDecayRate() > 0.0f &&
           !buildingClass->hasFlag(game::map::BuildingClass::NoRandomEvents);
}

bool isBurning(const game::map::Building* building)
{
    return FireAction::findActive(building) != nullptr;
}

bool mayHostEvent(const game::map::Building* building)
{
    // canBurn must come first: it is false for null, so getActions is not reached without a
    // building.
    return canBurn(building) && building->getActions().empty();
}

bool isOfType(const game::map::Building* building, const char* baseId)
{
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    return buildingClass && buildingClass->getBaseId() == baseId;
}

bool isCoins(const game::eco::ResourceAmount& amount)
{
    const game::eco::Resource* coins = game::eco::Resource::findByName("coins");
    return amount.resource && coins && amount.resource->getIndex() == coins->getIndex();
}

} // namespace varnholt
