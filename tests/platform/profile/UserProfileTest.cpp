#include "platform/profile/UserProfile.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/DataChunk.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using game::UserProfile;

// Each test gets a scratch save root; "a run" ends with destroyInstance and the next
// getInstance loads from disk like a fresh start of the program.
class UserProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        UserProfile::destroyInstance();
    }
    void TearDown() override { UserProfile::destroyInstance(); }

    UserProfile* nextRun()
    {
        UserProfile::destroyInstance();
        return UserProfile::getInstance();
    }

    std::string native(const std::string& relative)
    {
        return qvutil::getLocationRoot(qvutil::SaveData) + "/" + relative;
    }
    void writeRaw(const std::string& relative, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        std::ofstream(native(relative), std::ios::binary) << bytes;
    }
    std::string readRaw(const std::string& relative)
    {
        std::ifstream in(native(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& relative) { return std::filesystem::exists(native(relative)); }

    // A valid profile chunk file holding `text`.
    std::string profileBytes(const std::string& text)
    {
        game::DataChunk chunk(game::DataChunk::KindData, game::DataChunk::FlagCompressed, 500, 0);
        chunk.getPayload() << text;
        return std::string(game::DataChunk::Magic, 4) + chunk.encode();
    }

    vhtest::TempSaveRoot saveRoot;
};

TEST_F(UserProfileTest, FreshProfileAnswersDefaults)
{
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_TRUE(profile->isLoaded());
    EXPECT_EQ(profile->getProfileFile().getPath(), "savegames/profile");
    EXPECT_EQ(profile->getWindowMode(), 1);
    EXPECT_EQ(profile->getResolutionWidth(), -1);
    EXPECT_EQ(profile->getResolutionHeight(), -1);
    EXPECT_FALSE(profile->isVSyncEnabled());
    EXPECT_TRUE(profile->isAudioEnabled());
    EXPECT_TRUE(profile->isActionBarEnabled());
    for (float volume :
         {profile->getVolumeMusic(), profile->getVolumeUi(), profile->getVolumeVocals(),
          profile->getVolumeEnvironment(), profile->getVolumeWeather(), profile->getVolumeObjects()}) {
        EXPECT_EQ(volume, 1.0f);
    }
    EXPECT_EQ(profile->getFixedCameraSpeed(), 0.5f);
    EXPECT_FALSE(profile->isAnalyticsAccepted());
    EXPECT_EQ(profile->getDailyRewardLastDay(), -1);
    EXPECT_EQ(profile->getXpFactor(), 1.0f);
    EXPECT_EQ(profile->getStock(&game::eco::Resources::gold), nullptr);
    EXPECT_FALSE(exists("savegames/profile"));
}

TEST_F(UserProfileTest, SettingsSurviveAcrossRuns)
{
    UserProfile* profile = UserProfile::getInstance();
    profile->incrementNumberOfStarts();
    profile->setWindowMode(3);
    profile->setResolutionWidth(1600);
    profile->setVolumeMusic(0.25f);
    profile->setCompleted("scenario_brew");
    profile->getProperties().set("language.selected", std::string("de"));
    ASSERT_TRUE(profile->save());

    const std::string bytes = readRaw("savegames/profile");
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), "QVSV");
    auto chunk = game::readChunkFile(profile->getProfileFile());
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->getTag(), 500);
    EXPECT_EQ(chunk->getFlags(), game::DataChunk::FlagCompressed);
    const std::string text = chunk->getPayloadText();
    EXPECT_NE(text.find("v = 5\n"), std::string::npos);
    EXPECT_LT(text.find("completed_scenario_brew = 1"), text.find("windowMode = 3"));

    profile = nextRun();
    EXPECT_EQ(profile->getWindowMode(), 3);
    EXPECT_EQ(profile->getResolutionWidth(), 1600);
    EXPECT_EQ(profile->getVolumeMusic(), 0.25f);
    EXPECT_TRUE(profile->isCompleted("scenario_brew"));
    EXPECT_FALSE(profile->isCompleted("scenario_curse"));
    EXPECT_EQ(profile->getProperties().getString("language.selected"), "de");
    EXPECT_EQ(profile->getProperties().get<int>("number_of_starts", -1), 0);
    profile->incrementNumberOfStarts();
    EXPECT_EQ(profile->getProperties().get<int>("number_of_starts", -1), 1);
    EXPECT_FALSE(exists("savegames/profile.tmp"));
}

TEST_F(UserProfileTest, SavingTwiceKeepsTheFirstVersionAsBackup)
{
    UserProfile* profile = UserProfile::getInstance();
    profile->setWindowMode(0);
    ASSERT_TRUE(profile->save());
    profile->setWindowMode(2);
    ASSERT_TRUE(profile->save());

    auto backup = game::readChunkFile(profile->getBackupFile());
    ASSERT_TRUE(backup);
    EXPECT_NE(backup->getPayloadText().find("windowMode = 0"), std::string::npos);
    EXPECT_EQ(profile->getBackupFile().getPath(), "savegames/profile.bak");
}

TEST_F(UserProfileTest, MissingProfileFallsBackToTheBackupWithoutRewriting)
{
    writeRaw("savegames/profile.bak", profileBytes("v = 5\nwindowMode = 2\n"));
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_EQ(profile->getWindowMode(), 2);
    EXPECT_FALSE(exists("savegames/profile"));
}

TEST_F(UserProfileTest, PlainTextProfileIsTakenOverAndRewrittenAsChunkFile)
{
    writeRaw("savegames/profile", "enableVSync = 1\nnot a setting\nv = 5\n");
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_TRUE(profile->isVSyncEnabled());
    EXPECT_EQ(readRaw("savegames/profile").substr(0, 4), "QVSV");
    EXPECT_EQ(readRaw("savegames/profile.bak"), "enableVSync = 1\nnot a setting\nv = 5\n");
}

TEST_F(UserProfileTest, DamagedProfileFallsBackToTheBackupAndKeepsIt)
{
    const std::string good = profileBytes("v = 5\nwindowMode = 2\n");
    const std::string saved = profileBytes("v = 5\nwindowMode = 0\nresolutionWidth = 800\n");
    // Cut short in the middle of the chunk, cut inside the magic, and zero-filled: all three
    // are what an interrupted write leaves behind.
    for (const std::string& damaged :
         {saved.substr(0, saved.size() - 7), std::string("QV"), std::string(64, '\0')}) {
        writeRaw("savegames/profile", damaged);
        writeRaw("savegames/profile.bak", good);

        UserProfile* profile = nextRun();
        EXPECT_EQ(profile->getWindowMode(), 2);
        EXPECT_EQ(profile->getResolutionWidth(), -1);
        EXPECT_EQ(readRaw("savegames/profile.bak"), good);

        // The next save replaces the damaged file and still keeps the good backup.
        profile->setVSyncEnabled(true);
        ASSERT_TRUE(profile->save());
        EXPECT_EQ(readRaw("savegames/profile.bak"), good);
        EXPECT_TRUE(nextRun()->isVSyncEnabled());
        std::filesystem::remove(native("savegames/profile"));
    }
}

TEST_F(UserProfileTest, ProfileWhoseCompressedTextIsDamagedFallsBackToTheBackup)
{
    const std::string good = profileBytes("v = 5\nwindowMode = 2\n");
    // Whole and of the right length, but a byte inside the zlib stream is flipped (a bad
    // sector, a bit flip), or the kind byte no longer says data: either way the file holds no
    // profile text.
    const std::string saved = profileBytes("v = 5\nwindowMode = 0\nresolutionWidth = 800\n");
    std::string badStream = saved;
    badStream[4 + 9 + 6] = static_cast<char>(badStream[4 + 9 + 6] ^ 0x5A);
    std::string badKind = saved;
    badKind[4] = 1;
    for (const std::string& damaged : {badStream, badKind}) {
        writeRaw("savegames/profile", damaged);
        writeRaw("savegames/profile.bak", good);

        UserProfile* profile = nextRun();
        EXPECT_EQ(profile->getWindowMode(), 2);
        profile->setVSyncEnabled(true);
        ASSERT_TRUE(profile->save());
        EXPECT_EQ(readRaw("savegames/profile.bak"), good);
        EXPECT_TRUE(nextRun()->isVSyncEnabled());
        EXPECT_EQ(nextRun()->getWindowMode(), 2);
        std::filesystem::remove(native("savegames/profile"));
    }
}

TEST_F(UserProfileTest, ReadOnlySaveRootReportsAFailedSaveAndKeepsTheFiles)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    UserProfile* profile = UserProfile::getInstance();
    profile->setWindowMode(0);
    ASSERT_TRUE(profile->save());
    profile->setWindowMode(2);
    ASSERT_TRUE(profile->save());
    const std::string current = readRaw("savegames/profile");
    const std::string backup = readRaw("savegames/profile.bak");

    const std::string folder = native("savegames");
    chmod(folder.c_str(), 0555);
    profile->setWindowMode(3);
    const bool saved = profile->save();
    chmod(folder.c_str(), 0755);

    EXPECT_FALSE(saved);
    EXPECT_EQ(readRaw("savegames/profile"), current);
    EXPECT_EQ(readRaw("savegames/profile.bak"), backup);
    EXPECT_EQ(nextRun()->getWindowMode(), 2);
}

TEST_F(UserProfileTest, FailedWriteKeepsTheProfileAndItsBackup)
{
    UserProfile* profile = UserProfile::getInstance();
    profile->setWindowMode(0);
    ASSERT_TRUE(profile->save());
    profile->setWindowMode(2);
    ASSERT_TRUE(profile->save());
    const std::string current = readRaw("savegames/profile");
    const std::string backup = readRaw("savegames/profile.bak");

    // A folder where the new version would be written makes the write fail for any user.
    std::filesystem::create_directories(native("savegames/profile.tmp"));
    profile->setWindowMode(3);
    EXPECT_FALSE(profile->save());
    std::filesystem::remove(native("savegames/profile.tmp"));

    EXPECT_EQ(readRaw("savegames/profile"), current);
    EXPECT_EQ(readRaw("savegames/profile.bak"), backup);
    EXPECT_EQ(nextRun()->getWindowMode(), 2);
}

TEST_F(UserProfileTest, SaveRootThatCannotBeWrittenDoesNotCrash)
{
    // Not even root may create files below /proc.
    qvutil::setLocationRoot(qvutil::SaveData, "/proc/varnholt-test");
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_EQ(profile->getWindowMode(), 1);
    profile->setWindowMode(0);
    EXPECT_FALSE(profile->save());
    profile->onStockChanged("wood", 1.0f);
    EXPECT_EQ(profile->getWindowMode(), 0);
}

TEST_F(UserProfileTest, UnwritableSaveRootGivesAWorkingProfile)
{
    // The save folder's place is taken by a file, so nothing can ever be written there.
    writeRaw("savegames", "not a folder");
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_EQ(profile->getWindowMode(), 1);
    profile->setWindowMode(0);
    EXPECT_FALSE(profile->save());
    EXPECT_EQ(profile->getWindowMode(), 0);
}

TEST_F(UserProfileTest, MigrationMarksEarlyMapsPlayedOnlyForOldProfiles)
{
    writeRaw("savegames/profile", profileBytes("windowMode = 0\n"));
    UserProfile* profile = UserProfile::getInstance();
    const auto& properties = profile->getProperties();
    EXPECT_TRUE(properties.get<bool>("played_Tutorial.vhm", false));
    EXPECT_TRUE(properties.get<bool>("played_sandbox_cliff.vhm", false));
    EXPECT_EQ(properties.getString("changelog_vh_v"), "0");

    writeRaw("savegames/profile", profileBytes("v = 5\n"));
    profile = nextRun();
    EXPECT_FALSE(profile->getProperties().contains("played_Tutorial.vhm"));
    EXPECT_EQ(profile->getProperties().getString("changelog_vh_v"), "5");

    writeRaw("savegames/profile", profileBytes("v = 5\nchangelog_vh_v = 3\n"));
    EXPECT_EQ(nextRun()->getProperties().getString("changelog_vh_v"), "3");
}

TEST_F(UserProfileTest, StockChangeIsStoredAndSaved)
{
    UserProfile* profile = UserProfile::getInstance();
    profile->onStockChanged("wood", 12.5f);
    EXPECT_EQ(nextRun()->getProperties().getString("resource.wood"), "12.5");
}

TEST_F(UserProfileTest, KeptStockIsStoredOnEveryWholeUnitAndRestoredNextRun)
{
    const game::eco::Resource* gold = &game::eco::Resources::gold;
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_EQ(profile->getStock(gold), nullptr);
    game::eco::Stock* stock = profile->addStock(gold);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(profile->getStock(gold), stock);
    EXPECT_EQ(profile->addStock(gold), stock);
    stock->add(7.5f);
    EXPECT_EQ(profile->getProperties().getString("resource.gold"), "7.5");
    stock->add(0.25f); // same whole unit: no notice, nothing stored
    EXPECT_EQ(profile->getProperties().getString("resource.gold"), "7.5");

    profile = nextRun();
    stock = profile->getStock(gold);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->getAmount(), 7.5f);
    EXPECT_EQ(profile->getStock(&game::eco::Resources::wood), nullptr);
}

TEST_F(UserProfileTest, DamagedStoredStockAmountRestoresNothing)
{
    for (const char* text : {"nan", "inf", "-3", "lots"}) {
        writeRaw("savegames/profile", profileBytes(std::string("v = 5\nresource.gold = ") + text + "\n"));
        game::eco::Stock* stock = nextRun()->getStock(&game::eco::Resources::gold);
        ASSERT_NE(stock, nullptr) << text;
        EXPECT_EQ(stock->getAmount(), 0.0f) << text;
    }
}

TEST_F(UserProfileTest, CountersAndFlags)
{
    UserProfile* profile = UserProfile::getInstance();
    profile->incrementQuestsSolved();
    profile->incrementQuestsSolved();
    profile->setFinishedTutorial(false);
    profile->setDailyReward(20000, 3);
    profile->getProperties().set("xpBuff", 150);
    const auto& properties = profile->getProperties();
    EXPECT_EQ(properties.getString("quests.solved"), "2");
    EXPECT_EQ(properties.getString("finishedTutorial"), "1");
    EXPECT_EQ(profile->getDailyRewardLastDay(), 20000);
    EXPECT_EQ(properties.getString("dailyreward.lastLevel"), "3");
    EXPECT_EQ(profile->getXpFactor(), 1.5f);
}

} // namespace
