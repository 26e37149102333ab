/*
 * Reads, checks and writes a save that consists of three chunk files in one folder: header, map
 * and data. readHeader takes in the header alone, with the name, time, map UUID and properties,
 * while loadData fetches the other two chunks. A failed read or check marks the save invalid with
 * a reason that names the file. save writes a new header each time, but the map and data only when
 * their chunks are in memory. createHeaderChunk and parseHeader describe the same byte layout and
 * must be changed together.
 */
#include "game/instance/SaveGame.h"

#include "platform/chunks/DataChunk.h"

#include <sys/stat.h>

#include <chrono>
#include <sstream>

namespace game {

namespace {

// Reads little-endian values from a payload and refuses to read past its end.
class PayloadReader {
public:
    // Only a reference is kept, so the string must outlive the reader; parseHeader holds the
    // payload in a local for that.
    explicit PayloadReader(const std::string& bytes) : m_bytes(bytes) {}

    // The offset moves only after a length check, so it cannot pass the size and the subtraction
    // cannot wrap.
    std::size_t left() const { return m_bytes.size() - m_offset; }

    bool readUnsigned(int count, std::uint64_t& value)
    {
        // On a short payload both the value and the offset stay as they were. The count may be 8
        // at most, the width of the result.
        if (left() < static_cast<std::size_t>(count)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < count; ++i) {
            // The first byte is the lowest: 34 12 in hex reads as 0x1234. The step through
            // unsigned char stops bytes from 0x80 up from being sign-extended over the higher
            // bits.
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_offset + i])) << (8 * i);
        }
        m_offset += static_cast<std::size_t>(count);
        return true;
    }

    bool readBytes(std::size_t count, std::string& out)
    {
        if (left() < count) {
            return false;
        }
        out.assign(m_bytes, m_offset, count);
        m_offset += count;
        return true;
    }

    std::string rest() const { return m_bytes.substr(m_offset); }

private:
    const std::string& m_bytes;
    std::size_t m_offset = 0;
};

std::string describe(const qvutil::FilePath& path)
{
    std::ostringstream out;
    out << path;
    return out.str();
}

bool isFilteredKey(const std::string& key)
{
    // The counts are the lengths of the prefixes with their dots, so a key such as "cameraman" is
    // not caught.
    return key.compare(0, 12, "achievement.") == 0 || key.compare(0, 7, "camera.") == 0;
}

bool fail(std::string* reason, const std::string& what)
{
    if (reason) {
        *reason = what;
    }
    // The result is false in every case, so a parser can record the reason and give up in one
    // return statement.
    return false;
}

std::int64_t systemClock()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Shared by all saves of the process; null means the system clock.
SaveGame::Clock s_clock = nullptr;

// A folder stands where a file of the save belongs.
bool isFolder(const qvutil::FilePath& path)
{
    return path.isValid() && path.getDirectory().getSubDirectory(path.getFileName()).exists();
}

// Why an entry of a save cannot be read as a file: missing, or a folder in its place.
std::string entryFault(const qvutil::FilePath& path)
{
    return describe(path) + (isFolder(path) ? ": not a file" : ": missing");
}

// Why a file that is there cannot be opened for reading, as the system says it (a file without
// the right to read it: "Permission denied"); empty when it opens.
std::string openFault(const qvutil::FilePath& path)
{
    const std::string error = path.openInputStream().getOpenError();
    return error.empty() ? error : describe(path) + ": cannot be read: " + error;
}

// When the file was last written, in seconds since 1970; 0 when it cannot be told.
std::int64_t writtenAt(const qvutil::FilePath& path)
{
    struct stat status {};
    const std::string native = path.isValid() ? path.getNativePath() : std::string();
    if (native.empty() || ::stat(native.c_str(), &status) != 0) {
        return 0;
    }
    return static_cast<std::int64_t>(status.st_mtime);
}

} // namespace

SaveGame::SaveGame() = default;

SaveGame::~SaveGame() = default;

std::shared_ptr<SaveGame> SaveGame::create(const qvutil::Directory& directory)
{
    auto saveGame = std::make_shared<SaveGame>();
    saveGame->m_directory = directory;
    return saveGame;
}

bool SaveGame::isSaveGameFolder(const qvutil::Directory& directory)
{
    // Only the presence of the three files is tested, not what is in them; validate looks further.
    return directory.getFile(SaveFileName).exists() && directory.getFile(DataFileName).exists() &&
           directory.getFile(MapFileName).exists();
}

void SaveGame::beforeSave() {}

bool SaveGame::readHeader()
{
    // Cleared before reading, so a failed read does not leave the properties of an earlier header
    // behind.
    m_properties.clear();
    const qvutil::FilePath path = getSavePath();
    std::string reason;
    const std::shared_ptr<DataChunk> chunk = readSaveFile(path, &reason);
    if (!chunk) {
        markInvalid(reason);
        return false;
    }
    SaveGameHeader header;
    if (!parseHeader(*chunk, header, &reason)) {
        // parseHeader knows only the chunk, so the path is added here; the reasons of readSaveFile
        // already name the file.
        markInvalid(describe(path) + ": " + reason);
        return false;
    }
    m_name = std::move(header.name);
    m_time = header.time;
    m_headerRead = true;
    m_properties = std::move(header.properties);
    clearInvalid();
    return true;
}

bool SaveGame::loadData()
{
    std::string reason;
    // A chunk already in memory is kept and not read again, so picking up changed files takes an
    // unload first.
    if (!m_mapChunk) {
        m_mapChunk = readSaveFile(getMapPath(), &reason);
    }
    if (!m_dataChunk) {
        std::string dataReason;
        m_dataChunk = readSaveFile(getDataPath(), &dataReason);
        // Both files are tried even when the first fails, but the map's reason wins when both do.
        if (reason.empty()) {
            reason = dataReason;
        }
    }
    if (!m_mapChunk || !m_dataChunk) {
        markInvalid(reason);
        return false;
    }
    return true;
}

bool SaveGame::remove()
{
    // Only a folder in the SaveData location may be deleted; for a save from any other location
    // this returns false and touches nothing.
    if (m_directory.getLocation() != qvutil::SaveData || !m_directory.exists()) {
        return false;
    }
    return m_directory.remove();
}

void SaveGame::unload()
{
    // Drops the map and data chunks, while the name, time and properties from the header stay.
    m_mapChunk.reset();
    m_dataChunk.reset();
    clearInvalid();
}

bool SaveGame::validate()
{
    for (const qvutil::FilePath& path : {getSavePath(), getMapPath(), getDataPath()}) {
        if (!DataChunk::isChunkFile(path)) {
            // A file that is no chunk file may just be impossible to open, so that is asked first.
            // The reason is then the system's words, "not a chunk file" or "missing", in that
            // order of choice.
            const std::string unreadable = path.exists() ? openFault(path) : std::string();
            markInvalid(!unreadable.empty()
                            ? unreadable
                            : describe(path) + (path.exists() ? ": not a chunk file" : ": missing"));
            return false;
        }
    }
    return true;
}

bool SaveGame::checkEntries()
{
    for (const qvutil::FilePath& path : {getSavePath(), getMapPath(), getDataPath()}) {
        // Lighter than validate: the files only have to be there, and none is tested for being a
        // chunk file.
        if (!path.exists()) {
            markInvalid(entryFault(path));
            return false;
        }
    }
    return true;
}

SaveGame::Clock SaveGame::setClock(Clock clock)
{
    // The former clock is returned so that the caller can put it back afterwards.
    const Clock previous = s_clock;
    s_clock = clock;
    return previous;
}

std::int64_t SaveGame::getSavedTime() const
{
    // The time in the header counts before file times, which also change when files are copied.
    if (m_headerRead) {
        return m_time;
    }
    std::int64_t newest = 0;
    for (const qvutil::FilePath& path : {getSavePath(), getMapPath(), getDataPath()}) {
        const std::int64_t written = writtenAt(path);
        // The cheap comparison comes first, so a file that could not raise the result is not
        // decoded. With the header written at 100, the map at 300 and the data at 200, the data
        // file is skipped and the answer is 300 if the map decodes. With no readable file it is 0.
        if (written > newest && readChunkFileStrict(path)) {
            newest = written;
        }
    }
    return newest;
}

void SaveGame::save()
{
    // The hook runs before anything is written, so changes it makes to the name, properties or
    // chunks go into this save.
    beforeSave();
    m_time = s_clock ? s_clock() : systemClock();
    createHeaderChunk(m_name, m_time, getMapUuid(), m_properties)->writeFile(getSavePath());
    // The name and time in memory now match the file, so getSavedTime can answer from m_time.
    m_headerRead = true;
    // A chunk that is not loaded is not written, so its file on disk stays as it is.
    if (m_mapChunk) {
        m_mapChunk->writeFile(getMapPath());
    }
    if (m_dataChunk) {
        m_dataChunk->writeFile(getDataPath());
    }
    clearInvalid();
}

std::shared_ptr<DataChunk> SaveGame::createHeaderChunk(const std::string& name, std::int64_t time,
                                                       const std::string& mapUuid,
                                                       const glimmerix::Properties& properties)
{
    auto chunk =
        std::make_shared<DataChunk>(DataChunk::KindData, DataChunk::FlagCompressed, HeaderTag, HeaderVersion);
    chunk->writeString(name);
    const auto bits = static_cast<std::uint64_t>(time);
    // The time goes out as two 32-bit halves, low half first, which parseHeader reads back as one
    // 8-byte value. A time of 0x100000002 is written as 2, then 1.
    chunk->write32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    chunk->write32(static_cast<std::uint32_t>(bits >> 32));
    chunk->write32(static_cast<std::uint32_t>(mapUuid.size()));
    chunk->getPayload().write(mapUuid.data(), static_cast<std::streamsize>(mapUuid.size()));
    // The properties carry no length of their own here, so they must come last: the parser takes
    // everything that is left.
    properties.write(chunk->getPayload());
    return chunk;
}

bool SaveGame::parseHeader(const DataChunk& chunk, SaveGameHeader& header, std::string* reason)
{
    if (chunk.getTag() != HeaderTag) {
        return fail(reason, "header chunk has tag " + std::to_string(chunk.getTag()) + ", not " +
                                std::to_string(HeaderTag));
    }
    if (chunk.getKind() != DataChunk::KindData) {
        return fail(reason, "header chunk is not a data chunk");
    }
    const int version = chunk.getVersion();
    if (version < OldestHeaderVersion || version > HeaderVersion) {
        return fail(reason, "unsupported header version " + std::to_string(version));
    }

    const std::string payload = chunk.getData();
    PayloadReader in(payload);
    // Everything is collected in a local and moved out at the end, so the caller's header is
    // unchanged when parsing fails.
    SaveGameHeader result;
    std::uint64_t length = 0;
    // The name is stored as a 2-byte length followed by that many bytes.
    if (!in.readUnsigned(2, length) || !in.readBytes(length, result.name)) {
        return fail(reason, "the name runs past the end of the header");
    }
    std::uint64_t time = 0;
    if (!in.readUnsigned(8, time)) {
        return fail(reason, "the time runs past the end of the header");
    }
    result.time = static_cast<std::int64_t>(time);
    // The layout grew with the version: below 2 there is only the name and time, from 2 on the map
    // UUID follows, and from 4 on the properties as well. A version 3 header is therefore read
    // like version 2.
    if (version >= 2) {
        std::string uuid;
        // The length comes from the file, so it is held against the bytes left before anything is
        // copied.
        if (!in.readUnsigned(4, length) || length > in.left() || !in.readBytes(length, uuid)) {
            return fail(reason, "the map UUID runs past the end of the header");
        }
        result.properties.set<std::string>("map.uuid", uuid);
    }
    if (version >= 4) {
        result.properties.parse(in.rest());
    }
    // The map UUID names the save's group folder: anything but a real UUID counts as absent.
    if (!isUuidV4(result.properties.getString("map.uuid"))) {
        result.properties.remove("map.uuid");
    }
    header = std::move(result);
    return true;
}

bool SaveGame::isUuidV4(const std::string& text)
{
    // In the pattern x stands for any hex digit and y for 8, 9, a or b; the dashes and the 4 must
    // match as they are. "123e4567-e89b-42d3-a456-426614174000" passes, but with "12d3" as the
    // third group it fails at the 4.
    static const char pattern[] = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    // The size of the array includes the closing zero, hence the 1 taken off; a text must have
    // exactly 36 characters.
    if (text.size() != sizeof(pattern) - 1) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (pattern[i]) {
        case 'x':
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
                return false;
            }
            break;
        case 'y':
            if (!(c == '8' || c == '9' || c == 'a' || c == 'b' || c == 'A' || c == 'B')) {
                return false;
            }
            break;
        default:
            if (c != pattern[i]) {
                return false;
            }
        }
    }
    return true;
}

void SaveGame::setProperties(const glimmerix::Properties& properties)
{
    // Replaces the whole set, so a "map.uuid" held before is gone unless the new properties bring
    // one.
    m_properties = properties;
    // The loop goes over the keys of the argument, so removing from m_properties does not disturb
    // it.
    for (const auto& key : properties.getKeys()) {
        if (isFilteredKey(key)) {
            m_properties.remove(key);
        }
    }
}

std::string SaveGame::getMapUuid() const
{
    return m_properties.getString("map.uuid");
}

qvutil::FilePath SaveGame::getEntryPath(const char* name) const
{
    // A folder that is not valid has the empty path, which would put the entries at the top of
    // the resource tree.
    return m_directory.isValid() ? m_directory.getFile(name) : qvutil::FilePath();
}

void SaveGame::markInvalid(const std::string& reason)
{
    m_invalid = true;
    m_invalidReason = reason;
}

void SaveGame::clearInvalid()
{
    m_invalid = false;
    m_invalidReason.clear();
}

std::shared_ptr<DataChunk> SaveGame::readSaveFile(const qvutil::FilePath& path, std::string* reason)
{
    if (!path.exists()) {
        fail(reason, entryFault(path));
        return nullptr;
    }
    // Asked before the chunk test, so that a file without read permission is reported as such and
    // not as one of the wrong format.
    if (const std::string unreadable = openFault(path); !unreadable.empty()) {
        fail(reason, unreadable);
        return nullptr;
    }
    if (!DataChunk::isChunkFile(path)) {
        fail(reason, describe(path) + ": not a chunk file");
        return nullptr;
    }
    // Save files are read strictly: a payload that does not inflate or a wrong check value makes
    // the file unreadable instead of handing half a game to the loader.
    std::shared_ptr<DataChunk> chunk = readChunkFileStrict(path);
    if (!chunk) {
        fail(reason, describe(path) + ": damaged, the chunk cannot be decoded");
    }
    return chunk;
}

} // namespace game
