/*
 * Tests the Ogg Vorbis path from the file to the samples a player receives. Probing reads the
 * format and length without decoding; the decoder functions produce samples, either whole or in
 * blocks; SoundResource builds on such data and hands out chunks through handles that each keep
 * their own read position. The last tests change single header bytes of a generated file to see
 * that they are refused, and run the sounds of the resource directory through the same check.
 */
#include "platform/audio/OggVorbisInput.h"
#include "platform/audio/SoundResource.h"
#include "tests/platform/audio/AudioEnvironment.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace audiotest;
using qvinternal::SoundResource;
using qvutil::FilePath;

namespace {

struct ProbeCase {
    const char* path;
    bool ok;
    int channels;
    int sampleRate;
    int length;
};

TEST(OggVorbisProbe, ReadsFormatAndLengthFromHeadAndTail)
{
    // Lengths are in frames per channel: 22050 frames at 22050 Hz last 1 s, and 576000 at 96000 Hz
    // last 6 s.
    const ProbeCase cases[] = {
        {kShortMono, true, 1, 22050, 2205}, // fits into the first 1024 bytes
        {kStereo, true, 2, 22050, 22050},   // tail read after the first 1024 bytes
        {kThreeChannel, true, 3, 22050, 4410},
        {kBig, true, 2, 96000, 576000}, // only the last 65536 bytes are scanned
        {kNotOgg, false, 0, 0, 0},
        {kEmpty, false, 0, 0, 0},
        {kMissing, false, 0, 0, 0},
        {kGranuleUnset, true, 1, 22050, 0},
        {kGranuleWide, true, 1, 22050, -2},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.path);
        // Starting at -1 shows that the probe writes its outputs even when it fails, since the
        // failing rows expect 0.
        int channels = -1;
        int rate = -1;
        int length = -1;
        EXPECT_EQ(c.ok,
                  qvinternal::probeOggVorbis(FilePath(c.path, qvutil::Resources), &channels, &rate, &length));
        EXPECT_EQ(c.channels, channels);
        EXPECT_EQ(c.sampleRate, rate);
        EXPECT_EQ(c.length, length);
    }
    // 66560 is 1024 + 65536, the head and the scanned tail together. The big file exceeds it, so
    // its middle is skipped; the stereo file lies between 1024 and 66560, so its tail is simply
    // the rest of the file.
    EXPECT_GT(FilePath(kBig, qvutil::Resources).getSize(), 66560u);
    unsigned stereoSize = FilePath(kStereo, qvutil::Resources).getSize();
    EXPECT_GT(stereoSize, 1024u);
    EXPECT_LT(stereoSize, 66560u);
}

TEST(OggVorbisDecoder, StreamsTheSameSamplesAsWholeFileDecoding)
{
    FilePath path(kStereo, qvutil::Resources);
    qvutil::InputStreamHandle in = path.openInputStream();
    qvutil::DataBuffer data = in.readAll();
    int channels = 0;
    int rate = 0;
    short* pcm = nullptr;
    int frames = qvinternal::decodeVorbisMemory(data.data, data.size, &channels, &rate, &pcm);
    qvutil::freeBuffer(data);
    ASSERT_EQ(22050, frames);

    stb_vorbis* decoder = qvinternal::openVorbisDecoder(path, int(path.getSize()));
    ASSERT_NE(nullptr, decoder);
    std::vector<short> streamed(size_t(frames) * 2 + 64);
    int got = 0;
    while (true) {
        // The last argument counts shorts while the result counts frames: 1000 shorts hold at most
        // 500 stereo frames. That is why the write position advances by got * 2.
        int n = qvinternal::readVorbisSamples(decoder, 2, streamed.data() + got * 2, 1000);
        if (n == 0) {
            break;
        }
        got += n;
    }
    EXPECT_EQ(frames, got);
    // A stereo frame takes 4 bytes, two channels of 16 bits each.
    EXPECT_EQ(0, std::memcmp(pcm, streamed.data(), size_t(frames) * 4));

    // A rewind re-reads the file from its start through a new stream.
    ASSERT_TRUE(qvinternal::rewindVorbisDecoder(decoder));
    std::vector<short> again(2000);
    ASSERT_EQ(1000, qvinternal::readVorbisSamples(decoder, 2, again.data(), 2000));
    EXPECT_EQ(0, std::memcmp(pcm, again.data(), 4000));
    qvinternal::closeVorbisDecoder(decoder);
    // The caller owns the decoded samples. They are freed last because the check after the rewind
    // still compares against them.
    std::free(pcm);

    EXPECT_EQ(nullptr, qvinternal::openVorbisDecoder(FilePath(kMissing, qvutil::Resources), 0));
    EXPECT_EQ(nullptr, qvinternal::openVorbisDecoder(FilePath(kNotOgg, qvutil::Resources), 2000));
}

TEST(SoundResource, DecodedSoundReadsWholeAndWrapsWhenLooping)
{
    SoundResource resource(1, 1, FilePath(kShortMono, qvutil::Resources), false);
    ASSERT_TRUE(resource.prepare());
    EXPECT_EQ(2205, resource.getLength());
    // Mono 16-bit samples take 2 bytes per frame, so the sound has 4410 bytes. It fits into one
    // buffer of 32768, and the second read below finds the end and returns 0 frames.
    EXPECT_EQ(2205 * 2, resource.getPcmBytes());
    EXPECT_EQ(32768, resource.getBufferSize());

    std::vector<char> block(size_t(resource.getBufferSize()));
    auto handle = resource.openHandle();
    qvinternal::SoundChunk first = resource.read(handle.get(), false, block.data(), resource.getBufferSize());
    EXPECT_EQ(2205, first.frames);
    EXPECT_EQ(4410, first.bytes);
    EXPECT_EQ(0, resource.read(handle.get(), false, block.data(), resource.getBufferSize()).frames);

    auto looping = resource.openHandle();
    // 4000 bytes are 2000 mono frames, so a chunk ends at the end of the sound: 2205 - 2000 leaves
    // 205 for b, and c starts over. Chunks are not filled up across the loop point.
    qvinternal::SoundChunk a = resource.read(looping.get(), true, block.data(), 4000);
    qvinternal::SoundChunk b = resource.read(looping.get(), true, block.data(), 4000);
    qvinternal::SoundChunk c = resource.read(looping.get(), true, block.data(), 4000);
    EXPECT_EQ(2000, a.frames);
    EXPECT_EQ(205, b.frames); // the rest, then back to the start
    EXPECT_EQ(2000, c.frames);
    EXPECT_EQ(a.data, c.data); // no copy: the data lies in the decoded sound

    EXPECT_EQ(0, resource.read(nullptr, false, block.data(), 100).frames);
    EXPECT_EQ(0, resource.read(handle.get(), false, nullptr, 100).frames);
}

TEST(SoundResource, StreamedSoundRewindsAtItsLengthWhenLooping)
{
    SoundResource resource(1, 1, FilePath(kShortMono, qvutil::Resources), true);
    ASSERT_TRUE(resource.prepare());
    EXPECT_FALSE(resource.isDecoded());
    EXPECT_EQ(2205, resource.getLength());
    EXPECT_EQ(32768, resource.getBufferSize());

    std::vector<char> block(size_t(resource.getBufferSize()));
    auto looping = resource.openHandle();
    ASSERT_NE(nullptr, looping->decoder);
    // The buffer has room for 16384 mono frames, yet each read stops at the 2205 frames of the
    // sound. The next one starts again from the beginning.
    EXPECT_EQ(2205, resource.read(looping.get(), true, block.data(), resource.getBufferSize()).frames);
    EXPECT_EQ(2205, resource.read(looping.get(), true, block.data(), resource.getBufferSize()).frames);

    // A handle of its own starts at frame 0, whatever the looping handle has read.
    auto once = resource.openHandle();
    EXPECT_EQ(2205, resource.read(once.get(), false, block.data(), resource.getBufferSize()).frames);
    EXPECT_EQ(0, resource.read(once.get(), false, block.data(), resource.getBufferSize()).frames);
}

TEST(SoundResource, PrepareRefusesWhatCannotBePlayed)
{
    struct Case {
        const char* path;
        bool stream;
        bool ok;
    };
    // A missing streamed file fails instead of ending silently; more than two channels would play
    // garbled.
    const Case cases[] = {
        {kShortMono, true, true},     {kMissing, true, false},       {kNotOgg, true, false},
        {kMissing, false, false},     {kEmpty, false, false},        {kNotOgg, false, false},
        {kThreeChannel, true, false}, {kThreeChannel, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.stream ? " streamed" : " decoded"));
        SoundResource resource(1, 1, FilePath(c.path, qvutil::Resources), c.stream);
        // The three-channel file passes the probe above with its format intact, so it is prepare
        // that has to turn it down.
        EXPECT_EQ(c.ok, resource.prepare());
    }
}

} // namespace

namespace {

// Offsets inside an encoded file: the identification packet starts at 28 (one-segment first
// page); the comment packet starts after the second page's header and lacing values.
size_t commentPacketStart(const std::vector<uint8_t>& ogg)
{
    // The first page has a 27-byte header, one lacing value and the 30-byte identification packet,
    // 58 bytes in all. Byte 26 of the next page gives its number of lacing values, which lie
    // between its header and the packet.
    const size_t page = 28 + 30;
    return page + 27 + ogg[page + 26];
}

// Writes the low byte first, as Ogg and Vorbis store integers: 0x10000 becomes 00 00 01 00. The
// caller must make sure that all four bytes lie inside the vector.
void putLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
    }
}

bool decodes(const std::vector<uint8_t>& bytes)
{
    int channels = 0;
    int rate = 0;
    short* pcm = nullptr;
    const int frames =
        qvinternal::decodeVorbisMemory(bytes.data(), int(bytes.size()), &channels, &rate, &pcm);
    // The pointer is still null if nothing was allocated, and free accepts that.
    std::free(pcm);
    return frames > 0;
}

} // namespace

TEST(OggVorbisHeaders, HostileHeaderValuesAreRefusedBeforeDecoding)
{
    const std::vector<uint8_t> good = makeOgg(2, 0.1f, 22050);
    ASSERT_TRUE(qvinternal::checkVorbisHeaders(good.data(), good.size()));
    ASSERT_TRUE(decodes(good));
    const size_t comment = commentPacketStart(good);
    // 3 is the packet type of a Vorbis comment header. The test stops here if the offset is wrong,
    // because the changes below would hit other bytes.
    ASSERT_EQ(good[comment], 3);
    // The type byte and the word vorbis take 7 bytes, then come the 4-byte vendor length and the
    // vendor text. So the comment count lies at comment + 11 + vendorLength, and the length of the
    // first comment 4 bytes later.
    const uint32_t vendorLength = uint32_t(good[comment + 7]) | uint32_t(good[comment + 8]) << 8;

    struct Mutation {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> apply;
    };
    const Mutation mutations[] = {
        {"no channels", [](std::vector<uint8_t>& b) { b[28 + 11] = 0; }},
        {"nine channels", [](std::vector<uint8_t>& b) { b[28 + 11] = 9; }},
        {"rate 0", [](std::vector<uint8_t>& b) { putLe32(b, 28 + 12, 0); }},
        {"block sizes reversed", [](std::vector<uint8_t>& b) { b[28 + 28] = 0x8B; }},
        {"vendor beyond the packet", [&](std::vector<uint8_t>& b) { putLe32(b, comment + 7, 0x70000000); }},
        {"comment count beyond the packet",
         [&](std::vector<uint8_t>& b) { putLe32(b, comment + 11 + vendorLength, 0x40000000); }},
        {"comment beyond the packet",
         [&](std::vector<uint8_t>& b) {
             // Declares a single comment, so that the count is believable and only its length of
             // 65536 bytes runs past the packet.
             putLe32(b, comment + 11 + vendorLength, 1);
             putLe32(b, comment + 15 + vendorLength, 0x10000);
         }},
        {"cut in the comment header", [&](std::vector<uint8_t>& b) { b.resize(comment + 12); }},
        {"first page not a stream start", [](std::vector<uint8_t>& b) { b[5] = 0; }},
    };
    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.what);
        // A fresh copy for each row, so that only one thing is wrong at a time.
        std::vector<uint8_t> bytes = good;
        m.apply(bytes);
        EXPECT_FALSE(qvinternal::checkVorbisHeaders(bytes.data(), bytes.size()));
        EXPECT_FALSE(decodes(bytes));
    }
    EXPECT_FALSE(qvinternal::checkVorbisHeaders(nullptr, 0));
}

TEST(OggVorbisHeaders, ShippedSoundsPassTheCheckAndDecode)
{
    int count = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(VH_RESOURCE_DIR) + "/sounds")) {
        if (entry.path().extension() != ".ogg") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        EXPECT_TRUE(qvinternal::checkVorbisHeaders(bytes.data(), bytes.size()));
        EXPECT_TRUE(decodes(bytes));
        ++count;
    }
    // Without this the test would pass even if the directory held no .ogg file.
    EXPECT_GT(count, 0);
}
