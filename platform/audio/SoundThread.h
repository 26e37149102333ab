// The audio thread and the OpenAL device it owns. The thread wakes at least every 100 ms, runs the
// commands posted since its last pass in posting order (swapping two queues under the queue
// mutex, so posting never waits for a running command) and then refills every playing stream.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <AL/alc.h>

namespace qvutil {
class AudioEngine;
}

namespace qvinternal {

// The default OpenAL device with one context, current on the audio thread.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default device, creates a context and makes it current; on failure releases
    // what was made and returns false.
    bool open();

private:
    void release();

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// The wait before the next pass after a pass that took the given time: what is left of the
// 100 ms period, at most 100; 0 or less means no wait.
int nextPassWaitMilliseconds(long long passMilliseconds);

class SoundThread {
public:
    static constexpr int kPassMilliseconds = 100;

    // Starts the thread at once; it opens the device and runs passes for the engine.
    explicit SoundThread(qvutil::AudioEngine* engine);
    // Stops the thread after its current pass and drops the commands still queued.
    ~SoundThread();
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    void post(std::function<void()> command);

private:
    void run();

    std::atomic<bool> running{true};
    std::thread thread;
    std::condition_variable wake;
    std::mutex queueMutex;
    std::deque<std::function<void()>> queues[2];
    std::deque<std::function<void()>>* runQueue = &queues[0];
    std::deque<std::function<void()>>* pendingQueue = &queues[1];
    std::unique_ptr<AudioDevice> device;
    qvutil::AudioEngine* engine;
};

} // namespace qvinternal
