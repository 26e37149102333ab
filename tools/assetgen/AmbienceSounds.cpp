// Placeholder sounds of the map's ambience: the weather loops (rain, thunderstorm, snow), the
// environment regions' loops and one-shots of the environment list, the residences' muffled
// chatter, the sounds the buildings' animation scripts play, and the townsfolk's happy and sad chatter lines:
// one short voice for every sound-list row below "townies/chatter/", its pitch and melody taken from the
// row's name so that the appearances sound apart and a happy line rises where a sad one falls.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Used for synthesis and passed to the encoder, so changing it keeps every pitch and length.
// Frequencies have to stay below half of it, 11025 Hz.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

// Encodes before touching the context, so an empty result fails without claiming the path in the
// context's list of written files.
bool writeOgg(assetgen::Context& ctx, const std::string& relPath, const assetgen::PcmChannels& pcm)
{
    std::vector<uint8_t> bytes = assetgen::encodeOggVorbis(pcm, kRate);
    return !bytes.empty() && ctx.writeFile(relPath, bytes);
}

// A small deterministic noise source.
struct Noise {
    uint32_t state;
    float next()
    {
        // Unsigned arithmetic wraps at 32 bits, which is what keeps the sequence going. The same
        // seed therefore gives the same samples on every run.
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of such a generator. The remaining 24 fit a
        // float exactly and map 0 to 16777215 onto -1 up to just below 1.
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// Noise through a one-pole low-pass (smaller cut-off: darker), shaped by an amplitude function of
// the time. Loops fade their ends into each other so that they repeat without a click.
std::vector<float> shapedNoise(float seconds, float cutoff, uint32_t seed,
                               const std::function<float(float)>& gain, bool loop)
{
    // Each noise bed in this file has a seed of its own, so layers and sounds do not share one
    // pattern.
    Noise noise{seed};
    const int count = static_cast<int>(seconds * kRate);
    std::vector<float> out(static_cast<size_t>(count));
    float low = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Moves the level by a fraction of its distance to the new noise value: 1 would pass the
        // noise unchanged, 0 would stay silent. Dark noise is also quieter: at 0.02 about a tenth
        // of the RMS level is left, which is why low cut-offs are paired with higher gains.
        low += cutoff * (noise.next() - low);
        out[static_cast<size_t>(i)] = low * gain(static_cast<float>(i) / kRate);
    }
    if (loop) {
        // The quarter second is taken off the result, so loops are requested that much longer:
        // 4.25 s is 93712 samples, less 5512 leaves 88200, exactly 4 s. A loop must not be shorter
        // than the fade.
        const int fade = kRate / 4;
        for (int i = 0; i < fade && i < count; ++i) {
            const float t = static_cast<float>(i) / fade;
            // At i = 0 only the tail counts, and its first sample is the one that followed the
            // last sample kept, so the wrap from end to start is continuous. Towards the end of
            // the fade the original start takes over. The gain is already applied, so a jump in
            // level is blended as well.
            out[static_cast<size_t>(i)] =
                out[static_cast<size_t>(i)] * t + out[static_cast<size_t>(count - fade + i)] * (1.0f - t);
        }
        out.resize(static_cast<size_t>(count - fade));
    }
    return out;
}

// Chirps of a bird: short falling or rising whistles at the given times.
std::vector<float> chirps(float seconds, float base, float glide, const std::vector<float>& times,
                          float length)
{
    std::vector<float> out(static_cast<size_t>(seconds * kRate), 0.0f);
    for (float start : times) {
        const int first = static_cast<int>(start * kRate);
        const int count = static_cast<int>(length * kRate);
        float phase = 0.0f;
        // A whistle that would run past the end of the buffer is cut off there; the buffer never
        // grows.
        for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
            const float t = static_cast<float>(i) / count;
            // Adding up the phase keeps the wave unbroken while the pitch moves. The glide is the
            // whole change in Hz over one whistle: 2800 with -600 ends near 2200.
            phase += 2.0f * kPi * (base + glide * t) / kRate;
            // The half-sine envelope is zero at both ends, so a whistle starts and stops without a
            // click. Adding lets overlapping whistles sound together.
            out[static_cast<size_t>(first + i)] += 0.3f * std::sin(kPi * t) * std::sin(phase);
        }
    }
    return out;
}

// The gain applies to the second sound only, and the result is as long as the longer one. When a
// loop is the first sound, the second must not outlast it, or the loop would end on a stretch
// without its bed.
std::vector<float> mix(std::vector<float> a, const std::vector<float>& b, float gain)
{
    if (a.size() < b.size()) {
        a.resize(b.size(), 0.0f);
    }
    for (size_t i = 0; i < b.size(); ++i) {
        a[i] += b[i] * gain;
    }
    return a;
}

// Joins the notes end to end; those of frequency 0 stand for the pauses. The town loop's notes add
// up to 3.9 s and so stay inside its 4 s of noise.
std::vector<float> tones(const std::vector<std::pair<float, float>>& notes, float amplitude)
{
    std::vector<float> out;
    for (const auto& [frequency, seconds] : notes) {
        std::vector<float> tone = assetgen::makeTone(frequency, seconds, kRate, amplitude);
        out.insert(out.end(), tone.begin(), tone.end());
    }
    return out;
}

// A voice line: syllables of a vowel-like tone whose pitch follows the mood.
std::vector<float> voiceLine(const std::string& key, bool happy)
{
    // Separate parts of the hash choose the pitch (110 to 249 Hz), the number of syllables (2 to
    // 4) and their length (0.16 to 0.24 s). A key keeps its voice as long as the standard
    // library's hash stays the same.
    const uint32_t hash = static_cast<uint32_t>(std::hash<std::string>()(key));
    const float base = 110.0f + static_cast<float>(hash % 140u);
    const int syllables = 2 + static_cast<int>((hash >> 8) % 3u);
    const float syllable = 0.16f + static_cast<float>((hash >> 12) % 5u) * 0.02f;
    std::vector<float> out;
    float phase = 0.0f;
    for (int s = 0; s < syllables; ++s) {
        const float step =
            happy ? 1.0f + 0.08f * static_cast<float>(s) : 1.0f - 0.07f * static_cast<float>(s);
        const int count = static_cast<int>(syllable * kRate);
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / count;
            // The mood acts twice, from syllable to syllable and within each one. With a base of
            // 200 Hz the third happy syllable climbs from 232 to about 255 Hz, the third sad one
            // sinks from 172 to about 155 Hz.
            const float pitch = base * step * (happy ? 1.0f + 0.1f * t : 1.0f - 0.1f * t);
            phase += 2.0f * kPi * pitch / kRate;
            const float envelope = std::sin(kPi * t);
            // Two weaker overtones give the vowel colour. The envelope falls to zero between
            // syllables, which separates them without pauses.
            out.push_back(0.3f * envelope *
                          (std::sin(phase) + 0.5f * std::sin(2.0f * phase) + 0.25f * std::sin(3.0f * phase)));
        }
    }
    return out;
}

bool generateAmbience(assetgen::Context& ctx)
{
    // In the statements below the write stands left of "&& ok", so it runs even after an earlier
    // failure. Swapping the operands would skip all sounds after the first one that fails.
    bool ok = true;
    const auto steady = [](float level) { return [level](float) { return level; }; };
    // Weather loops.
    ok = writeOgg(ctx, "sounds/weather/sfx_weather_rain_heavy_loop.ogg",
                  {shapedNoise(4.25f, 0.6f, 11, steady(0.6f), true)}) &&
         ok;
    // The rumble peaks at 0 s and 3 s and dies away after each. It needs no fade of its own: its 6
    // s match the rain's length after the loop fade, and the next peak falls on the repeat.
    ok = writeOgg(
             ctx, "sounds/weather/sfx_weather_thunderstorm_loop.ogg",
             {mix(shapedNoise(6.25f, 0.5f, 12, steady(0.5f), true),
                  shapedNoise(
                      6.0f, 0.02f, 13, [](float t) { return 2.0f * std::exp(-std::fmod(t, 3.0f)); }, false),
                  1.0f)}) &&
         ok;
    // The swell takes about 4.19 s, slightly more than the 4 s loop; the loop fade hides the
    // difference.
    ok = writeOgg(ctx, "sounds/weather/sfx_weather_snow_medium_loop.ogg",
                  {shapedNoise(
                      4.25f, 0.05f, 14, [](float t) { return 0.4f + 0.2f * std::sin(t * 1.5f); }, true)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/weather/sfx_weather_snowstorm_loop.ogg",
                  {shapedNoise(
                      4.25f, 0.15f, 15, [](float t) { return 0.6f + 0.3f * std::sin(t * 3.0f); }, true)}) &&
         ok;

    // Environment regions: loops.
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_town_loop.ogg",
                  {mix(shapedNoise(4.25f, 0.08f, 21, steady(0.25f), true),
                       tones({{0, 0.8f}, {330, 0.15f}, {0, 1.2f}, {392, 0.15f}, {0, 1.6f}}, 0.12f), 1.0f)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_river_loop.ogg",
                  {shapedNoise(
                      4.25f, 0.3f, 22, [](float t) { return 0.35f + 0.1f * std::sin(t * 7.0f); }, true)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_river_frozen_loop.ogg",
                  {shapedNoise(4.25f, 0.1f, 23, steady(0.15f), true)}) &&
         ok;
    // The squared sine repeats every 3 s, so the 6 s loop holds two whole waves, their level
    // moving between 0.2 and 0.6.
    ok = writeOgg(
             ctx, "sounds/environment/sfx_environment_sea_loop.ogg",
             {shapedNoise(
                 6.25f, 0.12f, 24,
                 [](float t) { return 0.2f + 0.4f * std::pow(std::sin(t * kPi / 3.0f), 2.0f); }, true)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_forest_loop.ogg",
                  {mix(shapedNoise(4.25f, 0.04f, 25, steady(0.3f), true),
                       chirps(4.0f, 2800.0f, -600.0f, {0.4f, 0.7f, 2.1f, 3.0f}, 0.12f), 1.0f)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_forest_winter_loop.ogg",
                  {shapedNoise(
                      4.25f, 0.03f, 26, [](float t) { return 0.3f + 0.15f * std::sin(t * 0.8f); }, true)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_grass_wind_loop.ogg",
                  {shapedNoise(
                      4.25f, 0.06f, 27, [](float t) { return 0.3f + 0.2f * std::sin(t * 1.3f); }, true)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_sky_wind_loop.ogg",
                  {shapedNoise(
                      6.25f, 0.015f, 28, [](float t) { return 0.6f + 0.3f * std::sin(t * 0.6f); }, true)}) &&
         ok;
    // Environment regions: one-shots.
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_town_bell.ogg",
                  {tones({{523, 0.6f}, {392, 0.9f}}, 0.3f)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_town_dog.ogg",
                  {tones({{260, 0.12f}, {0, 0.1f}, {240, 0.15f}}, 0.35f)}) &&
         ok;
    // Not a loop, so the decay has to bring it to near silence by itself: at 0.6 s the gain is
    // below 0.01.
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_river_splash.ogg",
                  {shapedNoise(
                      0.6f, 0.5f, 31, [](float t) { return 0.8f * std::exp(-t * 8.0f); }, false)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_sea_gull.ogg",
                  {chirps(1.0f, 1400.0f, -500.0f, {0.0f, 0.35f}, 0.3f)}) &&
         ok;
    // The gain opens for 15 ms in every 80 ms until 0.7 s, which makes nine knocks, the last at
    // 0.64 s, and then silence.
    ok = writeOgg(
             ctx, "sounds/environment/sfx_environment_forest_woodpecker.ogg",
             {shapedNoise(
                 1.0f, 0.9f, 32,
                 [](float t) { return std::fmod(t, 0.08f) < 0.015f && t < 0.7f ? 0.9f : 0.0f; }, false)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_forest_owl.ogg",
                  {tones({{370, 0.35f}, {0, 0.15f}, {330, 0.6f}}, 0.3f)}) &&
         ok;
    // Two groups of three chirps; at 60 ms each and 100 ms apart they leave short gaps.
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_grass_cricket.ogg",
                  {chirps(1.2f, 4200.0f, 0.0f, {0.0f, 0.1f, 0.2f, 0.6f, 0.7f, 0.8f}, 0.06f)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/environment/sfx_environment_sky_eagle.ogg",
                  {chirps(1.2f, 2200.0f, -900.0f, {0.0f}, 0.9f)}) &&
         ok;

    // The residences' muffled chatter.
    for (int i = 1; i <= 6; ++i) {
        // Even numbers get a happy voice, odd ones a sad one. A voice lasts at most 0.96 s, so the
        // 1 s of noise sets the length of each file.
        ok = writeOgg(ctx, "sounds/buildings/sfx_building_chatter_muffled_" + std::to_string(i) + ".ogg",
                      {mix(voiceLine("muffled" + std::to_string(i), i % 2 == 0),
                           shapedNoise(1.0f, 0.05f, 40u + static_cast<uint32_t>(i), steady(0.1f), false),
                           1.0f)}) &&
             ok;
    }

    // The buildings' animation sounds: the tavern guests' clinking mugs, the well's bucket striking
    // the water and the herb gardener's hoe.
    ok = writeOgg(ctx, "sounds/buildings/sfx_building_tavern_cheers.ogg",
                  {mix(chirps(0.5f, 2600.0f, -80.0f, {0.0f}, 0.25f),
                       chirps(0.5f, 3150.0f, -60.0f, {0.12f}, 0.3f), 1.0f)}) &&
         ok;
    // The splash starts 50 ms after the thud and overlaps its last 30 ms.
    ok = writeOgg(
             ctx, "sounds/buildings/sfx_building_well_bucket.ogg",
             {mix(tones({{140, 0.08f}}, 0.3f),
                  shapedNoise(
                      0.7f, 0.35f, 51,
                      [](float t) { return t < 0.05f ? 0.0f : 0.9f * std::exp(-(t - 0.05f) * 7.0f); }, false),
                  1.0f)}) &&
         ok;
    ok = writeOgg(ctx, "sounds/buildings/sfx_building_herbgarden_hoe.ogg",
                  {mix(tones({{95, 0.06f}}, 0.4f),
                       shapedNoise(
                           0.35f, 0.2f, 52, [](float t) { return 0.7f * std::exp(-t * 18.0f); }, false),
                       1.0f)}) &&
         ok;

    // The townsfolk's chatter lines, one per sound-list row below "townies/chatter/".
    std::ifstream list(ctx.sourceRoot() + "/resources/data/sounds/soundlist.csv");
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Only the first two fields of a row matter here, the name and the folder. A row without a
        // folder leaves it empty and is passed over below.
        std::istringstream fields(line);
        std::string name;
        std::string folder;
        std::getline(fields, name, ';');
        std::getline(fields, folder, ';');
        if (folder.compare(0, 16, "townies/chatter/") != 0) {
            continue;
        }
        // Every name without this prefix gets the falling, sad melody.
        const bool happy = name.compare(0, 13, "ambient_happy") == 0;
        // The name alone decides the voice, while folder and name make the path. Two rows with the
        // same pair would meet the context's refusal of second writes and turn the result false.
        ok = writeOgg(ctx, "sounds/" + folder + "/" + name + ".ogg", {voiceLine(name, happy)}) && ok;
    }
    return ok;
}

} // namespace

// Nothing here calls the generator directly: the static object's constructor puts it into the
// registry during static initialisation.
ASSETGEN_REGISTER("ambience_sounds", generateAmbience);
