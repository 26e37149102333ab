/*
 * Defines two warning notices about illness that differ in name and text key, each handed out as
 * one shared object.
 */
#include "content/townsfolk/IllnessTickets.h"

namespace varnholt {

namespace {
constexpr int WarningKind = 3;
} // namespace

TowniesInfectedTicket::TowniesInfectedTicket() : BuildingTicket(WarningKind, "plague", "T_GAME_TICKET_PLAGUE")
{
}

std::shared_ptr<game::TicketInfo> TowniesInfectedTicket::getInstance()
{
    // The local static is built once, on the first call, so code that posts the notice and code
    // that removes it name the same object.
    static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<TowniesInfectedTicket>();
    return instance;
}

BuildingHasInfectedWorkerTicket::BuildingHasInfectedWorkerTicket()
    : BuildingTicket(WarningKind, "infected_building", "T_GAME_TICKET_SICK_WORKER_BUILDING")
{
}

std::shared_ptr<game::TicketInfo> BuildingHasInfectedWorkerTicket::getInstance()
{
    static const std::shared_ptr<game::TicketInfo> instance =
        std::make_shared<BuildingHasInfectedWorkerTicket>();
    return instance;
}

} // namespace varnholt
