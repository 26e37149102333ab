// The process-wide set of reasons to keep all sound paused, as bits of one mask. Sound pauses when
// the first reason is added and resumes when the last one is removed; the application delegate
// uses bit 0 (value 1) while the application is in the background, through suspendAudio and
// resumeAudio. Main thread.
#pragma once

#include <functional>

namespace qvutil {

void addAudioPauseReason(int reason);
void removeAudioPauseReason(int reason);
int getAudioPauseReasons();

// The application went to the background: sets bit 0, pausing every live player when the mask
// was empty.
void suspendAudio();
// The application came back: clears bit 0, posting one resume to the audio thread when the mask
// becomes empty.
void resumeAudio();

// Replaces what a transition does: pause runs when the mask becomes non-empty, postResume when it
// becomes empty. Empty functions restore the audio engine's pauseAll and posted resumeAll. For
// tests.
void setAudioPauseActions(std::function<void()> pause, std::function<void()> postResume);

} // namespace qvutil
