/*
 * Checks the state a game instance keeps besides its map: experience and town levels, unlocked and
 * allowed keys, properties, and the tooltip and markers stored for the UI. Most tests change the
 * game through its public calls and compare the log of a listener or a recording UI, so missing,
 * doubled and misordered notices show up alike. The expected numbers follow from the town level
 * table, where level 2 begins at 200 experience and level 3 at 650.
 */
#include "InstanceFixtures.h"

#include "game/instance/ModifierSet.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"

#include <gtest/gtest.h>

using instancetest::GameWithMap;

namespace {

// Turns the notices of both listener interfaces into lines of one list, so that their order across
// the two interfaces can be compared too.
struct GameLog : game::GameListener, game::UnlockListener {
    void onPropertyChanged(const std::string& key, const std::string& value) override
    {
        log.push_back("property " + key + "=" + value);
    }
    void onExperienceAdded(std::uint64_t total, std::uint64_t amount, float factor, int kind, const void*,
                           const std::string& text) override
    {
        log.push_back("xp " + std::to_string(total) + " +" + std::to_string(amount) + " kind " +
                      std::to_string(kind) + " " + text);
    }
    void onTownLevelChanged(int previous, int current) override
    {
        log.push_back("level " + std::to_string(previous) + ">" + std::to_string(current));
    }
    void onKeyUnlocked(const std::string& key) override { log.push_back("unlocked " + key); }
    void onKeyAllowedChanged(const std::string& key, bool allowed) override
    {
        log.push_back(key + (allowed ? " allowed" : " disallowed"));
    }
    std::vector<std::string> log;
};

// A game with a map whose notices go to a log for as long as the fixture lives.
struct Listening : GameWithMap {
    Listening()
    {
        // The log is both kinds of listener, so the cast picks which addListener is meant; each
        // interface has to be registered separately.
        game.addListener(static_cast<game::GameListener*>(&listener));
        game.addListener(static_cast<game::UnlockListener*>(&listener));
    }
    // The log is destroyed before the base that holds the game, so it has to be taken off first or
    // the game would keep pointers to a dead listener.
    ~Listening()
    {
        game.removeListener(static_cast<game::GameListener*>(&listener));
        game.removeListener(static_cast<game::UnlockListener*>(&listener));
    }
    GameLog listener;
};

} // namespace

TEST(GameInstanceExperience, RaisesSeveralLevelsAtOnceWithOneNotice)
{
    Listening world;
    EXPECT_EQ(world.game.getTownLevel(), 1);
    // 650 is exactly where level 3 begins, so reaching a threshold is enough to rise; level 2 is
    // passed over without a notice.
    world.game.addExperience(650, 0, nullptr, "");
    EXPECT_EQ(world.game.getExperience(), 650u);
    EXPECT_EQ(world.game.getTownLevel(), 3);
    EXPECT_EQ(world.listener.log, (std::vector<std::string>{"xp 650 +650 kind 0 ", "level 1>3"}));

    world.listener.log.clear();
    // An amount of zero is not announced, whatever its kind and text.
    world.game.addExperience(0, 2, nullptr, "T_REWARD");
    EXPECT_TRUE(world.listener.log.empty());
}

TEST(GameInstanceExperience, ProfileFactorScalesInSinglePrecision)
{
    Listening world;
    world.game.context.xpFactor = 1.5f;
    world.game.addExperience(101, 3, nullptr, "T_GAME_TOWNLEVEL_QUEST");
    // 101 * 1.5 = 151.5, truncated.
    EXPECT_EQ(world.game.getExperience(), 151u);
    // The total is the scaled 151, while the notice gives the amount as passed in, 101.
    EXPECT_EQ(world.listener.log, (std::vector<std::string>{"xp 151 +101 kind 3 T_GAME_TOWNLEVEL_QUEST"}));
}

TEST(GameInstanceExperience, LastLevelCapsTheExperience)
{
    Listening world;
    world.game.setTownLevel(39, 277000);
    // 277000 and 100000 would make 377000, but the total stops at 293150, the record of level 40.
    world.game.addExperience(100000, 0, nullptr, "");
    EXPECT_EQ(world.game.getTownLevel(), 40);
    EXPECT_EQ(world.game.getExperience(), 293150u);
    EXPECT_EQ(world.game.getTownLevelProgress(), 1.0f);
    world.listener.log.clear();
    world.game.addExperience(500, 0, nullptr, "");
    EXPECT_EQ(world.game.getExperience(), 293150u);
    // At the cap nothing changes any more, so nothing is announced either.
    EXPECT_TRUE(world.listener.log.empty());
}

TEST(GameInstanceExperience, ProgressWithinALevel)
{
    GameWithMap world;
    struct Case {
        int level;
        std::uint64_t experience;
        float progress;
    };
    // Progress runs from the level's own record to the next one. For level 2 with 425 that is (425
    // - 200) / (650 - 200) = 0.5; level 10 begins at 16400 and is 3150 long, so 1050 more makes a
    // third.
    const Case cases[] = {{2, 425, 0.5f}, {2, 200, 0.0f}, {1, 0, 0.0f}, {10, 16400 + 3150 / 3, 1.0f / 3.0f}};
    for (const Case& c : cases) {
        world.game.setTownLevel(c.level, c.experience);
        EXPECT_FLOAT_EQ(world.game.getTownLevelProgress(), c.progress) << c.level << " " << c.experience;
    }
    // Experience behind its level's record counts as full.
    world.game.setTownLevel(3, 100);
    EXPECT_EQ(world.game.getTownLevelProgress(), 1.0f);
}

TEST(GameInstanceExperience, TownLevelTable)
{
    const auto& table = game::getTownLevelTable();
    ASSERT_EQ(table.size(), 40u);
    // The index is the level minus one, so this is the way from level 10 to level 11.
    EXPECT_EQ(table[10].experience - table[9].experience, 3150u);
    EXPECT_EQ(table[25].experience - table[24].experience, 9000u);
    EXPECT_EQ(table.back().experience, 293150u);
    EXPECT_EQ(table.front().icon, "notification_quest_solved.png");
    EXPECT_EQ(game::findTownLevel(41), nullptr);
}

TEST(GameInstanceKeys, UnlockAllowAndDisallow)
{
    Listening world;
    // The quest needs the key "mill", so it cannot start before that key is unlocked.
    world.loadQuests(R"(<questdb><quest id="milling" start="instant"><requires><key key="mill"/></requires>)"
                     R"(</quest></questdb>)");
    EXPECT_EQ(world.game.getQuestHandler()->startInstantQuests(), 0);
    EXPECT_TRUE(world.game.unlockKey("mill"));
    // A second unlock returns false and, as the log below shows, sends no second notice.
    EXPECT_FALSE(world.game.unlockKey("mill"));
    EXPECT_TRUE(world.game.areAllUnlocked({}));
    EXPECT_FALSE(world.game.areAllUnlocked({"mill", "bakery"}));

    // A key has three states: until it is set, it is neither allowed nor disallowed.
    EXPECT_FALSE(world.game.isKeyAllowed("buildings"));
    EXPECT_FALSE(world.game.isKeyDisallowed("buildings"));
    world.game.setKeyAllowed("buildings", false);
    // Setting the same value again is silent.
    world.game.setKeyAllowed("buildings", false);
    EXPECT_TRUE(world.game.isKeyDisallowed("buildings"));
    EXPECT_FALSE(world.game.isKeyAllowed("buildings"));

    game::map::BuildingClass bakery("bakery", 2, 2, 0);
    EXPECT_FALSE(world.game.isUpgradeAllowed(&bakery));
    // Stored as an allowed key that is built from the class id, mod_unlock_upgrade_bakery.
    world.game.allowUpgrade(&bakery);
    EXPECT_TRUE(world.game.isUpgradeAllowed(&bakery));
    EXPECT_EQ(world.listener.log, (std::vector<std::string>{"unlocked mill", "buildings disallowed",
                                                            "mod_unlock_upgrade_bakery allowed"}));
    // Unlocking starts the quests that became available.
    EXPECT_EQ(std::count(world.log.begin(), world.log.end(), "quests start"), 1);
}

TEST(GameInstanceKeys, ResearchedItemsUnlockTheirKeys)
{
    GameWithMap world;
    game::Research mine("build.mine");
    mine.addUnlockKey("mine");
    game::ResearchCatalogue catalogue{{"buildings", {&mine}}};
    // The game takes ownership just below; the bare pointer is kept to reach the test handler's
    // own methods.
    auto* handler = new gametest::TestResearchHandler(&world.game, &catalogue);
    world.game.setResearchHandler(std::unique_ptr<game::ResearchHandler>(handler));
    EXPECT_FALSE(world.game.isKeyUnlocked("mine"));
    handler->setResearched(&mine);
    // The key counts as unlocked through the research alone, without a call to unlockKey.
    EXPECT_TRUE(world.game.isKeyUnlocked("mine"));
    EXPECT_EQ(handler->findResearch("build.mine"), &mine);
    EXPECT_EQ(handler->findResearch("BUILD.MINE"), nullptr);
}

TEST(GameInstanceProperties, SetPropertyTellsOnlyChanges)
{
    Listening world;
    world.game.setProperty("camera.zoom", "2");
    world.game.setProperty("camera.zoom", "2");
    world.game.setProperty("camera.zoom", "3");
    // Setting a missing property to an empty value is a change and is announced once.
    world.game.setProperty("empty", "");
    world.game.setProperty("empty", "");
    EXPECT_EQ(world.listener.log, (std::vector<std::string>{"property camera.zoom=2",
                                                            "property camera.zoom=3", "property empty="}));
    // The instance's own writes are not announced.
    world.game.setFastForward(60.0f);
    world.game.setSeasonById("winter");
    EXPECT_EQ(world.listener.log.size(), 3u);
    world.game.setProperty("title", "Green Valley");
    // Reading back stops at the first blank, so of "Green Valley" only "Green" is returned.
    EXPECT_EQ(world.game.getProperty("title"), "Green");
    EXPECT_EQ(world.game.getProperty("missing", "fallback"), "fallback");
}

TEST(GameInstanceTooltips, StoredTooltipAndMarkersComeBackWithTheUi)
{
    GameWithMap world;
    game::map::BuildingClass mill("mill", 1, 1, 0);
    auto* building = new game::map::Building(&world.game, "mill_1", &mill);
    world.map->addObject(building);

    // A blank or tab in a text and an empty target are refused, and the check further down shows
    // that nothing was stored by then.
    EXPECT_FALSE(world.game.showTooltip("mill", "T_TITLE", "T TEXT", "persistent"));
    EXPECT_FALSE(world.game.showTooltip("", "T_TITLE", "T_TEXT", "persistent"));
    EXPECT_FALSE(world.game.showTooltip("mill", "T\tTITLE", "T_TEXT", "persistent"));
    EXPECT_FALSE(world.game.getProperties().contains("active_tooltip.target"));
    EXPECT_TRUE(world.game.showTooltip("mill", "T_TITLE", "T_TEXT", "persistent"));
    EXPECT_FALSE(world.game.showMapMarkers("mill\n"));
    EXPECT_TRUE(world.game.showMapMarkers("mill"));

    gametest::RecordingGameUi ui(&world.game);
    world.game.setGameUi(&ui);
    // Setting the same UI again must not show the tooltip and the marker a second time.
    world.game.setGameUi(&ui);
    EXPECT_EQ(ui.log, (std::vector<std::string>{"object tooltip mill_1 T_TITLE T_TEXT", "marker mill_1"}));

    ui.log.clear();
    // No object on the map matches "harbour", so the UI gets the target's name instead of an
    // object. The empty title and empty last argument leave the extra blanks in the log line.
    EXPECT_TRUE(world.game.showTooltip("harbour", "", "T_HINT", ""));
    world.game.hideTooltip();
    world.game.hideMapMarkers();
    EXPECT_EQ(ui.log,
              (std::vector<std::string>{"tooltip harbour  T_HINT ", "close tooltips", "remove markers"}));
    EXPECT_FALSE(world.game.getProperties().contains("active_tooltip.target"));
    EXPECT_FALSE(world.game.getProperties().contains("active_map_markers.filter"));
    // The building refers to the local class mill, which is destroyed before the world, so the map
    // is emptied while the class still exists.
    world.map->clear();
}

TEST(GameInstanceExperience, ALevelRiseRefreshesTheMapObjects)
{
    GameWithMap world;
    world.addProbe("house", game::map::MapObject::NoUpdate);
    world.log.clear();
    // 100 experience stays below the 200 of level 2, so the objects are left alone.
    world.game.addExperience(100, 0, nullptr, "");
    EXPECT_TRUE(world.log.empty());
    world.game.addExperience(5000, 0, nullptr, "");
    // Five levels are gained at once, from 1 to 6, yet the object is refreshed a single time.
    EXPECT_EQ(world.log, (std::vector<std::string>{"house attached"}));
    EXPECT_EQ(world.game.getTownLevel(), 6);
}
