/*
 * Tests how a saved game is written to its folder, read back, checked and deleted. The fixture
 * gives each test a scratch save root with one folder, and writeSample() fills that folder with a
 * header, a map and a data file. Tests then cut, replace or block files as raw bytes and open them
 * with a new SaveGame: readHeader() brings name, time and properties, loadData() the two chunks.
 * Failed reads are seen in isInvalid() and getInvalidReason(), while a failed save() throws.
 * Headers of older versions and broken ones are put together byte by byte with the helpers at the
 * top.
 */
#include "game/instance/SaveGame.h"
#include "platform/chunks/DataChunk.h"
#include "platform/chunks/GameExceptions.h"
#include "platform/files/FileRoots.h"

#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using game::DataChunk;
using game::SaveGame;

// Has the form the header accepts as a map uuid: a 4 opens the third group and a 9 the fourth.
const std::string kUuid = "0f8e2c1a-77b4-4c3d-9e21-5a6b7c8d9e0f";

// Whole seconds since the epoch, the unit in which a save keeps its time, so that tests can
// bracket a save between two calls.
std::int64_t now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A small tree of the shape the game writes: a compressed container with data children.
std::shared_ptr<DataChunk> sampleTree(std::uint16_t tag, const std::string& text)
{
    auto root = std::make_shared<DataChunk>(DataChunk::KindContainer, DataChunk::FlagCompressed, tag, 0);
    auto properties = std::make_shared<DataChunk>(DataChunk::KindData, 0, 200, 0);
    properties->getPayload() << text;
    root->addChild(properties);
    auto numbers = std::make_shared<DataChunk>(DataChunk::KindData, 0, 10, 1);
    // Number, fraction and text follow each other, so comparing encoded trees covers values of
    // different kinds.
    numbers->write32(12345);
    numbers->write32(2.5f);
    numbers->writeString("stock");
    root->addChild(numbers);
    return root;
}

// A header chunk written by hand, so that old versions and broken lengths can be made.
std::shared_ptr<DataChunk> rawHeader(std::uint8_t version, const std::string& payload, std::uint16_t tag = 0,
                                     int kind = DataChunk::KindData)
{
    // The version is not held against the payload, which is what lets the callers build headers
    // that contradict themselves.
    auto chunk = std::make_shared<DataChunk>(kind, DataChunk::FlagCompressed, tag, version);
    chunk->getPayload() << payload;
    return chunk;
}

// Lowest byte first: le(500, 2) gives the bytes F4 01. Bits beyond the count are dropped, and the
// count must not exceed 8, the size of the value.
std::string le(std::uint64_t value, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return out;
}

// A two-byte length and then the bytes with no terminator: "Town" becomes 04 00 and four letters.
std::string namePart(const std::string& name)
{
    return le(name.size(), 2) + name;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own save root and an
// empty folder.
class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The save root is a member and already exists when this runs, so the directories are set
        // up with the scratch place in force.
        qvutil::initPlatformDirectories();
        folder = qvutil::Directory("savegames/" + kUuid + "/save00", qvutil::SaveData);
        // A fatal failure here makes GoogleTest skip the test body, which would have no folder to
        // work in.
        ASSERT_TRUE(folder.create());
    }

    // A save as the game builds it, written into `folder`.
    std::shared_ptr<SaveGame> writeSample()
    {
        auto saveGame = SaveGame::create(folder);
        saveGame->setName("Greenmeadow");
        // Six properties, of which the header is to keep four. The camera position and the
        // achievement count are there to be filtered out.
        glimmerix::Properties properties;
        properties.set<std::string>("map.uuid", kUuid);
        properties.set<std::string>("scenario_id", "starter");
        properties.set<std::string>("map", "starter.vhm");
        properties.set<int>("map.playtime", 1234);
        properties.set<float>("camera.x", 10.5f);
        properties.set<int>("achievement.count", 3);
        saveGame->setProperties(properties);
        saveGame->setMapChunk(sampleTree(2, "tiles = 64\n"));
        saveGame->setDataChunk(sampleTree(2, "season = summer\n"));
        saveGame->save();
        return saveGame;
    }

    // Reads past the chunk code, to get the bytes exactly as they lie on disk. A file that can't
    // be opened gives an empty text.
    static std::string readNative(const qvutil::FilePath& path)
    {
        std::ifstream in(path.getNativePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void writeNative(const qvutil::FilePath& path, const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are
        // written out before the caller goes on.
        std::ofstream(path.getNativePath(), std::ios::binary | std::ios::trunc) << bytes;
    }

    // A fresh save on the folder whose header read failed; checks the failure is reported.
    void expectHeaderRefused(const std::string& what)
    {
        auto saveGame = SaveGame::create(folder);
        // Set before the read to show that a refused header leaves the object's fields as they
        // were.
        saveGame->setName("kept");
        EXPECT_FALSE(saveGame->readHeader()) << what;
        EXPECT_TRUE(saveGame->isInvalid()) << what;
        EXPECT_NE(saveGame->getInvalidReason().find("savedata:"), std::string::npos)
            << what << ": " << saveGame->getInvalidReason();
        EXPECT_EQ(saveGame->getName(), "kept") << what;
        EXPECT_TRUE(saveGame->getProperties().empty()) << what;
    }

    vhtest::TempSaveRoot saveRoot;
    qvutil::Directory folder;
};

TEST_F(SaveGameTest, SavedGameReadsBackWithFilteredHeaderAndEqualChunks)
{
    const std::int64_t before = now();
    auto written = writeSample();
    const std::int64_t after = now();
    // Compared with a range and not with one value, because the clock may step to the next second
    // during the save.
    EXPECT_GE(written->getTime(), before);
    EXPECT_LE(written->getTime(), after);
    EXPECT_TRUE(SaveGame::isSaveGameFolder(folder));

    auto header = DataChunk::readFile(written->getSavePath());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->getTag(), 0);
    EXPECT_EQ(header->getVersion(), 4);
    EXPECT_EQ(header->getFlags(), DataChunk::FlagCompressed);

    // A second object that shares nothing with the writer, so what it shows has come from disk.
    auto opened = SaveGame::create(folder);
    ASSERT_TRUE(opened->readHeader());
    EXPECT_FALSE(opened->isInvalid());
    EXPECT_EQ(opened->getName(), "Greenmeadow");
    EXPECT_EQ(opened->getTime(), written->getTime());
    EXPECT_EQ(opened->getMapUuid(), kUuid);
    const auto& properties = opened->getProperties();
    EXPECT_EQ(properties.getString("scenario_id"), "starter");
    EXPECT_EQ(properties.get<int>("map.playtime", 0), 1234);
    EXPECT_FALSE(properties.contains("camera.x"));
    EXPECT_FALSE(properties.contains("achievement.count"));
    // The four left are map.uuid, scenario_id, map and map.playtime.
    EXPECT_EQ(properties.size(), 4u);

    // Reading the header doesn't bring the chunks along; they stay null until loadData().
    EXPECT_FALSE(opened->getMapChunk());
    ASSERT_TRUE(opened->loadData());
    ASSERT_TRUE(opened->getMapChunk() && opened->getDataChunk());
    // Equal encoded bytes stand for equal trees, children and flags included.
    EXPECT_EQ(opened->getMapChunk()->encode(), written->getMapChunk()->encode());
    EXPECT_EQ(opened->getDataChunk()->encode(), written->getDataChunk()->encode());

    // A second load reads nothing: the chunks stay even when the files are gone.
    const auto map = opened->getMapChunk();
    ASSERT_TRUE(opened->getMapPath().remove());
    ASSERT_TRUE(opened->getDataPath().remove());
    EXPECT_TRUE(opened->loadData());
    EXPECT_EQ(opened->getMapChunk(), map);

    opened->unload();
    EXPECT_FALSE(opened->getMapChunk());
    EXPECT_FALSE(opened->getDataChunk());
    // After unload() the next load goes to disk again and stops at the map file, which is gone.
    EXPECT_FALSE(opened->loadData());
    EXPECT_TRUE(opened->isInvalid());
    EXPECT_NE(opened->getInvalidReason().find("/save00/map: missing"), std::string::npos)
        << opened->getInvalidReason();
    // Besides the chunks, unload() clears the failure and its reason, so the object can be tried
    // again.
    opened->unload();
    EXPECT_FALSE(opened->isInvalid());
    EXPECT_TRUE(opened->getInvalidReason().empty());
}

TEST_F(SaveGameTest, ReadsEveryHeaderVersion)
{
    // Version 1 in full: the name with its length, then eight bytes of time. Later versions append
    // to it: version 2 a uuid behind a four-byte length, version 4 the properties as text.
    const std::string base = namePart("Old Town") + le(1600000000, 8);
    const std::string uuid = le(kUuid.size(), 4) + kUuid;
    // Names the uuid a second time. Version 4 still counts two properties, since the uuid field
    // and this line share one key.
    const std::string text = "map.uuid = " + kUuid + "\nscenario_id = starter\n";
    struct Case {
        std::uint8_t version;
        std::string payload;
        bool hasUuid;
        std::size_t propertyCount;
    };
    const std::vector<Case> cases = {
        {1, base, false, 0},
        {2, base + uuid, true, 1},
        // Version 3 keeps the layout of 2: trailing text is not read as properties.
        {3, base + uuid + text, true, 1},
        {4, base + uuid + text, true, 2},
    };
    // Each round overwrites the header in the same folder and opens it with a new object, so
    // nothing carries over from the version before.
    for (const Case& c : cases) {
        rawHeader(c.version, c.payload)->writeFile(folder.getFile("save"));
        auto saveGame = SaveGame::create(folder);
        ASSERT_TRUE(saveGame->readHeader()) << int(c.version) << ": " << saveGame->getInvalidReason();
        EXPECT_EQ(saveGame->getName(), "Old Town");
        EXPECT_EQ(saveGame->getTime(), 1600000000);
        EXPECT_EQ(saveGame->getMapUuid(), c.hasUuid ? kUuid : "") << int(c.version);
        EXPECT_EQ(saveGame->getProperties().size(), c.propertyCount) << int(c.version);
    }
}

TEST_F(SaveGameTest, RefusesForeignAndDamagedHeaders)
{
    const std::string name = namePart("Town");
    const std::string time = le(42, 8);
    struct Case {
        const char* what;
        std::shared_ptr<DataChunk> chunk;
    };
    // Apart from the rows for tag, kind and version, each payload ends too early. "name past the
    // end" announces 500 bytes where 12 follow; "short time" has five of eight bytes. The uuid
    // length of 0xFFFFFFFF stands before three bytes, so a bounds check that adds it to a 32-bit
    // position would wrap around.
    const std::vector<Case> cases = {
        {"another tag", rawHeader(4, name + time + le(0, 4), 200)},
        {"a container", rawHeader(4, "", 0, DataChunk::KindContainer)},
        {"version 0", rawHeader(0, name + time)},
        {"version 5", rawHeader(5, name + time + le(0, 4))},
        {"empty payload", rawHeader(4, "")},
        {"name past the end", rawHeader(1, le(500, 2) + "Town" + time)},
        {"short time", rawHeader(1, name + le(42, 5))},
        {"missing uuid length", rawHeader(2, name + time + le(0, 2))},
        {"uuid length past the end", rawHeader(4, name + time + le(0xFFFFFFFFu, 4) + "abc")},
    };
    for (const Case& c : cases) {
        c.chunk->writeFile(folder.getFile("save"));
        expectHeaderRefused(c.what);
    }

    // The three last cases fail before any header field is read: wrong first bytes, no bytes, no
    // file. The space ends the hex escape, which would otherwise take in further hex digits.
    writeNative(folder.getFile("save"), "PK\x03\x04 not a save");
    expectHeaderRefused("foreign magic");
    writeNative(folder.getFile("save"), "");
    expectHeaderRefused("empty file");
    ASSERT_TRUE(folder.getFile("save").remove());
    expectHeaderRefused("missing file");
}

TEST_F(SaveGameTest, KeepsOnlyARealMapUuidFromAHeader)
{
    glimmerix::Properties properties;
    // The header carries the uuid in its own field and among the properties. A value that climbs
    // out of a folder is put here, so that both ways in are tested.
    properties.set<std::string>("map.uuid", "../../profile");
    properties.set<std::string>("map", "starter.vhm");
    // A path, a uuid with a 5 where the version digit 4 belongs, and an empty text.
    for (const std::string& uuid :
         {std::string("../../profile"), std::string("0f8e2c1a-77b4-5c3d-9e21-5a6b7c8d9e0f"), std::string()}) {
        SaveGame::createHeaderChunk("Town", 1, uuid, properties)->writeFile(folder.getFile("save"));
        auto saveGame = SaveGame::create(folder);
        ASSERT_TRUE(saveGame->readHeader());
        // Only the uuid is dropped. The header still counts as read and its other properties stay.
        EXPECT_EQ(saveGame->getMapUuid(), "") << uuid;
        EXPECT_FALSE(saveGame->getProperties().contains("map.uuid"));
        EXPECT_EQ(saveGame->getProperties().getString("map"), "starter.vhm");
    }
    EXPECT_TRUE(SaveGame::isUuidV4(kUuid));
    // Upper case is accepted, and so is a B at the start of the fourth group. The refused ones
    // below have a 7 there, one digit too few, and a plus in place of a dash.
    EXPECT_TRUE(SaveGame::isUuidV4("0F8E2C1A-77B4-4C3D-BE21-5A6B7C8D9E0F"));
    EXPECT_FALSE(SaveGame::isUuidV4("0f8e2c1a-77b4-4c3d-7e21-5a6b7c8d9e0f"));
    EXPECT_FALSE(SaveGame::isUuidV4("0f8e2c1a-77b4-4c3d-9e21-5a6b7c8d9e0"));
    EXPECT_FALSE(SaveGame::isUuidV4("0f8e2c1a+77b4-4c3d-9e21-5a6b7c8d9e0f"));
}

// Every prefix of every file of a real save, and every single-bit flip of its header, is either
// read or refused with a reason; nothing crashes and nothing reads past the bytes.
TEST_F(SaveGameTest, TruncatedAndBitFlippedFilesAreRefusedOrRead)
{
    auto written = writeSample();
    for (const auto& path : {written->getSavePath(), written->getMapPath(), written->getDataPath()}) {
        const std::string bytes = readNative(path);
        // Begins with the empty file and stops one byte short of the full one, which would be
        // valid.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            writeNative(path, bytes.substr(0, length));
            auto saveGame = SaveGame::create(folder);
            // The header has its own reader; the map and data files are both reached through
            // loadData().
            const bool read = path == written->getSavePath() ? saveGame->readHeader() : saveGame->loadData();
            ASSERT_FALSE(read) << path.getPath() << " cut at " << length;
            ASSERT_TRUE(saveGame->isInvalid());
            ASSERT_FALSE(saveGame->getInvalidReason().empty());
        }
        // Puts the whole file back before the next one is cut. With a broken map left in place,
        // loadData() would fail there and say nothing about the data file.
        writeNative(path, bytes);
    }

    const std::string header = readNative(written->getSavePath());
    for (std::size_t bit = 0; bit < header.size() * 8; ++bit) {
        std::string flipped = header;
        // Bit 13, for example, is bit 5 of byte 1.
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        writeNative(written->getSavePath(), flipped);
        auto saveGame = SaveGame::create(folder);
        if (!saveGame->readHeader()) {
            ASSERT_TRUE(saveGame->isInvalid());
            ASSERT_FALSE(saveGame->getInvalidReason().empty()) << "bit " << bit;
        } else {
            // Some flips may leave a readable header, so both outcomes pass. What has to hold is
            // that a reason is given exactly when the read fails.
            ASSERT_TRUE(saveGame->getInvalidReason().empty()) << "bit " << bit;
        }
    }
}

TEST_F(SaveGameTest, ValidateStopsAtTheFirstBadFileAndNeverClearsTheFlag)
{
    auto written = writeSample();
    auto saveGame = SaveGame::create(folder);
    EXPECT_TRUE(saveGame->validate());
    EXPECT_FALSE(saveGame->isInvalid());

    // Two files are bad now. The reason names the map, so the check goes no further than the
    // first.
    writeNative(written->getMapPath(), "not a chunk file");
    ASSERT_TRUE(written->getDataPath().remove());
    EXPECT_FALSE(saveGame->validate());
    EXPECT_TRUE(saveGame->isInvalid());
    EXPECT_NE(saveGame->getInvalidReason().find("/map: not a chunk file"), std::string::npos)
        << saveGame->getInvalidReason();

    // Writes all files anew. The check then passes, yet the object stays marked as invalid,
    // because validate() can set the flag but doesn't take it back.
    written->save();
    EXPECT_TRUE(saveGame->validate());
    EXPECT_TRUE(saveGame->isInvalid());
}

// A file the game may not open says so with the system's reason, rather than that it is no
// chunk file or damaged: a socket in the file's place, and without the right to read it (only a
// process without root's rights is refused that).
TEST_F(SaveGameTest, AFileThatCannotBeOpenedSaysWhy)
{
    auto written = writeSample();
    // Pairs the system's error text with a step that puts the file at a path into that state.
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> cases = {
        {"No such device or address",
         [](const std::string& path) {
             // bind() makes its own file and fails if the name is already taken.
             std::remove(path.c_str());
             // Bound by its name in its own folder: a socket's address holds no more than 107
             // bytes, fewer than the scratch folder's path.
             const std::filesystem::path native(path);
             const std::filesystem::path before = std::filesystem::current_path();
             // The working directory belongs to the whole process. It is put back before the
             // ASSERT, which would leave the lambda early.
             std::filesystem::current_path(native.parent_path());
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strcpy(address.sun_path, native.filename().c_str());
             const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
             // Closing the descriptor leaves the socket's file in the folder, and that file is
             // what the reader meets.
             close(fd);
             std::filesystem::current_path(before);
             ASSERT_EQ(bound, 0);
         }},
    };
    // Root may read a file whatever its mode, so this case would not fail for it.
    if (geteuid() != 0) {
        cases.push_back({"Permission denied", [](const std::string& path) { chmod(path.c_str(), 0); }});
    }
    for (const auto& [reason, block] : cases) {
        SCOPED_TRACE(reason);
        for (const qvutil::FilePath& path : {written->getSavePath(), written->getDataPath()}) {
            const std::string native = path.getNativePath();
            block(native);
            auto saveGame = SaveGame::create(folder);
            const bool read = path == written->getSavePath() ? saveGame->readHeader() : saveGame->loadData();
            EXPECT_FALSE(read);
            EXPECT_EQ(saveGame->getInvalidReason(),
                      "savedata:" + path.getPath() + ": cannot be read: " + reason);
            // The full check has to give the same reason as the reader; for the data file it first
            // gets past a good header and map.
            EXPECT_FALSE(saveGame->validate());
            EXPECT_EQ(saveGame->getInvalidReason(),
                      "savedata:" + path.getPath() + ": cannot be read: " + reason);
            // The blocked file goes first, as neither a socket nor a file without rights could be
            // opened for writing. Deleting needs rights on the folder, not on the file.
            std::remove(native.c_str());
            written->save();
        }
    }
}

TEST_F(SaveGameTest, CompleteFolderNeedsSaveDataAndMapButNoThumbnail)
{
    auto written = writeSample();
    // save() wrote no thumbnail, and the folder counts as complete all the same.
    EXPECT_FALSE(written->getThumbnailPath().exists());
    EXPECT_TRUE(SaveGame::isSaveGameFolder(folder));
    ASSERT_TRUE(written->getMapPath().remove());
    EXPECT_FALSE(SaveGame::isSaveGameFolder(folder));
}

TEST_F(SaveGameTest, RemoveDeletesOnlyExistingSaveDataFolders)
{
    auto written = writeSample();
    EXPECT_TRUE(written->remove());
    EXPECT_FALSE(folder.exists());
    // The folder is already gone, so there is nothing left to delete and the answer is false.
    EXPECT_FALSE(written->remove());
    // A folder outside the save data is refused, and so is an object without a folder.
    EXPECT_FALSE(SaveGame::create(qvutil::Directory("maps", qvutil::Resources))->remove());
    EXPECT_FALSE(SaveGame().remove());
}

TEST_F(SaveGameTest, FailedWriteThrowsAndStopsAtTheFailingFile)
{
    auto saveGame = SaveGame::create(folder);
    saveGame->setMapChunk(sampleTree(2, "a = 1\n"));
    saveGame->setDataChunk(sampleTree(2, "b = 2\n"));
    // A folder holding something where the map file should go, which cannot go aside as its
    // damaged name holds another, cannot be opened as a file.
    for (const std::string& name :
         {saveGame->getMapPath().getNativePath(), saveGame->getMapPath().getNativePath() + ".damaged"}) {
        ASSERT_TRUE(std::filesystem::create_directories(name + "/kept"));
    }
    try {
        saveGame->save();
        FAIL() << "save did not throw";
    } catch (const game::FailedToWriteFileException& e) {
        // The exception carries the path of the file that failed, here the map.
        EXPECT_EQ(e.getPath(), saveGame->getMapPath());
        EXPECT_NE(std::string(e.what()).find("Failed to write file: 'savedata:"), std::string::npos);
    }
    // Shows the order of writing: header, map, data. The failure at the map leaves a header behind
    // and never gets to the data file.
    EXPECT_TRUE(saveGame->getSavePath().exists());
    EXPECT_FALSE(saveGame->getDataPath().exists());

    // A save without a folder has no file paths at all, so it writes nothing anywhere.
    SaveGame unplaced;
    EXPECT_FALSE(unplaced.getSavePath().isValid());
    EXPECT_FALSE(unplaced.getThumbnailPath().isValid());
    EXPECT_THROW(unplaced.save(), game::FailedToWriteFileException);
    EXPECT_FALSE(unplaced.validate());
}

} // namespace
