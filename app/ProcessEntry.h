// The process entry's guard rails: the catch-all that turns an exception escaping the application
// main into exit code -1, the fatal-signal handler that asks the store platform for a crash dump
// before the process dies with the signal's default action, and the termination signals that end
// the game as closing its window does.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace varnholt {

// The crash dump's comment.
inline constexpr const char* CrashDumpComment = "Varnholt.exe - Minidump/n";

// The exit code of a run that ended with an escaping exception.
inline constexpr int UncaughtExceptionExitCode = -1;

// Runs `body`; an exception that escapes it is reported on stderr and gives -1.
int runGuarded(const std::function<int()>& body);

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on an alternate stack, so
// that a stack overflow is caught too). The handler writes the dump and re-raises the signal with
// its default action.
void installFatalSignalHandler();

// How long after a first termination signal another one counts as the same request, in ms.
inline constexpr int CloseSignalRepeatMs = 3000;

// Takes SIGTERM, SIGINT and SIGHUP, each unless the process started with it ignored (as under
// nohup), on a thread of their own: they are blocked on the calling thread, which must be the
// main thread before it starts any other, so that every thread inherits the mask, and a main
// thread that waits where no signal reaches it (a file system that stopped answering) holds none
// of them up. The first of them asks the run loop to close the window as its close button would,
// so that the game and the profile are saved before the process ends. A later one, once
// `repeatMs` have passed since the first and the game has still not ended, ends the process at
// once with the signal's default action (a save that runs then keeps the previous copy). One
// within `repeatMs` is the same request (a terminal's Ctrl-C reaches a wrapper script that passes
// it on as well as the game; a shut-down signals every process) and never cuts off the save the
// first one started; only when the run loop has still not taken the request by the end of that
// time (its thread is held up, so nothing is being saved) does it end the process then. Only
// signals sent to the process count (kill, a terminal), not one raised on a single thread.
void startCloseSignalThread(int repeatMs = CloseSignalRepeatMs);

// The first of those signals the process got, 0 before one came.
int receivedCloseSignal();

// The running game's save as the window closed, as the map scene reports it: the town's name and
// the save's folder, or why it could not be saved.
struct ClosingSave {
    bool saved = false;
    std::string town;
    std::string folder;
    std::string why;
};

// The line a process that a termination signal ended writes last, since the terminal shows only
// "^C": what the game saved and where, or why it could not, or that no game was open (`save`
// null).
std::string signalEndLine(int signalNumber, const ClosingSave* save);

// The allocator's settings (glibc's; nothing elsewhere). Decoded pictures and the GL driver's
// copies of them are large and short-lived: a block of `LargeBlockBytes` or more gets a mapping of
// its own, returned to the system when freed, where the allocator's sliding threshold would soon
// keep such blocks in the heap. Fixing that threshold also fixes the heap's trim threshold, which
// would stay at 128 KiB: a frame's passing blocks would then give the heap's top back and fault it
// in again every frame. The heap keeps up to `KeptHeapTopBytes` free at its top instead (a resting
// map's frame passes through about a megabyte); the loading scenes give the rest back when a scene
// changes.
inline constexpr int LargeBlockBytes = 512 * 1024;
inline constexpr int KeptHeapTopBytes = 4 * 1024 * 1024;
void configureAllocator();

// Writes to a pipe or socket whose reader has gone fail with EPIPE instead of ending the process
// (the HTTP layer asks curl not to touch signals, which leaves this to the program).
void ignoreBrokenPipes();

// Answers "--help" and "--version" on `out`. Returns the exit code when one of them was asked
// for, or -1 when the game is to start; any other argument is ignored.
int answerCommandLine(int argc, const char* const* argv, std::ostream& out);

// Whether GLFW can reach a display. When it cannot, `err` gets one line saying so (and that
// ./run.sh starts a virtual display). Nothing is written anywhere else.
bool canOpenDisplay(std::ostream& err);

// Takes the save root for this process (qvplatform::lockSaveRoot). False, with one line on `err`
// naming the data folder and the copy that runs on it, when another copy of the game holds it:
// this copy must then end before it reads or writes anything there. A lock that cannot be tried
// is reported on `err` and the game runs on. A data folder that cannot be used is named on `err`
// with why: the game then runs without saving, and nothing is locked.
bool claimSaveRoot(std::ostream& err);

// The whole process: the command line, the handlers, the display check (before anything is
// written below the save root), the save root's lock (exit code 1 while another copy runs on it),
// then the application main inside the catch-all, and after it the line of a termination signal's
// end (signalEndLine) on stderr.
int processMain(int argc, const char* const* argv);

} // namespace varnholt
