/*
 * Plants a FIFO where a file is expected and runs a reader against it, so that a blocking open
 * ends in a false result instead of a hang. The reader stays on the calling thread while a watcher
 * thread sleeps on a condition variable. They share two flags, done and helped, and the watcher is
 * joined before helped is read.
 */
#include "tests/support/NamedPipes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace vhtest {

bool plantNamedPipe(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::filesystem::remove(path, error);
    return ::mkfifo(path.c_str(), 0644) == 0;
}

bool finishesWithoutWaiting(const std::vector<std::string>& pipes, const std::function<void()>& read)
{
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    bool helped = false;
    std::thread watcher([&]() {
        std::unique_lock<std::mutex> lock(mutex);
        if (doneChanged.wait_for(lock, std::chrono::minutes(1), [&]() { return done; })) {
            return;
        }
        helped = true;
        while (!done) {
            lock.unlock();
            for (const std::string& pipe : pipes) {
                // With O_NONBLOCK an open for writing fails at once when no reader has the pipe
                // open, so the watcher cannot block here itself.
                const int descriptor = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (descriptor >= 0) {
                    ::close(descriptor);
                }
            }
            lock.lock();
            doneChanged.wait_for(lock, std::chrono::milliseconds(50), [&]() { return done; });
        }
    });
    auto finish = [&]() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        doneChanged.notify_all();
        watcher.join();
    };
    try {
        read();
    } catch (...) {
        // The join must come before the exception leaves, because destroying a joinable
        // std::thread ends the program.
        finish();
        throw;
    }
    finish();
    return !helped;
}

} // namespace vhtest
