#include "platform/files/FileFaults.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace qvplatform {

namespace {

std::mutex s_hookMutex;
FileFaultHook s_hook;
std::atomic<int> s_error{EIO};

} // namespace

void setFileFaultHook(FileFaultHook hook)
{
    std::lock_guard<std::mutex> lock(s_hookMutex);
    if (!hook) {
        s_error = EIO;
    }
    s_hook = std::move(hook);
}

void setFileFaultError(int error)
{
    s_error = error != 0 ? error : EIO;
}

int fileFaultError()
{
    return s_error;
}

bool fileOperationFails(FileOperation operation, const std::string& path)
{
    FileFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(s_hookMutex);
        hook = s_hook;
    }
    if (hook && hook(operation, path)) {
        // As the system leaves it after a refusal, for the callers that tell why.
        errno = s_error;
        return true;
    }
    return false;
}

} // namespace qvplatform
