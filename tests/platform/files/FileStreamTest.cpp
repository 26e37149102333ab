#include "platform/files/FileSystem.h"

#include "tests/platform/files/FileTestFixture.h"
#include "tests/support/NamedPipes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

using qvutil::DataBuffer;
using qvutil::FilePath;
using qvutil::SaveData;

namespace {

std::string text(const DataBuffer& data)
{
    return data.data ? std::string(reinterpret_cast<const char*>(data.data), data.size) : std::string();
}

} // namespace

using FileStreams = FileLayerTest;

TEST_F(FileStreams, ReadLineKeepsCarriageReturnsAndFlagsTheEnd)
{
    writeNative(saveRoot() + "/lines.txt", "a\r\nb");
    auto in = FilePath("lines.txt", SaveData).openInputStream();
    std::string line;
    EXPECT_TRUE(in->readLine(&line));
    EXPECT_EQ(line, "a\r");
    EXPECT_FALSE(in->readLine(&line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(in->readLine(&line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(in->readLine(nullptr));
}

TEST_F(FileStreams, ReadAllFromStartOrFromHere)
{
    writeNative(saveRoot() + "/data.bin", std::string("01234567", 8));
    auto in = FilePath("data.bin", SaveData).openInputStream();
    char half[4];
    ASSERT_TRUE(in->read(half, 4));
    EXPECT_EQ(in->tell(), 4);

    DataBuffer whole;
    ASSERT_TRUE(in->readAll(&whole, 0));
    EXPECT_EQ(text(whole), "01234567");
    qvutil::freeBuffer(whole);

    auto second = FilePath("data.bin", SaveData).openInputStream();
    ASSERT_TRUE(second->skip(4));
    DataBuffer rest;
    ASSERT_TRUE(second->readAll(&rest, 10));
    EXPECT_EQ(rest.size, 4);
    EXPECT_EQ(text(rest), "4567");
    qvutil::freeBuffer(rest);
    EXPECT_FALSE(second->isOpen());
    EXPECT_FALSE(second->readAll(&rest, 0));
    EXPECT_FALSE(second->read(half, 1));
}

TEST_F(FileStreams, ReadAtMostTakesNoMoreThanTheLimitOrTheFile)
{
    writeNative(saveRoot() + "/data.bin", std::string("01234567", 8));
    auto head = FilePath("data.bin", SaveData).openInputStream();
    DataBuffer part = head.readAtMost(3);
    EXPECT_EQ(text(part), "012");
    qvutil::freeBuffer(part);
    EXPECT_TRUE(head.isOpen());

    // A limit far past the file: the block holds the file, and the stream has ended.
    auto whole = FilePath("data.bin", SaveData).openInputStream();
    DataBuffer all = whole.readAtMost(1 << 30);
    EXPECT_EQ(all.size, 8);
    EXPECT_EQ(text(all), "01234567");
    qvutil::freeBuffer(all);
    EXPECT_FALSE(whole.isOpen());
    EXPECT_EQ(whole.readAtMost(4).data, nullptr);
}

TEST_F(FileStreams, SkipPastTheEndAndShortReads)
{
    writeNative(saveRoot() + "/short.bin", "abc");
    auto in = FilePath("short.bin", SaveData).openInputStream();
    char buffer[8];
    EXPECT_FALSE(in->read(buffer, 8));
    EXPECT_FALSE(in->isOpen());

    auto again = FilePath("short.bin", SaveData).openInputStream();
    EXPECT_FALSE(again->skip(10));
    EXPECT_FALSE(again->readAll(nullptr, 0));
}

TEST_F(FileStreams, AFolderIsNotAnInputStream)
{
    ASSERT_TRUE(qvutil::Directory("folder", SaveData).create());
    auto in = FilePath("folder", SaveData).openInputStream();
    ASSERT_TRUE(in);
    EXPECT_FALSE(in.isOpen());
    EXPECT_EQ(in.readAll().data, nullptr);
    in->close();
    EXPECT_FALSE(in->isOpen());
}

TEST_F(FileStreams, WriteRefusesEmptyInput)
{
    auto out = FilePath("out.bin", SaveData).openOutputStream();
    ASSERT_TRUE(out.isOpen());
    EXPECT_FALSE(out->write(nullptr, 3));
    EXPECT_FALSE(out->write("abc", 0));
    EXPECT_FALSE(out->write(DataBuffer{}, 0));

    unsigned char bytes[] = {'x', 'y', 'z'};
    EXPECT_TRUE(out->write(DataBuffer{bytes, 3}, 2));
    EXPECT_TRUE(out->write(DataBuffer{bytes, 3}, 0));
    EXPECT_TRUE(out->write(DataBuffer{bytes, 3}, 99));
    out.reset();
    EXPECT_EQ(readNative(saveRoot() + "/out.bin"), "xyxyzxyz");

    // Opening again truncates.
    FilePath("out.bin", SaveData).openOutputStream()->write("1", 1);
    EXPECT_EQ(readNative(saveRoot() + "/out.bin"), "1");
}

TEST_F(FileStreams, EmptyFileReadsAsEmptyBuffer)
{
    writeNative(saveRoot() + "/empty", "");
    auto in = FilePath("empty", SaveData).openInputStream();
    ASSERT_TRUE(in.isOpen());
    DataBuffer data = in.readAll();
    EXPECT_EQ(data.size, 0);
    EXPECT_EQ(data.data, nullptr);
}

// A named pipe or a device where a file belongs is no file to read: it does not open, says so,
// and never makes the reader wait for a writer. A link is followed to what it names.
TEST_F(FileStreams, OnlyARegularFileOrALinkToOneOpensForReading)
{
    writeNative(saveRoot() + "/file.txt", "text");
    ASSERT_TRUE(vhtest::plantNamedPipe(saveRoot() + "/pipe"));
    ASSERT_EQ(::symlink((saveRoot() + "/pipe").c_str(), (saveRoot() + "/link-to-pipe").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/null", (saveRoot() + "/device").c_str()), 0);
    ASSERT_EQ(::symlink((saveRoot() + "/file.txt").c_str(), (saveRoot() + "/link-to-file").c_str()), 0);

    const struct {
        const char* name;
        bool opens;
    } cases[] = {{"pipe", false}, {"link-to-pipe", false}, {"device", false}, {"link-to-file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qvutil::InputStreamHandle in;
        const bool neverWaited = vhtest::finishesWithoutWaiting(
            {saveRoot() + "/pipe"}, [&]() { in = FilePath(c.name, SaveData).openInputStream(); });
        EXPECT_TRUE(neverWaited) << "the open waited on the pipe";
        EXPECT_EQ(in.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(in.getOpenError(), "");
            DataBuffer data = in.readAll();
            EXPECT_EQ(text(data), "text");
            qvutil::freeBuffer(data);
        } else {
            EXPECT_EQ(in.getOpenError(), qvplatform::NotARegularFile);
            EXPECT_EQ(in.readAll().data, nullptr);
        }
    }
}

// A writer makes its file anew: whatever stands at the name (a named pipe, a device, a link, an
// older file) is replaced, never written through and never waited on; a link's target stays as it
// was. A folder in the way goes aside as damaged (see below).
TEST_F(FileStreams, AnOutputStreamReplacesWhateverStandsAtItsName)
{
    writeNative(saveRoot() + "/outside.txt", "kept");
    writeNative(saveRoot() + "/older", "older text");
    ASSERT_TRUE(vhtest::plantNamedPipe(saveRoot() + "/pipe"));
    ASSERT_EQ(::symlink("/dev/full", (saveRoot() + "/device").c_str()), 0);
    ASSERT_EQ(::symlink((saveRoot() + "/outside.txt").c_str(), (saveRoot() + "/link").c_str()), 0);
    // A reader holds the pipe open, so that a writer that opened it would not wait but write into it.
    const int pipeReader = ::open((saveRoot() + "/pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipeReader, 0);

    for (const char* name : {"pipe", "device", "link", "older", "new"}) {
        SCOPED_TRACE(name);
        {
            qvutil::OutputStreamHandle out = FilePath(name, SaveData).openOutputStream();
            ASSERT_TRUE(out.isOpen());
            EXPECT_TRUE(out->write("written", 7));
            out->close();
            EXPECT_FALSE(out.hasFailed()) << out.getError();
        }
        struct stat info {};
        ASSERT_EQ(::lstat((saveRoot() + "/" + name).c_str(), &info), 0);
        if (!S_ISREG(info.st_mode)) {
            ADD_FAILURE() << "not a regular file";
            continue;
        }
        EXPECT_EQ(readNative(saveRoot() + "/" + name), "written");
    }
    ::close(pipeReader);
    EXPECT_EQ(readNative(saveRoot() + "/outside.txt"), "kept");

    // A folder is never emptied: an empty one goes, one holding something goes aside whole to the
    // damaged name, unless a folder holding something has that name too.
    const auto written = [](const char* name) {
        qvutil::OutputStreamHandle out = FilePath(name, SaveData).openOutputStream();
        return out.isOpen() && out->write("written", 7);
    };
    ASSERT_TRUE(qvutil::Directory("empty", SaveData).create());
    EXPECT_TRUE(written("empty"));
    EXPECT_EQ(readNative(saveRoot() + "/empty"), "written");
    EXPECT_FALSE(qvutil::Directory("empty.damaged", SaveData).exists());
    ASSERT_TRUE(qvutil::Directory("folder/kept", SaveData).create());
    EXPECT_TRUE(written("folder"));
    EXPECT_TRUE(qvutil::Directory("folder.damaged/kept", SaveData).exists());
    ASSERT_TRUE(FilePath("folder", SaveData).remove());
    ASSERT_TRUE(qvutil::Directory("folder/kept", SaveData).create());
    qvutil::OutputStreamHandle out = FilePath("folder", SaveData).openOutputStream();
    EXPECT_FALSE(out.isOpen());
    EXPECT_EQ(out.getErrorNumber(), ENOTEMPTY);
    EXPECT_TRUE(qvutil::Directory("folder/kept", SaveData).exists());
    EXPECT_TRUE(qvutil::Directory("folder.damaged/kept", SaveData).exists());
}
