#include "engine/textures/FileDelegate.h"

#include <mutex>

namespace cocos2d {

namespace {

std::mutex& delegateMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<FileDelegate>& delegateSlot()
{
    static std::shared_ptr<FileDelegate> slot;
    return slot;
}

} // namespace

void FileDelegate::setInstance(std::shared_ptr<FileDelegate> delegate)
{
    std::lock_guard<std::mutex> lock(delegateMutex());
    delegateSlot() = std::move(delegate);
}

std::shared_ptr<FileDelegate> FileDelegate::getInstance()
{
    std::lock_guard<std::mutex> lock(delegateMutex());
    return delegateSlot();
}

bool FileDelegate::readFile(const std::string& path, std::vector<unsigned char>& out)
{
    out.clear();
    auto delegate = getInstance();
    return delegate && !path.empty() && delegate->readWholeFile(path, out);
}

bool FileDelegate::exists(const std::string& path)
{
    auto delegate = getInstance();
    return delegate && !path.empty() && delegate->fileExists(path);
}

std::string FileDelegate::nativePathForWriting(const std::string& path)
{
    auto delegate = getInstance();
    return delegate ? delegate->getNativePathForWriting(path) : std::string();
}

} // namespace cocos2d
