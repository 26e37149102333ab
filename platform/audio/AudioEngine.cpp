/*
 * Keeps the registered pools and sounds, the category settings and two lists of players, and
 * passes work to the audio thread. A player made from a registered pool and sound joins
 * livePlayers on the main thread when played, while its native player joins activePlayers on the
 * audio thread once its source has started. Changed category volumes or mutes make the live
 * players post their gain again. Posted commands take effect between init and shutdown; outside
 * that span they are dropped.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/NativeAudioPlayer.h"
#include "platform/audio/SoundPool.h"
#include "platform/audio/SoundResource.h"
#include "platform/audio/SoundThread.h"

#include <algorithm>

namespace qvutil {

AudioEngine* AudioEngine::getInstance()
{
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine()
{
    shutdown();
}

bool AudioEngine::init()
{
    if (!started && !shutDown) {
        std::lock_guard<std::mutex> lock(threadMutex);
        soundThread = std::make_unique<qvinternal::SoundThread>(this);
        started = true;
    }
    return true;
}

void AudioEngine::shutdown()
{
    if (shutDown) {
        return;
    }
    // Set before the teardown, so a second call, such as the destructor's after an explicit
    // shutdown, returns at once, and init can no longer start a thread.
    shutDown = true;
    // Releasing the last reference of a player posts its dispose command, which the thread's
    // last pass may still run.
    while (!livePlayers.empty()) {
        // The entry leaves the list before the release, which may destroy the player, so the list
        // is not left with a dangling pointer.
        AudioPlayer* player = livePlayers.front();
        livePlayers.erase(livePlayers.begin());
        player->release();
    }
    {
        // The audio thread is still running and may be reading the tables for a gain, so clearing
        // them needs the lock.
        std::lock_guard<std::mutex> lock(categoryMutex);
        categoryVolume.clear();
        categoryMuted.clear();
        categoryEnabled.clear();
    }
    std::unique_ptr<qvinternal::SoundThread> thread;
    {
        std::lock_guard<std::mutex> lock(threadMutex);
        // Only the move happens under the lock. The thread is destroyed after it is released, so a
        // last command that posts again can take threadMutex; it then finds soundThread null and
        // its post is dropped.
        thread = std::move(soundThread);
    }
    thread.reset();
    // The thread is gone: what it held is only touched here now.
    pausedPlayers.clear();
    pools.clear();
    sounds.clear();
    activePlayers.clear();
}

void AudioEngine::createPool(int poolId, int maxVoices, int category)
{
    if (pools.find(poolId) == pools.end()) {
        pools[poolId] = std::make_shared<qvinternal::SoundPool>(poolId, maxVoices, category);
    }
}

void AudioEngine::registerSound(int soundId, int poolId, const FilePath& path, bool stream, bool lazy)
{
    // A known id is left alone even when the path or pool differs, and the sound is not preloaded
    // a second time.
    if (sounds.find(soundId) != sounds.end()) {
        return;
    }
    auto resource = std::make_shared<qvinternal::SoundResource>(soundId, poolId, path, stream);
    sounds[soundId] = resource;
    resource->preload(lazy);
}

std::shared_ptr<qvinternal::SoundResource> AudioEngine::getSound(int soundId) const
{
    auto it = sounds.find(soundId);
    return it == sounds.end() ? nullptr : it->second;
}

std::shared_ptr<qvinternal::SoundPool> AudioEngine::getPool(int poolId) const
{
    auto it = pools.find(poolId);
    return it == pools.end() ? nullptr : it->second;
}

AudioPlayer* AudioEngine::createPlayer(int poolId, int soundId)
{
    // The poolId passed here decides the voice limit and the category; the pool id given to
    // registerSound is not compared with it.
    auto sound = getSound(soundId);
    auto pool = getPool(poolId);
    if (!sound || !pool) {
        return nullptr;
    }
    return AudioPlayer::create(pool, sound);
}

void AudioEngine::setCategoryVolume(int category, float volume)
{
    float clamped = volume < 0.0f ? 0.0f : std::min(volume, 1.0f);
    // A category without an entry counts as 1, so a first call with 1 stores the value but posts
    // no gains.
    float old = 1.0f;
    {
        std::lock_guard<std::mutex> lock(categoryMutex);
        auto it = categoryVolume.find(category);
        if (it != categoryVolume.end()) {
            old = it->second;
        }
        categoryVolume[category] = clamped;
    }
    // The lock has ended by now, so categoryMutex is not held while posting the gains takes
    // threadMutex.
    if (old != clamped) {
        reapplyGains();
    }
}

float AudioEngine::getCategoryVolume(int category) const
{
    std::lock_guard<std::mutex> lock(categoryMutex);
    auto it = categoryVolume.find(category);
    return it == categoryVolume.end() ? 1.0f : it->second;
}

void AudioEngine::setCategoryMuted(int category, bool muted)
{
    // A category without an entry counts as audible, so a first call with false posts nothing.
    bool old = false;
    {
        std::lock_guard<std::mutex> lock(categoryMutex);
        auto it = categoryMuted.find(category);
        if (it != categoryMuted.end()) {
            old = it->second;
        }
        categoryMuted[category] = muted;
    }
    if (old != muted) {
        reapplyGains();
    }
}

bool AudioEngine::isCategoryMuted(int category) const
{
    std::lock_guard<std::mutex> lock(categoryMutex);
    auto it = categoryMuted.find(category);
    return it != categoryMuted.end() && it->second;
}

void AudioEngine::setCategoryEnabled(int category, bool enabled)
{
    // No gain is posted here: the switch is read when a stopped player starts, so sounds already
    // playing or paused carry on.
    std::lock_guard<std::mutex> lock(categoryMutex);
    categoryEnabled[category] = enabled;
}

bool AudioEngine::isCategoryEnabled(int category) const
{
    std::lock_guard<std::mutex> lock(categoryMutex);
    auto it = categoryEnabled.find(category);
    return it == categoryEnabled.end() || it->second;
}

float AudioEngine::getCategoryGain(int category) const
{
    std::lock_guard<std::mutex> lock(categoryMutex);
    auto muted = categoryMuted.find(category);
    // Mute wins over the volume without changing it: at volume 0.5 a muted category gives 0, and
    // 0.5 again once unmuted.
    if (muted != categoryMuted.end() && muted->second) {
        return 0.0f;
    }
    auto it = categoryVolume.find(category);
    return it == categoryVolume.end() ? 1.0f : it->second;
}

void AudioEngine::reapplyGains()
{
    // postGain only queues a command, so the list does not change during the loop. The category
    // factor is read later, when the command runs on the audio thread.
    for (AudioPlayer* player : livePlayers) {
        player->postGain();
    }
}

void AudioEngine::pauseAll()
{
    // livePlayers belongs to the main thread, so the native players are collected here. The shared
    // pointers keep them alive until the command runs, even if their AudioPlayer is destroyed
    // first.
    std::vector<std::shared_ptr<qvinternal::NativeAudioPlayer>> players;
    players.reserve(livePlayers.size());
    for (AudioPlayer* player : livePlayers) {
        players.push_back(player->getNativePlayer());
    }
    if (!started || shutDown) {
        return;
    }
    runOnAudioThread([this, players]() {
        pausedPlayers.reserve(pausedPlayers.size() + players.size());
        for (const auto& native : players) {
            // Players that are already paused are not remembered, so resumeAll does not wake a
            // sound the game paused itself.
            if (native->getState() != qvinternal::AbstractNativeAudioPlayer::Playing) {
                continue;
            }
            if (native->pauseSource()) {
                native->setState(qvinternal::AbstractNativeAudioPlayer::Paused);
            }
            pausedPlayers.push_back(native);
        }
    });
}

void AudioEngine::resumeAll()
{
    for (const auto& native : pausedPlayers) {
        // The state is checked again because a player may have been stopped or resumed since
        // pauseAll.
        if (native->getState() == qvinternal::AbstractNativeAudioPlayer::Paused && native->resumeSource()) {
            native->setState(qvinternal::AbstractNativeAudioPlayer::Playing);
        }
    }
    pausedPlayers.clear();
}

void AudioEngine::runOnAudioThread(std::function<void()> command)
{
    if (!command) {
        return;
    }
    // Held across the test and the post, so shutdown cannot take the thread away between them.
    std::lock_guard<std::mutex> lock(threadMutex);
    if (soundThread) {
        soundThread->post(std::move(command));
    }
}

void AudioEngine::addLivePlayer(AudioPlayer* player)
{
    // Duplicates are not checked here; AudioPlayer::play asks isLivePlayer first, so that a player
    // holds one entry and one reference.
    player->retain();
    livePlayers.push_back(player);
}

void AudioEngine::removeLivePlayer(AudioPlayer* player)
{
    auto it = std::find(livePlayers.begin(), livePlayers.end(), player);
    if (it != livePlayers.end()) {
        // Erased before the release, which may destroy the player; the caller must not rely on the
        // pointer afterwards.
        livePlayers.erase(it);
        player->release();
    }
}

bool AudioEngine::isLivePlayer(const AudioPlayer* player) const
{
    return std::find(livePlayers.begin(), livePlayers.end(), player) != livePlayers.end();
}

void AudioEngine::activate(qvinternal::AbstractNativeAudioPlayer* player)
{
    // The list holds plain pointers without ownership, so a native player has to leave through
    // deactivate before it is destroyed; dispose does this.
    if (std::find(activePlayers.begin(), activePlayers.end(), player) == activePlayers.end()) {
        activePlayers.push_back(player);
    }
}

void AudioEngine::deactivate(qvinternal::AbstractNativeAudioPlayer* player)
{
    auto it = std::find(activePlayers.begin(), activePlayers.end(), player);
    if (it != activePlayers.end()) {
        activePlayers.erase(it);
    }
}

void AudioEngine::updateActivePlayers()
{
    // From the back, so that a player may leave the list during its own update.
    for (size_t i = activePlayers.size(); i > 0; --i) {
        // Guards against several players leaving in one update: if the update at index 2 shrinks a
        // list of 3 to 1, index 1 is skipped and index 0 still runs.
        if (i - 1 < activePlayers.size()) {
            activePlayers[i - 1]->update();
        }
    }
}

} // namespace qvutil
