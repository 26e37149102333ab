#include "platform/device/DeviceInfo.h"
#include "platform/device/PlistFile.h"

#include "platform/files/FileFaults.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <vector>

namespace {

bool looksLikeV4Uuid(const std::string& uuid)
{
    if (uuid.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < uuid.size(); ++i) {
        const char c = uuid[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (i == 14) {
            if (c != '4') {
                return false;
            }
        } else if (i == 19) {
            if (c != '8' && c != '9' && c != 'a' && c != 'b') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One start of the game as far as this file is concerned: the roots and device information at
// start-up, then the write of the launch.
void startUp()
{
    qvutil::initPlatformDirectories();
    qvplatform::initDeviceInfo();
    ASSERT_TRUE(qvplatform::writeFrameworkPlist());
}

} // namespace

TEST(Uuid, HasTheVersion4Form)
{
    qvplatform::seedUuidGenerator(12345);
    std::set<std::string> seen;
    for (int i = 0; i < 500; ++i) {
        const std::string uuid = qvutil::generateUuid();
        EXPECT_TRUE(looksLikeV4Uuid(uuid)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 500u);

    // The same seed gives the same sequence.
    qvplatform::seedUuidGenerator(99);
    const std::string first = qvutil::generateUuid();
    qvplatform::seedUuidGenerator(99);
    EXPECT_EQ(qvutil::generateUuid(), first);
}

TEST(FrameworkPlist, InstallIdIsKeptAcrossStartsAndRenewedWhenDeleted)
{
    vhtest::TempSaveRoot saveRoot;
    startUp();
    const std::string version = qvutil::getAppVersion();
    EXPECT_EQ(version, std::to_string(VH_VERSION_MAJOR) + "." + std::to_string(VH_VERSION_MINOR) + "." +
                           std::to_string(VH_VERSION_PATCH));

    const std::string plist = qvutil::getNativeFilePath(qvplatform::getFrameworkPlistFile());
    EXPECT_EQ(plist, saveRoot.path() + "/Quellfield/com.qv.varnholt.renewed/framework.plist");
    const std::string text = readText(plist);
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), std::string::npos);
    EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""), std::string::npos);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(text.find("<key>install.uuid</key>"), std::string::npos);

    const std::string id = qvplatform::getOrSetFrameworkProperty("install.uuid", "unused");
    EXPECT_TRUE(looksLikeV4Uuid(id)) << id;

    startUp();
    EXPECT_EQ(qvplatform::getOrSetFrameworkProperty("install.uuid", "unused"), id);

    // Without the file and its previous copy the installation starts anew.
    std::remove(plist.c_str());
    std::remove((plist + ".bak").c_str());
    startUp();
    const std::string renewed = qvplatform::getOrSetFrameworkProperty("install.uuid", "unused");
    EXPECT_NE(renewed, id);
    EXPECT_TRUE(looksLikeV4Uuid(renewed));
    EXPECT_NE(readText(plist).find(renewed), std::string::npos);
}

TEST(FrameworkPlist, OtherKeysStay)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::initPlatformDirectories();
    const std::string plist = qvutil::getLocationRoot(qvutil::SaveData) + "/framework.plist";
    std::ofstream(plist) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                            "<key>install.uuid</key><string>kept-id</string>"
                            "<key>other</key><integer>7</integer>"
                            "<key>list</key><array><string>a</string><true/></array></dict></plist>";
    startUp();
    EXPECT_EQ(qvplatform::getOrSetFrameworkProperty("install.uuid", "x"), "kept-id");

    cocos2d::ValueMap reread;
    ASSERT_TRUE(qvplatform::readPlistFile(qvplatform::getFrameworkPlistFile(), reread));
    EXPECT_EQ(reread["other"].asInt(), 7);
    ASSERT_EQ(reread["list"].asValueVector().size(), 2u);
    EXPECT_TRUE(reread["list"].asValueVector()[1].asBool());
}

// A crash while the file is written, or damage since, keeps the install id: the previous copy
// stands in, and the damaged file never replaces that copy. Only when neither parses does the
// installation get a new id.
TEST(FrameworkPlist, DamagedFileKeepsTheInstallIdFromThePreviousCopy)
{
    vhtest::TempSaveRoot saveRoot;
    startUp();
    startUp();
    const std::string id = qvplatform::getOrSetFrameworkProperty("install.uuid", "x");
    const std::string plist = qvutil::getNativeFilePath(qvplatform::getFrameworkPlistFile());
    const std::string previous = qvutil::getNativeFilePath(qvplatform::getPreviousFrameworkPlistFile());
    EXPECT_EQ(previous, plist + ".bak");
    const std::string good = readText(plist);
    ASSERT_EQ(readText(previous), good);

    // The last: the good file padded past the longest a property list of the framework may be.
    for (const std::string& damaged :
         {good.substr(0, good.size() / 2), std::string(), std::string("not a property list"),
          std::string("<?xml version=\"1.0\"?><notaplist/>"), std::string(40, '\0'),
          good + std::string(qvplatform::MaxPlistFileBytes, ' ')}) {
        SCOPED_TRACE(damaged.substr(0, 100));
        std::ofstream(plist, std::ios::binary | std::ios::trunc) << damaged;
        startUp();
        EXPECT_EQ(qvplatform::getOrSetFrameworkProperty("install.uuid", "x"), id);
        EXPECT_EQ(readText(plist), good);
        EXPECT_EQ(readText(previous), good);
    }

    std::remove(plist.c_str());
    startUp();
    EXPECT_EQ(qvplatform::getOrSetFrameworkProperty("install.uuid", "x"), id);
    EXPECT_FALSE(std::ifstream(plist + ".tmp").good());

    std::ofstream(plist, std::ios::trunc) << "not a property list";
    std::ofstream(previous, std::ios::trunc) << "nor this";
    startUp();
    const std::string fresh = qvplatform::getOrSetFrameworkProperty("install.uuid", "x");
    EXPECT_NE(fresh, id);
    EXPECT_TRUE(looksLikeV4Uuid(fresh));
    cocos2d::ValueMap reread;
    ASSERT_TRUE(qvplatform::readWholePlistFile(qvplatform::getFrameworkPlistFile(), reread));
    EXPECT_EQ(reread["install.uuid"].asString(), fresh);
}

namespace {

TEST(FrameworkPlist, WriteThatTheDiskRefusesReportsFailure)
{
    vhtest::TempSaveRoot saveRoot;
    startUp();
    // The bytes are refused when they are flushed, as on a full disk.
    qvplatform::setFileFaultError(ENOSPC);
    qvplatform::setFileFaultHook([](qvplatform::FileOperation operation, const std::string&) {
        return operation == qvplatform::FileOperation::Close;
    });
    cocos2d::ValueMap values;
    values["install.uuid"] = cocos2d::Value(std::string("kept-id"));
    EXPECT_FALSE(qvplatform::writePlistFile(values, qvutil::FilePath("refused.plist", qvutil::SaveData)));
    qvplatform::setFileFaultHook({});
}

// Named pipes at the scratch name and at the file's own name are replaced: the write neither waits
// on them nor writes into them.
TEST(FrameworkPlist, NamedPipesAtItsNamesAreReplaced)
{
    vhtest::TempSaveRoot saveRoot;
    startUp();
    const std::string plist = qvutil::getNativeFilePath(qvplatform::getFrameworkPlistFile());
    std::vector<int> readers;
    for (const std::string& path : {plist + ".tmp", plist}) {
        std::remove(path.c_str());
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        // A reader holds each pipe open, so that a writer that opened one would write into it.
        readers.push_back(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
        ASSERT_GE(readers.back(), 0);
    }
    EXPECT_TRUE(qvplatform::writeFrameworkPlist());
    for (int reader : readers) {
        ::close(reader);
    }
    struct stat info {};
    ASSERT_EQ(::lstat(plist.c_str(), &info), 0);
    ASSERT_TRUE(S_ISREG(info.st_mode));
    EXPECT_NE(readText(plist).find("<key>install.uuid</key>"), std::string::npos);
    EXPECT_NE(::lstat((plist + ".tmp").c_str(), &info), 0) << "the scratch file was renamed";
}

} // namespace
