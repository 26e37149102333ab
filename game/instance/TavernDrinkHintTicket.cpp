/*
 * Supplies the key, title and button of the tavern's missing-drink hint and hands out one shared
 * ticket per resource. The ticket centre compares tickets by pointer in its lookups, so callers
 * that post, query and remove a hint should all go through get rather than construct their own.
 */
#include "game/instance/TavernDrinkHintTicket.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Resource.h"

#include <map>
#include <mutex>

namespace varnholt {

TavernDrinkHintTicket::TavernDrinkHintTicket(const game::eco::Resource* resource)
    : TicketInfo(0, game::TicketTypes::Default), m_resource(resource)
{
}

std::string TavernDrinkHintTicket::getKey() const
{
    // The resource's id follows the fixed prefix; without a resource the key is the prefix alone.
    return "tavern_requires_" + (m_resource ? m_resource->getId() : std::string());
}

std::string TavernDrinkHintTicket::getTitle() const
{
    const std::string building = qvutil::Localization::getTextRef("T_GAME_BUILDING_TAVERN");
    const std::string resource = m_resource ? m_resource->getName() : std::string();
    // The arguments are name and value pairs closed by the null pointer; the two local strings
    // keep the character pointers valid during the call.
    return qvutil::Localization::getText("T_GAME_TICKET_BUILDINGREQUIRESRESSOURCE", "BUILDINGNAME",
                                         building.c_str(), "RESSOURCE", resource.c_str(), nullptr);
}

std::string TavernDrinkHintTicket::getButtonIcon() const
{
    return "but_statistics.png";
}

std::shared_ptr<game::TicketInfo> TavernDrinkHintTicket::get(const game::eco::Resource* resource)
{
    static std::mutex mutex;
    static std::map<const game::eco::Resource*, std::shared_ptr<game::TicketInfo>> tickets;
    std::lock_guard<std::mutex> lock(mutex);
    // A first request inserts a null pointer, which the reference then fills in place. Entries are
    // never erased, so a ticket lasts as long as the process's statics.
    auto& ticket = tickets[resource];
    if (!ticket) {
        ticket = std::make_shared<TavernDrinkHintTicket>(resource);
    }
    return ticket;
}

} // namespace varnholt
