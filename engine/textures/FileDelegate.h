// The engine's only way to files: an installable delegate that reads a file whole, tells whether
// one exists and names a native path to write to. The platform layer installs one built on its
// own file layer at start-up; paths are whatever that layer understands (the engine never
// interprets them). Without a delegate every engine file load fails cleanly.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace cocos2d {

class FileDelegate {
public:
    virtual ~FileDelegate() = default;

    // Reads the whole file into `out`; false when it cannot be read.
    virtual bool readWholeFile(const std::string& path, std::vector<unsigned char>& out) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    // A path the C library can open for writing, or empty when `path` cannot be written.
    virtual std::string getNativePathForWriting(const std::string& path) = 0;
    // Writes the bytes as the whole file; false when any of them could not be written. This base
    // writes through the C library at getNativePathForWriting's path; a delegate that knows the
    // file layer writes a new file in the place of whatever stood at the name.
    virtual bool writeWholeFile(const std::string& path, const unsigned char* data, std::size_t size);

    // Installs the process-wide delegate (null removes it). Safe to call from any thread.
    static void setInstance(std::shared_ptr<FileDelegate> delegate);
    static std::shared_ptr<FileDelegate> getInstance();

    // Convenience wrappers that fail cleanly when no delegate is installed.
    static bool readFile(const std::string& path, std::vector<unsigned char>& out);
    static bool exists(const std::string& path);
    static std::string nativePathForWriting(const std::string& path);
    static bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
};

} // namespace cocos2d
