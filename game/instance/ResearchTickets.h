// The notification tickets of research: the timer of the running research, the finished ticket
// (one per item, kept for the whole run) and the shared new-research ticket, which each newly
// available item posts with itself as the sender.
#pragma once

#include "game/instance/TicketCenter.h"

#include <memory>
#include <string>

namespace game {

class Research;
class ResearchHandler;

class ResearchTimerTicket : public TicketInfo {
public:
    ResearchTimerTicket(const ResearchHandler* handler, const Research* research);

    const void* getSubject() const override { return m_research; }
    bool hasTimer() const override { return true; }
    float getTimerDuration() const override;
    // The duration times the share the handler's current research has left.
    float getTimerRemaining() const override;
    std::string getSound() const override { return "sfx_ui_research_started"; }
    std::string getKey() const override { return "research_in_progress"; }
    std::string getTitle() const override;
    std::string getText() const override;

    const Research* getResearch() const { return m_research; }

private:
    const ResearchHandler* m_handler;
    const Research* m_research;
};

class ResearchFinishedTicket : public TicketInfo {
public:
    // The item's ticket, made on first request and kept for the whole run.
    static std::shared_ptr<ResearchFinishedTicket> get(const Research* research);

    ResearchFinishedTicket();

    const void* getSubject() const override { return nullptr; }
    std::string getSound() const override { return "sfx_ui_research_finished"; }
    std::string getKey() const override { return "research_finished"; }
    std::string getTitle() const override { return "T_GAME_RESEARCH_COMPLETE"; }
    std::string getText() const override { return "T_GAME_RESEARCH_COMPLETE2"; }
};

class ResearchUnlockedTicket : public TicketInfo {
public:
    // The one shared instance.
    static const std::shared_ptr<ResearchUnlockedTicket>& getTicketInfo();

    ResearchUnlockedTicket();

    const void* getSubject() const override { return nullptr; }
    // The same key as the timer's, as the HUD knows it.
    std::string getKey() const override { return "research_in_progress"; }
    std::string getTitle() const override { return "T_STATISTICS_MENU_RESEARCH_DETAIL_UNLOCKED"; }
};

} // namespace game
