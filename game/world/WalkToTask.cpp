/*
 * Walks a unit to a fixed tile and calls onArrived or onFailed for derived tasks to act on. While
 * the unit is idle, update asks findWay, which either finds it on the tile or starts a search
 * whose callback sets it walking. A search without a usable path fails the task at once, with no
 * retry.
 */
#include "game/world/WalkToTask.h"

#include "game/eco/SaveChunkReading.h"
#include "game/world/FindPathTo.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/pathfinding/PathFinder.h"
#include "platform/chunks/DataChunk.h"

namespace game::map {

WalkToTask::WalkToTask(std::string serialTypeName, Unit* unit, int targetX, int targetY)
    : UnitTask(std::move(serialTypeName), unit, 0.0f), m_targetX(targetX), m_targetY(targetY)
{
}

int WalkToTask::update(float dt)
{
    Unit* unit = getUnit();
    if (unit->getState() == Unit::StateIdle) {
        if (m_phase == PhaseNew) {
            m_phase = PhaseWalking;
        }
        if (m_phase == PhaseWalking) {
            // Asked again after each walk, so a partial path leads to a new search from where it
            // ended.
            const int answer = findWay();
            if (answer == 1) {
                onFailed();
                m_phase = PhaseFailed;
            } else if (answer == 2) {
                // The phase is set after the hook and overwrites any phase the hook sets. The same
                // holds for onFailed.
                onArrived();
                m_phase = PhaseArrived;
            }
        } else if (m_phase == PhaseArrived) {
            // Done waits for another idle update, so an action that onArrived starts on the unit
            // can finish first.
            m_phase = PhaseDone;
        }
    }
    return m_phase == PhaseDone || m_phase == PhaseFailed ? Done : Running;
}

int WalkToTask::findWay()
{
    Unit* unit = getUnit();
    TileMap* map = unit->getMap();
    auto goal = std::make_shared<FindPathTo>(Coordinate(m_targetX, m_targetY),
                                             unit->getPathFlags() | PathFlags::Default);
    goal->task = this;
    if (!map) {
        return 1;
    }
    if (pathfinding::PathFinder::isGoalAt(*map, Coordinate(unit->getTileX(), unit->getTileY()), *goal)) {
        return 2;
    }
    findPath(goal, [this](PathFinderResult result, const Path* path) {
        if ((result == PathFound || result == PathPartial) && path) {
            getUnit()->followPath(*path);
        } else {
            onFailed();
            m_phase = PhaseFailed;
        }
    });
    return 0;
}

// Read starts at the target, so the type name must be consumed before it.
void WalkToTask::write(DataChunk& chunk, TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(m_targetX);
    chunk.write32(m_targetY);
    chunk.write8(static_cast<std::uint8_t>(m_flagA ? 1 : 0));
    chunk.write8(static_cast<std::uint8_t>(m_done ? 1 : 0));
}

void WalkToTask::read(DataChunk& chunk, TileMapDeSerializingContext& context)
{
    chunk.read32(m_targetX);
    chunk.read32(m_targetY);
    std::uint8_t flag = 0;
    std::uint8_t done = 0;
    chunk.read8(flag);
    chunk.read8(done);
    m_flagA = flag != 0;
    m_done = done != 0;
    // A task saved as done loads as failed, so its first update returns Done without calling
    // onFailed. Any other walk starts again from the unit's current tile.
    m_phase = m_done ? PhaseFailed : PhaseNew;
}

} // namespace game::map
