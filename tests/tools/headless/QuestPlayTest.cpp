// The play mode's player on shipped scenarios whose start the test spoils: a step the town cannot
// pay when it is asked fails the play with the quest and the shortfall (the first mission as it
// once shipped, with 150 coins for a street and a lumberjack's hut of 180), and so does food that
// runs out before the town produced any (the first scenario with a handful of bread). The shipped
// scenarios themselves are played to their ends by the headless_play tests.
#include "tools/headless/QuestPlay.h"
#include "content/buildings/StaticBuildings.h"
#include "game/eco/GlobalStock.h"
#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/MapPopulator.h"
#include "game/instance/Scenario.h"
#include "game/instance/ScenarioSaveGame.h"
#include "game/instance/VarnholtGameInstance.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"
#include "tools/headless/town/HeadlessGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

struct SpoiledStart {
    const char* name;
    const char* scenario;
    const game::eco::Resource* resource;
    float amount;
    // What the failure names.
    const char* failure;
};

void PrintTo(const SpoiledStart& start, std::ostream* out)
{
    *out << start.name;
}

class QuestPlayTest : public ::testing::TestWithParam<SpoiledStart> {};

TEST_P(QuestPlayTest, ASpoiledStartFailsThePlay)
{
    const SpoiledStart& spoiled = GetParam();
    vhtest::TempSaveRoot saveRoot;
    qvutil::setLocationRoot(qvutil::SaveData, saveRoot.path());
    vhtown::useBuiltResources();
    varnholt::getStaticBuildings();
    varnholt::MapPopulator::getInstance();
    vhtown::QuestPlayer::installUiHooks();

    const std::shared_ptr<game::Scenario> scenario = game::Scenario::find(spoiled.scenario);
    ASSERT_NE(scenario, nullptr);
    const std::shared_ptr<game::SaveGame> save = game::ScenarioSaveGame::create(*scenario);
    ASSERT_TRUE(save->loadData()) << save->getInvalidReason();
    std::string error;
    std::unique_ptr<varnholt::VarnholtGameInstance> game = varnholt::createGameInstance(save, &error);
    ASSERT_NE(game, nullptr) << error;
    ASSERT_TRUE(game->loadMap(*save)) << game->getLoadError();
    varnholt::MapPopulator::getInstance().populate(game->getMap());
    game->start(true);
    game->getGlobalStock()->getStock(spoiled.resource)->setClamped(spoiled.amount);

    vhtown::QuestPlayer player(*game);
    EXPECT_EQ(player.play(1200), 1);
    EXPECT_NE(player.getFailure().find(spoiled.failure), std::string::npos) << player.getFailure();
    game->destroySubsystems();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, QuestPlayTest,
    ::testing::Values(
        SpoiledStart{"FirstMissionWith150Coins", "tutorial_campaign_mission01", &game::eco::Resources::coins,
                     150.0f,
                     "TUT01_LUMBERJACK asks for building_lumberjack at coins 180, the town has coins 126"},
        SpoiledStart{"StarterWith8Bread", "starter", &game::eco::Resources::bread, 8.0f,
                     "ran out of food before it produced any"}),
    [](const ::testing::TestParamInfo<SpoiledStart>& info) { return std::string(info.param.name); });

} // namespace
