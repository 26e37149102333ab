#include "BuildingFixtures.h"

#include "content/buildings/DecoBuildingClass.h"

using namespace buildingtest;

TEST_F(BuildingsFixture, DecorationClassesAreMadeByTheirRegisteredNames)
{
    std::unique_ptr<game::map::DynamicBuildingClass> deco(varnholt::createDecoBuildingClass());
    std::unique_ptr<game::map::DynamicBuildingClass> fame(varnholt::createDecoFameBuildingClass());
    ASSERT_TRUE(deco && fame);
    EXPECT_NE(dynamic_cast<varnholt::DecoBuildingClass*>(deco.get()), nullptr);
    EXPECT_EQ(deco->getTypeName(), "DecoBuildingClass");
    EXPECT_EQ(fame->getTypeName(), "DecoFameBuildingClass");
    for (game::map::DynamicBuildingClass* type : {deco.get(), fame.get()}) {
        EXPECT_EQ(type->getFlags(), 0x41C50u);
        EXPECT_EQ(type->getWidth(), 1);
        EXPECT_EQ(type->getEntryMask(BuildingClass::EntryNorthEast), 0x00FF);
        EXPECT_TRUE(type->getOutputIcon().empty());
        EXPECT_TRUE(type->getVisitorSlots().empty()) << "no common set-up";
        EXPECT_EQ(type->getConstructionExperience(&world.game), 5u) << "no costs";
        EXPECT_EQ(type->createConstructionSite(&world.game, "d"), nullptr) << "placed directly";
    }
    EXPECT_TRUE(deco->getAnalyticsKey().empty());
    EXPECT_EQ(fame->getAnalyticsKey(), "decoration");
}

TEST_F(BuildingsFixture, TheFixedDecorationsPlaceAndUnlockNothing)
{
    EXPECT_EQ(statics.dixi.getId(), "ambient_1x1_dixi");
    EXPECT_EQ(statics.dixi.getFlags(), 0x41C50u | BuildingClass::Volatile);
    ASSERT_EQ(statics.decoForests.size(), 2u);
    EXPECT_EQ(statics.decoForests[0]->getId(), "deco_1x1_forest");
    EXPECT_EQ(statics.decoForests[1]->getId(), "deco_2x2_forest");
    EXPECT_EQ(statics.decoForests[1]->getWidth(), 2);

    Building* dixi = place(statics.dixi, 20, 20);
    ASSERT_NE(dixi, nullptr);
    statics.dixi.onConstructed(dixi, &map, 20, 20);
    EXPECT_FALSE(world.game.isKeyUnlocked("ambient_1x1_dixi_constructed"));
    EXPECT_TRUE(statics.dixi.hasFlag(BuildingClass::UserErasable));
    EXPECT_NE(place(workshop, 20, 20), nullptr) << "a volatile decoration gives way";
    Building* forest = place(*statics.decoForests[1], 30, 30);
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(map.getTile(31, 31)->building, forest);
}
