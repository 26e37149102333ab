/*
 * Decides what a bandit does next and keeps the state on which that depends. While it sneaks,
 * chooseTask looks for a building that suits its intention; in the other states it gives out only
 * the flight to the flee tile. Changes during play pass through setBanditState, which also
 * withdraws the unit's ticket and shows the dazed effect. Loading sets the state byte directly, so
 * onGameResumed has to apply those effects afterwards.
 */
#include "content/townsfolk/BanditController.h"

#include "content/townsfolk/BanditTasks.h"
#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/RaidTickets.h"
#include "content/townsfolk/TaskCandidates.h"
#include "content/townsfolk/TownieUnitClassT.h"
#include "content/townsfolk/TownsfolkHooks.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/world/Building.h"
#include "game/world/RandomSource.h"
#include "game/world/TileMap.h"
#include "game/world/TileMapSerializing.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

#include <array>
#include <utility>

namespace varnholt {

using game::map::Unit;

namespace {

constexpr int SneakingPathFlags = game::map::PathFlags::CrossBlockedBuildings;
constexpr int LeavingPathFlags =
    game::map::PathFlags::CrossBlockedBuildings | game::map::PathFlags::IgnorePlayAreaAtDestination;

// (weight, intention): looting is ten times as likely as laying a fire.
const std::array<std::pair<float, int>, 2>& intentionTable()
{
    static const std::array<std::pair<float, int>, 2> table{
        {{1.0f, BanditController::IntentionFire}, {10.0f, BanditController::IntentionLoot}}};
    return table;
}

} // namespace

BanditController::BanditController() : UnitController(TypeName)
{
    const game::drawables::UnitSkin* skin = nullptr;
    if (TownsfolkPresentation* presentation = getTownsfolkPresentation()) {
        skin = presentation->findSkin(SkinFile);
    }
    setSkin(skin);
    game::map::UnitAttributes attributes = getAttributes();
    attributes.merge(makeBodyAttributes("bandit"));
    setSkinAndAttributes(skin, attributes);
}

BanditController* BanditController::of(const Unit* unit)
{
    return unit ? dynamic_cast<BanditController*>(unit->getController()) : nullptr;
}

int BanditController::getPathFlags()
{
    // A bandit with a camp keeps the sneaking flags even while it flees. If the camp goes,
    // onObjectReleased clears the pointer, and a bandit that no longer sneaks gets the leaving
    // flags from then on.
    return m_banditState != Sneaking && !m_homeCamp ? LeavingPathFlags : SneakingPathFlags;
}

void BanditController::onGameResumed(Unit* unit)
{
    setBanditState(unit, m_banditState);
}

void BanditController::onObjectReleased(Unit* unit, game::map::MapObject* object)
{
    if (object && object == m_homeCamp) {
        // Left in place, the pointer would outlive the camp, and write would still ask for a
        // reference to it. The flee tile stays as it was.
        m_homeCamp = nullptr;
    }
}

void BanditController::onRaidHook(Unit* unit)
{
    // A second hit must not start the dazed effect again.
    if (m_banditState != KnockedOut) {
        setBanditState(unit, KnockedOut);
    }
}

void BanditController::setBanditState(Unit* unit, std::uint8_t state)
{
    // The state is stored even without a unit; only the ticket and the effect need one.
    m_banditState = state;
    if (!unit) {
        return;
    }
    if (state != Sneaking && unit->getMap()) {
        game::GameInstance* game = unit->getGame();
        if (game && game->getTicketCenter()) {
            game->getTicketCenter()->removeTicket(unit, BanditDiscoveredTicket::getInstance());
        }
    }
    if (state == KnockedOut) {
        showDazedEffect(unit);
    }
}

int BanditController::drawIntention()
{
    return drawIntention(game::map::nextRandomUInt32());
}

int BanditController::drawIntention(std::uint32_t u)
{
    const auto& table = intentionTable();
    float sum = 0.0f;
    for (const auto& entry : table) {
        sum += entry.first;
    }
    // r = u x 2^-32 x sum, in double precision so that the largest draws stay below the sum.
    double r = static_cast<double>(u) / 4294967296.0 * static_cast<double>(sum);
    // Takes the weights off r in turn until it is no longer above 0. With the sum 11, a draw of
    // 390451572 gives r just below 1 and so fire, while 390451573 gives r just above 1 and so
    // loot.
    for (const auto& entry : table) {
        r -= static_cast<double>(entry.first);
        if (r <= 0.0) {
            return entry.second;
        }
    }
    return table.front().second;
}

game::map::UnitTask* BanditController::chooseTask(Unit* unit)
{
    // Drawn once, then kept and saved, so the bandit does not change its aim from task to task.
    if (m_intention == IntentionNone) {
        m_intention = drawIntention();
    }
    TaskCandidates candidates;
    if (m_banditState != Sneaking) {
        candidates.emplace_back(1.0f, new BanditFleeTask(unit, m_fleeX, m_fleeY));
    } else {
        BanditRaidTask* task = m_intention == IntentionLoot ? new BanditLootBuildingTask(unit)
                                                            : new BanditRaidTask(unit, m_intention);
        if (task->chooseTargetBuilding()) {
            candidates.emplace_back(1.0f, task);
        } else {
            // The task was not handed on, so it is still owned here.
            delete task;
        }
    }
    if (candidates.empty()) {
        // Leaving Sneaking makes the next call give out the flight, so the bandit does not search
        // for a target again.
        setBanditState(unit, Idle);
        return nullptr;
    }
    return takeWeightedCandidate(candidates);
}

void BanditController::write(Unit* unit, game::DataChunk& chunk,
                             game::map::TileMapSerializingContext& context)
{
    UnitController::write(unit, chunk, context);
    chunk.write32(m_fleeX);
    chunk.write32(m_fleeY);
    chunk.writeString(m_targetFilter);
    chunk.write16(context.getReference(m_homeCamp));
    chunk.write32(m_intention);
    chunk.write8(m_banditState);
}

void BanditController::read(Unit* unit, game::DataChunk& chunk,
                            game::map::TileMapDeSerializingContext& context)
{
    // The reads follow the order and widths of write; a field added to one needs the same place in
    // the other.
    UnitController::read(unit, chunk, context);
    chunk.read32(m_fleeX);
    chunk.read32(m_fleeY);
    m_targetFilter = chunk.readString();
    m_homeCamp = game::map::readBuildingRef(chunk, context);
    chunk.read32(m_intention);
    chunk.read8(m_banditState);
}

} // namespace varnholt
