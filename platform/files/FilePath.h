// File paths and directories: every file the game touches is named by a FilePath or a Directory,
// a checked relative path inside one of two locations, the read-only resource tree beside the
// executable ("resources:") or the writable save root ("savedata:"). Paths are normalised once,
// when the value is built; a path holding ".." or ":" is rejected and gives a value that is not
// valid, on which every operation fails quietly.
#pragma once

#include "platform/files/StreamHandles.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace qvutil {

enum FileLocation : int {
    Resources = 0,
    SaveData = 1,
};

class Directory;

// Folds separators ("\" becomes "/", runs of "/" collapse, one trailing "/" goes).
std::string normalizePath(const std::string& path);
// normalizePath, then the refusal of ".." and ":" and the removal of one leading "/". Returns
// false (and an empty result) for a refused path; the empty path is valid.
bool sanitizePath(const std::string& path, std::string* result);

class FilePath {
public:
    // What replaceWith adds to the file's name for the scratch file it writes first.
    static constexpr const char* ScratchSuffix = ".tmp";

    FilePath();
    FilePath(const std::string& path, int location);
    FilePath(const char* path, int location) : FilePath(std::string(path ? path : ""), location) {}

    int getLocation() const { return location; }
    bool isValid() const { return valid; }
    std::string getFileName() const { return fileName; }
    std::string getPath() const { return path; }
    // The text after the last "." of the file name; empty without a "." or for a leading one.
    std::string getExtension() const;
    Directory getDirectory() const;

    // A file (not a folder) is there.
    bool exists() const;
    // The size in bytes (held at 0xFFFFFFFF from 4 GiB on), 0 when missing or not valid.
    unsigned int getSize() const;
    // The native path, resolved through the resource search paths in the resource location.
    std::string getNativePath() const;

    // A native input stream; the handle may be empty or its stream not open: test isOpen.
    InputStreamHandle openInputStream() const;
    // The same, allocated on the heap for streams that outlive the call; the caller deletes it.
    InputStreamHandle* openInputStreamHandle() const;
    // Creates the missing folders and opens (truncates) the file. Empty in the resource location.
    OutputStreamHandle openOutputStream() const;

    // Renames the file inside its folder (save data only); updates this value on success.
    bool rename(const std::string& newName);
    // Deletes the file (save data only). A refusal of the system leaves errno saying why, as with
    // the other changes here.
    bool remove() const;
    // Renames the file over `target` in the same location, replacing it in one step (save data
    // only); a folder at the target is moved aside first (see makeWay). False when it stays or
    // the move fails.
    bool replace(const FilePath& target) const;
    // Writes the bytes as the whole file as every writer of the data folder does (save data
    // only): into a new scratch file beside it (the file's name followed by ".tmp"), checked
    // through its close and its size and flushed to the disk, then renamed over the file
    // (replace). False on any failure, with the scratch file gone and the file as it was.
    bool replaceWith(const void* data, std::size_t size) const;
    // Makes way for the file (save data only): a folder at its name is removed when empty and
    // otherwise moved aside whole to the name followed by ".damaged". True when no folder stands
    // there afterwards; a failure is kept for getBlockedNames.
    bool makeWay() const;
    // Flushes the file to the disk (save data only).
    bool sync() const;

    bool operator<(const FilePath& other) const;
    bool operator==(const FilePath& other) const;
    bool operator!=(const FilePath& other) const { return !(*this == other); }

private:
    int location;
    bool valid;
    std::string fileName;
    std::string directory;
    std::string path;
};

class Directory {
public:
    Directory();
    Directory(const std::string& path, int location);
    Directory(const char* path, int location) : Directory(std::string(path ? path : ""), location) {}

    int getLocation() const { return location; }
    bool isValid() const { return valid; }
    std::string getName() const { return name; }
    std::string getParent() const { return parent; }
    // parent + "/" + name when valid (so "/" for the top of a location), else empty.
    std::string getPath() const;

    bool exists() const;
    Directory getSubDirectory(const std::string& subName) const;
    FilePath getFile(const std::string& fileName) const;
    // Files and sub-folders in the order the file system returns them.
    std::vector<FilePath> listFiles() const;
    std::vector<Directory> listDirectories() const;
    std::string getNativePath() const;

    // Creates the folder and its missing parents (save data only).
    bool create() const;
    bool rename(const std::string& newName);
    // Deletes the folder with everything in it (save data only); errno says why it failed when the
    // system refused.
    bool remove() const;
    // Flushes the folder's entries (names, not contents) to the disk (save data only).
    bool sync() const;
    // Makes way for the folder (save data only): anything at its name that is not a folder (a
    // file, a named pipe, a link to no folder) is moved aside to the name followed by ".damaged".
    // True when nothing of another kind stands there afterwards; a failure is kept for
    // getBlockedNames.
    bool makeWay() const;

    bool operator==(const Directory& other) const;
    bool operator!=(const Directory& other) const { return !(*this == other); }

private:
    int location;
    bool valid;
    std::string name;
    std::string parent;
};

// "resources:" or "savedata:" followed by the relative path.
std::ostream& operator<<(std::ostream& out, const FilePath& path);

// getNativePath of the path, or an empty text when it names no file.
std::string getNativeFilePath(const FilePath& path);

// A name in the save location that the game writes and that something of the wrong kind holds
// (a folder where a file belongs, or the other way round) which could not be moved aside: its
// native path and why, in the system's words.
struct BlockedName {
    std::string path;
    std::string reason;
};
// The names the game could not clear so far, in the order they were found; a name cleared later
// is dropped.
std::vector<BlockedName> getBlockedNames();

} // namespace qvutil
