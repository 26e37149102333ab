#include "game/instance/TicketCenter.h"

#include <algorithm>

namespace game {

std::set<ITicketSender*> TicketEntry::getAffectedObjects(GameInstance* game) const
{
    std::set<ITicketSender*> affected;
    if (ticket) {
        affected = ticket->getAffectedObjects(game);
    }
    if (sender) {
        affected.insert(sender);
    }
    return affected;
}

TicketCenter::~TicketCenter()
{
    while (!m_entries.empty()) {
        TicketEntry first = m_entries.front();
        removeEntry(first);
    }
}

TicketEntry TicketCenter::postTicket(ITicketSender* sender, std::shared_ptr<TicketInfo> ticket)
{
    TicketEntry entry{this, std::move(ticket), sender, 0.0f};
    for (const TicketEntry& present : m_entries) {
        if (present.sameAs(entry)) {
            return entry;
        }
    }
    m_entries.push_back(entry);
    for (ITicketSender* affected : entry.getAffectedObjects(m_owner)) {
        affected->onTicketPosted(m_owner, entry);
    }
    for (size_t i = m_listeners.size(); i-- > 0;) {
        m_listeners[i]->onTicketPosted(m_owner, entry);
    }
    return entry;
}

void TicketCenter::removeEntry(const TicketEntry& entry)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const TicketEntry& present) { return present.sameAs(entry); });
    if (it == m_entries.end()) {
        return;
    }
    TicketEntry removed = *it;
    m_entries.erase(it);
    for (size_t i = m_listeners.size(); i-- > 0;) {
        m_listeners[i]->onTicketRemoved(m_owner, removed);
    }
    for (ITicketSender* affected : removed.getAffectedObjects(m_owner)) {
        affected->onTicketRemoved(m_owner, removed);
    }
}

void TicketCenter::removeTicket(ITicketSender* sender, const std::shared_ptr<TicketInfo>& ticket)
{
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (i < m_entries.size() && m_entries[i].sender == sender && m_entries[i].ticket == ticket) {
            TicketEntry copy = m_entries[i];
            removeEntry(copy);
        }
    }
}

void TicketCenter::removeTicketsOf(ITicketSender* sender)
{
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (i < m_entries.size() && m_entries[i].sender == sender) {
            TicketEntry copy = m_entries[i];
            removeEntry(copy);
        }
    }
}

void TicketCenter::update(float dt)
{
    std::vector<TicketEntry> expired;
    for (TicketEntry& entry : m_entries) {
        entry.age += dt;
        if (entry.ticket && (entry.ticket->types & TicketTypes::Transient) != 0 && entry.age >= 30.0f) {
            expired.push_back(entry);
        }
    }
    for (const TicketEntry& entry : expired) {
        removeEntry(entry);
    }
}

bool TicketCenter::hasTicket(ITicketSender* sender, const std::shared_ptr<TicketInfo>& ticket) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const TicketEntry& entry) {
        return entry.sender == sender && entry.ticket == ticket;
    });
}

} // namespace game
