// One registered sound: its Ogg Vorbis file, its format and, for a preloaded sound, the whole
// decoded PCM data; and SoundHandle, the read position and decoder of one playback of it. Both
// are prepared, opened and read on the audio thread; the format fields are atomic because the
// main thread probes preloaded sounds and reads the length for player durations.
#pragma once

#include "platform/files/FilePath.h"

#include <atomic>
#include <memory>

struct stb_vorbis;

namespace qvinternal {

class SoundHandle {
public:
    SoundHandle() = default;
    ~SoundHandle();
    SoundHandle(const SoundHandle&) = delete;
    SoundHandle& operator=(const SoundHandle&) = delete;

    int position = 0;
    stb_vorbis* decoder = nullptr;
};

// What one read of a sound gives: the data (inside the resource or the caller's block), the
// number of sample frames and the number of bytes.
struct SoundChunk {
    const void* data = nullptr;
    int frames = 0;
    int bytes = 0;
};

class SoundResource : public std::enable_shared_from_this<SoundResource> {
public:
    // Samples per channel in one streaming buffer.
    static constexpr int kFramesPerBuffer = 16384;
    // Sounds with more channels are refused: the player only plays mono and stereo.
    static constexpr int kMaxChannels = 2;

    SoundResource(int soundId, int poolId, const qvutil::FilePath& path, bool stream);
    ~SoundResource();
    SoundResource(const SoundResource&) = delete;
    SoundResource& operator=(const SoundResource&) = delete;

    // Unless lazy: probes the file at once and posts the decoding (prepare) to the audio thread.
    void preload(bool lazy);
    // Makes the sound ready to play: a streamed sound is probed, any other is decoded whole.
    // False when there is nothing playable: a missing, empty or broken file, or more than two
    // channels.
    bool prepare();
    std::shared_ptr<SoundHandle> openHandle();
    // Reads up to maxBytes from the handle's position; block receives streamed data.
    SoundChunk read(SoundHandle* handle, bool loop, void* block, int maxBytes);

    int getSoundId() const { return soundId; }
    int getPoolId() const { return poolId; }
    int getChannels() const { return channels.load(); }
    int getSampleRate() const { return sampleRate.load(); }
    int getLength() const { return length.load(); }
    int getBufferSize() const { return bufferSize.load(); }
    const qvutil::FilePath& getPath() const { return path; }
    bool isStreamed() const { return stream; }
    bool isDecoded() const { return pcmBytes > 0; }
    int getPcmBytes() const { return pcmBytes; }

private:
    bool probe();

    int soundId;
    int poolId;
    std::atomic<int> channels{0};
    std::atomic<int> sampleRate{0};
    std::atomic<int> length{0};
    std::atomic<int> bufferSize{0};
    qvutil::FilePath path;
    bool stream;
    short* pcm = nullptr;
    int pcmBytes = 0;
};

} // namespace qvinternal
