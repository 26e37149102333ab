#include "platform/app/ProcessEntry.h"

#include "platform/app/ApplicationMain.h"
#include "platform/store/StoreClient.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <signal.h>

namespace varnholt {

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Only async-signal-safe work: the store client's dump writer uses open/write/close alone.
void handleFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    SteamAPI_SetMiniDumpComment(CrashDumpComment);
    SteamAPI_WriteMiniDump(static_cast<uint32_t>(signalNumber), info, 0);
    // The handler was reset to the default action on entry; the signal is blocked until this
    // returns, then ends the process as it would have without the handler.
    std::signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

int runGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Varnholt stopped on an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Varnholt stopped on an unexpected error.\n");
    }
    return UncaughtExceptionExitCode;
}

void installFatalSignalHandler()
{
    static char s_alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = s_alternateStack;
    stack.ss_size = sizeof(s_alternateStack);
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &handleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : FatalSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
}

int processMain()
{
    installFatalSignalHandler();
    return runGuarded(&applicationMain);
}

} // namespace varnholt
