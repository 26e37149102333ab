// The description of one particle effect of the map's weather layer (falling leaves, snow): which
// sprite frames its particles use, where they appear, how they turn, and per intensity how many
// there are and how they drift, fall and sound. Data only; the weather layer runs the effect and
// picks the intensity from the game property "weather_<name>_intensity".
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace game {

struct AmbientParticleConfig {
    // Particles enter along the top edge, along a randomly chosen edge, or anywhere with a fade-in.
    enum SpawnMode { SpawnTop = 0, SpawnEdge = 1, SpawnInside = 2 };
    // Particles larger than 0.75 keep turning, or each turns along its direction of flight.
    enum OrientationMode { OrientationNone = 0, OrientationSpin = 1, OrientationFlight = 2 };

    struct Range {
        float lower = 0.0f;
        float upper = 0.0f;
    };
    struct IntRange {
        int lower = 0;
        int upper = 0;
    };
    struct Colour {
        unsigned char r = 255;
        unsigned char g = 255;
        unsigned char b = 255;
        unsigned char a = 128;
    };

    struct Intensity {
        std::map<std::string, std::string> values;
        // No particles while the effect's strength is at or below the threshold.
        float threshold = 0.0f;
        // count = lower + (upper - lower) * (strength - threshold) / (1 - threshold), truncated.
        IntRange particleCount;
        // The live count moves one particle towards the count after each interval drawn here.
        Range countStepInterval{0.015f, 0.025f};
        // A random drift of up to these amplitudes, renewed every 0 to 10 seconds.
        std::pair<float, float> wobble{0.0f, 0.0f};
        // Speed along the wind direction: lower + (upper - lower) * the layer's wind value.
        Range wind{0.0f, 30.0f};
        Range fallSpeed{1.0f, 1.0f};
        // A new particle's horizontal speed is this times a random factor of at most 1.
        float sidewaysDrift = 0.0f;
        bool randomSounds = false;
        Range randomSoundInterval{0.0f, 60.0f};
        Colour colour;
        std::vector<std::pair<std::string, float>> uniformOverrides;
        std::vector<std::string> loopSounds;
        // Not read by the weather layer.
        int tag = -1;
    };

    AmbientParticleConfig() = default;
    explicit AmbientParticleConfig(std::string name) : name(std::move(name)) {}

    std::string name;
    // Sprite-frame names; one is chosen at random per particle.
    std::vector<std::string> textures;
    int spawnMode = SpawnTop;
    int zOrder = 0;
    int orientationMode = OrientationNone;
    const void* reserved1 = nullptr;
    Range scale{0.5f, 1.0f};
    float reserved2 = 0.0f;
    const void* reserved3 = nullptr;
    std::pair<float, float> windDirection{1.0f, 0.0f};
    float factors[5] = {1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    Intensity defaultIntensity;
    std::map<std::string, Intensity> intensities;
    std::vector<std::string> extra;
};

} // namespace game
