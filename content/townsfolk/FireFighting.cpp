/*
 * Sends firefighters from their station to burning buildings. findFireSlots tells which fires a
 * unit may take on, and makeUrgentTask creates a VisitFireTask when there is one. The task is a
 * state machine on m_fireStage that moves on only while the unit is idle: up to stage 2 it gets
 * water through the inherited pick-up, in 3 it finds and approaches a slot, in 4 it throws, and 5
 * or 6 end it. A throw that empties the hands while the fire still burns goes back to stage 1.
 */
#include "content/townsfolk/FireFighting.h"

#include "content/townsfolk/FireAction.h"
#include "content/townsfolk/ServiceUnits.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/BuildingTickets.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"
#include "platform/chunks/GameExceptions.h"

#include <algorithm>
#include <set>

using game::map::Building;
using game::map::Unit;
using game::map::VisitorSlot;

// A fire at progress 0.2 adds 40 and one at 0.8 adds 10; a building without an active fire counts
// as progress 0 and adds the full 50.
FindFire::FindFire(std::vector<VisitorSlot*> candidates, int pathFlags)
    : FindCostedBuildingSlot(std::move(candidates), pathFlags, [](const Building* building) {
          const varnholt::FireAction* fire = varnholt::FireAction::findActive(building);
          return (1.0f - (fire ? fire->progress : 0.0f)) * 50.0f;
      })
{
}

namespace varnholt {

// ---- The job ----

std::vector<VisitorSlot*> FirefighterUnit::findFireSlots(Unit* unit)
{
    // A unit without a workplace or a map gets an empty list, which the callers treat as no fire.
    Building* station = unit ? unit->getWorkplace() : nullptr;
    game::map::TileMap* map = unit ? unit->getMap() : nullptr;
    if (!station || !map) {
        return {};
    }
    const int range = static_cast<int>(station->getBuildingClass()->getInfluenceRange(station));
    // A fire in the station itself comes before the others and is returned alone, without the
    // range, visitor, queue and targeted tests. If the station has no such slot, the normal search
    // goes on.
    if (FireAction::findActive(station)) {
        if (VisitorSlot* own = carpenterSlotOf(station)) {
            return {own};
        }
    }
    // One pass over the units: the buildings other firefighters already fight.
    std::set<const Building*> targeted;
    for (Unit* other : map->getUnits()) {
        // The unit's own target must not count as taken, or it would be shut out from the fire it
        // is already fighting.
        if (other == unit) {
            continue;
        }
        auto* task = dynamic_cast<VisitFireTask*>(other->getCurrentTask());
        // A task that has not found its fire yet has no target and so reserves nothing.
        if (task && task->getTargetSlot()) {
            targeted.insert(task->getTargetSlot()->getBuilding());
        }
    }
    std::vector<VisitorSlot*> slots;
    for (Building* building : map->getBuildings()) {
        if (!FireAction::findActive(building) ||
            !station->isAreaInRadius(game::map::Coordinate(building->getTileX(), building->getTileY()),
                                     building->getWidth(), building->getHeight(), range)) {
            continue;
        }
        VisitorSlot* slot = carpenterSlotOf(building);
        // A slot held by this same unit stays eligible; one held by another visitor does not.
        if (!slot || (slot->getVisitor() && slot->getVisitor() != unit) || !isFirstInQueue(slot, unit) ||
            targeted.count(building)) {
            continue;
        }
        slots.push_back(slot);
    }
    return slots;
}

game::map::UnitTask* FirefighterUnit::makeUrgentTask(Unit* unit)
{
    // Tested before the search, because findFireSlots walks over the units and buildings of the
    // map. A unit in one of these states is not called away.
    const int state = unit->getState();
    if (state == Unit::StateVisibleWork || state == Unit::StateHiddenWork ||
        state == Unit::StateHiddenAction) {
        return nullptr;
    }
    // The list only answers whether there is a fire. The task searches again once it has water,
    // since the fires may have changed by then.
    if (findFireSlots(unit).empty()) {
        return nullptr;
    }
    return new VisitFireTask(unit);
}

bool FirefighterUnit::handlesTicket(const game::TicketEntry& entry)
{
    // Without a water resource no ticket is handled; otherwise the entry must carry the shared
    // ticket instance for water.
    const game::eco::Resource* water = game::eco::Resource::findByName("water");
    return water && entry.ticket == game::map::BuildingRequiresResourceTicket::getInstance(water);
}

// ---- The task ----

VisitFireTask::VisitFireTask() : PickUpTask(TypeName) {}

// The amount of 1.0 matches what one throw takes in throwWater, so one trip gives one throw.
VisitFireTask::VisitFireTask(Unit* unit)
    : PickUpTask(TypeName, unit, {game::eco::Resource::findByName("water"), 1.0f}, nullptr,
                 game::map::PickUpTask::HarvestFlag, 10.0f)
{
    setPriority(1.0f);
    setSourceHidden(true);
}

// Burning buildings are let in first; the rest follow the pick-up rules, so the same task can
// visit both the water source and the fire.
bool VisitFireTask::canVisit(const Building* building) const
{
    if (FireAction::findActive(building)) {
        return true;
    }
    return PickUpTask::canVisit(building);
}

void VisitFireTask::abort()
{
    UnitTask::abort();
    // An aborted task must not leave the unit carrying the water.
    if (Unit* unit = getUnit()) {
        unit->setCarried({});
    }
}

int VisitFireTask::onObjectRemoved(game::map::MapObject* object)
{
    int answer = PickUpTask::onObjectRemoved(object);
    // The slot belongs to the building, so the pointer is dropped with it. The base class hears of
    // the removal first, but losing the fire's building or the station overrides its answer.
    if (m_targetSlot && object == m_targetSlot->getBuilding()) {
        m_targetSlot = nullptr;
        answer = Failed;
    }
    Unit* unit = getUnit();
    if (unit && object == unit->getWorkplace()) {
        answer = Failed;
    }
    return answer;
}

int VisitFireTask::onPathNotFound(game::map::PathFinderResult result)
{
    // Stages 1 and 2 are the water trip, where the pick-up decides what to do; in other stages a
    // missing path fails the task.
    if (m_fireStage == 1 || m_fireStage == 2) {
        return PickUpTask::onPathNotFound(result);
    }
    return Failed;
}

bool VisitFireTask::startDelivery()
{
    // This is the link from fetching to fighting: the next idle update searches for a fire.
    m_fireStage = 3;
    return false;
}

int VisitFireTask::update(float dt)
{
    Unit* unit = getUnit();
    // Walks and timed work states run to their end before the next stage; dt itself is not used.
    if (!unit || unit->getState() != Unit::StateIdle) {
        return Running;
    }
    switch (m_fireStage) {
    case 0:
        m_fireStage = 1;
        return Running;
    case 1:
        // Restarts the inherited pick-up, which is needed for a second load of water as well as
        // for the first.
        m_phase = 1;
        m_fireStage = 2;
        [[fallthrough]];
    case 2:
        fetchWater();
        return Running;
    case 3:
        // After a refill the target is still set, so the unit returns to the same fire without a
        // new search.
        if (!m_targetSlot) {
            searchFire();
            return Running;
        }
        {
            // The slot is claimed before the walk, so findFireSlots turns other firefighters away
            // from it.
            m_targetSlot->setVisitor(unit);
            unit->setVisitorSlot(m_targetSlot);
            int code = 0;
            if (unit->goToVisitorSlot(m_targetSlot, this, &code)) {
                m_fireStage = 4;
            } else if (code <= 2 && ++m_retries > 3) {
                m_fireStage = 6;
            }
        }
        return Running;
    case 4:
        throwWater();
        return Running;
    // Stages 5 and 6 end alike: leftover water is dropped and the unit is left idle.
    default:
        unit->setCarried({});
        unit->setState(Unit::StateIdle);
        return Done;
    }
}

void VisitFireTask::fetchWater()
{
    Unit* unit = getUnit();
    Building* station = unit->getWorkplace();
    bool atStation = false;
    if (station) {
        const std::vector<game::map::Coordinate> access = station->getAccessTiles();
        const game::map::Coordinate here(unit->getTileX(), unit->getTileY());
        atStation = std::any_of(access.begin(), access.end(), [&](const game::map::Coordinate& c) {
            return c.x == here.x && c.y == here.y;
        });
    }
    if (m_phase == 4 && !atStation) {
        // No source: wait, and end without walking back to complain.
        unit->changeState(Unit::StateNoPath, 5.0f);
        m_fireStage = 6;
        return;
    }
    const int answer = PickUpTask::update(0.0f);
    // Even a successful end of the pick-up ends the task here. The way on to the fire is
    // startDelivery setting stage 3 while the answer stays Running.
    if (answer != Running) {
        m_fireStage = 6;
    }
}

void VisitFireTask::searchFire()
{
    // The answer comes through the callback, so idle updates in between must not start a second
    // search.
    if (m_searching) {
        return;
    }
    Unit* unit = getUnit();
    std::vector<VisitorSlot*> slots = FirefighterUnit::findFireSlots(unit);
    if (slots.empty() || !unit->getMap()) {
        m_fireStage = 6;
        unit->setCarried({});
        return;
    }
    auto goal =
        std::make_shared<FindFire>(std::move(slots), unit->getPathFlags() | game::map::PathFlags::Default);
    goal->task = this;
    goal->minDistance = 1;
    // Set before findPath, because the callback clears it and may not be overwritten afterwards.
    m_searching = true;
    findPath(goal, [this, goal](game::map::PathFinderResult result, const game::map::Path* path) {
        m_searching = false;
        Unit* self = getUnit();
        // The captured goal stays alive until the answer, as its target names the slot. A partial
        // path is good enough: stage 3 then walks the rest with goToVisitorSlot.
        if ((result == game::map::PathFound || result == game::map::PathPartial) && goal->target) {
            m_targetSlot = static_cast<VisitorSlot*>(goal->target);
            if (path) {
                self->followPath(*path);
            }
            return;
        }
        m_fireStage = 6;
        self->setCarried({});
    });
}

void VisitFireTask::throwWater()
{
    Unit* unit = getUnit();
    Building* building = m_targetSlot ? m_targetSlot->getBuilding() : nullptr;
    if (!building || !building->getMap()) {
        m_fireStage = 6;
        return;
    }
    FireAction* fire = FireAction::findActive(building);
    // The fire went out before the throw, so the task ends without using the water.
    if (!fire) {
        m_fireStage = 5;
        return;
    }
    game::eco::ResourceAmount carried = unit->getCarried();
    carried.amount -= 1.0f;
    unit->setCarried(carried);
    const int column = static_cast<int>(unit->getX() + 0.5f);
    // For a building at column 10 with width 3, the unit turns when its rounded column is below
    // 12.
    if (column < static_cast<int>(building->getX() + 0.5f) + building->getWidth() - 1) {
        unit->setDirection(7);
    }
    unit->setActionName("firefight");
    unit->changeState(Unit::StateVisibleWork, 5.0f);
    game::GameInstance* game = unit->getGame();
    const float effect =
        game && game->getModifiers() ? game->getModifiers()->getValue("mod_event_fire_water_effect") : 1.0f;
    // With an effect of 1 a throw takes 0.5, with 2 it takes 1.0. The fire's state is read only
    // afterwards, so this throw can be the one that ends it.
    fire->extinguish(0.5f * effect, "firefighter");
    const game::eco::Resource* water = game::eco::Resource::findByName("water");
    if (fire->state == FireAction::Extinguished) {
        m_fireStage = 5;
    } else if (carried.resource != water || carried.amount <= 0.0f) {
        // The hands are empty but the fire burns on: the target is kept and the water trip starts
        // over once the work state has passed.
        unit->setCarried({});
        m_fireStage = 1;
    }
}

void VisitFireTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    PickUpTask::write(chunk, context);
    chunk.write32(static_cast<std::int32_t>(m_fireStage));
    Building* building = m_targetSlot ? m_targetSlot->getBuilding() : nullptr;
    chunk.write16(context.getReference(building));
    std::uint16_t index = 0;
    if (building) {
        const std::vector<VisitorSlot*>& slots = building->getVisitorSlots();
        const auto it = std::find(slots.begin(), slots.end(), m_targetSlot);
        // The slot is saved as its position in the building's list, since a pointer means nothing
        // after loading.
        index = it == slots.end() ? NoSlot : static_cast<std::uint16_t>(it - slots.begin());
    }
    chunk.write16(index);
}

void VisitFireTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    PickUpTask::read(chunk, context);
    std::int32_t stage = 0;
    std::uint16_t reference = 0;
    std::uint16_t index = 0;
    chunk.read32(stage);
    chunk.read16(reference);
    chunk.read16(index);
    // An unknown stage becomes 6, so the task ends at the next idle update.
    m_fireStage = stage >= 0 && stage <= 6 ? stage : 6;
    m_targetSlot = nullptr;
    Building* building = context.getBuilding(reference);
    if (!building || index == NoSlot) {
        // A slot that left its building was saved as 0xFFFF: the task has no target then.
        return;
    }
    const std::vector<VisitorSlot*>& slots = building->getVisitorSlots();
    // An index past the list cannot name a slot, so loading stops here instead of reading beyond
    // the vector.
    if (index >= slots.size()) {
        throw game::RecordReadException("visit_fire: visitor slot index beyond the building's slots");
    }
    m_targetSlot = slots[index];
}

} // namespace varnholt
