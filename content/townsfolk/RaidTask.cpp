/*
 * Takes a unit through a raid by phases: the visit walks it to the building, onArrived joins the
 * raid there or creates one, and update then waits until onRaidResult ends the task. The link
 * m_raid is set on joining, by an earlier announce or after loading, and is cleared when the raid
 * reports, the visit fails or the building is removed. The variants decide through canStartRaid
 * and accepts which raids they take part in.
 */
#include "content/townsfolk/RaidTask.h"

#include "content/townsfolk/GuardUnit.h"
#include "content/townsfolk/RaidAction.h"
#include "game/world/Building.h"
#include "game/world/Unit.h"
#include "game/world/UnitController.h"
#include "game/world/VisitorSlot.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

namespace {
constexpr float GiveUpPause = 0.5f;
constexpr float WaitingPose = 1.0f;
} // namespace

RaidTask::RaidTask(std::string serialTypeName, game::map::Unit* unit, game::map::Building* target, int kind)
    : VisitBuildingTask(std::move(serialTypeName), unit, target), m_kind(kind)
{
}

std::string RaidTask::sideOf(const game::map::Unit* unit)
{
    return unit && unit->getController() ? unit->getController()->getDefaultName() : std::string();
}

game::map::Building* RaidTask::targetOrSlotBuilding() const
{
    return m_targetSlot ? m_targetSlot->getBuilding() : m_targetBuilding;
}

// The task ends one update later: the update that gives up still returns Running, and the next one
// finds GaveUp and returns Done.
void RaidTask::giveUp()
{
    m_raidPhase = GaveUp;
    getUnit()->changeState(game::map::Unit::StateVisibleWait, GiveUpPause);
}

int RaidTask::update(float dt)
{
    switch (m_raidPhase) {
    case OnTheWay:
        // The phase is tested again because onArrived may have changed it during the visit; only a
        // visit that ends still OnTheWay counts as given up. The visit's own Done is never passed
        // on, since the task outlives the walk.
        if (VisitBuildingTask::update(dt) == Done && m_raidPhase == OnTheWay) {
            giveUp();
        }
        return Running;
    case Joined:
        // A raid that ended while the game was away (the saved raid no longer lists the unit)
        // has nothing more to tell.
        if (!m_raid) {
            m_raidPhase = RaidOver;
            return Done;
        }
        // A unit that falls idle is put back into the hidden wait, as often as needed until the
        // result comes.
        if (getUnit()->getState() == game::map::Unit::StateIdle) {
            getUnit()->changeState(game::map::Unit::StateHiddenWait, WaitingPose);
        }
        return Running;
    case RaidOver:
    case GaveUp:
        return Done;
    default:
        return Running;
    }
}

bool RaidTask::canVisit(const game::map::Building* building) const
{
    if (!building) {
        return false;
    }
    auto* target = const_cast<game::map::Building*>(building);
    // An existing raid is judged by accepts alone; canStartRaid is asked only where there is none.
    if (RaidAction* raid = RaidAction::findRaidAction(building)) {
        return accepts(target, raid);
    }
    return canStartRaid(target);
}

int RaidTask::onObjectRemoved(game::map::MapObject* object)
{
    // The raid is asked for its building here, so it must still exist at this point; afterwards
    // the link would be stale and is dropped.
    if (m_raid && object == m_raid->getBuilding()) {
        m_raid = nullptr;
        return Failed;
    }
    return VisitBuildingTask::onObjectRemoved(object);
}

void RaidTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    VisitBuildingTask::write(chunk, context);
    chunk.write32(static_cast<std::int32_t>(m_raidPhase));
    chunk.write32(static_cast<std::int32_t>(m_kind));
}

void RaidTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    VisitBuildingTask::read(chunk, context);
    std::int32_t phase = 0;
    std::int32_t kind = 0;
    // Phase and kind must be read in the order in which write stores them, after the visit's
    // record.
    chunk.read32(phase);
    chunk.read32(kind);
    m_raidPhase = phase;
    m_kind = kind;
    // The link is not saved. A variant has to find the raid again after this call, or a Joined
    // task ends at its next update.
    m_raid = nullptr;
}

void RaidTask::onArrived(game::map::Building* building, game::map::VisitorSlot* slot)
{
    VisitBuildingTask::onArrived(building, slot);
    game::map::Unit* unit = getUnit();
    const std::string side = sideOf(unit);
    RaidAction* raid = RaidAction::findRaidAction(building);
    if (!raid) {
        if (!canStartRaid(building)) {
            giveUp();
            return;
        }
        raid = new RaidAction(m_kind, building);
        building->addAction(raid);
        // The hook runs before the unit joins, so it sees the new raid without this unit in it.
        onRaidCreated(building, raid);
    } else if (!accepts(building, raid) || raid->partyIndexFor(side, unit) == 0) {
        giveUp();
        return;
    }
    // Phase and link are set before join, so that a result reported from within that call would
    // not be overwritten. The later lines use the local pointer for the same reason.
    m_raidPhase = Joined;
    m_raid = raid;
    const int party = raid->join(side, unit);
    onJoined(building, raid, party);
}

void RaidTask::onVisitFailed(int result)
{
    VisitBuildingTask::onVisitFailed(result);
    // A unit that was announced but never arrived must be taken off the raid, which would
    // otherwise go on waiting for it.
    if (RaidAction* raid = m_raid) {
        raid->removeUnit(getUnit());
        m_raid = nullptr;
    }
}

void RaidTask::onRaidResult(RaidAction*, int result)
{
    switch (result) {
    case Won:
        onWon();
        break;
    case Lost:
        onLost();
        break;
    case Dropped:
        onDropped();
        break;
    default:
        break;
    }
    // Changed only after the hook, which can therefore still read the raid and the Joined phase.
    // An unknown result calls no hook but ends the task all the same.
    m_raidPhase = RaidOver;
    m_raid = nullptr;
}

bool RaidTask::announce()
{
    if (m_raid) {
        return false;
    }
    game::map::Building* building = targetOrSlotBuilding();
    RaidAction* raid = building ? RaidAction::findRaidAction(building) : nullptr;
    if (!raid || !accepts(building, raid)) {
        return false;
    }
    const std::string side = sideOf(getUnit());
    // The first call only asks for a party, the second enters the unit. Once the link is set,
    // canAbort returns false although the phase is still OnTheWay.
    if (raid->partyIndexFor(side, getUnit()) == 0 || raid->announce(side, getUnit()) == 0) {
        return false;
    }
    m_raid = raid;
    return true;
}

void RaidTask::relinkRaid()
{
    game::map::Building* building = targetOrSlotBuilding();
    RaidAction* raid = building ? RaidAction::findRaidAction(building) : nullptr;
    // When the raid does not list the unit, the link is left as it was, which is null straight
    // after loading.
    if (raid && raid->findPartyOf(getUnit()) != 0) {
        m_raid = raid;
    }
}

JoinRaidTask::JoinRaidTask(std::string serialTypeName, game::map::Unit* unit, game::map::Building* target)
    : RaidTask(std::move(serialTypeName), unit, target, 0)
{
    setWorkTime(WorkTime);
}

bool JoinRaidTask::canVisit(const game::map::Building* building) const
{
    return building && building == targetOrSlotBuilding();
}

bool JoinRaidTask::canStartRaid(game::map::Building* building) const
{
    RaidAction* raid = RaidAction::findRaidAction(building);
    return !raid || accepts(building, raid);
}

bool JoinRaidTask::accepts(game::map::Building* building, RaidAction* raid) const
{
    return building && building == targetOrSlotBuilding() && raid && raid->getBuilding() == building;
}

void JoinRaidTask::onLost()
{
    if (game::map::UnitController* controller = getUnit()->getController()) {
        controller->onRaidHook(getUnit());
    }
}

void JoinRaidTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    RaidTask::read(chunk, context);
    // Has to follow the base read, which clears the link.
    relinkRaid();
}

void GuardJoinRaidTask::onStart()
{
    GuardUnit::startCharge(getUnit());
}

void GuardJoinRaidTask::onFinished()
{
    GuardUnit::endCharge(getUnit());
}

void GuardJoinRaidTask::abort()
{
    // The charge is ended here as well as in onFinished, so that an aborted guard does not keep
    // charging.
    GuardUnit::endCharge(getUnit());
    JoinRaidTask::abort();
}

} // namespace varnholt
