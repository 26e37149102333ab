#include "tests/game/instance/InstanceFixtures.h"

#include "content/townsfolk/LeaveTownTask.h"
#include "content/townsfolk/TownieController.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"

#include <gtest/gtest.h>

namespace {

class AnyJob : public game::map::UnitClass {
public:
    bool accepts(game::map::Unit*) override { return true; }
};

// Hears the unit's task protocol for as long as the unit lives.
struct TaskLog : game::map::UnitListener {
    void onTaskFinished(game::map::Unit*, game::map::UnitTask*) override { ++finished; }
    int finished = 0;
};

} // namespace

// The leaving task takes its own unit off the map inside its update. The unit's task loop stops
// touching it there, the map deletes it in a later frame, and the notices it leaves behind outlive
// it without pointing at it: everything runs under the sanitizer for 40 game seconds afterwards.
TEST(LeaveTownUnderAsan, TheLeavingUnitIsDeletedAndNothingTouchesItAfterwards)
{
    auto world = std::make_unique<instancetest::GameWithMap>(32);
    game::GameInstance& game = world->game;
    game::map::BuildingClass mill("mill", 2, 2, 0);
    AnyJob job;
    auto* workplace = new game::map::Building(&game, "mill_1", &mill);
    ASSERT_TRUE(world->map->placeBuilding(15, 15, workplace));
    TaskLog log;
    std::vector<game::map::Unit*> leavers;
    for (int i = 0; i < 3; ++i) {
        auto* unit = new game::map::Unit();
        unit->setController(new varnholt::TownieController());
        unit->setPosition(14.0f + static_cast<float>(i), 18.0f);
        world->map->addObject(unit);
        unit->setJob(&job, workplace);
        unit->addListener(&log);
        unit->addTask(new varnholt::LeaveTownTask(unit, 0.5f));
        leavers.push_back(unit);
    }
    for (int frame = 0; frame < 60 * 40; ++frame) {
        game.update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    EXPECT_TRUE(world->map->getUnits().empty());
    EXPECT_TRUE(world->map->getReleaseQueue().empty()) << "deleted";
    EXPECT_TRUE(workplace->getWorkers().empty());
    EXPECT_EQ(log.finished, 3);
    game.destroySubsystems();
    world.reset();
}
