/*
 * Sends a unit to a building, keeps it there for the work time and reports the need it satisfies
 * to the economy. The update method drives the phases and acts only while the unit is idle: it
 * asks chooseTarget, which builds a search goal and hands it to goTo, until the unit stands at the
 * target. Then onArrived starts the timed wait, and the next idle update ends the visit through
 * onVisitDone. Failed searches come back through onPathNotFound, which shares m_phase and
 * m_failures with update and goTo to decide between another try and giving up.
 */
#include "game/world/VisitBuildingTask.h"

#include "game/eco/Economy.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/FindBuilding.h"
#include "game/world/TaskSaveForms.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "game/world/VisitorSlot.h"
#include "game/world/pathfinding/PathFinder.h"
#include "platform/chunks/DataChunk.h"

namespace game::map {

namespace {
// Given to tasks created with a unit. A loaded task starts at 0 and takes its priority from the
// save in read.
constexpr float VisitPriority = -3.0f;
constexpr int FirstVisitSearchSteps = 2000;
} // namespace

VisitBuildingTask::VisitBuildingTask(std::string serialTypeName)
    : UnitTask(std::move(serialTypeName), nullptr, 0.0f)
{
}

VisitBuildingTask::VisitBuildingTask(std::string serialTypeName, Unit* unit)
    : UnitTask(std::move(serialTypeName), unit, VisitPriority)
{
}

VisitBuildingTask::VisitBuildingTask(std::string serialTypeName, Unit* unit, BuildingClass* targetClass)
    : UnitTask(std::move(serialTypeName), unit, VisitPriority), m_targetClass(targetClass)
{
}

VisitBuildingTask::VisitBuildingTask(Unit* unit, BuildingClass* targetClass)
    : VisitBuildingTask("visit_building", unit, targetClass)
{
}

VisitBuildingTask::VisitBuildingTask(Unit* unit, Building* targetBuilding, VisitorSlot* targetSlot)
    : UnitTask("visit_building", unit, VisitPriority), m_targetBuilding(targetBuilding),
      m_targetSlot(targetSlot)
{
}

VisitBuildingTask::VisitBuildingTask(std::string serialTypeName, Unit* unit, Building* targetBuilding)
    : UnitTask(std::move(serialTypeName), unit, VisitPriority), m_targetBuilding(targetBuilding)
{
}

// An empty name turns the need off: onArrived and onVisitFailed then report nothing. The value is
// the full amount, before onArrived scales it by the building's condition.
void VisitBuildingTask::setNeed(const std::string& name, float value)
{
    m_needName = name;
    m_needValue = value;
}

float VisitBuildingTask::conditionRatio(const Building* building)
{
    if (!building) {
        return 0.0f;
    }
    const std::vector<float>& levels = building->getBuildingClass()->getDurabilityLevels();
    const float durability = building->getDurability();
    if (levels.empty()) {
        return durability;
    }
    // The last level is taken as the highest, so the list must be in ascending order. With levels
    // 25, 50 and 100, a durability of 40 gives 0.4 and one of 120 gives 1. At a durability and
    // highest level of 0 the comparison fails, so the result is 1 without a division.
    const float highest = levels.back();
    return durability < highest ? durability / highest : 1.0f;
}

void VisitBuildingTask::consume(Building* building, const std::string& need, float value)
{
    // Without a game or an economy the need is dropped silently, but the task must have a unit.
    if (GameInstance* game = getUnit()->getGame()) {
        if (eco::Economy* economy = game->getEconomy()) {
            economy->consume(getUnit(), building, need, value);
        }
    }
}

int VisitBuildingTask::update(float dt)
{
    Unit* unit = getUnit();
    // A walking or waiting unit is not idle, so the end of its walk or wait is what lets the task
    // take its next step.
    if (unit->getState() == Unit::StateIdle) {
        if (m_phase == PhaseNew) {
            m_phase = PhaseLooking;
        }
        if (m_phase == PhaseLooking) {
            // Asked again at each idle update in this phase. An answer of 0 changes nothing here,
            // so the phase stays as it is, or as a search callback has set it.
            const int answer = chooseTarget();
            if (answer == 1) {
                onVisitFailed(1);
                m_phase = PhaseFailed;
            } else if (answer == 2) {
                // A subclass may answer 2 without having set a target, so the building can be null
                // here and the visit then counts as failed.
                Building* building = m_targetSlot ? m_targetSlot->getBuilding() : m_targetBuilding;
                if (building) {
                    onArrived(building, m_targetSlot);
                    m_phase = PhaseVisiting;
                } else {
                    onVisitFailed(1);
                    m_phase = PhaseDone;
                }
            }
        } else if (m_phase == PhaseVisiting) {
            Building* building =
                m_targetBuilding ? m_targetBuilding : (m_targetSlot ? m_targetSlot->getBuilding() : nullptr);
            onVisitDone(building, m_targetSlot);
            m_phase = PhaseDone;
        }
    }
    return m_phase == PhaseDone || m_phase == PhaseFailed ? Done : Running;
}

int VisitBuildingTask::chooseTarget()
{
    Unit* unit = getUnit();
    const int flags = unit->getPathFlags() | PathFlags::Default;
    std::shared_ptr<PathFinderCallback> goal;
    PathFinderCompletion callback;
    // A slot takes precedence over a building, and a building over a class.
    if (m_targetSlot) {
        // Must come before goTo, which reads the slot back from the unit to admit it on arrival.
        unit->setVisitorSlot(m_targetSlot);
        goal = std::make_shared<FindBuildingSlot>(std::vector<VisitorSlot*>{m_targetSlot}, flags);
    } else if (m_targetBuilding) {
        goal = std::make_shared<FindBuilding>(std::vector<Building*>{m_targetBuilding}, flags);
    } else if (m_targetClass) {
        // The typed pointer is kept so that the callback can read the target. Once
        // m_targetBuilding is set, the next call takes the branch above and heads for that same
        // building instead of searching the class again.
        auto byClass = std::make_shared<FindBuildingByClass>(m_targetClass, flags);
        goal = byClass;
        // The found building is the goal's target.
        callback = [this, byClass](PathFinderResult result, const Path*) {
            if (result == PathFound || result == PathPartial) {
                m_targetBuilding = static_cast<Building*>(byClass->target);
            }
        };
    } else {
        return 1;
    }
    return goTo(goal, callback);
}

int VisitBuildingTask::goTo(const std::shared_ptr<PathFinderCallback>& goal, PathFinderCompletion callback)
{
    Unit* unit = getUnit();
    TileMap* map = unit->getMap();
    if (!map) {
        return 1;
    }
    // A goal that already names a task keeps it.
    if (!goal->task) {
        goal->task = this;
    }
    const Coordinate here(unit->getTileX(), unit->getTileY());
    // Tested before any search, so a unit that has finished its path gets answer 2 here. The
    // callback still runs, with a null path, because a class search learns its building from it.
    if (pathfinding::PathFinder::isGoalAt(*map, here, *goal)) {
        if (callback) {
            callback(PathFound, nullptr);
        }
        const Tile* tile = map->getTile(here.x, here.y);
        VisitorSlot* slot = unit->getVisitorSlot();
        // The unit is admitted only if its tile belongs to its slot's building and the slot is
        // free. Otherwise the answer is still 2, but no admission takes place.
        if (tile && slot && tile->building == slot->getBuilding() && !slot->getVisitor()) {
            tile->building->admitVisitor(unit);
        }
        return 2;
    }
    // Only searches before the first counted failure get this limit. Retries run with the goal's
    // own maxSteps.
    if (m_failures == 0) {
        goal->maxSteps = FirstVisitSearchSteps;
    }
    findPath(goal, [this, callback](PathFinderResult result, const Path* path) {
        // A partial path is followed too. When the unit is idle again, chooseTarget searches on
        // from where it stopped.
        if ((result == PathFound || result == PathPartial) && path) {
            getUnit()->followPath(*path);
        } else {
            onPathNotFound(result);
        }
        if (callback) {
            callback(result, path);
        }
    });
    return 0;
}

void VisitBuildingTask::onArrived(Building* building, VisitorSlot* slot)
{
    // The state change starts the wait. Update does not reach onVisitDone until the unit is idle
    // again.
    getUnit()->changeState(m_hidden ? Unit::StateHiddenWait : Unit::StateVisibleWait, m_workTime);
    if (!m_needName.empty()) {
        consume(building, m_needName, m_needValue * conditionRatio(building));
    }
}

void VisitBuildingTask::onVisitFailed(int result)
{
    // A null building with amount 0 tells the economy that the need went unmet.
    if (!m_needName.empty()) {
        consume(nullptr, m_needName, 0.0f);
    }
}

int VisitBuildingTask::onPathNotFound(PathFinderResult result)
{
    // Once the visit has begun or ended, a late search result must not change the phase or the
    // unit's state.
    if (m_phase >= PhaseVisiting) {
        return Failed;
    }
    // Any result other than PathNone ends the visit at once. Only PathNone is worth a retry.
    if (result != PathNone) {
        onVisitFailed(result);
        m_phase = PhaseFailed;
        return Running;
    }
    // The phase stays at looking, so the idle update after the wait searches again. The first
    // failure waits visibly for 5 seconds, the second shows the no-path state, and the third
    // raises the count to 3 and ends the visit.
    if (m_failures == 0) {
        getUnit()->changeState(Unit::StateVisibleWait, 5.0f);
    } else {
        getUnit()->changeState(Unit::StateNoPath, 5.0f);
    }
    ++m_failures;
    if (m_failures >= 3) {
        onVisitFailed(PathNone);
        m_phase = PhaseFailed;
    }
    return Running;
}

int VisitBuildingTask::onObjectRemoved(MapObject* object)
{
    if (m_targetBuilding && object == m_targetBuilding) {
        m_targetBuilding = nullptr;
        return Failed;
    }
    // A slot is not a map object itself, so it is matched through the building that holds it.
    if (m_targetSlot && object == m_targetSlot->getBuilding()) {
        m_targetSlot = nullptr;
        return Failed;
    }
    return Running;
}

// The fields must keep the order in which read takes them. Read starts at the priority, so the
// type name has to be consumed before it is called. Phase and failure count are not saved.
void VisitBuildingTask::write(DataChunk& chunk, TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
    chunk.write32(m_workTime);
    chunk.write8(static_cast<std::uint8_t>(m_hidden ? 1 : 0));
    chunk.writeString(m_targetClass ? m_targetClass->getId() : std::string());
    chunk.write16(context.getReference(m_targetBuilding));
    // A slot is stored as its building's reference plus its index there, with zeros when there is
    // none.
    chunk.write16(m_targetSlot ? context.getReference(m_targetSlot->getBuilding()) : std::uint16_t(0));
    chunk.write16(m_targetSlot ? visitorSlotIndex(m_targetSlot) : std::uint16_t(0));
    chunk.writeString(m_needName);
    chunk.write32(m_needValue);
}

void VisitBuildingTask::read(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    float priority = 0.0f;
    eco::readSavedFloat(chunk, priority, -eco::MaxSavedValue, eco::MaxSavedValue);
    setPriority(priority);
    eco::readSavedFloat(chunk, m_workTime, -eco::MaxSavedSeconds, eco::MaxSavedSeconds);
    std::uint8_t hidden = 0;
    chunk.read8(hidden);
    m_hidden = hidden != 0;
    m_targetClass = context.findBuildingClass(chunk.readString());
    std::uint16_t building = 0;
    std::uint16_t slotBuilding = 0;
    std::uint16_t slotIndex = 0;
    chunk.read16(building);
    chunk.read16(slotBuilding);
    chunk.read16(slotIndex);
    m_targetBuilding = context.getBuilding(building);
    // An index the building does not list (0xFFFF included) reads as no slot.
    m_targetSlot = visitorSlotAt(context.getBuilding(slotBuilding), slotIndex);
    m_needName = chunk.readString();
    eco::readSavedFloat(chunk, m_needValue, -eco::MaxSavedValue, eco::MaxSavedValue);
    // A visit saved midway starts over: it looks for its target again, and the work time runs from
    // the beginning.
    m_phase = PhaseNew;
    m_failures = 0;
}

} // namespace game::map
