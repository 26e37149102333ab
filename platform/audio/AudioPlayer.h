// The game-side handle of one sound played in one voice pool, with its own volume, pan, loop flag
// and completion and error callbacks. Main thread only: every operation that concerns output is
// posted to the audio thread, where the player's native player carries it out; the end of a sound
// and playback errors come back as callbacks on the main thread.
//
// Ownership: create() returns an autoreleased player. While it plays (from play until it is
// stopped, completes or fails) the audio engine holds one more reference, so dropping the
// owner's reference does not cut a sound short.
#pragma once

#include "engine/base/Ref.h"
#include "platform/audio/PlaybackError.h"

#include <functional>
#include <memory>

namespace qvinternal {
class NativeAudioPlayer;
class SoundResource;
struct SoundPool;
} // namespace qvinternal

namespace qvutil {

class AudioPlayer : public cocos2d::Ref {
public:
    using CompletionCallback = std::function<void(AudioPlayer*)>;
    using ErrorCallback = std::function<void(AudioPlayer*, PlaybackError)>;

    static AudioPlayer* create(std::shared_ptr<qvinternal::SoundPool> pool,
                               std::shared_ptr<qvinternal::SoundResource> resource);
    ~AudioPlayer() override;

    void play();
    void pause();
    void resume();
    void stop();
    void setVolume(float value);
    void setPan(float value);
    void setLoop(bool value);
    float getVolume() const { return volume; }
    float getPan() const { return pan; }
    bool getLoop() const { return loop; }
    int getCategory() const { return category; }
    // The sound's length in seconds; 0 while its length or sample rate is not known yet.
    float getDuration() const;

    void setCompletionCallback(CompletionCallback callback) { completionCallback = std::move(callback); }
    void setErrorCallback(ErrorCallback callback) { errorCallback = std::move(callback); }
    std::shared_ptr<qvinternal::NativeAudioPlayer> getNativePlayer() const { return nativePlayer; }

    // Main thread, from the native player's notifications.
    void onPlaybackFinished();
    void onPlaybackError(PlaybackError error);

    // Posts the volume and the resulting gain to the native player (also after a change of a
    // category's settings).
    void postGain();

private:
    AudioPlayer() = default;
    void init(std::shared_ptr<qvinternal::SoundPool> pool,
              std::shared_ptr<qvinternal::SoundResource> resource);
    void leaveEngine();

    bool loop = false;
    float volume = 1.0f;
    float pan = 0.0f;
    int category = 0;
    CompletionCallback completionCallback;
    ErrorCallback errorCallback;
    std::shared_ptr<qvinternal::NativeAudioPlayer> nativePlayer;
};

} // namespace qvutil
