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

// The writers keep the system's reason as text (strerror), which this process words the same way.
bool isReasonOf(const std::string& reason, int error)
{
    return reason == std::strerror(error);
}

// The file's folder, or the nearest of its parents that exists: the folder in which the file or
// the missing folders above it could not be made.
std::string nearestFolder(const std::string& file)
{
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code error;
    while (!folder.empty() && folder != folder.root_path() && !std::filesystem::is_directory(folder, error)) {
        folder = folder.parent_path();
    }
    return folder.string();
}

} // namespace

SaveFailure::Cause SaveFailure::causeOfSystemReason(const std::string& reason)
{
    if (reason.empty()) {
        return Cause::Unknown;
    }
    if (isReasonOf(reason, ENOSPC)) {
        return Cause::DiskFull;
    }
    if (isReasonOf(reason, EROFS)) {
        return Cause::ReadOnly;
    }
    if (isReasonOf(reason, EACCES) || isReasonOf(reason, EPERM)) {
        return Cause::NotPermitted;
    }
    return Cause::SystemError;
}

SaveFailure SaveFailure::fromException(const std::exception& error)
{
    SaveFailure failure;
    const auto* write = dynamic_cast<const game::FailedToWriteFileException*>(&error);
    if (!write) {
        return failure;
    }
    failure.cause = causeOfSystemReason(write->getReason());
    if (failure.cause == Cause::NotPermitted) {
        failure.folder = nearestFolder(write->getPath().getNativePath());
        if (failure.folder.empty()) {
            failure.cause = Cause::SystemError;
        }
    }
    if (failure.cause == Cause::ReadOnly) {
        failure.folder = qvutil::getLocationRoot(qvutil::SaveData);
    }
    if (failure.cause == Cause::SystemError) {
        failure.systemReason = write->getReason();
    }
    return failure;
}

} // namespace varnholt
