// Helpers for the audio tests: Ogg files written into a scratch resource root, and bounded waits
// for the audio thread and the main-thread queue (no test sleeps for a fixed time).
#pragma once

#include "platform/audio/AudioEngine.h"
#include "platform/files/FilePath.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace audiotest {

// Writes bytes to a file of the resource root (native path below `root`).
void writeFile(const std::string& root, const std::string& relPath, const std::vector<uint8_t>& bytes);

// An Ogg Vorbis tone: `channels` channels of `seconds` at `rate`.
std::vector<uint8_t> makeOgg(int channels, float seconds, int rate, float frequency = 440.0f);

// Runs the command on the audio thread and waits for it (at most a few seconds). Returns false
// when it did not run in time.
bool runOnAudioThreadAndWait(const std::function<void()>& command);

// Pumps the main-thread queue until the predicate holds, letting the audio thread run a pass
// between rounds. Gives up after timeoutMs.
bool pumpUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);

// Lets the audio thread finish `passes` more passes, delivering main-thread callbacks between.
void pumpPasses(int passes);

// A value read on the audio thread.
template <typename T> T readOnAudioThread(const std::function<T()>& reader)
{
    T value{};
    runOnAudioThreadAndWait([&]() { value = reader(); });
    return value;
}

// Releases the objects the calling thread's autorelease pool holds, as the end of a frame does.
void drainAutoreleasePool();

// A pool and a sound id that no other test uses.
int uniqueId();

} // namespace audiotest
