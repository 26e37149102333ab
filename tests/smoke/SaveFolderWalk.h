// Walks of a save folder while the game writes it: the game renames and removes its temporary
// files while it saves, so a file or folder that goes during the walk is left out rather than
// ending the walk with an exception.
#pragma once

#include <filesystem>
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

// Whether a file of that name lies anywhere below the folder.
inline bool hasFileNamedBelow(const std::filesystem::path& folder, const std::string& name)
{
    bool found = false;
    forEachFileBelow(folder,
                     [&](const std::filesystem::path& file) { found = found || file.filename() == name; });
    return found;
}

} // namespace vhtest
