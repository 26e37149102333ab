/*
 * Takes a unit out of the town after a short pose and brings the notices and counts that depended
 * on it up to date. update drives two states: an idle unit is frozen, and a frozen one counts down
 * until leave does the removal. leave collects what it needs from the unit first, then removes it,
 * then deals with the workplace, the player's notices and the population count.
 */
#include "content/townsfolk/LeaveTownTask.h"

#include "content/townsfolk/BasicTownieController.h"
#include "content/townsfolk/IllnessTickets.h"
#include "framework/l10n/Localization.h"
#include "game/eco/SaveChunkReading.h"
#include "game/instance/GameInstance.h"
#include "game/instance/TicketCenter.h"
#include "game/instance/VarnholtGameInstance.h"
#include "game/quests/AchievementCounters.h"
#include "game/world/Building.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "platform/chunks/DataChunk.h"

namespace varnholt {

using game::map::Unit;

namespace {
constexpr int LeftTownWarningKind = 3;
} // namespace

UnitHomelessLeftTownTicket::UnitHomelessLeftTownTicket()
    : BuildingTicket(LeftTownWarningKind, "unit_left_town", "T_GAME_TICKET_WORKERLEFT")
{
    // Nobody withdraws the notice (the unit that left is gone): it expires like a transient one.
    types = TicketTypes::DefaultTransient;
}

std::shared_ptr<game::TicketInfo> UnitHomelessLeftTownTicket::getInstance()
{
    static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<UnitHomelessLeftTownTicket>();
    return instance;
}

std::string UnitHomelessLeftTownTicket::getText() const
{
    return qvutil::Localization::getTextRef("T_GAME_TICKET_WORKERLEFT");
}

LeaveTownTask::LeaveTownTask() : UnitTask(TypeName, nullptr, Priority) {}

LeaveTownTask::LeaveTownTask(Unit* unit, float wait) : UnitTask(TypeName, unit, Priority), m_wait(wait) {}

int LeaveTownTask::update(float dt)
{
    Unit* unit = getUnit();
    // Freezing sets the wait to LeaveWait, so the constructor's wait only counts for a unit that
    // is already frozen. The countdown below runs in the same call: with dt 0.1 the first update
    // leaves 0.4 of the 0.5 seconds.
    if (unit->getState() == Unit::StateIdle && unit->getMap()) {
        unit->setState(Unit::StateFrozen);
        m_wait = LeaveWait;
    }
    if (unit->getState() == Unit::StateFrozen && unit->getMap()) {
        m_wait -= dt;
        if (m_wait <= 0.0f) {
            leave(unit);
            return Done;
        }
    }
    return Running;
}

void LeaveTownTask::leave(Unit* unit)
{
    game::map::TileMap* map = unit->getMap();
    game::GameInstance* game = unit->getGame();
    // Counted before the removal, to be compared with the count afterwards. Map, game, home and
    // workplace are also fetched now, while the unit is still on the map.
    const int inhabitants = map->countInhabitants();
    game::map::Building* home = unit->getHome();
    game::map::Building* workplace = unit->getWorkplace();
    const PlagueHooks& plague = getPlagueHooks();
    // Both hooks are optional and are tested before they are called.
    if (home && plague.hasPlagueAction && plague.hasPlagueAction(home) && plague.checkPurged) {
        plague.checkPurged(home);
    }
    map->releaseLater(unit);
    map->removeObject(unit);
    game::TicketCenter* tickets = game ? game->getTicketCenter() : nullptr;
    // A unit that lives where it works leaves no vacancy notice, and the illness notice there
    // isn't touched either.
    if (workplace && workplace != home && tickets) {
        tickets->postTicket(workplace, game::map::BuildingHasNoWorkerTicket::getInstance());
        bool illWorker = false;
        for (const Unit* worker : workplace->getWorkers()) {
            const BasicTownieController* controller = getTownieController(worker);
            // The leaving unit is skipped by address, so its own illness can't keep the notice up.
            // With two ill workers, the one who stays keeps it posted; it goes once no other
            // worker is ill.
            illWorker = illWorker || (worker != unit && controller && controller->isIll());
        }
        if (!illWorker) {
            tickets->removeTicket(workplace, BuildingHasInfectedWorkerTicket::getInstance());
        }
    }
    // The unit is released: a ticket it sent would outlive it, so the notice has no sender.
    if (tickets) {
        tickets->postTicket(nullptr, UnitHomelessLeftTownTicket::getInstance());
    }
    // The cast also gives null when there is no game, so this step needs no check of its own.
    if (auto* product = dynamic_cast<VarnholtGameInstance*>(game)) {
        product->updateHomelessTicket();
    }
    const int remaining = map->countInhabitants();
    // Reported only when the removal changed the count: 12 before and 11 after reports 11.
    if (remaining != inhabitants) {
        achievements::updatePopulation(remaining);
    }
}

void LeaveTownTask::write(game::DataChunk& chunk, game::map::TileMapSerializingContext& context)
{
    chunk.writeString(getSerialTypeName());
    chunk.write32(getPriority());
}

// Only the priority is restored. The wait keeps its default, so a unit loaded in the frozen state
// stands for the full LeaveWait again.
void LeaveTownTask::read(game::DataChunk& chunk, game::map::TileMapDeSerializingContext& context)
{
    float priority = Priority;
    game::eco::readSavedFloat(chunk, priority, -game::eco::MaxSavedValue, game::eco::MaxSavedValue);
    setPriority(priority);
}

} // namespace varnholt
