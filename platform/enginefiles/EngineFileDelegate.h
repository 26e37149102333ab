// Connects the engine's file access to the file layer: the engine names files by text, which is
// read as a FilePath in the resource location unless it starts with "savedata:" (or
// "resources:"), so engine loads go through the search paths and the roots like every other read.
#pragma once

#include "engine/textures/FileDelegate.h"
#include "platform/files/FilePath.h"

namespace qvutil {

class EngineFileDelegate : public cocos2d::FileDelegate {
public:
    // The FilePath an engine path text stands for.
    static FilePath toFilePath(const std::string& path);

    bool readWholeFile(const std::string& path, std::vector<unsigned char>& out) override;
    bool fileExists(const std::string& path) override;
    std::string getNativePathForWriting(const std::string& path) override;
    // Only into the data folder, through its output stream: a new file in the place of whatever
    // stood at the name (a named pipe, a device, a link).
    bool writeWholeFile(const std::string& path, const unsigned char* data, std::size_t size) override;
};

// Installs an EngineFileDelegate as the engine's file delegate.
void installEngineFileDelegate();

} // namespace qvutil
