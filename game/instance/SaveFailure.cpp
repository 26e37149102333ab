/*
 * Turns a failed write into a cause the player can be told, with the folder or system text that
 * cause needs. An exception is reduced to its error number, path and reason, and fromError does
 * the rest.
 */
#include "game/instance/SaveFailure.h"

#include "platform/chunks/GameExceptions.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace varnholt {

namespace {

// The file's folder, or the nearest of its parents that exists: the folder in which the file or
// the missing folders above it could not be made.
std::string nearestFolder(const std::string& file)
{
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code error;
    // A relative path runs out to an empty one and an absolute path stops at its root, so the loop
    // ends. Passing the error code makes a failed look-up count as "not a folder" instead of
    // throwing.
    while (!folder.empty() && folder != folder.root_path() && !std::filesystem::is_directory(folder, error)) {
        folder = folder.parent_path();
    }
    return folder.string();
}

} // namespace

SaveFailure::Cause SaveFailure::causeOfError(int error)
{
    switch (error) {
    case 0:
        return Cause::Unknown;
    case ENOSPC:
    case EDQUOT:
        return Cause::DiskFull;
    case EROFS:
        return Cause::ReadOnly;
    case EACCES:
    case EPERM:
        return Cause::NotPermitted;
    default:
        return Cause::SystemError;
    }
}

SaveFailure SaveFailure::fromException(const std::exception& error)
{
    const auto* write = dynamic_cast<const game::FailedToWriteFileException*>(&error);
    // Any other exception carries no error number, so the cause stays Unknown with empty texts.
    if (!write) {
        return SaveFailure();
    }
    return fromError(write->getErrorNumber(), write->getPath().getNativePath(), write->getReason());
}

SaveFailure SaveFailure::fromError(int error, const std::string& nativePath, const std::string& reason)
{
    SaveFailure failure;
    failure.cause = causeOfError(error);
    if (failure.cause == Cause::NotPermitted) {
        failure.folder = nearestFolder(nativePath);
        // With no folder to name, as for a bare file name, the failure is reported as a system
        // error. This must come before the last test, which then fills in the reason.
        if (failure.folder.empty()) {
            failure.cause = Cause::SystemError;
        }
    }
    if (failure.cause == Cause::ReadOnly) {
        failure.folder = qvutil::getLocationRoot(qvutil::SaveData);
    }
    if (failure.cause == Cause::SystemError) {
        failure.systemReason = reason.empty() ? std::string(std::strerror(error)) : reason;
    }
    return failure;
}

} // namespace varnholt
