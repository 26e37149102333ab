/*
 * Pins the registered ground and street types to two literal tables. Each table is walked by index
 * beside the list from getAll, so a changed value, an added type or a changed order fails the
 * test. Lookups by key are then checked against the same entries.
 */
#include "game/world/GroundType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::map::GroundType;
using game::map::StreetType;

// The fixed ground and street types with the values the map, the path finder and the placement
// rules rely on, in registration order.
TEST(GroundTypeTable, RegisteredValuesAndOrder)
{
    const struct {
        char key;
        const char* name;
        // The columns a, b and baseHeight are compared with the speed factor, step cost factor and
        // height offset; linked holds the key of the base ground, with 0 for none.
        std::uint32_t flags;
        float a, b, baseHeight;
        char linked;
    } grounds[] = {
        {'g', "grass", 0xF, 1.2f, 2.0f, 0.0f, 0},    {'e', "earth", 0x0, 0.0f, 0.0f, 0.0f, 0},
        {'w', "water", 0x4, 0.0f, 0.0f, 0.0f, 0},    {'c', "canyon", 0x0, 0.0f, 0.0f, 0.0f, 0},
        {'r', "rock", 0x0, 0.0f, 0.0f, 0.0f, 0},     {'p', "placement", 0x0, 0.0f, 0.0f, 0.0f, 0},
        {'f', "ford", 0x41, 3.0f, 5.0f, -0.8f, 'w'},
    };
    const std::vector<const GroundType*> all(GroundType::getAll().begin(), GroundType::getAll().end());
    // Stops the test on a size mismatch, because the loop below indexes both sequences with the
    // same i.
    ASSERT_EQ(all.size(), std::size(grounds));
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& row = grounds[i];
        const GroundType* type = all[i];
        EXPECT_EQ(type->getKey(), row.key);
        EXPECT_EQ(type->getName(), row.name);
        EXPECT_EQ(type->getFlags(), row.flags) << row.name;
        EXPECT_EQ(type->getSpeedFactor(), row.a) << row.name;
        EXPECT_EQ(type->getStepCostFactor(), row.b) << row.name;
        EXPECT_EQ(type->getHeightOffset(), row.baseHeight) << row.name;
        // For the ford row, 'w' must resolve to the very object registered as water; the other
        // rows expect a null base ground.
        EXPECT_EQ(type->getBaseGround(), row.linked ? GroundType::find(row.linked) : nullptr) << row.name;
        EXPECT_EQ(GroundType::find(row.key), type);
    }
    EXPECT_EQ(GroundType::find('W'), nullptr) << "keys are case-sensitive";

    const struct {
        char key;
        const char* name;
        float speed, stepCost, groundCost, bridgeCost;
    } streets[] = {{'g', "dirt", 0.95f, 0.95f, 3.0f, 9.0f}, {'s', "stone", 0.85f, 0.85f, 12.0f, 36.0f}};
    const std::vector<const StreetType*> streetTypes(StreetType::getAll().begin(),
                                                     StreetType::getAll().end());
    ASSERT_EQ(streetTypes.size(), std::size(streets));
    for (size_t i = 0; i < streetTypes.size(); ++i) {
        const auto& row = streets[i];
        const StreetType* type = streetTypes[i];
        EXPECT_EQ(type->getKey(), row.key);
        EXPECT_EQ(type->getName(), row.name);
        EXPECT_EQ(type->getFlags(), 0u);
        EXPECT_EQ(type->getSpeedFactor(), row.speed);
        EXPECT_EQ(type->getStepCostFactor(), row.stepCost);
        EXPECT_EQ(type->getGroundCost(), row.groundCost);
        EXPECT_EQ(type->getBridgeCost(), row.bridgeCost);
    }
    // Both tables use the key 'g', so the two lookups must stay separate: dirt among streets,
    // grass among grounds.
    EXPECT_EQ(StreetType::find('g')->getName(), "dirt");
    EXPECT_EQ(GroundType::find('g')->getName(), "grass");
}

} // namespace
