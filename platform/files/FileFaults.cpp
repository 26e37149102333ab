#include "platform/files/FileFaults.h"

#include <mutex>

namespace qvplatform {

namespace {

std::mutex s_hookMutex;
FileFaultHook s_hook;

} // namespace

void setFileFaultHook(FileFaultHook hook)
{
    std::lock_guard<std::mutex> lock(s_hookMutex);
    s_hook = std::move(hook);
}

bool fileOperationFails(FileOperation operation, const std::string& path)
{
    FileFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(s_hookMutex);
        hook = s_hook;
    }
    return hook && hook(operation, path);
}

} // namespace qvplatform
