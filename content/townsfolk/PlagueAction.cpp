/*
 * Keeps a residence under plague as a small state machine driven by update: New turns Infected on
 * the first tick, Infected turns Purged once no resident is ill, and Purged counts down until
 * update returns true. The illness itself is not stored here but read from the controllers of the
 * map's units at each look. The cloud effect is held from attachToMap until stop or destruction.
 * installPlagueHooks offers the class, its tasks and the medicus notice to other code as
 * callbacks.
 */
#include "content/townsfolk/PlagueAction.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/PlagueTasks.h"
#include "content/townsfolk/PlagueTickets.h"
#include "content/townsfolk/ServiceUnits.h"
#include "content/townsfolk/TownEventEffects.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitTask.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

namespace {

// A unit without a townie controller counts as healthy, because the cast then gives null.
bool isIllUnit(const game::map::Unit* unit)
{
    const auto* controller = dynamic_cast<const BasicTownieController*>(unit->getController());
    return controller && controller->getIllnessStage() != BasicTownieController::Healthy;
}

} // namespace

PlagueAction::PlagueAction() : BuildingAction(TypeName) {}

PlagueAction::PlagueAction(game::map::Building* building) : BuildingAction(TypeName)
{
    setBuilding(building);
}

PlagueAction::~PlagueAction()
{
    releaseEffect();
}

PlagueAction* PlagueAction::findActive(const game::map::Building* building)
{
    if (!building) {
        return nullptr;
    }
    for (game::map::BuildingAction* action : building->getActions()) {
        auto* plague = dynamic_cast<PlagueAction*>(action);
        // Purged plagues are passed over, so a residence in its grace time counts as free of
        // plague and may be given a new one.
        if (plague && plague->state != Purged) {
            return plague;
        }
    }
    return nullptr;
}

bool PlagueAction::admitsUnitClass(game::map::UnitClass* unitClass)
{
    // A null class also fails the cast and is refused while the residence is infected.
    return state != Infected || dynamic_cast<MedicusUnit*>(unitClass) != nullptr;
}

bool PlagueAction::admitsTask(game::map::UnitTask* task)
{
    if (state != Infected) {
        return true;
    }
    // While infected, a missing task or a task without a unit is refused.
    game::map::Unit* unit = task ? task->getUnit() : nullptr;
    return unit && unit->getHome() == getBuilding();
}

void PlagueAction::attachToMap(game::map::TileMap* map)
{
    if (!map) {
        return;
    }
    m_game = map->getGame();
    // Attaching again keeps the effect already held; a second one would overwrite the handle, and
    // the first could no longer be released.
    if (!m_effect) {
        if (TownEventEffects* effects = getTownEventEffects()) {
            m_effect = effects->createPlagueEffect(this);
        }
    }
}

void PlagueAction::stop()
{
    releaseEffect();
}

void PlagueAction::releaseEffect()
{
    if (m_effect) {
        if (TownEventEffects* effects = getTownEventEffects()) {
            effects->releasePlagueEffect(m_effect);
        }
        // Cleared so that stop followed by the destructor releases the effect only once.
        m_effect = nullptr;
    }
}

void PlagueAction::setState(int newState)
{
    if (newState == state) {
        return;
    }
    state = newState;
    game::map::Building* building = getBuilding();
    // Infected starts the limits on who is admitted and Purged lifts them, so the building hears
    // of both.
    if ((newState == Infected || newState == Purged) && building) {
        building->notifyChanged();
    }
    if (newState == Purged) {
        timer = GraceTime;
    }
}

bool PlagueAction::update(float dt)
{
    switch (state) {
    case New:
        setState(Infected);
        return false;
    case Infected:
        timer -= dt;
        if (timer <= 0.0f) {
            // Reset before the look, because a purge puts GraceTime into the same timer. In the
            // other order the grace would shrink from 15 s to 10 s.
            timer = CheckInterval;
            checkPurged();
        }
        return false;
    case Purged:
        timer -= dt;
        return timer <= 0.0f;
    default:
        return false;
    }
}

void PlagueAction::checkPurged()
{
    if (hasIllResident(getBuilding()) || state == Purged) {
        return;
    }
    // Has the same effect as setState(Purged). The state is set before the building is told, so a
    // listener that asks about admission already gets the new answer.
    state = Purged;
    if (game::map::Building* building = getBuilding()) {
        building->notifyChanged();
    }
    timer = GraceTime;
}

void PlagueAction::write(game::DataChunk& chunk, game::map::TileMapSerializingContext&)
{
    writeTypeName(chunk);
    // Neither the timer nor the effect is stored; attachToMap makes a new effect.
    chunk.write32(static_cast<std::int32_t>(state));
}

void PlagueAction::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext&)
{
    std::int32_t stored = New;
    chunk.read32(stored);
    // A state out of range would block the residence for good.
    state = stored >= New && stored <= Purged ? stored : Infected;
    // A stored 7 has become Infected by now, and the regular look then ends the plague if nobody
    // is ill.
    if (state == Purged) {
        timer = GraceTime;
    }
}

bool hasIllUnit(const game::map::TileMap* map)
{
    if (!map) {
        return false;
    }
    for (const game::map::Unit* unit : map->getUnits()) {
        if (isIllUnit(unit)) {
            return true;
        }
    }
    return false;
}

bool hasIllResident(const game::map::Building* building)
{
    // A building that is on no map has no ill residents, so checkPurged purges its plague.
    const game::map::TileMap* map = building ? building->getMap() : nullptr;
    if (!map) {
        return false;
    }
    for (const game::map::Unit* unit : map->getUnits()) {
        // Residents are found by their home, wherever on the map they are at the moment.
        if (unit->getHome() == building && isIllUnit(unit)) {
            return true;
        }
    }
    return false;
}

// Keeps no memory between calls: it looks over the whole map and posts or withdraws accordingly,
// so it has to run again after an illness or a medical centre comes or goes.
void updateNeedMedicTicket(game::TicketCenter* tickets, game::map::TileMap* map)
{
    if (!tickets || !map) {
        return;
    }
    bool hasCentre = false;
    for (const game::map::Building* building : map->getBuildings()) {
        if (isOfFamily(building, family::MedicalCenter)) {
            hasCentre = true;
            break;
        }
    }
    game::GameInstance* game = map->getGame();
    if (!hasCentre && hasIllUnit(map)) {
        tickets->postTicket(game, NeedMedicTicket::getInstance());
    } else {
        tickets->removeTicket(game, NeedMedicTicket::getInstance());
    }
}

void installPlagueHooks()
{
    PlagueHooks hooks;
    hooks.hasPlagueAction = [](game::map::Building* building) {
        return PlagueAction::findActive(building) != nullptr;
    };
    // Adds without looking for a plague already there; hasPlagueAction answers that question
    // beforehand.
    hooks.addPlagueAction = [](game::map::Building* building) {
        building->addAction(new PlagueAction(building));
    };
    hooks.checkPurged = [](game::map::Building* building) {
        if (PlagueAction* plague = PlagueAction::findActive(building)) {
            plague->checkPurged();
        }
    };
    hooks.refreshMedicTicket = [](game::GameInstance* game) {
        if (game) {
            updateNeedMedicTicket(game->getTicketCenter(), game->getMap());
        }
    };
    hooks.makeMedicHealthTask = [](game::map::Unit* unit) -> game::map::UnitTask* {
        return new MedicHealthTask(unit);
    };
    hooks.makeTownieDiesTask = [](game::map::Unit* unit) -> game::map::UnitTask* {
        return new TownieDiesTask(unit);
    };
    setPlagueHooks(hooks);
}

} // namespace varnholt
