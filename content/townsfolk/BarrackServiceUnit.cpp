/*
 * Sends a barracks' unit to fetch one unit of military supplies for a guard tower in range. The
 * order of the slot list is the decision: findSupplySlots gathers the tower slots with room,
 * shuffles and sorts them so that the emptiest comes first, and makeTask takes the front one.
 * Goods the town has in stock go before goods it lacks.
 */
#include "content/townsfolk/MilitaryHelper.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/PickUpTask.h"
#include "game/world/RandomSource.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"

#include <algorithm>
#include <cmath>

namespace varnholt {

using game::map::Building;
using game::map::ResourceSlot;
using game::map::Unit;

namespace {

// One trip's load and also the free room asked of a slot, so a chosen slot has space for the whole
// load.
constexpr float TripAmount = 1.0f;
constexpr std::uint32_t TripFlags = 2;

// A slot with no stock or no stockyard counts as full.
bool hasRoomForOne(const ResourceSlot* slot)
{
    const game::eco::Stock* stock = slot->getStock();
    return stock && stock->getStockyard() && stock->getStockyard()->getFreeRoom() >= TripAmount;
}

} // namespace

// Empty when the unit has no workplace or map, or when there is no guard tower class.
std::vector<ResourceSlot*> BarrackServiceUnit::findSupplySlots(Unit* unit)
{
    Building* barracks = unit ? unit->getWorkplace() : nullptr;
    game::map::TileMap* map = unit ? unit->getMap() : nullptr;
    const game::map::BuildingClass* towerClass = MilitaryHelper::getGuardtowerClass();
    if (!barracks || !map || !towerClass) {
        return {};
    }
    game::GameInstance* game = unit->getGame();
    // The cast drops the fraction: a range of 7.9 counts as 7.
    const auto range = static_cast<int>(barracks->getBuildingClass()->getInfluenceRange(barracks));
    std::vector<ResourceSlot*> all;
    std::vector<ResourceSlot*> available;
    // In map order: the cache's set is ordered by address.
    const std::set<Building*>& towers = map->getBuildingsPerClass().getBuildings(towerClass);
    // Walking the set itself would let equal random draws pick different towers from run to run;
    // it serves only as a membership test.
    for (Building* tower : map->getBuildings()) {
        if (towers.count(tower) == 0 ||
            !barracks->isAreaInRadius(game::map::Coordinate(tower->getTileX(), tower->getTileY()),
                                      tower->getWidth(), tower->getHeight(), range)) {
            continue;
        }
        for (const game::eco::Resource* resource : MilitaryHelper::getMilitarySupplies()) {
            ResourceSlot* slot = MilitaryHelper::findSupplySlot(tower, resource);
            if (!slot || !hasRoomForOne(slot)) {
                continue;
            }
            all.push_back(slot);
            if (game && game->getResourceAmountInTown(resource) > 0.0f) {
                available.push_back(slot);
            }
        }
    }
    // Slots whose goods the town lacks are used only when none of the supplies needed is in stock.
    std::vector<ResourceSlot*>& chosen = available.empty() ? all : available;
    // A uniform shuffle with the shared generator, then a stable sort: the shuffle decides the
    // order of slots that hold the same whole amount.
    for (size_t i = chosen.size(); i > 1; --i) {
        const double u = static_cast<double>(game::map::nextRandomUInt32());
        // The highest draw gives a ratio of exactly 1 and so the index i, one too far, hence the
        // cap at i - 1. With i = 4, a ratio of 0.6 gives 2.
        const auto j = std::min(static_cast<size_t>(u / 4294967295.0 * static_cast<double>(i)), i - 1);
        std::swap(chosen[i - 1], chosen[j]);
    }
    // Amounts are compared rounded up: 2.1 and 2.9 both count as 3 and keep their shuffled order,
    // while 2.0 comes before them.
    std::stable_sort(chosen.begin(), chosen.end(), [](const ResourceSlot* a, const ResourceSlot* b) {
        return std::ceil(a->getStock()->getAmount()) < std::ceil(b->getStock()->getAmount());
    });
    return chosen;
}

// Null while the unit is in one of the three work or action states, or when no tower can take
// supplies.
game::map::UnitTask* BarrackServiceUnit::makeTask(Unit* unit)
{
    const int state = unit->getState();
    if (state == Unit::StateVisibleWork || state == Unit::StateHiddenWork ||
        state == Unit::StateHiddenAction) {
        return nullptr;
    }
    const std::vector<ResourceSlot*> slots = findSupplySlots(unit);
    if (slots.empty()) {
        return nullptr;
    }
    ResourceSlot* target = slots.front();
    return new game::map::PickUpTask(unit, {target->getStock()->getResource(), TripAmount}, target, TripFlags,
                                     0.0f);
}

} // namespace varnholt
