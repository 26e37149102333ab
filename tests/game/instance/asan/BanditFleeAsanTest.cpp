#include "tests/game/instance/InstanceFixtures.h"

#include "content/townsfolk/BanditController.h"
#include "content/townsfolk/BanditTasks.h"
#include "game/world/Unit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Hears the unit's task protocol for as long as the unit lives.
struct TaskLog : game::map::UnitListener {
    void onTaskFinished(game::map::Unit*, game::map::UnitTask*) override { ++finished; }
    int finished = 0;
};

} // namespace

// The flight takes its own bandit off the map inside its update, once on arrival; a bandit that
// already stands on its flee tile leaves in the very first update of the task. The task loop stops
// touching the unit, the map deletes it in a later frame, and the bandits' controllers and the
// others' notices never reach it again: everything runs under the sanitizer afterwards.
TEST(BanditFleeUnderAsan, TheFleeingBanditIsDeletedAndNothingTouchesItAfterwards)
{
    auto world = std::make_unique<instancetest::GameWithMap>(32);
    game::GameInstance& game = world->game;
    TaskLog log;
    const float starts[][2] = {{12.0f, 16.0f}, {16.0f, 16.0f}, {20.0f, 14.0f}};
    for (const auto& start : starts) {
        auto* controller = new varnholt::BanditController();
        controller->setFleeTile(16, 16);
        controller->setBanditState(nullptr, varnholt::BanditController::RaidWon);
        auto* unit = new game::map::Unit();
        unit->setController(controller);
        unit->setPosition(start[0], start[1]);
        world->map->addObject(unit);
        unit->addListener(&log);
    }
    // The paths come from the path finder's worker: frames go on for up to 20 s of real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!world->map->getUnits().empty() && std::chrono::steady_clock::now() < end) {
        game.update(1.0f / 60.0f, 1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (int frame = 0; frame < 60; ++frame) {
        game.update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    EXPECT_TRUE(world->map->getUnits().empty());
    EXPECT_TRUE(world->map->getReleaseQueue().empty()) << "deleted";
    EXPECT_EQ(log.finished, 3);
    game.destroySubsystems();
    world.reset();
}
