// The notification tickets of the quest system. The quest handler and the quest trackers post
// and withdraw them in the game's ticket centre, always with the quest tracker as sender, so that
// finishing a quest withdraws all of its tickets at once. The HUD shows the image
// "notification_ui_" + key + ".png".
#pragma once

#include "game/instance/TicketCenter.h"

#include <map>
#include <memory>
#include <string>

namespace game {

class QuestTracker;

// Kinds of the tickets: 0 info, 1 positive, 2 hint, 3 warning, 4 fatal.
struct TicketKind {
    static constexpr int Info = 0;
    static constexpr int Positive = 1;
    static constexpr int Hint = 2;
    static constexpr int Warning = 3;
    static constexpr int Fatal = 4;
};

// A new quest is in progress. One shared instance.
class QuestNewTicket : public TicketInfo {
public:
    QuestNewTicket() : TicketInfo(TicketKind::Info, TicketTypes::Default) {}
    static std::shared_ptr<TicketInfo> getTicketInfo();
    const void* getSubject() const override { return nullptr; }
    std::string getSound() const override { return "sfx_ui_notification_alert_general"; }
    std::string getKey() const override { return "quest_new"; }
    std::string getTitle() const override { return "T_GAME_QUEST_NEW"; }
    std::string getText() const override { return "T_GAME_QUEST_NEW"; }
};

// A visible quest succeeded and waits to be claimed. One shared instance.
class QuestFinishedTicket : public TicketInfo {
public:
    QuestFinishedTicket() : TicketInfo(TicketKind::Positive, TicketTypes::Default) {}
    static std::shared_ptr<TicketInfo> getTicketInfo();
    const void* getSubject() const override { return nullptr; }
    std::string getSound() const override { return "sfx_ui_notification_alert_positive"; }
    std::string getKey() const override { return "quest_finished"; }
    std::string getTitle() const override { return "T_GAME_QUEST_SUCCESS"; }
    std::string getText() const override { return "T_GAME_QUEST_SUCCESS"; }
};

// A visible quest failed; a transient notification. One shared instance.
class QuestFailedTicket : public TicketInfo {
public:
    QuestFailedTicket() : TicketInfo(TicketKind::Info, TicketTypes::DefaultTransient) {}
    static std::shared_ptr<TicketInfo> getTicketInfo();
    const void* getSubject() const override { return nullptr; }
    std::string getSound() const override { return "sfx_ui_notification_quest_failed"; }
    std::string getKey() const override { return "quest_failed"; }
    std::string getTitle() const override { return "T_GAME_HINT_QUESTFAILED"; }
    std::string getText() const override { return "T_GAME_HINT_QUESTFAILED"; }
};

// A ticket about one quest tracker: its subject, with the quest's title and description.
class QuestTicket : public TicketInfo {
public:
    QuestTicket(QuestTracker* tracker, int kind, int types) : TicketInfo(kind, types), m_tracker(tracker) {}
    const void* getSubject() const override { return m_tracker; }
    std::string getKey() const override { return "modifier_icon_questmarker"; }
    std::string getTitle() const override;
    std::string getText() const override;
    QuestTracker* getTracker() const { return m_tracker; }

protected:
    // The part of the current game second that has passed, 0 without a game.
    float getSecondFraction() const;

    QuestTracker* m_tracker;
};

// The countdown of a quest whose objectives are complete and must hold for their time limit.
class QuestPositiveTimerTicket : public QuestTicket {
public:
    explicit QuestPositiveTimerTicket(QuestTracker* tracker)
        : QuestTicket(tracker, TicketKind::Info, TicketTypes::Notification | TicketTypes::Timer)
    {
    }
    std::string getKey() const override { return "quest_timer_positive"; }
    bool hasTimer() const override;
    float getTimerDuration() const override;
    float getTimerRemaining() const override;
};

// The countdown of a quest's fail condition.
class QuestNegativeTimerTicket : public QuestTicket {
public:
    explicit QuestNegativeTimerTicket(QuestTracker* tracker)
        : QuestTicket(tracker, TicketKind::Warning, TicketTypes::Notification | TicketTypes::Timer)
    {
    }
    std::string getKey() const override { return "quest_timer_negative"; }
    bool hasTimer() const override;
    float getTimerDuration() const override;
    float getTimerRemaining() const override;
};

// The ticket a quest declares with its ticket element; posted while the quest is in progress.
class QuestCustomTicketInfo : public TicketInfo {
public:
    QuestCustomTicketInfo() : TicketInfo(TicketKind::Info, TicketTypes::Default) {}
    // From the element's attributes; null when the title is empty.
    static std::shared_ptr<QuestCustomTicketInfo>
    fromAttributes(const std::map<std::string, std::string>& attributes);

    const void* getSubject() const override { return nullptr; }
    std::string getSound() const override { return sound; }
    std::string getKey() const override { return icon; }
    std::string getTitle() const override { return title; }
    std::string getText() const override { return {}; }
    std::string getIcon() const override { return reference; }
    std::string getReference() const override { return reference; }

    std::string icon;
    std::string title;
    std::string sound;
    std::string reference;
};

} // namespace game
