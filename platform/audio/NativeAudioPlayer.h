// The native half of a sound handle. AbstractNativeAudioPlayer is the state machine behind a
// qvutil::AudioPlayer (play, pause, resume, stop, gain, and the voice accounting of its pool);
// NativeAudioPlayer realises it with one OpenAL source and four streaming buffers filled from a
// SoundResource.
//
// Threads: everything runs on the audio thread, except construction (main thread) and the back
// pointer to the owning player, which both threads touch under the player's mutex. Completion and
// errors travel to the main thread through the main-thread callback queue.
#pragma once

#include "platform/audio/PlaybackError.h"

#include <memory>
#include <mutex>

namespace qvutil {
class AudioPlayer;
}

namespace qvinternal {

class SoundHandle;
class SoundResource;
struct SoundPool;

class AbstractNativeAudioPlayer : public std::enable_shared_from_this<AbstractNativeAudioPlayer> {
public:
    enum State : int {
        Stopped = 0,
        Playing = 1,
        Paused = 2,
    };

    AbstractNativeAudioPlayer(qvutil::AudioPlayer* owner, std::shared_ptr<SoundPool> pool,
                              std::shared_ptr<SoundResource> resource);
    virtual ~AbstractNativeAudioPlayer();
    AbstractNativeAudioPlayer(const AbstractNativeAudioPlayer&) = delete;
    AbstractNativeAudioPlayer& operator=(const AbstractNativeAudioPlayer&) = delete;

    virtual void update() {}
    virtual void createBuffers() = 0;
    virtual void releaseBuffers() = 0;
    virtual bool startSource() = 0;
    virtual bool pauseSource() = 0;
    virtual bool resumeSource() = 0;
    virtual bool stopSource() = 0;
    virtual void applyGain(float gain) = 0;
    virtual void applyPan(float pan) = 0;

    // Starts a stopped player (after the enabled, voice, load and start tests) or resumes a
    // paused one; a playing one is left alone.
    void play();
    void stop();
    void pause();
    void resume();
    // Volume times the category volume; 0 when the category is muted.
    float computeGain() const;
    void activate();
    void deactivate();
    void notifyFinished();
    void notifyError(qvutil::PlaybackError error);
    // The owner is gone: leave the active list and free the source and buffers.
    void dispose();

    void setLoop(bool value) { loop = value; }
    void setVolume(float value) { volume = value; }
    void setPan(float value) { pan = value; }
    bool getLoop() const { return loop; }
    float getVolume() const { return volume; }
    float getPan() const { return pan; }
    int getState() const { return state; }
    void setState(int value) { state = value; }
    const std::shared_ptr<SoundPool>& getPool() const { return pool; }
    const std::shared_ptr<SoundResource>& getResource() const { return resource; }

    // Main or audio thread.
    void clearOwner();
    qvutil::AudioPlayer* getOwner();

protected:
    bool loop = false;
    float volume = 1.0f;
    float pan = 0.0f;
    int state = Stopped;
    std::shared_ptr<SoundPool> pool;
    std::shared_ptr<SoundResource> resource;

private:
    std::mutex mutex;
    qvutil::AudioPlayer* owner;
};

class NativeAudioPlayer : public AbstractNativeAudioPlayer {
public:
    static constexpr int kBufferCount = 4;

    NativeAudioPlayer(qvutil::AudioPlayer* owner, std::shared_ptr<SoundPool> pool,
                      std::shared_ptr<SoundResource> resource);
    ~NativeAudioPlayer() override;

    void update() override;
    void createBuffers() override;
    void releaseBuffers() override;
    bool startSource() override;
    bool pauseSource() override;
    bool resumeSource() override;
    bool stopSource() override;
    void applyGain(float gain) override;
    void applyPan(float pan) override;

    // Decodes the next block into the buffer and queues it; at the end of the data the decoder
    // handle is released and nothing is queued.
    void fillBuffer(unsigned int buffer);

    unsigned int getSource() const { return source; }

private:
    unsigned int source = 0;
    unsigned int buffers[kBufferCount] = {0, 0, 0, 0};
    std::shared_ptr<SoundHandle> handle;
    char* blocks[kBufferCount] = {nullptr, nullptr, nullptr, nullptr};
    int blockSizes[kBufferCount] = {0, 0, 0, 0};
    int nextBlock = 0;
};

// The position of the source for a pan value: -1 left (-1, 0, 0), 0 ahead (0, 0, 1), +1 right
// (1, 0, 0).
void panPosition(float pan, float out[3]);

} // namespace qvinternal
