#include "game/quests/DurabilityChange.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "tests/game/instance/InstanceFixtures.h"

#include <gtest/gtest.h>

namespace {

// A delayed strike holds its planned change while the building it aims at is demolished and the
// map frees it; landing afterwards must not touch the freed building.
TEST(DurabilityChangeAsan, AStrikeOnAFreedBuildingDoesNothing)
{
    instancetest::GameWithMap world;
    game::map::BuildingClass house("house", 1, 1, 1, 0);
    house.setDecayRate(0.01f);
    auto* target = new game::map::Building(&world.game, "house", &house);
    target->setPosition(3.0f, 3.0f);
    world.map->addObject(target);
    auto* neighbour = new game::map::Building(&world.game, "house", &house);
    neighbour->setPosition(5.0f, 3.0f);
    world.map->addObject(neighbour);

    std::vector<varnholt::DurabilityChange> changes = varnholt::DurabilityChange::collect(
        world.map->getBuildings(), -30.0f, 0.0f, 0.0f, 10.0f, 10.0f, -30.0f, true, false);
    ASSERT_EQ(changes.size(), 2u);
    target->demolish("user_destroyed");
    world.map->deleteReleased();
    for (varnholt::DurabilityChange& change : changes) {
        change.apply();
    }
    EXPECT_NEAR(neighbour->getDurability(), 0.7f, 1e-5f);
}

} // namespace
