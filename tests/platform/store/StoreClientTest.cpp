/*
 * Exercises the offline store client through its public calls, against real files in a temporary
 * save root. Values set by a test live in memory until StoreStats, which writes them to the
 * statistics file at most once per interval and keeps the previous file as a backup. Results come
 * back through callbacks that run inside SteamAPI_RunCallbacks, where a recorder notes them. A
 * restart of the client within a test shows what really reached the disk. The crash dump tests use
 * the same save root but a file of their own.
 */
#include "platform/store/StoreClient.h"

#include "platform/files/FileFaults.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Receives the two statistics callbacks and keeps one field of each, in order of arrival, so tests
// can count and compare them.
class StatsRecorder {
public:
    void onReceived(const storeapi::UserStatsReceived& payload) { received.push_back(payload.gameId); }
    void onStored(const storeapi::UserStatsStored& payload) { stored.push_back(payload.result); }
    std::vector<uint64_t> received;
    std::vector<int> stored;
};

// The write interval's clock: each reading is a second after the one before unless a test holds
// it still, so that the tests below see every store written.
uint64_t g_nowMs = 0;
bool g_clockRuns = true;

// Moves the time on before returning it, so two readings are a full interval apart. The time is
// not set back between tests and so does not run backwards.
uint64_t testClock()
{
    if (g_clockRuns) {
        g_nowMs += storeapi::offline::kMinWriteIntervalMs;
    }
    return g_nowMs;
}

// Starts the client on the test clock with both callbacks registered, and shuts it down after each
// test.
class StoreClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A test that held the clock still leaves this false, so it is set again for the next one.
        g_clockRuns = true;
        // Set before the client starts, so that no reading comes from another clock.
        storeapi::offline::setClock(&testClock);
        qvutil::initPlatformDirectories();
        ASSERT_TRUE(SteamAPI_Init());
        SteamAPI_RegisterCallback(&m_receivedCallback, storeapi::UserStatsReceived::callbackId);
        SteamAPI_RegisterCallback(&m_storedCallback, storeapi::UserStatsStored::callbackId);
    }
    void TearDown() override
    {
        SteamAPI_UnregisterCallback(&m_receivedCallback);
        SteamAPI_UnregisterCallback(&m_storedCallback);
        SteamAPI_Shutdown();
        // The clock is taken away after the shut down, because a pending store is written there.
        storeapi::offline::setClock(nullptr);
    }

    // A new session of the client, as the next start of the game would make.
    void restart()
    {
        SteamAPI_Shutdown();
        ASSERT_TRUE(SteamAPI_Init());
    }

    // A request alone is not enough: statistics can be read once the dispatch has run. A failed
    // ASSERT in here ends this helper, not the test that called it.
    void receiveStats()
    {
        ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
        SteamAPI_RunCallbacks();
    }

    std::string saveFile(const char* name) { return qvutil::getLocationRoot(qvutil::SaveData) + "/" + name; }
    // Gives the whole file, so that tests can compare it byte for byte; a missing file reads as an
    // empty text.
    std::string statsText()
    {
        std::ifstream in(saveFile(storeapi::offline::kStatsFileName));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Built before SetUp and destroyed after TearDown, so the directory still exists when the shut
    // down writes to it.
    vhtest::TempSaveRoot m_root;
    // Declared ahead of the two callbacks, which hold its address, so that it is built before them
    // and destroyed after them.
    StatsRecorder m_recorder;
    storeapi::MemberCallback<StatsRecorder, storeapi::UserStatsReceived> m_receivedCallback{
        &m_recorder, &StatsRecorder::onReceived};
    storeapi::MemberCallback<StatsRecorder, storeapi::UserStatsStored> m_storedCallback{
        &m_recorder, &StatsRecorder::onStored};
};

TEST_F(StoreClientTest, StatisticsArriveThroughTheCallbackOfTheNextDispatch)
{
    // A null output pointer is refused with false rather than written through.
    EXPECT_FALSE(SteamUserStats()->GetStat("a.progress", nullptr));
    int32_t value = -1;
    EXPECT_FALSE(SteamUserStats()->GetStat("a.progress", &value)) << "nothing before the request";

    ASSERT_TRUE(SteamUserStats()->RequestCurrentStats());
    EXPECT_TRUE(m_recorder.received.empty()) << "callbacks run only inside the dispatch";
    SteamAPI_RunCallbacks();
    ASSERT_EQ(m_recorder.received.size(), 1u);
    EXPECT_EQ(m_recorder.received[0], uint64_t(SteamUtils()->GetAppID()));

    EXPECT_TRUE(SteamUserStats()->GetStat("a.progress", &value));
    // A statistic that was never set is no error: the call succeeds and gives 0.
    EXPECT_EQ(value, 0);
}

TEST_F(StoreClientTest, ProgressStatisticUnlocksItsAchievementAtTheThresholdAndPersists)
{
    // Ties the achievement to the statistic: 9 leaves it locked, 10 unlocks it without any call
    // that sets the achievement itself.
    SteamUserStats()->DefineProgressAchievement("a", "a.progress", 10);
    receiveStats();

    // Starts as true, so the false expected below must have been written by GetAchievement.
    bool achieved = true;
    ASSERT_TRUE(SteamUserStats()->SetStat("a.progress", 9));
    ASSERT_TRUE(SteamUserStats()->GetAchievement("a", &achieved));
    EXPECT_FALSE(achieved);
    ASSERT_TRUE(SteamUserStats()->SetStat("a.progress", 10));
    ASSERT_TRUE(SteamUserStats()->GetAchievement("a", &achieved));
    EXPECT_TRUE(achieved);
    ASSERT_TRUE(SteamUserStats()->StoreStats());
    SteamAPI_RunCallbacks();
    // The store is confirmed once, and a result of 1 means success.
    EXPECT_EQ(m_recorder.stored, std::vector<int>{1});

    restart();
    receiveStats();
    int32_t value = 0;
    ASSERT_TRUE(SteamUserStats()->GetStat("a.progress", &value));
    EXPECT_EQ(value, 10);
    ASSERT_TRUE(SteamUserStats()->GetAchievement("a", &achieved));
    EXPECT_TRUE(achieved);
}

TEST_F(StoreClientTest, ASaveInterruptedBeforeTheNewFileMovedInReadsThePreviousStore)
{
    receiveStats();
    ASSERT_TRUE(SteamUserStats()->SetStat("c.progress", 3));
    ASSERT_TRUE(SteamUserStats()->StoreStats());
    // The clock moves on between the two stores, so both are written: the file with 3 becomes the
    // backup and the new file has 5.
    ASSERT_TRUE(SteamUserStats()->SetStat("c.progress", 5));
    ASSERT_TRUE(SteamUserStats()->StoreStats());

    // The state a crash leaves between moving the old file aside and moving the new one in.
    ASSERT_EQ(std::remove(saveFile(storeapi::offline::kStatsFileName).c_str()), 0);
    restart();
    receiveStats();
    int32_t value = -1;
    ASSERT_TRUE(SteamUserStats()->GetStat("c.progress", &value));
    // With the main file gone the backup is read, so the value is the 3 of the first store and not
    // the 5 of the second.
    EXPECT_EQ(value, 3);
}

TEST_F(StoreClientTest, ValuesNotStoredAreLostAtShutDown)
{
    receiveStats();
    // Changes the value in memory; without StoreStats nothing is pending for the shut down to
    // write.
    SteamUserStats()->SetStat("b.progress", 4);
    restart();
    receiveStats();
    int32_t value = -1;
    ASSERT_TRUE(SteamUserStats()->GetStat("b.progress", &value));
    EXPECT_EQ(value, 0);
}

TEST_F(StoreClientTest, DamagedLinesOfTheStatisticsFileAreSkipped)
{
    {
        // The braces around the stream close it, so that its lines are on disk before the client
        // reads them.
        std::ofstream out(saveFile(storeapi::offline::kStatsFileName));
        // Two of the six lines are good. The others have a number with letters behind it, no tabs,
        // an empty name, and a number too large for 32 bits.
        out << "stat\tgood.progress\t7\n"
            << "stat\tbad.progress\t12abc\n"
            << "garbage without tabs\n"
            << "stat\t\t5\n"
            << "achievement\tgood\t1\n"
            << "stat\thuge.progress\t99999999999999\n";
    }
    receiveStats();
    int32_t value = -1;
    ASSERT_TRUE(SteamUserStats()->GetStat("good.progress", &value));
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(SteamUserStats()->GetStat("bad.progress", &value));
    // The damaged line is dropped whole: 12abc does not count as 12, and the statistic reads 0 as
    // if it had never been set.
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(SteamUserStats()->GetStat("huge.progress", &value));
    EXPECT_EQ(value, 0);
    bool achieved = false;
    ASSERT_TRUE(SteamUserStats()->GetAchievement("good", &achieved));
    // This line stands after three damaged ones, so reading goes on past them.
    EXPECT_TRUE(achieved);
}

// A file longer than the store writes one is damaged, however well its start reads: the backup
// stands in, and the next store keeps that backup rather than moving the damaged file over it.
TEST_F(StoreClientTest, AStatisticsFileTooLongIsDamagedAndTheBackupStandsIn)
{
    // The padding alone reaches the limit, so the valid first line takes the file over it. The
    // stream is a temporary and is closed at the end of the statement.
    std::ofstream(saveFile(storeapi::offline::kStatsFileName))
        << "stat\td.progress\t9\n"
        << std::string(storeapi::offline::kMaxStatsFileBytes, '\n');
    const std::string backup = std::string(storeapi::offline::kStatsFileName) + ".bak";
    std::ofstream(saveFile(backup.c_str())) << "stat\td.progress\t4\n";
    receiveStats();
    int32_t value = -1;
    ASSERT_TRUE(SteamUserStats()->GetStat("d.progress", &value));
    EXPECT_EQ(value, 4);

    ASSERT_TRUE(SteamUserStats()->SetStat("d.progress", 5));
    ASSERT_TRUE(SteamUserStats()->StoreStats());
    // The new store does replace the damaged main file, even though that file is not kept.
    EXPECT_EQ(statsText(), "stat\td.progress\t5\n");
    std::ifstream kept(saveFile(backup.c_str()));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "stat\td.progress\t4\n");
}

TEST_F(StoreClientTest, NoStatisticsWhileNotLoggedOn)
{
    storeapi::offline::setLoggedOn(false);
    EXPECT_FALSE(SteamUser()->BLoggedOn());
    EXPECT_FALSE(SteamUserStats()->RequestCurrentStats());
    // Runs the dispatch to show that the refused request left no callback waiting.
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(m_recorder.received.empty());
}

TEST_F(StoreClientTest, UserAndRichPresence)
{
    ASSERT_NE(SteamFriends()->GetPersonaName(), nullptr);
    EXPECT_STRNE(SteamFriends()->GetPersonaName(), "");
    // The user has no nickname for himself, and this is reported as null, not as an empty text.
    EXPECT_EQ(SteamFriends()->GetPlayerNickname(SteamUser()->GetSteamID()), nullptr);

    EXPECT_TRUE(SteamFriends()->SetRichPresence("steam_display", "#Scenario"));
    EXPECT_TRUE(SteamFriends()->SetRichPresence("scenarioID", "wedding"));
    // An empty key is refused, while a cleared or unset key simply reads as an empty text further
    // down.
    EXPECT_FALSE(SteamFriends()->SetRichPresence("", "x"));
    EXPECT_EQ(storeapi::offline::getRichPresence("steam_display"), "#Scenario");
    EXPECT_EQ(storeapi::offline::getRichPresence("scenarioID"), "wedding");
    SteamFriends()->ClearRichPresence();
    EXPECT_EQ(storeapi::offline::getRichPresence("steam_display"), "");

    SteamAPI_Shutdown();
    // After the shut down the interface getters return null, so a pointer must be fetched and
    // checked anew.
    EXPECT_EQ(SteamUser(), nullptr);
    EXPECT_EQ(SteamUserStats(), nullptr);
    // Started again so that TearDown finds a running client, as after the other tests.
    ASSERT_TRUE(SteamAPI_Init());
}

TEST_F(StoreClientTest, CrashDumpWritesTheCommentToTheSaveRoot)
{
    // The "/n" is a slash and a letter, not a line break; it has to appear in the file unchanged.
    SteamAPI_SetMiniDumpComment("Varnholt.exe - Minidump/n");
    SteamAPI_WriteMiniDump(11, nullptr, 0);
    std::ifstream in(saveFile(storeapi::offline::kCrashFileName));
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    // The comment, the code and the build number each take a line. The null second argument leaves
    // no trace in the file.
    EXPECT_EQ(text.str(), "Varnholt.exe - Minidump/n\ncode 11\nbuild 0\n");
}

// A named pipe (its reader open, so that a writer that opens it does not wait for ever) or a link
// to another file at the dump's name gives way to a new file; neither gets the dump's bytes.
TEST_F(StoreClientTest, CrashDumpReplacesAPipeOrALinkAtItsName)
{
    const std::string path = saveFile(storeapi::offline::kCrashFileName);
    const std::string other = saveFile("other.txt");
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "a named pipe" : "a link");
        // The first pass leaves a regular file here, and symlink fails on a name that exists.
        std::remove(path.c_str());
        int reader = -1;
        if (pipe) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            // Without O_NONBLOCK this open would itself wait until a writer came.
            reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
        } else {
            std::ofstream(other) << "kept";
            ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
        }
        SteamAPI_SetMiniDumpComment("dump");
        SteamAPI_WriteMiniDump(7, nullptr, 0);
        struct stat status {};
        // lstat looks at the name itself; stat would follow a link and report the regular file
        // behind it.
        ASSERT_EQ(::lstat(path.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "dump\ncode 7\nbuild 0\n");
        if (pipe) {
            char byte = 0;
            // With no writer the read gives 0, or -1 if one still has the pipe open; a single byte
            // of the dump would give 1.
            EXPECT_LE(::read(reader, &byte, 1), 0) << "the pipe got the dump";
            ::close(reader);
        } else {
            std::ifstream kept(other);
            std::string word;
            kept >> word;
            // Writing through the link would have replaced this word.
            EXPECT_EQ(word, "kept");
        }
    }
}

TEST_F(StoreClientTest, StoreThatTheDiskRefusesFailsAndKeepsTheStoredStatistics)
{
    receiveStats();
    // This 3 is the stored state that each failed store below has to leave alone.
    ASSERT_TRUE(SteamUserStats()->SetStat("a.progress", 3));
    ASSERT_TRUE(SteamUserStats()->StoreStats());

    const struct {
        const char* what;
        // Puts the fault in place before the store; unblock takes it away again.
        std::function<bool()> block;
        std::function<void()> unblock;
    } cases[] = {
        // The open and the small write succeed, the bytes are refused when the stream closes, as
        // on a full disk.
        {"a full disk",
         [] {
             qvplatform::setFileFaultError(ENOSPC);
             // The fault is limited to names with ".tmp": the new content is written under such a
             // name, and the main file is touched only once that has succeeded.
             qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string& path) {
                 return operation == qvplatform::FileOperation::Close &&
                        path.find(".tmp") != std::string::npos;
             });
             return true;
         },
         [] { qvplatform::setFileFaultHook({}); }},
        // Every byte reaches the file, but the close reports an error (a network file system's
        // write-back, a quota).
        {"a close that fails after the last byte",
         [] {
             // Unlike the case above the data is complete, so checking the written bytes would
             // find nothing wrong; the result of the close has to be checked.
             qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string& path) {
                 return operation == qvplatform::FileOperation::CloseKeepingData &&
                        path.find(".tmp") != std::string::npos;
             });
             return true;
         },
         [] { qvplatform::setFileFaultHook({}); }},
    };
    int value = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.block()) {
            continue; // no /dev/full to link to
        }
        // Tries 4 in the first case and 5 in the second, so a value that slipped through would
        // differ from the stored 3.
        ASSERT_TRUE(SteamUserStats()->SetStat("a.progress", ++value));
        EXPECT_FALSE(SteamUserStats()->StoreStats());
        // Lifted before the restart, so that the shut down could write again. Reading 3 afterwards
        // also shows that it does not retry the refused store.
        c.unblock();

        restart();
        receiveStats();
        int32_t stored = 0;
        ASSERT_TRUE(SteamUserStats()->GetStat("a.progress", &stored));
        EXPECT_EQ(stored, 3);
    }
}

TEST_F(StoreClientTest, ABurstOfStoresWritesTheFileOncePerSecond)
{
    receiveStats();
    // All hundred stores now happen at the same moment, within one interval.
    g_clockRuns = false;
    for (int32_t value = 1; value <= 100; ++value) {
        ASSERT_TRUE(SteamUserStats()->SetStat("bread.progress", value));
        ASSERT_TRUE(SteamUserStats()->StoreStats());
    }
    EXPECT_EQ(statsText(), "stat\tbread.progress\t1\n") << "only the first store of the second was written";
    // The other 99 stores are held back as one pending write.
    EXPECT_TRUE(storeapi::offline::isWritePending());
    SteamAPI_RunCallbacks();
    // Confirmation does not wait for the disk: each call gets its callback with result 1, although
    // the file has been written once.
    EXPECT_EQ(m_recorder.stored, std::vector<int>(100, 1)) << "every store is confirmed";
    EXPECT_EQ(statsText(), "stat\tbread.progress\t1\n");

    // One millisecond short of the interval the dispatch still writes nothing; the next
    // millisecond completes it.
    g_nowMs += storeapi::offline::kMinWriteIntervalMs - 1;
    SteamAPI_RunCallbacks();
    EXPECT_EQ(statsText(), "stat\tbread.progress\t1\n");
    g_nowMs += 1;
    SteamAPI_RunCallbacks();
    // The late write takes the newest value; 2 to 99 never reach the file.
    EXPECT_EQ(statsText(), "stat\tbread.progress\t100\n");
    EXPECT_FALSE(storeapi::offline::isWritePending());
    int32_t backup = 0;
    std::ifstream old(saveFile(storeapi::offline::kStatsFileName) + std::string(".bak"));
    std::string kind, name;
    old >> kind >> name >> backup;
    EXPECT_EQ(backup, 1) << "the previous file stays as the backup";
}

TEST_F(StoreClientTest, APendingStoreIsWrittenAtShutDown)
{
    receiveStats();
    // The clock stays still to the end, so the second store cannot become due by time.
    g_clockRuns = false;
    ASSERT_TRUE(SteamUserStats()->SetStat("tools.progress", 2));
    ASSERT_TRUE(SteamUserStats()->StoreStats());
    ASSERT_TRUE(SteamUserStats()->SetStat("tools.progress", 7));
    ASSERT_TRUE(SteamUserStats()->StoreStats());
    EXPECT_EQ(statsText(), "stat\ttools.progress\t2\n");
    // The shut down writes the pending 7 without waiting for the interval, since otherwise a quick
    // exit would lose a store already confirmed.
    restart();
    EXPECT_EQ(statsText(), "stat\ttools.progress\t7\n");
    receiveStats();
    int32_t value = 0;
    ASSERT_TRUE(SteamUserStats()->GetStat("tools.progress", &value));
    EXPECT_EQ(value, 7);
}

} // namespace
