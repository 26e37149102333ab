#include "platform/files/FileRoots.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileSystem.h"

#include "tests/platform/files/FileTestFixture.h"

#include <cstdlib>

TEST(FileRoots, SaveRootFollowsXdgDataHome)
{
    vhtest::TempSaveRoot xdg;
    ASSERT_TRUE(qvutil::initPlatformDirectories());
    const std::string expected = xdg.path() + "/Quellfield/com.qv.varnholt.renewed";
    EXPECT_EQ(qvutil::getLocationRoot(qvutil::SaveData), expected);
    EXPECT_TRUE(qvplatform::directoryExists(expected));

    const std::string exeFolder = qvplatform::getExecutableFolder();
    EXPECT_EQ(qvutil::getLocationRoot(qvutil::Resources), exeFolder + "resources");
    EXPECT_EQ(qvutil::getLocationRoot(5), "");
}

TEST(FileRoots, SaveRootFallsBackToTheExecutableFolder)
{
    vhtest::TempSaveRoot xdg;
    // A plain file where the data folder should be: the save root cannot be created below it.
    const std::string blocker = xdg.path() + "/file";
    std::ofstream(blocker) << "x";
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    qvutil::initPlatformDirectories();
    std::string exeFolder = qvplatform::getExecutableFolder();
    exeFolder.pop_back();
    EXPECT_EQ(qvutil::getLocationRoot(qvutil::SaveData), exeFolder);
}

using NativeFiles = FileLayerTest;

TEST_F(NativeFiles, TestsTellFilesFromFolders)
{
    const std::string folder = saveRoot() + "/folder";
    const std::string file = saveRoot() + "/file.bin";
    ASSERT_TRUE(qvplatform::createDirectories(folder + "/deep/er"));
    EXPECT_TRUE(qvplatform::createDirectories(folder));
    writeNative(file, "1234");

    EXPECT_FALSE(qvplatform::fileExists(folder));
    EXPECT_TRUE(qvplatform::fileExists(file));
    EXPECT_FALSE(qvplatform::directoryExists(file));
    EXPECT_TRUE(qvplatform::directoryExists(folder));
    EXPECT_FALSE(qvplatform::fileExists(""));
    EXPECT_FALSE(qvplatform::directoryExists(""));
    EXPECT_EQ(qvplatform::getFileSize(folder), 0u);
    EXPECT_EQ(qvplatform::getFileSize(file), 4u);

    EXPECT_FALSE(qvplatform::moveFile(file, folder));
    EXPECT_TRUE(qvplatform::moveFile(file, saveRoot() + "/moved.bin"));
    EXPECT_FALSE(qvplatform::deleteFile(folder));
    EXPECT_TRUE(qvplatform::deleteTree(folder));
    EXPECT_FALSE(qvplatform::deleteTree(folder));
}

TEST_F(NativeFiles, EngineDelegateReadsThroughTheLocations)
{
    writeNative(resourceRoot() + "/shaders/a.vert", "void main(){}");
    writeNative(saveRoot() + "/thumb.txt", "s");
    qvutil::EngineFileDelegate delegate;
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(delegate.readWholeFile("shaders/a.vert", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "void main(){}");
    EXPECT_TRUE(delegate.readWholeFile("savedata:thumb.txt", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "s");
    EXPECT_FALSE(delegate.readWholeFile("missing.png", bytes));
    EXPECT_FALSE(delegate.readWholeFile("../etc/passwd", bytes));
    EXPECT_TRUE(delegate.fileExists("resources:shaders/a.vert"));

    EXPECT_EQ(delegate.getNativePathForWriting("shots/a.png"), "");
    EXPECT_EQ(delegate.getNativePathForWriting("savedata:shots/a.png"), saveRoot() + "/shots/a.png");
    EXPECT_TRUE(qvplatform::directoryExists(saveRoot() + "/shots"));
}
