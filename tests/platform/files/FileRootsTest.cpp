#include "platform/files/FileRoots.h"
#include "platform/enginefiles/EngineFileDelegate.h"
#include "platform/files/FileSystem.h"

#include "engine/textures/FileDelegate.h"
#include "engine/textures/Image.h"
#include "tests/platform/files/FileTestFixture.h"
#include "tests/support/NamedPipes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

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

// A picture the engine saves into the data folder (a save's thumbnail) is a new file in the place
// of a named pipe at its name: it neither waits on the pipe nor writes into it.
TEST_F(NativeFiles, AnImageSavedIntoTheDataFolderReplacesANamedPipeAtItsName)
{
    const std::string native = saveRoot() + "/thumb.png";
    ASSERT_TRUE(vhtest::plantNamedPipe(native));
    // A reader holds the pipe open, so that a writer that opened it would write into it.
    const int reader = ::open(native.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::shared_ptr<cocos2d::FileDelegate> previous = cocos2d::FileDelegate::getInstance();
    cocos2d::FileDelegate::setInstance(std::make_shared<qvutil::EngineFileDelegate>());
    const unsigned char pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithRawData(pixels, sizeof(pixels), 2, 2, 8));
    EXPECT_TRUE(image->saveToFile("savedata:thumb.png", false));
    image->release();
    cocos2d::FileDelegate::setInstance(previous);
    ::close(reader);
    struct stat info {};
    ASSERT_EQ(::lstat(native.c_str(), &info), 0);
    ASSERT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(readNative(native).substr(0, 4), "\x89PNG");
}
