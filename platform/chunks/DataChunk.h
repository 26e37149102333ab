// One tagged record of the chunked save format, the format of every file the game writes below
// the save root (the three files of a save game and the user profile). A data chunk carries a
// byte payload, a container an ordered list of child chunks. Chunk files are the magic "QVSV"
// followed by one encoded root chunk.
//
// Encoding of one chunk, little-endian: kind (1 byte), flags (1), tag (2), version (1), N (4),
// N stored payload bytes, then a check value (4): zlib's crc32 of the stored bytes, started at
// 0xEDB88320. The lenient read ignores the check value and keeps the stored bytes of a payload
// that does not inflate; the strict read refuses both. With flag bit 0 the stored payload
// is the zlib stream of the plain payload. A container's plain payload is a uint16 child count
// followed by the encoded children.
#pragma once

#include "platform/files/FilePath.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace game {

class DataChunk {
public:
    enum Kind : int {
        KindData = 0,
        KindContainer = 1,
    };
    // Flag bit 0: the stored payload is zlib-compressed.
    static constexpr std::uint8_t FlagCompressed = 1;

    // The four bytes every chunk file begins with.
    static constexpr char Magic[4] = {'Q', 'V', 'S', 'V'};

    // How a reader treats damage that still leaves a chunk of the right shape: the lenient read
    // ignores the check value and takes the stored bytes of a payload that does not inflate as
    // the payload; the strict read gives null for either.
    enum class Reading {
        Lenient,
        Strict,
    };

    // The largest string and the most children the 16-bit counts can describe.
    static constexpr std::size_t MaxStringLength = 0xFFFF;
    static constexpr std::size_t MaxChildren = 0xFFFF;

    DataChunk();
    DataChunk(int kind, std::uint8_t flags, std::uint16_t tag, std::uint8_t version);
    virtual ~DataChunk();

    DataChunk(const DataChunk&) = delete;
    DataChunk& operator=(const DataChunk&) = delete;

    int getKind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    std::uint8_t getFlags() const { return m_flags; }
    void setFlags(std::uint8_t flags) { m_flags = flags; }
    std::uint16_t getTag() const { return m_tag; }
    void setTag(std::uint16_t tag) { m_tag = tag; }
    std::uint8_t getVersion() const { return m_version; }
    void setVersion(std::uint8_t version) { m_version = version; }

    // Payload helpers: raw little-endian bytes, no padding. Reads and writes keep separate
    // positions, so a chunk filled by writes reads from its first byte. A read that runs past
    // the end leaves its variable unchanged.
    template <typename T> void write8(T value)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) == 1, "write8 takes a one-byte value");
        putBytes(static_cast<std::uint32_t>(static_cast<std::uint8_t>(value)), 1);
    }
    template <typename T> void write16(T value)
    {
        static_assert(std::is_integral_v<T>, "write16 takes an integer");
        putBytes(static_cast<std::uint16_t>(value), 2);
    }
    template <typename T> void write32(T value) { putBytes(toBits32(value), 4); }
    // A uint16 byte count, then the bytes. Throws ChunkLimitException for more than 65,535 bytes.
    void writeString(const std::string& text);

    template <typename T> void read8(T& value)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) == 1, "read8 fills a one-byte value");
        std::uint32_t bits = 0;
        if (getBytes(bits, 1)) {
            if constexpr (std::is_same_v<T, bool>) {
                value = bits != 0;
            } else {
                value = static_cast<T>(bits);
            }
        }
    }
    template <typename T> void read16(T& value)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) == 2, "read16 fills a two-byte value");
        std::uint32_t bits = 0;
        if (getBytes(bits, 2)) {
            value = static_cast<T>(static_cast<std::uint16_t>(bits));
        }
    }
    template <typename T> void read32(T& value)
    {
        static_assert(sizeof(T) == 4 && (std::is_integral_v<T> || std::is_same_v<T, float>),
                      "read32 fills a four-byte int, unsigned or float");
        std::uint32_t bits = 0;
        if (getBytes(bits, 4)) {
            if constexpr (std::is_same_v<T, float>) {
                std::memcpy(&value, &bits, 4);
            } else {
                value = static_cast<T>(bits);
            }
        }
    }
    std::string readString();
    // Reads up to `length` raw bytes; returns how many arrived.
    std::size_t read(void* buffer, std::size_t length);

    // Appends a child; the container shares ownership of it.
    void addChild(std::shared_ptr<DataChunk> child);
    // Children of a container in insertion order; empty for a data chunk.
    const std::vector<std::shared_ptr<DataChunk>>& getChildren() const { return m_children; }

    // The whole payload, from its first byte, whatever has been read.
    std::string getData() const;
    // The same, for text payloads such as the profile's key=value lines.
    std::string getPayloadText() const { return getData(); }

    // Direct access to the payload stream, for writers that stream text into it.
    std::stringstream& getPayload() { return m_payload; }

    // Encodes this chunk and its children into `out`, then flushes it. Throws
    // ChunkLimitException for a container with more than 65,535 children.
    void writeTo(std::ostream& out);
    // The encoded bytes of this chunk and its children.
    std::string encode();

    // Decodes one chunk from the stream; null when the bytes are truncated or describe more
    // than can be decoded safely.
    static std::shared_ptr<DataChunk> readFrom(std::istream& in);
    // Decodes one chunk from the start of `bytes`; trailing bytes are ignored. Null as above, and
    // for the strict read also for a chunk (or a child) whose check value does not match or
    // whose compressed payload does not inflate.
    static std::shared_ptr<DataChunk> decode(const char* bytes, std::size_t size,
                                             Reading reading = Reading::Lenient);

    // True when the file exists and begins with the magic.
    static bool isChunkFile(const qvutil::FilePath& path);
    // The root chunk of the file; null when the file is missing, empty, does not begin with the
    // magic, or cannot be decoded (see decode for the strict read). Only the bytes the root
    // chunk's header names are read: a root that stores more than MaxInflatedBytes, and a file
    // that goes on for more than MaxTrailingBytes after its root chunk, are damaged and null.
    static std::shared_ptr<DataChunk> readFile(const qvutil::FilePath& path,
                                               Reading reading = Reading::Lenient);
    // Writes the magic and this chunk as the root of a new file, replacing any existing one.
    // The tree is encoded before the file is opened, so a chunk that does not fit the format
    // leaves the old file alone. Throws FailedToWriteFileException when the file cannot be
    // written.
    void writeFile(const qvutil::FilePath& path);

private:
    template <typename T> static std::uint32_t toBits32(T value)
    {
        static_assert(sizeof(T) == 4 && (std::is_integral_v<T> || std::is_same_v<T, float>),
                      "write32 takes a four-byte int, unsigned or float");
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return bits;
    }
    // Appends the low `count` bytes of `bits`, least significant first.
    void putBytes(std::uint32_t bits, int count);
    // Reads `count` bytes, least significant first; false (and nothing stored) past the end.
    bool getBytes(std::uint32_t& bits, int count);
    std::string buildStoredPayload();

    int m_kind = KindData;
    std::uint8_t m_flags = 0;
    std::uint16_t m_tag = 0;
    std::uint8_t m_version = 0;
    mutable std::stringstream m_payload;
    std::vector<std::shared_ptr<DataChunk>> m_children;
};

// The root chunk of a chunk file, or null (see DataChunk::readFile).
std::shared_ptr<DataChunk> readChunkFile(const qvutil::FilePath& path);
// The same, but null also when any chunk's check value does not match or its compressed payload
// does not inflate: for readers that must tell a damaged file from a good one.
std::shared_ptr<DataChunk> readChunkFileStrict(const qvutil::FilePath& path);

// Writes `chunk` as a chunk file (see DataChunk::writeFile).
void writeChunkFile(DataChunk& chunk, const qvutil::FilePath& path);

// zlib `compress` (default level) of `input` into `output`; true on success.
bool compressBytes(const std::string& input, std::string& output);

// zlib inflate of `input` into `output`; true on success. Fails for a damaged stream and for
// one that would inflate beyond the limit (MaxInflatedBytes).
bool uncompressBytes(const std::string& input, std::string& output);

// The most bytes a chunk file may hold after its root chunk and still read. The writer writes
// none; a file much longer than its chunk was padded or damaged.
constexpr std::size_t MaxTrailingBytes = 4096;

// The most bytes one decode of a file may inflate in total. A damaged or hostile file cannot
// make the reader allocate beyond this; the largest real saves stay far below it.
constexpr std::size_t MaxInflatedBytes = std::size_t(256) << 20;

// The longest chunk file the reader takes: the magic, a root chunk's header (9 bytes) and check
// value (4) around a payload of the inflate limit, and the trailing bytes it ignores. A longer
// file is damaged whatever it holds.
constexpr std::size_t MaxChunkFileBytes =
    sizeof(DataChunk::Magic) + 9 + MaxInflatedBytes + 4 + MaxTrailingBytes;

namespace detail {
// Replaces the compressor used by the encoder (tests make compression fail with it); returns
// the previous one. Null restores compressBytes.
using Compressor = bool (*)(const std::string& input, std::string& output);
Compressor setCompressor(Compressor compressor);
// Replaces the inflate limit of one decode (tests use a small one); returns the previous limit.
std::size_t setInflateLimit(std::size_t limit);
} // namespace detail

} // namespace game
