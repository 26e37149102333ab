/*
 * Wraps the POSIX calls behind the file layer: queries, listings, folder creation, moves, flushing
 * and the choice of the save root. Writers go through createFreshFile or replaceFile, and both
 * first call makeWayForFile, which clears a folder off the name or moves it aside whole. Names
 * that cannot be cleared are kept in a list under a mutex and dropped once a later attempt
 * succeeds. Many functions report failure through errno, so the order of calls after a failure
 * matters. The calls to fileOperationFails let a test make a step fail before it reaches the
 * system.
 */
#include "platform/files/FileSystem.h"

#include "platform/files/FileFaults.h"
#include "platform/files/FileStreams.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace qvplatform {

namespace {

const char* const kCompanyFolder = "Quellfield";
const char* const kApplicationId = "com.qv.varnholt.renewed";
const char* const kSaveGamesFolder = "savegames";

// Follows links, so a link to a folder counts as a folder and a link to nothing counts as missing.
// An empty path is refused before the system is asked.
bool statPath(const std::string& path, struct stat* info)
{
    return !path.empty() && ::stat(path.c_str(), info) == 0;
}

// Looks at the name itself without following a link, so a link to nothing still counts as present.
// Such a name can block a new file or folder, which statPath would not show.
bool pathPresent(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

std::mutex s_blockedMutex;
std::vector<qvutil::BlockedName> s_blocked;

// Keeps why the name could not be cleared, or forgets it once it was.
void noteBlocked(const std::string& path, int error)
{
    std::lock_guard<std::mutex> lock(s_blockedMutex);
    auto it = std::find_if(s_blocked.begin(), s_blocked.end(),
                           [&path](const qvutil::BlockedName& blocked) { return blocked.path == path; });
    // Zero reports success: the callers pass it each time the name is clear, which is how an old
    // entry disappears.
    if (error == 0) {
        if (it != s_blocked.end()) {
            s_blocked.erase(it);
        }
        return;
    }
    // ENOTEMPTY is about the damaged name and not the path itself, so the text names that folder.
    // For "/s/a" it reads "/s/a.damaged is a folder that is not empty".
    const std::string reason = error == ENOTEMPTY ? path + DamagedSuffix + " is a folder that is not empty"
                                                  : std::string(std::strerror(error));
    if (it != s_blocked.end()) {
        it->reason = reason;
    } else {
        s_blocked.push_back({path, reason});
    }
}

// Moves whatever stands at the path to its damaged name, after what stood there (a damaged copy
// from before) unless that is a folder holding something; 0 or the errno value.
int moveAside(const std::string& path)
{
    const std::string aside = path + DamagedSuffix;
    struct stat info {};
    if (::lstat(aside.c_str(), &info) == 0) {
        if (fileOperationFails(FileOperation::Delete, aside)) {
            return fileFaultError();
        }
        // rmdir removes only an empty folder, so an earlier damaged copy with contents is never
        // lost; a file or link there is deleted. ENOENT means it went away in the meantime, which
        // is just as good. Systems may report a filled folder as EEXIST or ENOTEMPTY, and one
        // value is passed on for both.
        const int cleared = S_ISDIR(info.st_mode) ? ::rmdir(aside.c_str()) : ::unlink(aside.c_str());
        if (cleared != 0 && errno != ENOENT) {
            return errno == EEXIST ? ENOTEMPTY : errno;
        }
    }
    if (fileOperationFails(FileOperation::Rename, path)) {
        return fileFaultError();
    }
    return ::rename(path.c_str(), aside.c_str()) == 0 ? 0 : errno;
}

// Lists the entries of a folder; wantFolders picks sub-folders (without "." and "..") or files.
template <typename Entry> std::vector<Entry> listEntries(const qvutil::Directory& directory, bool wantFolders)
{
    std::vector<Entry> result;
    const std::string native = directory.getNativePath();
    if (native.empty()) {
        return result;
    }
    DIR* dir = ::opendir(native.c_str());
    if (!dir) {
        return result;
    }
    const std::string base = directory.getPath();
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // The test follows links, so a link to a folder is listed as a folder. Whatever else is
        // there, including pipes and links to nothing, goes with the files.
        const bool folder = directoryExists(native + "/" + name);
        if (folder == wantFolders) {
            // At the top of a location base is "/", so "a.txt" is passed as "//a.txt" and the
            // constructor folds it to "a.txt". A name the path check refuses, such as one with
            // ":", is still added, as a value that is not valid.
            result.emplace_back(base + "/" + name, directory.getLocation());
        }
    }
    ::closedir(dir);
    return result;
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    // HOME may be unset or empty, for example under a service; the account's entry in the user
    // database is asked next.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return std::string();
}

// The user's data folder after the XDG rules: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share.
std::string userDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return xdg;
    }
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.local/share";
}

} // namespace

bool fileExists(const std::string& path)
{
    struct stat info {};
    // Anything that is not a folder passes, including a pipe or a device; openRegularFile is the
    // stricter test.
    return statPath(path, &info) && !S_ISDIR(info.st_mode);
}

bool directoryExists(const std::string& path)
{
    struct stat info {};
    return statPath(path, &info) && S_ISDIR(info.st_mode);
}

unsigned int getFileSize(const std::string& path)
{
    struct stat info {};
    if (!statPath(path, &info) || S_ISDIR(info.st_mode)) {
        return 0;
    }
    // Without the limit a 5 GiB file would wrap round and report 1 GiB; it reports 4294967295
    // instead.
    return static_cast<unsigned int>(
        std::min<unsigned long long>(static_cast<unsigned long long>(info.st_size), 0xffffffffULL));
}

std::vector<qvutil::FilePath> listFiles(const qvutil::Directory& directory)
{
    return listEntries<qvutil::FilePath>(directory, false);
}

std::vector<qvutil::Directory> listDirectories(const qvutil::Directory& directory)
{
    return listEntries<qvutil::Directory>(directory, true);
}

bool createDirectories(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    std::string::size_type pos = 0;
    // Create each missing level in turn, like mkdir -p.
    while (pos != std::string::npos) {
        // The search starts one past the last slash, which also steps over the leading one. For
        // "/a/b" the levels are "/a" and then "/a/b", where no slash is left and the loop ends.
        pos = path.find('/', pos + 1);
        const std::string level = path.substr(0, pos);
        if (level.empty() || directoryExists(level)) {
            continue;
        }
        if (::mkdir(level.c_str(), 0755) != 0) {
            // EEXIST can mean that another process made the folder just now, which is fine, so the
            // level is looked at again before giving up.
            if (errno != EEXIST) {
                return false;
            }
            if (!directoryExists(level)) {
                // A file stands where the folder belongs.
                errno = ENOTDIR;
                return false;
            }
        }
    }
    return directoryExists(path);
}

bool deleteTree(const std::string& path)
{
    if (!pathPresent(path) || fileOperationFails(FileOperation::Delete, path)) {
        return false;
    }
    std::error_code ec;
    // remove_all deletes a link itself and leaves its target alone. It reports through ec, which
    // is copied to errno because callers look there for the reason.
    std::filesystem::remove_all(path, ec);
    if (ec) {
        errno = ec.value();
    }
    return !ec;
}

bool deleteFile(const std::string& path)
{
    return fileExists(path) && !fileOperationFails(FileOperation::Delete, path) &&
           ::unlink(path.c_str()) == 0;
}

bool moveFile(const std::string& from, const std::string& to)
{
    if (!pathPresent(from) || to.empty()) {
        return false;
    }
    // rename would silently replace an existing target, so a taken name is refused first. No
    // system call has failed at this point, hence the errno set by hand.
    if (pathPresent(to)) {
        errno = EEXIST;
        return false;
    }
    if (fileOperationFails(FileOperation::Rename, from)) {
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    if (errno != EXDEV) {
        return false;
    }
    // Another file system: copy, then remove the source.
    std::error_code ec;
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
    if (ec) {
        // The clean-up of the half-made copy overwrites ec, so the reason for the failed copy is
        // saved before it.
        const int error = ec.value();
        std::filesystem::remove_all(to, ec);
        errno = error;
        return false;
    }
    std::filesystem::remove_all(from, ec);
    return true;
}

bool replaceFile(const std::string& from, const std::string& to)
{
    // rename cannot put a file over a folder, so way is made first. Unlike moveFile there is no
    // copying between file systems: the swap must happen in one step, so both names have to be on
    // the same one.
    if (!fileExists(from) || to.empty() || makeWayForFile(to) != 0) {
        return false;
    }
    if (fileOperationFails(FileOperation::Rename, from)) {
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool syncPath(const std::string& path)
{
    if (!pathPresent(path) || fileOperationFails(FileOperation::Sync, path)) {
        return false;
    }
    // Without waiting for a writer, should a named pipe stand there.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

int openRegularFile(const std::string& path, int flags, std::string* error)
{
    auto fail = [error](const char* why) {
        if (error) {
            *error = why;
        }
        return -1;
    };
    if (path.empty()) {
        return fail(std::strerror(ENOENT));
    }
    int descriptor = -1;
    do {
        // O_NONBLOCK keeps the open from waiting on a pipe that has no writer. The kind is then
        // checked on the descriptor, not on the path, so what was tested is what will be read even
        // if the name changes hands in between.
        descriptor = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return fail(std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        // Saved because close may change errno.
        const int statError = errno;
        ::close(descriptor);
        return fail(std::strerror(statError));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return fail(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : NotARegularFile);
    }
    // A regular file never waits; the flag goes so that the stream reads as it always did.
    const int status = ::fcntl(descriptor, F_GETFL);
    if (status != -1) {
        ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK);
    }
    return descriptor;
}

int createFreshFile(const std::string& path, int* error)
{
    auto fail = [error](int why) {
        if (error) {
            *error = why != 0 ? why : EIO;
        }
        return -1;
    };
    if (path.empty()) {
        return fail(ENOENT);
    }
    if (const int blocked = makeWayForFile(path); blocked != 0) {
        return fail(blocked);
    }
    struct stat info {};
    int removeError = 0;
    // unlink removes a link and not its target, and a program that still has the old file open
    // keeps its old contents. A failure is only remembered here, as the open below decides whether
    // it matters.
    if (::lstat(path.c_str(), &info) == 0 && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
        removeError = errno;
    }
    int descriptor = -1;
    do {
        // O_EXCL makes the open fail if anything stands at the name, even a link, so the
        // descriptor always belongs to a new file. In a folder without write permission, unlink
        // gives EACCES and this gives EEXIST; EACCES is the one reported.
        descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        // What stood there and could not be removed says more than that it exists.
        return fail(errno == EEXIST && removeError != 0 ? removeError : errno);
    }
    const int status = ::fcntl(descriptor, F_GETFL);
    if (status != -1) {
        ::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK);
    }
    return descriptor;
}

int makeWayForFile(const std::string& path)
{
    int error = 0;
    struct stat info {};
    // A link to a folder is not treated as a folder here, as both unlink and rename can deal with
    // the link itself.
    if (!path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        // An empty folder holds nothing to keep; one that holds something is kept whole.
        const bool removed = !fileOperationFails(FileOperation::Delete, path) &&
                             (::rmdir(path.c_str()) == 0 || errno == ENOENT);
        if (!removed) {
            error = moveAside(path);
        }
    }
    noteBlocked(path, error);
    return error;
}

int makeWayForFolder(const std::string& path)
{
    int error = 0;
    // A link to a real folder passes as a folder and stays; a file, a pipe or a link to nothing is
    // moved aside.
    if (pathPresent(path) && !directoryExists(path)) {
        error = moveAside(path);
    }
    noteBlocked(path, error);
    return error;
}

std::vector<qvutil::BlockedName> blockedNames()
{
    std::lock_guard<std::mutex> lock(s_blockedMutex);
    return s_blocked;
}

qvutil::IInputStream* openFileInputStream(const std::string& path)
{
    // The caller gets a stream object even when the file did not open, so it has to test isOpen,
    // and it owns the object.
    return new FileInputStream_fstream(path);
}

qvutil::IOutputStream* openFileOutputStream(const std::string& path)
{
    return new FileOutputStream_fstream(path);
}

qvutil::IOutputStream* refusedFileOutputStream(const std::string& path, int error)
{
    return new FileOutputStream_fstream(path, error);
}

std::FILE* openNativeFile(const std::string& path, const std::string& mode)
{
    if (path.empty() || mode.empty()) {
        return nullptr;
    }
    return std::fopen(path.c_str(), mode.c_str());
}

std::string getExecutableFolder()
{
    char buffer[4096];
    // readlink writes no ending zero, so the text is built from the returned length.
    // "/opt/qv/game" gives "/opt/qv/", with the slash kept because callers append straight to it.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) {
        return "./";
    }
    std::string exe(buffer, static_cast<size_t>(length));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string getResourceRootPath()
{
    return getExecutableFolder() + "resources/";
}

SaveRootChoice chooseSaveRoot()
{
    SaveRootChoice choice;
    const std::string dataFolder = userDataFolder();
    const std::string below = std::string("/") + kCompanyFolder + "/" + kApplicationId;
    if (dataFolder.empty()) {
        // This folder is only for showing to the player: "~" is not expanded, and the error set
        // with it keeps the path from being created.
        choice.folder = "~/.local/share" + below;
        choice.error = "no home folder is known (HOME is not set)";
        return choice;
    }
    choice.folder = dataFolder + below;
    // Each missing level in turn, like mkdir -p, naming the level that fails.
    for (std::string::size_type pos = 0; pos != std::string::npos;) {
        pos = choice.folder.find('/', pos + 1);
        const std::string level = choice.folder.substr(0, pos);
        if (level.empty() || directoryExists(level) || ::mkdir(level.c_str(), 0755) == 0) {
            continue;
        }
        // Taken at once, because the directoryExists call below can overwrite errno. EEXIST with a
        // folder there means that another process created the level first.
        const int error = errno;
        if (error == EEXIST && directoryExists(level)) {
            continue;
        }
        choice.error =
            error == EEXIST ? level + " is a file, not a folder" : level + ": " + std::strerror(error);
        return choice;
    }
    // Every save and the profile live in "savegames": a file in its place would let the game
    // start as if for the first time and fail every save later.
    const std::string saves = choice.folder + "/" + kSaveGamesFolder;
    // A missing "savegames" is no problem; only something of another kind at that name, a link to
    // nothing included, makes the choice fail.
    if (pathPresent(saves) && !directoryExists(saves)) {
        choice.error = saves + " is a file, not a folder";
    }
    return choice;
}

} // namespace qvplatform
