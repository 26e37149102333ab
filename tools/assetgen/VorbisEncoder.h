// A small Ogg Vorbis encoder for placeholder sounds: one short-block mode, a flat floor and a
// uniform 32-step residue codebook. It favours simplicity over size and quality; the output is
// an ordinary Vorbis I stream that any conforming decoder plays back.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

// PCM input: one vector of samples in -1..1 per channel, all of the same length.
using PcmChannels = std::vector<std::vector<float>>;

// Encodes the channels (1 to 8) at the given sample rate into a complete Ogg Vorbis file.
// Returns no bytes for input it cannot encode (no channels, channels of different lengths).
std::vector<uint8_t> encodeOggVorbis(const PcmChannels& channels, int sampleRate);

// A sine tone of the given frequency and amplitude with short fade-in and fade-out ramps.
std::vector<float> makeTone(float frequency, float seconds, int sampleRate, float amplitude = 0.5f);

} // namespace assetgen
