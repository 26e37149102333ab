// Placeholder sounds: short Ogg Vorbis tones for the music and the sound effects (among them the
// building clouds', the merchant's arrival and departure and the eight lightning strikes'), and
// the avalanche's roar of noise, written below "sounds/" with the folder and name the sound list
// gives them.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

struct Note {
    float frequency;
    float seconds;
};

// A sequence of notes, each with its own short ramps so that the steps do not click.
std::vector<float> melody(const std::vector<Note>& notes, float amplitude)
{
    std::vector<float> out;
    for (const Note& note : notes) {
        std::vector<float> tone = assetgen::makeTone(note.frequency, note.seconds, kRate, amplitude);
        out.insert(out.end(), tone.begin(), tone.end());
    }
    return out;
}

bool writeOgg(assetgen::Context& ctx, const std::string& relPath, const assetgen::PcmChannels& pcm)
{
    std::vector<uint8_t> bytes = assetgen::encodeOggVorbis(pcm, kRate);
    return !bytes.empty() && ctx.writeFile(relPath, bytes);
}

// The avalanche going down, 3.5 s: a dark roar of sliding snow that swells while the mass comes
// down, with a hiss of powder over it, a heavy thud where it strikes the buildings (2.5 s) and a
// fading rumble after.
std::vector<float> avalancheRumble()
{
    constexpr float Seconds = 3.5f;
    constexpr float Strike = 2.5f;
    const int count = static_cast<int>(Seconds * kRate);
    std::vector<float> out(static_cast<size_t>(count));
    uint32_t state = 0x5eed1234u;
    float roar = 0.0f;
    float roarLow = 0.0f;
    float hiss = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        state = state * 1664525u + 1013904223u;
        const float noise = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        // Two low-passes in a row make the roar dark; the hiss keeps more of the top.
        roar += 0.04f * (noise - roar);
        roarLow += 0.08f * (roar - roarLow);
        hiss += 0.35f * (noise - hiss);
        const float swell = std::min(1.0f, t / 0.6f) * (t < Strike ? 1.0f : std::exp(-(t - Strike) * 2.2f));
        const float powder = std::min(1.0f, t / 1.2f) * std::max(0.0f, 1.0f - t / Seconds);
        float sample = 3.4f * roarLow * swell + 0.12f * hiss * powder;
        if (t >= Strike) {
            const float since = t - Strike;
            sample += 0.55f * std::exp(-since * 9.0f) * std::sin(2.0f * 3.14159265f * 55.0f * since);
        }
        out[static_cast<size_t>(i)] = std::clamp(sample, -0.95f, 0.95f);
    }
    return out;
}

bool generateMusic(assetgen::Context& ctx)
{
    // Stereo tracks: the melody on the left, a fifth above it on the right.
    struct Track {
        const char* name;
        std::vector<Note> notes;
    };
    const std::vector<Track> tracks = {
        {"bgm_menu", {{262, 1}, {330, 1}, {392, 1}, {330, 1}, {294, 1}, {262, 1}}},
        {"bgm_intro_step1_zoom_in", {{196, 0.75f}, {262, 0.75f}}},
        {"bgm_intro_step2_logo_appears", {{392, 0.5f}, {523, 1}}},
        {"bgm_raid_suspense", {{147, 1}, {156, 1}, {147, 1}, {139, 1}}},
        {"bgm_raid_battle", {{220, 0.5f}, {247, 0.5f}, {262, 0.5f}, {247, 0.5f}}},
        {"bgm_desaster", {{175, 1.5f}, {165, 1.5f}}},
        {"bgm_ingame_1", {{196, 1}, {247, 1}, {294, 1}}},
        {"bgm_ingame_2", {{220, 1}, {277, 1}, {330, 1}}},
        {"bgm_ingame_3", {{175, 1}, {220, 1}, {262, 1}}},
        {"bgm_ingame_4", {{247, 1}, {294, 1}, {370, 1}}},
        {"bgm_ingame_5", {{262, 1}, {330, 1}, {392, 1}}},
    };
    bool ok = true;
    for (const Track& track : tracks) {
        std::vector<Note> fifth = track.notes;
        for (Note& note : fifth) {
            note.frequency *= 1.5f;
        }
        assetgen::PcmChannels pcm = {melody(track.notes, 0.4f), melody(fifth, 0.3f)};
        ok = writeOgg(ctx, std::string("sounds/music/") + track.name + ".ogg", pcm) && ok;
    }
    return ok;
}

// The samples the settings page plays while a volume slider moves: the merchant's fourteen happy
// lines, ten autumn birds, a short shower and the pig farm's six grunts, each one a little apart.
bool generateSettingsPreviews(assetgen::Context& ctx)
{
    bool ok = true;
    for (int i = 1; i <= 14; ++i) {
        const float pitch = 180.0f + 12.0f * float(i);
        char name[64];
        std::snprintf(name, sizeof name, "voc_quest_dialogue_merchant_happy_%02d", i);
        ok = writeOgg(ctx, std::string("sounds/townies/quest_dialogues/merchant/happy/") + name + ".ogg",
                      {melody({{pitch, 0.12f}, {pitch * 1.25f, 0.12f}, {pitch * 1.5f, 0.2f}}, 0.4f)}) &&
             ok;
    }
    for (int i = 1; i <= 10; ++i) {
        const float chirp = 2200.0f + 150.0f * float(i);
        ok = writeOgg(ctx, "sounds/environment/sfx_amb_forest_bird_autumn_" + std::to_string(i) + ".ogg",
                      {melody({{chirp, 0.06f}, {0, 0.04f}, {chirp * 1.1f, 0.08f}}, 0.3f)}) &&
             ok;
    }
    ok = writeOgg(ctx, "sounds/weather/sfx_rain_short.ogg", {melody({{120, 0.6f}, {100, 0.6f}}, 0.4f)}) && ok;
    for (int i = 1; i <= 6; ++i) {
        const float grunt = 90.0f + 8.0f * float(i);
        ok = writeOgg(ctx, "sounds/buildings/sfx_building_pigfarm_" + std::to_string(i) + ".ogg",
                      {melody({{grunt, 0.15f}, {grunt * 0.8f, 0.2f}}, 0.5f)}) &&
             ok;
    }
    return ok;
}

bool generateEffects(assetgen::Context& ctx)
{
    struct Effect {
        const char* path;
        std::vector<Note> notes;
    };
    const std::vector<Effect> effects = {
        {"sounds/ui/sfx_ui_button_click", {{1200, 0.06f}}},
        {"sounds/ui/sfx_ui_popup", {{660, 0.08f}, {880, 0.12f}}},
        {"sounds/ui/sfx_ui_toggle", {{990, 0.08f}}},
        {"sounds/ui/sfx_ui_switch_tabs_1", {{740, 0.1f}}},
        {"sounds/ui/sfx_ui_action_blocked", {{220, 0.2f}}},
        {"sounds/ui/sfx_ui_research_started", {{523, 0.08f}, {659, 0.1f}}},
        {"sounds/ui/sfx_ui_research_finished", {{523, 0.08f}, {659, 0.08f}, {784, 0.16f}}},
        {"sounds/weather/sfx_weather_rain_medium_loop", {{110, 2}}},
        {"sounds/environment/sfx_environment_basic_birdsong_loop", {{2093, 0.2f}, {2637, 0.2f}, {0, 1.6f}}},
        {"sounds/ui/sfx_ui_building_finished", {{392, 0.1f}, {523, 0.1f}, {659, 0.2f}}},
        {"sounds/ui/sfx_ui_building_collapse", {{196, 0.15f}, {147, 0.15f}, {98, 0.3f}}},
        {"sounds/ui/sfx_ui_trader_arriving", {{440, 0.1f}, {554, 0.1f}, {659, 0.2f}}},
        {"sounds/ui/sfx_ui_trader_departing", {{659, 0.1f}, {554, 0.1f}, {440, 0.2f}}},
        {"sounds/ui/sfx_ui_trade_finished", {{880, 0.05f}, {1175, 0.05f}, {1568, 0.12f}}},
        {"sounds/ui/sfx_ui_destroy_resource", {{180, 0.08f}, {120, 0.16f}}},
        {"sounds/events/sfx_global_fairground_spring", {{523, 0.2f}, {659, 0.2f}, {784, 0.2f}, {659, 0.2f}}},
        {"sounds/events/sfx_global_fairground_summer", {{587, 0.2f}, {740, 0.2f}, {880, 0.2f}, {740, 0.2f}}},
        {"sounds/events/sfx_global_fairground_autumn", {{440, 0.2f}, {523, 0.2f}, {659, 0.2f}, {523, 0.2f}}},
        {"sounds/events/sfx_global_fairground_winter", {{392, 0.2f}, {466, 0.2f}, {587, 0.2f}, {466, 0.2f}}},
    };
    bool ok = true;
    for (const Effect& effect : effects) {
        assetgen::PcmChannels pcm = {melody(effect.notes, 0.5f)};
        ok = writeOgg(ctx, std::string(effect.path) + ".ogg", pcm) && ok;
    }
    ok = writeOgg(ctx, "sounds/events/sfx_avalanche_going_down.ogg", {avalancheRumble()}) && ok;
    // Eight thunder claps, each a little lower and longer than the one before.
    for (int i = 1; i <= 8; ++i) {
        const float low = 70.0f - i * 4.0f;
        assetgen::PcmChannels pcm = {melody({{low * 2.0f, 0.08f}, {low, 0.6f + i * 0.1f}}, 0.6f)};
        ok = writeOgg(ctx, "sounds/weather/sfx_weather_lightning_" + std::to_string(i) + ".ogg", pcm) && ok;
    }
    ok = generateSettingsPreviews(ctx) && ok;
    return ok;
}

} // namespace

ASSETGEN_REGISTER("sounds_music", generateMusic);
ASSETGEN_REGISTER("sounds_effects", generateEffects);
