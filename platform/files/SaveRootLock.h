// One copy of the game per save root: two copies writing the same profile and save folders would
// each overwrite what the other wrote (the profile saved last wins, and saves of one town rotate
// each other's slots out). The running copy holds an advisory lock (flock) on "running.lock" in
// the save root for the life of its process; the kernel releases it when the process ends, however
// it ends. The file holds the process id of the copy that took it last. It is held open for
// reading and writing, which NFS needs for the lock, and read-only only in a folder that allows
// no writing.
#pragma once

#include <string>
#include <sys/types.h>

namespace qvplatform {

inline constexpr const char* SaveRootLockFileName = "running.lock";

enum class SaveRootLock {
    // This process holds the lock until it ends.
    Taken,
    // Another process holds it.
    HeldElsewhere,
    // The lock could not be tried (a read-only folder without the file, a file system without
    // locks): nothing is known about other copies.
    Unavailable,
};

struct SaveRootLockResult {
    SaveRootLock lock = SaveRootLock::Unavailable;
    // The holder's process id when it is known (HeldElsewhere), else 0.
    pid_t holder = 0;
    // Why the lock could not be tried (Unavailable).
    std::string error;
};

// Takes the lock of the native folder `root`, which must exist. The file is opened close-on-exec,
// so that a program the game starts does not keep the lock after the game ends.
SaveRootLockResult lockSaveRoot(const std::string& root);

} // namespace qvplatform
