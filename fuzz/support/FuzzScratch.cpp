/*
 * Gives a fuzz process its private folder and the file checks its targets share. scratchRoot sets
 * everything up on first use, and writeScratchFile goes through it, so a target may write without
 * any earlier call.
 */
#include "fuzz/support/FuzzScratch.h"

#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace vhfuzz {

namespace {

std::string s_root;

void removeScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(s_root, ignored);
}

} // namespace

const std::string& scratchRoot()
{
    // The path doubles as the "already set up" mark, so the exit handler and roots are registered
    // once.
    if (!s_root.empty()) {
        return s_root;
    }
    std::error_code error;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, error)) {
        base = std::filesystem::temp_directory_path(error);
    }
    // The process id keeps parallel runs apart: process 4321 gets varnholt-fuzz-4321.
    s_root = (base / ("varnholt-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(s_root, error);
    // Exit handlers run in reverse order, so this one still finds s_root alive when registered
    // after start-up.
    std::atexit(removeScratch);
    qvutil::setLocationRoot(qvutil::Resources, s_root);
    qvutil::setLocationRoot(qvutil::SaveData, s_root);
    qvutil::clearResourceSearchPaths();
    return s_root;
}

bool writeScratchFile(const std::string& relPath, const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = std::filesystem::path(scratchRoot()) / relPath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

std::string readRegularFile(const std::string& nativePath)
{
    struct stat info {};
    // Checked before opening, because opening a pipe with no writer would block; stat follows
    // links, so a link to a regular file passes.
    if (::stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::string();
    }
    std::ifstream in(nativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

} // namespace vhfuzz
