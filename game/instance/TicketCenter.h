// Tickets are the game's notifications ("a building has no worker", "a need is unsatisfied").
// A shared TicketInfo says what a ticket is and how it looks; the ticket centre keeps the posted
// entries (ticket, sender) in posting order, refuses duplicates, ages them once per game second,
// drops transient ones after 30 game seconds, and tells its listeners and every object a ticket
// concerns when an entry comes and goes.
#pragma once

#include "framework/core/ListenerSupport.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {

class GameInstance;
class IGameUi;
class ITicketSender;
class TicketCenter;
struct TicketEntry;

// The sender of a ticket: the object it concerns. Both hooks run when an entry of this sender is
// posted or removed.
class ITicketSender {
public:
    virtual ~ITicketSender() = default;
    virtual void onTicketPosted(GameInstance* owner, const TicketEntry& entry) {}
    virtual void onTicketRemoved(GameInstance* owner, const TicketEntry& entry) {}
};

class TicketListener {
public:
    virtual ~TicketListener() = default;
    virtual void onTicketPosted(GameInstance* owner, const TicketEntry& entry) {}
    virtual void onTicketRemoved(GameInstance* owner, const TicketEntry& entry) {}
};

struct TicketTypes {
    // Display type bits: transient (removed 30 game seconds after posting), then the HUD's
    // notification area, its timer area and the event list.
    static constexpr int Transient = 0x1;
    static constexpr int Notification = 0x2;
    static constexpr int Timer = 0x4;
    static constexpr int EventList = 0x8;
    // The two type sets shared by most ticket kinds: shown everywhere, and shown everywhere
    // but gone after 30 game seconds.
    static constexpr int Default = Notification | Timer | EventList;
    static constexpr int DefaultTransient = Transient | Default;

    int category = 0;
    int types = Default;
};

class TicketInfo : public TicketTypes {
public:
    TicketInfo() = default;
    TicketInfo(int category, int types)
    {
        this->category = category;
        this->types = types;
    }
    virtual ~TicketInfo() = default;

    virtual const void* getSubject() const = 0;
    virtual std::set<ITicketSender*> getAffectedObjects(GameInstance* game) const { return {}; }
    virtual bool hasTimer() const { return false; }
    virtual float getTimerDuration() const { return 0.0f; }
    virtual float getTimerRemaining() const { return 0.0f; }
    virtual std::string getSound() const { return {}; }
    virtual std::string getKey() const { return {}; }
    virtual std::string getTitle() const { return {}; }
    virtual std::string getText() const { return {}; }
    virtual std::string getIcon() const { return {}; }
    // A path into the game's menus ("ingame/cat_quests", "options/..."); empty for most tickets.
    virtual std::string getReference() const { return {}; }
    virtual std::string getButtonIcon() const { return {}; }
    virtual int onButtonPressed(IGameUi* ui) { return 0; }
};

// One posted ticket; identified by the pair (ticket, sender).
struct TicketEntry {
    TicketCenter* centre = nullptr;
    std::shared_ptr<TicketInfo> ticket;
    ITicketSender* sender = nullptr;
    float age = 0.0f;

    std::shared_ptr<TicketInfo> getTicket() const { return ticket; }
    std::string getKey() const;
    std::string getTitle() const;
    std::string getIcon() const;
    // Identifies the entry during the run, for the UI: the hashes of the ticket and the sender.
    std::string getIdString() const;
    // The ticket's affected objects plus the sender, ordered by pointer.
    std::set<ITicketSender*> getAffectedObjects(GameInstance* game) const;
    bool sameAs(const TicketEntry& other) const { return ticket == other.ticket && sender == other.sender; }
};

class TicketCenter : public glimmerix::ListenerSupport<TicketListener> {
public:
    explicit TicketCenter(GameInstance* owner) : m_owner(owner) {}
    ~TicketCenter() override;
    TicketCenter(const TicketCenter&) = delete;
    TicketCenter& operator=(const TicketCenter&) = delete;

    // Adds (ticket, sender) unless that pair is posted already, and returns the entry.
    TicketEntry postTicket(ITicketSender* sender, std::shared_ptr<TicketInfo> ticket);
    void removeTicket(ITicketSender* sender, const std::shared_ptr<TicketInfo>& ticket);
    void removeTicketsOf(ITicketSender* sender);
    void removeEntry(const TicketEntry& entry);
    // Ages every entry and removes transient ones that reached 30 game seconds.
    void update(float dt);

    const std::vector<TicketEntry>& getEntries() const { return m_entries; }
    bool hasTicket(ITicketSender* sender, const std::shared_ptr<TicketInfo>& ticket) const;
    GameInstance* getOwner() const { return m_owner; }

private:
    template <typename Call> void tellListeners(Call call);

    GameInstance* m_owner;
    std::vector<TicketEntry> m_entries;
};

} // namespace game
