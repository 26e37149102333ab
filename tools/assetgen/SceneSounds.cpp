// Placeholder sounds of the scenes: the chime at the end of a loading screen and a short
// townsman's greeting that opens the vocals channel of the sound list.
#include "tools/assetgen/AssetGen.h"
#include "tools/assetgen/VorbisEncoder.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

std::vector<float> notes(const std::vector<std::pair<float, float>>& list, float amplitude)
{
    std::vector<float> out;
    for (const auto& [frequency, seconds] : list) {
        std::vector<float> tone = assetgen::makeTone(frequency, seconds, kRate, amplitude);
        out.insert(out.end(), tone.begin(), tone.end());
    }
    return out;
}

bool writeOgg(assetgen::Context& ctx, const std::string& relPath, const assetgen::PcmChannels& pcm)
{
    std::vector<uint8_t> bytes = assetgen::encodeOggVorbis(pcm, kRate);
    return !bytes.empty() && ctx.writeFile(relPath, bytes);
}

bool generateSceneSounds(assetgen::Context& ctx)
{
    bool ok = true;
    // A rising major arpeggio with a held top note.
    ok = writeOgg(ctx, "sounds/ui/sfx_ui_loadingscreen_finished.ogg",
                  {notes({{523.25f, 0.09f}, {659.25f, 0.09f}, {783.99f, 0.09f}, {1046.5f, 0.35f}}, 0.45f)}) &&
         ok;
    // Two syllables of a low voice: a vowel-like tone gliding up and down.
    std::vector<float> voice;
    const int count = int(0.5f * kRate);
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / kRate;
        const float pitch = t < 0.22f ? 140.0f + 60.0f * t : 170.0f - 80.0f * (t - 0.22f);
        const float envelope = std::sin(3.14159265f * std::fmod(t, 0.25f) / 0.25f);
        const float phase = 2.0f * 3.14159265f * pitch * t;
        voice.push_back(0.35f * envelope *
                        (std::sin(phase) + 0.4f * std::sin(2.0f * phase) + 0.2f * std::sin(3.0f * phase)));
    }
    ok = writeOgg(ctx, "sounds/vocals/sfx_vocals_townie_greeting.ogg", {voice}) && ok;
    return ok;
}

} // namespace

ASSETGEN_REGISTER("scene_sounds", generateSceneSounds);
