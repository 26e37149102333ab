/*
 * Turns the engine's textual paths into FilePath objects and runs reads, existence checks and
 * writes on them. toFilePath picks the location for the other methods; writes and native paths for
 * writing are refused outside the save location.
 */
#include "platform/enginefiles/EngineFileDelegate.h"

#include <climits>
#include <memory>

namespace qvutil {

namespace {

// A text shorter than the prefix compares unequal, so no separate length check is needed.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

FilePath EngineFileDelegate::toFilePath(const std::string& path)
{
    static const std::string saveData = "savedata:";
    static const std::string resources = "resources:";
    // The prefix has to be cut off because a FilePath refuses ":" in its text: "savedata:a/b.png"
    // becomes "a/b.png" in SaveData.
    if (startsWith(path, saveData)) {
        return FilePath(path.substr(saveData.size()), SaveData);
    }
    if (startsWith(path, resources)) {
        return FilePath(path.substr(resources.size()), Resources);
    }
    return FilePath(path, Resources);
}

bool EngineFileDelegate::readWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    // Cleared first so that a failed read leaves no old bytes behind; an empty file gives true
    // with an empty vector.
    out.clear();
    const FilePath file = toFilePath(path);
    if (!file.isValid()) {
        return false;
    }
    InputStreamHandle stream = file.openInputStream();
    if (!stream.isOpen()) {
        return false;
    }
    DataBuffer data = stream.readAll();
    if (data.data) {
        out.assign(data.data, data.data + data.size);
    }
    freeBuffer(data);
    return true;
}

bool EngineFileDelegate::fileExists(const std::string& path)
{
    return toFilePath(path).exists();
}

std::string EngineFileDelegate::getNativePathForWriting(const std::string& path)
{
    const FilePath file = toFilePath(path);
    if (file.getLocation() != SaveData || !file.isValid() || file.getFileName().empty()) {
        return std::string();
    }
    file.getDirectory().create();
    return getNativeFilePath(file);
}

bool EngineFileDelegate::writeWholeFile(const std::string& path, const unsigned char* data, std::size_t size)
{
    const FilePath file = toFilePath(path);
    if (file.getLocation() != SaveData || !file.isValid() || file.getFileName().empty() ||
        size > static_cast<std::size_t>(INT_MAX) || (!data && size > 0)) {
        return false;
    }
    {
        OutputStreamHandle out = file.openOutputStream();
        if (!out.isOpen() || (size > 0 && !out->write(data, static_cast<int>(size)))) {
            return false;
        }
        // Closed before the result is judged, so that an error reported only at the close counts
        // and getSize sees the finished file.
        out->close();
        if (out.hasFailed()) {
            return false;
        }
    }
    return file.getSize() == size;
}

void installEngineFileDelegate()
{
    cocos2d::FileDelegate::setInstance(std::make_shared<EngineFileDelegate>());
}

} // namespace qvutil
