/*
 * Checks how rows of a semicolon-separated map list become scenarios, how a scenario is found by
 * id, and how it turns into a save game with a map chunk and a property block. The parser tests
 * work on strings alone. The file tests write lists and maps into a temporary Resources root, so
 * the loader finds just what the test put there. The last test switches to the shipped resources
 * and checks that list against the localized texts.
 */
#include "game/instance/Scenario.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/instance/ScenarioSaveGame.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileRoots.h"

#include "tests/support/TempSaveRoot.h"
#include "tests/support/game/TestGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using game::DataChunk;
using game::Scenario;
using game::ScenarioSaveGame;

std::vector<std::string> ids(const std::vector<std::shared_ptr<Scenario>>& scenarios)
{
    std::vector<std::string> out;
    for (const auto& scenario : scenarios) {
        out.push_back(scenario->getId());
    }
    return out;
}

TEST(ScenarioListTest, NineFieldsMakeAScenarioWithEmptyTail)
{
    const auto scenarios = Scenario::parseList("a;b;c;d;e;f;g;h;i\n");
    ASSERT_EQ(scenarios.size(), 1u);
    const Scenario& s = *scenarios[0];
    EXPECT_EQ(s.getId(), "a");
    EXPECT_EQ(s.getMap(), "b");
    EXPECT_EQ(s.getTextId1(), "c");
    EXPECT_EQ(s.getExtra3(), "d");
    EXPECT_EQ(s.getTextId2(), "e");
    EXPECT_EQ(s.getBanner(), "f");
    EXPECT_EQ(s.getMapSize(), "g");
    EXPECT_EQ(s.getExtra7(), "h");
    EXPECT_EQ(s.getMode(), "i");
    // Nine fields, the fewest a row may have, fill columns 0 to 8; later columns read as empty
    // strings instead of failing.
    for (std::size_t column = 9; column < Scenario::FieldCount; ++column) {
        EXPECT_EQ(s.getField(column), "") << column;
    }
    EXPECT_FALSE(s.isMilitary());
}

TEST(ScenarioListTest, LineRules)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> ids;
    };
    // The # and / rows with nine fields would be long enough, so their first character is what
    // drops them. Blanks are trimmed at the ends of a line, not of a field: " \t a;2" gives "a",
    // while "a ; b" gives "a ". An empty id still makes a scenario.
    const std::vector<Case> cases = {
        {"eight fields", "a;b;c;d;e;f;g;h", {}},
        {"no separator", "abcdefghijklmnop", {}},
        {"comment", "#a;b;c;d;e;f;g;h;i", {}},
        {"slash line", "/a;b;c;d;e;f;g;h;i", {}},
        {"short slash lines", "/\n//\n", {}},
        {"empty lines", "\n\n   \t\n", {}},
        {"CR, LF and CR LF", "a;2;3;4;5;6;7;8;9\rb;2;3;4;5;6;7;8;9\r\nc;2;3;4;5;6;7;8;9\n", {"a", "b", "c"}},
        {"trimmed row", " \t a;2;3;4;5;6;7;8;9 \t", {"a"}},
        {"spaces around a separator stay", "a ; b;3;4;5;6;7;8;9", {"a "}},
        {"empty id", ";2;3;4;5;6;7;8;9", {""}},
        {"no final line end", "x;2;3;4;5;6;7;8;9", {"x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ids(Scenario::parseList(c.text)), c.ids) << c.what;
    }
}

TEST(ScenarioListTest, FieldsBeyondThirteenAreIgnoredAndATrailingSeparatorGivesAnEmptyField)
{
    // The first row has 15 fields: column 12, the last one kept, is T_D, and columns 13 and 14 are
    // dropped. The second ends in a separator and so has 12 fields: column 11 is there but empty,
    // and column 12 is absent and reads the same.
    auto scenarios =
        Scenario::parseList("id;map;t1;x3;t2;ban;size;x7;sandbox;military;q.xml;x11;T_D;extra;more\n"
                            "id2;map;t1;x3;t2;ban;size;x7;scenario;military;q.xml;\n");
    ASSERT_EQ(scenarios.size(), 2u);
    EXPECT_EQ(scenarios[0]->getDifficulty(), "T_D");
    EXPECT_EQ(scenarios[0]->getQuestDb(), "q.xml");
    EXPECT_EQ(scenarios[0]->getExtra11(), "x11");
    EXPECT_TRUE(scenarios[0]->isMilitary());
    EXPECT_EQ(scenarios[1]->getExtra11(), "");
    EXPECT_EQ(scenarios[1]->getDifficulty(), "");
    EXPECT_EQ(scenarios[1]->getField(Scenario::FieldCount), "");
}

class ScenarioFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        qvutil::setLocationRoot(qvutil::Resources, resources.path());
        std::filesystem::create_directories(resources.path() + "/maps");
    }
    // Sets the platform folders up again while `resources` still exists, as gtest destroys the
    // fixture's members only after TearDown.
    void TearDown() override { qvutil::initPlatformDirectories(); }

    void writeResource(const std::string& path, const std::string& bytes)
    {
        // The stream is a temporary, closed at the end of the statement, so the next read sees the
        // whole file. The parent folder has to exist already; SetUp makes only `maps`.
        std::ofstream(resources.path() + "/" + path, std::ios::binary | std::ios::trunc) << bytes;
    }

    vhtest::TempSaveRoot saveRoot;
    vhtest::TempDir resources;
};

TEST_F(ScenarioFileTest, LoadAllReadsTheFileOnEveryCallAndFindMatchesExactly)
{
    EXPECT_TRUE(Scenario::loadAll().empty());
    EXPECT_FALSE(Scenario::find("a"));

    writeResource("maps/maps.csv", "a;first.vhm;3;4;5;6;7;8;9\nA;upper.vhm;3;4;5;6;7;8;9\n"
                                   "a;second.vhm;3;4;5;6;7;8;9\n");
    EXPECT_EQ(ids(Scenario::loadAll()), (std::vector<std::string>{"a", "A", "a"}));
    // Ids are compared with case and blanks, and the first of two equal ids wins: "a" gives
    // first.vhm, not second.vhm.
    ASSERT_TRUE(Scenario::find("a"));
    EXPECT_EQ(Scenario::find("a")->getMap(), "first.vhm");
    EXPECT_EQ(Scenario::find("A")->getMap(), "upper.vhm");
    EXPECT_FALSE(Scenario::find("a "));

    writeResource("maps/maps.csv", "b;b.vhm;3;4;5;6;7;8;9\n");
    EXPECT_EQ(ids(Scenario::loadAll()), (std::vector<std::string>{"b"}));
}

TEST_F(ScenarioFileTest, FindForGameLooksUpTheGamesScenarioIdOnly)
{
    writeResource("maps/maps.csv", "valley;valley.vhm;3;4;5;6;7;8;9\ncoast;coast.vhm;3;4;5;6;7;8;9\n");
    gametest::TestGameInstance game;
    // A game that names a listed map but no scenario id was not started from a scenario.
    game.getProperties().set<std::string>("map", "valley.vhm");
    EXPECT_FALSE(Scenario::findForGame(game));

    // The map property still says valley.vhm, so getting coast.vhm shows that the id decides.
    game.getProperties().set<std::string>("scenario_id", "coast");
    ASSERT_TRUE(Scenario::findForGame(game));
    EXPECT_EQ(Scenario::findForGame(game)->getMap(), "coast.vhm");

    game.getProperties().set<std::string>("scenario_id", "gone");
    EXPECT_FALSE(Scenario::findForGame(game));
    game.destroySubsystems();
}

TEST_F(ScenarioFileTest, ScenarioSaveGameReadsTheMapFileAndBuildsThePropertyBlock)
{
    auto map = std::make_shared<DataChunk>(DataChunk::KindContainer, 0, 100, 0);
    map->addChild(std::make_shared<DataChunk>(DataChunk::KindData, 0, 101, 1));
    map->writeFile(qvutil::FilePath("maps/valley.vhm", qvutil::SaveData));
    // writeFile put the map under the save root, but loadData looks in `maps` under Resources, so
    // the file is copied across.
    std::filesystem::copy_file(saveRoot.path() + "/Quellfield/com.qv.varnholt.renewed/maps/valley.vhm",
                               resources.path() + "/maps/valley.vhm");

    // Fields go by column, as in a list row: 0 is the id, 1 the map, 8 the mode and 10 the quest
    // database. Columns 11 and 12 may be left out.
    const Scenario scenario(
        {"valley", "valley.vhm", "T", "", "D", "b", "s", "", "scenario", "", "q/valley.xml"});
    auto saveGame = ScenarioSaveGame::create(scenario);
    EXPECT_EQ(saveGame->getScenario().getId(), "valley");
    EXPECT_FALSE(saveGame->getDirectory().isValid());
    EXPECT_TRUE(saveGame->getName().empty());
    ASSERT_TRUE(saveGame->loadData()) << saveGame->getInvalidReason();
    EXPECT_FALSE(saveGame->isInvalid());
    EXPECT_EQ(saveGame->getMapChunk()->encode(), map->encode());

    const auto& data = *saveGame->getDataChunk();
    EXPECT_EQ(data.getTag(), 200);
    EXPECT_EQ(data.getVersion(), 0);
    EXPECT_EQ(data.getFlags(), 0);
    // Three of the scenario's fields reach the block, columns 1, 10 and 0, with one `key = value`
    // line each.
    EXPECT_EQ(data.getData(), "map = valley.vhm\nquestdb = q/valley.xml\nscenario_id = valley\n");

    // Loaded chunks stay: a second call reads nothing.
    const auto loaded = saveGame->getMapChunk();
    std::filesystem::remove(resources.path() + "/maps/valley.vhm");
    EXPECT_TRUE(saveGame->loadData());
    EXPECT_EQ(saveGame->getMapChunk(), loaded);
}

TEST_F(ScenarioFileTest, MissingOrForeignMapFileMarksTheScenarioInvalidButStillBuildsTheData)
{
    writeResource("maps/broken.vhm", "QVS");
    // Three ways to fail: no such file, three bytes that do not load as a chunk, and a name that
    // climbs out of `maps`. The map chunk stays null, while the data chunk needs only the row and
    // is still built.
    for (const char* file : {"missing.vhm", "broken.vhm", "../escape.vhm"}) {
        // Nine fields leave column 10 empty, hence the `questdb = ` line with no value.
        auto saveGame = ScenarioSaveGame::create(Scenario({"x", file, "", "", "", "", "", "", "scenario"}));
        EXPECT_FALSE(saveGame->loadData()) << file;
        EXPECT_TRUE(saveGame->isInvalid());
        EXPECT_FALSE(saveGame->getMapChunk());
        ASSERT_TRUE(saveGame->getDataChunk());
        EXPECT_EQ(saveGame->getDataChunk()->getData(),
                  "map = " + std::string(file) + "\nquestdb = \nscenario_id = x\n");
        // Only the quoted id is required of the message; the rest of its wording may change.
        EXPECT_NE(saveGame->getInvalidReason().find("\"x\""), std::string::npos)
            << saveGame->getInvalidReason();
    }
}

// The shipped map list names the six tutorial missions, a starter map, a sandbox and a test map
// with their quest databases, and every text it names exists in every language.
TEST(ShippedMapListTest, RowsAndTheirTexts)
{
    // There is no fixture here, so the test sets the folders up itself and does so again at the
    // end.
    qvutil::initPlatformDirectories();
    qvutil::setLocationRoot(qvutil::Resources, VH_RESOURCE_DIR);
    const auto scenarios = Scenario::loadAll();
    // Six tutorials, one scenario, one sandbox and one test make 9; the order of the rows is
    // checked further down.
    ASSERT_EQ(scenarios.size(), 9u);
    std::vector<std::string> modes;
    for (const auto& scenario : scenarios) {
        modes.push_back(scenario->getMode());
        EXPECT_EQ(scenario->getMap().substr(scenario->getMap().size() - 4), ".vhm");
        EXPECT_TRUE(qvutil::FilePath(scenario->getQuestDb(), qvutil::Resources).exists())
            << scenario->getId();
    }
    EXPECT_EQ(modes, (std::vector<std::string>{"tutorial", "tutorial", "tutorial", "tutorial", "tutorial",
                                               "tutorial", "scenario", "sandbox", "test"}));

    qvutil::LanguageParserOSXStrings parser;
    for (const qvutil::Locale& locale : game::getAvailableLocales()) {
        qvutil::Localization::load(parser, "l10n", locale);
        for (const auto& scenario : scenarios) {
            for (const std::string& key : {scenario->getTextId1(), scenario->getTextId2(),
                                           scenario->getMapSize(), scenario->getDifficulty()}) {
                EXPECT_TRUE(qvutil::Localization::hasText(key)) << locale.toString() << " lacks " << key;
            }
        }
    }
    // Localization is shared by the whole process, so the loaded texts are dropped before other
    // tests run.
    qvutil::Localization::clear();
    qvutil::initPlatformDirectories();
}

} // namespace
