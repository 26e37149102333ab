#include "platform/chunks/DataChunk.h"

#include "platform/chunks/GameExceptions.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace game {

namespace {

constexpr std::uint32_t kCheckSeed = 0xEDB88320u;
constexpr std::size_t kHeaderSize = 9;
constexpr std::size_t kCheckSize = 4;
static_assert(MaxChunkFileBytes ==
              sizeof(DataChunk::Magic) + kHeaderSize + MaxInflatedBytes + kCheckSize + MaxTrailingBytes);
// Real trees are a few levels deep; a hostile file could nest containers until the decoder's
// stack runs out.
constexpr int kMaxDepth = 256;
// Streams are read in steps of this size, so a huge length read from a damaged stream costs only
// the bytes that actually arrive.
constexpr std::size_t kReadStep = std::size_t(1) << 20;

detail::Compressor s_compressor = nullptr;
std::size_t s_inflateLimit = MaxInflatedBytes;

std::uint32_t checkValue(const std::string& bytes)
{
    // crc32 answers 0 for a null buffer, so an empty payload still passes a real pointer.
    static const unsigned char none = 0;
    const auto* data = bytes.empty() ? &none : reinterpret_cast<const unsigned char*>(bytes.data());
    return static_cast<std::uint32_t>(crc32(kCheckSeed, data, static_cast<uInt>(bytes.size())));
}

void appendLE(std::string& out, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::uint32_t readLE(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    }
    return value;
}

enum class InflateResult {
    Ok,
    Failed,
    TooLarge,
};

// One inflate stream per thread, made on first use and reset for every payload: a file holds
// many compressed chunks, and setting up zlib's state and window for each is most of the work
// for the small ones.
class InflateStream {
public:
    InflateStream() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~InflateStream()
    {
        if (m_ready) {
            inflateEnd(&m_stream);
        }
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // The stream, reset for a new payload; null when zlib could not be set up.
    z_stream* reset()
    {
        if (!m_ready || inflateReset(&m_stream) != Z_OK) {
            return nullptr;
        }
        return &m_stream;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

// The first output room: compressed game data grows a few times over, so a small payload gets a
// small buffer, which then doubles as needed.
std::size_t firstInflateCapacity(std::size_t inputSize, std::size_t limit)
{
    const std::size_t guess = std::max<std::size_t>(256, std::min<std::size_t>(inputSize, 65536) * 4);
    return std::min(guess, limit);
}

// Inflates `input` into `output`, allowing at most `limit` output bytes.
InflateResult inflateBounded(const std::string& input, std::string& output, std::size_t limit)
{
    static thread_local InflateStream inflater;
    z_stream* stream = inflater.reset();
    if (!stream) {
        return InflateResult::Failed;
    }
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream->avail_in = static_cast<uInt>(input.size());

    std::string result;
    std::size_t capacity = firstInflateCapacity(input.size(), limit);
    InflateResult outcome = InflateResult::Failed;
    for (;;) {
        if (result.size() == capacity) {
            if (capacity >= limit) {
                outcome = InflateResult::TooLarge;
                break;
            }
            capacity = std::min(capacity * 2, limit);
        }
        const std::size_t before = result.size();
        result.resize(std::min(capacity, limit));
        stream->next_out = reinterpret_cast<Bytef*>(&result[before]);
        stream->avail_out = static_cast<uInt>(result.size() - before);
        const int status = inflate(stream, Z_NO_FLUSH);
        result.resize(result.size() - stream->avail_out);
        if (status == Z_STREAM_END) {
            outcome = InflateResult::Ok;
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            break;
        }
        if (status == Z_BUF_ERROR && stream->avail_out != 0) {
            // No more input although the stream has not ended: truncated.
            break;
        }
        if (result.size() >= limit && stream->avail_out == 0) {
            // The output is full at the limit and zlib wants more room.
            outcome = InflateResult::TooLarge;
            break;
        }
    }
    if (outcome == InflateResult::Ok) {
        output = std::move(result);
    }
    return outcome;
}

// Decoding state shared along one tree: nesting depth and what may still be inflated.
struct DecodeContext {
    int depth = 0;
    std::size_t inflateBudget = s_inflateLimit;
    DataChunk::Reading reading = DataChunk::Reading::Lenient;
};

std::shared_ptr<DataChunk> buildChunk(const unsigned char* header, std::string stored,
                                      DecodeContext& context);

// Decodes one chunk at `*offset` within `bytes`, advancing the offset. Null when any length runs
// past the end.
std::shared_ptr<DataChunk> decodeAt(const unsigned char* bytes, std::size_t size, std::size_t* offset,
                                    DecodeContext& context)
{
    if (size - *offset < kHeaderSize) {
        return nullptr;
    }
    const unsigned char* header = bytes + *offset;
    const std::size_t length = readLE(header + 5, 4);
    const std::size_t remaining = size - *offset - kHeaderSize;
    if (length > remaining || remaining - length < kCheckSize) {
        return nullptr;
    }
    std::string stored(reinterpret_cast<const char*>(header + kHeaderSize), length);
    if (context.reading == DataChunk::Reading::Strict &&
        readLE(header + kHeaderSize + length, 4) != checkValue(stored)) {
        return nullptr;
    }
    *offset += kHeaderSize + length + kCheckSize;
    return buildChunk(header, std::move(stored), context);
}

std::shared_ptr<DataChunk> buildChunk(const unsigned char* header, std::string stored, DecodeContext& context)
{
    if (context.depth >= kMaxDepth) {
        return nullptr;
    }
    auto chunk = std::make_shared<DataChunk>(header[0], header[1],
                                             static_cast<std::uint16_t>(readLE(header + 2, 2)), header[4]);
    std::string payload = std::move(stored);
    if (chunk->getFlags() & DataChunk::FlagCompressed) {
        std::string inflated;
        switch (inflateBounded(payload, inflated, context.inflateBudget)) {
        case InflateResult::Ok:
            context.inflateBudget -= inflated.size();
            payload = std::move(inflated);
            break;
        case InflateResult::Failed:
            if (context.reading == DataChunk::Reading::Strict) {
                return nullptr;
            }
            // A damaged stream: the stored bytes stand as the payload.
            break;
        case InflateResult::TooLarge:
            return nullptr;
        }
    }

    if (chunk->getKind() == DataChunk::KindData) {
        chunk->getPayload().write(payload.data(), static_cast<std::streamsize>(payload.size()));
        chunk->getPayload().seekg(0);
    } else if (chunk->getKind() == DataChunk::KindContainer) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
        if (payload.size() < 2) {
            return nullptr;
        }
        const std::size_t count = readLE(bytes, 2);
        std::size_t offset = 2;
        ++context.depth;
        for (std::size_t i = 0; i < count; ++i) {
            auto child = decodeAt(bytes, payload.size(), &offset, context);
            if (!child) {
                return nullptr;
            }
            chunk->addChild(std::move(child));
        }
        --context.depth;
    }
    return chunk;
}

// Reads exactly `length` bytes from the stream, in steps, so that a wrong length cannot make
// the reader allocate memory the stream does not back.
bool readExactly(std::istream& in, std::size_t length, std::string& out)
{
    out.clear();
    while (out.size() < length) {
        const std::size_t step = std::min(kReadStep, length - out.size());
        const std::size_t before = out.size();
        out.resize(before + step);
        in.read(&out[before], static_cast<std::streamsize>(step));
        if (static_cast<std::size_t>(in.gcount()) != step) {
            return false;
        }
    }
    return true;
}

// Appends exactly `length` bytes of the file stream to `out`, in steps, for the same reason.
bool readStreamExactly(qvutil::IInputStream& in, std::size_t length, std::string& out)
{
    std::size_t left = length;
    while (left > 0) {
        const std::size_t step = std::min(kReadStep, left);
        const std::size_t before = out.size();
        out.resize(before + step);
        if (!in.read(&out[before], static_cast<int>(step))) {
            return false;
        }
        left -= step;
    }
    return true;
}

} // namespace

DataChunk::DataChunk() : m_payload(std::ios::in | std::ios::out | std::ios::binary) {}

DataChunk::DataChunk(int kind, std::uint8_t flags, std::uint16_t tag, std::uint8_t version)
    : m_kind(kind), m_flags(flags), m_tag(tag), m_version(version),
      m_payload(std::ios::in | std::ios::out | std::ios::binary)
{
}

DataChunk::~DataChunk() = default;

void DataChunk::putBytes(std::uint32_t bits, int count)
{
    char bytes[4];
    for (int i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    m_payload.write(bytes, count);
}

bool DataChunk::getBytes(std::uint32_t& bits, int count)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    m_payload.read(reinterpret_cast<char*>(bytes), count);
    if (m_payload.gcount() != count) {
        return false;
    }
    bits = readLE(bytes, count);
    return true;
}

void DataChunk::writeString(const std::string& text)
{
    if (text.size() > MaxStringLength) {
        throw ChunkLimitException("String too long for a save chunk: " + std::to_string(text.size()) +
                                  " bytes");
    }
    write16(static_cast<std::uint16_t>(text.size()));
    m_payload.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string DataChunk::readString()
{
    std::uint16_t length = 0;
    read16(length);
    std::string text(length, '\0');
    m_payload.read(text.data(), length);
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, m_payload.gcount())));
    return text;
}

std::size_t DataChunk::read(void* buffer, std::size_t length)
{
    m_payload.read(static_cast<char*>(buffer), static_cast<std::streamsize>(length));
    return static_cast<std::size_t>(std::max<std::streamsize>(0, m_payload.gcount()));
}

void DataChunk::addChild(std::shared_ptr<DataChunk> child)
{
    if (child) {
        m_children.push_back(std::move(child));
    }
}

std::string DataChunk::getData() const
{
    return m_payload.str();
}

std::string DataChunk::buildStoredPayload()
{
    std::string stored;
    if (m_kind == KindData) {
        m_payload.flush();
        stored = m_payload.str();
        m_payload.clear();
    } else if (m_kind == KindContainer) {
        if (m_children.size() > MaxChildren) {
            throw ChunkLimitException("Too many children in a save chunk: " +
                                      std::to_string(m_children.size()));
        }
        appendLE(stored, static_cast<std::uint32_t>(m_children.size()), 2);
        for (const auto& child : m_children) {
            stored += child->encode();
        }
    }

    if (m_flags & FlagCompressed) {
        std::string compressed;
        const detail::Compressor compress = s_compressor ? s_compressor : &compressBytes;
        if (compress(stored, compressed)) {
            stored = std::move(compressed);
        } else {
            m_flags = static_cast<std::uint8_t>(m_flags & ~FlagCompressed);
        }
    }
    return stored;
}

std::string DataChunk::encode()
{
    std::string stored = buildStoredPayload();
    std::string out;
    out.reserve(kHeaderSize + stored.size() + kCheckSize);
    appendLE(out, static_cast<std::uint8_t>(m_kind), 1);
    appendLE(out, m_flags, 1);
    appendLE(out, m_tag, 2);
    appendLE(out, m_version, 1);
    appendLE(out, static_cast<std::uint32_t>(stored.size()), 4);
    out += stored;
    appendLE(out, checkValue(stored), 4);
    return out;
}

void DataChunk::writeTo(std::ostream& out)
{
    const std::string bytes = encode();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
}

std::shared_ptr<DataChunk> DataChunk::readFrom(std::istream& in)
{
    unsigned char header[kHeaderSize];
    in.read(reinterpret_cast<char*>(header), kHeaderSize);
    if (in.gcount() != static_cast<std::streamsize>(kHeaderSize)) {
        return nullptr;
    }
    std::string stored;
    std::string check;
    if (!readExactly(in, readLE(header + 5, 4), stored) || !readExactly(in, kCheckSize, check)) {
        return nullptr;
    }
    DecodeContext context;
    return buildChunk(header, std::move(stored), context);
}

std::shared_ptr<DataChunk> DataChunk::decode(const char* bytes, std::size_t size, Reading reading)
{
    if (!bytes) {
        return nullptr;
    }
    std::size_t offset = 0;
    DecodeContext context;
    context.reading = reading;
    return decodeAt(reinterpret_cast<const unsigned char*>(bytes), size, &offset, context);
}

bool DataChunk::isChunkFile(const qvutil::FilePath& path)
{
    if (!path.exists()) {
        return false;
    }
    qvutil::InputStreamHandle in = path.openInputStream();
    if (!in.isOpen()) {
        return false;
    }
    char magic[4] = {0, 0, 0, 0};
    const bool complete = in->read(magic, 4);
    in->close();
    return complete && std::equal(magic, magic + 4, Magic);
}

std::shared_ptr<DataChunk> DataChunk::readFile(const qvutil::FilePath& path, Reading reading)
{
    if (!path.exists()) {
        return nullptr;
    }
    qvutil::InputStreamHandle in = path.openInputStream();
    if (!in.isOpen()) {
        return nullptr;
    }
    // Only what the root chunk's header names is read: the magic, the header, the stored
    // payload and its check value. A length past what one decode may inflate is damage.
    unsigned char head[sizeof(Magic) + kHeaderSize];
    if (!in->read(head, static_cast<int>(sizeof(head))) ||
        !std::equal(head, head + sizeof(Magic), reinterpret_cast<const unsigned char*>(Magic))) {
        return nullptr;
    }
    const std::size_t length = readLE(head + sizeof(Magic) + 5, 4);
    if (length > s_inflateLimit) {
        return nullptr;
    }
    std::string bytes(reinterpret_cast<const char*>(head + sizeof(Magic)), kHeaderSize);
    if (!readStreamExactly(*in.get(), length + kCheckSize, bytes)) {
        return nullptr;
    }
    // The writer writes nothing after the root chunk. A few stray bytes there are ignored; a
    // file much longer than its chunk (padded, or two files run together) is damaged.
    qvutil::DataBuffer rest;
    const bool restRead = in->readAll(&rest, static_cast<int>(MaxTrailingBytes) + 1);
    const bool padded = restRead && rest.size > static_cast<int>(MaxTrailingBytes);
    qvutil::freeBuffer(rest);
    if (padded) {
        return nullptr;
    }
    return decode(bytes.data(), bytes.size(), reading);
}

void DataChunk::writeFile(const qvutil::FilePath& path)
{
    const std::string bytes = encode();

    qvutil::OutputStreamHandle out = path.openOutputStream();
    if (!out.isOpen()) {
        throw FailedToWriteFileException(path, out.getError(), out.getErrorNumber());
    }
    out->write(Magic, 4);
    if (!out.isOpen()) {
        throw FailedToWriteFileException(path, out.getError(), out.getErrorNumber());
    }
    if (!bytes.empty()) {
        out->write(bytes.data(), static_cast<int>(bytes.size()));
    }
    if (!out.isOpen()) {
        throw FailedToWriteFileException(path, out.getError(), out.getErrorNumber());
    }
    out->close();
    // The last buffered bytes reach the disk only when the stream closes: a full disk refuses
    // them there and the file ends short, and a network file system's write-back or a quota may
    // report an error there with the whole length on the disk. Either way the file is not saved.
    if (out.hasFailed() || path.getSize() != static_cast<unsigned int>(sizeof(Magic) + bytes.size())) {
        throw FailedToWriteFileException(path, out.getError(), out.getErrorNumber());
    }
}

std::shared_ptr<DataChunk> readChunkFile(const qvutil::FilePath& path)
{
    return DataChunk::readFile(path);
}

std::shared_ptr<DataChunk> readChunkFileStrict(const qvutil::FilePath& path)
{
    return DataChunk::readFile(path, DataChunk::Reading::Strict);
}

void writeChunkFile(DataChunk& chunk, const qvutil::FilePath& path)
{
    chunk.writeFile(path);
}

bool compressBytes(const std::string& input, std::string& output)
{
    uLongf length = compressBound(static_cast<uLong>(input.size()));
    std::string buffer(length, '\0');
    const int status =
        compress(reinterpret_cast<Bytef*>(buffer.data()), &length,
                 reinterpret_cast<const Bytef*>(input.data()), static_cast<uLong>(input.size()));
    if (status != Z_OK) {
        return false;
    }
    buffer.resize(length);
    output = std::move(buffer);
    return true;
}

bool uncompressBytes(const std::string& input, std::string& output)
{
    return inflateBounded(input, output, s_inflateLimit) == InflateResult::Ok;
}

namespace detail {

Compressor setCompressor(Compressor compressor)
{
    const Compressor previous = s_compressor;
    s_compressor = compressor;
    return previous;
}

std::size_t setInflateLimit(std::size_t limit)
{
    const std::size_t previous = s_inflateLimit;
    s_inflateLimit = limit;
    return previous;
}

} // namespace detail

} // namespace game
