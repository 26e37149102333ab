// A scratch resource root for one test: files written here are what the game reads as its
// resources until the object goes.
#pragma once

#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace drawabletest {

class ScratchResources {
public:
    ScratchResources() : previous(qvutil::getLocationRoot(qvutil::Resources))
    {
        qvutil::setLocationRoot(qvutil::Resources, dir.path());
    }
    ~ScratchResources() { qvutil::setLocationRoot(qvutil::Resources, previous); }

    void write(const std::string& relPath, const std::string& text) const
    {
        const std::filesystem::path path = std::filesystem::path(dir.path()) / relPath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void remove(const std::string& relPath) const
    {
        std::filesystem::remove(std::filesystem::path(dir.path()) / relPath);
    }

private:
    vhtest::TempDir dir;
    std::string previous;
};

} // namespace drawabletest
