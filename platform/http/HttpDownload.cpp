#include "platform/http/HttpDownload.h"

#include "platform/enginefiles/CCData.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileSystem.h"
#include "platform/http/WorkerThread.h"
#include "platform/mainthread/LambdaReceiver.h"
#include "platform/mainthread/NativeMessagePost.h"
#include "platform/util/ParseInt.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <unistd.h>
#include <vector>

namespace qvutil {

namespace {

size_t writeToMemory(char* data, size_t size, size_t count, void* user)
{
    auto* buffer = static_cast<std::vector<char>*>(user);
    size_t n = size * count;
    buffer->insert(buffer->end(), data, data + n);
    return n;
}

// Reports what reached the file, so a short write (a full disk) ends the transfer as an error.
size_t writeToFile(char* data, size_t size, size_t count, void* user)
{
    return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

// Called by libcurl about once a second and on every chunk: a non-zero result aborts the
// transfer, which lets shut-down join the worker without waiting for a stalled server.
int abortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // The job's own worker, not the singleton slot: destroyInstance empties the slot before the
    // worker's destructor waits for this transfer.
    const auto* worker = static_cast<const WorkerThread*>(user);
    return worker && worker->isStopping() ? 1 : 0;
}

void initCurlOnce()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

int parseStatus(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty()) {
        return 0;
    }
    int status = 0;
    qvutil::parseInt(arguments[0], status);
    return status;
}

} // namespace

void runHttpGetJob(const HttpGetJob& job)
{
    initCurlOnce();
    std::FILE* file = nullptr;
    bool transferred = false;
    long status = 0;
    std::vector<char> body;

    bool toFile = !job.targetPath.empty();
    // The body goes to a scratch file beside the target, which replaces the target only once the
    // whole body is in it: a transfer or a write that fails midway keeps the target as it was.
    const std::string scratch = job.targetPath + qvutil::FilePath::ScratchSuffix;
    if (toFile) {
        int error = 0;
        const int descriptor = qvplatform::createFreshFile(scratch, &error);
        if (descriptor >= 0) {
            file = ::fdopen(descriptor, "wb");
            if (!file) {
                ::close(descriptor);
            }
        }
    }
    // A target that cannot be opened ends the job as a failed transfer.
    if (!toFile || file) {
        CURL* curl = curl_easy_init();
        if (curl) {
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, job.worker);
            if (toFile) {
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
            } else {
                curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToMemory);
                curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            }
            curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            transferred = curl_easy_perform(curl) == CURLE_OK;
            if (!transferred) {
                body.clear();
            }
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            curl_easy_cleanup(curl);
        }
        if (file) {
            // A full disk refuses the last buffered bytes only here.
            const bool closed = std::fclose(file) == 0;
            // An error page is no body to keep either.
            const bool complete = transferred && status >= 200 && status < 300;
            if (!complete || !closed || !qvplatform::replaceFile(scratch, job.targetPath)) {
                std::remove(scratch.c_str());
            }
        }
    }

    if (job.receiverId == 0 || job.messageId == 0 || !qvinternal::hasNativeMessageReceivers()) {
        return;
    }
    char* data = nullptr;
    int size = 0;
    if (!toFile && !body.empty() && body.size() <= static_cast<size_t>(INT_MAX)) {
        size = static_cast<int>(body.size());
        data = new char[body.size()];
        std::memcpy(data, body.data(), body.size());
    }
    qvinternal::postNativeMessage(job.receiverId, job.messageId, "", {std::to_string(status)}, size, data);
}

void startHttpGet(int receiverId, int messageId, const std::string& url, const std::string& targetPath)
{
    HttpGetJob job;
    job.url = url;
    job.targetPath = targetPath;
    job.receiverId = receiverId;
    job.messageId = messageId;
    WorkerThread* worker = WorkerThread::getInstance();
    job.worker = worker;
    worker->addJob([job]() { runHttpGetJob(job); });
}

void downloadToMemory(int receiverId, int messageId, const std::string& url)
{
    startHttpGet(receiverId, messageId, url, "");
}

void downloadData(const std::string& url, std::function<void(int, CCData*)> callback)
{
    if (!callback) {
        downloadToMemory(0, 0, url);
        return;
    }
    int receiverId = qvinternal::LambdaReceiver::initReceiver();
    unsigned int messageId = qvinternal::LambdaReceiver::getInstance()->addCallback(
        true, [callback](std::vector<std::string> arguments, unsigned int size, char* data) {
            int status = parseStatus(arguments);
            // The message's block comes from new[], a CCData owns a malloc'ed one: copy it, and
            // let the delivery free the original.
            unsigned char* bytes = nullptr;
            int length = 0;
            if (data && size > 0) {
                bytes = static_cast<unsigned char*>(std::malloc(size));
                if (bytes) {
                    std::memcpy(bytes, data, size);
                    length = static_cast<int>(size);
                }
            }
            callback(status, CCData::create(length, bytes));
            return false;
        });
    downloadToMemory(receiverId, static_cast<int>(messageId), url);
}

} // namespace qvutil
