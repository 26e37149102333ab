// The description of one weather or ambient effect of the map (cloud shadows, rain, a
// thunderstorm, falling leaves, snow): which sprite frames its particles use, where they appear,
// how they turn and move, and per named intensity how many there are, how they drift and fall,
// whether the sky flashes, which sounds loop and which shader uniforms the effect drives. A plain
// value: the weather layer keeps a copy per effect and picks the intensity from the game property
// "weather_<name>_intensity"; the themes carry lists of their own effects.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace game {

// One named intensity of an effect.
struct AmbientParticlePreset {
    // Target value of each uniform while the preset is active; unnamed uniforms go to their
    // default.
    std::map<std::string, std::array<float, 4>> uniformTargets;
    // The effect level (0 to 1) below which no particles show.
    float threshold = 0.0f;
    // The particle count at the threshold and at level 1.
    std::uint32_t minCount = 0;
    std::uint32_t maxCount = 0;
    // The random wait between two steps of the particle count towards its target.
    float minStepTime = 0.015f;
    float maxStepTime = 0.025f;
    // Amplitude of the random wobble velocity.
    float wobbleX = 0.0f;
    float wobbleY = 0.0f;
    // Wind speed at the layer's wind 0 and 1.
    float minWind = 0.0f;
    float maxWind = 30.0f;
    // Range of a new particle's fall speed.
    float minSpeed = 1.0f;
    float maxSpeed = 1.0f;
    // Scale of a new particle's random horizontal speed.
    float jitter = 0.0f;
    bool lightning = false;
    // Range of the random wait between flashes, in seconds.
    float minLightningTime = 0.0f;
    float maxLightningTime = 60.0f;
    // Red, green, blue and opacity of the flash.
    std::array<std::uint8_t, 4> flashColor{{255, 255, 255, 128}};
    // Sound-list names: one plays with each flash; all loop while the preset is active.
    std::vector<std::string> lightningSounds;
    std::vector<std::string> loopSounds;
    // Only the loops of the highest priority present sound; -1 means the preset loops nothing.
    std::int32_t loopPriority = -1;
};

// A shader uniform that an effect drives.
struct AmbientUniformDefinition {
    std::string name;
    // The number of float components, 1 to 4.
    std::int32_t type = 1;
    // Seconds for a change of target to complete.
    float transitionTime = 0.0f;
    std::array<float, 4> defaultValue{{0.0f, 0.0f, 0.0f, 0.0f}};
};

struct AmbientParticleConfig {
    // Particles enter along the top edge, along the top or the left edge, or anywhere with a
    // fade-in.
    enum SpawnMode : std::int32_t { SpawnTop = 0, SpawnEdge = 1, SpawnInside = 2 };
    // Upright; particles larger than 0.75 keep turning; each turns along its direction of flight.
    enum Orientation : std::int32_t { OrientationNone = 0, OrientationSpin = 1, OrientationFlight = 2 };

    AmbientParticleConfig() = default;
    explicit AmbientParticleConfig(std::string name) : name(std::move(name)) {}

    // The preset of that name, or the default preset.
    const AmbientParticlePreset& presetNamed(const std::string& presetName) const
    {
        const auto it = presets.find(presetName);
        return it == presets.end() ? defaultPreset : it->second;
    }

    std::string name;
    // Sprite-frame names; each new particle takes one at random. None makes no particles.
    std::vector<std::string> spriteNames;
    std::int32_t spawnMode = SpawnTop;
    // The particles' z order, and their parallax step: 0 gives 1.0, 1 gives 0.75, 2 gives 0.5.
    std::int32_t depth = 0;
    std::int32_t orientation = OrientationNone;
    // The range of the random particle scale, which also multiplies the particle's speed.
    float minScale = 0.5f;
    float maxScale = 1.0f;
    std::pair<float, float> windDirection{1.0f, 0.0f};
    // An extra shift of the particles when the camera moves.
    float parallax = 0.0f;
    // Seconds of the fade-in of particles that appear inside the area.
    float fadeInTime = 0.0f;
    // Used when the selected name is empty or not among the presets.
    AmbientParticlePreset defaultPreset;
    std::map<std::string, AmbientParticlePreset> presets;
    std::vector<AmbientUniformDefinition> uniforms;
};

} // namespace game
