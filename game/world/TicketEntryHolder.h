// Small helpers the behaviour and quest code use: a holder of one posted ticket entry that
// withdraws it when replaced or destroyed, the reading of "true"/"false" texts, and the
// "playsound" event of animated map objects.
#pragma once

#include "game/instance/TicketCenter.h"

#include <memory>
#include <string>

namespace game::map {

class MapObject;

class TicketEntryHolder {
public:
    TicketEntryHolder() = default;
    ~TicketEntryHolder();
    TicketEntryHolder(const TicketEntryHolder&) = delete;
    TicketEntryHolder& operator=(const TicketEntryHolder&) = delete;

    // Withdraws the held entry from its centre, then holds a copy of the new one.
    void assign(const TicketEntry& entry);
    const TicketEntry* get() const { return m_entry.get(); }

private:
    void withdraw();

    std::unique_ptr<TicketEntry> m_entry;
};

// True for exactly "true".
bool parseBool(const std::string& text);

// Plays the sound named by the first line of a "playsound" event's parameter for the object;
// other events are ignored.
void onAnimationEvent(MapObject* object, const std::string& event, const std::string& parameter);

} // namespace game::map
