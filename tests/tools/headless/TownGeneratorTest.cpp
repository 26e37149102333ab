#include "tools/headless/town/TownGenerator.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "game/world/Unit.h"
#include "game/world/UnitClass.h"
#include "tools/headless/town/HeadlessGame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(TownGenerator, FillsTheMapTheSameWayEveryTime)
{
    vhtown::HeadlessGame first;
    vhtown::HeadlessGame second;
    const vhtown::TownSummary a = vhtown::generateTown(first);
    const vhtown::TownSummary b = vhtown::generateTown(second);
    EXPECT_EQ(first.getMap()->getWidth(), 128);
    EXPECT_GE(a.buildings, 500);
    EXPECT_EQ(static_cast<size_t>(a.buildings), first.getMap()->getBuildings().size());
    EXPECT_GT(a.streetTiles, 0);
    EXPECT_GT(a.perSecondObjects, 0);
    EXPECT_GT(a.perFrameObjects, 0) << "construction sites run every frame";
    EXPECT_EQ(a.buildings, b.buildings);
    EXPECT_EQ(a.streetTiles, b.streetTiles);
    for (size_t i = 0; i < first.getMap()->getBuildings().size(); ++i) {
        const game::map::Building* x = first.getMap()->getBuildings()[i];
        const game::map::Building* y = second.getMap()->getBuildings()[i];
        ASSERT_EQ(x->getTileX(), y->getTileX());
        ASSERT_EQ(x->getTileY(), y->getTileY());
    }
}

TEST(TownGenerator, RunsHeadlessThroughTheTenSecondPass)
{
    vhtown::HeadlessGame game;
    vhtown::generateTown(game);
    game.setSeasonById("summer");
    game.start(true);
    const game::map::Building* house = nullptr;
    for (const game::map::Building* building : game.getMap()->getBuildings()) {
        if (building->getBuildingClass()->getDecayRate() > 0.0f) {
            house = building;
            break;
        }
    }
    ASSERT_NE(house, nullptr);
    for (int frame = 0; frame < 660; ++frame) {
        game.update(1.0f / 60.0f, 1.0f / 60.0f);
        game.realtimeUpdate(1.0f / 60.0f);
    }
    EXPECT_EQ(game.getProperties().get<int>("map.playtime", 0), 10);
    EXPECT_LT(house->getDurability(), 1.0f) << "houses wear out in the per-second pass";
    game.destroySubsystems();
    EXPECT_EQ(game.getMap(), nullptr);
}

TEST(TownGenerator, HasASquareOfFairgroundsAndMarketsBesideItsChurchesAndGuardTowers)
{
    vhtown::HeadlessGame game;
    vhtown::generateTown(game);
    std::map<std::string, int> counts;
    for (const game::map::Building* building : game.getMap()->getBuildings()) {
        ++counts[building->getBuildingClass()->getBaseId()];
    }
    EXPECT_EQ(counts["building_fairground"], 2);
    EXPECT_EQ(counts["building_market"], 2);
    EXPECT_GT(counts["building_church"], 0);
    EXPECT_GT(counts["building_watchtower"], 0);
}

TEST(TownGenerator, TheProductionQuarterHasItsCarriersWellsAndSeededGoods)
{
    vhtown::HeadlessGame game;
    vhtown::TownOptions options;
    options.production = true;
    const vhtown::TownSummary town = vhtown::generateTown(game, options);
    EXPECT_EQ(town.productionBuildings, 10);
    std::map<std::string, int> counts;
    int carriers = 0;
    for (const game::map::Building* building : game.getMap()->getBuildings()) {
        ++counts[building->getBuildingClass()->getBaseId()];
        for (const game::map::Unit* worker : building->getWorkers()) {
            carriers += worker->getJob() && worker->getJob()->getName() == "carrier";
        }
    }
    EXPECT_EQ(counts["building_warehouse"], 2);
    EXPECT_EQ(counts["building_sawmill"], 2);
    EXPECT_EQ(counts["town_well"], 0) << "the game's wells instead";
    EXPECT_GT(counts["building_well"], 0);
    EXPECT_EQ(carriers, 4 + 2 + 3) << "the headquarters' and both warehouses'";
    for (const auto& [id, amount] : vhtown::productionSeed()) {
        EXPECT_EQ(game.getResourceAmountInTown(game::eco::Resource::findByName(id)), amount) << id;
    }
    game.destroySubsystems();
}
