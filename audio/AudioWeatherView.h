// What the audio controller reads of the weather on the map: the presets of the weather effects,
// whose loop sounds it keeps playing. The map scene's weather layer implements it.
#pragma once

#include <cstddef>

namespace game {
struct AmbientParticlePreset;
}

namespace audio {

class AudioWeatherView {
public:
    virtual ~AudioWeatherView() = default;

    // The number of weather effects, and the preset of one of them in the layer's order (null for
    // an effect without a preset).
    virtual std::size_t getWeatherEffectCount() const = 0;
    virtual const game::AmbientParticlePreset* getWeatherPreset(std::size_t index) const = 0;
};

} // namespace audio
