#include "platform/files/FileRoots.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileSystem.h"

#include "tests/platform/files/FileTestFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// A data folder the game cannot use leaves it without a save root, naming the folder and why:
// never the program's folder, which may be read-only or shared, and where saves would vanish from
// view once the data folder works again. Every file of the save location then fails to open.
TEST(FileRoots, ABlockedDataFolderLeavesNoSaveRootAndSaysWhy)
{
    vhtest::TempSaveRoot xdg;
    const std::string company = xdg.path() + "/Quellfield";
    const std::string folder = company + "/com.qv.varnholt.renewed";
    for (const std::string& blocker : {folder, company}) {
        SCOPED_TRACE(blocker);
        std::filesystem::remove_all(company);
        std::filesystem::create_directories(std::filesystem::path(blocker).parent_path());
        std::ofstream(blocker) << "x";

        const qvplatform::SaveRootChoice choice = qvplatform::chooseSaveRoot();
        EXPECT_EQ(choice.folder, folder);
        EXPECT_EQ(choice.error, blocker + " is a file, not a folder");
        ASSERT_TRUE(qvutil::initPlatformDirectories());
        EXPECT_EQ(qvutil::getLocationRoot(qvutil::SaveData), "");
        EXPECT_EQ(qvutil::getBlockedSaveRoot(), folder);
        EXPECT_EQ(qvutil::getSaveRootProblem(), choice.error);

        const qvutil::FilePath file("savegames/profile", qvutil::SaveData);
        EXPECT_EQ(file.getNativePath(), "");
        EXPECT_FALSE(file.openOutputStream().isOpen());
        EXPECT_FALSE(file.getDirectory().create());
        EXPECT_FALSE(qvutil::Directory("", qvutil::SaveData).exists());
    }

    // A file in the place of the saves' folder blocks the data folder as well: the profile and
    // every save would fail in it.
    std::filesystem::remove_all(company);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/savegames") << "x";
    ASSERT_TRUE(qvutil::initPlatformDirectories());
    EXPECT_EQ(qvutil::getLocationRoot(qvutil::SaveData), "");
    EXPECT_EQ(qvutil::getBlockedSaveRoot(), folder);
    EXPECT_EQ(qvutil::getSaveRootProblem(), folder + "/savegames is a file, not a folder");

    std::filesystem::remove_all(company);
    ASSERT_TRUE(qvutil::initPlatformDirectories());
    EXPECT_EQ(qvutil::getLocationRoot(qvutil::SaveData), folder);
    EXPECT_EQ(qvutil::getBlockedSaveRoot(), "");
    EXPECT_EQ(qvutil::getSaveRootProblem(), "");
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
