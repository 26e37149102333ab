// A save root of the runner's own for a run that reads a player's saves: the game writes while it
// plays (the profile when its stocks change, the save groups' clean-up of interrupted saves, the
// slot saves of the round trip), so such a run plays on a copy of what it reads, made in a fresh
// folder below the temporary folder and removed with this object. Links below the copied folders
// are left out, so that nothing the run writes reaches through them. A file longer than any chunk
// file the game reads is damaged: only its first bytes are copied, which the game refuses alike. A
// save's thumbnail longer than the game shows is left out: the game reads none in either case.
#pragma once

#include <filesystem>
#include <string>

namespace vhtown {

class SaveRootCopy {
public:
    SaveRootCopy() = default;
    SaveRootCopy(const SaveRootCopy&) = delete;
    SaveRootCopy& operator=(const SaveRootCopy&) = delete;
    // Removes the copy with everything written into it.
    ~SaveRootCopy();

    // Makes the empty root of the copy; false with the reason in `error`.
    bool make(std::string& error);
    // Copies the folder `from` with its folders and files to `to` below the copy, keeping the
    // files' times (the newest save of a group whose header does not read goes by them).
    bool copyFolder(const std::filesystem::path& from, const std::string& to, std::string& error);
    // Copies only the files directly inside `from` to `to` below the copy.
    bool copyFiles(const std::filesystem::path& from, const std::string& to, std::string& error);

    const std::filesystem::path& getRoot() const { return m_root; }
    // The text with the copy's root written as `original`, for what the run prints about the saves
    // it read.
    std::string shown(const std::string& text, const std::filesystem::path& original) const;

private:
    bool copyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

    std::filesystem::path m_root;
};

} // namespace vhtown
