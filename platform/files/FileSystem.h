// The native side of the file layer on POSIX: tests, listings, folder creation, moves and
// deletes on UTF-8 paths, the two location roots, and the native streams. FilePath and Directory
// delegate here; nothing else should call these directly.
#pragma once

#include "platform/files/FilePath.h"
#include "platform/files/Streams.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qvplatform {

bool fileExists(const std::string& path);
bool directoryExists(const std::string& path);
// The size, held at 0xFFFFFFFF for a file of 4 GiB or more (so that a bound on it holds); 0
// for a folder or a failure.
unsigned int getFileSize(const std::string& path);
std::vector<qvutil::FilePath> listFiles(const qvutil::Directory& directory);
std::vector<qvutil::Directory> listDirectories(const qvutil::Directory& directory);
// Creates the folder with its missing parents; true when it exists afterwards.
bool createDirectories(const std::string& path);
// The changes below that fail leave errno saying why, as the system calls do.
// Deletes a file or a folder with all its contents.
bool deleteTree(const std::string& path);
bool deleteFile(const std::string& path);
// Moves a file or folder; fails when the target exists.
bool moveFile(const std::string& from, const std::string& to);
// Renames a file over an existing one in a single step (same file system only); a folder at the
// target goes through makeWayForFile first.
bool replaceFile(const std::string& from, const std::string& to);
// Flushes a file's or a folder's contents to the disk; false when that cannot be confirmed.
bool syncPath(const std::string& path);

// Opens a file to read, or with O_RDWR | O_CREAT in `flags` the save root's lock, without ever
// waiting: with O_NONBLOCK, so that a named pipe or a device where a file belongs opens at once
// instead of waiting for a writer, then fstat, keeping only a regular file (or a link to one).
// Every reader of the data folder and of the resource tree opens its file here. Returns the
// descriptor, close-on-exec and blocking again, or -1 with `error` saying why (the system's
// reason, "Is a directory", or NotARegularFile).
int openRegularFile(const std::string& path, int flags, std::string* error);
inline constexpr const char* NotARegularFile = "Not a regular file";

// Creates the file anew to write it, without ever waiting: whatever stands at the path (a file, a
// named pipe, a device, a link, which is not followed) is removed first, a folder goes through
// makeWayForFile, and the file is made with O_CREAT | O_EXCL | O_NONBLOCK. Every writer of the
// data folder opens its file (a scratch file it renames over the real one afterwards, or a file
// in a scratch folder) here. Returns the descriptor, close-on-exec and blocking again, or -1 with
// `error` set to the errno value of the failure.
int createFreshFile(const std::string& path, int* error);

// The suffix of the name that something of the wrong kind at one of the game's names is moved
// to: a folder where a file belongs, or a file where a folder belongs.
inline constexpr const char* DamagedSuffix = ".damaged";
// Makes way for a file at the path (a scratch name, or the real name a scratch file is renamed
// over): a folder standing there (not a link to one) is removed when it is empty and otherwise
// moved aside whole, contents and all, to the name followed by ".damaged". What stood at that
// name goes first, unless it is a folder that is not empty, which is never emptied: the move then
// fails with ENOTEMPTY. Anything else at the path is left for the writer, which replaces it. Returns
// 0 when no folder stands at the path afterwards, else the errno value of the failure, and
// notes the outcome for blockedNames.
int makeWayForFile(const std::string& path);
// Makes way for a folder at the path: anything there that is not a folder or a link to one (a
// file, a named pipe, a device, a dangling link) is moved aside to the name followed by
// ".damaged", as above. Returns 0 or the errno value, noted as above.
int makeWayForFolder(const std::string& path);
// The names whose last makeWay failed, in the order they first failed; a later makeWay that
// succeeds at the name drops it.
std::vector<qvutil::BlockedName> blockedNames();

// New native streams owned by the caller; a file that cannot be opened gives a stream whose
// isOpen is false. Only a regular file opens as an input stream (openRegularFile).
qvutil::IInputStream* openFileInputStream(const std::string& path);
qvutil::IOutputStream* openFileOutputStream(const std::string& path);
// A stream that did not open because the file's folder could not be made, reporting the errno
// value `error` of that failure.
qvutil::IOutputStream* refusedFileOutputStream(const std::string& path, int error);
// A C file handle (null on failure), for writers that need one.
std::FILE* openNativeFile(const std::string& path, const std::string& mode);

// The executable's folder followed by "resources/".
std::string getResourceRootPath();

// Where the game keeps what it writes: the data folder $XDG_DATA_HOME (an absolute path), else
// ~/.local/share, followed by "Quellfield/com.qv.varnholt.renewed".
struct SaveRootChoice {
    // The data folder, made with its parents when missing.
    std::string folder;
    // Why it cannot be used (a file where a folder of its path or its "savegames" folder belongs,
    // a folder that cannot be made, no home folder); empty when it can.
    std::string error;

    bool usable() const { return error.empty(); }
};
// Never the program's folder, which may be read-only or shared and where saves would vanish from
// view once the data folder works again: a game that cannot use its data folder saves nothing.
SaveRootChoice chooseSaveRoot();
// The folder of the running executable, with a trailing "/".
std::string getExecutableFolder();

} // namespace qvplatform
