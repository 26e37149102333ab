// Units on a small game map: a test controller (under its own serial name) whose task choice and
// attributes the test sets, a test job, and helpers that run frames until the path finder has
// answered.
#pragma once

#include "WorldFixtures.h"

#include "game/world/PathFinderQueueThreaded.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "game/world/UnitController.h"
#include "game/world/UnitTask.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace unittest {

using namespace game::map;

class TestController : public UnitController {
public:
    TestController() : UnitController("test_controller") {}
    bool isInhabitant() override { return true; }
    bool canWork() override { return true; }
    UnitTask* chooseTask(Unit* unit) override
    {
        ++choices;
        return choose ? choose(unit) : nullptr;
    }
    void update(Unit* unit, float dt) override { ++updates; }
    void onObjectReleased(Unit* unit, MapObject* object) override { log.push_back("released"); }
    void onWorkplaceChanged(Unit* unit, Building* newWorkplace, Building* oldWorkplace) override
    {
        log.push_back("workplace");
    }
    void onHomeChanged(Unit* unit, Building* newHome, Building* oldHome) override { log.push_back("home"); }
    void setAttributes(UnitAttributes attributes) { setSkinAndAttributes(nullptr, std::move(attributes)); }

    std::function<UnitTask*(Unit*)> choose;
    int choices = 0;
    int updates = 0;
    std::vector<std::string> log;
};

class TestJob : public UnitClass {
public:
    bool accepts(Unit* unit) override { return true; }
    UnitTask* makeTask(Unit* unit) override { return make ? make(unit) : nullptr; }
    std::function<UnitTask*(Unit*)> make;
};

// A task that records what happens to it and answers what the test says.
class ScriptedTask : public UnitTask {
public:
    explicit ScriptedTask(std::vector<std::string>* log, std::string name = "task", bool abortable = true)
        : UnitTask("scripted"), log(log), name(std::move(name)), abortable(abortable)
    {
    }
    ~ScriptedTask() override { log->push_back(name + " deleted"); }
    int update(float dt) override
    {
        log->push_back(name + " update");
        return answer;
    }
    bool canAbort() const override { return abortable; }
    void onStart() override { log->push_back(name + " start"); }
    void onFinished() override { log->push_back(name + " finished"); }
    void abort() override
    {
        log->push_back(name + " abort");
        UnitTask::abort();
    }
    int onObjectRemoved(MapObject* object) override { return removedAnswer; }

    std::vector<std::string>* log;
    std::string name;
    bool abortable;
    int answer = Running;
    int removedAnswer = Running;
};

struct UnitWorld {
    explicit UnitWorld(int size = 40) : world(size, size) {}

    worldtest::GameMap world;
    TileMap& map = *world.map;

    // A unit with a test controller standing at (x, y) on the map.
    Unit* addUnit(float x, float y, TestController** controller = nullptr)
    {
        auto* unit = new Unit();
        auto* owned = new TestController();
        unit->setController(owned);
        unit->setPosition(x, y);
        map.addObject(unit);
        if (controller) {
            *controller = owned;
        }
        return unit;
    }

    // One frame of the game's map (the one loaded in place of the first, too): results, then the
    // per-frame list, under the map mutex.
    void frame(float dt = 1.0f / 60.0f)
    {
        TileMap& current = *world.game.getMap();
        auto lock = current.lock();
        if (PathFinderQueueThreaded* queue = current.peekPathFinderQueue()) {
            queue->deliverResults();
        }
        current.updateFrameList(dt);
    }

    // Runs frames until the condition holds (at most 20 s of real time); false when it never did.
    bool runUntil(const std::function<bool()>& condition, float dt = 1.0f / 60.0f)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) {
                return true;
            }
            frame(dt);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return condition();
    }
};

} // namespace unittest
