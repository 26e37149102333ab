/*
 * Drives the director's main loop by hand to show that each running frame empties the main-thread
 * queue, while a paused director leaves posted callbacks waiting until it resumes.
 */
#include "platform/mainthread/MainThreadQueue.h"

#include "engine/core/Director.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(MainThreadPumpTest, DirectorFramesRunThePumpExceptWhilePaused)
{
    qvutil::initMainThreadQueue();
    qvutil::installMainThreadPump();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->startAnimation();

    int runs = 0;
    qvutil::runOnMainThread([&runs] { ++runs; });
    director->mainLoop(0.016f);
    EXPECT_EQ(runs, 1);

    director->pause();
    qvutil::runOnMainThread([&runs] { ++runs; });
    qvutil::runOnMainThread([&runs] { ++runs; });
    director->mainLoop(0.016f);
    EXPECT_EQ(runs, 1);

    director->resume();
    director->mainLoop(0.016f);
    EXPECT_EQ(runs, 3);
    // The director is shared by the whole process, so the hook is removed before later tests run.
    director->setFrameHook({});
    director->stopAnimation();
}

} // namespace
