// Reads of a save folder while the game writes it: the newest save named by the "last" files, and
// walks in which a file or folder that the game renames or removes meanwhile is left out rather
// than ending the walk with an exception.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace vhtest {

// Calls `visit` with every regular file below the folder.
template <typename Visit> void forEachFileBelow(const std::filesystem::path& folder, const Visit& visit)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::filesystem::path path = it->path();
        std::error_code kindError;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, kindError);
        if (kindError) {
            continue;
        }
        if (std::filesystem::is_directory(status)) {
            forEachFileBelow(path, visit);
        } else if (std::filesystem::is_regular_file(status)) {
            visit(path);
        }
    }
}

// The slot folder of the newest save in the folder of saves: the folder's "last" group and that
// group's "last" slot; empty when either is missing.
inline std::filesystem::path lastSave(const std::filesystem::path& saveGames)
{
    std::ifstream groupFile(saveGames / "last");
    std::string group;
    std::getline(groupFile, group);
    std::ifstream slotFile(saveGames / group / "last");
    std::string slot;
    std::getline(slotFile, slot);
    return group.empty() || slot.empty() ? std::filesystem::path() : saveGames / group / slot;
}

// Whether a file of that name lies anywhere below the folder.
inline bool hasFileNamedBelow(const std::filesystem::path& folder, const std::string& name)
{
    bool found = false;
    forEachFileBelow(folder,
                     [&](const std::filesystem::path& file) { found = found || file.filename() == name; });
    return found;
}

} // namespace vhtest
