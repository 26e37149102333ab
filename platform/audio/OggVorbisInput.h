// Ogg Vorbis input: a header probe that finds channels, sample rate and length without decoding,
// whole-file decoding from memory, and a streaming decoder (stb_vorbis) whose reads, seeks and
// closing go through the file layer's input streams.
#pragma once

#include "platform/files/FilePath.h"

#include <cstddef>

struct stb_vorbis;

namespace qvinternal {

// Reads the first 1024 and the last 65536 bytes of the file. False (all results 0) when the file
// cannot be read or does not start with an Ogg Vorbis identification header. The length in sample
// frames comes from the granule position of the last page: 0 when no last page is found or its
// granule is unset, -2 when it needs more than 32 bits.
bool probeOggVorbis(const qvutil::FilePath& path, int* channels, int* sampleRate, int* length);

// Whether the file starts with Ogg pages holding a Vorbis identification header the decoder can
// use (1 to 8 channels, 1 to 192 kHz, valid block sizes), a complete comment header whose
// vendor text and comments lie inside it (at most 64 KB) and a setup header (at most 64 KB)
// whose codebooks fit it. Hostile lengths in these headers made the decoder allocate gigabytes,
// compute out of range or fail on its error paths, so no file reaches it without this.
bool checkVorbisHeaders(const unsigned char* data, size_t size);

// Decodes a whole in-memory file into interleaved 16-bit samples allocated with malloc. Returns
// the number of sample frames, or -1 when the data is not Ogg Vorbis, fails the header check,
// needs more than the decoder's fixed working memory or decodes to more than 2^25 samples.
int decodeVorbisMemory(const unsigned char* data, int size, int* channels, int* sampleRate, short** pcm);

// A decoder that reads the file through its own input stream; null when the file cannot be
// opened or its headers are broken. totalLength is the file's size in bytes.
stb_vorbis* openVorbisDecoder(const qvutil::FilePath& path, int totalLength);
// Closes the decoder together with its stream.
void closeVorbisDecoder(stb_vorbis* decoder);
// Decodes up to maxSamples samples (all channels together) into the block; returns sample frames.
int readVorbisSamples(stb_vorbis* decoder, int channels, short* block, int maxSamples);
// The decoder's position in sample frames, -1 before it has one.
int vorbisSampleOffset(stb_vorbis* decoder);
// Rewinds to the first sample.
bool rewindVorbisDecoder(stb_vorbis* decoder);

} // namespace qvinternal
