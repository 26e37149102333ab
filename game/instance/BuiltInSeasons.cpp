// The four built-in themes and seasons. They are built during static initialisation, themes first
// (summer, winter, autumn, spring), then the seasons, which take only the themes' addresses. The
// look-ups are defined here so that every program that asks for a season or theme links them.
#include "game/instance/Season.h"
#include "game/instance/Theme.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace {

std::vector<std::string> ingameMusic()
{
    return {"bgm/bgm_ingame_1", "bgm/bgm_ingame_2", "bgm/bgm_ingame_3", "bgm/bgm_ingame_4",
            "bgm/bgm_ingame_5"};
}

// Fills the fields that each built-in theme needs. It assigns rather than appends, and leaves the
// weather effects and map texture name alone, so those are set separately by the caller.
void setCommon(Theme& theme, const char* iconName, Theme::Rgb background, Theme::Rgb selection,
               std::vector<std::string> tilesets, const char* objectAtlas)
{
    theme.iconName = iconName;
    theme.backgroundColor = background;
    theme.selectionColor = selection;
    theme.music = ingameMusic();
    theme.tilesets = std::move(tilesets);
    theme.tileWidth = 64.0f;
    theme.tileHeight = 32.0f;
    theme.heightStep = 32.0f;
    theme.objectAtlases = {objectAtlas};
}

std::vector<std::string> summerTilesets()
{
    // Summer, autumn and spring share these ground tiles and differ in their object atlas; winter
    // brings its own tileset.
    return {"images/tilesets/tiles_summer_1"};
}

AmbientParticleConfig makeLeafs()
{
    AmbientParticleConfig leafs("leafs");
    leafs.spriteNames = {"over_leaf_00.png", "over_leaf_01.png", "over_leaf_02.png", "over_leaf_03.png",
                         "over_leaf_04.png"};
    leafs.spawnMode = AmbientParticleConfig::SpawnInside;
    leafs.depth = 1;
    // The scale range stays at its default of 0.5 to 1.0, so only leaves larger than 0.75 keep
    // turning.
    leafs.orientation = AmbientParticleConfig::OrientationSpin;
    // Only the default preset is filled, so presetNamed returns it whatever intensity is selected.
    // The threshold stays at 0, and the count reaches 10 at level 1.
    leafs.defaultPreset.minCount = 0;
    leafs.defaultPreset.maxCount = 10;
    leafs.defaultPreset.wobbleX = 25.0f;
    leafs.defaultPreset.wobbleY = 25.0f;
    leafs.defaultPreset.minSpeed = 15.0f;
    leafs.defaultPreset.maxSpeed = 30.0f;
    return leafs;
}

// Builds one snow intensity from positional values, each range given low end first. Neighbouring
// floats can be swapped without a compile error, so check the order when editing a call. Fields
// without a parameter, such as threshold and lightning, keep the preset's defaults.
AmbientParticlePreset snowPreset(std::uint32_t countLow, std::uint32_t countHigh, float stepLow,
                                 float stepHigh, float wobbleX, float wobbleY, float windLow, float windHigh,
                                 float fallLow, float fallHigh, float jitter, const char* loopSound)
{
    AmbientParticlePreset preset;
    preset.minCount = countLow;
    preset.maxCount = countHigh;
    preset.minStepTime = stepLow;
    preset.maxStepTime = stepHigh;
    preset.wobbleX = wobbleX;
    preset.wobbleY = wobbleY;
    preset.minWind = windLow;
    preset.maxWind = windHigh;
    preset.minSpeed = fallLow;
    preset.maxSpeed = fallHigh;
    preset.jitter = jitter;
    // A null sound leaves the loop list empty; it must not reach push_back, because a std::string
    // can't be built from null.
    if (loopSound) {
        preset.loopSounds.push_back(loopSound);
    }
    preset.loopPriority = 1;
    return preset;
}

AmbientParticleConfig makeSnow()
{
    AmbientParticleConfig snow("snow");
    snow.spriteNames = {"snowflake.png"};
    snow.spawnMode = AmbientParticleConfig::SpawnTop;
    snow.depth = 2;
    snow.orientation = AmbientParticleConfig::OrientationFlight;
    // The scale also multiplies the speed, so a flake of scale 0.5 with a fall speed of 60 falls
    // at 30.
    snow.minScale = 0.15f;
    snow.maxScale = 0.65f;
    snow.defaultPreset = snowPreset(0, 75, 0.3f, 1.6f, 20, 10, 10, 20, 15, 75, 5, nullptr);
    // The map gets its own copy, so the name "default" and an unknown name give equal values. A
    // later change to one has to be made to the other too.
    snow.presets["default"] = snow.defaultPreset;
    // From light to heavy the flakes grow in number, the wind and fall speeds rise and the waits
    // between count steps shrink. At heavy the wind of 600 to 800 far exceeds the fall of 120 to
    // 160, so the snow drives almost sideways at full wind.
    snow.presets["light"] =
        snowPreset(100, 350, 0.2f, 1.4f, 40, 20, 90, 100, 45, 75, 15, "sfx_weather_snow_medium_loop");
    snow.presets["medium"] =
        snowPreset(400, 600, 0.1f, 0.3f, 80, 40, 250, 550, 50, 150, 30, "sfx_weather_snow_medium_loop");
    snow.presets["heavy"] =
        snowPreset(650, 950, 0.05f, 0.2f, 350, 180, 600, 800, 120, 160, 45, "sfx_weather_snowstorm_loop");
    return snow;
}

Theme summerTheme("summer");
Theme winterTheme("winter");
Theme autumnTheme("autumn");
Theme springTheme("spring");

Season summerSeason("summer");
Season autumnSeason("autumn");
Season winterSeason("winter");
Season springSeason("spring");

// Links a season to its neighbours and theme by address. All of them have static storage, so the
// pointers hold for the whole run, and the calls may come in any order because nothing is read
// through them here.
void setSeason(Season& season, const char* iconName, const Season& previous, const Season& next,
               const Theme& theme)
{
    season.iconName = iconName;
    season.previous = &previous;
    season.next = &next;
    season.theme = &theme;
    season.duration = 900.0f;
}

// Fills the records declared above; runs after them, in this file's order.
const bool builtInsFilled = [] {
    setCommon(summerTheme, "season_summer", {123, 135, 5}, {255, 255, 255}, summerTilesets(),
              "images/objects/objects_summer");
    setCommon(winterTheme, "season_winter", {215, 236, 238}, {255, 255, 190},
              {"images/tilesets/tiles_winter_1"}, "images/objects/objects_winter");
    winterTheme.weatherEffects.push_back(makeSnow());
    setCommon(autumnTheme, "season_fall", {123, 135, 5}, {255, 255, 255}, summerTilesets(),
              "images/objects/objects_autumn");
    // Autumn alone sets a map texture name; the other three keep what the Theme constructor gave
    // them.
    autumnTheme.mapTextureName = "autumn";
    autumnTheme.weatherEffects.push_back(makeLeafs());
    setCommon(springTheme, "season_spring", {123, 135, 5}, {255, 255, 255}, summerTilesets(),
              "images/objects/objects_spring");

    // The seasons form a ring: summer, autumn, winter, spring and back to summer. Each link is
    // stated twice, as one season's next and the other's previous, so inserting a season means
    // changing both neighbours.
    setSeason(summerSeason, "season_summer", springSeason, autumnSeason, summerTheme);
    setSeason(autumnSeason, "season_fall", summerSeason, winterSeason, autumnTheme);
    setSeason(winterSeason, "season_winter", autumnSeason, springSeason, winterTheme);
    setSeason(springSeason, "season_spring", winterSeason, summerSeason, springTheme);
    // The value only gives the constant something to hold; the lambda runs for its side effects.
    return true;
}();

} // namespace

// Call this after static initialisation: the order between source files is not fixed, so another
// file's static initialiser could find the records still unfilled.
const Theme* Theme::getById(const std::string& id)
{
    return find(id);
}

const Season* Season::getById(const std::string& id)
{
    return find(id);
}

} // namespace game
