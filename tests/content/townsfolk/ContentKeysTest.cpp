/*
 * Checks that a saved action can be created again from its key once the type factories are
 * registered, and that the list of military supplies has a fixed order.
 */
#include "content/keys/ContentKeys.h"
#include "content/townsfolk/FireAction.h"
#include "game/eco/Resource.h"
#include "game/instance/TypeFactories.h"
#include "game/world/BuildingAction.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ContentKeys, ASavedActionComesBackOnlyThroughItsKey)
{
    varnholt::registerTypeFactories();
    using Actions = game::TypeFactory<std::string, game::map::BuildingAction>;
    std::unique_ptr<game::map::BuildingAction> fire(Actions::create(varnholt::keys::ActionFire));
    ASSERT_NE(dynamic_cast<varnholt::FireAction*>(fire.get()), nullptr);
    EXPECT_EQ(fire->getSerialTypeName(), varnholt::keys::ActionFire);
    EXPECT_EQ(Actions::create("Fire"), nullptr) << "keys are compared exactly";
}

TEST(ContentKeys, TheMilitarySuppliesAreBrewSausageWeaponsAndArmorInThatOrder)
{
    const auto& supplies = varnholt::keys::getMilitarySupplies();
    // The loop below indexes the four ids by the size of supplies, so a different size has to stop
    // the test here.
    ASSERT_EQ(supplies.size(), 4u);
    const char* ids[] = {"brew", "sausage", "weapons", "armor"};
    for (size_t i = 0; i < supplies.size(); ++i) {
        EXPECT_EQ(supplies[i], game::eco::Resource::findByName(ids[i])) << ids[i];
    }
    // Comparing addresses shows that both calls return one shared list, not equal copies.
    EXPECT_EQ(&supplies, &varnholt::keys::getMilitarySupplies()) << "filled once";
    EXPECT_TRUE(varnholt::keys::getSpawnArea().empty());
}
