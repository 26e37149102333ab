#include "platform/audio/OggVorbisInput.h"

#include <algorithm>
#include <alloca.h>
#include <assert.h>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <malloc.h>
#include <math.h>
#include <mutex>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

// stb_vorbis reads files through the C stdio calls. Its file-source decoder is pointed at one of
// these records instead of a FILE, and the stdio calls it makes are routed to the functions below,
// which read through the file layer. The records are passed around as FILE* but never touched by
// the real stdio.
namespace {

struct VorbisStreamFile {
    qvutil::FilePath path;
    qvutil::InputStreamHandle* handle = nullptr;
    long position = 0;
    long totalLength = 0;
};

VorbisStreamFile* streamOf(FILE* file)
{
    return reinterpret_cast<VorbisStreamFile*>(file);
}

bool streamOpen(const VorbisStreamFile* file)
{
    return file->handle && file->handle->isOpen();
}

int vhVorbisGetc(FILE* file)
{
    VorbisStreamFile* f = streamOf(file);
    unsigned char byte = 0;
    if (!streamOpen(f) || !(*f->handle)->read(&byte, 1)) {
        return EOF;
    }
    ++f->position;
    return byte;
}

size_t vhVorbisRead(void* data, size_t size, size_t count, FILE* file)
{
    VorbisStreamFile* f = streamOf(file);
    size_t bytes = size * count;
    if (bytes == 0) {
        return count;
    }
    if (bytes > size_t(INT_MAX) || !streamOpen(f) || !(*f->handle)->read(data, int(bytes))) {
        return 0;
    }
    f->position += long(bytes);
    return count;
}

// A forward seek skips on the open stream; any other seek reopens the file and skips from its
// start. Seeks always succeed; reads past the end then fail.
int vhVorbisSeek(FILE* file, long offset, int whence)
{
    VorbisStreamFile* f = streamOf(file);
    long target = whence == SEEK_END ? f->totalLength + offset : offset;
    if (whence == SEEK_CUR) {
        target = f->position + offset;
    }
    if (target < 0) {
        target = 0;
    }
    if (streamOpen(f) && target >= f->position) {
        if (target > f->position) {
            (*f->handle)->skip(int(std::min<long>(target - f->position, INT_MAX)));
        }
        f->position = target;
        return 0;
    }
    if (f->handle) {
        if (f->handle->isOpen()) {
            (*f->handle)->close();
        }
        delete f->handle;
        f->handle = nullptr;
    }
    f->handle = f->path.openInputStreamHandle();
    if (streamOpen(f) && target > 0) {
        (*f->handle)->skip(int(std::min<long>(target, INT_MAX)));
    }
    f->position = target;
    return 0;
}

long vhVorbisTell(FILE* file)
{
    return streamOf(file)->position;
}

int vhVorbisClose(FILE* file)
{
    VorbisStreamFile* f = streamOf(file);
    if (f->handle) {
        if (f->handle->isOpen()) {
            (*f->handle)->close();
        }
        delete f->handle;
    }
    delete f;
    return 0;
}

// The decoder is never opened by file name here; fopen stays unavailable to it.
FILE* vhVorbisOpen(const char*, const char*)
{
    return nullptr;
}

} // namespace

#define fgetc vhVorbisGetc
#define fread vhVorbisRead
#define fseek vhVorbisSeek
#define ftell vhVorbisTell
#define fclose vhVorbisClose
#define fopen vhVorbisOpen

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wunused-variable"
#include <stb_vorbis.h>
#pragma GCC diagnostic pop

#undef fgetc
#undef fread
#undef fseek
#undef ftell
#undef fclose
#undef fopen

namespace qvinternal {

namespace {

constexpr int kHeadBytes = 1024;
constexpr int kTailBytes = 65536;
constexpr unsigned int kTailThreshold = 66560;

// Limits of the files the decoder is given. The comment and setup headers may use 64 KB each of
// the first kVorbisHeadBytes of the file; the decoder works in kVorbisMemoryBytes; a preloaded
// sound decodes to at most kMaxDecodedSamples samples (64 MB; over six minutes of stereo at
// 44.1 kHz).
constexpr unsigned kMaxVorbisChannels = 8;
constexpr uint32_t kMinVorbisRate = 1000;
constexpr uint32_t kMaxVorbisRate = 192000;
constexpr size_t kMaxCommentHeaderBytes = 64 * 1024;
constexpr size_t kMaxSetupHeaderBytes = 64 * 1024;
constexpr size_t kVorbisHeadBytes = 160 * 1024;
constexpr size_t kVorbisMemoryBytes = 2 * 1024 * 1024;
constexpr size_t kMaxDecodedSamples = size_t(1) << 25;

uint32_t readLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t readLe64(const unsigned char* p)
{
    return uint64_t(readLe32(p)) | (uint64_t(readLe32(p + 4)) << 32);
}

// Walks the data backwards for the last page of the stream; see probeOggVorbis.
int lengthFromTail(const unsigned char* data, int size)
{
    // A page header is 27 bytes; the granule position sits at offset 6.
    for (int i = size - 27; i >= 0; --i) {
        if (std::memcmp(data + i, "OggS", 4) != 0) {
            continue;
        }
        if (data[i + 4] != 0) {
            return 0;
        }
        if ((data[i + 5] & 4) == 0) {
            continue;
        }
        uint64_t granule = readLe64(data + i + 6);
        if (granule == ~uint64_t(0)) {
            return 0;
        }
        if ((granule >> 32) == 0) {
            return int(uint32_t(granule));
        }
        return -2;
    }
    return 0;
}

// The Ogg pages at the start of a file, reassembled into the stream's first packets.
class OggPacketReader {
public:
    OggPacketReader(const unsigned char* data, size_t size) : data(data), size(size) {}

    // The next packet of the first logical stream; false when the pages are broken, end before
    // the packet does, or the packet grows beyond maxBytes.
    bool next(std::vector<unsigned char>* packet, size_t maxBytes)
    {
        packet->clear();
        for (;;) {
            if (segment == segmentCount && !nextPage()) {
                return false;
            }
            while (segment < segmentCount) {
                const unsigned lacing = data[pageStart + 27 + segment];
                ++segment;
                if (bodyOffset + lacing > size || packet->size() + lacing > maxBytes) {
                    return false;
                }
                packet->insert(packet->end(), data + bodyOffset, data + bodyOffset + lacing);
                bodyOffset += lacing;
                if (lacing < 255) {
                    return true;
                }
            }
        }
    }

    bool firstPageBeginsStream() const { return firstFlags & 2; }

private:
    bool nextPage()
    {
        const size_t at = pageCount == 0 ? 0 : bodyEnd;
        if (at + 27 > size || std::memcmp(data + at, "OggS", 4) != 0 || data[at + 4] != 0) {
            return false;
        }
        const uint32_t pageSerial = readLe32(data + at + 14);
        if (pageCount == 0) {
            serial = pageSerial;
            firstFlags = data[at + 5];
        } else if (pageSerial != serial) {
            return false;
        }
        segmentCount = data[at + 26];
        if (at + 27 + segmentCount > size) {
            return false;
        }
        size_t bodyLength = 0;
        for (unsigned i = 0; i < segmentCount; ++i) {
            bodyLength += data[at + 27 + i];
        }
        pageStart = at;
        bodyOffset = at + 27 + segmentCount;
        bodyEnd = bodyOffset + bodyLength;
        segment = 0;
        ++pageCount;
        return bodyEnd <= size;
    }

    const unsigned char* data;
    size_t size;
    size_t pageStart = 0;
    size_t bodyOffset = 0;
    size_t bodyEnd = 0;
    unsigned segment = 0;
    unsigned segmentCount = 0;
    unsigned pageCount = 0;
    uint32_t serial = 0;
    unsigned firstFlags = 0;
};

// Whether the identification header is one the decoder can work with.
bool identificationHeaderValid(const std::vector<unsigned char>& p)
{
    if (p.size() != 30 || p[0] != 1 || std::memcmp(p.data() + 1, "vorbis", 6) != 0 ||
        readLe32(p.data() + 7) != 0) {
        return false;
    }
    const unsigned channels = p[11];
    const uint32_t rate = readLe32(p.data() + 12);
    const unsigned shortBlock = p[28] & 15;
    const unsigned longBlock = p[28] >> 4;
    return channels >= 1 && channels <= kMaxVorbisChannels && rate >= kMinVorbisRate &&
           rate <= kMaxVorbisRate && shortBlock >= 6 && shortBlock <= longBlock && longBlock <= 13 &&
           (p[29] & 1) != 0;
}

// Whether the vendor text and every comment of the comment header lie inside the packet.
bool commentHeaderValid(const std::vector<unsigned char>& p)
{
    if (p.size() < 7 + 8 || p[0] != 3 || std::memcmp(p.data() + 1, "vorbis", 6) != 0) {
        return false;
    }
    size_t at = 7;
    const uint64_t vendorLength = readLe32(p.data() + at);
    at += 4;
    if (vendorLength > p.size() - at - 4) {
        return false;
    }
    at += size_t(vendorLength);
    const uint64_t count = readLe32(p.data() + at);
    at += 4;
    if (count > (p.size() - at) / 4) {
        return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
        if (p.size() - at < 4) {
            return false;
        }
        const uint64_t length = readLe32(p.data() + at);
        at += 4;
        if (length > p.size() - at) {
            return false;
        }
        at += size_t(length);
    }
    return true;
}

// Reads the bits of a Vorbis packet, least significant first.
class PacketBits {
public:
    explicit PacketBits(const std::vector<unsigned char>& packet) : packet(packet) {}

    // False once the packet is exhausted; the value is then 0.
    bool read(int count, uint32_t* value)
    {
        *value = 0;
        if (count < 0 || count > 32 || remaining() < uint64_t(count)) {
            position = uint64_t(packet.size()) * 8;
            return false;
        }
        for (int i = 0; i < count; ++i) {
            const uint32_t bit = (packet[size_t(position >> 3)] >> (position & 7)) & 1u;
            *value |= bit << i;
            ++position;
        }
        return true;
    }
    bool skip(uint64_t count)
    {
        if (remaining() < count) {
            return false;
        }
        position += count;
        return true;
    }
    uint64_t remaining() const { return uint64_t(packet.size()) * 8 - position; }

private:
    const std::vector<unsigned char>& packet;
    uint64_t position = 0;
};

int bitsToHold(uint32_t value)
{
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// The number of values of a type-1 lookup table: the largest r with r^dimensions <= entries.
// False when (r + 2)^dimensions does not fit an int: the decoder computes these powers in floats
// converted to int, which is undefined beyond that.
bool lookupOneValues(uint32_t entries, uint32_t dimensions, uint64_t* values)
{
    auto power = [dimensions](uint64_t base, uint64_t limit) {
        uint64_t result = 1;
        for (uint32_t i = 0; i < dimensions; ++i) {
            result *= base;
            if (result > limit) {
                return limit + 1;
            }
        }
        return result;
    };
    uint64_t r = uint64_t(std::floor(std::pow(double(entries), 1.0 / double(dimensions))));
    while (r > 0 && power(r, entries) > entries) {
        --r;
    }
    while (power(r + 1, entries) <= entries) {
        ++r;
    }
    *values = r;
    return power(r + 2, uint64_t(INT_MAX)) <= uint64_t(INT_MAX);
}

// Walks the codebooks at the start of the setup header. A codebook whose sizes do not fit the
// packet or whose lookup table the decoder would compute with undefined arithmetic refuses the
// file; the rest of the header is left to the decoder.
bool setupHeaderCodebooksValid(const std::vector<unsigned char>& p)
{
    if (p.size() < 8 || p[0] != 5 || std::memcmp(p.data() + 1, "vorbis", 6) != 0) {
        return false;
    }
    PacketBits bits(p);
    uint32_t value = 0;
    bits.skip(7 * 8);
    if (!bits.read(8, &value)) {
        return false;
    }
    const uint32_t codebooks = value + 1;
    for (uint32_t book = 0; book < codebooks; ++book) {
        uint32_t sync = 0;
        uint32_t dimensions = 0;
        uint32_t entries = 0;
        uint32_t ordered = 0;
        if (!bits.read(24, &sync) || sync != 0x564342 || !bits.read(16, &dimensions) ||
            !bits.read(24, &entries) || !bits.read(1, &ordered)) {
            return false;
        }
        if (dimensions == 0 || entries == 0) {
            return false;
        }
        if (!ordered) {
            uint32_t sparse = 0;
            if (!bits.read(1, &sparse)) {
                return false;
            }
            for (uint32_t entry = 0; entry < entries; ++entry) {
                uint32_t used = 1;
                if ((sparse && !bits.read(1, &used)) || (used && !bits.skip(5))) {
                    return false;
                }
            }
        } else {
            uint32_t length = 0;
            if (!bits.read(5, &length)) {
                return false;
            }
            uint32_t entry = 0;
            while (entry < entries) {
                uint32_t number = 0;
                if (!bits.read(bitsToHold(entries - entry), &number) || number > entries - entry) {
                    return false;
                }
                entry += number;
                if (++length > 32) {
                    return false;
                }
            }
        }
        uint32_t lookupType = 0;
        if (!bits.read(4, &lookupType) || lookupType > 2) {
            return false;
        }
        if (lookupType == 0) {
            continue;
        }
        uint32_t valueBits = 0;
        if (!bits.skip(64) || !bits.read(4, &valueBits) || !bits.skip(1)) {
            return false;
        }
        uint64_t values = 0;
        if (lookupType == 1) {
            if (!lookupOneValues(entries, dimensions, &values)) {
                return false;
            }
        } else {
            values = uint64_t(entries) * dimensions;
        }
        if (values > uint64_t(INT_MAX) || values * (valueBits + 1) > bits.remaining() ||
            !bits.skip(values * (valueBits + 1))) {
            return false;
        }
    }
    return true;
}

// One decoded sample as 16 bits, rounded to nearest and clamped; NaN becomes silence.
short toSample(float value)
{
    const float scaled = value * 32768.0f;
    if (!(scaled == scaled)) {
        return 0;
    }
    if (scaled >= 32767.0f) {
        return 32767;
    }
    if (scaled <= -32768.0f) {
        return -32768;
    }
    return short(std::nearbyint(scaled));
}

// The blocks of decoders that closed, kept for the next decoders instead of being freed: a block
// of 2 MB mapped for every decoder and unmapped at its end (and, under the sanitizers, poisoned
// and quarantined each time) cost more than decoding a short sound. At most kKeptBlocks are kept,
// as many as the players stream at once; they live to the end of the process.
constexpr std::size_t kKeptBlocks = 4;

struct BlockPool {
    std::mutex mutex;
    std::vector<char*> blocks;
};

BlockPool& blockPool()
{
    static BlockPool* pool = new BlockPool();
    return *pool;
}

char* takeBlock()
{
    BlockPool& pool = blockPool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.blocks.empty()) {
            char* block = pool.blocks.back();
            pool.blocks.pop_back();
            return block;
        }
    }
    return static_cast<char*>(std::malloc(kVorbisMemoryBytes));
}

void giveBlock(char* block)
{
    if (!block) {
        return;
    }
    BlockPool& pool = blockPool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (pool.blocks.size() < kKeptBlocks) {
            pool.blocks.push_back(block);
            return;
        }
    }
    std::free(block);
}

// The decoder's working memory, from one block of fixed size: a file whose headers ask for more
// is refused instead of making the decoder allocate without bound. The decoder frees nothing
// inside the block, so its error paths cannot free twice or leak either.
struct VorbisMemory {
    VorbisMemory() : buffer(takeBlock()) {}
    ~VorbisMemory() { giveBlock(buffer); }
    VorbisMemory(const VorbisMemory&) = delete;
    VorbisMemory& operator=(const VorbisMemory&) = delete;

    stb_vorbis_alloc alloc() const { return stb_vorbis_alloc{buffer, buffer ? int(kVorbisMemoryBytes) : 0}; }
    // Hands the block to its decoder, which frees it on closing.
    char* release()
    {
        char* b = buffer;
        buffer = nullptr;
        return b;
    }

    char* buffer;
};

} // namespace

bool checkVorbisHeaders(const unsigned char* data, size_t size)
{
    if (!data) {
        return false;
    }
    OggPacketReader reader(data, size);
    std::vector<unsigned char> packet;
    if (!reader.next(&packet, 30) || !reader.firstPageBeginsStream() || !identificationHeaderValid(packet)) {
        return false;
    }
    return reader.next(&packet, kMaxCommentHeaderBytes) && commentHeaderValid(packet) &&
           reader.next(&packet, kMaxSetupHeaderBytes) && setupHeaderCodebooksValid(packet);
}

bool probeOggVorbis(const qvutil::FilePath& path, int* channels, int* sampleRate, int* length)
{
    *channels = 0;
    *sampleRate = 0;
    *length = 0;
    qvutil::InputStreamHandle stream = path.openInputStream();
    const unsigned int size = path.getSize();

    // A short read leaves the rest of the buffer zero, which never passes the checks below.
    std::vector<unsigned char> head(kHeadBytes, 0);
    int headValid = 0;
    if (stream.isOpen()) {
        stream->read(head.data(), kHeadBytes);
        headValid = int(std::min<unsigned int>(size, kHeadBytes));
    }

    const unsigned char* h = head.data();
    bool isOgg = headValid >= 27 && std::memcmp(h, "OggS", 4) == 0 && h[4] == 0 && h[5] == 2;
    int packet = isOgg ? 27 + h[26] : 0;
    isOgg = isOgg && packet + 16 <= kHeadBytes && h[packet] == 1 &&
            std::memcmp(h + packet + 1, "vorbis", 6) == 0 && readLe32(h + packet + 7) == 0;
    if (!isOgg) {
        if (stream) {
            stream->close();
        }
        return false;
    }
    *channels = h[packet + 11];
    *sampleRate = int(readLe32(h + packet + 12));

    std::vector<unsigned char> tail(kTailBytes, 0);
    int tailValid = 0;
    if (size > kTailThreshold && stream.isOpen()) {
        stream->skip(int(size - kTailThreshold));
    }
    if (stream.isOpen()) {
        stream->read(tail.data(), kTailBytes);
        unsigned int before = size > kTailThreshold ? size - kTailBytes : kHeadBytes;
        tailValid = size > before ? int(std::min<unsigned int>(size - before, kTailBytes)) : 0;
    }
    if (tailValid > 0) {
        *length = lengthFromTail(tail.data(), tailValid);
    } else {
        // A file that fits into the first 1024 bytes has its last page there.
        *length = lengthFromTail(head.data(), headValid);
    }
    stream.reset();
    return true;
}

int decodeVorbisMemory(const unsigned char* data, int size, int* channels, int* sampleRate, short** pcm)
{
    *pcm = nullptr;
    if (!data || size <= 0 || !checkVorbisHeaders(data, size_t(size))) {
        return -1;
    }
    VorbisMemory memory;
    const stb_vorbis_alloc alloc = memory.alloc();
    if (!alloc.alloc_buffer) {
        return -1;
    }
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_memory(data, size, &error, &alloc);
    if (!decoder) {
        return -1;
    }
    const int ch = decoder->channels;
    *channels = ch;
    *sampleRate = int(decoder->sample_rate);
    // Grown as the decoder delivers, up to kMaxDecodedSamples.
    std::vector<short> samples(size_t(ch) * 4096);
    size_t frames = 0;
    bool tooLong = false;
    for (;;) {
        float** channelData = nullptr;
        const int n = stb_vorbis_get_frame_float(decoder, nullptr, &channelData);
        if (n <= 0) {
            break;
        }
        if ((frames + size_t(n)) * ch > kMaxDecodedSamples) {
            tooLong = true;
            break;
        }
        while (samples.size() < (frames + size_t(n)) * ch) {
            samples.resize(samples.size() * 2);
        }
        short* out = samples.data() + frames * ch;
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < ch; ++c) {
                *out++ = toSample(channelData[c][i]);
            }
        }
        frames += size_t(n);
    }
    stb_vorbis_close(decoder);
    if (tooLong || frames == 0) {
        return tooLong ? -1 : 0;
    }
    *pcm = static_cast<short*>(std::malloc(frames * ch * sizeof(short)));
    if (!*pcm) {
        return -1;
    }
    std::memcpy(*pcm, samples.data(), frames * ch * sizeof(short));
    return int(frames);
}

stb_vorbis* openVorbisDecoder(const qvutil::FilePath& path, int totalLength)
{
    // The headers are checked from the first bytes of the file before the decoder sees them.
    {
        std::vector<unsigned char> head(size_t(std::clamp(totalLength, 0, int(kVorbisHeadBytes))));
        qvutil::InputStreamHandle stream = path.openInputStream();
        if (head.empty() || !stream.isOpen() || !stream->read(head.data(), int(head.size()))) {
            return nullptr;
        }
        if (!checkVorbisHeaders(head.data(), head.size())) {
            return nullptr;
        }
    }
    VorbisMemory memory;
    const stb_vorbis_alloc alloc = memory.alloc();
    if (!alloc.alloc_buffer) {
        return nullptr;
    }
    auto* file = new VorbisStreamFile();
    file->path = path;
    file->handle = path.openInputStreamHandle();
    file->totalLength = totalLength;
    if (!streamOpen(file)) {
        vhVorbisClose(reinterpret_cast<FILE*>(file));
        return nullptr;
    }
    int error = 0;
    // With the close flag set the decoder closes the record on every failure and at its end.
    stb_vorbis* decoder = stb_vorbis_open_file_section(reinterpret_cast<FILE*>(file), 1, &error, &alloc,
                                                       unsigned(std::max(totalLength, 0)));
    if (decoder) {
        memory.release();
    }
    return decoder;
}

void closeVorbisDecoder(stb_vorbis* decoder)
{
    if (decoder) {
        // The decoder lives inside its memory block: take the block before closing.
        char* memory = static_cast<char*>(decoder->alloc.alloc_buffer);
        stb_vorbis_close(decoder);
        giveBlock(memory);
    }
}

int readVorbisSamples(stb_vorbis* decoder, int channels, short* block, int maxSamples)
{
    if (!decoder || !block || maxSamples <= 0 || channels <= 0) {
        return 0;
    }
    // Decoded as floats and converted here: the decoder's own conversion overflows on the
    // out-of-range values a damaged file decodes to.
    std::vector<float> decoded(static_cast<size_t>(maxSamples));
    const int frames =
        stb_vorbis_get_samples_float_interleaved(decoder, channels, decoded.data(), maxSamples);
    for (int i = 0; i < frames * channels; ++i) {
        block[i] = toSample(decoded[size_t(i)]);
    }
    return frames;
}

int vorbisSampleOffset(stb_vorbis* decoder)
{
    return decoder ? stb_vorbis_get_sample_offset(decoder) : -1;
}

bool rewindVorbisDecoder(stb_vorbis* decoder)
{
    return decoder && stb_vorbis_seek_start(decoder) != 0;
}

} // namespace qvinternal
