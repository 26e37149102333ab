// A test hook into the native file layer: every operation that changes the save folders asks the
// installed hook first and fails, as a full or broken disk would, when the hook says so. The save
// code's tests use it to fail the n-th operation of a save, or every operation after the n-th
// (a crash). Without a hook nothing fails. Any thread may ask; installing is for tests only.
#pragma once

#include <functional>
#include <string>

namespace qvplatform {

enum class FileOperation {
    OpenForWriting,
    Write,
    Close,
    // A close that reports an error after every byte reached the file, as a network file
    // system's write-back or a quota counted at close does: the file keeps its whole length.
    CloseKeepingData,
    Sync,
    Rename,
    Delete,
};

// Returns true when the operation on the native path must fail.
using FileFaultHook = std::function<bool(FileOperation operation, const std::string& path)>;

// An empty function removes the hook, and the error below goes back to EIO.
void setFileFaultHook(FileFaultHook hook);
// False without a hook; a failure sets errno to the error below.
bool fileOperationFails(FileOperation operation, const std::string& path);
// The errno value a stream reports for an operation the hook fails: EIO unless a test sets
// another (ENOSPC for a full disk, EDQUOT for a used-up quota).
void setFileFaultError(int error);
int fileFaultError();

} // namespace qvplatform
