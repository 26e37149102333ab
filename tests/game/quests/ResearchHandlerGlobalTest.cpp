/*
 * Checks that research progress lives in the player's profile and not in the save game. Each
 * PlayerGame builds a fresh game and handler, while profileStore outlives them, so what one game
 * writes the next can read. createChunk() writes the running research and its remaining seconds,
 * starting the game or calling restore() reads them back, and finished research is kept as one
 * flag per id. SetUp() empties the store and installs it as the profile source before a test
 * builds its games.
 */
#include "game/quests/ResearchHandlerGlobal.h"
#include "game/instance/ModifierSet.h"
#include "game/instance/ProfileProperties.h"
#include "game/instance/ResearchTickets.h"
#include "game/instance/TownLevel.h"
#include "game/quests/ResearchTree.h"
#include "tests/game/instance/InstanceFixtures.h"
#include "tests/support/game/TestResearchTree.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using varnholt::ResearchHandlerGlobal;

glimmerix::Properties profileStore;

glimmerix::Properties* testProfile()
{
    return &profileStore;
}

// One game of the player: a town at level 7 with the product's handler over the test tree.
struct PlayerGame : instancetest::GameWithMap {
    explicit PlayerGame(const game::ResearchCatalogue* catalogue)
    {
        // The level table must hold level 7, as the result of the lookup is dereferenced at once.
        game.setTownLevel(7, game::findTownLevel(7)->experience);
        handler = new ResearchHandlerGlobal(&game, catalogue);
        // The game takes ownership; the raw pointer stays for calls on the concrete type and is
        // valid as long as the game.
        game.setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
        // The product makes its handler before the modifier set's first recomputation.
        game.getModifiers()->recompute();
    }
    void tick(int seconds)
    {
        // One call per second drives the countdown, so 300 seconds less tick(100) leaves 200.
        for (int i = 0; i < seconds; ++i) {
            game.secondTick();
        }
    }

    ResearchHandlerGlobal* handler = nullptr;
};

class ResearchHandlerGlobalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        profileStore.clear();
        game::setProfilePropertiesSource(&testProfile);
    }
    // The source is global, so it is reset to keep later tests off this store.
    void TearDown() override { game::setProfilePropertiesSource(nullptr); }

    gametest::TestResearchTree tree;
    glimmerix::Properties& profile = profileStore;
};

TEST_F(ResearchHandlerGlobalTest, ResearchCarriesOverToTheNextGameThroughTheProfile)
{
    game::Research* taxes = tree.taxes;
    {
        PlayerGame first(&tree.catalogue);
        first.game.start(true);
        EXPECT_EQ(first.handler->getCurrent(), nullptr);
        ASSERT_TRUE(first.handler->startResearch(&taxes[0]));
        first.tick(100);
        // Called for its side effect: it returns null but writes the two profile keys checked
        // next.
        EXPECT_EQ(first.handler->createChunk(), nullptr) << "the save game carries nothing";
        EXPECT_EQ(profile.getString("research.current"), "fin.tax.1");
        EXPECT_EQ(profile.get<float>("research.timeout", 0.0f), 200.0f);
        // Played on without saving: the profile keeps what the save wrote.
        first.tick(50);
    }

    // The first game is gone by now, so its 50 unsaved seconds are lost and the countdown resumes
    // at 200, not 150.
    PlayerGame second(&tree.catalogue);
    second.game.start(false);
    ASSERT_EQ(second.handler->getCurrent(), &taxes[0]);
    EXPECT_EQ(second.handler->getRemaining(), 200.0f);
    ASSERT_NE(second.handler->getTimerTicket(), nullptr);
    EXPECT_TRUE(second.game.getTicketCenter()->hasTicket(second.handler, second.handler->getTimerTicket()));
    EXPECT_FALSE(second.handler->isResearched(&taxes[0]));
    second.tick(200);
    EXPECT_EQ(second.handler->getCurrent(), nullptr);
    EXPECT_EQ(profile.getString("research.fin.tax.1"), "1");
    EXPECT_TRUE(second.game.getTicketCenter()->hasTicket(second.handler,
                                                         game::ResearchFinishedTicket::get(&taxes[0])));
    EXPECT_EQ(second.game.getModifiers()->getValue("mod_taxes"), 1.25f);
    // After this save neither key is left, so the next game has nothing to resume.
    second.handler->createChunk();
    EXPECT_FALSE(profile.contains("research.current"));
    EXPECT_FALSE(profile.contains("research.timeout"));

    PlayerGame third(&tree.catalogue);
    third.game.start(false);
    EXPECT_TRUE(third.handler->isResearched(&taxes[0]));
    // The second level is open because the finished first level was read from its flag.
    EXPECT_EQ(taxes[1].getState(&third.game), game::Research::Available);
    EXPECT_EQ(third.game.getModifiers()->getValue("mod_taxes"), 1.25f);
}

TEST_F(ResearchHandlerGlobalTest, RestoreReadsTheStoredTimeout)
{
    // A missing or non-finite timeout gives 5 seconds, a huge one is capped at the full 300, and a
    // negative one is kept as it is.
    const struct {
        const char* stored; // null: no key
        float remaining;
    } cases[] = {
        {nullptr, 5.0f}, {"42.5", 42.5f}, {"nan", 5.0f}, {"inf", 5.0f}, {"1e30", 300.0f}, {"-3", -3.0f},
    };
    for (const auto& row : cases) {
        profile.clear();
        profile.set<std::string>("research.current", "fin.tax.1");
        if (row.stored) {
            profile.set<std::string>("research.timeout", row.stored);
        }
        PlayerGame world(&tree.catalogue);
        world.handler->restore();
        ASSERT_EQ(world.handler->getCurrent(), &tree.taxes[0]) << (row.stored ? row.stored : "none");
        EXPECT_EQ(world.handler->getRemaining(), row.remaining) << (row.stored ? row.stored : "none");
    }

    // A non-finite value stored as a float reads back as the default too.
    profile.set("research.timeout", std::numeric_limits<float>::infinity());
    PlayerGame world(&tree.catalogue);
    world.handler->restore();
    EXPECT_EQ(world.handler->getRemaining(), 5.0f);
    world.tick(5);
    EXPECT_TRUE(world.handler->isResearched(&tree.taxes[0]));
}

TEST_F(ResearchHandlerGlobalTest, AStoredResearchThatCouldNotStartIsDropped)
{
    const struct {
        const char* id;
        const char* why;
    } cases[] = {{"fin.tax.9", "unknown"},
                 {"FIN.TAX.1", "ids are exact"},
                 {"fin.tax.1", "researched"},
                 {"fin.tax.3", "requirements missing"},
                 {"build.mine", "town level too low"}};
    for (const auto& row : cases) {
        profile.clear();
        profile.set<std::string>("research.current", row.id);
        profile.set("research.timeout", 10.0f);
        // The flag makes fin.tax.1 already researched and also meets the requirement of taxes[1],
        // which is started below; fin.tax.3 still lacks its predecessor.
        profile.set("research.fin.tax.1", true);
        PlayerGame world(&tree.catalogue);
        // Level 5 replaces the 7 from the constructor: too low for build.mine but enough for
        // taxes[1].
        world.game.setTownLevel(5, game::findTownLevel(5)->experience);
        world.game.start(false);
        EXPECT_EQ(world.handler->getCurrent(), nullptr) << row.why;
        EXPECT_FALSE(profile.contains("research.current")) << row.why;
        EXPECT_FALSE(profile.contains("research.timeout")) << row.why;
        EXPECT_TRUE(world.handler->startResearch(&tree.taxes[1])) << row.why << ": later starts are free";
    }

    // Nothing stored: nothing runs and nothing is written.
    profile.clear();
    PlayerGame world(&tree.catalogue);
    world.handler->restore();
    EXPECT_EQ(world.handler->getCurrent(), nullptr);
    EXPECT_TRUE(profile.empty());
}

TEST_F(ResearchHandlerGlobalTest, ResearchedFlagsLiveInTheProfile)
{
    PlayerGame world(&tree.catalogue);
    EXPECT_FALSE(world.handler->isResearched(&tree.mine));
    // A stored false counts the same as no key at all.
    profile.set("research.build.mine", false);
    EXPECT_FALSE(world.handler->isResearched(&tree.mine));
    // Set directly, without a countdown, the research still unlocks its key in the running game.
    world.handler->setResearched(&tree.mine);
    EXPECT_EQ(profile.getString("research.build.mine"), "1");
    EXPECT_TRUE(world.game.isKeyUnlocked("mine"));
    EXPECT_EQ(ResearchHandlerGlobal::getResearchKey(&tree.mine), "research.build.mine");
}

} // namespace
