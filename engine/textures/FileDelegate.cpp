/*
 * Keeps one process-wide file delegate behind a mutex and forwards the static helpers to it. Each
 * helper takes its own shared pointer under the lock and calls the delegate after releasing it, so
 * a delegate replaced meanwhile lives until the call ends, and calls from several threads can
 * overlap.
 */
#include "engine/textures/FileDelegate.h"

#include <cstdio>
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
    // If this drops the old delegate's last reference, its destructor runs under the lock and must
    // not call getInstance().
    delegateSlot() = std::move(delegate);
}

std::shared_ptr<FileDelegate> FileDelegate::getInstance()
{
    std::lock_guard<std::mutex> lock(delegateMutex());
    return delegateSlot();
}

bool FileDelegate::readFile(const std::string& path, std::vector<unsigned char>& out)
{
    // Cleared first so that a missing delegate leaves no old bytes behind.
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

bool FileDelegate::writeWholeFile(const std::string& path, const unsigned char* data, std::size_t size)
{
    const std::string nativePath = getNativePathForWriting(path);
    if (nativePath.empty() || (!data && size > 0)) {
        return false;
    }
    std::FILE* file = std::fopen(nativePath.c_str(), "wb");
    if (!file) {
        return false;
    }
    // An empty file counts as written, since opening with "wb" already created or truncated it.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Closing flushes buffered bytes and can itself fail, so its result counts; it also runs after
    // a short write to release the handle.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool FileDelegate::writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    auto delegate = getInstance();
    return delegate && !path.empty() && delegate->writeWholeFile(path, bytes.data(), bytes.size());
}

} // namespace cocos2d
