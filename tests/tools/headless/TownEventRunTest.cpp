// The town events' run: duels counted as their battlegrounds go, and a bandit-mode town that is
// saved and loaded again keeps its one bandit event with its state, its camps, guard towers,
// barracks and headquarters, and places none of them a second time.
#include "tools/headless/TownEventRun.h"

#include "content/buildings/Headquarters.h"
#include "content/buildings/StaticBuildings.h"
#include "content/townsfolk/BanditEvent.h"
#include "content/townsfolk/DuelAction.h"
#include "game/instance/GameEvent.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/TileMap.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tools/headless/town/HeadlessGame.h"
#include "tools/headless/town/SoakRun.h"
#include "tools/headless/town/TownGenerator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A duel the test ends in the state it wants, the way a fight ends one.
class EndingDuel : public varnholt::DuelAction {
public:
    using DuelAction::DuelAction;
    void end(int state) { changeState(state); }
};

// The first free place of a class on the map, scanned row by row; null when none.
game::map::Building* placeSomewhere(game::GameInstance& game, game::map::BuildingClass& type)
{
    game::map::TileMap* map = game.getMap();
    for (int y = 2; y < map->getHeight() - 2; ++y) {
        for (int x = 2; x < map->getWidth() - 2; ++x) {
            game::map::Building* building = type.createBuilding(&game);
            if (type.canPlaceAt(building, map, x, y, nullptr) && map->placeBuilding(x, y, building)) {
                return building;
            }
            delete building;
        }
    }
    return nullptr;
}

TEST(TownEventRun, CountsADuelAsItsBattlegroundGoesWhenItWasWonOrLost)
{
    vhtown::useBuiltResources();
    varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
    vhtown::HeadlessGame game;
    vhtown::TownOptions town;
    town.size = 64;
    town.buildings = 40;
    town.units = 10;
    vhtown::generateTown(game, town);
    game.start(true);
    {
        vhtown::TownEventRun run(game, vhtown::TownEventOptions(), vhtown::TownEventCounts{});
        const std::vector<std::pair<int, long>> outcomes = {
            {varnholt::RaidAction::Succeeded, 1},
            {varnholt::RaidAction::Defeated, 1},
            {varnholt::RaidAction::Cancelled, 0},
        };
        for (const auto& [state, counted] : outcomes) {
            game::map::Building* ground = placeSomewhere(game, statics.battleGround);
            ASSERT_NE(ground, nullptr);
            auto* duel = new EndingDuel(ground);
            ground->addAction(duel);
            const long before = run.getCounts().duels;
            duel->end(state);
            EXPECT_EQ(ground->getMap(), nullptr) << "the duel takes its battleground away";
            EXPECT_EQ(run.getCounts().duels - before, counted) << "state " << state;
            run.afterFrame();
            EXPECT_EQ(run.getCounts().raids, 0) << "a duel is no raid";
        }
    }
    game.destroySubsystems();
}

// What a bandit-mode town holds that the bandits' and guards' runs place or add.
struct BanditTown {
    std::map<std::string, int> buildings;
    int banditEvents = 0;
    float timer = 0.0f;
    std::string mode;

    explicit BanditTown(game::GameInstance& game)
    {
        varnholt::StaticBuildings& statics = varnholt::getStaticBuildings();
        for (const game::map::Building* building : game.getMap()->getBuildings()) {
            const game::map::BuildingClass* type = building->getBuildingClass();
            if (varnholt::BanditEvent::isBanditCamp(building)) {
                ++buildings["camps"];
            } else if (dynamic_cast<const varnholt::Headquarters*>(type)) {
                ++buildings["headquarters"];
            } else if (type->getBaseId() == statics.guardtowers[0].getBaseId()) {
                ++buildings["guard towers"];
            } else if (type->getBaseId() == statics.barracks[0].getBaseId()) {
                ++buildings["barracks"];
            }
        }
        for (game::GameEvent* event : game.getGameEvents()) {
            if (const auto* bandits = dynamic_cast<const varnholt::BanditEvent*>(event)) {
                ++banditEvents;
                timer = bandits->timer;
            }
        }
        mode = game.getProperties().getString("mode");
    }
};

TEST(TownEventRun, ABanditTownLoadedAgainKeepsItsEventCampsAndGuardsAndPlacesNothingTwice)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    vhtown::SoakOptions options;
    options.size = 64;
    options.units = 150;
    options.gameSeconds = 40.0;
    options.reloadAt = 30.0;
    options.memoryBaselineAt = 3600.0;
    vhtown::SoakRun soak(options);
    soak.advance(29.9);
    const BanditTown before(soak.getGame());
    EXPECT_EQ(before.mode, "bandits");
    EXPECT_EQ(before.banditEvents, 1);
    EXPECT_GE(before.buildings.at("camps"), 1);
    EXPECT_EQ(before.buildings.at("headquarters"), 1);
    EXPECT_GE(before.buildings.at("guard towers"), 1);
    EXPECT_GE(before.buildings.at("barracks"), 1);

    soak.advance(0.1);
    const vhtown::SoakResult reloaded = soak.summary();
    ASSERT_TRUE(reloaded.reloaded);
    EXPECT_TRUE(reloaded.faults.empty()) << reloaded.faults.front();
    const BanditTown after(soak.getGame());
    EXPECT_EQ(after.mode, "bandits");
    EXPECT_EQ(after.banditEvents, 1) << "the event is added once, before the load";
    EXPECT_EQ(after.buildings, before.buildings);
    EXPECT_GT(after.timer, 0.0f) << "the cooldown comes from the save";
    if (before.timer > 1.01f) {
        // With less than a second left, the tick before the save may try an attack and start the
        // next cooldown.
        EXPECT_NEAR(after.timer, before.timer, 1.01f) << "a game second may tick before the save";
    }

    soak.advance(10.0);
    EXPECT_EQ(BanditTown(soak.getGame()).banditEvents, 1);
}

} // namespace
