/*
 * Supplies the shared notification objects that are posted for buildings, in two patterns. Tickets
 * with fixed texts are function-local statics, while those about a resource or a required
 * influence come from a map keyed by the pointer, so the same pointer gives the same object again.
 * Titles are looked up on each getTitle call, so a ticket stores text keys or subject pointers and
 * no translated text. The global stock ticket also carries a game pointer, which its button
 * handler uses to find the warehouse class and which forgetGame clears.
 */
#include "game/world/BuildingTickets.h"

#include "framework/l10n/Localization.h"
#include "game/eco/Resource.h"
#include "game/instance/GameInstance.h"
#include "game/instance/IGameUi.h"
#include "game/world/BuildingClass.h"
#include "game/world/TypesList.h"

#include <map>
#include <mutex>

namespace game::map {

namespace {

// Unscoped, so that the values convert implicitly to the int category the ticket constructors
// take.
enum Severity { Info = 0, Positive = 1, Hint = 2, Warning = 3, Fatal = 4 };

// One ticket per key object, made on first use; safe from any thread.
template <typename Ticket, typename Key> std::shared_ptr<TicketInfo> ticketFor(Key key)
{
    // The statics exist once per combination of template arguments, so each ticket type has its
    // own map and lock. One resource can therefore have a missing-resource ticket and a harvest
    // ticket side by side.
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<TicketInfo>> tickets;
    std::lock_guard<std::mutex> guard(mutex);
    // For a new key operator[] inserts an empty pointer, and the reference lets the block below
    // fill that entry without a second lookup.
    std::shared_ptr<TicketInfo>& ticket = tickets[key];
    if (!ticket) {
        ticket = std::make_shared<Ticket>(key);
    }
    // The copy is made while the guard still holds the lock. Entries are not erased, so the map
    // keeps a ticket alive after callers drop theirs.
    return ticket;
}

} // namespace

BuildingTicket::BuildingTicket(int category, std::string key, std::string titleKey)
    : TicketInfo(category, TicketTypes::Default), m_key(std::move(key)), m_titleKey(std::move(titleKey))
{
}

std::string BuildingTicket::getTitle() const
{
    return qvutil::Localization::getTextRef(m_titleKey);
}

GlobalStockFullTicket::GlobalStockFullTicket()
    : BuildingTicket(Warning, "global_stock_full.png", "T_NOTIFICATION_GLOBAL_STOCK_FULL")
{
}

std::shared_ptr<TicketInfo> GlobalStockFullTicket::getInstance()
{
    // The language makes this initialisation run once even with concurrent first calls. A game set
    // through the returned object is the one that forgetGame and onButtonPressed see.
    static const std::shared_ptr<TicketInfo> instance = std::make_shared<GlobalStockFullTicket>();
    return instance;
}

void GlobalStockFullTicket::forgetGame(GameInstance* game)
{
    // The downcast holds because getInstance creates exactly this type; it must change if
    // getInstance ever returns another ticket.
    auto* ticket = static_cast<GlobalStockFullTicket*>(getInstance().get());
    // Clears the pointer only if it still names the ending game. If game B was set after game A,
    // forgetting A leaves B in place.
    if (ticket->m_game == game) {
        ticket->m_game = nullptr;
    }
}

int GlobalStockFullTicket::onButtonPressed(IGameUi* ui)
{
    // Stays null when there is no game or no types list; the menu is still opened, with a null
    // class.
    BuildingClass* warehouse = nullptr;
    if (m_game && m_game->getTypes()) {
        warehouse = m_game->getTypes()->findBuildingClass("building_warehouse");
    }
    if (ui) {
        ui->openBuildMenuFor(warehouse, vhui::window::BuildRequest());
    }
    return 0;
}

BuildingStockFullTicket::BuildingStockFullTicket()
    : BuildingTicket(Info, "building_stock_full.png", "T_NOTIFICATION_BUILDING_STOCK_FULL")
{
}

std::shared_ptr<TicketInfo> BuildingStockFullTicket::getInstance()
{
    static const std::shared_ptr<TicketInfo> instance = std::make_shared<BuildingStockFullTicket>();
    return instance;
}

BuildingHasNoWorkerTicket::BuildingHasNoWorkerTicket()
    : BuildingTicket(Info, "missing_worker", "T_NOTIFICATION_BUILDING_NOWORKER")
{
}

std::shared_ptr<TicketInfo> BuildingHasNoWorkerTicket::getInstance()
{
    static const std::shared_ptr<TicketInfo> instance = std::make_shared<BuildingHasNoWorkerTicket>();
    return instance;
}

BuildingDecayTicket::BuildingDecayTicket()
    : BuildingTicket(Warning, "decaying", "T_NOTIFICATION_BUILDING_DECAY")
{
}

std::shared_ptr<TicketInfo> BuildingDecayTicket::getInstance()
{
    static const std::shared_ptr<TicketInfo> instance = std::make_shared<BuildingDecayTicket>();
    return instance;
}

BuildingDecayDownTicket::BuildingDecayDownTicket()
    : BuildingTicket(Fatal, "decayed", "T_NOTIFICATION_BUILDING_DOWN")
{
}

std::shared_ptr<TicketInfo> BuildingDecayDownTicket::getInstance()
{
    static const std::shared_ptr<TicketInfo> instance = std::make_shared<BuildingDecayDownTicket>();
    return instance;
}

// Keeps the bare pointer without owning the resource; null is accepted, and the derived getKey and
// getTitle handle it.
BuildingRequiresResourceTicketBase::BuildingRequiresResourceTicketBase(const eco::Resource* resource)
    : TicketInfo(Info, TicketTypes::Default), m_resource(resource)
{
}

BuildingRequiresResourceTicket::BuildingRequiresResourceTicket(const eco::Resource* resource)
    : BuildingRequiresResourceTicketBase(resource)
{
}

std::shared_ptr<TicketInfo> BuildingRequiresResourceTicket::getInstance(const eco::Resource* resource)
{
    return ticketFor<BuildingRequiresResourceTicket>(resource);
}

std::string BuildingRequiresResourceTicket::getKey() const
{
    // The parentheses are needed because + binds tighter than ?:. An id "wood" gives
    // "missing_resource_wood", and a null resource gives the bare prefix.
    return "missing_resource_" + (m_resource ? m_resource->getId() : std::string());
}

std::string BuildingRequiresResourceTicket::getTitle() const
{
    // The local string keeps the characters behind c_str() alive for the whole getText call.
    const std::string name = m_resource ? m_resource->getName() : std::string();
    return qvutil::Localization::getText("T_NOTIFICATION_BUILDING_MISSING_RESOURCE", "RESSOURCE",
                                         name.c_str(), nullptr);
}

BuildingRequiresResourceHarvestTicket::BuildingRequiresResourceHarvestTicket(const eco::Resource* resource)
    : BuildingRequiresResourceTicketBase(resource)
{
}

std::shared_ptr<TicketInfo> BuildingRequiresResourceHarvestTicket::getInstance(const eco::Resource* resource)
{
    return ticketFor<BuildingRequiresResourceHarvestTicket>(resource);
}

std::string BuildingRequiresResourceHarvestTicket::getKey() const
{
    return "missing_harvest_" + (m_resource ? m_resource->getId() : std::string());
}

std::string BuildingRequiresResourceHarvestTicket::getTitle() const
{
    // Uses the same text key as the missing-resource ticket; only the inserted words differ, the
    // harvest text here instead of the resource name.
    const std::string name = m_resource ? m_resource->getHarvestText() : std::string();
    return qvutil::Localization::getText("T_NOTIFICATION_BUILDING_MISSING_RESOURCE", "RESSOURCE",
                                         name.c_str(), nullptr);
}

BuildingMissingInfluenceTicket::BuildingMissingInfluenceTicket(const RequiredBuildingInfo* influence)
    : TicketInfo(Info, TicketTypes::Default), m_influence(influence)
{
}

std::shared_ptr<TicketInfo> BuildingMissingInfluenceTicket::getFor(const RequiredBuildingInfo* influence)
{
    return ticketFor<BuildingMissingInfluenceTicket>(influence);
}

std::string BuildingMissingInfluenceTicket::getKey() const
{
    // The influence's id is the whole key, without a prefix such as the resource tickets add; a
    // null influence gives an empty key.
    return m_influence ? m_influence->id : std::string();
}

std::string BuildingMissingInfluenceTicket::getTitle() const
{
    std::string name;
    // If either pointer is null the name stays empty and the title is still built around it.
    if (m_influence && m_influence->buildingClass) {
        name = qvutil::Localization::getTextRef(m_influence->buildingClass->getNameTextId());
    }
    return qvutil::Localization::getText("T_NOTIFICATION_BUILDING_GUARDTOWER_UNSUPPLIED", "INFLUENCE",
                                         name.c_str(), nullptr);
}

} // namespace game::map
