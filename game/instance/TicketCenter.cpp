/*
 * Keeps the list of posted tickets and tells the affected objects and the listeners when an entry
 * comes or goes. Posting adds an entry unless an equal one is present; every removal, whether by
 * request, by age or at destruction, ends in removeEntry, which sends the notices. Callbacks may
 * change the list while it is being worked on, so the loops here copy entries or check indices
 * again.
 */
#include "game/instance/TicketCenter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace game {

std::set<ITicketSender*> TicketEntry::getAffectedObjects(GameInstance* game) const
{
    std::set<ITicketSender*> affected;
    if (ticket) {
        affected = ticket->getAffectedObjects(game);
    }
    // The sender always counts as affected; the set keeps it single when the ticket names it too.
    if (sender) {
        affected.insert(sender);
    }
    return affected;
}

std::string TicketEntry::getKey() const
{
    return ticket ? ticket->getKey() : std::string();
}

std::string TicketEntry::getTitle() const
{
    return ticket ? ticket->getTitle() : std::string();
}

std::string TicketEntry::getIcon() const
{
    return ticket ? ticket->getIcon() : std::string();
}

namespace {

// 32-bit FNV-1a over the bytes of a pointer, written as lower-case hexadecimal.
std::string hashPointer(const void* pointer)
{
    unsigned char bytes[sizeof(pointer)];
    std::memcpy(bytes, &pointer, sizeof(pointer));
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 16777619u;
    }
    // A 32-bit value needs at most eight hexadecimal digits plus the terminator. Leading zeros are
    // not written, so the length varies.
    char text[9];
    std::snprintf(text, sizeof text, "%x", hash);
    return text;
}

} // namespace

// Ticket hash first, then sender hash, each left out when null. Both come from addresses, so the
// id holds only within the running process and must not be stored.
std::string TicketEntry::getIdString() const
{
    std::string id;
    if (ticket) {
        id += hashPointer(ticket.get());
    }
    if (sender) {
        id += hashPointer(sender);
    }
    return id;
}

// Entries leave through removeEntry, so listeners and senders still get their notices and must
// still be alive here.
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
    // A duplicate sends no notices and leaves the stored entry's age alone; the caller gets the
    // new, unstored entry with age 0.
    for (const TicketEntry& present : m_entries) {
        if (present.sameAs(entry)) {
            return entry;
        }
    }
    // The entry is stored before anyone is told, so a callback that asks hasTicket already finds
    // it.
    m_entries.push_back(entry);
    for (ITicketSender* affected : entry.getAffectedObjects(m_owner)) {
        affected->onTicketPosted(m_owner, entry);
    }
    tellListeners([&](TicketListener* listener) { listener->onTicketPosted(m_owner, entry); });
    return entry;
}

void TicketCenter::removeEntry(const TicketEntry& entry)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const TicketEntry& present) { return present.sameAs(entry); });
    if (it == m_entries.end()) {
        return;
    }
    // Erasing destroys the stored entry, so the notices work from this copy. Listeners hear first
    // and affected objects second, the reverse of posting.
    TicketEntry removed = *it;
    m_entries.erase(it);
    tellListeners([&](TicketListener* listener) { listener->onTicketRemoved(m_owner, removed); });
    for (ITicketSender* affected : removed.getAffectedObjects(m_owner)) {
        affected->onTicketRemoved(m_owner, removed);
    }
}

void TicketCenter::removeTicket(ITicketSender* sender, const std::shared_ptr<TicketInfo>& ticket)
{
    // Runs from the back because each removal shifts only later entries. The index is tested again
    // since callbacks in removeEntry may have shortened the list further.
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
    // Expired entries are collected first, because removing them inside the loop would invalidate
    // its iterators. An entry aged 29.9 reaches 30.1 with a dt of 0.2 and goes in the same call;
    // tickets without the transient flag age but stay.
    std::vector<TicketEntry> expired;
    for (TicketEntry& entry : m_entries) {
        entry.age += dt;
        if (entry.ticket && (entry.ticket->types & TicketTypes::Transient) != 0 && entry.age >= 30.0f) {
            expired.push_back(entry);
        }
    }
    for (const TicketEntry& entry : expired) {
        // If an earlier callback already removed this entry, the call finds nothing and sends no
        // second notice.
        removeEntry(entry);
    }
}

template <typename Call> void TicketCenter::tellListeners(Call call)
{
    // A listener may remove listeners while it is told: the index is checked at every step.
    for (size_t i = m_listeners.size(); i-- > 0;) {
        if (i < m_listeners.size()) {
            call(m_listeners[i]);
        }
    }
}

// Matches the ticket object itself, not its key, so an equal-looking ticket built separately is
// not found.
bool TicketCenter::hasTicket(ITicketSender* sender, const std::shared_ptr<TicketInfo>& ticket) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const TicketEntry& entry) {
        return entry.sender == sender && entry.ticket == ticket;
    });
}

} // namespace game
