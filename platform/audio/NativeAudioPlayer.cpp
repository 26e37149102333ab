/*
 * Streams one sound through an OpenAL source with a small set of reused buffers. The abstract base
 * keeps the playback state, counts voices in the pool and sends notifications; the derived class
 * works the source. A successful play registers the player with the engine, whose passes call
 * update to refill played buffers until the data runs out and the end is reported. State and voice
 * counts are changed on the audio thread, while the owner pointer is shared with the main thread
 * under a mutex.
 */
#include "platform/audio/NativeAudioPlayer.h"

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/SoundPool.h"
#include "platform/audio/SoundResource.h"
#include "platform/mainthread/MainThreadQueue.h"

#include <AL/al.h>

#include <cmath>
#include <cstdlib>

namespace qvinternal {

AbstractNativeAudioPlayer::AbstractNativeAudioPlayer(qvutil::AudioPlayer* owner,
                                                     std::shared_ptr<SoundPool> pool,
                                                     std::shared_ptr<SoundResource> resource)
    : pool(std::move(pool)), resource(std::move(resource)), owner(owner)
{
}

AbstractNativeAudioPlayer::~AbstractNativeAudioPlayer() = default;

void AbstractNativeAudioPlayer::play()
{
    if (state == Playing) {
        return;
    }
    // A paused player still holds its voice, so playing it resumes the source without counting a
    // second one.
    if (state == Paused) {
        if (resumeSource()) {
            state = Playing;
        }
        return;
    }
    qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
    // This check and those below leave the state Stopped and the voice count unchanged when they
    // fail, so a later play can try again.
    if (!engine->isCategoryEnabled(pool->category)) {
        notifyError(qvutil::PlaybackError::CategoryDisabled);
        return;
    }
    // Paused players count too: with a limit of 3, two playing and one paused sound make a fourth
    // fail.
    if (pool->activeVoices >= pool->maxVoices) {
        notifyError(qvutil::PlaybackError::PoolExhausted);
        return;
    }
    if (!resource->prepare()) {
        notifyError(qvutil::PlaybackError::LoadFailed);
        return;
    }
    if (!startSource()) {
        notifyError(qvutil::PlaybackError::StartFailed);
        return;
    }
    state = Playing;
    // Counted only after the source has started, to match the single decrement in stop.
    ++pool->activeVoices;
    activate();
}

void AbstractNativeAudioPlayer::stop()
{
    stopSource();
    // Guards the count: a repeated stop, or one on a player that never started, must not lower
    // activeVoices.
    if (state != Stopped) {
        state = Stopped;
        --pool->activeVoices;
        deactivate();
    }
}

void AbstractNativeAudioPlayer::pause()
{
    if (state == Playing && pauseSource()) {
        state = Paused;
    }
}

void AbstractNativeAudioPlayer::resume()
{
    if (state == Paused && resumeSource()) {
        state = Playing;
    }
}

float AbstractNativeAudioPlayer::computeGain() const
{
    return volume * qvutil::AudioEngine::getInstance()->getCategoryGain(pool->category);
}

void AbstractNativeAudioPlayer::activate()
{
    qvutil::AudioEngine::getInstance()->activate(this);
}

void AbstractNativeAudioPlayer::deactivate()
{
    qvutil::AudioEngine::getInstance()->deactivate(this);
}

void AbstractNativeAudioPlayer::notifyFinished()
{
    std::shared_ptr<AbstractNativeAudioPlayer> self;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // While owner is set, the AudioPlayer still holds its shared pointer, since its destructor
        // has to pass clearOwner first; shared_from_this can therefore succeed. The copy keeps
        // this object alive until the main thread has run the callback.
        if (owner) {
            self = shared_from_this();
        }
    }
    if (!self) {
        return;
    }
    // Returns the voice to the pool before the callback is queued, so a completion callback that
    // starts another sound does not compete with this one.
    stop();
    qvutil::runOnMainThread([self]() {
        // Looked up again because the AudioPlayer may have been destroyed since the post.
        if (qvutil::AudioPlayer* player = self->getOwner()) {
            player->onPlaybackFinished();
        }
    });
}

void AbstractNativeAudioPlayer::notifyError(qvutil::PlaybackError error)
{
    std::shared_ptr<AbstractNativeAudioPlayer> self;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (owner) {
            self = shared_from_this();
        }
    }
    if (!self) {
        return;
    }
    // There is no stop here, unlike in notifyFinished: play reports errors while the state is
    // still Stopped and no voice is held.
    qvutil::runOnMainThread([self, error]() {
        if (qvutil::AudioPlayer* player = self->getOwner()) {
            player->onPlaybackError(error);
        }
    });
}

void AbstractNativeAudioPlayer::dispose()
{
    // The engine's active list holds a plain pointer to this object, which would dangle once the
    // last shared pointer goes.
    deactivate();
    stopSource();
    releaseBuffers();
}

void AbstractNativeAudioPlayer::clearOwner()
{
    std::lock_guard<std::mutex> lock(mutex);
    owner = nullptr;
}

qvutil::AudioPlayer* AbstractNativeAudioPlayer::getOwner()
{
    std::lock_guard<std::mutex> lock(mutex);
    return owner;
}

NativeAudioPlayer::NativeAudioPlayer(qvutil::AudioPlayer* owner, std::shared_ptr<SoundPool> pool,
                                     std::shared_ptr<SoundResource> resource)
    : AbstractNativeAudioPlayer(owner, std::move(pool), std::move(resource))
{
}

NativeAudioPlayer::~NativeAudioPlayer()
{
    // Only plain memory from malloc is freed here; the OpenAL objects are given up earlier by
    // dispose, on the audio thread.
    for (char* block : blocks) {
        std::free(block);
    }
}

void NativeAudioPlayer::createBuffers()
{
    alGenBuffers(kBufferCount, buffers);
}

void NativeAudioPlayer::releaseBuffers()
{
    // The source goes first because OpenAL refuses to delete a buffer that is still queued on a
    // source.
    if (source != 0) {
        alDeleteSources(1, &source);
        source = 0;
    }
    // The buffers are generated together, so the first one stands for the set. Zeroing them makes
    // a repeated call do nothing.
    if (buffers[0] != 0) {
        alDeleteBuffers(kBufferCount, buffers);
        for (unsigned int& buffer : buffers) {
            buffer = 0;
        }
    }
}

bool NativeAudioPlayer::startSource()
{
    // Clears an error left by earlier calls, so that the check below sees only the result of
    // alGenSources.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (id == 0 || alGetError() != AL_NO_ERROR) {
        return false;
    }
    source = id;
    handle = resource->openHandle();
    for (unsigned int buffer : buffers) {
        fillBuffer(buffer);
    }
    bool ok = alGetError() == AL_NO_ERROR;
    if (ok) {
        // Gain and pan are set before playback begins, so the first samples are not heard at the
        // new source's defaults.
        applyGain(computeGain());
        ok = alGetError() == AL_NO_ERROR;
    }
    if (ok) {
        applyPan(pan);
        ok = alGetError() == AL_NO_ERROR;
    }
    if (ok) {
        alSourcePlay(source);
        ok = alGetError() == AL_NO_ERROR;
    }
    if (!ok) {
        // A source that failed to start is not kept: the next start makes a new one.
        stopSource();
        alGetError();
    }
    return ok;
}

bool NativeAudioPlayer::pauseSource()
{
    if (source == 0) {
        return false;
    }
    alSourcePause(source);
    return true;
}

bool NativeAudioPlayer::resumeSource()
{
    if (source == 0) {
        return false;
    }
    // On a paused source alSourcePlay continues from where it was paused.
    alSourcePlay(source);
    return true;
}

bool NativeAudioPlayer::stopSource()
{
    if (source == 0) {
        return false;
    }
    alSourceStop(source);
    // Deleting the source also detaches its queue, which leaves the buffers free to be filled for
    // the next start.
    alDeleteSources(1, &source);
    source = 0;
    return true;
}

void NativeAudioPlayer::applyGain(float gain)
{
    if (source != 0) {
        alSourcef(source, AL_GAIN, gain);
    }
}

void panPosition(float pan, float out[3])
{
    // Maps pan to a point at distance 1 from the origin, so panning does not change the distance:
    // -1 gives (-1, 0, 0), 0 gives (0, 0, 1) and 1 gives (1, 0, 0), apart from rounding.
    const float halfPi = 1.5707964f;
    float left = (pan - 1.0f) * halfPi;
    float right = (pan + 1.0f) * halfPi;
    out[0] = float(std::cos(double(left)));
    out[1] = 0.0f;
    out[2] = float(std::sin(double(right)));
}

void NativeAudioPlayer::applyPan(float value)
{
    if (source != 0) {
        float position[3];
        panPosition(value, position);
        alSourcefv(source, AL_POSITION, position);
    }
}

void NativeAudioPlayer::fillBuffer(unsigned int buffer)
{
    const int size = resource->getBufferSize();
    // A block is replaced only when it is missing or too small: one of 8192 bytes is kept for a
    // request of 4096. A failed allocation records size 0, so the next call tries again.
    if (size > 0 && (!blocks[nextBlock] || blockSizes[nextBlock] < size)) {
        std::free(blocks[nextBlock]);
        blocks[nextBlock] = static_cast<char*>(std::malloc(size_t(size)));
        blockSizes[nextBlock] = blocks[nextBlock] ? size : 0;
    }
    SoundChunk chunk = resource->read(handle.get(), loop, blocks[nextBlock], size);
    if (chunk.frames > 0) {
        alGetError();
        ALenum format = resource->getChannels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // OpenAL copies the data, so the block may be overwritten once this returns.
        alBufferData(buffer, format, chunk.data, chunk.bytes, resource->getSampleRate());
        alSourceQueueBuffers(source, 1, &buffer);
        nextBlock = (nextBlock + 1) % kBufferCount;
    } else {
        // Without frames the buffer is not queued again, so the queue shrinks until update finds
        // it empty and reports the end.
        handle.reset();
    }
}

void NativeAudioPlayer::update()
{
    // A paused player stays in the engine's active list but needs no refill.
    if (state != Playing || source == 0) {
        return;
    }
    ALint sourceState = 0;
    ALint processed = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    alGetError();
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        // Takes the oldest played buffer off the queue; fillBuffer puts it back at the end with
        // the next data, which keeps the sound in order.
        alSourceUnqueueBuffers(source, 1, &buffer);
        fillBuffer(buffer);
    }
    alGetError();
    if (sourceState == AL_PLAYING || sourceState == AL_PAUSED) {
        return;
    }
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    // A stopped source with buffers queued ran dry before this pass refilled it, so it is started
    // again. With none queued the sound has ended.
    if (queued > 0) {
        alSourcePlay(source);
        alGetError();
    } else {
        // Removes this player from the engine's active list while updateActivePlayers is still
        // walking it.
        notifyFinished();
    }
}

} // namespace qvinternal
