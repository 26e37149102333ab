#include "app/ProcessEntry.h"

#include "app/ApplicationMain.h"
#include "engine/base/StartupTrace.h"
#include "game/instance/SaveGame.h"
#include "platform/files/FileSystem.h"
#include "platform/files/SaveRootLock.h"
#include "platform/store/StoreClient.h"
#include "platform/view/WindowCloseRequest.h"
#include "scenes/mapscene/MapScene.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

constexpr int CloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> s_closeSignal{0};
std::atomic<int> s_closeSignalRepeatMs{CloseSignalRepeatMs};
// The process whose thread takes the close signals (a forked child has none).
pid_t s_closeSignalProcess = 0;

long long monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Ends the process with the signal's default action. The signal is blocked on the calling thread
// (as on every thread): raised there, it waits until the thread unblocks it, which ends the
// process, whatever its other threads are waiting on.
[[noreturn]] void endWith(int signalNumber)
{
    std::signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // Not reached: the default action of every close signal ends the process.
    std::_Exit(128 + signalNumber);
}

// The thread that takes the close signals; every other thread keeps them blocked, so that a main
// thread that waits where no signal reaches it (a file system that stopped answering) cannot hold
// them up. The first asks the run loop to close the window as its close button would. A later one
// once the repeat time has passed ends the process at once. The first that comes within the repeat
// time is the same request, but when the run loop has still not taken the request by the end of
// that time its thread is held up (a file that blocks, a frame that never ends) and no save has
// started, so the process ends then.
void takeCloseSignals(sigset_t signals)
{
    long long firstMs = -1;
    // The signal that repeated the first within the repeat time, while that time runs.
    int repeated = 0;
    bool repeatSeen = false;
    for (;;) {
        int signalNumber = 0;
        if (repeated == 0) {
            signalNumber = sigwaitinfo(&signals, nullptr);
        } else {
            const long long leftMs = std::max(0LL, firstMs + s_closeSignalRepeatMs.load() - monotonicMs());
            timespec timeout{};
            timeout.tv_sec = static_cast<time_t>(leftMs / 1000);
            timeout.tv_nsec = static_cast<long>(leftMs % 1000) * 1000000;
            signalNumber = sigtimedwait(&signals, nullptr, &timeout);
            if (signalNumber < 0 && errno == EAGAIN) {
                if (cocos2d::isWindowCloseRequestPending()) {
                    endWith(repeated);
                }
                // The run loop took the request in time: the save it started goes on.
                repeated = 0;
                continue;
            }
        }
        if (signalNumber <= 0) {
            continue;
        }
        const long long nowMs = monotonicMs();
        if (firstMs < 0) {
            firstMs = nowMs;
            s_closeSignal.store(signalNumber);
            cocos2d::requestWindowClose();
        } else if (nowMs - firstMs >= s_closeSignalRepeatMs.load()) {
            // Asked again while the game saves, or hangs: the player means it.
            endWith(signalNumber);
        } else if (!repeatSeen) {
            repeatSeen = true;
            repeated = signalNumber;
        }
    }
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

void startCloseSignalThread(int repeatMs)
{
    s_closeSignalRepeatMs.store(repeatMs);
    if (s_closeSignalProcess == getpid()) {
        return;
    }
    s_closeSignalProcess = getpid();
    sigset_t signals;
    sigemptyset(&signals);
    for (int signalNumber : CloseSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        sigaddset(&signals, signalNumber);
    }
    // Every thread started from here on inherits the mask, the taking thread included, which
    // waits for the signals rather than having them delivered.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(&takeCloseSignals, signals).detach();
}

int receivedCloseSignal()
{
    return s_closeSignal.load();
}

std::string signalEndLine(int signalNumber, const ClosingSave* save)
{
    const char* name = signalNumber == SIGINT    ? "SIGINT"
                       : signalNumber == SIGTERM ? "SIGTERM"
                       : signalNumber == SIGHUP  ? "SIGHUP"
                                                 : nullptr;
    std::string line =
        "Varnholt ended on " + (name ? std::string(name) : "signal " + std::to_string(signalNumber));
    if (!save) {
        return line + "; no game was open.\n";
    }
    if (!save->saved) {
        return line + " without saving the game: " + save->why + "\n";
    }
    return line + " after saving \"" + save->town + "\" into " + save->folder + "\n";
}

void configureAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, KeptHeapTopBytes);
#endif
}

void ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

int answerCommandLine(int argc, const char* const* argv, std::ostream& out)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i] ? argv[i] : "";
        if (std::strcmp(argument, "--version") == 0) {
            out << DisplayTitle << " " << VH_VERSION_MAJOR << "." << VH_VERSION_MINOR << "."
                << VH_VERSION_PATCH << "\n";
            return 0;
        }
        if (std::strcmp(argument, "--help") == 0) {
            out << "Usage: varnholt [--help | --version]\n"
                   "Starts Varnholt, a town-building game, in a window. It reads its resources from\n"
                   "the resources/ folder beside the executable and keeps its settings below\n"
                   "$XDG_DATA_HOME/Quellfield/com.qv.varnholt.renewed (~/.local/share when\n"
                   "XDG_DATA_HOME is not set). It needs an X display; ./run.sh starts Xvfb when\n"
                   "there is none.\n"
                   "  --help     show this text and exit\n"
                   "  --version  show the version and exit\n";
            return 0;
        }
    }
    return -1;
}

namespace {

std::string s_displayError;

void recordDisplayError(int, const char* description)
{
    if (s_displayError.empty() && description) {
        s_displayError = description;
    }
}

} // namespace

bool canOpenDisplay(std::ostream& err)
{
    s_displayError.clear();
    GLFWerrorfun previous = glfwSetErrorCallback(&recordDisplayError);
    const bool opened = glfwInit() == GLFW_TRUE;
    if (opened) {
        glfwTerminate();
    }
    glfwSetErrorCallback(previous);
    if (!opened) {
        err << "Varnholt could not open a display ("
            << (s_displayError.empty() ? "no reason given" : s_displayError)
            << "); start it from a desktop session, or with ./run.sh, which runs it inside Xvfb.\n";
    }
    return opened;
}

bool claimSaveRoot(std::ostream& err)
{
    const qvplatform::SaveRootChoice choice = qvplatform::chooseSaveRoot();
    if (!choice.usable()) {
        err << "Varnholt cannot use its data folder " << choice.folder << " (" << choice.error
            << "): it runs without saving, and keeps no game, setting or progress until the folder can be"
               " used.\n";
        return true;
    }
    const std::string root = choice.folder;
    const qvplatform::SaveRootLockResult result = qvplatform::lockSaveRoot(root);
    switch (result.lock) {
    case qvplatform::SaveRootLock::Taken:
        return true;
    case qvplatform::SaveRootLock::HeldElsewhere:
        err << "Varnholt is already running";
        if (result.holder > 0) {
            err << " (process " << result.holder << ")";
        }
        err << " on the data folder " << root
            << "; this copy ends without touching its saves and settings.\n";
        return false;
    case qvplatform::SaveRootLock::Unavailable:
        break;
    }
    err << "Varnholt could not make sure that no other copy runs on its data folder (" << result.error
        << "); it starts all the same.\n";
    return true;
}

int processMain(int argc, const char* const* argv)
{
    cocos2d::StartupTrace::beginAtProcessStart("launch: process start to main");
    configureAllocator();
    cocos2d::StartupTrace::next("launch: process start to main",
                                "launch: window, GL and engine, to the first frame");
    const int answered = answerCommandLine(argc, argv, std::cout);
    if (answered >= 0) {
        return answered;
    }
    ignoreBrokenPipes();
    installFatalSignalHandler();
    // Before any other thread starts (the display check's below), so that all of them inherit
    // the close signals blocked.
    startCloseSignalThread();
    // Checked before the platform starts, which creates the save root and writes into it.
    if (!canOpenDisplay(std::cerr)) {
        return 1;
    }
    // Before anything reads the profile: a second copy would overwrite the first one's files.
    if (!claimSaveRoot(std::cerr)) {
        return 1;
    }
    static std::optional<ClosingSave> closing;
    game::scenes::mapscene::MapScene::setLeavingSaveHandler(
        [](const game::SaveGame* saved, const std::string& why) {
            // The latest: a window that lost the focus saved then, and its close finds it written.
            ClosingSave save;
            save.saved = saved != nullptr;
            if (saved) {
                save.town = saved->getName();
                save.folder = saved->getDirectory().getNativePath();
            }
            save.why = why;
            closing = save;
        });
    const int result = runGuarded(&applicationMain);
    if (const int signalNumber = receivedCloseSignal(); signalNumber != 0) {
        std::cerr << signalEndLine(signalNumber, closing ? &*closing : nullptr) << std::flush;
    }
    return result;
}

} // namespace varnholt
