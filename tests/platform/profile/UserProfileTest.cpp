/*
 * Checks how the user profile loads, saves and recovers by putting files below a scratch save
 * root, starting a new run and comparing the getters and the bytes on disk. The names involved are
 * the profile, its .bak from the save before, the .tmp a save writes first and the .damaged a bad
 * profile moves to. The usual path is to plant files, load them with getInstance or nextRun,
 * change a setting, save, and load again. Files must be in place before the load, and nextRun
 * destroys the old object, so profile pointers are fetched anew.
 */
#include "platform/profile/UserProfile.h"

#include "game/eco/Resource.h"
#include "game/eco/Stock.h"
#include "game/instance/PlayerProfile.h"
#include "platform/chunks/DataChunk.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FileRoots.h"
#include "tests/support/NamedPipes.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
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
        // Drops an instance left over in the process, so that the test's first getInstance reads
        // this test's save root.
        UserProfile::destroyInstance();
    }
    void TearDown() override { UserProfile::destroyInstance(); }

    UserProfile* nextRun()
    {
        // Without this, getInstance would hand back the living object and read nothing from disk.
        UserProfile::destroyInstance();
        return UserProfile::getInstance();
    }

    std::string native(const std::string& relative)
    {
        // The root is asked for on every call, so paths follow a test that moves it with
        // setLocationRoot.
        return qvutil::getLocationRoot(qvutil::SaveData) + "/" + relative;
    }
    void writeRaw(const std::string& relative, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(native(relative)).parent_path());
        // The temporary stream replaces any old content and closes at the end of the statement, so
        // the bytes are in the file before a load follows.
        std::ofstream(native(relative), std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string. Not for named pipes: opening one for reading waits
    // for a writer.
    std::string readRaw(const std::string& relative)
    {
        std::ifstream in(native(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& relative) { return std::filesystem::exists(native(relative)); }

    // A valid profile chunk file holding `text`.
    std::string profileBytes(const std::string& text)
    {
        // Tag 500 and the compressed flag are what SettingsSurviveAcrossRuns finds in a file the
        // profile saved itself. The magic goes in front of the encoded chunk, so the chunk's first
        // byte is at index 4 of the file.
        game::DataChunk chunk(game::DataChunk::KindData, game::DataChunk::FlagCompressed, 500, 0);
        chunk.getPayload() << text;
        return std::string(game::DataChunk::Magic, 4) + chunk.encode();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it is there for the
    // whole life of the profile instance.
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
    EXPECT_EQ(game::PlayerProfile::of(*profile).getStock(&game::eco::Resources::gold), nullptr);
    // Loading and reading defaults must not create the file.
    EXPECT_FALSE(exists("savegames/profile"));
}

TEST_F(UserProfileTest, SettingsSurviveAcrossRuns)
{
    UserProfile* profile = UserProfile::getInstance();
    // The counter starts from -1, so this first call stores 0 and the call in the second run
    // stores 1. The reads below pass -1 as the default, which keeps a missing counter apart from a
    // stored 0.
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
    // The completion flag was set after the window mode but comes first in the text, so the lines
    // don't follow the order of the setters. A missing flag line would give npos and fail the
    // comparison.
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
    // The scratch file must have become the profile, with nothing left under its own name.
    EXPECT_FALSE(exists("savegames/profile.tmp"));
}

TEST_F(UserProfileTest, SavingTwiceKeepsTheFirstVersionAsBackup)
{
    UserProfile* profile = UserProfile::getInstance();
    profile->setWindowMode(0);
    ASSERT_TRUE(profile->save());
    // The second save puts mode 2 in the profile and moves the first file, with mode 0, to the
    // backup.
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
    // Settings taken from the backup stay in memory until something saves.
    EXPECT_FALSE(exists("savegames/profile"));
}

TEST_F(UserProfileTest, PlainTextProfileIsTakenOverAndRewrittenAsChunkFile)
{
    // Mixes what a hand-edited text may hold: a comment, CRLF and LF line ends, an empty line and
    // an indented key. C3 AF is one valid UTF-8 character. The letter after it is written as \x61
    // because a plain "a" is a hex digit and would be read as part of the escape before it.
    const std::string plain =
        "# kept by an old version\r\nenableVSync = 1\r\n\n\tvolumeUi = 0.5\nname = Ma\xC3\xAF\x61\n";
    writeRaw("savegames/profile", plain);
    // The load itself rewrites the file as a chunk, without a call to save, and keeps the old text
    // byte for byte as the backup.
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_TRUE(profile->isVSyncEnabled());
    EXPECT_EQ(profile->getVolumeUi(), 0.5f);
    EXPECT_EQ(readRaw("savegames/profile").substr(0, 4), "QVSV");
    EXPECT_EQ(readRaw("savegames/profile.bak"), plain);
    EXPECT_FALSE(exists("savegames/profile.damaged"));
}

// After loading `damaged` beside a good backup, the backup's settings are in use, and saving
// moves the damaged file aside and leaves the backup as it was.
class DamagedProfileTest : public UserProfileTest {
protected:
    // The two texts differ on purpose: window mode 2 with no width here, mode 0 with width 800 in
    // saved. The getters therefore tell which file a run took its settings from.
    const std::string good = profileBytes("v = 5\nwindowMode = 2\n");
    const std::string saved = profileBytes("v = 5\nwindowMode = 0\nresolutionWidth = 800\n");

    void expectBackupWins(const std::string& damaged)
    {
        writeRaw("savegames/profile", damaged);
        writeRaw("savegames/profile.bak", good);
        // Takes away the file an earlier call moved aside, so the comparison below sees this
        // call's bytes.
        std::filesystem::remove(native("savegames/profile.damaged"));

        UserProfile* profile = nextRun();
        EXPECT_EQ(profile->getWindowMode(), 2);
        // A width of 800 would mean that part of the damaged file had leaked into the settings.
        EXPECT_EQ(profile->getResolutionWidth(), -1);
        EXPECT_EQ(readRaw("savegames/profile.bak"), good);

        profile->setVSyncEnabled(true);
        // An ordinary save moves the old profile to the backup. Here that would overwrite the only
        // good copy with damaged bytes, so the old file has to go to .damaged instead.
        ASSERT_TRUE(profile->save());
        EXPECT_EQ(readRaw("savegames/profile.bak"), good);
        EXPECT_EQ(readRaw("savegames/profile.damaged"), damaged);
        // This run reads the newly saved profile, which must hold both the changed setting and the
        // mode that came from the backup.
        profile = nextRun();
        EXPECT_TRUE(profile->isVSyncEnabled());
        EXPECT_EQ(profile->getWindowMode(), 2);
    }
};

TEST_F(DamagedProfileTest, DamagedFilesFallBackToTheBackupAndKeepIt)
{
    std::string badStream = saved;
    // Index 19 is past the 4 magic bytes and the chunk's leading fields, inside the compressed
    // stream. XOR with a value other than zero changes the byte whatever it was, so the case can't
    // turn out to be an intact file.
    badStream[4 + 9 + 6] = static_cast<char>(badStream[4 + 9 + 6] ^ 0x5A);
    std::string badKind = saved;
    // The chunk's first byte, right after the magic, holds its kind.
    badKind[4] = 1;
    std::string badCheck = saved;
    // The check value is at the end of the file, so one flipped bit there leaves the payload
    // intact and only the comparison can notice.
    badCheck.back() = static_cast<char>(badCheck.back() ^ 0x01);
    // The text cases have no magic and are judged as plain-text profiles. One valid enableVSync
    // line does not rescue a file that also has a bad line: the backup is used instead.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short inside the chunk", saved.substr(0, saved.size() - 7)},
        {"cut short inside the magic", "QV"},
        {"zero-filled", std::string(64, '\0')},
        {"a flipped byte inside the zlib stream", badStream},
        {"a container where the profile is data", badKind},
        {"a check value that does not match", badCheck},
        {"text with a line that is no setting", "enableVSync = 1\nnot a setting\n"},
        {"text with a control character", "enableVSync = 1\x01\n"},
        {"text that is not UTF-8", "enableVSync = \xFF\xFE\n"},
        {"text without a single setting", "\n  \n# nothing here\n"},
    };
    for (const auto& c : cases) {
        // The checks sit in a shared helper, so a failure's own line would not tell which case it
        // belongs to.
        SCOPED_TRACE(c.what);
        expectBackupWins(c.bytes);
    }
}

// A good profile padded with zeros to 64 MiB (sparse: no disk) is damaged: the backup's settings
// load without the padding being read, and the next save moves the file aside.
TEST_F(DamagedProfileTest, AProfilePaddedWithZerosFallsBackToTheBackup)
{
    writeRaw("savegames/profile", saved);
    writeRaw("savegames/profile.bak", good);
    const std::uintmax_t padded = std::uintmax_t(64) << 20;
    // Growing a file this way fills it with zeros. The chunk at the front stays valid, so what
    // follows it is the sole sign of damage.
    std::filesystem::resize_file(native("savegames/profile"), padded);

    UserProfile* profile = nextRun();
    EXPECT_EQ(profile->getWindowMode(), 2);
    EXPECT_EQ(profile->getResolutionWidth(), -1);
    profile->setVSyncEnabled(true);
    ASSERT_TRUE(profile->save());
    EXPECT_EQ(readRaw("savegames/profile.bak"), good);
    // Compares the size instead of the content, which would mean reading 67108864 bytes.
    EXPECT_EQ(std::filesystem::file_size(native("savegames/profile.damaged")), padded);
    profile = nextRun();
    EXPECT_TRUE(profile->isVSyncEnabled());
    EXPECT_EQ(profile->getWindowMode(), 2);
}

// A named pipe where the profile or its backup belongs is a damaged file, never waited on: the
// other file's settings, or the defaults, are in use, and saving moves a pipe in the profile's
// place aside.
TEST_F(DamagedProfileTest, ANamedPipeIsADamagedFileThatIsNeverWaitedOn)
{
    const std::string profileFile = native("savegames/profile");
    const std::string backupFile = native("savegames/profile.bak");
    // Writing the backup first also creates the folder the pipe is planted in.
    writeRaw("savegames/profile.bak", good);
    ASSERT_TRUE(vhtest::plantNamedPipe(profileFile));
    UserProfile* profile = nullptr;
    // The lambda sets the outer profile pointer, which is used after the call. It uses EXPECT for
    // the save because a failed ASSERT would leave just the lambda, not the test.
    bool neverWaited = vhtest::finishesWithoutWaiting({profileFile}, [&]() {
        profile = nextRun();
        EXPECT_EQ(profile->getWindowMode(), 2);
        profile->setVSyncEnabled(true);
        EXPECT_TRUE(profile->save());
    });
    EXPECT_TRUE(neverWaited) << "the profile waited on the pipe";
    EXPECT_EQ(readRaw("savegames/profile.bak"), good);
    // Looks at the file type without opening the pipe, which could block.
    EXPECT_TRUE(std::filesystem::is_fifo(native("savegames/profile.damaged")));
    profile = nextRun();
    EXPECT_TRUE(profile->isVSyncEnabled());
    EXPECT_EQ(profile->getWindowMode(), 2);

    // With the profile gone, the backup's pipe is the one place left to load from, so the run must
    // end up with default mode 1 and not the backup's 2.
    std::filesystem::remove(profileFile);
    ASSERT_TRUE(vhtest::plantNamedPipe(backupFile));
    neverWaited = vhtest::finishesWithoutWaiting({backupFile}, [&]() { profile = nextRun(); });
    EXPECT_TRUE(neverWaited) << "the profile waited on the backup's pipe";
    EXPECT_EQ(profile->getWindowMode(), 1) << "the defaults";
}

// A named pipe at the scratch name the profile is written to first gives way to the new file: the
// save neither waits on it nor writes into it.
TEST_F(UserProfileTest, ANamedPipeAtTheScratchNameGivesWayToTheSave)
{
    UserProfile* profile = nextRun();
    const std::string scratch = native("savegames/profile.tmp");
    ASSERT_TRUE(vhtest::plantNamedPipe(scratch));
    // A reader holds the pipe open, so that a writer that opened it would write into it.
    const int reader = ::open(scratch.c_str(), O_RDONLY | O_NONBLOCK);
    // With O_NONBLOCK the open returns at once though no writer exists. Should it fail, no reader
    // would hold the pipe and the test would no longer show that the save leaves it alone.
    ASSERT_GE(reader, 0);
    profile->setVSyncEnabled(true);
    EXPECT_TRUE(profile->save());
    ::close(reader);
    EXPECT_FALSE(exists("savegames/profile.tmp"));
    EXPECT_TRUE(nextRun()->isVSyncEnabled());
}

// Random bytes with and without zero bytes, with and without the magic, and every kind of
// truncation of a saved profile: none of them may cost the player the backup's settings.
TEST_F(DamagedProfileTest, ThousandRandomFilesNeverReplaceTheBackup)
{
    // The fixed seed repeats the same files on every run with the same standard library, so a
    // failing file number can be looked at again.
    std::mt19937 random(20261214);
    // A lowest value of 0 lets zero bytes in, 1 keeps them out. The values are drawn as int
    // because the distribution is not defined for char.
    auto bytes = [&random](std::size_t count, int lowest) {
        std::uniform_int_distribution<int> value(lowest, 255);
        std::string out(count, '\0');
        for (char& c : out) {
            c = static_cast<char>(value(random));
        }
        return out;
    };
    std::uniform_int_distribution<std::size_t> length(8, 600);
    for (int i = 0; i < 1000; ++i) {
        std::string damaged;
        // Each of the five kinds gets 200 of the 1000 files.
        switch (i % 5) {
        case 0:
            damaged = bytes(length(random), 0);
            break;
        case 1:
            damaged = bytes(length(random), 1);
            break;
        case 2:
            damaged = "QVSV" + bytes(length(random), 0);
            break;
        case 3:
            damaged = "QVSV" + bytes(length(random), 1);
            break;
        default:
            // The length runs from 0 to one byte short of the whole. The full file must stay out,
            // since it is valid and would rightly win over the backup; length 0 tests an empty
            // profile.
            damaged =
                saved.substr(0, std::uniform_int_distribution<std::size_t>(0, saved.size() - 1)(random));
            break;
        }
        SCOPED_TRACE("file " + std::to_string(i));
        expectBackupWins(damaged);
        // A failed ASSERT in the helper returns from the helper alone, so the loop has to ask.
        // Stopping at the first bad file avoids up to a thousand repeats of one failure.
        if (HasFailure()) {
            break;
        }
    }
}

// A save that cannot be written reports it and leaves the profile and its backup as they were.
TEST_F(UserProfileTest, FailedWriteKeepsTheProfileAndItsBackup)
{
    const std::string folder = native("savegames");
    // Each case makes saving fail with block and undoes it with unblock. bindsRoot tells whether
    // the obstacle also stops a test running as root.
    const struct {
        const char* what;
        bool bindsRoot;
        std::function<void()> block;
        std::function<void()> unblock;
    } cases[] = {
        // A folder where the new version would be written, which cannot go aside as damaged
        // because another folder holding something has that name, makes the write fail for any
        // user.
        {"a folder in the way that cannot go aside", true,
         [this] {
             // The inner folders a and b keep both outer ones from being empty, since a rename may
             // replace an empty folder.
             for (const char* folder : {"savegames/profile.tmp/a", "savegames/profile.tmp.damaged/b"}) {
                 std::filesystem::create_directories(native(folder));
             }
         },
         [this] {
             for (const char* folder : {"savegames/profile.tmp", "savegames/profile.tmp.damaged"}) {
                 std::filesystem::remove_all(native(folder));
             }
         }},
        {"a read-only save folder", false, [&folder] { chmod(folder.c_str(), 0555); },
         [&folder] { chmod(folder.c_str(), 0755); }},
        // The whole new version reaches the disk, but its close reports an error (a network file
        // system's write-back, a quota).
        {"a close that fails after the last byte", true,
         [] {
             // The fault hits just this kind of close on the scratch file; other operations and
             // other paths run as usual.
             qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string& path) {
                 return operation == qvplatform::FileOperation::CloseKeepingData &&
                        path.find("/profile.tmp") != std::string::npos;
             });
         },
         [] { qvplatform::setFileFaultHook({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bindsRoot && geteuid() == 0) {
            continue; // permissions do not bind root
        }
        UserProfile* profile = nextRun();
        // Two saves give every case the same start, whatever the last one left: mode 2 in the
        // profile and mode 0 in the backup.
        profile->setWindowMode(0);
        ASSERT_TRUE(profile->save());
        profile->setWindowMode(2);
        ASSERT_TRUE(profile->save());
        const std::string current = readRaw("savegames/profile");
        const std::string backup = readRaw("savegames/profile.bak");

        c.block();
        profile->setWindowMode(3);
        // The result is kept and checked after unblock, so the obstacle is gone before files are
        // compared and the next run starts.
        const bool saved = profile->save();
        c.unblock();

        EXPECT_FALSE(saved);
        EXPECT_EQ(readRaw("savegames/profile"), current);
        EXPECT_EQ(readRaw("savegames/profile.bak"), backup);
        // Mode 3 was set in memory but never reached the disk, so the next run is back at 2.
        EXPECT_EQ(nextRun()->getWindowMode(), 2);
    }
}

// Where nothing can ever be written, the profile still works in memory and a save says it failed.
TEST_F(UserProfileTest, SaveRootThatCannotBeWrittenGivesAWorkingProfile)
{
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        // Not even root may create files below /proc.
        {"a save root below /proc", [] { qvutil::setLocationRoot(qvutil::SaveData, "/proc/varnholt-test"); }},
        // The save folder's place is taken by a file.
        {"a file in place of the save folder", [this] { writeRaw("savegames", "not a folder"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the save root back after a case that moved it. Without this the second case would
        // try to write its file below /proc.
        qvutil::initPlatformDirectories();
        c.spoil();
        UserProfile* profile = nextRun();
        EXPECT_EQ(profile->getWindowMode(), 1);
        profile->setWindowMode(0);
        EXPECT_FALSE(profile->save());
        // A stock change saves by itself, as StockChangeIsStoredAndSaved shows. That save can't
        // succeed here either, and the settings in memory must survive it.
        game::PlayerProfile::of(*profile).onStockChanged("wood", 1.0f);
        EXPECT_EQ(profile->getWindowMode(), 0);
    }
}

TEST_F(UserProfileTest, MigrationMarksEarlyMapsPlayedOnlyForOldProfiles)
{
    // Without a v line the profile counts as old: the early maps are marked as played and the
    // changelog version becomes 0. With v = 5 below, no map is marked and the version is 5.
    writeRaw("savegames/profile", profileBytes("windowMode = 0\n"));
    UserProfile* profile = UserProfile::getInstance();
    const auto& properties = profile->getProperties();
    EXPECT_TRUE(properties.get<bool>("played_Tutorial.vhm", false));
    EXPECT_TRUE(properties.get<bool>("played_sandbox_cliff.vhm", false));
    EXPECT_EQ(properties.getString("changelog_vh_v"), "0");

    // The file is replaced while the first instance still lives. This relies on destroyInstance
    // not saving, or nextRun would overwrite the new text before reading it.
    writeRaw("savegames/profile", profileBytes("v = 5\n"));
    profile = nextRun();
    EXPECT_FALSE(profile->getProperties().contains("played_Tutorial.vhm"));
    EXPECT_EQ(profile->getProperties().getString("changelog_vh_v"), "5");

    // A changelog version that is already stored is kept, not replaced by the 5 from the v line.
    writeRaw("savegames/profile", profileBytes("v = 5\nchangelog_vh_v = 3\n"));
    EXPECT_EQ(nextRun()->getProperties().getString("changelog_vh_v"), "3");
}

TEST_F(UserProfileTest, StockChangeIsStoredAndSaved)
{
    UserProfile* profile = UserProfile::getInstance();
    // No save call follows, so the value can reach the next run only if the notice itself writes
    // the file.
    game::PlayerProfile::of(*profile).onStockChanged("wood", 12.5f);
    EXPECT_EQ(nextRun()->getProperties().getString("resource.wood"), "12.5");
}

TEST_F(UserProfileTest, KeptStockIsStoredOnEveryWholeUnitAndRestoredNextRun)
{
    const game::eco::Resource* gold = &game::eco::Resources::gold;
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_EQ(game::PlayerProfile::of(*profile).getStock(gold), nullptr);
    game::eco::Stock* stock = game::PlayerProfile::of(*profile).addStock(gold);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(game::PlayerProfile::of(*profile).getStock(gold), stock);
    // Adding a resource a second time must return the existing stock and not start a new one at
    // zero.
    EXPECT_EQ(game::PlayerProfile::of(*profile).addStock(gold), stock);
    stock->add(7.5f);
    EXPECT_EQ(profile->getProperties().getString("resource.gold"), "7.5");
    stock->add(0.25f); // same whole unit: no notice, nothing stored
    EXPECT_EQ(profile->getProperties().getString("resource.gold"), "7.5");

    // The stock held 7.75, but the last stored amount was 7.5, so the next run gets 7.5. It finds
    // the gold stock without addStock because the stored key brings it back; wood has no key and
    // stays null.
    profile = nextRun();
    stock = game::PlayerProfile::of(*profile).getStock(gold);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->getAmount(), 7.5f);
    EXPECT_EQ(game::PlayerProfile::of(*profile).getStock(&game::eco::Resources::wood), nullptr);
}

TEST_F(UserProfileTest, DamagedStoredStockAmountRestoresNothing)
{
    // The first two can parse as floats without being finite, -3 is finite but negative, and the
    // last is no number. In each case the stock itself still exists, with amount 0.
    for (const char* text : {"nan", "inf", "-3", "lots"}) {
        writeRaw("savegames/profile", profileBytes(std::string("v = 5\nresource.gold = ") + text + "\n"));
        game::eco::Stock* stock = game::PlayerProfile::of(*nextRun()).getStock(&game::eco::Resources::gold);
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
    // The buff is a percentage: 150 gives a factor of 1.5, while a profile without the key answers
    // 1.
    profile->getProperties().set("xpBuff", 150);
    const auto& properties = profile->getProperties();
    EXPECT_EQ(properties.getString("quests.solved"), "2");
    EXPECT_EQ(properties.getString("finishedTutorial"), "1");
    EXPECT_EQ(profile->getDailyRewardLastDay(), 20000);
    EXPECT_EQ(properties.getString("dailyreward.lastLevel"), "3");
    EXPECT_EQ(profile->getXpFactor(), 1.5f);
}

TEST_F(UserProfileTest, InstallingTheProfileCleansWhatInterruptedSavesLeftInEveryGroup)
{
    // A save interrupted while it wrote its scratch folder, one interrupted while it rotated the
    // slots, and a group whose first save never arrived; a folder that is no group stays.
    const std::string group = "savegames/0f8fad5b-d9cb-469f-a165-70867728950e/";
    const std::string first = "savegames/1b4e28ba-2fa1-41d2-883f-0016d3cca427/";
    writeRaw(group + "last", "save00");
    writeRaw(group + "save00/save", "slot");
    writeRaw(group + "tmp/save", "half");
    writeRaw(group + "autosave01.old/save", "pushed out");
    writeRaw(first + "tmp/data", "half");
    // Like the second group, this folder holds nothing but a tmp folder. Its name lacks the long
    // hyphenated form the groups have, and its content must stay.
    writeRaw("savegames/notes/tmp/keep", "mine");

    game::PlayerProfile::installAsPlayerProfile();
    EXPECT_FALSE(exists(group + "tmp"));
    EXPECT_FALSE(exists(group + "autosave01.old"));
    EXPECT_TRUE(exists(group + "save00/save"));
    EXPECT_FALSE(exists(first + "tmp"));
    EXPECT_TRUE(exists("savegames/notes/tmp/keep"));
    // Undoes the installation, so later tests in the same process don't start with it.
    game::PlayerProfile::removeAsPlayerProfile();
}

} // namespace
