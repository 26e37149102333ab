/*
 * Checks the decorations from three sides: the classes made by the factory functions, the ones
 * fixed in code, and those read from the shipped type list. What they share is that
 * createConstructionSite returns null for them, so they go straight onto the map with place and
 * onConstructed. The shipped ones are compared with a table row by row, and each is then placed in
 * a line on the fixture's map, whose buildings refer to classes owned by the local type list.
 */
#include "BuildingFixtures.h"

#include "content/buildings/DecoBuildingClass.h"
#include "content/townsfolk/AnimalController.h"
#include "game/world/Unit.h"

#include <iterator>

using namespace buildingtest;

TEST_F(BuildingsFixture, DecorationClassesAreMadeByTheirRegisteredNames)
{
    std::unique_ptr<game::map::DynamicBuildingClass> deco(varnholt::createDecoBuildingClass());
    std::unique_ptr<game::map::DynamicBuildingClass> fame(varnholt::createDecoFameBuildingClass());
    ASSERT_TRUE(deco && fame);
    EXPECT_NE(dynamic_cast<varnholt::DecoBuildingClass*>(deco.get()), nullptr);
    EXPECT_EQ(deco->getTypeName(), "DecoBuildingClass");
    EXPECT_EQ(fame->getTypeName(), "DecoFameBuildingClass");
    // One loop serves both classes because they differ only in type name and analytics key here.
    // Neither has costs yet, and the experience for building one is still 5 rather than 0.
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
    // Finishing a workshop from its site unlocks its constructed key; the same call for this
    // decoration must leave the key locked.
    statics.dixi.onConstructed(dixi, &map, 20, 20);
    EXPECT_FALSE(world.game.isKeyUnlocked("ambient_1x1_dixi_constructed"));
    EXPECT_TRUE(statics.dixi.hasFlag(BuildingClass::UserErasable));
    // The workshop claims the tile that the decoration still occupies. Without the Volatile flag
    // this placement would be refused, as the repeated placements in the next test are.
    EXPECT_NE(place(workshop, 20, 20), nullptr) << "a volatile decoration gives way";
    Building* forest = place(*statics.decoForests[1], 30, 30);
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(map.getTile(31, 31)->building, forest);
}

TEST_F(BuildingsFixture, EveryShippedDecorationLoadsThroughTheTypeListAndPlaces)
{
    // The built-in classes exist before the list is read, as at start-up.
    varnholt::getStaticBuildings();
    game::TypesList types;
    ASSERT_TRUE(types.load("buildings/default.list"));
    struct Expected {
        const char* id;
        int size;
        const game::eco::Resource* material;
        float cost;
        int decoration;
    };
    const Expected shipped[] = {
        {"deco_flowerbed", 1, &Resources::stone, 3.0f, 2},  {"deco_statue", 2, &Resources::stone, 8.0f, 6},
        {"deco_well_house", 2, &Resources::stone, 5.0f, 4}, {"deco_hedge", 1, &Resources::wood, 2.0f, 1},
        {"deco_fountain", 2, &Resources::stone, 12.0f, 8},  {"deco_banner", 1, &Resources::cloths, 2.0f, 3},
        {"deco_bench", 1, &Resources::planks, 2.0f, 2},     {"deco_memorial", 1, &Resources::stone, 6.0f, 5},
    };
    int decorations = 0;
    for (BuildingClass* type : types.getBuildingClasses()) {
        decorations += type->hasFlag(BuildingClass::IsDecorationObject) ? 1 : 0;
    }
    EXPECT_EQ(decorations, static_cast<int>(std::size(shipped))) << "a shipped decoration without a row here";

    // A wild animal grazing where the fountain goes.
    auto* deer = new game::map::Unit();
    deer->setController(new varnholt::AnimalController());
    map.addObject(deer);
    // The position depends on the table order. Starting at x 20 and moving on by size + 1, the
    // first four rows take 20, 22, 25 and 28, so the fountain lands at (30, 20) and covers (31,
    // 21). Reordering or resizing a row before it moves the fountain away from the deer.
    deer->setPosition(31.0f, 21.0f);

    int x = 20;
    for (const Expected& e : shipped) {
        SCOPED_TRACE(e.id);
        BuildingClass* type = types.findBuildingClass(e.id);
        ASSERT_NE(type, nullptr);
        // The memorial stone is the fame decoration: one tile, counted by its analytics key.
        const bool fame = std::string(e.id) == "deco_memorial";
        if (fame) {
            ASSERT_NE(dynamic_cast<varnholt::DecoFameBuildingClass*>(type), nullptr);
            EXPECT_EQ(type->getAnalyticsKey(), "decoration");
        } else {
            ASSERT_NE(dynamic_cast<varnholt::DecoBuildingClass*>(type), nullptr);
        }
        EXPECT_EQ(type->getWidth(), e.size);
        EXPECT_EQ(type->getHeight(), e.size);
        EXPECT_EQ(type->getDecoration(), e.decoration);
        const game::eco::ResourceList& costs = type->getBaseConstructionCosts();
        ASSERT_EQ(costs.size(), 1u);
        EXPECT_EQ(costs.begin()->resource, e.material);
        EXPECT_FLOAT_EQ(costs.begin()->amount, e.cost);
        // The mask lets a listed class carry further flags, unlike the exact comparison for the
        // factory-made ones.
        EXPECT_EQ(type->getFlags() & 0x41C50u, 0x41C50u);
        EXPECT_EQ(type->createConstructionSite(&world.game, "d"), nullptr) << "placed directly";

        Building* building = place(*type, x, 20, e.id);
        ASSERT_NE(building, nullptr);
        type->onConstructed(building, &map, x, 20);
        EXPECT_EQ(map.getTile(x + e.size - 1, 20 + e.size - 1)->building, building);
        EXPECT_EQ(place(*type, x, 20), nullptr) << "the tiles are taken";
        // Leaves one free column between neighbours.
        x += e.size + 1;
    }
    map.deleteReleased();
    EXPECT_TRUE(map.getUnits().empty()) << "the fountain drove the deer off";
    // The classes go with the list.
    const std::vector<Building*> placed = map.getBuildings();
    for (Building* building : placed) {
        map.removeObject(building);
        map.releaseLater(building);
    }
    map.deleteReleased();
}
