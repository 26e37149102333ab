/*
 * Provides the waits that let tests follow work across two threads, along with test sounds and
 * files. A wait puts a command on the audio thread and blocks until it has run; the pump functions
 * alternate such waits with rounds of the main-thread queue, so callbacks posted by one side reach
 * the other.
 */
#include "tests/platform/audio/AudioTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "platform/mainthread/MainThreadQueue.h"

#include <fstream>
#include <memory>
#include <sys/stat.h>

namespace audiotest {

void writeFile(const std::string& root, const std::string& relPath, const std::vector<uint8_t>& bytes)
{
    std::string path = root + "/" + relPath;
    // Creates each parent directory in turn: for /tmp/r/a/b.ogg it makes /tmp, /tmp/r and
    // /tmp/r/a. The search starts at 1 to skip the leading slash, and directories that exist
    // already are no problem because mkdir's result is ignored.
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        ::mkdir(path.substr(0, pos).c_str(), 0755);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> makeOgg(int channels, float seconds, int rate, float frequency)
{
    assetgen::PcmChannels pcm;
    for (int c = 0; c < channels; ++c) {
        // Each channel gets its own pitch, such as 440 and 880 Hz, so swapped channels would
        // differ.
        pcm.push_back(assetgen::makeTone(frequency * float(c + 1), seconds, rate, 0.5f));
    }
    return assetgen::encodeOggVorbis(pcm, rate);
}

bool runOnAudioThreadAndWait(const std::function<void()>& command)
{
    struct Fence {
        std::mutex mutex;
        std::condition_variable done;
        bool ran = false;
    };
    // Shared with the command, which may still run after the wait has timed out and this function
    // has returned.
    auto fence = std::make_shared<Fence>();
    qvutil::AudioEngine::getInstance()->runOnAudioThread([fence, command]() {
        command();
        std::lock_guard<std::mutex> lock(fence->mutex);
        fence->ran = true;
        fence->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(fence->mutex);
    return fence->done.wait_for(lock, std::chrono::seconds(5), [&]() { return fence->ran; });
}

bool pumpUntil(const std::function<bool()>& predicate, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        qvutil::processMainThreadQueue();
        if (predicate()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        runOnAudioThreadAndWait([]() {});
    }
}

void pumpPasses(int passes)
{
    for (int i = 0; i < passes; ++i) {
        runOnAudioThreadAndWait([]() {});
        qvutil::processMainThreadQueue();
    }
}

void drainAutoreleasePool()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

int uniqueId()
{
    static int next = 1000;
    return ++next;
}

} // namespace audiotest
