// The process entry's guard rails: the catch-all that turns an exception escaping the application
// main into exit code -1, and the fatal-signal handler that asks the store platform for a crash
// dump before the process dies with the signal's default action.
#pragma once

#include <functional>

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

// The whole process: the handler, then the application main inside the catch-all.
int processMain();

} // namespace varnholt
