/*
 * Runs the application's whole main loop with a small real window and checks what is left when it
 * returns. In the first test the launch hook starts a scene and a listener pops it on the third
 * update, which ends the loop, calls the termination hook and releases the director and the
 * singletons. In the second no window can be made, so the run skips the launch but still
 * terminates.
 */
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "platform/managers/CCSingleton.h"
#include "platform/view/ApplicationConfig.h"

#include <gtest/gtest.h>

namespace {

// Kept outside the class because it is read after the singleton is gone.
bool g_singletonReleased = false;

class ShellSingleton : public qvutil::CCSingleton<ShellSingleton>, public cocos2d::Ref {
public:
    ~ShellSingleton() override { g_singletonReleased = true; }
};

// Runs a scene and pops it after a few frames, as the main menu's quit does.
class PoppingApplication : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        launched = true;
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->runWithScene(cocos2d::Scene::create());
        // The listener captures this, so the application must outlive the director. It does: run
        // has released the director by the time it returns.
        director->getEventDispatcher()->addCustomEventListener(cocos2d::Director::EVENT_AFTER_UPDATE,
                                                               [this, director](cocos2d::EventCustom*) {
                                                                   // Testing for exactly 3 pops the scene once, even if
                                                                   // more updates followed.
                                                                   if (++frames == 3) {
                                                                       director->popScene();
                                                                   }
                                                               });
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override { terminated = true; }

    int frameIntervalMs() const { return _pacing.frameIntervalMs(); }
    bool limiter() const { return _pacing.limiter(); }

    bool launched = false;
    bool terminated = false;
    int frames = 0;
};

cocos2d::ApplicationConfig smallWindow()
{
    cocos2d::ApplicationConfig config;
    config.title = "RunLoopTest";
    config.width = 320;
    config.height = 200;
    config.vsync = false;
    config.redBits = config.greenBits = config.blueBits = config.alphaBits = 8;
    config.depthBits = 24;
    config.stencilBits = 8;
    return config;
}

TEST(RunLoopTest, PoppingTheLastSceneEndsTheLoopAndRunsTheShutDown)
{
    // Reset here because the flag would still be set if the test ran again in the same process.
    g_singletonReleased = false;
    ShellSingleton::getInstance();
    PoppingApplication app;
    cocos2d::ApplicationConfig config = smallWindow();

    EXPECT_EQ(app.run(config), 0);
    EXPECT_TRUE(app.launched);
    EXPECT_EQ(app.frames, 3) << "the loop ends after the frame that popped the last scene";
    EXPECT_TRUE(app.terminated);
    EXPECT_FALSE(app.limiter());
    EXPECT_GT(app.frameIntervalMs(), 0);
    // peekInstance only looks; getInstance would create a new director and hide the result.
    EXPECT_EQ(cocos2d::Director::peekInstance(), nullptr);
    EXPECT_TRUE(g_singletonReleased);
    EXPECT_EQ(qvutil::getSingletonCount(), 0u);
}

TEST(RunLoopTest, AWindowThatCannotBeCreatedEndsTheRunWithoutALaunch)
{
    PoppingApplication app;
    cocos2d::ApplicationConfig config = smallWindow();
    // No such OpenGL version exists, so creating the window with its context fails.
    config.glMajorVersion = 99;

    EXPECT_EQ(app.run(config), 1);
    EXPECT_FALSE(app.launched);
    EXPECT_TRUE(app.terminated);
    EXPECT_EQ(cocos2d::Director::peekInstance(), nullptr);
}

} // namespace
