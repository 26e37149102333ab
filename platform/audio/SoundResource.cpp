/*
 * Serves Ogg Vorbis sounds to playback, either from PCM decoded whole into memory or piece by
 * piece from a decoder. The resource holds the format and the shared samples, while each handle
 * keeps its own byte position and decoder, so playbacks of one sound advance independently. The
 * format has to be settled before reading, since a read gives an empty chunk while the channel
 * count is 0.
 */
#include "platform/audio/SoundResource.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/OggVorbisInput.h"

#include <algorithm>
#include <cstdlib>

namespace qvinternal {

SoundHandle::~SoundHandle()
{
    closeVorbisDecoder(decoder);
}

SoundResource::SoundResource(int soundId, int poolId, const qvutil::FilePath& path, bool stream)
    : soundId(soundId), poolId(poolId), path(path), stream(stream)
{
}

SoundResource::~SoundResource()
{
    // decodeVorbisMemory allocates the samples with malloc, so free must release them.
    std::free(pcm);
}

bool SoundResource::probe()
{
    int ch = 0;
    int rate = 0;
    int frames = 0;
    bool ok = probeOggVorbis(path, &ch, &rate, &frames);
    channels = ch;
    sampleRate = rate;
    length = frames;
    return ok;
}

void SoundResource::preload(bool lazy)
{
    if (lazy) {
        return;
    }
    probe();
    // The captured pointer keeps the resource alive until the posted command has run;
    // shared_from_this needs a shared_ptr that already owns the object.
    std::shared_ptr<SoundResource> self = shared_from_this();
    qvutil::AudioEngine::getInstance()->runOnAudioThread([self]() { self->prepare(); });
}

bool SoundResource::prepare()
{
    // Nonzero pcmBytes means the samples are already decoded, so a repeated call neither decodes
    // again nor overwrites pcm.
    if (stream || pcmBytes != 0) {
        if (length == 0 || channels == 0) {
            probe();
        }
        // A missing or broken file, or one with more channels than the player can play, is
        // reported as a failure instead of playing nothing or playing garbled data.
        int ch = channels;
        if (ch < 1 || ch > kMaxChannels || sampleRate <= 0) {
            return false;
        }
        // At two bytes per sample, stereo gives 2 * 16384 * 2 = 65536 bytes.
        bufferSize = ch * kFramesPerBuffer * 2;
        return true;
    }

    qvutil::InputStreamHandle input = path.openInputStream();
    qvutil::DataBuffer data = input.readAll();
    input.reset();
    if (!data.data || data.size <= 0) {
        qvutil::freeBuffer(data);
        return false;
    }
    int ch = 0;
    int rate = 0;
    short* decoded = nullptr;
    int frames = decodeVorbisMemory(data.data, data.size, &ch, &rate, &decoded);
    qvutil::freeBuffer(data);
    if (frames <= 0 || !decoded || ch < 1 || ch > kMaxChannels || rate <= 0) {
        std::free(decoded);
        return false;
    }
    pcm = decoded;
    channels = ch;
    sampleRate = rate;
    length = frames;
    pcmBytes = ch * frames * 2;
    bufferSize = ch * kFramesPerBuffer * 2;
    return true;
}

std::shared_ptr<SoundHandle> SoundResource::openHandle()
{
    auto handle = std::make_shared<SoundHandle>();
    handle->decoder = openVorbisDecoder(path, int(path.getSize()));
    return handle;
}

SoundChunk SoundResource::read(SoundHandle* handle, bool loop, void* block, int maxBytes)
{
    SoundChunk chunk;
    const int ch = channels;
    if (!handle || !block || maxBytes <= 0 || ch <= 0) {
        return chunk;
    }
    if (pcm) {
        int n = std::min(pcmBytes - handle->position, maxBytes);
        if (n <= 0) {
            return chunk;
        }
        // The chunk points into pcm without a copy, so it is valid only while the resource lives.
        // With 100000 bytes of stereo and maxBytes 65536, the second read gives 34464 bytes, or
        // 8616 frames; a looping sound starts over at the next read instead of filling up this
        // one.
        chunk.data = reinterpret_cast<const char*>(pcm) + handle->position;
        chunk.bytes = n;
        chunk.frames = n / ch / 2;
        handle->position += n;
        if (handle->position >= pcmBytes && loop) {
            handle->position = 0;
        }
        return chunk;
    }
    if (!handle->decoder) {
        return chunk;
    }
    const int maxSamples = maxBytes / 2;
    int frames = readVorbisSamples(handle->decoder, ch, static_cast<short*>(block), maxSamples);
    chunk.data = block;
    chunk.frames = frames;
    chunk.bytes = frames * ch * 2;
    if (loop) {
        // A probed length of -2 counts as unknown here, just like 0.
        const int total = length;
        // Without a known length the end of the decoder's data marks the end of the sound.
        bool atEnd = total > 0 ? vorbisSampleOffset(handle->decoder) >= total : frames * ch < maxSamples;
        if (atEnd) {
            rewindVorbisDecoder(handle->decoder);
        }
    }
    return chunk;
}

} // namespace qvinternal
