/*
 * Decides what a guard does next from whatever lies within its workplace's influence range, and
 * sets the pace and look of a charging guard. The decision starts in makeUrgentTask, which asks
 * assessThreats for the kind of danger; that scans the map with canJoinRaid and isCatchable, and a
 * calm map leads to choosePatrol. Nothing is remembered between calls, so the answer follows the
 * map as it is at that moment. The guard tasks themselves pick the exact raid or bandit later.
 */
#include "content/townsfolk/GuardUnit.h"

#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/GuardTasks.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidTask.h"
#include "content/townsfolk/TownieRecoveryTask.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitAttributes.h"
#include "game/world/UnitController.h"
#include "game/world/VisitBuildingTask.h"

#include <vector>

namespace varnholt {

using game::map::Building;
using game::map::Coordinate;
using game::map::Unit;

namespace {

bool isWorking(const Unit* unit)
{
    const int state = unit->getState();
    return state == Unit::StateVisibleWork || state == Unit::StateHiddenWork ||
           state == Unit::StateHiddenAction;
}

// Tests the object's whole footprint against the range, unlike isCatchable, which tests a single
// tile. The workplace must not be null.
bool coversArea(const Building* workplace, int range, const game::map::MapObject* object)
{
    return workplace->isAreaInRadius(Coordinate(object->getTileX(), object->getTileY()), object->getWidth(),
                                     object->getHeight(), range);
}

// Whether the unit stands on the building's footprint.
bool standsOn(const Unit* unit, const Building* building)
{
    // The far edges are exclusive: a building at x 10 with width 3 covers 10, 11 and 12, and a
    // unit at 13 stands beside it.
    const int x = unit->getTileX();
    const int y = unit->getTileY();
    return x >= building->getTileX() && x < building->getTileX() + building->getWidth() &&
           y >= building->getTileY() && y < building->getTileY() + building->getHeight();
}

// The controller's factor applies on top of the new base: base 1.75 with a factor of 0.5 walks at
// 0.875. Without a controller the base is the speed.
void setChargeSpeed(Unit* unit, float base)
{
    unit->setBaseSpeed(base);
    game::map::UnitController* controller = unit->getController();
    unit->setSpeed(controller ? base * controller->getSpeedFactor(unit) : base);
}

} // namespace

const game::map::UnitAttributes& GuardUnit::getSoldierLook()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const game::map::UnitAttributes look = makeUnitAttributes("soldier", "");
    return look;
}

const game::map::UnitAttributes& GuardUnit::getInterceptorLook()
{
    static const game::map::UnitAttributes look = makeUnitAttributes("interceptor", "");
    return look;
}

int GuardUnit::banditStateOf(const Unit* unit)
{
    const BanditController* bandit = BanditController::of(unit);
    return bandit ? bandit->getBanditState() : -1;
}

int GuardUnit::rangeOf(const Unit* guard)
{
    const Building* workplace = guard ? guard->getWorkplace() : nullptr;
    if (!workplace) {
        return -1;
    }
    // The cast drops the fraction, so a range of 7.9 counts as 7.
    return static_cast<int>(workplace->getBuildingClass()->getInfluenceRange(workplace));
}

game::map::UnitTask* GuardUnit::makeUrgentTask(Unit* unit)
{
    if (!unit || isWorking(unit)) {
        return nullptr;
    }
    // Tested before the threats, so a guard with recovery time left gets no fight, even with a
    // raid next door.
    if (auto* townie = dynamic_cast<BasicTownieController*>(unit->getController())) {
        if (townie->getRecoveryCounter() > 0.0f) {
            return new TownieRecoveryTask(unit);
        }
    }
    // The answer names a kind of threat and no target. The raid task therefore gets no preset
    // building, and the hunt looks for its own bandit.
    switch (assessThreats(unit)) {
    case RaidInRange:
        return new GuardRaidTask(unit, nullptr);
    case BanditInRange:
        return new GuardCatchBanditTask(unit);
    default:
        return choosePatrol(unit);
    }
}

int GuardUnit::assessThreats(Unit* guard)
{
    const Building* workplace = guard ? guard->getWorkplace() : nullptr;
    game::map::TileMap* map = guard ? guard->getMap() : nullptr;
    if (!workplace || !map) {
        return NoThreat;
    }
    // The raid test first: most buildings have no raid, and the range test costs more.
    for (Building* building : map->getBuildings()) {
        if (!building->getActions().empty() && canJoinRaid(guard, building)) {
            return RaidInRange;
        }
    }
    // Reached only when no raid can be joined, so one joinable raid outranks any number of
    // sneaking bandits.
    const int range = rangeOf(guard);
    for (Unit* unit : map->getUnits()) {
        if (unit != guard && isCatchable(guard, unit) && coversArea(workplace, range, unit)) {
            return BanditInRange;
        }
    }
    return NoThreat;
}

bool GuardUnit::canJoinRaid(Unit* guard, Building* building)
{
    RaidAction* raid = building ? RaidAction::findRaidAction(building) : nullptr;
    if (!raid || !guard) {
        return false;
    }
    const int state = raid->getState();
    if (state == RaidAction::Succeeded || state == RaidAction::Defeated || state == RaidAction::Cancelled) {
        return false;
    }
    // The attackers' side is compared by name, so a raid begun by another side is refused even if
    // it would take the guard.
    if (raid->partyIndexFor(RaidTask::sideOf(guard), guard) == 0 || raid->getAttackers().side != "bandits") {
        return false;
    }
    const Building* workplace = guard->getWorkplace();
    return workplace && coversArea(workplace, rangeOf(guard), building);
}

bool GuardUnit::isCatchable(Unit* guard, Unit* unit)
{
    // Units that are no bandits yield -1 and fail here as well.
    if (!unit || banditStateOf(unit) != 0) {
        return false;
    }
    // A bandit still on its way to a raid stays catchable; once it has joined, it has to be met
    // through the raid.
    if (auto* raidTask = dynamic_cast<RaidTask*>(unit->getCurrentTask())) {
        if (raidTask->getRaid() && raidTask->getRaidPhase() == RaidTask::Joined) {
            return false;
        }
    }
    // Without a workplace the range does not matter and any sneaking bandit passes, so
    // assessThreats checks for a workplace itself before asking.
    const Building* workplace = guard ? guard->getWorkplace() : nullptr;
    return !workplace ||
           workplace->isTileInRadius(Coordinate(unit->getTileX(), unit->getTileY()), rangeOf(guard));
}

game::map::UnitTask* GuardUnit::choosePatrol(Unit* guard)
{
    Building* workplace = guard ? guard->getWorkplace() : nullptr;
    game::map::TileMap* map = guard ? guard->getMap() : nullptr;
    if (!workplace || !map) {
        return nullptr;
    }
    const int range = rangeOf(guard);
    std::vector<Building*> candidates;
    for (Building* building : map->getBuildings()) {
        // Leaving out the building underfoot makes consecutive patrols move on instead of choosing
        // the same spot again.
        if (building != workplace && coversArea(workplace, range, building) && !standsOn(guard, building) &&
            BanditEvent::isRaidTargetFor(BanditEvent::AnyIntention, building)) {
            candidates.push_back(building);
        }
    }
    // The random pick below needs at least one candidate.
    if (candidates.empty()) {
        return nullptr;
    }
    auto* visit = new game::map::VisitBuildingTask(guard, game::randomElement(candidates), nullptr);
    visit->setHidden(false);
    visit->setWorkTime(PatrolVisitTime);
    return visit;
}

void GuardUnit::startCharge(Unit* unit)
{
    if (!unit) {
        return;
    }
    game::GameInstance* game = unit->getGame();
    // The modifier scales the charge: 1.2 gives 1.75 * 1.2 = 2.1. The product starts from the
    // constant, not from the current speed, so starting twice does not add up.
    const float factor =
        game && game->getModifiers() ? game->getModifiers()->getValue("mod_guards_charge_speed") : 1.0f;
    setChargeSpeed(unit, ChargeSpeed * factor);
    unit->addAttributes(getInterceptorLook());
}

void GuardUnit::endCharge(Unit* unit)
{
    if (!unit) {
        return;
    }
    // Goes back to a base of 1.0, not to the speed the unit had before the charge.
    setChargeSpeed(unit, 1.0f);
    unit->addAttributes(getSoldierLook());
}

} // namespace varnholt
