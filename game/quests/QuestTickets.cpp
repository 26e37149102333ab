/*
 * Supplies what the HUD reads from quest tickets and turns a quest's ticket element into a ticket.
 * The new, finished and failed tickets are shared by all quests, while the two timer tickets
 * belong to one tracker and read its state, limits and remaining time at the moment of the call.
 * They hold the tracker by plain pointer, so the tracker has to outlive their use.
 */
#include "game/quests/QuestTickets.h"

#include "game/instance/GameInstance.h"
#include "game/quests/Quest.h"
#include "game/quests/QuestTracker.h"

namespace game {

namespace {

const std::string* findValue(const std::map<std::string, std::string>& attributes, const char* name)
{
    auto it = attributes.find(name);
    return it == attributes.end() ? nullptr : &it->second;
}

// The remaining time of a countdown for the HUD: it runs smoothly between two game seconds.
float smoothRemaining(const QuestTracker* tracker, float timeout, float remaining, float secondFraction)
{
    // A limit under 10 seconds, or a quest that is not in progress, reads as 0.
    if (tracker->getState() != QuestTracker::InProgress || timeout < 10.0f) {
        return 0.0f;
    }
    // With 42 seconds remaining and a quarter of the current second gone, this gives 41.75.
    return remaining - secondFraction;
}

} // namespace

std::shared_ptr<TicketInfo> QuestNewTicket::getTicketInfo()
{
    // Made on the first call and kept from then on. The tracker withdraws this ticket by asking
    // for it again, which relies on getting the same pointer.
    static const std::shared_ptr<TicketInfo> ticket = std::make_shared<QuestNewTicket>();
    return ticket;
}

std::shared_ptr<TicketInfo> QuestFinishedTicket::getTicketInfo()
{
    static const std::shared_ptr<TicketInfo> ticket = std::make_shared<QuestFinishedTicket>();
    return ticket;
}

std::shared_ptr<TicketInfo> QuestFailedTicket::getTicketInfo()
{
    static const std::shared_ptr<TicketInfo> ticket = std::make_shared<QuestFailedTicket>();
    return ticket;
}

std::string QuestTicket::getTitle() const
{
    return m_tracker->getQuest()->title;
}

std::string QuestTicket::getText() const
{
    return m_tracker->getQuest()->description;
}

float QuestTicket::getSecondFraction() const
{
    GameInstance* game = m_tracker->getGame();
    return game ? game->getSecondFraction() : 0.0f;
}

bool QuestPositiveTimerTicket::hasTimer() const
{
    return m_tracker->getQuest()->objectivesTimeout > 10.0f;
}

float QuestPositiveTimerTicket::getTimerDuration() const
{
    const float timeout = m_tracker->getQuest()->objectivesTimeout;
    return m_tracker->getState() == QuestTracker::InProgress && timeout >= 10.0f ? timeout : 0.0f;
}

float QuestPositiveTimerTicket::getTimerRemaining() const
{
    return smoothRemaining(m_tracker, m_tracker->getQuest()->objectivesTimeout, m_tracker->getRemainingTime(),
                           getSecondFraction());
}

bool QuestNegativeTimerTicket::hasTimer() const
{
    return m_tracker->getQuest()->failTimeout > 10.0f;
}

float QuestNegativeTimerTicket::getTimerDuration() const
{
    const float timeout = m_tracker->getQuest()->failTimeout;
    return m_tracker->getState() == QuestTracker::InProgress && timeout >= 10.0f ? timeout : 0.0f;
}

float QuestNegativeTimerTicket::getTimerRemaining() const
{
    return smoothRemaining(m_tracker, m_tracker->getQuest()->failTimeout, m_tracker->getRemainingFailTime(),
                           getSecondFraction());
}

std::shared_ptr<QuestCustomTicketInfo>
QuestCustomTicketInfo::fromAttributes(const std::map<std::string, std::string>& attributes)
{
    // The title is the one required attribute: missing and empty both give null.
    const std::string* title = findValue(attributes, "title");
    if (!title || title->empty()) {
        return nullptr;
    }
    auto ticket = std::make_shared<QuestCustomTicketInfo>();
    ticket->title = *title;
    const std::string* type = findValue(attributes, "type");
    if (type && *type == "positive") {
        ticket->category = TicketKind::Info;
    } else if (type && *type == "negative") {
        ticket->category = TicketKind::Warning;
    }
    // Read after the type so that it overrides it: type "negative" with severity "fatal" ends as
    // Fatal. An unknown severity leaves the kind chosen by the type, and an unknown type leaves
    // the constructor's Info.
    const std::string* severity = findValue(attributes, "severity");
    if (severity && *severity == "warning") {
        ticket->category = TicketKind::Warning;
    } else if (severity && *severity == "fatal") {
        ticket->category = TicketKind::Fatal;
    }
    // The remaining attributes are optional; an absent one leaves its string empty.
    if (const std::string* sound = findValue(attributes, "notification-sound")) {
        ticket->sound = *sound;
    }
    if (const std::string* icon = findValue(attributes, "icon")) {
        ticket->icon = *icon;
    }
    if (const std::string* reference = findValue(attributes, "reference")) {
        ticket->reference = *reference;
    }
    return ticket;
}

} // namespace game
