// A game instance without a product around it, for the headless runner and the benchmarks: the
// economy is set up as the product sets it up, no random events are wired, the player's context
// is a fixed one, and the town levels are the game's table. Its subsystems are created when it
// is built.
#pragma once

#include "game/instance/Context.h"
#include "game/instance/GameInstance.h"

#include <set>
#include <string>

namespace vhtown {

class HeadlessContext : public game::Context {
public:
    float getXpFactor() override { return 1.0f; }
    game::eco::Stock* getStock(const game::eco::Resource* resource) override { return nullptr; }
    bool isCompleted(const std::string& id) override { return completed.count(id) != 0; }
    void setCompleted(const std::string& id) override { completed.insert(id); }

private:
    std::set<std::string> completed;
};

class HeadlessGame : public game::GameInstance {
public:
    HeadlessGame();

    // Sets up the economy (its price table comes from the resource tree).
    void setupGame() override;
    game::Context* getProfile() override { return &m_context; }
    game::Context* getContext() override { return &m_context; }
    int getMaxTownLevel() const override;
    const game::TownLevel* getTownLevelInfo(int level) const override;

private:
    HeadlessContext m_context;
};

// Points the resource location at the resource tree built beside the programs, where the
// economy's tables are read from.
void useBuiltResources();

} // namespace vhtown
