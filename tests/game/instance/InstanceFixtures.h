// A test game over a real tile map, and a map object that writes its hooks into a log.
#pragma once

#include "game/quests/Quest.h"
#include "game/quests/QuestHandler.h"
#include "game/quests/QuestTracker.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"

#include <fstream>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace instancetest {

class Probe : public game::map::MapObject {
public:
    Probe(std::string name, int category, std::vector<std::string>* log)
        : MapObject(std::move(name)), category(category), log(log)
    {
    }
    int getUpdateCategory() override { return category; }
    game::drawables::IDrawable* createDrawable() override { return nullptr; }
    void onGameStarted() override { log->push_back(getObjectName() + " started"); }
    void onGameResumed() override { log->push_back(getObjectName() + " resumed"); }
    void attachGame(game::GameInstance*) override { log->push_back(getObjectName() + " attached"); }
    void update(float dt) override
    {
        log->push_back(getObjectName() + " update " + std::to_string(static_cast<int>(dt)));
        if (onUpdate) {
            onUpdate();
        }
    }
    void tick(float interval) override
    {
        log->push_back(getObjectName() + " tick " + std::to_string(static_cast<int>(interval)));
    }
    game::DataChunk* save(game::map::TileMapSerializingContext&) override { return nullptr; }
    bool load(game::DataChunk&, game::map::TileMapDeSerializingContext&) override { return false; }

    int category;
    std::vector<std::string>* log;
    std::function<void()> onUpdate;
};

// Writes the quest events of a game into a log: "quests start" when a quest starts, and
// "quest <id> <state>" when a quest changes state.
class QuestLog : public game::QuestListener {
public:
    explicit QuestLog(std::vector<std::string>* log) : log(log) {}
    void questStarted(game::QuestTracker*) override { log->push_back("quests start"); }
    void questStateChanged(game::QuestTracker* tracker, int, int newState) override
    {
        log->push_back("quest " + tracker->getQuest()->id + " " + std::to_string(newState));
    }

    std::vector<std::string>* log;
};

// A game over a grass map whose quest events go into the log.
struct GameWithMap {
    explicit GameWithMap(int size = 16) : quests(&log)
    {
        auto owned = std::make_unique<game::map::TileMap>(size, size, game.getMutex());
        owned->resetGroundArea(size, size);
        game.setMap(std::move(owned));
        map = game.getMap();
        game.getQuestHandler()->addQuestListener(&quests);
    }

    // Loads a quest database document through the game's quest handler.
    void loadQuests(const std::string& document)
    {
        vhtest::TempDir resources;
        std::ofstream(resources.path() + "/quests.xml") << document;
        const std::string previous = qvutil::getLocationRoot(qvutil::Resources);
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
        game.getQuestHandler()->loadDatabase("quests.xml");
        qvutil::setLocationRoot(qvutil::Resources, previous);
    }

    Probe* addProbe(const std::string& name, int category)
    {
        auto* probe = new Probe(name, category, &log);
        map->addObject(probe);
        return probe;
    }

    std::vector<std::string> log;
    QuestLog quests;
    gametest::TestGameInstance game;
    game::map::TileMap* map = nullptr;
};

} // namespace instancetest
