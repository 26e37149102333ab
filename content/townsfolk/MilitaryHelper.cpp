/*
 * Turns the state of the map into combat values and figures, and starts or recalls raids on a
 * bandit camp. Combat values are worked out anew on each call, from the camp's level or from the
 * input slots of the guard's workplace. The figures build on a few lists (towers, barracks,
 * targets, guards) that are collected afresh from the running game's map; without a game or map
 * these are empty, which leads to zeros or fixed fallbacks. The camp commands act through the
 * camp's RaidAction and the raid tasks of the units, and the side names set there decide which
 * combat rules apply.
 */
#include "content/townsfolk/MilitaryHelper.h"

#include "content/buildings/StaticBuildings.h"
#include "content/keys/ContentKeys.h"
#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/GuardUnit.h"
#include "content/townsfolk/RaidAction.h"
#include "content/townsfolk/RaidTask.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingsPerClassCache.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"

#include <set>

namespace varnholt {

namespace {

using game::map::Building;
using game::map::Unit;

// An unknown resource name, a resource missing from the state and a value of 0 all count as not
// supplied, so callers need no checks of their own.
bool supplied(const std::map<const game::eco::Resource*, float>& state, const char* name)
{
    const game::eco::Resource* resource = game::eco::Resource::findByName(name);
    auto it = resource ? state.find(resource) : state.end();
    return it != state.end() && it->second > 0.0f;
}

// A missing slot and a slot without a stock both count as empty.
bool holdsSome(const game::map::ResourceSlot* slot)
{
    return slot && slot->getStock() && slot->getStock()->getAmount() > 0.0f;
}

std::vector<Building*> buildingsOf(game::map::TileMap* map, const game::map::BuildingClass* buildingClass)
{
    if (!map || !buildingClass) {
        return {};
    }
    // The set only answers which buildings belong to the class; it is sorted by pointer, so its
    // own order may differ from run to run.
    const std::set<Building*>& found = map->getBuildingsPerClass().getBuildings(buildingClass);
    // In map order, so that the figures never depend on addresses.
    std::vector<Building*> result;
    for (Building* building : map->getBuildings()) {
        if (found.count(building) != 0) {
            result.push_back(building);
        }
    }
    return result;
}

// Goes by the job, not the controller; a unit without a job is no guard, as the cast of a null
// pointer gives null. The unit itself must not be null.
bool isGuard(const Unit* unit)
{
    return dynamic_cast<const GuardUnit*>(unit->getJob()) != nullptr;
}

// Looks only at the task that getCurrentTask answers; a raid task waiting further back in the
// queue does not count.
bool onRaid(const Unit* unit)
{
    return dynamic_cast<const RaidTask*>(unit->getCurrentTask()) != nullptr;
}

} // namespace

CombatValues MilitaryHelper::getCombatValues(const std::string& side, game::map::Unit* unit)
{
    if (side == "bandits") {
        return getBanditCombatValues(unit);
    }
    if (side == "townies") {
        return getGuardCombatValues(unit);
    }
    return {};
}

CombatValues MilitaryHelper::getBanditCombatValues(game::map::Unit* unit)
{
    // These values stand alone for a unit without a bandit controller or a bandit without a home
    // camp. With a level 2 camp they become {5, 4, 4}.
    CombatValues values{3, 2, 2};
    const BanditController* bandit = BanditController::of(unit);
    const Building* camp = bandit ? bandit->getHomeCamp() : nullptr;
    if (camp && camp->getBuildingClass()) {
        // The camp bonus: its level, 1 to 3.
        const int level = camp->getBuildingClass()->getLevel();
        values.initiative += level;
        values.attack += level;
        values.defence += level;
    }
    return values;
}

CombatValues MilitaryHelper::getGuardCombatValues(game::map::Unit* unit)
{
    CombatValues values{2, 2, 2};
    const std::map<const game::eco::Resource*, float> state = getSupplyState(unit);
    // Must stay the first supply, because it replaces the values while the others add to them;
    // further down it would wipe out their bonuses. With all four supplies the values go {3, 3,
    // 3}, {4, 4, 4} with brew, {5, 4, 6} with armor and {6, 6, 6} with weapons.
    if (supplied(state, "sausage")) {
        values = {3, 3, 3};
    }
    if (supplied(state, "brew")) {
        values.initiative += 1;
        values.attack += 1;
        values.defence += 1;
    }
    if (supplied(state, "armor")) {
        values.initiative += 1;
        values.defence += 2;
    }
    if (supplied(state, "weapons")) {
        values.initiative += 1;
        values.attack += 2;
    }
    return values;
}

game::map::ResourceSlot* MilitaryHelper::findSupplySlot(const game::map::Building* building,
                                                        const game::eco::Resource* resource)
{
    return building ? building->findResourceSlot(resource, game::map::ResourceSlotInfo::Input) : nullptr;
}

std::map<const game::eco::Resource*, float> MilitaryHelper::getSupplyState(game::map::Unit* unit)
{
    std::map<const game::eco::Resource*, float> state;
    const game::map::Building* workplace = unit ? unit->getWorkplace() : nullptr;
    if (!workplace) {
        return state;
    }
    for (const game::eco::Resource* resource : keys::getMilitarySupplies()) {
        // A supply without an input slot gets no entry at all, so a reader of the map can tell
        // "cannot be stored here" from "has run out".
        if (game::map::ResourceSlot* slot = findSupplySlot(workplace, resource)) {
            // The amount is reduced to a flag: 0.5 or 20 units of brew both give 1, so a larger
            // stock does not make a guard stronger.
            state[resource] = slot->getStock()->getAmount() > 0.0f ? 1.0f : 0.0f;
        }
    }
    return state;
}

// Repeats the steps of getGuardCombatValues for a single supply, so the two must be changed
// together. Sausage is {1, 1, 1} here because it lifts the base {2, 2, 2} to {3, 3, 3}. The base
// plus the bonuses of all supplies held then equals the guard's combat values.
CombatValues MilitaryHelper::getSupplyBonus(const Building* building, const game::eco::Resource* resource)
{
    if (!resource || !holdsSome(findSupplySlot(building, resource))) {
        return {};
    }
    const std::string& id = resource->getId();
    if (id == "sausage" || id == "brew") {
        return {1, 1, 1};
    }
    if (id == "armor") {
        return {1, 0, 2};
    }
    if (id == "weapons") {
        return {1, 2, 0};
    }
    return {};
}

const std::vector<const game::eco::Resource*>& MilitaryHelper::getMilitarySupplies()
{
    return keys::getMilitarySupplies();
}

const game::map::BuildingClass* MilitaryHelper::getGuardtowerClass()
{
    return &getStaticBuildings().guardtowers[0];
}

const game::map::BuildingClass* MilitaryHelper::getBarracksClass()
{
    return &getStaticBuildings().barracks[0];
}

// Null without a game; the list methods test for it and answer an empty list.
game::map::TileMap* MilitaryHelper::map() const
{
    return m_game ? m_game->getMap() : nullptr;
}

std::vector<Building*> MilitaryHelper::getGuardtowers() const
{
    return buildingsOf(map(), getGuardtowerClass());
}

std::vector<Building*> MilitaryHelper::getBarracks() const
{
    return buildingsOf(map(), getBarracksClass());
}

std::vector<Building*> MilitaryHelper::getTargets() const
{
    std::vector<Building*> targets;
    if (game::map::TileMap* tileMap = map()) {
        for (Building* building : tileMap->getBuildings()) {
            // The raid rules themselves decide what counts as a target, so the coverage figures
            // follow them when they change.
            if (BanditEvent::isRaidTargetFor(BanditEvent::AnyIntention, building)) {
                targets.push_back(building);
            }
        }
    }
    return targets;
}

int MilitaryHelper::countSuppliedGuardtowers() const
{
    int count = 0;
    for (const Building* tower : getGuardtowers()) {
        for (const game::eco::Resource* resource : getMilitarySupplies()) {
            if (holdsSome(findSupplySlot(tower, resource))) {
                ++count;
                // One filled slot is enough; without the break a tower would count once for each
                // supply it holds.
                break;
            }
        }
    }
    return count;
}

int MilitaryHelper::countUnsuppliedGuardtowers() const
{
    int count = 0;
    for (const Building* tower : getGuardtowers()) {
        for (const game::eco::Resource* resource : getMilitarySupplies()) {
            const game::map::ResourceSlot* slot = findSupplySlot(tower, resource);
            // A supply the tower has no slot for is not a shortage. A tower with weapons but an
            // empty brew slot adds 1 here and 1 to the supplied count, so the two counts need not
            // add up to the number of towers.
            if (slot && !holdsSome(slot)) {
                ++count;
                break;
            }
        }
    }
    return count;
}

int MilitaryHelper::countBarracksWorkers() const
{
    int count = 0;
    for (const Building* barracks : getBarracks()) {
        count += static_cast<int>(barracks->getWorkers().size());
    }
    return count;
}

int MilitaryHelper::getSoldierCapacity() const
{
    int capacity = 0;
    for (const Building* tower : getGuardtowers()) {
        const game::map::BuildingClass* towerClass = tower->getBuildingClass();
        // Uses the limit of the class at the tower's present level, not the guards employed;
        // countGuardtowerWorkers gives those. A tower without a class adds no places.
        capacity += towerClass ? static_cast<int>(towerClass->getMaxWorkers()) : 0;
    }
    return capacity;
}

int MilitaryHelper::countGuardtowerWorkers() const
{
    int count = 0;
    for (const Building* tower : getGuardtowers()) {
        count += static_cast<int>(tower->getWorkers().size());
    }
    return count;
}

int MilitaryHelper::countCoveredTargets() const
{
    return static_cast<int>(Building::filterInInfluenceRange(getGuardtowers(), getTargets()).size());
}

int MilitaryHelper::countUncoveredTargets() const
{
    // Relies on the filter answering each target at most once: 10 targets with 7 covered leave 3.
    return static_cast<int>(getTargets().size()) - countCoveredTargets();
}

float MilitaryHelper::getGuardtowerCoverage() const
{
    const std::vector<Building*> targets = getTargets();
    // Guards the division below. The result 0 therefore means either that no target is covered or
    // that there is none.
    if (targets.empty()) {
        return 0.0f;
    }
    const auto covered = Building::filterInInfluenceRange(getGuardtowers(), targets).size();
    // Both counts are converted before dividing, as whole-number division would turn 7 of 10 into
    // 0 instead of 0.7.
    return static_cast<float>(covered) / static_cast<float>(targets.size());
}

float MilitaryHelper::getBarracksCoverage() const
{
    const std::vector<Building*> towers = getGuardtowers();
    if (towers.empty()) {
        return 0.0f;
    }
    // Here the barracks are the source of the range and the towers are what is covered; in the
    // tower coverage the towers are the source.
    const auto covered = Building::filterInInfluenceRange(getBarracks(), towers).size();
    return static_cast<float>(covered) / static_cast<float>(towers.size());
}

std::vector<Unit*> MilitaryHelper::getGuardUnits() const
{
    std::vector<Unit*> guards;
    if (game::map::TileMap* tileMap = map()) {
        for (Unit* unit : tileMap->getUnits()) {
            if (isGuard(unit)) {
                guards.push_back(unit);
            }
        }
    }
    return guards;
}

int MilitaryHelper::countGuardsOnRaid() const
{
    int count = 0;
    for (const Unit* guard : getGuardUnits()) {
        count += onRaid(guard) ? 1 : 0;
    }
    return count;
}

int MilitaryHelper::countRecoveringGuards() const
{
    int count = 0;
    for (const Unit* guard : getGuardUnits()) {
        // The recovery counter belongs to the townie controller, so a guard with any other
        // controller, or none, counts as not recovering.
        const auto* townie = dynamic_cast<const BasicTownieController*>(guard->getController());
        count += townie && townie->getRecoveryCounter() > 0.0f ? 1 : 0;
    }
    return count;
}

int MilitaryHelper::countRaidingBandits() const
{
    int count = 0;
    if (game::map::TileMap* tileMap = map()) {
        for (Unit* unit : tileMap->getUnits()) {
            // The side is asked only of units known to be running a raid task; soldiers attacking
            // a camp run such tasks too and are left out by it.
            if (onRaid(unit) && RaidTask::sideOf(unit) == "bandits") {
                ++count;
            }
        }
    }
    return count;
}

float MilitaryHelper::getAverageGuardAttack() const
{
    const std::vector<Unit*> guards = getGuardUnits();
    if (guards.empty()) {
        // Equal to the attack of a guard without supplies, so the figure starts from the base
        // value. One guard without supplies and one with weapons, 2 and 4, average 3.
        return 2.0f;
    }
    float sum = 0.0f;
    for (Unit* guard : guards) {
        sum += static_cast<float>(getGuardCombatValues(guard).attack);
    }
    return sum / static_cast<float>(guards.size());
}

float MilitaryHelper::getAverageGuardDefence() const
{
    const std::vector<Unit*> guards = getGuardUnits();
    if (guards.empty()) {
        // The base defence from getGuardCombatValues; keep the two in step.
        return 2.0f;
    }
    float sum = 0.0f;
    for (Unit* guard : guards) {
        sum += static_cast<float>(getGuardCombatValues(guard).defence);
    }
    return sum / static_cast<float>(guards.size());
}

std::vector<Unit*> MilitaryHelper::getAvailableGuards() const
{
    std::vector<Unit*> available;
    for (Unit* guard : getGuardUnits()) {
        game::map::UnitController* controller = guard->getController();
        // A guard without a controller has nothing to make him unavailable and passes the first
        // test; he must still not be running a raid task.
        if ((!controller || !controller->isUnavailable(guard)) && !onRaid(guard)) {
            available.push_back(guard);
        }
    }
    return available;
}

// Makes one bandit for the camp and puts him on its map; null when the camp is on no map. The camp
// must not be null.
Unit* MilitaryHelper::addCampDefender(Building* camp)
{
    game::map::TileMap* tileMap = camp->getMap();
    if (!tileMap) {
        return nullptr;
    }
    auto* controller = new BanditController();
    controller->setHomeCamp(camp);
    // The flee tile is the camp's own origin tile, the same tile the bandit starts on.
    controller->setFleeTile(camp->getTileX(), camp->getTileY());
    auto* unit = new Unit();
    unit->setController(controller);
    controller->setBanditState(unit, BanditController::Idle);
    controller->applyAttributes(unit);
    unit->updateAppearance();
    unit->setPosition(static_cast<float>(camp->getTileX()), static_cast<float>(camp->getTileY()));
    // Controller, state, attributes, look and position are set before this, so the map never
    // receives a half-built unit. The join task follows once the unit is on the map.
    tileMap->addObject(unit);
    unit->addTaskFront(new JoinRaidTask(unit, camp));
    return unit;
}

int MilitaryHelper::sendGuardsToCamp(Building* camp, int count)
{
    std::vector<Unit*> candidates = getAvailableGuards();
    // Tested before anything is created, so that a camp gets no raid and no defenders when no
    // guard could go.
    if (!camp || candidates.empty()) {
        return 0;
    }
    if (!RaidAction::findRaidAction(camp)) {
        auto* raid = new RaidAction(RaidAction::KindDemolish, camp);
        // The side names matter later: recallGuards recognises a soldiers' raid by "townies", and
        // getCombatValues picks its rules by the same two names.
        raid->getAttackers().side = "townies";
        raid->getDefenders().side = "bandits";
        for (int i = 0; i < CampDefenders; ++i) {
            addCampDefender(camp);
        }
        camp->addAction(raid);
    }
    int sent = 0;
    // Takes the guards in map order and stops at whichever runs out first: a count of 5 with 3
    // available guards sends 3.
    for (size_t next = 0; sent < count && next < candidates.size(); ++next) {
        Unit* guard = candidates[next];
        // Drops the guard's present work, so that the raid task does not have to wait behind it.
        guard->clearTasks();
        auto* task = new GuardJoinRaidTask(guard, camp);
        task->announce();
        guard->addTask(task);
        ++sent;
    }
    return sent;
}

void MilitaryHelper::recallGuards(Building* camp)
{
    RaidAction* raid = camp ? RaidAction::findRaidAction(camp) : nullptr;
    // A raid in which the townies are not the attackers is left alone, as its approaching units
    // are not soldiers sent from here.
    if (!raid || raid->getAttackers().side != "townies") {
        return;
    }
    // removeUnit changes the set.
    const std::set<Unit*> approaching = raid->getAttackers().approaching;
    for (Unit* unit : approaching) {
        raid->removeUnit(unit);
        // The raid tells only the running task; one still queued would keep the raid after it
        // was cancelled and deleted.
        for (game::map::UnitTask* task : unit->getTaskQueue()) {
            auto* raidTask = dynamic_cast<RaidTask*>(task);
            // Compares the raid itself, so a queued task for another camp's raid is kept.
            if (raidTask && raidTask->getRaid() == raid) {
                raidTask->onRaidResult(raid, RaidTask::Dropped);
            }
        }
    }
}

} // namespace varnholt
