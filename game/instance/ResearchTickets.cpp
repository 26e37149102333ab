/*
 * Supplies the timer ticket, which computes its figures from the handler at each call, and the
 * finished and unlocked tickets, which are created once and handed out again. The timer ticket
 * holds plain pointers, so the handler and the research must outlive every use of it.
 */
#include "game/instance/ResearchTickets.h"

#include "game/instance/Research.h"
#include "game/instance/ResearchHandler.h"

#include <map>
#include <mutex>

namespace game {

ResearchTimerTicket::ResearchTimerTicket(const ResearchHandler* handler, const Research* research)
    : TicketInfo(0, TicketTypes::Default), m_handler(handler), m_research(research)
{
}

float ResearchTimerTicket::getTimerDuration() const
{
    return m_research ? m_research->duration : 0.0f;
}

float ResearchTimerTicket::getTimerRemaining() const
{
    const float progress = m_handler ? m_handler->getProgress() : 0.0f;
    // With a duration of 120 and a progress of 0.25 this gives 90; without a handler the full
    // duration is left.
    return getTimerDuration() * (1.0f - progress);
}

std::string ResearchTimerTicket::getTitle() const
{
    return m_research ? m_research->getName() : std::string();
}

std::string ResearchTimerTicket::getText() const
{
    return m_research ? m_research->getDescription() : std::string();
}

ResearchFinishedTicket::ResearchFinishedTicket() : TicketInfo(1, TicketTypes::DefaultTransient) {}

std::shared_ptr<ResearchFinishedTicket> ResearchFinishedTicket::get(const Research* research)
{
    static std::mutex mutex;
    static std::map<const Research*, std::shared_ptr<ResearchFinishedTicket>> tickets;
    // The lock covers both the look-up and the creation, so two threads asking for the same item
    // get the same ticket. The returned pointer is copied before the lock is released.
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<ResearchFinishedTicket>& ticket = tickets[research];
    if (!ticket) {
        ticket = std::make_shared<ResearchFinishedTicket>();
    }
    return ticket;
}

ResearchUnlockedTicket::ResearchUnlockedTicket() : TicketInfo(1, TicketTypes::Default) {}

const std::shared_ptr<ResearchUnlockedTicket>& ResearchUnlockedTicket::getTicketInfo()
{
    static const std::shared_ptr<ResearchUnlockedTicket> ticket = std::make_shared<ResearchUnlockedTicket>();
    return ticket;
}

} // namespace game
