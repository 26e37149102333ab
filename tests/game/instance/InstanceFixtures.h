// A test game over a real tile map, and a map object that writes its hooks into a log.
#pragma once

#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "tests/support/game/TestGame.h"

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

// A game whose quest handler logs, over a grass map.
struct GameWithMap {
    explicit GameWithMap(int size = 16)
        : game([this](gametest::TestGameInstance& g) {
              g.setQuestHandler(std::make_unique<gametest::RecordingQuestHandler>(&g, &log));
          })
    {
        auto owned = std::make_unique<game::map::TileMap>(size, size, game.getMutex());
        owned->resetGroundArea(size, size);
        game.setMap(std::move(owned));
        map = game.getMap();
    }

    Probe* addProbe(const std::string& name, int category)
    {
        auto* probe = new Probe(name, category, &log);
        map->addObject(probe);
        return probe;
    }

    std::vector<std::string> log;
    gametest::TestGameInstance game;
    game::map::TileMap* map = nullptr;
};

} // namespace instancetest
