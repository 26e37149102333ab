// A request to close the window that comes from outside it: a termination signal. The signal
// handler only records it; the run loop takes it on the main thread at the top of a frame and
// closes the window as its close button would, so that the game saves on the way out.
#pragma once

namespace cocos2d {

// Async-signal-safe: any thread, or a signal handler, may ask.
void requestWindowClose() noexcept;

// True once for each request (then false until the next one).
bool takeWindowCloseRequest() noexcept;

// Async-signal-safe: a request is there that the run loop has not taken yet (its thread has not
// come to the top of a frame since).
bool isWindowCloseRequestPending() noexcept;

} // namespace cocos2d
