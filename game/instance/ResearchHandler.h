// The runner of research: one item at a time is in progress. The game instance owns the handler,
// restores it at start, counts the current research down once per game second (countDown) and
// asks it which items are researched (their modifiers and unlock keys count for the whole game).
// The handler posts the research tickets: the timer of the running item, a finished ticket per
// item, and a new-research ticket for every item that a town-level rise makes available.
//
// Where the researched items and the running research are kept is the concrete handler's
// business: the product keeps them in the user profile, so that research belongs to the player.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/instance/Research.h"
#include "game/instance/TicketCenter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class DataChunk;
class GameInstance;
class ResearchTimerTicket;

// The research catalogue: category name to that category's items, in order.
using ResearchCatalogue = std::map<std::string, std::vector<Research*>>;

class ResearchHandler : public ITicketSender, public GameListener {
public:
    // Adds itself to the game's game listeners.
    ResearchHandler(GameInstance* game, const ResearchCatalogue* catalogue);
    // Leaves the game's listeners and withdraws the tickets it sent.
    ~ResearchHandler() override;
    ResearchHandler(const ResearchHandler&) = delete;
    ResearchHandler& operator=(const ResearchHandler&) = delete;

    // ---- What the concrete handler supplies ----
    // Restores a research that was in progress; the game's start calls it.
    virtual void restore() = 0;
    // When a research starts and every game second while it runs.
    virtual void onProgress(Research* research) = 0;
    virtual void setResearched(Research* research) = 0;
    virtual bool isResearched(const Research* research) const = 0;
    // The handler's part of a save; null adds nothing.
    virtual std::shared_ptr<DataChunk> createChunk() = 0;
    virtual bool loadChunk(DataChunk& chunk) = 0;

    // ---- Running research ----
    // The first item of the id (exact) over the categories in order, or null.
    Research* findResearch(const std::string& id) const;
    // False, changing nothing, while another research runs, or for an item that is not
    // available or already researched.
    bool startResearch(Research* research);
    // Records the item, applies its effects at once and posts its finished ticket. False when
    // the item is not available.
    bool finishResearch(Research* research);
    // One game second of the current research: finishes it when its time is up, else reports
    // the progress.
    void countDown();
    // 1 - remaining / duration of the current research; 0 when none runs.
    float getProgress() const;

    // Announces the items of the levels just reached.
    void onTownLevelChanged(int previousLevel, int newLevel) override;

    Research* getCurrent() const { return current; }
    float getRemaining() const { return remaining; }
    GameInstance* getGame() const { return game; }
    // Null when the handler has no catalogue.
    const ResearchCatalogue* getCatalogue() const { return catalogue; }
    const std::shared_ptr<ResearchTimerTicket>& getTimerTicket() const { return timerTicket; }

protected:
    // Withdraws the old timer ticket and posts a new one for the current research.
    void refreshTimerTicket();
    void dropTimerTicket();

    Research* current = nullptr;
    float remaining = 0.0f;
    GameInstance* game;
    const ResearchCatalogue* catalogue;
    std::shared_ptr<ResearchTimerTicket> timerTicket;
};

} // namespace game
