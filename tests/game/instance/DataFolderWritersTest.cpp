// Every writer of the data folder against a folder where its file, or the scratch file it writes
// first, belongs: the profile, framework.plist, the offline store's statistics and a save group's
// "last". A folder holding something goes aside whole as damaged, an empty one goes, and the file
// is written; a folder that cannot go aside keeps the writer from writing and is named, with why,
// until it goes.
#include "game/instance/SaveGameGroup.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/PlistFile.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/profile/UserProfile.h"
#include "platform/store/StoreClient.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kGroup = "savegames/0f8e2c1a-77b4-4c3d-9e21-5a6b7c8d9e0f";

std::uint64_t g_nowMs = 0;

// Every reading a second after the one before: no store waits for the write interval.
std::uint64_t runningClock()
{
    return g_nowMs += storeapi::offline::kMinWriteIntervalMs;
}

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool isRegularFile(const fs::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool writeProfile()
{
    game::UserProfile::destroyInstance();
    game::UserProfile* profile = game::UserProfile::getInstance();
    profile->setWindowMode(2);
    const bool saved = profile->save();
    game::UserProfile::destroyInstance();
    return saved;
}

bool profileReads()
{
    const bool read = game::UserProfile::getInstance()->getWindowMode() == 2;
    game::UserProfile::destroyInstance();
    return read;
}

bool writePlist()
{
    qvplatform::initDeviceInfo();
    return qvplatform::writeFrameworkPlist();
}

bool plistReads()
{
    cocos2d::ValueMap values;
    return qvplatform::readWholePlistFile(qvplatform::getFrameworkPlistFile(), values) &&
           values.count("install.uuid") == 1;
}

bool writeStats()
{
    storeapi::offline::setClock(&runningClock);
    SteamAPI_Init();
    storeapi::UserStats* stats = SteamUserStats();
    stats->RequestCurrentStats();
    SteamAPI_RunCallbacks();
    const bool stored = stats->SetStat("towns", 5) && stats->StoreStats();
    SteamAPI_Shutdown();
    storeapi::offline::setClock(nullptr);
    return stored;
}

bool statsRead()
{
    const std::string text =
        readText(qvutil::FilePath(storeapi::offline::kStatsFileName, qvutil::SaveData).getNativePath());
    return text.find("stat\ttowns\t5") != std::string::npos;
}

bool writeLast()
{
    return varnholt::SaveGameGroup::writeLast(qvutil::Directory(kGroup, qvutil::SaveData), "autosave00");
}

bool lastReads()
{
    return varnholt::SaveGameGroup::readLast(qvutil::Directory(kGroup, qvutil::SaveData)) == "autosave00";
}

class DataFolderWritersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        root = qvutil::getLocationRoot(qvutil::SaveData);
        ASSERT_FALSE(root.empty());
    }
    void TearDown() override { game::UserProfile::destroyInstance(); }

    // Empties the data folder, leaving an empty save group.
    void clear()
    {
        for (const auto& entry : fs::directory_iterator(root)) {
            fs::remove_all(entry.path());
        }
        fs::create_directories(root / kGroup);
    }
    static void plantFolder(const fs::path& folder, const std::string& file)
    {
        fs::create_directories(folder);
        std::ofstream(folder / file) << file;
    }

    fs::path root;
    vhtest::TempSaveRoot saveRoot;
};

TEST_F(DataFolderWritersTest, AFolderWhereAFileBelongsGoesAsideAndTheFileIsWritten)
{
    const struct {
        std::string name;
        // The file the writer renames its scratch file over, when `name` is the scratch name.
        std::string target;
        std::function<bool()> write;
        std::function<bool()> reads;
    } writers[] = {
        {"savegames/profile", "", writeProfile, profileReads},
        {"savegames/profile.tmp", "savegames/profile", writeProfile, profileReads},
        {"framework.plist", "", writePlist, plistReads},
        {"framework.plist.tmp", "framework.plist", writePlist, plistReads},
        {"offline_store_stats.txt", "", writeStats, statsRead},
        {"offline_store_stats.txt.tmp", "offline_store_stats.txt", writeStats, statsRead},
        {kGroup + "/last", "", writeLast, lastReads},
        {kGroup + "/last.tmp", kGroup + "/last", writeLast, lastReads},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const fs::path folder = root / writer.name;
        const fs::path damaged = root / (writer.name + ".damaged");
        const fs::path written = root / (writer.target.empty() ? writer.name : writer.target);

        // A folder holding something goes aside whole.
        clear();
        plantFolder(folder, "keep.txt");
        EXPECT_TRUE(writer.write());
        EXPECT_TRUE(writer.reads());
        EXPECT_TRUE(isRegularFile(written));
        EXPECT_EQ(readText(damaged / "keep.txt"), "keep.txt");
        if (!writer.target.empty()) {
            EXPECT_FALSE(fs::exists(folder)) << "the scratch file was renamed over the file";
        }

        // An empty one only goes.
        clear();
        fs::create_directories(folder);
        EXPECT_TRUE(writer.write());
        EXPECT_TRUE(writer.reads());
        EXPECT_FALSE(fs::exists(damaged));

        // The damaged name holds another folder, which is never emptied: nothing is written, and
        // the name is told with why until the way is free.
        clear();
        plantFolder(folder, "keep.txt");
        plantFolder(damaged, "older.txt");
        EXPECT_FALSE(writer.write());
        EXPECT_EQ(readText(folder / "keep.txt"), "keep.txt");
        EXPECT_EQ(readText(damaged / "older.txt"), "older.txt");
        const std::vector<qvutil::BlockedName> blocked = qvutil::getBlockedNames();
        ASSERT_EQ(blocked.size(), 1u);
        EXPECT_EQ(fs::path(blocked[0].path), folder);
        EXPECT_EQ(blocked[0].reason, damaged.string() + " is a folder that is not empty");
        fs::remove_all(damaged);
        EXPECT_TRUE(writer.write());
        EXPECT_TRUE(writer.reads());
        EXPECT_TRUE(qvutil::getBlockedNames().empty());
    }
}

} // namespace
