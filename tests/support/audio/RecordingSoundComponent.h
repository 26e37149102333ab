// A sound component that records what the model and the drawables ask to play, by channel,
// instead of playing it. ScopedSoundRecorder installs one as the audio controller's sink for its
// lifetime. Header-only: tests that use it link the game audio themselves.
#pragma once

#include "audio/AudioController.h"
#include "game/instance/SoundComponent.h"

#include <string>
#include <vector>

namespace testsupport {

class RecordingSoundComponent : public game::SoundComponent {
public:
    struct Request {
        std::string soundId;
        int channel = 0;
        const game::map::MapObject* object = nullptr;
        // The tile of a sound placed at a tile; -1 otherwise.
        int tileX = -1;
        int tileY = -1;
    };

    void playSound(const std::string& name, game::map::MapObject* object) override
    {
        requests.push_back(
            {name, object ? audio::AudioController::ObjectsChannel : audio::AudioController::InterfaceChannel,
             object});
    }
    void playEventSoundAt(const std::string& name, const game::map::MapObject* object) override
    {
        requests.push_back({name, audio::AudioController::EventChannel, object});
    }
    void playEventSoundAtTile(const std::string& name, int tileX, int tileY) override
    {
        requests.push_back({name, audio::AudioController::EventChannel, nullptr, tileX, tileY});
    }
    void playWeatherSound(const std::string& name) override
    {
        requests.push_back({name, audio::AudioController::WeatherChannel, nullptr});
    }
    void playEnvironmentSound(const std::string& name) override
    {
        requests.push_back({name, audio::AudioController::EnvironmentChannel, nullptr});
    }

    const std::vector<Request>& getRequests() const { return requests; }
    void clearRequests() { requests.clear(); }

private:
    std::vector<Request> requests;
};

class ScopedSoundRecorder : public RecordingSoundComponent {
public:
    ScopedSoundRecorder() { audio::AudioController::getInstance().setSink(this); }
    ~ScopedSoundRecorder() override
    {
        if (audio::AudioController::getInstance().getSink() == this) {
            audio::AudioController::getInstance().setSink(nullptr);
        }
    }
    ScopedSoundRecorder(const ScopedSoundRecorder&) = delete;
    ScopedSoundRecorder& operator=(const ScopedSoundRecorder&) = delete;
};

} // namespace testsupport
