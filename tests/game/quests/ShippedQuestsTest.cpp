/*
 * Loads the quest databases that ship with the game and checks them as data and in play.
 * ShippedQuests points the resource location at the shipped folder, loads the test map's quests
 * into a headless game and records their events. One test plays that map for 25 seconds and
 * round-trips its saved state; the others read the remaining databases and check their content.
 * Each test needs a ShippedQuests object alive while it reads files, since its destructor puts the
 * old location back.
 */
#include "game/quests/QuestDB_XmlParser.h"
#include "game/quests/QuestTickets.h"
#include "tests/game/quests/QuestFixtures.h"

#include <gtest/gtest.h>

namespace {

// Runs the shipped benchmark map's quests in a test game through the game's own calls.
struct ShippedQuests {
    // The old location is read before anything changes it. When two of these objects overlap, the
    // inner one restores the shipped folder and the outer one the original.
    ShippedQuests() : previous(qvutil::getLocationRoot(qvutil::Resources))
    {
        qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
        game.getProperties().set("questdb", "data/quests/test.xml");
        loaded = game.getQuestHandler()->loadDatabase(game.getProperty("questdb"));
        game.getQuestHandler()->addQuestListener(&events);
    }
    ~ShippedQuests() { qvutil::setLocationRoot(qvutil::Resources, previous); }

    std::string previous;
    // Declared before the game so that it outlives it: the game's quest handler keeps a pointer to
    // this log and is never told to drop it.
    questtest::EventLog events;
    gametest::TestGameInstance game;
    bool loaded = false;
};

} // namespace

TEST(ShippedQuests, TheTestMapsQuestsStartFinishRepeatAndReloadByteExactly)
{
    ShippedQuests world;
    ASSERT_TRUE(world.loaded);
    world.game.start(true);
    for (int second = 0; second < 25; ++second) {
        world.game.update(1.0f, 1.0f);
    }
    const auto& log = world.events.log;
    // The repeating quest finishes five times in 25 seconds, yet is missing from the finished ids
    // below, which list only the two quests that ended for good.
    EXPECT_EQ(std::count(log.begin(), log.end(), "finished TEST_REPEAT"), 5);
    EXPECT_EQ(world.game.getQuestHandler()->getFinishedIds(),
              (std::vector<std::string>{"TEST_QUICK", "TEST_DEADLINE"}));
    ASSERT_NE(world.game.getQuestHandler()->findActive("TEST_DELAYED"), nullptr);
    EXPECT_EQ(world.game.getQuestHandler()->findActive("TEST_DELAYED")->getState(),
              game::QuestTracker::Successful);

    const std::string saved = world.game.getQuestHandler()->save()->encode();
    // Its constructor has already loaded the same database, so the saved state meets the quests it
    // belongs to. This game is never started or updated, which would change the state before the
    // comparison.
    ShippedQuests reloaded;
    const auto chunk = game::DataChunk::decode(saved.data(), saved.size(), game::DataChunk::Reading::Strict);
    ASSERT_TRUE(chunk);
    ASSERT_TRUE(reloaded.game.getQuestHandler()->load(*chunk));
    EXPECT_EQ(reloaded.game.getQuestHandler()->save()->encode(), saved);
}

TEST(ShippedQuests, EveryShippedDatabaseLoads)
{
    // Used only for the resource location; the databases below are read separately from its game.
    ShippedQuests world;
    for (const char* path :
         {"data/quests/starter.xml", "data/quests/sandbox_coast.xml", "data/quests/shared.xml"}) {
        auto database = game::loadQuestDatabase(qvutil::FilePath(path, qvutil::Resources), nullptr);
        ASSERT_TRUE(database) << path;
        EXPECT_FALSE(database->getQuests().empty()) << path;
    }
    auto sandbox = game::loadQuestDatabase(
        qvutil::FilePath("data/quests/sandbox_coast.xml", qvutil::Resources), nullptr);
    for (const char* goods : {"MONEY", "PLANKS", "BREAD", "TOOLS", "CLOTHES", "JEWELS"}) {
        for (const char* step : {"_02", "_03"}) {
            EXPECT_NE(sandbox->findQuest(std::string("SANDBOX_QUEST_") + goods + step), nullptr)
                << goods << step;
        }
    }
}

// Greenmeadow teaches the player to claim each reward in the quest list: a quest the list shows
// stays there, met, until the player claims it, instead of leaving as its goal is reached.
TEST(ShippedQuests, EveryQuestGreenmeadowShowsWaitsForItsClaim)
{
    ShippedQuests world;
    auto database =
        game::loadQuestDatabase(qvutil::FilePath("data/quests/starter.xml", qvutil::Resources), nullptr);
    ASSERT_TRUE(database);
    int shown = 0;
    for (const auto& quest : database->getQuests()) {
        if (quest->visible) {
            EXPECT_FALSE(quest->finishInstant) << quest->id << " leaves the quest list unclaimed";
            ++shown;
        }
    }
    // Without a minimum, the loop would also pass if no quest were visible at all.
    EXPECT_GE(shown, 6);
}
