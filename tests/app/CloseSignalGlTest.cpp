// SIGTERM, SIGINT and SIGHUP end the game as closing its window does: the run loop takes the
// signal at the top of the next frame and closes the window on the main thread (the closing event,
// then the application's background handler, which saves the game and the profile), shuts down and
// returns 0. A second signal ends a game that has not ended: at once after the repeat time, and at
// its end when it came sooner and the main thread is held up, but never cutting off the save the
// first one started; also when the main thread waits where no signal reaches it, as on a file
// system that stopped answering. Each case runs in a process of its own, as signals belong to the
// process; they are sent to the process, as kill(1) and a terminal send them.
#include "app/ProcessEntry.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "platform/view/ApplicationConfig.h"
#include "platform/view/ViewEvents.h"
#include "platform/view/WindowCloseRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Gives up a case that waits longer than this for what it waits for.
constexpr auto GiveUpAfter = std::chrono::seconds(30);

// Sends the signal to the process and waits until the thread that takes the close signals has
// taken it (one sent before would merge with a pending one); the first one until the run loop has
// its request.
void sendToTheProcess(int signalNumber, bool first)
{
    kill(getpid(), signalNumber);
    const auto deadline = std::chrono::steady_clock::now() + GiveUpAfter;
    for (;;) {
        sigset_t pending;
        sigpending(&pending);
        if (!sigismember(&pending, signalNumber) && (!first || cocos2d::isWindowCloseRequestPending())) {
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "signal %d was not taken\n", signalNumber);
            std::_Exit(4);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The main thread's state letter in /proc ('D' while it waits where no handled signal wakes it).
char mainThreadState()
{
    std::ifstream stat("/proc/self/task/" + std::to_string(getpid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

struct Stall {
    pid_t process;
    int readEnd;
    int writeEnd;
};

// The child of a stall: lets go of the pipe's writing end and waits until the stalled process
// ends, which closes the last one. Should the process outlive the stall, the child ends it with
// SIGKILL, which no test expects. Runs in the process's memory on a stack of its own, so it makes
// system calls only.
int holdTheStalledProcess(void* argument)
{
    const Stall* stall = static_cast<const Stall*>(argument);
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_SETMASK, &all, nullptr);
    close(stall->writeEnd);
    pollfd end{stall->readEnd, POLLIN, 0};
    if (poll(&end, 1, static_cast<int>(std::chrono::milliseconds(GiveUpAfter).count())) == 0) {
        kill(stall->process, SIGKILL);
    }
    _exit(0);
}

// Holds the calling thread where no signal that has a handler or is waited for reaches it, as a
// file system that stopped answering holds a read: the parent of a vfork-style child waits for
// the child until it ends, and only a signal that ends the process ends that wait.
[[noreturn]] void stallWhereNoSignalReaches()
{
    int ends[2];
    if (pipe(ends) != 0) {
        std::_Exit(5);
    }
    Stall stall{getpid(), ends[0], ends[1]};
    alignas(16) static char stack[64 * 1024];
    clone(&holdTheStalledProcess, stack + sizeof(stack), CLONE_VM | CLONE_VFORK | SIGCHLD, &stall);
    std::_Exit(3);
}

// Runs a scene and raises the signals in its third frame; pops the scene after many more frames,
// should the signals not end the loop.
class SignalledApplication : public cocos2d::Application {
public:
    explicit SignalledApplication(std::vector<int> signals) : signals(std::move(signals)) {}

    bool applicationDidFinishLaunching() override
    {
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->runWithScene(cocos2d::Scene::create());
        cocos2d::EventDispatcher* dispatcher = director->getEventDispatcher();
        dispatcher->addCustomEventListener(cocos2d::EVENT_GLVIEW_WINDOW_CLOSING,
                                           [this](cocos2d::EventCustom*) { ++closing; });
        dispatcher->addCustomEventListener(cocos2d::Director::EVENT_AFTER_UPDATE,
                                           [this, director](cocos2d::EventCustom*) {
                                               if (++frames == 3) {
                                                   for (std::size_t i = 0; i < signals.size(); ++i) {
                                                       sendToTheProcess(signals[i], i == 0);
                                                   }
                                                   if (heldUp) {
                                                       holdUp();
                                                   }
                                               }
                                               if (frames == 300) {
                                                   director->popScene();
                                               }
                                           });
        return true;
    }
    void applicationDidEnterBackground() override
    {
        ++background;
        // A save that outlasts the repeat time.
        std::this_thread::sleep_for(std::chrono::milliseconds(saveMs));
    }
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override { terminated = true; }

    // The main thread stops in the third frame, right after the signals, where no signal reaches
    // it, as on a file system that stopped answering; another thread then sends `laterSignal`.
    void holdUp()
    {
        std::thread([signalNumber = laterSignal]() {
            const auto deadline = std::chrono::steady_clock::now() + GiveUpAfter;
            while (mainThreadState() != 'D' && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            kill(getpid(), signalNumber);
        }).detach();
        stallWhereNoSignalReaches();
    }

    std::vector<int> signals;
    bool heldUp = false;
    int laterSignal = 0;
    int saveMs = 0;
    int frames = 0;
    int closing = 0;
    int background = 0;
    bool terminated = false;
};

// The child's side: runs the application until the signals end it; exit code 0 when the window
// closed the normal way right after them.
void runUntilSignalled(SignalledApplication& app, int repeatMs)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        std::signal(signalNumber, SIG_DFL);
    }
    varnholt::startCloseSignalThread(repeatMs);
    cocos2d::ApplicationConfig config;
    config.title = "CloseSignalTest";
    config.width = 320;
    config.height = 200;
    config.vsync = false;
    config.redBits = config.greenBits = config.blueBits = config.alphaBits = 8;
    config.depthBits = 24;
    config.stencilBits = 8;
    const int result = app.run(config);
    std::fprintf(stderr, "result %d, frames %d, closing %d, background %d, terminated %d\n", result,
                 app.frames, app.closing, app.background, int(app.terminated));
    const bool closedAsTheWindow =
        result == 0 && app.frames == 3 && app.closing == 1 && app.background == 1 && app.terminated;
    std::exit(closedAsTheWindow ? 0 : 1);
}

void runUntilSignalled(std::vector<int> signals, int repeatMs)
{
    SignalledApplication app(std::move(signals));
    runUntilSignalled(app, repeatMs);
}

TEST(CloseSignalTest, EachSignalClosesTheWindowTheNormalWayBeforeAnotherFrame)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const std::vector<std::vector<int>> cases = {
        {SIGTERM},
        {SIGINT},
        {SIGHUP},
        // A terminal's Ctrl-C to the game and to the script that passes it on: one close.
        {SIGINT, SIGTERM},
    };
    for (const std::vector<int>& signals : cases) {
        EXPECT_EXIT(runUntilSignalled(signals, varnholt::CloseSignalRepeatMs), ::testing::ExitedWithCode(0),
                    "frames 3, closing 1, background 1, terminated 1")
            << "first signal " << signals.front();
    }
}

// The second signal after the repeat time cuts off a save that would otherwise outlast the case.
void secondSignalDuringALongSave(std::vector<int> signals)
{
    SignalledApplication app(std::move(signals));
    app.saveMs = static_cast<int>(std::chrono::milliseconds(GiveUpAfter).count());
    runUntilSignalled(app, 0);
}

TEST(CloseSignalTest, ASignalAfterTheRepeatTimeEndsTheProcessAtOnce)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(secondSignalDuringALongSave({SIGTERM, SIGTERM}), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(secondSignalDuringALongSave({SIGHUP, SIGINT}), ::testing::KilledBySignal(SIGINT), "");
}

// The first signal's request is never taken when the main thread is held up where no signal
// reaches it (here in a frame, in the game on a file system that stopped answering): a second
// signal ends the process all the same, at once after the repeat time, and at its end when it came
// sooner. A second signal that the held-up main thread swallowed would leave the process to the
// stall's SIGKILL.
void heldUpAfterTheFirstSignal(int laterSignal, int repeatMs)
{
    SignalledApplication app({SIGTERM});
    app.heldUp = true;
    app.laterSignal = laterSignal;
    runUntilSignalled(app, repeatMs);
}

TEST(CloseSignalTest, ASecondSignalEndsAGameWhoseMainThreadIsHeldUp)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(heldUpAfterTheFirstSignal(SIGTERM, 0), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(heldUpAfterTheFirstSignal(SIGTERM, varnholt::CloseSignalRepeatMs),
                ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(heldUpAfterTheFirstSignal(SIGHUP, 200), ::testing::KilledBySignal(SIGHUP), "");
}

// Two signals close together whose save outlasts the repeat time: the save ends and the game
// closes the normal way.
void saveOutlastingTheRepeatTime(int repeatMs)
{
    SignalledApplication app({SIGINT, SIGTERM});
    app.saveMs = 4 * repeatMs;
    runUntilSignalled(app, repeatMs);
}

TEST(CloseSignalTest, ASecondSignalSoonAfterTheFirstNeverCutsOffTheSave)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(saveOutlastingTheRepeatTime(1000), ::testing::ExitedWithCode(0),
                "frames 3, closing 1, background 1, terminated 1");
}

} // namespace
