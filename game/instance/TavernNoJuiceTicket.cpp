/*
 * Builds the title of the tavern's notice about a missing drink and shares one ticket object per
 * resource. The table in getInstance is keyed by the resource's address and separate from that of
 * any other ticket class.
 */
#include "game/instance/TavernNoJuiceTicket.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Resource.h"

#include <map>
#include <mutex>

namespace varnholt {

TavernNoJuiceTicket::TavernNoJuiceTicket(const game::eco::Resource* resource)
    : BuildingRequiresResourceTicket(resource)
{
}

std::string TavernNoJuiceTicket::getTitle() const
{
    const std::string building = qvutil::Localization::getTextRef("T_GAME_BUILDING_TAVERN");
    const std::string resource = m_resource ? m_resource->getName() : std::string();
    // Placeholder names alternate with their values up to the closing null pointer; a null
    // resource leaves its placeholder's text empty.
    return qvutil::Localization::getText("T_GAME_TICKET_BUILDINGREQUIRESRESSOURCE", "BUILDINGNAME",
                                         building.c_str(), "RESSOURCE", resource.c_str(), nullptr);
}

std::shared_ptr<game::TicketInfo> TavernNoJuiceTicket::getInstance(const game::eco::Resource* resource)
{
    static std::mutex mutex;
    static std::map<const game::eco::Resource*, std::shared_ptr<game::TicketInfo>> tickets;
    // The lock covers both lookup and creation, so two threads asking for the same resource at
    // once get the same ticket.
    std::lock_guard<std::mutex> guard(mutex);
    std::shared_ptr<game::TicketInfo>& ticket = tickets[resource];
    if (!ticket) {
        ticket = std::make_shared<TavernNoJuiceTicket>(resource);
    }
    return ticket;
}

} // namespace varnholt
