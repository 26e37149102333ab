/*
 * Implements checked names of files and folders, relative to a location, and the operations on
 * them. The constructors that take a text pass it through sanitizePath, which decides valid, and
 * the methods turn the stored parts into a native path under a search path entry or the location's
 * root. Resource look-ups go to the asset loader when there is one, otherwise to the native file
 * layer; changes to resources are refused. FilePath::replaceWith combines the smaller steps: it
 * writes a scratch file, syncs it and moves it over the target.
 */
#include "platform/files/FilePath.h"

#include "platform/files/FileRoots.h"
#include "platform/files/FileSystem.h"

#include <cerrno>
#include <climits>
#include <initializer_list>
#include <utility>

namespace qvutil {

namespace {

// The search goes on behind each replacement, so text that a replacement forms with its neighbours
// is not looked at again in the same pass.
void replaceEvery(std::string& text, const std::string& pattern, const std::string& replacement)
{
    std::string::size_type pos = 0;
    while ((pos = text.find(pattern, pos)) != std::string::npos) {
        text.replace(pos, pattern.size(), replacement);
        pos += replacement.size();
    }
}

// Splits a checked path at its last "/" into the part before and the part after.
void splitLast(const std::string& path, std::string* head, std::string* tail)
{
    // "a/b/c" gives "a/b" and "c"; a path without a slash gives an empty head, which stands for
    // the top of the location.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        head->clear();
        *tail = path;
    } else {
        *head = path.substr(0, slash);
        *tail = path.substr(slash + 1);
    }
}

// Joins native path parts with "/", leaving out empty parts so that no "//" appears.
std::string joinNative(std::initializer_list<std::string> parts)
{
    std::string result;
    bool first = true;
    for (const auto& part : parts) {
        // Only later empty parts are dropped: {"res", "", "gfx"} gives "res/gfx". An empty first
        // part is kept and makes the result begin with "/", so a root must be checked for being
        // empty before the result is used.
        if (part.empty() && !first) {
            continue;
        }
        if (!first) {
            result += '/';
        }
        result += part;
        first = false;
    }
    return result;
}

// The name must survive sanitizePath unchanged: "a/b" fails for its slash, and "a/" fails because
// it is shortened to "a". An empty name fails too.
bool isPlainName(const std::string& name)
{
    std::string checked;
    return sanitizePath(name, &checked) && !checked.empty() && checked.find('/') == std::string::npos &&
           checked == name;
}

} // namespace

// Backslashes are converted first so that mixed runs of both kinds collapse as well.
std::string normalizePath(const std::string& path)
{
    std::string result = path;
    replaceEvery(result, "\\", "/");
    // One pass only halves a run of slashes: "a////b" becomes "a//b" and needs a second pass to
    // become "a/b".
    while (result.find("//") != std::string::npos) {
        replaceEvery(result, "//", "/");
    }
    if (!result.empty() && result.back() == '/') {
        result.pop_back();
    }
    return result;
}

// Refuses ".." anywhere, even inside a name such as "a..b", and any ":", so an accepted path
// cannot climb out of its location by name. "/gfx//ui/" is accepted as "gfx/ui". A refused path
// leaves the result empty.
bool sanitizePath(const std::string& path, std::string* result)
{
    std::string normal = normalizePath(path);
    if (normal.find("..") != std::string::npos || normal.find(':') != std::string::npos) {
        result->clear();
        return false;
    }
    if (!normal.empty() && normal.front() == '/') {
        normal.erase(0, 1);
    }
    *result = std::move(normal);
    return true;
}

// FilePath

FilePath::FilePath() : location(Resources), valid(false), directory(":") {}

// The ":" stays as the directory when the text is refused or empty. Since sanitizePath rejects it,
// getDirectory then returns an invalid Directory instead of the top of the location. For "a.txt"
// the directory becomes empty, which is the valid top.
FilePath::FilePath(const std::string& text, int loc) : location(loc), valid(false), directory(":")
{
    valid = sanitizePath(text, &path);
    if (valid && !path.empty()) {
        splitLast(path, &directory, &fileName);
    }
}

std::string FilePath::getExtension() const
{
    // A leading dot starts a hidden name, not an extension: ".config" gives nothing, "a.tar.gz"
    // gives "gz".
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return std::string();
    }
    return fileName.substr(dot + 1);
}

Directory FilePath::getDirectory() const
{
    return Directory(directory, location);
}

bool FilePath::exists() const
{
    if (!valid || fileName.empty()) {
        return false;
    }
    if (location == Resources) {
        if (auto loader = getAssetLoader()) {
            return loader->fileExists(path);
        }
    }
    return qvplatform::fileExists(getNativePath());
}

unsigned int FilePath::getSize() const
{
    if (!valid || fileName.empty()) {
        return 0;
    }
    if (location == Resources) {
        if (auto loader = getAssetLoader()) {
            const int size = loader->fileSize(path);
            // A negative size from the loader is reported as 0, so 0 does not tell a missing file
            // from an empty one.
            return size > 0 ? static_cast<unsigned int>(size) : 0u;
        }
    }
    return qvplatform::getFileSize(getNativePath());
}

std::string FilePath::getNativePath() const
{
    if (location == Resources) {
        auto loader = getAssetLoader();
        // The first search path entry that has the file wins, so the order of the entries decides
        // between files of the same name. If none has it, the path under the location root is
        // returned without asking whether it exists.
        for (const auto& entry : getResourceSearchPaths()) {
            std::string candidate = entry + "/" + path;
            if (loader ? loader->fileExists(candidate) : qvplatform::fileExists(candidate)) {
                return candidate;
            }
        }
    }
    // Without a root (a save location the game cannot use) no file has a place: never "/".
    const std::string root = getLocationRoot(location);
    return root.empty() ? std::string() : root + "/" + path;
}

InputStreamHandle FilePath::openInputStream() const
{
    if (location == Resources) {
        if (auto loader = getAssetLoader()) {
            InputStreamHandle handle;
            loader->openInputStream(handle, path);
            return handle;
        }
    }
    return InputStreamHandle(qvplatform::openFileInputStream(getNativePath()));
}

InputStreamHandle* FilePath::openInputStreamHandle() const
{
    // The caller owns the returned handle and must delete it.
    return new InputStreamHandle(openInputStream());
}

OutputStreamHandle FilePath::openOutputStream() const
{
    if (location == Resources || !valid || fileName.empty() || getNativePath().empty()) {
        return OutputStreamHandle();
    }
    if (!getDirectory().create()) {
        // The open would only say that the folder is missing: the reason is why it could not be
        // made (a read-only or full disk, a file in the way).
        const int error = errno;
        // The error was copied beforehand because getNativePath may change errno while this call
        // is put together.
        return OutputStreamHandle(qvplatform::refusedFileOutputStream(getNativePath(), error));
    }
    return OutputStreamHandle(qvplatform::openFileOutputStream(getNativePath()));
}

bool FilePath::rename(const std::string& newName)
{
    if (location == Resources || !isPlainName(newName) || !exists()) {
        return false;
    }
    // For a file at the top the directory is empty, so the text is "/" plus the name; the
    // constructor strips that slash again.
    FilePath target(directory + "/" + newName, location);
    // An existing target is refused, so a rename does not overwrite another file; replace is the
    // method for that.
    if (!target.valid || target.exists()) {
        return false;
    }
    if (!qvplatform::moveFile(getNativePath(), target.getNativePath())) {
        return false;
    }
    // Updated only after the move succeeded, so a failed rename leaves this object naming the old
    // file.
    fileName = newName;
    path = target.path;
    return true;
}

bool FilePath::remove() const
{
    if (location == Resources || !valid || fileName.empty()) {
        return false;
    }
    return qvplatform::deleteFile(getNativePath());
}

bool FilePath::replace(const FilePath& target) const
{
    if (location != SaveData || !valid || fileName.empty() || target.location != SaveData || !target.valid ||
        target.fileName.empty()) {
        return false;
    }
    return qvplatform::replaceFile(getNativePath(), target.getNativePath());
}

// Until the final replace the target keeps its old content, so a failure on the way costs only the
// scratch file. Null data is accepted with size 0 and writes an empty file. The upper limit exists
// because write takes an int.
bool FilePath::replaceWith(const void* data, std::size_t size) const
{
    if (location != SaveData || !valid || fileName.empty() || (!data && size > 0) ||
        size > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    // The scratch file lies in the target's own folder, so the last step is a move within one
    // folder.
    const FilePath scratch = getDirectory().getFile(fileName + ScratchSuffix);
    bool written = false;
    {
        OutputStreamHandle out = scratch.openOutputStream();
        if (out.isOpen() && (size == 0 || out->write(data, static_cast<int>(size)))) {
            // A full disk refuses the last buffered bytes only at the close, and a network file
            // system or a quota may report an error there with every byte on the disk.
            out->close();
            written = !out.hasFailed();
        }
    }
    // The order matters: the size is compared after the stream has closed, and the sync comes
    // before the replace so that the target's name does not come to stand for bytes that have not
    // reached the disk.
    if (!written || scratch.getSize() != size || !scratch.sync() || !scratch.replace(*this)) {
        scratch.remove();
        return false;
    }
    return true;
}

bool FilePath::makeWay() const
{
    if (location != SaveData || !valid || fileName.empty() || getNativePath().empty()) {
        return false;
    }
    return qvplatform::makeWayForFile(getNativePath()) == 0;
}

bool FilePath::sync() const
{
    if (location != SaveData || !valid || fileName.empty()) {
        return false;
    }
    return qvplatform::syncPath(getNativePath());
}

// Orders by location, then by path text, in agreement with operator==. Refused paths have an empty
// text, so within one location they count as equal to each other.
bool FilePath::operator<(const FilePath& other) const
{
    if (location != other.location) {
        return location < other.location;
    }
    return path < other.path;
}

bool FilePath::operator==(const FilePath& other) const
{
    return location == other.location && path == other.path;
}

// The prefixes are the ones EngineFileDelegate::toFilePath reads, so a printed resource or save
// path can be turned back into the same FilePath. Any other location prints without a prefix.
std::ostream& operator<<(std::ostream& out, const FilePath& path)
{
    if (path.getLocation() == Resources) {
        out << "resources:";
    } else if (path.getLocation() == SaveData) {
        out << "savedata:";
    }
    return out << path.getPath();
}

std::string getNativeFilePath(const FilePath& path)
{
    // Without a file name the native path would name a folder, so the result is empty.
    if (path.getFileName().empty()) {
        return std::string();
    }
    return path.getNativePath();
}

std::vector<BlockedName> getBlockedNames()
{
    return qvplatform::blockedNames();
}

// Directory

Directory::Directory() : location(Resources), valid(false), parent(":") {}

// An empty text is valid and leaves both parts empty: that is the top of the location. A refused
// text leaves them empty too, and only valid tells the two apart.
Directory::Directory(const std::string& text, int loc) : location(loc), valid(false)
{
    std::string checked;
    valid = sanitizePath(text, &checked);
    if (valid && !checked.empty()) {
        splitLast(checked, &parent, &name);
    }
}

// The top gives "/" and a first-level folder "gfx" gives "/gfx"; the constructors strip the
// leading slash when such a text is passed back in. An invalid directory gives an empty text.
std::string Directory::getPath() const
{
    return valid ? parent + "/" + name : std::string();
}

bool Directory::exists() const
{
    if (!valid) {
        return false;
    }
    if (location == Resources) {
        if (auto loader = getAssetLoader()) {
            return loader->directoryExists(getPath());
        }
    }
    return qvplatform::directoryExists(getNativePath());
}

Directory Directory::getSubDirectory(const std::string& subName) const
{
    return Directory(getPath() + "/" + subName, location);
}

FilePath Directory::getFile(const std::string& fileName) const
{
    // For the top this builds "//" plus the name, which sanitizePath reduces to the bare name.
    return FilePath(getPath() + "/" + fileName, location);
}

std::vector<FilePath> Directory::listFiles() const
{
    std::vector<FilePath> result;
    if (!valid) {
        return result;
    }
    if (location == Resources) {
        if (auto loader = getAssetLoader()) {
            loader->listFiles(result, getPath());
            return result;
        }
    }
    return qvplatform::listFiles(*this);
}

std::vector<Directory> Directory::listDirectories() const
{
    std::vector<Directory> result;
    if (!valid) {
        return result;
    }
    if (location == Resources) {
        if (auto loader = getAssetLoader()) {
            loader->listDirectories(result, getPath());
            return result;
        }
    }
    return qvplatform::listDirectories(*this);
}

std::string Directory::getNativePath() const
{
    if (!valid) {
        return std::string();
    }
    if (location == Resources) {
        auto loader = getAssetLoader();
        for (const auto& entry : getResourceSearchPaths()) {
            std::string candidate = joinNative({entry, parent, name});
            if (loader ? loader->directoryExists(getPath()) : qvplatform::directoryExists(candidate)) {
                return candidate;
            }
        }
    }
    const std::string root = getLocationRoot(location);
    // joinNative drops the empty parts, so the top of a location gives the root without a trailing
    // slash.
    return root.empty() ? std::string() : joinNative({root, parent, name});
}

// Works upwards first: for "a/b/c" it makes sure of "a/b", which makes sure of "a", and so on
// until a folder exists or the top is reached. FilePath::openOutputStream reads errno after a
// false result, so a failure is passed up at once without further file operations.
bool Directory::create() const
{
    if (location == Resources || !valid) {
        return false;
    }
    if (exists()) {
        return true;
    }
    // The top of a location is the root itself: create it natively instead of recursing further.
    if (!name.empty()) {
        Directory parentDirectory(parent, location);
        if (!parentDirectory.create()) {
            return false;
        }
    }
    return qvplatform::createDirectories(getNativePath());
}

bool Directory::rename(const std::string& newName)
{
    if (location == Resources || !isPlainName(newName) || !exists()) {
        return false;
    }
    const std::string root = getLocationRoot(location);
    const std::string target = joinNative({root, parent, newName});
    // Files and folders share one set of names on disk, so either kind at the target refuses the
    // rename.
    if (root.empty() || qvplatform::fileExists(target) || qvplatform::directoryExists(target)) {
        return false;
    }
    if (!qvplatform::moveFile(getNativePath(), target)) {
        return false;
    }
    // The parent stays as it is, since a plain name cannot move the folder elsewhere.
    name = newName;
    return true;
}

bool Directory::remove() const
{
    if (location == Resources || !exists()) {
        return false;
    }
    return qvplatform::deleteTree(getNativePath());
}

bool Directory::sync() const
{
    if (location != SaveData || !exists()) {
        return false;
    }
    return qvplatform::syncPath(getNativePath());
}

bool Directory::makeWay() const
{
    // The empty name rules out the top, so the location's root itself is not moved aside.
    if (location != SaveData || !valid || name.empty() || getNativePath().empty()) {
        return false;
    }
    return qvplatform::makeWayForFolder(getNativePath()) == 0;
}

bool Directory::operator==(const Directory& other) const
{
    // Compared through getPath, so an invalid directory (empty text) differs from the top ("/")
    // although both may have empty parts.
    return location == other.location && getPath() == other.getPath();
}

} // namespace qvutil
