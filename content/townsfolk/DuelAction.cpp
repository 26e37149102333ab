/*
 * Drives a one-against-one fight by steering RaidAction's states past the raid phase. An arrival
 * or an update that finds both sides ready moves it to BattleStart, nextRound alternates the
 * strikes until a side has nobody present, and onFinished removes the battleground. States without
 * special handling here go on to RaidAction.
 */
#include "content/townsfolk/DuelAction.h"

#include "content/townsfolk/RaidFx.h"
#include "content/townsfolk/RaidTickets.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"

namespace varnholt {

bool DuelAction::update(float dt)
{
    checkPartiesLeft();
    if (m_state == New) {
        if (m_attackers.isReady() && m_defenders.isReady()) {
            changeState(BattleStart, BattleStartTime);
        }
        // Applied in the update that starts the fight as well: a fight that starts as the time
        // runs out is called off.
        m_meetTimer -= dt;
        // With updates of 0.5 s the timer reaches zero in the fourth one.
        if (m_meetTimer <= 0.0f && m_state != Cancelled) {
            changeState(Cancelled);
        }
        return false;
    }
    if (m_state == Raiding) {
        changeState(Succeeded);
        return false;
    }
    return RaidAction::update(dt);
}

void DuelAction::onStateChanged(int state)
{
    if (state == Raiding || state == BattleStart) {
        postHeldTicket(RaidBattleInProgressTicket::getInstance());
        return;
    }
    RaidAction::onStateChanged(state);
}

void DuelAction::onUnitArrived(game::map::Unit*, RaidParty&)
{
    // The state check keeps a late arrival from restarting a battle that is already under way.
    if ((m_state == New || m_state == Waiting) && m_attackers.isReady() && m_defenders.isReady()) {
        changeState(BattleStart, BattleStartTime);
    }
}

void DuelAction::onUnitLeft(game::map::Unit*, RaidParty& party)
{
    if (&party == &m_attackers && m_attackers.isEmpty()) {
        changeState(Cancelled);
    }
    if (m_attackers.isEmpty() || m_defenders.isEmpty()) {
        changeState(Cancelled);
    }
}

void DuelAction::nextRound()
{
    // The attackers are checked first, so a round that leaves nobody on either side counts as
    // Defeated.
    if (m_attackers.present.empty()) {
        changeState(Defeated);
    } else if (!m_defenders.present.empty()) {
        m_strikingSide = m_strikingSide == 1 ? 2 : 1;
        changeState(StrikePending, StrikePendingTime);
    } else {
        changeState(Succeeded);
    }
}

void DuelAction::onFinished()
{
    game::map::Building* building = getBuilding();
    const game::map::BuildingClass* battleGround = getRaidBuildingClasses().battleGround;
    // A duel held at a building of another class leaves that building standing.
    if (!building || !battleGround || building->getBuildingClass() != battleGround) {
        return;
    }
    game::map::TileMap* map = building->getMap();
    if (map) {
        map->releaseLater(building);
        map->removeObject(building);
    }
}

} // namespace varnholt
