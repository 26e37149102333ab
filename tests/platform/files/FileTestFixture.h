// Points the two file locations at scratch folders for one test: the save root through
// XDG_DATA_HOME and the start-up step, the resource root at an empty folder of its own.
#pragma once

#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatformDirectories();
        qvutil::setLocationRoot(qvutil::Resources, m_resources.path());
        qvutil::clearResourceSearchPaths();
    }

    void TearDown() override { qvutil::clearResourceSearchPaths(); }

    std::string saveRoot() const { return qvutil::getLocationRoot(qvutil::SaveData); }
    std::string resourceRoot() const { return qvutil::getLocationRoot(qvutil::Resources); }

    // Writes a native file, creating its folders.
    static void writeNative(const std::string& path, const std::string& content)
    {
        for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
            ::mkdir(path.substr(0, pos).c_str(), 0755);
        }
        std::ofstream(path, std::ios::binary) << content;
    }

    static std::string readNative(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    vhtest::TempSaveRoot m_saveRoot;
    vhtest::TempDir m_resources;
};
