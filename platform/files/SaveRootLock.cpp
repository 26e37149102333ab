#include "platform/files/SaveRootLock.h"

#include "platform/files/FileSystem.h"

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

// Only a help for the message of a second copy, which a full disk leaves without the number.
void writeHolder(int fd)
{
    const std::string text = std::to_string(long(getpid())) + "\n";
    if (ftruncate(fd, 0) == 0) {
        const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
        (void)written;
    }
}

} // namespace

SaveRootLockResult lockSaveRoot(const std::string& root)
{
    SaveRootLockResult result;
    const std::string path = root + "/" + SaveRootLockFileName;
    // Open for writing: on NFS the kernel takes flock as a lock on the file's bytes, whose
    // exclusive form needs a descriptor open for writing (EBADF otherwise). Only a read-only
    // folder, which may still hold the file, gets it read-only; a local file system locks that.
    // A named pipe or a device in the file's place is no lock and is never waited on.
    bool writable = true;
    std::string firstError;
    int fd = openRegularFile(path, O_RDWR | O_CREAT, &firstError);
    if (fd < 0) {
        writable = false;
        std::string secondError;
        fd = openRegularFile(path, O_RDONLY, &secondError);
    }
    if (fd < 0) {
        // Why the file could not be opened for writing ("Read-only file system"): the read-only
        // try only finds that no file was made ("No such file or directory").
        result.error = path + ": " + firstError;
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
    if (writable) {
        writeHolder(fd);
    }
    // The descriptor stays open, and the lock held, until the process ends.
    result.lock = SaveRootLock::Taken;
    return result;
}

} // namespace qvplatform
