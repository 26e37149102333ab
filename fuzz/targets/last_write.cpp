// The write of a save group's "last" file over whatever stands at "last" and at its scratch name
// "last.tmp". The first input byte picks what stands at each of the two names (nothing, a file, an
// empty folder, a folder holding a file, a named pipe, a dangling link, a link to a file outside
// the group), the rest is the name written. Nothing may wait on a pipe or write through a link;
// a write that succeeds reads back, one that fails leaves the file that stood there; no folder's
// contents are lost and no scratch file stays behind. A broken rule stops the run.
#include "fuzz/support/FuzzScratch.h"
#include "game/instance/SaveGameGroup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

const char* const kGroup = vhfuzz::SaveGroupFolder;

std::string readFile(const fs::path& path)
{
    return vhfuzz::readRegularFile(path.string());
}

void plant(const fs::path& path, int kind, const fs::path& outside)
{
    std::error_code ignored;
    switch (kind) {
    case 1:
        std::ofstream(path, std::ios::binary) << "autosave01";
        break;
    case 2:
        fs::create_directory(path, ignored);
        break;
    case 3:
        fs::create_directory(path, ignored);
        std::ofstream(path / "keep") << "kept";
        break;
    case 4:
        ::mkfifo(path.c_str(), 0644);
        break;
    case 5:
        fs::create_symlink(path.parent_path() / "nowhere", path, ignored);
        break;
    case 6:
        fs::create_symlink(outside, path, ignored);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const fs::path root = vhfuzz::scratchRoot();
    std::error_code ignored;
    fs::remove_all(root / "savegames", ignored);
    const fs::path group = root / kGroup;
    fs::create_directories(group);
    const fs::path outside = root / "savegames" / "outside.txt";
    std::ofstream(outside, std::ios::binary) << "outside";

    const int lastKind = data[0] % 7;
    const int scratchKind = (data[0] / 7) % 7;
    plant(group / "last", lastKind, outside);
    plant(group / "last.tmp", scratchKind, outside);
    const std::string before = readFile(group / "last");
    const std::string name(reinterpret_cast<const char*>(data + 1), size - 1);

    const bool written =
        varnholt::SaveGameGroup::writeLast(qvutil::Directory(kGroup, qvutil::SaveData), name);

    vhfuzz::require(readFile(outside) == "outside");
    if (written && !name.empty()) {
        vhfuzz::require(readFile(group / "last") == name);
    } else if (!written) {
        vhfuzz::require(readFile(group / "last") == before);
    }
    // No scratch file stays, also where something stood at its name that a write replaced.
    struct stat info {};
    if (scratchKind == 0 || (written && !name.empty() && name != before)) {
        vhfuzz::require(::lstat((group / "last.tmp").c_str(), &info) != 0);
    }
    // A folder's contents stay, in its place or gone aside as damaged.
    for (const auto& planted : {std::pair("last", lastKind), std::pair("last.tmp", scratchKind)}) {
        if (planted.second == 3) {
            vhfuzz::require(readFile(group / planted.first / "keep") == "kept" ||
                            readFile(group / (std::string(planted.first) + ".damaged") / "keep") == "kept");
        }
    }
    return 0;
}
