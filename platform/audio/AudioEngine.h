// The one owner of sound output. It starts the audio thread (the only thread that calls OpenAL),
// keeps the voice pools, the registered sounds and the per-category volume, mute and enabled
// settings, holds every player that is playing, and pauses and resumes all sound.
//
// Threads: every operation is for the main thread except runOnAudioThread, which any thread may
// call. OpenAL work is posted to the audio thread as commands; outcomes come back through the
// main-thread callback queue. The category tables are written on the main thread and read on the
// audio thread under their own mutex.
#pragma once

#include "platform/files/FilePath.h"

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qvinternal {
class AbstractNativeAudioPlayer;
class NativeAudioPlayer;
class SoundThread;
class SoundResource;
struct SoundPool;
} // namespace qvinternal

namespace qvutil {

class AudioPlayer;

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Starts the audio thread on the first call; later calls do nothing. Returns true.
    bool init();
    bool isStarted() const { return started; }
    // Releases every live player and stops the audio thread, which closes the device. The
    // process shell calls it before the end of main; the destructor does it otherwise. The
    // engine cannot be started again afterwards.
    void shutdown();

    // Adds a pool unless one with the id exists; an existing pool keeps its values.
    void createPool(int poolId, int maxVoices, int category);
    // Adds a sound unless one with the id exists, then, unless lazy, probes it and posts its
    // decoding to the audio thread.
    void registerSound(int soundId, int poolId, const FilePath& path, bool stream, bool lazy);
    std::shared_ptr<qvinternal::SoundResource> getSound(int soundId) const;
    std::shared_ptr<qvinternal::SoundPool> getPool(int poolId) const;
    // A new autoreleased player, or null when the pool or the sound is not registered.
    AudioPlayer* createPlayer(int poolId, int soundId);

    // The volume is clamped to 0..1; a change re-applies the gain of every live player.
    void setCategoryVolume(int category, float volume);
    float getCategoryVolume(int category) const;
    void setCategoryMuted(int category, bool muted);
    bool isCategoryMuted(int category) const;
    // Nothing in the game disables a category; the switch is there for tools and tests.
    void setCategoryEnabled(int category, bool enabled);
    bool isCategoryEnabled(int category) const;

    // Pauses every playing live player (on the audio thread) and remembers it for resumeAll.
    void pauseAll();
    // Resumes the players pauseAll paused and that are still paused. Audio thread: post it
    // with runOnAudioThread.
    void resumeAll();

    // Posts the command to the audio thread; without a started thread it is dropped.
    void runOnAudioThread(std::function<void()> command);

    // --- used by the players ---

    // Main thread: the players between their play and their end, each holding one reference.
    void addLivePlayer(AudioPlayer* player);
    void removeLivePlayer(AudioPlayer* player);
    bool isLivePlayer(const AudioPlayer* player) const;
    size_t getLivePlayerCount() const { return livePlayers.size(); }
    // Re-posts the gain of every live player after a category change.
    void reapplyGains();

    // Audio thread: the native players that are playing or paused, updated on every pass.
    void activate(qvinternal::AbstractNativeAudioPlayer* player);
    void deactivate(qvinternal::AbstractNativeAudioPlayer* player);
    void updateActivePlayers();
    size_t getActivePlayerCount() const { return activePlayers.size(); }

    // Audio thread: gain factor of a category (0 when muted).
    float getCategoryGain(int category) const;

private:
    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    bool started = false;
    bool shutDown = false;
    std::vector<qvinternal::AbstractNativeAudioPlayer*> activePlayers;
    std::unique_ptr<qvinternal::SoundThread> soundThread;
    std::unordered_map<int, std::shared_ptr<qvinternal::SoundResource>> sounds;
    std::unordered_map<int, std::shared_ptr<qvinternal::SoundPool>> pools;
    std::vector<AudioPlayer*> livePlayers;
    std::vector<std::shared_ptr<qvinternal::NativeAudioPlayer>> pausedPlayers;
    mutable std::mutex categoryMutex;
    std::unordered_map<int, float> categoryVolume;
    std::unordered_map<int, bool> categoryMuted;
    std::unordered_map<int, bool> categoryEnabled;
    // Guards soundThread against a post from another thread during shutdown.
    mutable std::mutex threadMutex;
};

} // namespace qvutil
