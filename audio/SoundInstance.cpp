/*
 * Starts sounds on engine players and keeps each player's volume in step with its instance. The
 * constructors and looping() go through createPlayer(), which asks the engine for a player,
 * retains it and sets its volume before play() is called. Each instance with a player holds one
 * reference of its own: copying and assigning retain, the destructor releases. Without a player
 * the controls do nothing, though volume and factor are still stored.
 */
#include "audio/SoundInstance.h"

#include "audio/AudioList.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"

namespace audio {

SoundInstance::SoundInstance(float volume, int channel, const SoundEntry* entry, Callback callback)
    : entry(entry), channel(channel), volume(volume)
{
    createPlayer();
    if (player) {
        // Set before play(), so that an end or failure reported from within play() already finds
        // the callback.
        setCallback(std::move(callback));
        player->play();
    }
}

SoundInstance::SoundInstance(float volume, int channel, const SoundEntry* entry, int tileX, int tileY,
                             Callback callback)
    : entry(entry), channel(channel), volume(volume), tileX(tileX), tileY(tileY)
{
    createPlayer();
    if (player) {
        setCallback(std::move(callback));
        player->play();
    }
}

SoundInstance SoundInstance::looping(float volume, int channel, const SoundEntry* entry)
{
    SoundInstance instance;
    instance.entry = entry;
    instance.channel = channel;
    instance.volume = volume;
    instance.createPlayer();
    if (instance.player) {
        instance.player->setLoop(true);
        instance.player->play();
    }
    return instance;
}

SoundInstance::SoundInstance(const SoundInstance& other)
    : entry(other.entry), channel(other.channel), volume(other.volume), factor(other.factor),
      tileX(other.tileX), tileY(other.tileY), player(other.player)
{
    if (player) {
        player->retain();
    }
}

SoundInstance& SoundInstance::operator=(const SoundInstance& other)
{
    if (this != &other) {
        // The new player is retained before the old one is released, so the count of a player both
        // instances share never dips in between.
        if (other.player) {
            other.player->retain();
        }
        if (player) {
            player->release();
        }
        entry = other.entry;
        channel = other.channel;
        volume = other.volume;
        factor = other.factor;
        tileX = other.tileX;
        tileY = other.tileY;
        player = other.player;
    }
    return *this;
}

SoundInstance::~SoundInstance()
{
    if (player) {
        player->release();
    }
}

void SoundInstance::createPlayer()
{
    // A null entry gives no player, and the previous player is released all the same.
    qvutil::AudioPlayer* made =
        entry ? qvutil::AudioEngine::getInstance()->createPlayer(channel, entry->id) : nullptr;
    if (made) {
        made->retain();
    }
    if (player) {
        player->release();
    }
    player = made;
    applyVolume();
}

void SoundInstance::setCallback(Callback callback)
{
    if (!player) {
        return;
    }
    player->setCompletionCallback(callback);
    // A failure runs the same callback with the failed player. The check is needed because calling
    // an empty std::function throws.
    player->setErrorCallback([callback](qvutil::AudioPlayer* failed, qvutil::PlaybackError) {
        if (callback) {
            callback(failed);
        }
    });
}

void SoundInstance::applyVolume()
{
    if (player && entry) {
        // For example, factor 0.5, volume 0.8 and an entry volume of 0.5 give 0.2.
        player->setVolume(factor * volume * entry->volume);
    }
}

void SoundInstance::setVolume(float value)
{
    volume = value;
    applyVolume();
}

void SoundInstance::setFactor(float value)
{
    factor = value;
    applyVolume();
}

void SoundInstance::stop()
{
    if (player) {
        player->stop();
    }
}

void SoundInstance::pause()
{
    if (player) {
        player->pause();
    }
}

void SoundInstance::resume()
{
    if (player) {
        player->resume();
    }
}

} // namespace audio
