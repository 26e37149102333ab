/*
 * Checks that a missing file, an empty file and an empty name all give an empty buffer, so
 * emptiness alone does not tell a caller which it was.
 */
#include "framework/core/ReadFile.h"

#include "platform/files/FileRoots.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <fstream>

using qvutil::FilePath;

TEST(ReadFile, MissingEmptyAndBinaryFiles)
{
    vhtest::TempSaveRoot saveRoot;
    qvutil::initPlatformDirectories();
    const std::string root = qvutil::getLocationRoot(qvutil::SaveData);
    std::ofstream(root + "/empty");
    // The length is passed because the constructor would otherwise stop at the first zero byte.
    const std::string binary("a\0b\0\0c", 6);
    std::ofstream(root + "/binary", std::ios::binary) << binary;

    EXPECT_TRUE(glimmerix::readFile(FilePath("missing", qvutil::SaveData)).empty());
    EXPECT_TRUE(glimmerix::readFile(FilePath("empty", qvutil::SaveData)).empty());
    EXPECT_TRUE(glimmerix::readFile(FilePath("", qvutil::SaveData)).empty());

    glimmerix::ByteBuffer data = glimmerix::readFile(FilePath("binary", qvutil::SaveData));
    EXPECT_EQ(data.size, 6);
    EXPECT_EQ(data.toString(), binary);
    glimmerix::ByteBuffer moved = std::move(data);
    // The move must empty its source, leaving one owner of the bytes.
    EXPECT_EQ(data.data, nullptr);
    EXPECT_EQ(moved.toString(), binary);
}
