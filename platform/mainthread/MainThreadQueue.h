// The main-thread callback queue and the platform pump. Any thread may post a callback; the pump
// runs once per director frame on the main thread, before the scheduler, and runs everything
// posted since the previous frame in posting order. Callbacks posted while the pump runs (also
// by a callback itself) wait for the next frame.
#pragma once

#include <functional>

namespace qvutil {

// Assigns the pending and running lists; the platform initialisation calls it once. The lists
// are usable from static initialisation on, so an early post is kept, not lost.
void initMainThreadQueue();

// Appends a copy of `callback` to the pending list. Any thread.
void runOnMainThread(std::function<void()> callback);

// The pump: swaps the two lists under the mutex, runs the running list in order, empties it,
// then calls the frame hook and the store-platform callback step when installed. Main thread.
void processMainThreadQueue();

// The one optional hook run after the queue each frame (the input manager's event delivery).
// An empty function removes it.
void setMainThreadFrameHook(std::function<void()> hook);

// The store platform's per-frame callback dispatch, run last in the pump. An empty function
// removes it.
void setStoreCallbacksHook(std::function<void()> hook);

// Makes the engine director run the pump in every frame it is not paused, before
// "director_before_update". Called once by the process shell after the director exists.
void installMainThreadPump();

} // namespace qvutil
