// SIGTERM, SIGINT and SIGHUP end the game as closing its window does: the run loop takes the
// signal at the top of the next frame and closes the window on the main thread (the closing event,
// then the application's background handler, which saves the game and the profile), shuts down and
// returns 0. Each case runs in a process of its own, as signal handlers belong to the process.
#include "app/ProcessEntry.h"
#include "engine-ext/app/ApplicationConfig.h"
#include "engine-ext/app/ViewEvents.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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
                                               }
                                               if (frames == 300) {
                                                   director->popScene();
                                               }
                                           });
        return true;
    }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override { terminated = true; }

    std::vector<int> signals;
    int frames = 0;
    int closing = 0;
    int background = 0;
    bool terminated = false;
};

// The child's side: exit code 0 when the window closed the normal way right after the signals.
void runUntilSignalled(std::vector<int> signals, int repeatMs)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        std::signal(signalNumber, SIG_DFL);
    }
    varnholt::installCloseSignalHandlers(repeatMs);
    SignalledApplication app(std::move(signals));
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

} // namespace
