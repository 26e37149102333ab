/*
 * Turns changes of the reason mask into a pause or a resume of sound. Adding and removing reasons
 * both compare the mask before and after, and act when it moves between zero and non-zero.
 */
#include "platform/audio/AudioPause.h"

#include "platform/audio/AudioEngine.h"

#include <utility>

namespace qvutil {

namespace {

constexpr int BackgroundReason = 1;

int pauseMask = 0;
std::function<void()> pauseAction;
std::function<void()> postResumeAction;

void applyPauseChange(int before, int after)
{
    // Going from 0 to 1 pauses, 1 to 3 and 3 to 2 do nothing, and 2 to 0 resumes.
    if (before == 0 && after != 0) {
        if (pauseAction) {
            pauseAction();
        } else {
            AudioEngine::getInstance()->pauseAll();
        }
    } else if (before != 0 && after == 0) {
        if (postResumeAction) {
            postResumeAction();
        } else {
            AudioEngine* engine = AudioEngine::getInstance();
            // Posted because resumeAll works on pausedPlayers, which the audio thread fills;
            // pauseAll does its own posting.
            engine->runOnAudioThread([engine]() { engine->resumeAll(); });
        }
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

void suspendAudio()
{
    addAudioPauseReason(BackgroundReason);
}

void resumeAudio()
{
    removeAudioPauseReason(BackgroundReason);
}

void setAudioPauseActions(std::function<void()> pause, std::function<void()> postResume)
{
    pauseAction = std::move(pause);
    postResumeAction = std::move(postResume);
}

} // namespace qvutil
