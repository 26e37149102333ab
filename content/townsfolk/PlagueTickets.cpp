/*
 * Supplies the plague's two notices as shared objects. Each getInstance builds its own on the
 * first call and returns the same pointer afterwards, so posting and withdrawing refer to one
 * object.
 */
#include "content/townsfolk/PlagueTickets.h"

namespace varnholt {

NeedMedicTicket::NeedMedicTicket() : BuildingTicket(0, "missing_medicus", "T_GAME_TICKET_PLAGUE_NOMEDICUS") {}

std::shared_ptr<game::TicketInfo> NeedMedicTicket::getInstance()
{
    static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<NeedMedicTicket>();
    return instance;
}

UnitDiedTicket::UnitDiedTicket() : BuildingTicket(0, "plague_left", "T_GAME_TICKET_PLAGUE_DEATH_HOMELESS") {}

std::shared_ptr<game::TicketInfo> UnitDiedTicket::getInstance()
{
    static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<UnitDiedTicket>();
    return instance;
}

} // namespace varnholt
