// The process-wide set of reasons to keep all sound paused, as bits of one mask. Sound pauses when
// the first reason is added and resumes when the last one is removed; the application delegate
// uses bit 0 (value 1) while the application is in the background. Main thread.
#pragma once

namespace qvutil {

void addAudioPauseReason(int reason);
void removeAudioPauseReason(int reason);
int getAudioPauseReasons();

} // namespace qvutil
