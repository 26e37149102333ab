// The save root's lock: one holder at a time, the holder's process id for the message of a second
// copy, the lock gone with its process however that ends, and not kept by a program the holder
// starts (a browser opened from the game may outlive it).
#include "platform/files/SaveRootLock.h"
#include "platform/files/FileSystem.h"
#include "tests/support/NamedPipes.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using qvplatform::lockSaveRoot;
using qvplatform::SaveRootLock;

// Blocks until every write end of the pipe is closed.
void waitForEof(int readEnd)
{
    char byte = 0;
    while (read(readEnd, &byte, 1) > 0) {
    }
}

TEST(SaveRootLockTest, OneProcessHoldsTheRootUntilItEndsHoweverItEnds)
{
    vhtest::TempDir root;
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const char taken = lockSaveRoot(root.path()).lock == SaveRootLock::Taken ? 'y' : 'n';
        (void)!write(ready[1], &taken, 1);
        char byte = 0;
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    char taken = 0;
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, 'y');

    const qvplatform::SaveRootLockResult second = lockSaveRoot(root.path());
    EXPECT_EQ(second.lock, SaveRootLock::HeldElsewhere);
    EXPECT_EQ(second.holder, holder);

    // Killed, it leaves the lock to the next copy.
    kill(holder, SIGKILL);
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(lockSaveRoot(root.path()).lock, SaveRootLock::Taken);
    const qvplatform::SaveRootLockResult again = lockSaveRoot(root.path());
    EXPECT_EQ(again.lock, SaveRootLock::HeldElsewhere);
    EXPECT_EQ(again.holder, getpid());
    for (int end : {ready[0], ready[1], release[0], release[1]}) {
        close(end);
    }
}

TEST(SaveRootLockTest, AProgramTheHolderStartsDoesNotKeepTheLock)
{
    vhtest::TempDir root;
    // Its write end closes when the holder has ended and the program it started has replaced
    // itself with another executable.
    int done[2];
    ASSERT_EQ(pipe2(done, O_CLOEXEC), 0);
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        if (lockSaveRoot(root.path()).lock != SaveRootLock::Taken) {
            _exit(1);
        }
        const pid_t program = fork();
        if (program == 0) {
            execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
            _exit(127);
        }
        (void)!write(started[1], &program, sizeof(program));
        _exit(0);
    }
    close(done[1]);
    close(started[1]);
    pid_t program = 0;
    ASSERT_EQ(read(started[0], &program, sizeof(program)), ssize_t(sizeof(program)));
    int status = 0;
    waitpid(holder, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    waitForEof(done[0]);

    EXPECT_EQ(kill(program, 0), 0) << "the started program runs on";
    EXPECT_EQ(lockSaveRoot(root.path()).lock, SaveRootLock::Taken);
    kill(program, SIGKILL);
    close(done[0]);
    close(started[0]);
}

// The access modes of this process's descriptors of the file.
std::vector<int> heldModes(const std::string& file)
{
    std::vector<int> modes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() != file) {
            continue;
        }
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        std::string line;
        while (std::getline(info, line)) {
            if (line.rfind("flags:", 0) == 0) {
                modes.push_back(std::stoi(line.substr(6), nullptr, 8) & O_ACCMODE);
            }
        }
    }
    return modes;
}

TEST(SaveRootLockTest, TheLockHoldsItsFileForReadingAndWritingAndReadOnlyInAReadOnlyFolder)
{
    // On NFS the kernel takes flock as a lock on the file's bytes, and an exclusive one needs the
    // file open for writing: one descriptor, open for both.
    vhtest::TempDir root;
    ASSERT_EQ(lockSaveRoot(root.path()).lock, SaveRootLock::Taken);
    const std::string file = root.path() + "/" + qvplatform::SaveRootLockFileName;
    EXPECT_EQ(heldModes(file), std::vector<int>{O_RDWR});

    // A folder the game may not write in (root may write anywhere) still locks the file it holds,
    // read-only.
    if (geteuid() == 0) {
        return;
    }
    vhtest::TempDir locked;
    const std::string lockedFile = locked.path() + "/" + qvplatform::SaveRootLockFileName;
    std::ofstream(lockedFile) << "1\n";
    ASSERT_EQ(chmod(lockedFile.c_str(), 0444), 0);
    ASSERT_EQ(chmod(locked.path().c_str(), 0555), 0);
    EXPECT_EQ(lockSaveRoot(locked.path()).lock, SaveRootLock::Taken);
    EXPECT_EQ(heldModes(lockedFile), std::vector<int>{O_RDONLY});
    chmod(locked.path().c_str(), 0755);
}

TEST(SaveRootLockTest, AFolderWhereNoFileCanBeMadeHasNoLockAndSaysWhy)
{
    const qvplatform::SaveRootLockResult result = lockSaveRoot("/nonexistent-folder/of-the-test");
    EXPECT_EQ(result.lock, SaveRootLock::Unavailable);
    EXPECT_NE(result.error.find(qvplatform::SaveRootLockFileName), std::string::npos) << result.error;

    // A folder that takes no new file (sysfs refuses one even to root, as a read-only file system
    // does): the reason is why the file could not be made, not that the read-only try found none.
    const std::string refusing = std::string("/sys/") + qvplatform::SaveRootLockFileName;
    errno = 0;
    const int made = open(refusing.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int why = errno;
    if (made >= 0) {
        close(made);
        unlink(refusing.c_str());
    }
    if (made >= 0 || why == ENOENT) {
        GTEST_SKIP() << "/sys takes a new file here, or says only that it has none";
    }
    const qvplatform::SaveRootLockResult refused = lockSaveRoot("/sys");
    EXPECT_EQ(refused.lock, SaveRootLock::Unavailable);
    EXPECT_EQ(refused.error, refusing + ": " + std::strerror(why));
}

// A named pipe where the lock file belongs is no lock: nothing is known about other copies, and
// the game is never kept waiting on it, also in a folder it may only read.
TEST(SaveRootLockTest, ANamedPipeInTheLockFilesPlaceIsNoLockAndIsNeverWaitedOn)
{
    vhtest::TempDir root;
    const std::string file = root.path() + "/" + qvplatform::SaveRootLockFileName;
    ASSERT_TRUE(vhtest::plantNamedPipe(file));
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only folder" : "writable folder");
        if (readOnly && geteuid() == 0) {
            continue;
        }
        chmod(root.path().c_str(), readOnly ? 0555 : 0755);
        qvplatform::SaveRootLockResult result;
        const bool neverWaited =
            vhtest::finishesWithoutWaiting({file}, [&]() { result = lockSaveRoot(root.path()); });
        EXPECT_TRUE(neverWaited) << "the lock waited on the pipe";
        EXPECT_EQ(result.lock, SaveRootLock::Unavailable);
        EXPECT_EQ(result.error, file + ": " + qvplatform::NotARegularFile);
    }
    chmod(root.path().c_str(), 0755);
}

} // namespace
