// The weather's built-in effects: their presets as the tables give them, the default preset for
// names a configuration does not hold, and copies that keep their own presets.
#include "scenes/mapscene/render/WeatherConfigs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::AmbientParticleConfig;
using game::AmbientParticlePreset;
using namespace game::scenes::mapscene;

// Each row names a config and a preset, and the loop looks that preset up and compares it field by
// field. The checks after the loop cover settings that belong to a whole config rather than to one
// preset.
TEST(WeatherConfigTest, TheBuiltInPresetsFollowTheirTables)
{
    // The rows hold pointers to these three configs, so they must be declared first and outlive
    // the table.
    const AmbientParticleConfig clouds = makeCloudShadowConfig();
    const AmbientParticleConfig rain = makeRainConfig();
    const AmbientParticleConfig storm = makeThunderstormConfig();
    // Rows are filled by position, so the member order here has to match every initializer below.
    // The neighbouring floats share one type, so a swapped minimum and maximum would still
    // compile.
    struct Row {
        const AmbientParticleConfig* config;
        std::string preset;
        unsigned minCount, maxCount;
        float minStep, maxStep, minWind, maxWind, minSpeed, maxSpeed, jitter, wobbleY, threshold;
        std::vector<std::string> loops;
        int priority;
        float cloudyness; // -1: no target
    };
    const std::vector<std::string> none;
    // An empty preset name selects the config's default preset. In the cloud rows the last column
    // is the expected uniform target, so "medium" expects 5 to 10 particles and a target of 0.66.
    const Row rows[] = {
        {&clouds, "", 0, 3, 5, 15, 1, 3, 0, 0, 0, 0, 0.25f, none, -1, -1},
        {&clouds, "light", 0, 5, 5, 30, 1, 5, 0, 0, 0, 0, 0.25f, none, -1, 0.33f},
        {&clouds, "medium", 5, 10, 1, 5, 10, 15, 0, 0, 0, 0, 0.25f, none, -1, 0.66f},
        {&clouds, "heavy", 10, 15, 0.5f, 2, 15, 30, 0, 0, 0, 0, 0.25f, none, -1, 1.0f},
        {&rain, "", 0, 0, 0.015f, 0.025f, 0, 30, 350, 500, 20, 0, 0, none, -1, -1},
        {&rain,
         "light",
         100,
         250,
         0.015f,
         0.025f,
         30,
         60,
         350,
         500,
         25,
         5,
         0,
         {"sfx_weather_rain_medium_loop"},
         10,
         -1},
        {&rain,
         "medium",
         250,
         450,
         0.015f,
         0.025f,
         60,
         120,
         350,
         500,
         30,
         10,
         0,
         {"sfx_weather_rain_medium_loop"},
         10,
         -1},
        {&rain,
         "heavy",
         400,
         500,
         0.015f,
         0.025f,
         120,
         240,
         500,
         600,
         45,
         15,
         0,
         {"sfx_weather_rain_heavy_loop"},
         10,
         -1},
        {&storm,
         "heavy",
         0,
         0,
         0.015f,
         0.025f,
         0,
         30,
         1,
         1,
         0,
         0,
         0,
         {"sfx_weather_thunderstorm_loop"},
         20,
         -1},
    };
    for (const Row& row : rows) {
        // Adds the config and preset to any failure message, since all rows share the same
        // assertion lines.
        SCOPED_TRACE(row.config->name + " " + row.preset);
        const AmbientParticlePreset& p = row.config->presetNamed(row.preset);
        EXPECT_EQ(p.minCount, row.minCount);
        EXPECT_EQ(p.maxCount, row.maxCount);
        EXPECT_FLOAT_EQ(p.minStepTime, row.minStep);
        EXPECT_FLOAT_EQ(p.maxStepTime, row.maxStep);
        EXPECT_FLOAT_EQ(p.minWind, row.minWind);
        EXPECT_FLOAT_EQ(p.maxWind, row.maxWind);
        EXPECT_FLOAT_EQ(p.minSpeed, row.minSpeed);
        EXPECT_FLOAT_EQ(p.maxSpeed, row.maxSpeed);
        EXPECT_FLOAT_EQ(p.jitter, row.jitter);
        EXPECT_FLOAT_EQ(p.wobbleY, row.wobbleY);
        EXPECT_FLOAT_EQ(p.threshold, row.threshold);
        EXPECT_EQ(p.loopSounds, row.loops);
        EXPECT_EQ(p.loopPriority, row.priority);
        // The preset is const, and a lookup with find cannot insert a missing key, so absence
        // itself can be tested.
        const auto target = p.uniformTargets.find("u_cloudyness");
        if (row.cloudyness < 0.0f) {
            EXPECT_EQ(target, p.uniformTargets.end());
        } else {
            // Stops the test before the end iterator would be dereferenced below; the remaining
            // rows are then not checked.
            ASSERT_NE(target, p.uniformTargets.end());
            // Only the first component of the target is compared.
            EXPECT_FLOAT_EQ(target->second[0], row.cloudyness);
        }
    }
    // Where the effects appear and how they turn; the cloud shadows drive the map's uniform.
    EXPECT_EQ(clouds.spriteNames.size(), 3u);
    EXPECT_EQ(clouds.windDirection, std::make_pair(1.0f, 2.0f));
    // The size has to hold before element 0 is read in the next two checks.
    ASSERT_EQ(clouds.uniforms.size(), 1u);
    EXPECT_EQ(clouds.uniforms[0].name, "u_cloudyness");
    EXPECT_FLOAT_EQ(clouds.uniforms[0].transitionTime, 10.0f);
    EXPECT_EQ(rain.spriteNames, std::vector<std::string>{"over_rain_00.png"});
    EXPECT_EQ(rain.depth, 2);
    EXPECT_EQ(rain.orientation, AmbientParticleConfig::OrientationFlight);
    EXPECT_TRUE(storm.spriteNames.empty());
}

// "medium" and the empty name both fall back to the default preset, so their rows expect no
// lightning, no thunder sounds and the default's longest wait of 60.
TEST(WeatherConfigTest, TheThunderstormFlashesWithOneOfEightThundersAndHasNoMediumPreset)
{
    const AmbientParticleConfig storm = makeThunderstormConfig();
    const struct {
        const char* name;
        bool lightning;
        float maxWait;
    } rows[] = {{"light", true, 60.0f}, {"heavy", true, 30.0f}, {"medium", false, 60.0f}, {"", false, 60.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const AmbientParticlePreset& preset = storm.presetNamed(row.name);
        EXPECT_EQ(preset.lightning, row.lightning);
        EXPECT_FLOAT_EQ(preset.minLightningTime, 0.0f);
        EXPECT_FLOAT_EQ(preset.maxLightningTime, row.maxWait);
        EXPECT_EQ(preset.lightningSounds.size(), row.lightning ? 8u : 0u);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(preset.flashColor, (std::array<std::uint8_t, 4>{{255, 255, 255, 128}}));
    }
    EXPECT_EQ(storm.presetNamed("heavy").lightningSounds.back(), "sfx_weather_lightning_8");
    // A name that no preset has, or none, gives the default preset itself.
    EXPECT_EQ(&storm.presetNamed("medium"), &storm.defaultPreset);
    const AmbientParticleConfig rain = makeRainConfig();
    // Comparing addresses proves that the lookup returns a reference to the config's own default,
    // not an equal copy.
    EXPECT_EQ(&rain.presetNamed("downpour"), &rain.defaultPreset);
}

// Changes a copy's preset map and uniform list, then checks that the source still has its original
// values.
TEST(WeatherConfigTest, ACopyKeepsItsOwnPresets)
{
    const AmbientParticleConfig source = makeRainConfig();
    AmbientParticleConfig copy = source;
    // "heavy" already exists in the copy, so this changes its maximum from 500 to 7 instead of
    // adding a preset.
    copy.presets["heavy"].maxCount = 7;
    copy.uniforms.push_back({"u_other", 2, 1.0f, {{1, 2, 0, 0}}});
    EXPECT_EQ(source.presets.at("heavy").maxCount, 500u);
    EXPECT_TRUE(source.uniforms.empty());
    // A preset that was not touched must still have come across with its loop sounds.
    EXPECT_EQ(copy.presets.at("light").loopSounds, source.presets.at("light").loopSounds);
}

} // namespace
