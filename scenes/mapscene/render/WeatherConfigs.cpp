/*
 * Builds the settings of the built-in weather effects as plain data. Three helpers fill presets
 * for clouds, rain and storm, and the public functions combine them under intensity names such as
 * "light" and "heavy". Each call returns a fresh configuration, which WeatherLayer copies into a
 * WeatherEffect. Fields that a helper does not set keep the defaults of the preset type.
 */
#include "scenes/mapscene/render/WeatherConfigs.h"

#include <cstdint>
#include <string>

namespace game::scenes::mapscene {

namespace {

using game::AmbientParticleConfig;
using game::AmbientParticlePreset;

AmbientParticlePreset cloudPreset(std::uint32_t minCount, std::uint32_t maxCount, float minStep,
                                  float maxStep, float minWind, float maxWind)
{
    AmbientParticlePreset preset;
    // Levels up to 0.25 show no clouds, and the rest of the range is spread over the counts. With
    // counts 5 to 10, level 0.625 is half of that rest, so countOf() gives 7.5, cut to 7.
    preset.threshold = 0.25f;
    preset.minCount = minCount;
    preset.maxCount = maxCount;
    preset.minStepTime = minStep;
    preset.maxStepTime = maxStep;
    preset.minWind = minWind;
    preset.maxWind = maxWind;
    // A speed of 0 gives the clouds no falling motion of their own when they are launched.
    preset.minSpeed = 0.0f;
    preset.maxSpeed = 0.0f;
    return preset;
}

AmbientParticlePreset rainPreset(std::uint32_t minCount, std::uint32_t maxCount, float wobbleY, float minWind,
                                 float maxWind, float minSpeed, float maxSpeed, float jitter,
                                 const char* loop)
{
    AmbientParticlePreset preset;
    preset.minCount = minCount;
    preset.maxCount = maxCount;
    preset.wobbleY = wobbleY;
    preset.minWind = minWind;
    preset.maxWind = maxWind;
    preset.minSpeed = minSpeed;
    preset.maxSpeed = maxSpeed;
    preset.jitter = jitter;
    // A null loop leaves the sound list empty; a std::string must not be built from a null
    // pointer.
    if (loop) {
        preset.loopSounds = {loop};
        preset.loopPriority = 10;
    }
    return preset;
}

AmbientParticlePreset stormPreset(float maxLightningTime)
{
    AmbientParticlePreset preset;
    preset.lightning = true;
    // The wait before each flash is drawn evenly between 0 and the maximum, so a maximum of 60 s
    // means 30 s on average.
    preset.minLightningTime = 0.0f;
    preset.maxLightningTime = maxLightningTime;
    for (int i = 1; i <= 8; ++i) {
        preset.lightningSounds.push_back("sfx_weather_lightning_" + std::to_string(i));
    }
    preset.loopSounds = {"sfx_weather_thunderstorm_loop"};
    preset.loopPriority = 20;
    return preset;
}

} // namespace

AmbientParticleConfig makeCloudShadowConfig()
{
    AmbientParticleConfig config("cloudyness");
    config.spriteNames = {"cloud_shadow_01.png", "cloud_shadow_02.png", "cloud_shadow_03.png"};
    config.spawnMode = AmbientParticleConfig::SpawnTop;
    config.depth = 0;
    config.orientation = AmbientParticleConfig::OrientationNone;
    config.windDirection = {1.0f, 2.0f};
    game::AmbientUniformDefinition cloudyness;
    cloudyness.name = "u_cloudyness";
    // Type 1 is a single float: applyUniforms() writes only the first of the four components.
    cloudyness.type = 1;
    cloudyness.transitionTime = 10.0f;
    config.uniforms.push_back(cloudyness);
    // This preset has no uniform target, so setIntensity() falls back to the uniform's default
    // value.
    config.defaultPreset = cloudPreset(0, 3, 5.0f, 15.0f, 1.0f, 3.0f);
    const std::pair<const char*, AmbientParticlePreset> presets[] = {
        {"light", cloudPreset(0, 5, 5.0f, 30.0f, 1.0f, 5.0f)},
        {"medium", cloudPreset(5, 10, 1.0f, 5.0f, 10.0f, 15.0f)},
        {"heavy", cloudPreset(10, 15, 0.5f, 2.0f, 15.0f, 30.0f)},
    };
    // Shades and presets are matched by index, so both tables need the same order and length:
    // "medium" gets 0.66.
    const float shades[] = {0.33f, 0.66f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        AmbientParticlePreset preset = presets[i].second;
        preset.uniformTargets["u_cloudyness"] = {{shades[i], 0.0f, 0.0f, 0.0f}};
        config.presets[presets[i].first] = preset;
    }
    return config;
}

AmbientParticleConfig makeRainConfig()
{
    AmbientParticleConfig config("rain");
    config.spriteNames = {"over_rain_00.png"};
    config.spawnMode = AmbientParticleConfig::SpawnTop;
    config.depth = 2;
    config.orientation = AmbientParticleConfig::OrientationFlight;
    config.windDirection = {1.0f, 0.0f};
    // With both counts at 0, countOf() returns 0 at every level, so this preset shows no drops.
    config.defaultPreset = rainPreset(0, 0, 0.0f, 0.0f, 30.0f, 350.0f, 500.0f, 20.0f, nullptr);
    config.presets["light"] =
        rainPreset(100, 250, 5.0f, 30.0f, 60.0f, 350.0f, 500.0f, 25.0f, "sfx_weather_rain_medium_loop");
    config.presets["medium"] =
        rainPreset(250, 450, 10.0f, 60.0f, 120.0f, 350.0f, 500.0f, 30.0f, "sfx_weather_rain_medium_loop");
    config.presets["heavy"] =
        rainPreset(400, 500, 15.0f, 120.0f, 240.0f, 500.0f, 600.0f, 45.0f, "sfx_weather_rain_heavy_loop");
    return config;
}

AmbientParticleConfig makeThunderstormConfig()
{
    AmbientParticleConfig config("thunderstorm");
    // No sprite names are set, so spawnParticle() fails and the effect consists of flashes and
    // sounds.
    config.spawnMode = AmbientParticleConfig::SpawnTop;
    config.depth = 2;
    config.orientation = AmbientParticleConfig::OrientationNone;
    config.windDirection = {1.0f, 0.0f};
    config.presets["light"] = stormPreset(60.0f);
    config.presets["heavy"] = stormPreset(30.0f);
    return config;
}

} // namespace game::scenes::mapscene
