/*
 * Builds a temporary copy of save files and deletes it again. make() has to succeed first: it sets
 * m_root, below which both copy methods put their targets and which the destructor removes. Both
 * hand regular files to copyFile, which goes by size to copy a file whole, cut it to its first
 * bytes or leave it out. A failure stops the copying, and what was copied until then stays until
 * the object goes.
 */
#include "tools/headless/SaveRootCopy.h"

#include "game/instance/SaveGame.h"
#include "platform/chunks/DataChunk.h"

#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace vhtown {

namespace fs = std::filesystem;

SaveRootCopy::~SaveRootCopy()
{
    // Empty unless make() succeeded. The error-code form keeps the destructor from throwing; what
    // cannot be removed stays behind.
    if (!m_root.empty()) {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
}

bool SaveRootCopy::make(std::string& error)
{
    std::error_code code;
    const fs::path temporary = fs::temp_directory_path(code);
    if (code) {
        error = "no temporary folder: " + code.message();
        return false;
    }
    std::string pattern = (temporary / "varnholt-headless-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        error = "cannot make a folder below " + temporary.string();
        return false;
    }
    m_root = fs::path(name.data());
    return true;
}

bool SaveRootCopy::copyFile(const fs::path& from, const fs::path& to, std::string& error)
{
    std::error_code code;
    // On failure the size is the largest possible number, so the tests below check `code` first;
    // otherwise an unreadable thumbnail would count as left out on purpose.
    const std::uintmax_t size = fs::file_size(from, code);
    if (!code && from.filename() == game::SaveGame::ThumbnailFileName &&
        size > game::SaveGame::MaxThumbnailBytes) {
        // Longer than any picture the game shows for a save: it reads none and shows the
        // placeholder, as it does for a save without one.
        return true;
    }
    if (!code && size > game::MaxChunkFileBytes) {
        // Longer than any file the game reads: damaged, however much of it would be copied. Its
        // first bytes alone are refused for the same reason (no chunk file, or a chunk cut off).
        std::ifstream in(from, std::ios::binary);
        char head[sizeof(game::DataChunk::Magic)] = {};
        in.read(head, sizeof(head));
        std::ofstream out(to, std::ios::binary);
        out.write(head, in.gcount());
        // Closing flushes the last bytes, so a full disk shows in the stream state tested next.
        out.close();
        if (!in || !out) {
            code = std::make_error_code(std::errc::io_error);
        }
    } else if (!code) {
        // Without options copy_file refuses a target that exists, so copying the same file twice
        // is an error.
        fs::copy_file(from, to, code);
    }
    // The time is set last because writing the content changes it. A successful call clears
    // `code`, so each step runs only while no earlier one has failed.
    fs::file_time_type written;
    if (!code) {
        written = fs::last_write_time(from, code);
    }
    if (!code) {
        fs::last_write_time(to, written, code);
    }
    if (code) {
        error = "cannot copy " + from.string() + ": " + code.message();
        return false;
    }
    return true;
}

bool SaveRootCopy::copyFolder(const fs::path& from, const std::string& to, std::string& error)
{
    std::error_code code;
    // The folder named may be a link (a save root kept on another disk); links below it are left
    // out.
    if (!fs::is_directory(fs::status(from, code))) {
        error = from.string() + " is no folder";
        return false;
    }
    const fs::path target = m_root / to;
    fs::create_directories(target, code);
    fs::recursive_directory_iterator it(from, code);
    for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        // The status of the entry itself, not of what it points to: a link is neither a folder nor
        // a regular file here and matches no branch.
        const fs::file_status status = it->symlink_status(code);
        if (code) {
            break;
        }
        // With `from` as /saves/g1, the entry /saves/g1/a/b becomes a/b below the target. A folder
        // comes before its contents, so its copy exists by then.
        const fs::path copy = target / it->path().lexically_relative(from);
        if (fs::is_directory(status)) {
            fs::create_directory(copy, code);
        } else if (fs::is_regular_file(status) && !copyFile(it->path(), copy, error)) {
            return false;
        }
    }
    // A failed increment also moves the iterator to the end, so only `code` tells it from a
    // finished walk.
    if (code) {
        error = "cannot copy " + from.string() + ": " + code.message();
        return false;
    }
    return true;
}

bool SaveRootCopy::copyFiles(const fs::path& from, const std::string& to, std::string& error)
{
    std::error_code code;
    const fs::path target = m_root / to;
    fs::create_directories(target, code);
    // Does not descend into folders. A missing `from` sets `code` here, which skips the loop and
    // is reported below.
    fs::directory_iterator it(from, code);
    for (; !code && it != fs::directory_iterator(); it.increment(code)) {
        if (fs::is_regular_file(it->symlink_status(code)) &&
            !copyFile(it->path(), target / it->path().filename(), error)) {
            return false;
        }
    }
    if (code) {
        error = "cannot copy " + from.string() + ": " + code.message();
        return false;
    }
    return true;
}

std::string SaveRootCopy::shown(const std::string& text, const fs::path& original) const
{
    const std::string root = m_root.string();
    std::string out = text;
    // An empty search text would match at every position.
    if (root.empty()) {
        return out;
    }
    // The search goes on behind the inserted text, so an original that contains the root is not
    // replaced again. With "/home/saves" put in at 0, it resumes at 11.
    for (std::size_t at = out.find(root); at != std::string::npos;
         at = out.find(root, at + original.string().size())) {
        out.replace(at, root.size(), original.string());
    }
    return out;
}

} // namespace vhtown
