// One sound the game audio started: the sound-list entry, its channel (the audio engine's pool
// and volume category), the instance volume and a factor (0.5 while dimmed), the tile of a sound
// played at a place, and the engine player, retained. The player always plays at
// factor x volume x the entry's volume. Copies share the player. Main thread only.
#pragma once

#include <functional>

namespace qvutil {
class AudioPlayer;
}

namespace audio {

struct SoundEntry;

class SoundInstance {
public:
    using Callback = std::function<void(qvutil::AudioPlayer*)>;

    SoundInstance() = default;
    // Makes the player and starts it; the callback hears both its end and its failure.
    SoundInstance(float volume, int channel, const SoundEntry* entry, Callback callback);
    // The same for a sound at a tile.
    SoundInstance(float volume, int channel, const SoundEntry* entry, int tileX, int tileY,
                  Callback callback);
    // A looping sound without a callback.
    static SoundInstance looping(float volume, int channel, const SoundEntry* entry);

    SoundInstance(const SoundInstance& other);
    SoundInstance& operator=(const SoundInstance& other);
    ~SoundInstance();

    void setVolume(float value);
    void setFactor(float value);
    void stop();
    void pause();
    void resume();
    // Sets the player's volume from factor, volume and the entry's volume.
    void applyVolume();

    const SoundEntry* getEntry() const { return entry; }
    int getChannel() const { return channel; }
    float getVolume() const { return volume; }
    float getFactor() const { return factor; }
    int getTileX() const { return tileX; }
    int getTileY() const { return tileY; }
    // Null when the engine could not make one (no such pool or sound).
    qvutil::AudioPlayer* getPlayer() const { return player; }

private:
    void createPlayer();
    void setCallback(Callback callback);

    const SoundEntry* entry = nullptr;
    int channel = 0;
    float volume = 1.0f;
    float factor = 1.0f;
    int tileX = 0;
    int tileY = 0;
    qvutil::AudioPlayer* player = nullptr;
};

} // namespace audio
