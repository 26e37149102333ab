// HTTP GET on the worker thread through libcurl. The result (HTTP status and body) comes back to
// the main thread as a native message; downloadData wraps that in a one-shot callback.
#pragma once

#include <functional>
#include <string>

namespace qvutil {

class CCData;
class WorkerThread;

// The job's data, owned by the queued job.
struct HttpGetJob {
    std::string url;
    // Empty: the body stays in memory and travels with the message.
    std::string targetPath;
    int receiverId = 0;
    int messageId = 0;
    // The worker running the job: the transfer gives up once it stops. Null for a job run
    // elsewhere, which then runs to its end.
    const WorkerThread* worker = nullptr;
};

// Queues a GET of `url`; the result is posted to (receiverId, messageId) with the status as
// decimal text and, for a memory download, the body as the message data. With either id 0 the
// transfer runs and nobody is told. A non-empty target path is a native file path the body is
// written to instead: first to a new scratch file (the path followed by ".tmp"), which replaces
// the file only once the whole body of a successful (2xx) response arrived and its close
// succeeded, so that a download that fails midway, or an error page, leaves what stood there.
void startHttpGet(int receiverId, int messageId, const std::string& url, const std::string& targetPath);
void downloadToMemory(int receiverId, int messageId, const std::string& url);

// Main thread. Downloads `url` and calls `callback` on the main thread, at a later frame's pump,
// with the HTTP status (0 when no response arrived) and the body (size 0 on a transfer error).
// With an empty callback the download runs and nobody is told.
void downloadData(const std::string& url, std::function<void(int, CCData*)> callback);

// The body of one job (runs on the worker thread; public for tests).
void runHttpGetJob(const HttpGetJob& job);

} // namespace qvutil
