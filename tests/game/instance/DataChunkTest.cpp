/*
 * Pins down the byte format of chunk trees and how they are read, first in memory and then as
 * files. Most cases build a tree with dataChunk or sampleTree, encode it, change chosen bytes by
 * offset and decode the result leniently or strictly. The file tests add the leading magic bytes,
 * place raw content in a scratch save root and check which files are refused and what a failed
 * write throws. Some cases swap a process-wide hook or limit, which has to be put back before
 * later tests run.
 */
#include "platform/chunks/DataChunk.h"
#include "platform/chunks/GameExceptions.h"
#include "platform/files/FileFaults.h"
#include "platform/files/FileRoots.h"

#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using game::DataChunk;

// The loop variable is unsigned so that bytes from 0x80 up give a digit index from 0 to 15; a
// signed char could shift to a negative index.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The payload goes in as plain bytes even with FlagCompressed set; packing is left to encode.
std::shared_ptr<DataChunk> dataChunk(std::uint16_t tag, const std::string& payload, std::uint8_t flags = 0)
{
    auto chunk = std::make_shared<DataChunk>(DataChunk::KindData, flags, tag, 0);
    chunk->getPayload() << payload;
    return chunk;
}

// A tree with every kind of content: numbers, strings, a compressed child, a nested container.
std::shared_ptr<DataChunk> sampleTree()
{
    // The round-trip test reads these children by index and their values in this order, so a
    // change here has to be matched there.
    auto root = std::make_shared<DataChunk>(DataChunk::KindContainer, 0, 2, 3);
    auto numbers = std::make_shared<DataChunk>(DataChunk::KindData, 0, 10, 1);
    numbers->write8(true);
    numbers->write8(static_cast<std::uint8_t>(0xAB));
    numbers->write16(static_cast<std::int16_t>(-2));
    numbers->write32(-123456);
    numbers->write32(4000000000u);
    numbers->write32(0.5f);
    numbers->writeString("Varnholt");
    root->addChild(numbers);
    root->addChild(dataChunk(200, "a = 1\nb = 2\n", DataChunk::FlagCompressed));
    auto inner = std::make_shared<DataChunk>(DataChunk::KindContainer, DataChunk::FlagCompressed, 7, 0);
    inner->addChild(dataChunk(8, std::string(1000, 'x'), DataChunk::FlagCompressed));
    root->addChild(inner);
    return root;
}

// The scratch root is a member, so it exists before SetUp runs and is destroyed only after the
// test has finished.
class ChunkFileTest : public ::testing::Test {
protected:
    vhtest::TempSaveRoot saveRoot;
    // Points the file layer at the scratch save root.
    void SetUp() override;
    // Writes bytes without going through the chunk code, so a test can store damaged content.
    // Empty input skips the write but still opens the file, which leaves an empty one behind.
    void writeRaw(const qvutil::FilePath& path, const std::string& bytes)
    {
        auto out = path.openOutputStream();
        ASSERT_TRUE(out.isOpen());
        if (!bytes.empty()) {
            out->write(bytes.data(), static_cast<int>(bytes.size()));
        }
        out->close();
    }
    // Reads through a plain standard stream, independent of the file layer under test. A file that
    // cannot be opened gives an empty string.
    std::string readRaw(const qvutil::FilePath& path)
    {
        std::ifstream in(path.getNativePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

void ChunkFileTest::SetUp()
{
    qvutil::initPlatformDirectories();
}

TEST(DataChunkTest, EncodesTheDocumentedBytes)
{
    // The header takes nine bytes: kind, flags, tag in two bytes, version, and payload length in
    // four, with the low byte first. Tag 200 is therefore C8 00. The payload and a four-byte check
    // value follow, so "abc" makes 9 + 3 + 4 = 16 bytes.
    DataChunk empty(DataChunk::KindData, 0, 200, 0);
    EXPECT_EQ(hex(empty.encode()), "00 00 C8 00 00 00 00 00 00 20 83 B8 ED");
    EXPECT_EQ(hex(dataChunk(200, "abc")->encode()), "00 00 C8 00 00 03 00 00 00 61 62 63 F9 F7 7D D8");

    DataChunk container(DataChunk::KindContainer, 0, 2, 0);
    const std::string bytes = container.encode();
    // An empty container still stores a two-byte child count: 9 + 2 + 4 = 15. The six bytes from
    // offset 5 are the length 2 followed by the count 0.
    ASSERT_EQ(bytes.size(), 15u);
    EXPECT_EQ(hex(bytes.substr(5, 6)), "02 00 00 00 00 00");
}

TEST(DataChunkTest, TreeRoundTripsByteExact)
{
    auto tree = sampleTree();
    const std::string bytes = tree->encode();
    auto decoded = DataChunk::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    // Comparing the re-encoded bytes covers headers, flags, packed data and check values at once.
    // It also runs before the reads below, so encoding must not use up the payload.
    EXPECT_EQ(decoded->encode(), bytes);

    ASSERT_EQ(decoded->getChildren().size(), 3u);
    auto& numbers = *decoded->getChildren()[0];
    EXPECT_EQ(numbers.getTag(), 10);
    EXPECT_EQ(numbers.getVersion(), 1);
    bool flag = false;
    std::uint8_t byte = 0;
    std::int16_t small = 0;
    std::int32_t negative = 0;
    std::uint32_t large = 0;
    float half = 0;
    // Reads must repeat the order and widths of the writes in sampleTree, because each one moves
    // the read position on.
    numbers.read8(flag);
    numbers.read8(byte);
    numbers.read16(small);
    numbers.read32(negative);
    numbers.read32(large);
    numbers.read32(half);
    EXPECT_TRUE(flag);
    EXPECT_EQ(byte, 0xAB);
    EXPECT_EQ(small, -2);
    EXPECT_EQ(negative, -123456);
    EXPECT_EQ(large, 4000000000u);
    EXPECT_EQ(half, 0.5f);
    EXPECT_EQ(numbers.readString(), "Varnholt");

    EXPECT_EQ(decoded->getChildren()[1]->getPayloadText(), "a = 1\nb = 2\n");
    auto& inner = *decoded->getChildren()[2];
    ASSERT_EQ(inner.getChildren().size(), 1u);
    EXPECT_EQ(inner.getChildren()[0]->getData(), std::string(1000, 'x'));
}

TEST(DataChunkTest, WrittenChunkReadsFromItsFirstByte)
{
    DataChunk chunk;
    chunk.write32(7);
    chunk.writeString("ab");
    std::int32_t value = 0;
    chunk.read32(value);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(chunk.readString(), "ab");
    // Past the end a read leaves its variable alone.
    value = 99;
    chunk.read32(value);
    EXPECT_EQ(value, 99);
}

// Damage that leaves the bytes decodable: the lenient read takes them, the strict read refuses.
TEST(DataChunkTest, StrictReadRefusesWrongCheckValuesAndPayloadsThatDoNotInflate)
{
    const std::string tree = sampleTree()->encode();
    // The first child of the root starts after the root's header and the child count.
    const std::size_t firstChild = 9 + 2;
    // A fresh sample tree gives the encoded size of the first child, whose last byte belongs to
    // its check value.
    const std::size_t firstChildEnd = firstChild + sampleTree()->getChildren()[0]->encode().size();
    std::string rootCheck = tree;
    // XOR with a nonzero value is certain to change the byte.
    rootCheck[tree.size() - 1] ^= 0x5A;
    std::string childCheck = tree;
    childCheck[firstChildEnd - 1] ^= 0x5A;
    // The flag says compressed although the bytes are plain; the check value is right.
    std::string notZlib = dataChunk(3, "not really zlib")->encode();
    // The flag is set in the finished bytes, since setting it on the chunk would make encode
    // really compress the text.
    notZlib[1] = DataChunk::FlagCompressed;

    for (const std::string& damaged : {rootCheck, childCheck, notZlib}) {
        SCOPED_TRACE(hex(damaged.substr(0, 16)));
        EXPECT_TRUE(DataChunk::decode(damaged.data(), damaged.size()));
        EXPECT_FALSE(DataChunk::decode(damaged.data(), damaged.size(), DataChunk::Reading::Strict));
    }

    auto lenient = DataChunk::decode(rootCheck.data(), rootCheck.size());
    EXPECT_EQ(lenient->getChildren().size(), 3u);
    // When the payload does not inflate, the lenient read hands back the stored bytes as they are.
    EXPECT_EQ(DataChunk::decode(notZlib.data(), notZlib.size())->getData(), "not really zlib");

    // The undamaged tree passes the strict read, which shows that the refusals above come from the
    // damage.
    auto strict = DataChunk::decode(tree.data(), tree.size(), DataChunk::Reading::Strict);
    ASSERT_TRUE(strict);
    EXPECT_EQ(strict->encode(), tree);
}

TEST(DataChunkTest, UnknownKindHasNeitherPayloadNorChildren)
{
    DataChunk odd(5, 0, 1, 0);
    odd.getPayload() << "ignored";
    const std::string bytes = odd.encode();
    // Only the header and the check value remain, 9 + 4 bytes; the text put into the payload is
    // dropped.
    EXPECT_EQ(bytes.size(), 13u);
    auto decoded = DataChunk::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->getKind(), 5);
    EXPECT_EQ(decoded->getData(), "");
    EXPECT_TRUE(decoded->getChildren().empty());
}

TEST(DataChunkTest, FailedCompressionStoresPlainBytesAndClearsTheFlag)
{
    auto failing = [](const std::string&, std::string&) { return false; };
    // The compressor is shared by the whole process. The former one is put back right after
    // encoding, ahead of the checks.
    const auto previous = game::detail::setCompressor(failing);
    auto chunk = dataChunk(4, "plain", DataChunk::FlagCompressed);
    const std::string bytes = chunk->encode();
    game::detail::setCompressor(previous);

    // encode clears the flag on the chunk object as well as in the bytes, so the chunk must not be
    // taken as unchanged by encoding.
    EXPECT_EQ(chunk->getFlags(), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0);
    EXPECT_EQ(bytes.substr(9, 5), "plain");
}

TEST(DataChunkTest, LargePayloadCompressesAndInflates)
{
    std::string big;
    // Numbers that keep changing (0;7919;15838; and so on) give the compressor varied text instead
    // of one repeated byte.
    for (int i = 0; big.size() < 700000; ++i) {
        big += std::to_string(i * 7919) + ";";
    }
    std::string packed;
    std::string unpacked;
    ASSERT_TRUE(game::compressBytes(big, packed));
    ASSERT_TRUE(game::uncompressBytes(packed, unpacked));
    EXPECT_EQ(unpacked, big);

    auto chunk = dataChunk(9, big, DataChunk::FlagCompressed);
    const std::string bytes = chunk->encode();
    // A smaller result proves that the payload was packed and did not fall back to plain storage.
    EXPECT_LT(bytes.size(), big.size());
    EXPECT_EQ(DataChunk::decode(bytes.data(), bytes.size())->getData(), big);
}

TEST(DataChunkTest, LengthsPastTheEndMakeTheBytesUnreadable)
{
    const std::string good = sampleTree()->encode();
    // Every truncation fails cleanly: no crash, no read outside the buffer.
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_FALSE(DataChunk::decode(good.data(), size)) << size;
    }

    std::string hugeLength = good;
    // Offsets 5 to 8 hold the root's payload length, which becomes 4294967295. Both the buffer and
    // the stream reader have to refuse it.
    hugeLength[5] = hugeLength[6] = hugeLength[7] = hugeLength[8] = char(0xFF);
    EXPECT_FALSE(DataChunk::decode(hugeLength.data(), hugeLength.size()));
    std::istringstream stream(hugeLength);
    EXPECT_FALSE(DataChunk::readFrom(stream));

    // A container claiming more children than it holds.
    DataChunk container(DataChunk::KindContainer, 0, 2, 0);
    container.addChild(dataChunk(1, "x"));
    std::string counted = container.encode();
    // Offset 9 is the low byte of the child count. It goes from 1 to 5 while the length stays the
    // same, so the children run out after the first.
    counted[9] = 5;
    EXPECT_FALSE(DataChunk::decode(counted.data(), counted.size()));
}

TEST(DataChunkTest, InflateBeyondTheLimitMakesTheBytesUnreadable)
{
    // A small limit stands in for the real one, which is far larger than any save.
    const std::size_t previous = game::detail::setInflateLimit(std::size_t(1) << 20);
    // Three MiB of zeros pack into less than 64 KiB, so the refusal depends on the inflated size
    // and not on the stored one.
    auto bomb = dataChunk(1, std::string(std::size_t(3) << 20, '\0'), DataChunk::FlagCompressed);
    const std::string bytes = bomb->encode();
    ASSERT_LT(bytes.size(), std::size_t(64) << 10);

    std::string out;
    // Cuts off the nine header bytes and the four check bytes, 13 in all, to leave just the packed
    // payload.
    EXPECT_FALSE(game::uncompressBytes(bytes.substr(9, bytes.size() - 13), out));
    EXPECT_FALSE(DataChunk::decode(bytes.data(), bytes.size()));

    // The limit holds for the whole tree, not per chunk.
    DataChunk container(DataChunk::KindContainer, 0, 2, 0);
    // Each child inflates to 400 KiB. Two fit below the limit of 1024 KiB, but three need 1200
    // KiB.
    for (int i = 0; i < 3; ++i) {
        container.addChild(dataChunk(1, std::string(std::size_t(400) << 10, 'z'), DataChunk::FlagCompressed));
    }
    const std::string tree = container.encode();
    EXPECT_FALSE(DataChunk::decode(tree.data(), tree.size()));
    game::detail::setInflateLimit(previous);
    // The same bytes decode under the former limit, so nothing but the limit caused the refusal.
    EXPECT_TRUE(DataChunk::decode(tree.data(), tree.size()));
}

TEST(DataChunkTest, AbsurdNestingIsUnreadableNotACrash)
{
    // The bytes are put together level by level, not through a tree and its recursive
    // encoder, so that building the hostile input cannot itself exhaust the stack (as it does
    // under a sanitizer's larger frames). Check values stay zero; the decoder ignores them.
    auto build = [](int depth) {
        std::string prefix;
        // The innermost chunk is an empty container: header, child count and check value, 15
        // bytes.
        std::uint32_t innerSize = 9 + 2 + 4;
        std::vector<std::uint32_t> lengths(depth);
        // Lengths are worked out from the inside outwards, because each one includes everything
        // below it. The deepest wrapper has length 2 + 15 = 17 and takes 9 + 17 + 4 = 30 bytes, so
        // the next one has length 32.
        for (int i = depth - 1; i >= 0; --i) {
            lengths[i] = 2 + innerSize;
            innerSize = 9 + lengths[i] + 4;
        }
        auto header = [](std::uint32_t length) {
            std::string bytes = {'\x01', '\x00', '\x01', '\x00', '\x00'};
            // Writes the low byte first, so 17 becomes 11 00 00 00.
            for (int b = 0; b < 4; ++b) {
                bytes += static_cast<char>((length >> (8 * b)) & 0xFF);
            }
            return bytes;
        };
        for (int i = 0; i < depth; ++i) {
            // The explicit size 2 keeps the zero byte of the child count, which a plain C string
            // would lose.
            prefix += header(lengths[i]) + std::string("\x01\x00", 2);
        }
        // After the empty innermost container all levels close one after another, so the depth + 1
        // check values of four bytes stand together at the end.
        return prefix + header(2) + std::string(2, '\0') + std::string(4 * (depth + 1), '\0');
    };
    // The shallow case shows that the builder makes decodable bytes; the deep one then fails for
    // its nesting and not for a wrong length.
    const std::string shallow = build(20);
    EXPECT_TRUE(DataChunk::decode(shallow.data(), shallow.size()));
    const std::string deep = build(5000);
    EXPECT_FALSE(DataChunk::decode(deep.data(), deep.size()));
}

TEST(DataChunkTest, OversizedStringsAndChildCountsAreRefused)
{
    DataChunk chunk;
    // 65535 is the largest number sixteen bits can hold; one character more has to throw.
    EXPECT_NO_THROW(chunk.writeString(std::string(65535, 'a')));
    EXPECT_THROW(chunk.writeString(std::string(65536, 'a')), game::ChunkLimitException);

    DataChunk container(DataChunk::KindContainer, 0, 2, 0);
    auto child = std::make_shared<DataChunk>();
    // One shared child added again and again keeps the memory use small. The count of 65536 does
    // not fit the two-byte field, and the error comes from encode, not from addChild.
    for (int i = 0; i < 65536; ++i) {
        container.addChild(child);
    }
    EXPECT_THROW(container.encode(), game::SaveGameWriteException);
}

TEST_F(ChunkFileTest, FileRoundTripsByteExact)
{
    const qvutil::FilePath path("savegames/slot/data", qvutil::SaveData);
    auto tree = sampleTree();
    // The folders of this path are not created beforehand, so the write has to make them itself.
    game::writeChunkFile(*tree, path);

    const std::string onDisk = readRaw(path);
    EXPECT_EQ(onDisk.substr(0, 4), "QVSV");
    EXPECT_EQ(onDisk.substr(4), tree->encode());
    EXPECT_TRUE(DataChunk::isChunkFile(path));

    auto reread = game::readChunkFile(path);
    ASSERT_TRUE(reread);
    const qvutil::FilePath copy("savegames/slot/copy", qvutil::SaveData);
    // The member function and writeChunkFile must produce the same file, magic bytes included.
    reread->writeFile(copy);
    EXPECT_EQ(readRaw(copy), onDisk);
}

TEST_F(ChunkFileTest, MissingEmptyForeignAndTruncatedFilesReadAsNull)
{
    const qvutil::FilePath missing("nothing/here", qvutil::SaveData);
    EXPECT_FALSE(game::readChunkFile(missing));
    EXPECT_FALSE(DataChunk::isChunkFile(missing));

    const qvutil::FilePath empty("empty", qvutil::SaveData);
    writeRaw(empty, "");
    EXPECT_FALSE(game::readChunkFile(empty));
    EXPECT_FALSE(DataChunk::isChunkFile(empty));

    const qvutil::FilePath foreign("foreign", qvutil::SaveData);
    // Differs from the right magic in its last letter alone, with a valid tree behind it.
    writeRaw(foreign, "QVSW" + sampleTree()->encode());
    EXPECT_FALSE(game::readChunkFile(foreign));
    EXPECT_FALSE(DataChunk::isChunkFile(foreign));

    const qvutil::FilePath truncated("truncated", qvutil::SaveData);
    writeRaw(truncated, "QVSV" + sampleTree()->encode().substr(0, 30));
    // isChunkFile judges by the magic only. A true result therefore does not promise that the file
    // can be read.
    EXPECT_TRUE(DataChunk::isChunkFile(truncated));
    EXPECT_FALSE(game::readChunkFile(truncated));

    const qvutil::FilePath magicOnly("magic", qvutil::SaveData);
    // Shorter than the four magic bytes, so even the comparison with them has to cope with a short
    // read.
    writeRaw(magicOnly, "QV");
    EXPECT_FALSE(DataChunk::isChunkFile(magicOnly));
    EXPECT_FALSE(game::readChunkFile(magicOnly));
}

TEST_F(ChunkFileTest, StrictFileReadTellsDamagedFromGoodFiles)
{
    const std::string good = "QVSV" + dataChunk(500, "v = 5\n", DataChunk::FlagCompressed)->encode();
    const qvutil::FilePath path("savegames/profile", qvutil::SaveData);
    writeRaw(path, good);
    ASSERT_TRUE(game::readChunkFileStrict(path));
    EXPECT_EQ(game::readChunkFileStrict(path)->getData(), "v = 5\n");

    std::string flipped = good;
    // Skips four magic bytes and nine header bytes to flip one bit in the fourth byte of the
    // packed payload. The lenient read still returns a chunk for it.
    flipped[4 + 9 + 3] ^= 0x01;
    writeRaw(path, flipped);
    EXPECT_TRUE(game::readChunkFile(path));
    EXPECT_FALSE(game::readChunkFileStrict(path));

    writeRaw(path, good.substr(0, good.size() - 1));
    EXPECT_FALSE(game::readChunkFileStrict(path));
}

TEST_F(ChunkFileTest, OnlyTheNamedChunkIsReadAndAFileMuchLongerIsDamaged)
{
    const std::string good = "QVSV" + sampleTree()->encode();
    const qvutil::FilePath path("savegames/slot/map", qvutil::SaveData);
    // Both ways of reading must agree on trailing bytes, so the length rule is not part of what
    // strictness adds.
    auto reads = [&path](const std::string& what) {
        const bool lenient = game::readChunkFile(path) != nullptr;
        const bool strict = game::readChunkFileStrict(path) != nullptr;
        EXPECT_EQ(lenient, strict) << what;
        return lenient;
    };
    // The limit itself is still accepted; the first byte beyond it makes the file count as
    // damaged.
    writeRaw(path, good + std::string(game::MaxTrailingBytes, '\0'));
    EXPECT_TRUE(reads("a few stray bytes"));
    writeRaw(path, good + std::string(game::MaxTrailingBytes + 1, '\0'));
    EXPECT_FALSE(reads("one byte more"));

    // Padded with zeros to 64 MiB: sparse, so it costs no disk, and refused after the chunk and a
    // few kilobytes past it were read.
    writeRaw(path, good);
    std::filesystem::resize_file(path.getNativePath(), std::uintmax_t(64) << 20);
    EXPECT_FALSE(reads("padded with zeros"));

    // A header that names more stored bytes than a decode may take is refused before they are
    // read.
    std::string huge = good;
    // The root's length starts five bytes into its header, after the four magic bytes. The new
    // value is 0x7FFFFFFF, or 2147483647.
    huge[4 + 5] = '\xff';
    huge[4 + 6] = '\xff';
    huge[4 + 7] = '\xff';
    huge[4 + 8] = '\x7f';
    writeRaw(path, huge);
    EXPECT_FALSE(reads("a length past the limit"));
}

TEST_F(ChunkFileTest, UnwritablePathThrowsWithThePrintedPath)
{
    const qvutil::FilePath resource("data/x", qvutil::Resources);
    try {
        dataChunk(1, "x")->writeFile(resource);
        FAIL() << "writing into the resources must fail";
    } catch (const std::exception& error) {
        // With no system error to report, the message ends after the quoted path.
        EXPECT_STREQ(error.what(), "Failed to write file: 'resources:data/x'");
        // Catching the base class and casting down checks that callers may catch the failure at
        // either level of the exception hierarchy.
        EXPECT_NE(dynamic_cast<const game::FailedToWriteFileException*>(&error), nullptr);
        EXPECT_NE(dynamic_cast<const game::SerializationException*>(&error), nullptr);
    }
}

// A write the system refuses throws with the system's reason beside the path: a file where the
// folder belongs, and a folder holding something where the file belongs that cannot go aside (its
// damaged name holds another), are refused at the open; a folder without the right to write is
// refused only to a process without root's rights.
TEST_F(ChunkFileTest, AWriteTheSystemRefusesThrowsWithItsReason)
{
    std::ofstream(qvutil::FilePath("blocked", qvutil::SaveData).getNativePath()) << "a file";
    for (const char* folder : {"folder/save/kept", "folder/save.damaged/kept"}) {
        ASSERT_TRUE(qvutil::Directory(folder, qvutil::SaveData).create());
    }
    ASSERT_TRUE(qvutil::Directory("locked", qvutil::SaveData).create());
    // Mode 0500 lets the owner list and enter the folder but not create anything in it.
    chmod(qvutil::Directory("locked", qvutil::SaveData).getNativePath().c_str(), 0500);
    std::vector<std::pair<qvutil::FilePath, std::string>> cases = {
        {qvutil::FilePath("blocked/save", qvutil::SaveData), "Not a directory"},
        {qvutil::FilePath("folder/save", qvutil::SaveData), "Directory not empty"},
    };
    if (geteuid() != 0) {
        cases.emplace_back(qvutil::FilePath("locked/save", qvutil::SaveData), "Permission denied");
        // Here the missing folder "new" has to be created first, so the refusal meets the creation
        // of the folder instead of the file.
        cases.emplace_back(qvutil::FilePath("locked/new/save", qvutil::SaveData), "Permission denied");
    }
    for (const auto& [path, reason] : cases) {
        try {
            dataChunk(1, "small payload")->writeFile(path);
            ADD_FAILURE() << path.getPath() << " was written";
        } catch (const game::FailedToWriteFileException& error) {
            // The whole text is compared, for example "Failed to write file:
            // 'savedata:blocked/save': Not a directory".
            EXPECT_EQ(std::string(error.what()),
                      "Failed to write file: 'savedata:" + path.getPath() + "': " + reason);
        }
    }
}

// The close is where the last buffered bytes reach the file and where a network file system or
// a quota reports what it refused: a close that fails throws with the system's reason whether
// the file ended short or has its whole length.
TEST_F(ChunkFileTest, ACloseThatFailsThrowsAlsoWithTheWholeLengthWritten)
{
    const qvutil::FilePath path("closing", qvutil::SaveData);
    const std::shared_ptr<DataChunk> chunk = dataChunk(1, std::string(5000, 'c'));
    // Four magic bytes, 13 bytes of header and check value and 5000 of payload make 5017.
    const std::size_t whole = sizeof(DataChunk::Magic) + chunk->encode().size();
    // Close loses the data and leaves an empty file, while CloseKeepingData leaves all of it on
    // disk. A length check alone would miss the second failure.
    for (const auto& [fault, length] : {std::pair{qvplatform::FileOperation::Close, std::size_t(0)},
                                        std::pair{qvplatform::FileOperation::CloseKeepingData, whole}}) {
        SCOPED_TRACE(length);
        // The path is matched as well as the operation, so closing other files is not disturbed.
        // The capture copies the structured binding into a variable of the lambda's own.
        qvplatform::setFileFaultHook(
            [fault = fault](qvplatform::FileOperation operation, const std::string& native) {
                return operation == fault && native.find("/closing") != std::string::npos;
            });
        try {
            chunk->writeFile(path);
            ADD_FAILURE() << "a failed close was taken for a written file";
        } catch (const game::FailedToWriteFileException& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Failed to write file: 'savedata:closing': Input/output error");
        }
        // Removes the hook after each round so that later closes work normally again.
        qvplatform::setFileFaultHook({});
        // The file stays in place after the exception, so its presence or full length does not
        // show that the write succeeded.
        EXPECT_EQ(readRaw(path).size(), length);
    }
}

} // namespace
