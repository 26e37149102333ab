#include "platform/files/SaveRootLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qvplatform {

namespace {

pid_t readHolder(int fd)
{
    char text[32] = {};
    const ssize_t read = pread(fd, text, sizeof(text) - 1, 0);
    if (read <= 0) {
        return 0;
    }
    const long holder = std::strtol(text, nullptr, 10);
    return holder > 0 ? pid_t(holder) : 0;
}

void writeHolder(const std::string& path)
{
    // A descriptor of its own: the held one is read-only, so that the lock keeps no file open for
    // writing (which would stop the file system from being remounted read-only). Closing this one
    // leaves the lock, which belongs to the other. Only a help for the message of a second copy,
    // which a full disk leaves without the number.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    const std::string text = std::to_string(long(getpid())) + "\n";
    const ssize_t written = write(fd, text.data(), text.size());
    (void)written;
    close(fd);
}

} // namespace

SaveRootLockResult lockSaveRoot(const std::string& root)
{
    SaveRootLockResult result;
    const std::string path = root + "/" + SaveRootLockFileName;
    // A lock needs no write access, and a read-only folder may still hold the file.
    int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        result.error = path + ": " + std::strerror(errno);
        return result;
    }
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno == EWOULDBLOCK) {
            result.lock = SaveRootLock::HeldElsewhere;
            result.holder = readHolder(fd);
        } else {
            result.error = path + ": " + std::strerror(errno);
        }
        close(fd);
        return result;
    }
    writeHolder(path);
    // The descriptor stays open, and the lock held, until the process ends.
    result.lock = SaveRootLock::Taken;
    return result;
}

} // namespace qvplatform
