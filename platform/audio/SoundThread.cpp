#include "platform/audio/SoundThread.h"

#include "platform/audio/AudioEngine.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>

namespace qvinternal {

AudioDevice::~AudioDevice()
{
    release();
}

bool AudioDevice::open()
{
    device = alcOpenDevice(nullptr);
    if (device) {
        context = alcCreateContext(device, nullptr);
    }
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
