// A game instance for the model tests, and doubles of the services the product supplies: the
// player's context, the research handler and the game UI. The test game
// creates its subsystems when it is built; a test gives it a map with setMap.
#pragma once

#include "game/instance/Context.h"
#include "game/instance/GameInstance.h"
#include "game/instance/IGameUi.h"
#include "game/instance/ResearchHandler.h"
#include "game/instance/TownLevel.h"
#include "game/quests/QuestHandler.h"
#include "game/world/MapObject.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gametest {

class TestContext : public game::Context {
public:
    float getXpFactor() override { return xpFactor; }
    game::eco::Stock* getStock(const game::eco::Resource* resource) override { return nullptr; }
    bool isCompleted(const std::string& id) override { return completed.count(id) != 0; }
    void setCompleted(const std::string& id) override { completed.insert(id); }

    float xpFactor = 1.0f;
    std::set<std::string> completed;
};

// Keeps the researched items in a set; the base handler starts, counts down and finishes.
class TestResearchHandler : public game::ResearchHandler {
public:
    TestResearchHandler(game::GameInstance* game, const game::ResearchCatalogue* catalogue)
        : ResearchHandler(game, catalogue)
    {
    }
    void restore() override { ++restores; }
    void onProgress(game::Research* research) override {}
    void setResearched(game::Research* research) override { researched.insert(research); }
    bool isResearched(const game::Research* research) const override
    {
        return researched.count(research) != 0;
    }
    std::shared_ptr<game::DataChunk> createChunk() override { return nullptr; }
    bool loadChunk(game::DataChunk&) override { return true; }

    std::set<const game::Research*> researched;
    int restores = 0;
};

class RecordingGameUi : public game::IGameUi {
public:
    explicit RecordingGameUi(game::GameInstance* game) : game(game) {}
    void showTooltip(const std::string& target, const std::string& title, const std::string& text,
                     const std::string& options) override
    {
        log.push_back("tooltip " + target + " " + title + " " + text + " " + options);
    }
    void showMapObjectTooltip(game::map::MapObject* object, const std::string& title, const std::string& text,
                              const std::string& options) override
    {
        log.push_back("object tooltip " + object->getObjectName() + " " + title + " " + text);
    }
    void closeTooltips() override { log.push_back("close tooltips"); }
    void addMapMarker(game::map::MapObject* object) override
    {
        log.push_back("marker " + object->getObjectName());
    }
    void clearMapMarkers() override { log.push_back("remove markers"); }
    void openBuildMenuFor(const game::Type*, vhui::window::BuildRequest) override
    {
        log.push_back("build menu");
    }
    game::GameInstance* getGameInstance() override { return game; }

    game::GameInstance* game;
    std::vector<std::string> log;
};

class TestGameInstance : public game::GameInstance {
public:
    // Runs createSubsystems; a hook may install doubles while setupGame runs.
    explicit TestGameInstance(std::function<void(TestGameInstance&)> setup = {}) : setupHook(std::move(setup))
    {
        createSubsystems();
    }

    void setupGame() override
    {
        ++setups;
        if (setupHook) {
            setupHook(*this);
        }
    }
    // The player's profile is the test context unless a test points it elsewhere (or at null).
    game::Context* getProfile() override { return profile; }
    game::Context* getContext() override { return &context; }
    int getMaxTownLevel() const override { return game::getTownLevelTable().back().level; }
    const game::TownLevel* getTownLevelInfo(int level) const override
    {
        return game::findTownLevel(static_cast<std::uint16_t>(level));
    }

    void setQuestHandler(std::unique_ptr<game::QuestHandler> quests) { m_quests = std::move(quests); }
    void setResearchHandler(std::unique_ptr<game::ResearchHandler> research)
    {
        m_research = std::move(research);
    }

    TestContext context;
    game::Context* profile = &context;
    int setups = 0;
    std::function<void(TestGameInstance&)> setupHook;
};

} // namespace gametest
