/*
 * Checks how file and directory paths are cleaned, compared, printed and mapped to native files in
 * two locations, the read-only resources and the writable save data. The first tests build path
 * objects and look only at their text and validity. The later ones run on the shared fixture,
 * which gives each test scratch roots and clears the search paths before and after it, so they can
 * create, list, rename and remove real files. In those tests the order of steps matters, since
 * each check relies on what the earlier lines left on disk.
 */
#include "platform/files/FilePath.h"

#include "tests/platform/files/FileTestFixture.h"

#include <algorithm>
#include <sstream>

using qvutil::Directory;
using qvutil::FilePath;
using qvutil::Resources;
using qvutil::SaveData;

namespace {

// A directory of ":" marks a case whose getDirectory() must be invalid; an empty one is still a
// valid directory, the top of the location.
struct PathCase {
    const char* input;
    bool valid;
    const char* path;
    const char* directory;
    const char* fileName;
};

std::string printed(const FilePath& path)
{
    std::ostringstream out;
    out << path;
    return out.str();
}

} // namespace

TEST(FilePathCheck, NormalisesAndRefusesPaths)
{
    const PathCase cases[] = {
        {"a\\b//c/", true, "a/b/c", "a/b", "c"},
        {"/x/y", true, "x/y", "x", "y"},
        {"save/slot/data", true, "save/slot/data", "save/slot", "data"},
        {"top.txt", true, "top.txt", "", "top.txt"},
        {"a///b\\\\c", true, "a/b/c", "a/b", "c"},
        {"", true, "", ":", ""},
        {"a/../b", false, "", ":", ""},
        {"c:/x", false, "", ":", ""},
        {"file..txt", false, "", ":", ""},
    };
    // Backslashes become slashes, runs of slashes collapse and outer slashes go, so "a\b//c/" ends
    // as "a/b/c". Input holding ".." or a colon is refused and leaves an empty path. Empty input
    // is valid, yet it has no valid directory.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const FilePath path(c.input, SaveData);
        EXPECT_EQ(path.isValid(), c.valid);
        EXPECT_EQ(path.getPath(), c.path);
        EXPECT_EQ(path.getFileName(), c.fileName);
        EXPECT_EQ(path.getDirectory().isValid(), std::string(c.directory) != ":");
    }
}

TEST(FilePathCheck, DefaultValuesAreNotValid)
{
    const FilePath file;
    EXPECT_FALSE(file.isValid());
    EXPECT_EQ(file.getLocation(), Resources);
    EXPECT_FALSE(file.exists());
    const Directory dir;
    EXPECT_FALSE(dir.isValid());
    // A default directory answers ":" for its parent, whereas one built from a refused path
    // answers an empty string.
    EXPECT_EQ(dir.getParent(), ":");
    EXPECT_EQ(dir.getPath(), "");
}

TEST(FilePathCheck, ExtensionAndPrinting)
{
    EXPECT_EQ(FilePath("a/archive.tar.gz", Resources).getExtension(), "gz");
    // A leading dot starts a hidden name, not an extension, and of several dots the last one
    // counts.
    EXPECT_EQ(FilePath(".hidden", Resources).getExtension(), "");
    EXPECT_EQ(FilePath("noext", Resources).getExtension(), "");

    const FilePath save("save/slot/data", SaveData);
    EXPECT_EQ(printed(save), "savedata:save/slot/data");
    EXPECT_EQ(save.getDirectory().getPath(), "save/slot");
    EXPECT_EQ(printed(FilePath("images/a.png", Resources)), "resources:images/a.png");
    // A location number without a known prefix prints the bare path.
    EXPECT_EQ(printed(FilePath("x", 7)), "x");
}

TEST(FilePathCheck, DirectoryPathsAndComparison)
{
    // A directory at the top of its location shows a leading slash in getPath(), a deeper one such
    // as "a/b/c" does not. Files made from either carry no leading slash.
    EXPECT_EQ(Directory("", SaveData).getPath(), "/");
    EXPECT_EQ(Directory("savegames", SaveData).getPath(), "/savegames");
    EXPECT_EQ(Directory("savegames", SaveData).getFile("profile").getPath(), "savegames/profile");
    EXPECT_EQ(Directory("a/b", SaveData).getSubDirectory("c").getPath(), "a/b/c");
    EXPECT_FALSE(Directory("a/../b", SaveData).isValid());
    EXPECT_EQ(Directory("a/../b", SaveData).getName(), "");
    EXPECT_EQ(Directory("a/../b", SaveData).getParent(), "");

    EXPECT_TRUE(FilePath("a//b", SaveData) == FilePath("a/b", SaveData));
    EXPECT_FALSE(FilePath("a/b", Resources) == FilePath("a/b", SaveData));
    // Location is compared before path, so "z" in resources sorts ahead of "a" in save data.
    EXPECT_TRUE(FilePath("z", Resources) < FilePath("a", SaveData));
    EXPECT_TRUE(FilePath("a", SaveData) < FilePath("b", SaveData));
    EXPECT_TRUE(Directory("/x/", SaveData) == Directory("x", SaveData));
}

using FilePathFiles = FileLayerTest;

TEST_F(FilePathFiles, SearchPathsResolveInTheOrderAdded)
{
    writeNative(resourceRoot() + "/images-ui-2x/hud/cursor.png", "ui");
    writeNative(resourceRoot() + "/images-2x/hud/cursor.png", "2x");
    writeNative(resourceRoot() + "/images-2x/hud/only2x.png", "2x");
    qvutil::addResourceSearchPath("images-content-4x");
    qvutil::addResourceSearchPath("images-ui-2x");
    qvutil::addResourceSearchPath("images-2x");
    qvutil::addResourceSearchPath("images-2x/");
    qvutil::addResourceSearchPath("../elsewhere");
    // Five calls leave three entries: "images-2x/" is the same as "images-2x" once normalised, and
    // the path with ".." is refused. The first folder counts although it does not exist on disk.
    EXPECT_EQ(qvutil::getResourceSearchPaths().size(), 3u);

    EXPECT_EQ(FilePath("hud/cursor.png", Resources).getNativePath(),
              resourceRoot() + "/images-ui-2x/hud/cursor.png");
    EXPECT_EQ(FilePath("hud/only2x.png", Resources).getNativePath(),
              resourceRoot() + "/images-2x/hud/only2x.png");
    // A file found in no search path resolves to its plain place under the resource root.
    EXPECT_EQ(FilePath("hud/none.png", Resources).getNativePath(), resourceRoot() + "/hud/none.png");
    EXPECT_TRUE(FilePath("hud/cursor.png", Resources).exists());
    EXPECT_EQ(FilePath("hud/cursor.png", Resources).getSize(), 2u);
    EXPECT_EQ(Directory("hud", Resources).getNativePath(), resourceRoot() + "/images-ui-2x/hud");
    // Save data never goes through the search paths.
    EXPECT_EQ(FilePath("hud/cursor.png", SaveData).getNativePath(), saveRoot() + "/hud/cursor.png");
}

TEST_F(FilePathFiles, ResourceLocationRefusesWritesAndDeletes)
{
    writeNative(resourceRoot() + "/data/a.txt", "a");
    const FilePath file("data/a.txt", Resources);
    EXPECT_FALSE(file.openOutputStream());
    EXPECT_FALSE(file.remove());
    // Renaming changes the path object itself, so it is tried on a copy.
    FilePath renamed = file;
    EXPECT_FALSE(renamed.rename("b.txt"));
    EXPECT_FALSE(Directory("data", Resources).remove());
    EXPECT_FALSE(Directory("new", Resources).create());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(readNative(resourceRoot() + "/data/a.txt"), "a");
}

TEST_F(FilePathFiles, OutputStreamCreatesFoldersAndReadsBack)
{
    const FilePath file("savegames/slot1/data", SaveData);
    {
        auto out = file.openOutputStream();
        ASSERT_TRUE(out.isOpen());
        EXPECT_TRUE(out->write("hello", 5));
    }
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.getSize(), 5u);
    EXPECT_TRUE(Directory("savegames/slot1", SaveData).exists());
    EXPECT_FALSE(FilePath("savegames/slot1", SaveData).exists());

    auto in = file.openInputStream();
    qvutil::DataBuffer data = in.readAll();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data), data.size), "hello");
    // The buffer from readAll() belongs to the caller, who has to free it.
    qvutil::freeBuffer(data);

    std::unique_ptr<qvutil::InputStreamHandle> handle(file.openInputStreamHandle());
    EXPECT_TRUE(handle->isOpen());
    EXPECT_FALSE(FilePath("missing", SaveData).openInputStream().isOpen());
    EXPECT_FALSE(FilePath("a/../b", SaveData).openInputStream().isOpen());
}

TEST_F(FilePathFiles, ListingsSeparateFilesAndFolders)
{
    const Directory top("list", SaveData);
    // Creating a subdirectory also makes its missing parent, here "list".
    ASSERT_TRUE(top.getSubDirectory("sub1").create());
    ASSERT_TRUE(top.getSubDirectory("sub2").create());
    EXPECT_TRUE(top.listFiles().empty());

    // The temporary stream handle lives until the end of the statement, so the file is written and
    // closed before the listing.
    top.getFile("f.txt").openOutputStream()->write("x", 1);
    const auto files = top.listFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].getPath(), "list/f.txt");
    auto dirs = top.listDirectories();
    ASSERT_EQ(dirs.size(), 2u);
    std::vector<std::string> names = {dirs[0].getPath(), dirs[1].getPath()};
    // Sorted first because the order of a directory listing depends on the file system.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"list/sub1", "list/sub2"}));
    EXPECT_TRUE(Directory("a/../b", SaveData).listFiles().empty());
}

TEST_F(FilePathFiles, RenameFileRefusals)
{
    FilePath file("r/a.txt", SaveData);
    file.openOutputStream()->write("a", 1);
    FilePath("r/taken.txt", SaveData).openOutputStream()->write("t", 1);

    // Refused in turn: a name with a slash, a name already taken, a name holding "..", and a
    // source that does not exist. After each refusal the object must keep its old path.
    EXPECT_FALSE(file.rename("x/b.txt"));
    EXPECT_FALSE(file.rename("taken.txt"));
    EXPECT_FALSE(file.rename("b..txt"));
    FilePath missing("r/missing.txt", SaveData);
    EXPECT_FALSE(missing.rename("c.txt"));
    EXPECT_EQ(file.getPath(), "r/a.txt");
    EXPECT_EQ(missing.getPath(), "r/missing.txt");

    // On success the object follows the file to its new name, so the later exists() and remove()
    // act on "r/b.txt".
    EXPECT_TRUE(file.rename("b.txt"));
    EXPECT_EQ(file.getPath(), "r/b.txt");
    EXPECT_EQ(file.getFileName(), "b.txt");
    EXPECT_TRUE(file.exists());
    EXPECT_FALSE(FilePath("r/a.txt", SaveData).exists());
    EXPECT_TRUE(file.remove());
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(file.remove());
}

TEST_F(FilePathFiles, DirectoryRenameAndRemove)
{
    Directory dir("folder/inner", SaveData);
    EXPECT_FALSE(dir.remove());
    ASSERT_TRUE(dir.create());
    // Creating a directory that already exists counts as success, while removing a missing one
    // fails.
    EXPECT_TRUE(dir.create());
    dir.getFile("f").openOutputStream()->write("f", 1);
    ASSERT_TRUE(Directory("folder/other", SaveData).create());

    EXPECT_FALSE(dir.rename("other"));
    EXPECT_FALSE(dir.rename("a/b"));
    EXPECT_TRUE(dir.rename("moved"));
    EXPECT_EQ(dir.getPath(), "folder/moved");
    EXPECT_TRUE(dir.getFile("f").exists());

    // Removal takes the whole tree, here "moved" with its file and the empty "other", so the
    // renamed directory is gone too.
    EXPECT_TRUE(Directory("folder", SaveData).remove());
    EXPECT_FALSE(Directory("folder", SaveData).exists());
    EXPECT_FALSE(dir.exists());
}
