/*
 * Gives the collapse notice its fixed key and text, and keeps it in a function-local static whose
 * initialization is thread-safe.
 */
#include "content/buildings/BuildingBurntDownTicket.h"

namespace varnholt {

BuildingBurntDownTicket::BuildingBurntDownTicket()
    : BuildingTicket(0, "building_collapsed", "T_NOTIFICATION_BUILDING_COLLAPSED")
{
}

std::shared_ptr<game::TicketInfo> BuildingBurntDownTicket::getInstance()
{
    static const std::shared_ptr<game::TicketInfo> instance = std::make_shared<BuildingBurntDownTicket>();
    return instance;
}

} // namespace varnholt
