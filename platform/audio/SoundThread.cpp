#include "platform/audio/SoundThread.h"

#include "platform/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace qvinternal {

namespace {

// Holds what the process writes to stderr while it lives; `replay` writes it out after all.
// Opening a device on a machine without one makes the sound libraries print a screenful of
// errors, which the game replaces with one line of its own.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = m_file ? dup(STDERR_FILENO) : -1;
        if (m_saved >= 0 && dup2(fileno(m_file), STDERR_FILENO) < 0) {
            close(m_saved);
            m_saved = -1;
        }
    }
    ~StderrCapture()
    {
        restore();
        if (m_file) {
            std::fclose(m_file);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    void restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
    }
    void replay()
    {
        restore();
        if (!m_file) {
            return;
        }
        std::rewind(m_file);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_file)) > 0) {
            std::fwrite(buffer, 1, n, stderr);
        }
        std::fflush(stderr);
    }

private:
    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

std::atomic<bool> s_reportedNoDevice{false};

} // namespace

AudioDevice::~AudioDevice()
{
    release();
}

bool AudioDevice::open()
{
    StderrCapture capture;
    device = alcOpenDevice(nullptr);
    if (!device) {
        capture.restore();
        if (!s_reportedNoDevice.exchange(true)) {
            std::fprintf(stderr, "No sound device could be opened: the game runs without sound.\n");
        }
        return false;
    }
    // With a device, whatever the libraries said stands as they said it.
    capture.replay();
    context = alcCreateContext(device, nullptr);
    if (context && alcMakeContextCurrent(context)) {
        return true;
    }
    release();
    return false;
}

void AudioDevice::release()
{
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device) {
        alcCloseDevice(device);
        device = nullptr;
    }
}

int nextPassWaitMilliseconds(long long passMilliseconds)
{
    if (passMilliseconds < 0) {
        passMilliseconds = 0;
    }
    long long wait = SoundThread::kPassMilliseconds - passMilliseconds;
    return wait > 0 ? int(wait) : 0;
}

SoundThread::SoundThread(qvutil::AudioEngine* engine) : engine(engine)
{
    thread = std::thread([this]() { run(); });
}

SoundThread::~SoundThread()
{
    running = false;
    wake.notify_one();
    if (thread.joinable()) {
        thread.join();
    }
    device.reset();
    std::lock_guard<std::mutex> lock(queueMutex);
    queues[0].clear();
    queues[1].clear();
}

void SoundThread::post(std::function<void()> command)
{
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        pendingQueue->push_back(std::move(command));
    }
    wake.notify_one();
}

void SoundThread::run()
{
    // The timed waits use a mutex of their own, so a signal that arrives while a pass runs is
    // not remembered: a command posted then runs in the next regular pass.
    std::mutex waitMutex;
    std::unique_lock<std::mutex> waitLock(waitMutex);

    auto opened = std::make_unique<AudioDevice>();
    if (opened->open()) {
        device = std::move(opened);
    }

    int wait = kPassMilliseconds;
    while (running) {
        if (wait > 0) {
            wake.wait_for(waitLock, std::chrono::milliseconds(wait));
        }
        auto start = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            std::swap(runQueue, pendingQueue);
        }
        while (!runQueue->empty()) {
            std::function<void()> command = std::move(runQueue->front());
            runQueue->pop_front();
            if (command) {
                command();
            }
        }
        engine->updateActivePlayers();
        auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        wait = nextPassWaitMilliseconds(elapsed.count());
    }

    device.reset();
}

} // namespace qvinternal
