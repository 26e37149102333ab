// The street classes, the mine's deposits (placement on cliffs and the three moves of a deposit)
// and the ruins.
#include "BuildingFixtures.h"

#include "game/world/GroundType.h"

using namespace buildingtest;
using varnholt::Street;

namespace {

TEST(StreetClasses, LayTheirStreetTypeForItsCostWithoutSiteOrCommonSetUp)
{
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    struct Case {
        const Street* street;
        const char* id;
        char key;
        float cost;
        const char* name;
        const char* info;
    };
    const Case cases[] = {
        {&statics.dirtStreet, "build_street", 'g', 3.0f, "T_GAME_BUILDING_ROAD_DIRT",
         "T_GAME_BUILDING_INFO_ROAD_DIRT"},
        {&statics.stoneStreet, "build_street_stone", 's', 12.0f, "T_GAME_BUILDING_ROAD_STONE",
         "T_GAME_BUILDING_INFO_ROAD_STONE"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.street->getId(), c.id);
        EXPECT_EQ(c.street->getStreetType(), game::map::StreetType::getBuiltIn(c.key));
        EXPECT_EQ(c.street->getWidth(), 1);
        EXPECT_EQ(c.street->getHeight(), 1);
        ASSERT_EQ(c.street->getBaseConstructionCosts().size(), 1u);
        EXPECT_EQ(c.street->getBaseConstructionCosts().getEntries()[0].resource, &Resources::coins);
        EXPECT_FLOAT_EQ(c.street->getBaseConstructionCosts().getEntries()[0].amount, c.cost);
        EXPECT_EQ(c.street->getNameTextId(), c.name);
        EXPECT_EQ(c.street->getInfoTextId(), c.info);
        EXPECT_EQ(c.street->getFlags(),
                  BuildingClass::UseMultiPlacement | BuildingClass::IgnoreMinPrestigeCosts | 0x40000u);
        EXPECT_TRUE(c.street->getVisitorSlots().empty());
        EXPECT_TRUE(c.street->getUnlockKeys().empty());
        EXPECT_EQ(c.street->getOutputIcon(), "");
    }
    // The cost follows the street type's value.
    game::map::StreetType gravel('x', "gravel", game::map::StreetType::Unregistered, 1.0f, 1.0f, 7.0f, 20.0f);
    Street other("build_street_gravel", &gravel);
    EXPECT_FLOAT_EQ(other.getBaseConstructionCosts().getEntries()[0].amount, 7.0f);
    EXPECT_EQ(other.getNameTextId(), "");
    EXPECT_EQ(other.getInfoTextId(), "");
}

TEST_F(BuildingsFixture, StreetsAreNamedAfterTheirClassWhereverTheyLie)
{
    for (int x : {10, 25}) {
        Building* street = place(statics.stoneStreet, x, 30);
        ASSERT_NE(street, nullptr);
        EXPECT_EQ(street->getObjectName(), "build_street_stone_0");
    }
    std::unique_ptr<Building> site(statics.dirtStreet.createConstructionSite(&world.game, "x"));
    EXPECT_EQ(site, nullptr) << "a street is laid at once";
}

} // namespace
