#include "platform/audio/AudioPause.h"

#include "platform/audio/AudioEngine.h"

namespace qvutil {

namespace {

int pauseMask = 0;

void applyPauseChange(int before, int after)
{
    AudioEngine* engine = AudioEngine::getInstance();
    if (before == 0 && after != 0) {
        engine->pauseAll();
    } else if (before != 0 && after == 0) {
        engine->runOnAudioThread([engine]() { engine->resumeAll(); });
    }
}

} // namespace

void addAudioPauseReason(int reason)
{
    int before = pauseMask;
    pauseMask |= reason;
    applyPauseChange(before, pauseMask);
}

void removeAudioPauseReason(int reason)
{
    int before = pauseMask;
    pauseMask &= ~reason;
    applyPauseChange(before, pauseMask);
}

int getAudioPauseReasons()
{
    return pauseMask;
}

} // namespace qvutil
