/*
 * Reports a missing resource at the tavern with one shared ticket per resource. getInstance makes
 * the ticket on first request and keeps it in a static map, while the title is composed anew at
 * each call.
 */
#include "content/buildings/TavernNoJuiceTicket.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Resource.h"

#include <map>
#include <mutex>

namespace varnholt {

TavernNoJuiceTicket::TavernNoJuiceTicket(const game::eco::Resource* resource)
    : BuildingRequiresResourceTicket(resource)
{
}

std::shared_ptr<game::TicketInfo> TavernNoJuiceTicket::getInstance(const game::eco::Resource* resource)
{
    static std::mutex mutex;
    // Keyed by pointer, not by name; null is a valid key and gets a ticket of its own.
    static std::map<const game::eco::Resource*, std::shared_ptr<game::TicketInfo>> tickets;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<game::TicketInfo>& ticket = tickets[resource];
    if (!ticket) {
        ticket = std::make_shared<TavernNoJuiceTicket>(resource);
    }
    return ticket;
}

std::string TavernNoJuiceTicket::getTitle() const
{
    // Both strings are kept in locals because getText takes raw character pointers that must stay
    // valid during the call.
    const std::string tavern = qvutil::Localization::getTextRef("T_GAME_BUILDING_TAVERN");
    const std::string resource = m_resource ? m_resource->getName() : std::string();
    return qvutil::Localization::getText("T_GAME_TICKET_BUILDINGREQUIRESRESSOURCE", "BUILDINGNAME",
                                         tavern.c_str(), "RESSOURCE", resource.c_str(), nullptr);
}

} // namespace varnholt
