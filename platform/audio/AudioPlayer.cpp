/*
 * Turns calls on a player into commands for its native player and keeps the main thread's own
 * copies of volume, pan and loop. The commands capture the shared native player instead of this,
 * so they stay valid after the AudioPlayer is destroyed. Playing enters the engine's live list;
 * stopping, completion and errors leave it.
 */
#include "platform/audio/AudioPlayer.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/NativeAudioPlayer.h"
#include "platform/audio/SoundPool.h"
#include "platform/audio/SoundResource.h"

#include <algorithm>

namespace qvutil {

AudioPlayer* AudioPlayer::create(std::shared_ptr<qvinternal::SoundPool> pool,
                                 std::shared_ptr<qvinternal::SoundResource> resource)
{
    auto* player = new AudioPlayer();
    player->init(std::move(pool), std::move(resource));
    player->autorelease();
    return player;
}

void AudioPlayer::init(std::shared_ptr<qvinternal::SoundPool> pool,
                       std::shared_ptr<qvinternal::SoundResource> resource)
{
    category = pool ? pool->category : 0;
    nativePlayer =
        std::make_shared<qvinternal::NativeAudioPlayer>(this, std::move(pool), std::move(resource));
    auto native = nativePlayer;
    // Posted before create returns, and so ahead of a play command from the caller.
    AudioEngine::getInstance()->runOnAudioThread([native]() { native->createBuffers(); });
}

AudioPlayer::~AudioPlayer()
{
    // Comes first so that a notification already queued for the main thread finds no owner and
    // does not call a destroyed player.
    nativePlayer->clearOwner();
    // This copy keeps the native player alive past the destructor, until dispose has run on the
    // audio thread.
    auto native = nativePlayer;
    AudioEngine::getInstance()->runOnAudioThread([native]() { native->dispose(); });
}

void AudioPlayer::play()
{
    AudioEngine* engine = AudioEngine::getInstance();
    // Calling play again while playing or paused must not add a second reference. The player joins
    // before the outcome is known; a failed start takes it out again through onPlaybackError.
    if (!engine->isLivePlayer(this)) {
        engine->addLivePlayer(this);
    }
    auto native = nativePlayer;
    engine->runOnAudioThread([native]() { native->play(); });
}

void AudioPlayer::pause()
{
    auto native = nativePlayer;
    AudioEngine::getInstance()->runOnAudioThread([native]() { native->pause(); });
}

void AudioPlayer::resume()
{
    auto native = nativePlayer;
    AudioEngine::getInstance()->runOnAudioThread([native]() { native->resume(); });
}

void AudioPlayer::stop()
{
    // A native stop sends no notification, so the completion callback does not run for a stopped
    // sound.
    auto native = nativePlayer;
    AudioEngine::getInstance()->runOnAudioThread([native]() { native->stop(); });
    leaveEngine();
}

void AudioPlayer::setVolume(float value)
{
    volume = std::min(std::max(value, 0.0f), 1.0f);
    postGain();
}

void AudioPlayer::postGain()
{
    volume = std::min(std::max(volume, 0.0f), 1.0f);
    auto native = nativePlayer;
    float value = volume;
    AudioEngine::getInstance()->runOnAudioThread([native, value]() {
        native->setVolume(value);
        // Computed on the audio thread from the value just set and the category's factor at that
        // moment: 0.5 in a category at 0.4 gives 0.2.
        native->applyGain(native->computeGain());
    });
}

void AudioPlayer::setPan(float value)
{
    pan = std::min(std::max(value, -1.0f), 1.0f);
    auto native = nativePlayer;
    float stored = pan;
    AudioEngine::getInstance()->runOnAudioThread([native, stored]() {
        // Stored as well as applied, because applyPan does nothing without a source; the next
        // start uses the stored value.
        native->setPan(stored);
        native->applyPan(stored);
    });
}

void AudioPlayer::setLoop(bool value)
{
    loop = value;
    auto native = nativePlayer;
    AudioEngine::getInstance()->runOnAudioThread([native, value]() { native->setLoop(value); });
}

float AudioPlayer::getDuration() const
{
    const auto& resource = nativePlayer->getResource();
    if (!resource) {
        return 0.0f;
    }
    int length = resource->getLength();
    int rate = resource->getSampleRate();
    if (length == 0 || rate == 0) {
        return 0.0f;
    }
    // Divided as floats to keep the fraction: a length of 66150 at a rate of 44100 gives 1.5
    // seconds.
    return float(length) / float(rate);
}

void AudioPlayer::onPlaybackFinished()
{
    // The engine's reference keeps the player alive through its own callback; the callback runs
    // from a copy because it may replace itself.
    if (completionCallback) {
        CompletionCallback callback = completionCallback;
        callback(this);
    }
    leaveEngine();
}

void AudioPlayer::onPlaybackError(PlaybackError error)
{
    if (errorCallback) {
        ErrorCallback callback = errorCallback;
        callback(this, error);
    }
    leaveEngine();
}

// Gives up the engine's reference, which may be the last one and destroy this player, so callers
// do this as their final step.
void AudioPlayer::leaveEngine()
{
    AudioEngine* engine = AudioEngine::getInstance();
    if (engine->isLivePlayer(this)) {
        engine->removeLivePlayer(this);
    }
}

} // namespace qvutil
