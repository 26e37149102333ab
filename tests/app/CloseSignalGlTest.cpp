// SIGTERM, SIGINT and SIGHUP end the game as closing its window does: the run loop takes the
// signal at the top of the next frame and closes the window on the main thread (the closing event,
// then the application's background handler, which saves the game and the profile), shuts down and
// returns 0. A second signal ends a game that has not ended: at once after the repeat time, and at
// its end when it came sooner and the main thread is held up, but never cutting off the save the
// first one started. Each case runs in a process of its own, as signal handlers belong to the
// process.
#include "app/ProcessEntry.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "platform/view/ApplicationConfig.h"
#include "platform/view/ViewEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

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
                                                   for (int signalNumber : signals) {
                                                       std::raise(signalNumber);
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

    // The main thread stops in the third frame, right after the signals, as on a file that blocks;
    // another thread then sends `laterSignal`. Should nothing end the process within a minute, it
    // ends with exit code 3.
    void holdUp()
    {
        std::thread([signalNumber = laterSignal]() { kill(getpid(), signalNumber); }).detach();
        std::this_thread::sleep_for(std::chrono::minutes(1));
        std::_Exit(3);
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
    varnholt::installCloseSignalHandlers(repeatMs);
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

TEST(CloseSignalTest, ASignalAfterTheRepeatTimeEndsTheProcessAtOnce)
{
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(runUntilSignalled({SIGTERM, SIGTERM}, 0), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EXIT(runUntilSignalled({SIGHUP, SIGINT}, 0), ::testing::KilledBySignal(SIGINT), "");
}

// The first signal's request is never taken when the main thread is held up (here in a frame, in
// the game on a file that blocks): a second signal ends the process, at once after the repeat
// time, and at its end when it came sooner.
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
    EXPECT_EXIT(saveOutlastingTheRepeatTime(200), ::testing::ExitedWithCode(0),
                "frames 3, closing 1, background 1, terminated 1");
}

} // namespace
