/*
 * Runs one research from start to finish and keeps the player informed through tickets and the
 * game's notifications. startResearch sets the current item and its remaining time, countDown
 * takes one second off per call, and finishResearch records the item and has the game take up its
 * effects. Progress is not stored but worked out from the remaining time, so current and remaining
 * must be set before anyone is told. Keeping the results is left to the virtual methods of the
 * concrete handler.
 */
#include "game/instance/ResearchHandler.h"

#include "game/instance/GameInstance.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ResearchTickets.h"

namespace game {

ResearchHandler::ResearchHandler(GameInstance* game, const ResearchCatalogue* catalogue)
    : game(game), catalogue(catalogue)
{
    // The game is held as a plain pointer and used again in the destructor, so it must outlive the
    // handler.
    if (game) {
        game->addListener(static_cast<GameListener*>(this));
    }
}

ResearchHandler::~ResearchHandler()
{
    if (game) {
        game->removeListener(static_cast<GameListener*>(this));
        // A handler replaced while its game runs leaves no entry behind that names it.
        if (TicketCenter* tickets = game->getTicketCenter()) {
            tickets->removeTicketsOf(this);
        }
    }
    timerTicket.reset();
}

Research* ResearchHandler::findResearch(const std::string& id) const
{
    if (!catalogue) {
        return nullptr;
    }
    for (const auto& [category, items] : *catalogue) {
        for (Research* item : items) {
            if (item && item->id == id) {
                return item;
            }
        }
    }
    return nullptr;
}

bool ResearchHandler::startResearch(Research* research)
{
    if (!research || current || !research->isAvailable(game) || isResearched(research)) {
        return false;
    }
    // The timer ticket, onProgress and the listeners can all ask getProgress, which reads both
    // fields, so these are set first.
    current = research;
    remaining = research->duration;
    refreshTimerTicket();
    onProgress(research);
    if (game) {
        game->notifyResearchProgress(research, 0.0f);
    }
    return true;
}

bool ResearchHandler::finishResearch(Research* research)
{
    if (!research || !research->isAvailable(game)) {
        return false;
    }
    // The item must be on record before the modifiers are recomputed, or its effects would be left
    // out of the new totals.
    setResearched(research);
    if (game) {
        if (ModifierSet* modifiers = game->getModifiers()) {
            modifiers->recompute();
        }
        game->refreshAll();
    }
    dropTimerTicket();
    if (TicketCenter* tickets = game ? game->getTicketCenter() : nullptr) {
        tickets->postTicket(this, ResearchFinishedTicket::get(research));
    }
    if (game) {
        game->notifyResearchFinished(research);
    }
    // Cleared only after the notification, so listeners still find the finished item in
    // getCurrent.
    if (research == current) {
        current = nullptr;
    }
    return true;
}

void ResearchHandler::countDown()
{
    Research* research = current;
    if (!research) {
        return;
    }
    // A research of 3 seconds reports 1/3, then 2/3, and the third call finishes it without
    // reporting 1. One with a duration of 0 finishes at the first call.
    remaining -= 1.0f;
    if (remaining <= 0.0f) {
        finishResearch(research);
        return;
    }
    const float progress = getProgress();
    onProgress(research);
    if (game) {
        game->notifyResearchProgress(research, progress);
    }
}

float ResearchHandler::getProgress() const
{
    // The duration is the divisor below, so an item that takes no time reports 0.
    if (!current || !(current->duration != 0.0f)) {
        return 0.0f;
    }
    return 1.0f - remaining / current->duration;
}

void ResearchHandler::onTownLevelChanged(int previousLevel, int newLevel)
{
    if (!catalogue) {
        return;
    }
    TicketCenter* tickets = game ? game->getTicketCenter() : nullptr;
    for (const auto& [category, items] : *catalogue) {
        for (Research* item : items) {
            // Only levels above the old one and up to the new one count: a rise from 3 to 5
            // announces items of levels 4 and 5, and a fall announces none.
            if (!item || item->requiredTownLevel <= previousLevel || item->requiredTownLevel > newLevel) {
                continue;
            }
            item->seen = false;
            if (tickets) {
                tickets->postTicket(item, ResearchUnlockedTicket::getTicketInfo());
            }
        }
    }
}

void ResearchHandler::refreshTimerTicket()
{
    dropTimerTicket();
    if (!current) {
        return;
    }
    timerTicket = std::make_shared<ResearchTimerTicket>(this, current);
    if (TicketCenter* tickets = game ? game->getTicketCenter() : nullptr) {
        tickets->postTicket(this, timerTicket);
    }
}

void ResearchHandler::dropTimerTicket()
{
    if (!timerTicket) {
        return;
    }
    // The entry is found by the ticket object itself, so it has to be withdrawn before timerTicket
    // is reset or replaced.
    if (TicketCenter* tickets = game ? game->getTicketCenter() : nullptr) {
        tickets->removeTicket(this, timerTicket);
    }
    timerTicket.reset();
}

} // namespace game
