#include "platform/audio/OggVorbisInput.h"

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

} // namespace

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
    if (!data || size <= 0) {
        return -1;
    }
    return stb_vorbis_decode_memory(data, size, channels, sampleRate, pcm);
}

stb_vorbis* openVorbisDecoder(const qvutil::FilePath& path, int totalLength)
{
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
    return stb_vorbis_open_file_section(reinterpret_cast<FILE*>(file), 1, &error, nullptr,
                                        unsigned(std::max(totalLength, 0)));
}

void closeVorbisDecoder(stb_vorbis* decoder)
{
    if (decoder) {
        stb_vorbis_close(decoder);
    }
}

int readVorbisSamples(stb_vorbis* decoder, int channels, short* block, int maxSamples)
{
    if (!decoder || !block || maxSamples <= 0 || channels <= 0) {
        return 0;
    }
    return stb_vorbis_get_samples_short_interleaved(decoder, channels, block, maxSamples);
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
