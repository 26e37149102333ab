/*
 * Carries out instant building, upgrades and repairs on behalf of the town. For an instant build,
 * the missing materials are valued by the price list, the rounded price is compared with the
 * prestige stock, and only then are prestige taken and the material slots filled. An upgrade swaps
 * the class in place and then repairs, puts out a fire and reports the change. In each action the
 * refusals come before the first change, an order that must be kept so that false means nothing
 * was touched.
 */
#include "content/buildings/BuildingRules.h"

#include "content/buildings/BuildingEffects.h"
#include "content/buildings/ConstructionSite.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/FireAction.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/PriceList.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TypesList.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

using game::map::Building;
using game::map::BuildingClass;
using game::map::ResourceSlot;
using game::map::ResourceSlotInfo;

namespace {

// Also demands a stock, so callers can use getStock() on an accepted slot without a null test.
bool isConstructionMaterial(const ResourceSlot* slot)
{
    return slot->getDefinition() && slot->getDefinition()->hasFlag(ResourceSlotInfo::ConstructionMaterial) &&
           slot->getStock();
}

// The three site classes an instant build may finish, in the order they are tested; the mine's
// and the fisher hut's sites are found by their ids once the game knows them.
std::vector<const BuildingClass*> instantSiteClasses(game::GameInstance* game)
{
    std::vector<const BuildingClass*> classes{&getStaticBuildings().constructionSite};
    if (game && game->getTypes()) {
        for (const char* id : {"const_mine", "const_fishing_lodge"}) {
            // An id the game does not know is left out, which makes sites of that kind ineligible.
            if (const BuildingClass* type = game->getTypes()->findBuildingClass(id)) {
                classes.push_back(type);
            }
        }
    }
    return classes;
}

} // namespace

std::vector<game::eco::ResourceAmount>
BuildingRules::getMissingConstructionMaterials(const Building* site) const
{
    std::vector<game::eco::ResourceAmount> missing;
    if (!site) {
        return missing;
    }
    for (const ResourceSlot* slot : site->getResourceSlots()) {
        if (!isConstructionMaterial(slot)) {
            continue;
        }
        const game::eco::Stock* stock = slot->getStock();
        float incoming = 0.0f;
        for (const game::eco::StockReservation* reservation : stock->getReservations()) {
            // Goods reserved to leave this stock are not counted; the others are on their way here
            // and need not be paid for again.
            if (!reservation->isOutgoingFrom(stock)) {
                incoming += reservation->getReservedAmount();
            }
        }
        // With a capacity of 20, 5 in stock and 6 under way, 9 are missing.
        const float amount = stock->getStockyard()->getCapacity() - stock->getAmount() - incoming;
        missing.emplace_back(slot->getDefinition()->resource, std::max(amount, 0.0f));
    }
    return missing;
}

float BuildingRules::roundPrice(float value)
{
    // A small positive price never rounds down to free: 0.3 costs 1, while exactly 0 stays 0 and
    // 2.5 becomes 3.
    if (value > 0.0f && value < 1.0f) {
        return 1.0f;
    }
    return std::round(value);
}

float BuildingRules::getInstantBuildPrice(const Building* site) const
{
    const game::eco::PriceList* prices = m_game ? m_game->getPriceList() : nullptr;
    if (!prices) {
        return 0.0f;
    }
    const std::vector<game::eco::ResourceAmount> missing = getMissingConstructionMaterials(site);
    return roundPrice(prices->getValue(game::eco::ResourceList(missing.begin(), missing.end())));
}

bool BuildingRules::finishInstantly(Building* site)
{
    if (!site || !m_game) {
        return false;
    }
    const float price = getInstantBuildPrice(site);
    const BuildingClass* siteClass = site->getBuildingClass();
    if (!dynamic_cast<const ConstructionSite*>(siteClass)) {
        return true;
    }
    const std::vector<const BuildingClass*> accepted = instantSiteClasses(m_game);
    // Tested with isA and not by equality, so a class that counts as one of the accepted site
    // classes passes too.
    if (std::none_of(accepted.begin(), accepted.end(),
                     [siteClass](const BuildingClass* type) { return siteClass->isA(type); })) {
        return false;
    }
    game::eco::GlobalStock* globalStock = m_game->getGlobalStock();
    game::eco::Stock* prestige =
        globalStock ? globalStock->getStock(&game::eco::Resources::prestige) : nullptr;
    // A price equal to the prestige in stock is still affordable.
    if (!prestige || price > prestige->getAmount()) {
        return false;
    }

    // Only slots whose amount differs from their capacity are gathered; one above its capacity is
    // included and is set back to it below.
    std::vector<game::eco::Stock*> unfilled;
    for (ResourceSlot* slot : site->getResourceSlots()) {
        if (isConstructionMaterial(slot) &&
            slot->getStock()->getAmount() != slot->getStock()->getStockyard()->getCapacity()) {
            unfilled.push_back(slot->getStock());
        }
    }

    const float old = prestige->getAmount();
    prestige->setClamped(old - std::min(price, old));
    for (game::eco::Stock* stock : unfilled) {
        stock->setClamped(stock->getStockyard()->getCapacity());
    }

    // A site that is off the map or whose progress is below 1 stays a site, yet the call answers
    // true, as the price is paid and the materials are in.
    if (site->getMap() && site->getConstructionProgress() >= 1.0f) {
        getStaticBuildings().constructionSite.finishConstruction(site);
    }
    return true;
}

// The tests run from strongest to weakest. An explicit upgrade permission wins over everything
// else; without it, all required keys must be unlocked and the class's own id must not be
// disallowed. A ban on "buildings" as a whole then blocks the class unless its id is allowed by
// name.
bool BuildingRules::isUpgradeAvailable(const BuildingClass* targetClass) const
{
    if (!targetClass || !m_game) {
        return false;
    }
    if (m_game->isUpgradeAllowed(targetClass)) {
        return true;
    }
    if (!m_game->areAllUnlocked(targetClass->getRequiredKeys())) {
        return false;
    }
    if (m_game->isKeyDisallowed(targetClass->getId())) {
        return false;
    }
    if (m_game->isKeyDisallowed("buildings") && !m_game->isKeyAllowed(targetClass->getId())) {
        return false;
    }
    return true;
}

bool BuildingRules::upgradeBuilding(Building* building, BuildingClass* targetClass)
{
    // The target must descend from the building's present class, which is how a target several
    // levels ahead is accepted and an unrelated one refused.
    if (!building || !targetClass || !m_game || !targetClass->isA(building->getBuildingClass())) {
        return false;
    }
    // The class is switched first, so the repair, the notification and the experience that follow
    // all meet a building of the new class.
    building->setBuildingClass(m_game, targetClass);
    building->repair(1.0f, "other");
    // The repair effect belongs to putting out a fire; an upgrade without one shows only the build
    // cloud.
    if (FireAction* fire = FireAction::findActive(building)) {
        playRepairEffect(building);
        fire->extinguish(1.0f, "carpenter_repair");
    }
    m_game->notifyBuildingUpgraded(building);
    m_game->addExperience(targetClass->getConstructionExperience(m_game), 1, building, "");
    playBuildCloudEffect(building);
    return true;
}

bool repairBuilding(Building* building, const game::eco::ResourceList& costs)
{
    game::GameInstance* game = building ? building->getGame() : nullptr;
    game::eco::GlobalStock* stock = game ? game->getGlobalStock() : nullptr;
    // Checked for the whole list before anything is paid, so a town short of one resource loses
    // none of the others.
    if (!stock || !stock->canAfford(costs)) {
        return false;
    }
    stock->pay(costs);
    // An empty cost list marks a free repair and is reported under its own reason.
    const char* reason = costs.empty() ? "instant_repair_all" : "resource_costs";
    playRepairEffect(building);
    building->repair(1.0f, reason);
    return true;
}

} // namespace varnholt
