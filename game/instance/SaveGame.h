// One stored game: a folder below the save root holding the header file "save", the game state
// "data", the tile map "map" and an optional "thumbnail.jpg", each chunk file but the picture.
// A SaveGame is either built from the running game and written with `save`, or opened on an
// existing folder, where lists read only the header and starting the game loads the two large
// chunks. Save slots create, rotate and list these folders; a scenario start uses
// ScenarioSaveGame, which takes its chunks from the map file instead.
//
// Saves can come from elsewhere, so every reader here refuses a damaged or hostile file with a
// readable reason (getInvalidReason) instead of trusting its lengths.
#pragma once

#include "framework/core/Properties.h"
#include "platform/files/FilePath.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class DataChunk;

// The decoded header of a save.
struct SaveGameHeader {
    std::string name;
    // Seconds since 1970-01-01 00:00 UTC.
    std::int64_t time = 0;
    glimmerix::Properties properties;
};

class SaveGame {
public:
    // The header file's root chunk: a compressed data chunk with this tag.
    static constexpr std::uint16_t HeaderTag = 0;
    // Header versions: 1 holds the name and the time; 2 adds the map UUID (a uint32 length and
    // its bytes); 3 has the layout of 2; 4 adds the header properties as key=value text filling
    // the rest of the payload. Only version 4 is written.
    static constexpr std::uint8_t HeaderVersion = 4;
    static constexpr std::uint8_t OldestHeaderVersion = 1;

    // The entries of a save's folder.
    static constexpr const char* SaveFileName = "save";
    static constexpr const char* DataFileName = "data";
    static constexpr const char* MapFileName = "map";
    static constexpr const char* ThumbnailFileName = "thumbnail.jpg";
    // The thumbnail is the window at an eighth of its size: even an 8K window's is a JPEG far
    // below this. A longer file is damaged and shows the placeholder unread.
    static constexpr unsigned int MaxThumbnailBytes = 4u << 20;
    // Its picture is the window's pixels scaled by 0.12, 922 x 518 for an 8K window: a picture
    // with a longer side is damaged too and shows the placeholder, refused from its header
    // before its pixels are allocated.
    static constexpr int MaxThumbnailSide = 2048;

    SaveGame();
    virtual ~SaveGame();
    SaveGame(const SaveGame&) = delete;
    SaveGame& operator=(const SaveGame&) = delete;

    // A save for the folder; nothing is read.
    static std::shared_ptr<SaveGame> create(const qvutil::Directory& directory);
    // The folder holds a complete save: its "save", "data" and "map" files exist.
    static bool isSaveGameFolder(const qvutil::Directory& directory);

    // Called first by `save`; does nothing here.
    virtual void beforeSave();
    // Reads the header file into name, time and properties. The properties are emptied first;
    // on failure the save is marked invalid and name and time keep their values. True when the
    // header was read.
    virtual bool readHeader();
    // Loads whichever of the map and data chunks is not loaded yet; marks the save invalid when
    // either is still missing afterwards. True when both are loaded.
    virtual bool loadData();
    // Deletes the folder with everything in it (save data only); false when it does not exist
    // or cannot be deleted.
    virtual bool remove();
    // Drops both chunks and clears the invalid flag.
    virtual void unload();
    // Checks that "save", "map" and "data" are chunk files, stopping at the first that is not,
    // and marks the save invalid then. A successful check leaves the flag alone. True when all
    // three passed.
    virtual bool validate();

    // True when the folder's "save", "map" and "data" are all there as files; otherwise the
    // save is marked invalid with the first entry that is missing or is not a file. Nothing is
    // read. A successful check leaves the flag alone.
    bool checkEntries();

    // Writes "save" (the header, stamped with the current time), then "map" and "data" when
    // set, and clears the invalid flag. The first file that cannot be written throws
    // FailedToWriteFileException; the later ones are not written.
    void save();

    // The clock that stamps saves, in seconds since 1970; null restores the system clock.
    // Returns the previous one (tests give saves their times with it).
    using Clock = std::int64_t (*)();
    static Clock setClock(Clock clock);

    // When the save was written, in seconds since 1970: the header's time once the header has
    // been read; for a header that does not read, the time the newest of its files that still
    // reads whole was written (a damaged file's own time is when it was damaged); 0 when
    // neither can be told.
    std::int64_t getSavedTime() const;

    // The header chunk for these values (tag 0, version 4, compressed).
    static std::shared_ptr<DataChunk> createHeaderChunk(const std::string& name, std::int64_t time,
                                                        const std::string& mapUuid,
                                                        const glimmerix::Properties& properties);
    // Decodes a header chunk of versions 1 to 4 into `header`. False, with the reason, for a chunk
    // of another tag, kind or version, and for lengths that run past the payload. A "map.uuid"
    // that is not a version-4 UUID is left out.
    static bool parseHeader(const DataChunk& chunk, SaveGameHeader& header, std::string* reason);

    // True for the text form of a version-4 UUID: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" with
    // hexadecimal digits x and y one of 8, 9, a, b.
    static bool isUuidV4(const std::string& text);

    const qvutil::Directory& getDirectory() const { return m_directory; }
    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    std::int64_t getTime() const { return m_time; }
    const glimmerix::Properties& getProperties() const { return m_properties; }
    // Stores a copy without the keys beginning with "achievement." or "camera.".
    void setProperties(const glimmerix::Properties& properties);
    // The header property "map.uuid"; "" when absent.
    std::string getMapUuid() const;

    const std::shared_ptr<DataChunk>& getMapChunk() const { return m_mapChunk; }
    void setMapChunk(std::shared_ptr<DataChunk> chunk) { m_mapChunk = std::move(chunk); }
    const std::shared_ptr<DataChunk>& getDataChunk() const { return m_dataChunk; }
    void setDataChunk(std::shared_ptr<DataChunk> chunk) { m_dataChunk = std::move(chunk); }

    // Set when reading a file of the save failed, with what went wrong (the file and why).
    bool isInvalid() const { return m_invalid; }
    const std::string& getInvalidReason() const { return m_invalidReason; }

    // The entries of the save's folder; paths that are not valid when the save has no folder.
    qvutil::FilePath getSavePath() const { return getEntryPath(SaveFileName); }
    qvutil::FilePath getDataPath() const { return getEntryPath(DataFileName); }
    qvutil::FilePath getMapPath() const { return getEntryPath(MapFileName); }
    qvutil::FilePath getThumbnailPath() const { return getEntryPath(ThumbnailFileName); }

protected:
    // Marks the save invalid for `reason`.
    void markInvalid(const std::string& reason);
    void clearInvalid();

    // Reads one of the save's own chunk files; null with the reason when it is missing,
    // foreign or damaged.
    static std::shared_ptr<DataChunk> readSaveFile(const qvutil::FilePath& path, std::string* reason);

private:
    qvutil::FilePath getEntryPath(const char* name) const;

    qvutil::Directory m_directory;
    std::string m_name;
    std::int64_t m_time = 0;
    // Set once the header was read or written.
    bool m_headerRead = false;
    glimmerix::Properties m_properties;
    std::shared_ptr<DataChunk> m_mapChunk;
    std::shared_ptr<DataChunk> m_dataChunk;
    bool m_invalid = false;
    std::string m_invalidReason;
};

} // namespace game
