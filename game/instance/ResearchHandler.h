// Research: items that buy permanent improvements with time, and the runner of the one research
// in progress. The game instance owns the handler, restores it at start, counts the current
// research down once per game second and asks it which items are researched (their modifiers
// and unlock keys count for the whole game). The product's handler keeps the researched items in
// the user profile.
#pragma once

#include "game/instance/GameListeners.h"
#include "game/instance/TicketCenter.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {

class DataChunk;
class GameInstance;

class Research : public ITicketSender {
public:
    explicit Research(std::string id) : id(std::move(id)) {}

    void addModifier(const std::string& name, float factor) { modifiers[name] = factor; }
    void addUnlockKey(const std::string& key) { unlockKeys.insert(key); }

    std::string id;
    std::uint16_t requiredTownLevel = 0;
    std::vector<const Research*> requirements;
    float duration = 0.0f;
    Research* nextLevel = nullptr;
    std::map<std::string, float> modifiers;
    std::set<std::string> unlockKeys;
};

// The research catalogue: category name to that category's items, in order.
using ResearchCatalogue = std::map<std::string, std::vector<Research*>>;

class ResearchHandler : public ITicketSender, public GameListener {
public:
    // Adds itself to the game's game listeners.
    ResearchHandler(GameInstance* game, const ResearchCatalogue* catalogue);
    ~ResearchHandler() override;
    ResearchHandler(const ResearchHandler&) = delete;
    ResearchHandler& operator=(const ResearchHandler&) = delete;

    // Restores a research that was in progress; the game's start calls it.
    virtual void restore() = 0;
    virtual void onProgress(Research* research) = 0;
    virtual void setResearched(Research* research) = 0;
    virtual bool isResearched(const Research* research) const = 0;
    // The handler's part of a save; null adds nothing.
    virtual std::shared_ptr<DataChunk> createChunk() = 0;
    virtual bool loadChunk(DataChunk& chunk) = 0;
    // Completes a research; false when it is not available.
    virtual bool finishResearch(Research* research) = 0;

    // The item of the id (exact), or null.
    Research* findResearch(const std::string& id) const;

    Research* getCurrent() const { return current; }
    float getRemaining() const { return remaining; }
    void setRemaining(float seconds) { remaining = seconds; }
    GameInstance* getGame() const { return game; }
    // Null when the handler has no catalogue.
    const ResearchCatalogue* getCatalogue() const { return catalogue; }

protected:
    Research* current = nullptr;
    float remaining = 0.0f;
    GameInstance* game;
    const ResearchCatalogue* catalogue;
};

} // namespace game
