/*
 * Builds the two fire notices, which differ in their ticket name and text key.
 */
#include "content/townsfolk/FireTickets.h"

namespace varnholt {

BuildingSmoulderingTicket::BuildingSmoulderingTicket()
    : BuildingTicket(0, "smouldering", "T_NOTIFICATION_BUILDING_SMOLDERING")
{
}

std::shared_ptr<game::TicketInfo> BuildingSmoulderingTicket::getInstance()
{
    // C++ initialises a local static once even if threads race here, and later calls return the
    // same pointer, so tickets can be compared by identity.
    static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<BuildingSmoulderingTicket>();
    return instance;
}

BuildingOnFireTicket::BuildingOnFireTicket() : BuildingTicket(0, "burning", "T_NOTIFICATION_BUILDING_FIRE") {}

std::shared_ptr<game::TicketInfo> BuildingOnFireTicket::getInstance()
{
    static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<BuildingOnFireTicket>();
    return instance;
}

} // namespace varnholt
