/*
 * Runs the application delegate against a real window and checks launch, display changes,
 * background and foreground events, and shutdown. The fixture gives each test its own save root
 * and a fresh profile; launch then opens the window and calls the delegate as the platform would.
 * Tests that need a stored resolution write it to the profile before launch, because the launch
 * reads it. Most checks go through process-wide objects, such as the director, the profile and the
 * audio pause reasons, so the order of setup and teardown matters.
 */
#include "app/AppDelegate.h"
#include "app/ImageScaleSettings.h"
#include "app/ModelHooks.h"
#include "app/PlatformInit.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/textures/Configuration.h"
#include "game/instance/DailyRewardHelper.h"
#include "game/instance/ProfileProperties.h"
#include "platform/audio/AudioPause.h"
#include "platform/files/FilePath.h"
#include "platform/files/FileRoots.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/managers/CCSingleton.h"
#include "platform/moregames/MoreGamesManager.h"
#include "platform/profile/UserProfile.h"
#include "platform/runloop/ApplicationShutdown.h"
#include "platform/view/OpenGLView.h"
#include "platform/view/ViewEvents.h"
#include "scenes/IntroScene.h"
#include "tests/support/TempSaveRoot.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

namespace {

// A launched delegate on a real window, as the run loop leaves it before its first frame.
class AppDelegateTest : public ::testing::Test {
protected:
    // Search paths and the profile outlive a fixture within the process. Both are dropped here, so
    // that the launch fills an empty path list and the next getInstance makes a profile under this
    // test's save root.
    void SetUp() override
    {
        qvutil::initPlatform();
        // The platform runs once per process; the roots follow this test's save root.
        qvutil::initPlatformDirectories();
        qvutil::clearResourceSearchPaths();
        game::UserProfile::destroyInstance();
    }

    // The shutdown sequence saves the profile and needs the delegate, so it runs before either is
    // destroyed. After EveryWayOutSavesTheProfileOnce both pointers are null here.
    void TearDown() override
    {
        cocos2d::runShutdownSequence(delegate, view);
        delete delegate;
        game::UserProfile::destroyInstance();
    }

    void openWindow(int width = 1024, int height = 640)
    {
        cocos2d::ApplicationConfig config;
        config.title = "Varnholt";
        config.width = width;
        config.height = height;
        config.redBits = config.greenBits = config.blueBits = config.alphaBits = 8;
        config.depthBits = 24;
        config.stencilBits = 8;
        view = cocos2d::OpenGLView::create(config);
        ASSERT_TRUE(view && view->isOpenGLReady());
        // The fixture's own reference: the tests and the shutdown in TearDown still use the view
        // long after this function returns.
        view->retain();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->setOpenGLView(view);
        qvutil::installMainThreadPump();
        director->startAnimation();
        delegate = new varnholt::AppDelegate();
    }

    // The size is only that of the window at creation; the launch then sets the frame from the
    // profile or, on a first start, from the monitor.
    void launch(int width = 1024, int height = 640)
    {
        openWindow(width, height);
        ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    }

    void raiseDisplayChange(float width, float height)
    {
        // The event carries a pointer to this local pair. That works because the dispatcher calls
        // its listeners before dispatchCustomEvent returns.
        std::pair<float, float> size(width, height);
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            cocos2d::EVENT_PRIMARY_DISPLAY_RESOLUTION_CHANGED, &size);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the save root is there
    // for the final save.
    vhtest::TempSaveRoot saveRoot;
    cocos2d::OpenGLView* view = nullptr;
    varnholt::AppDelegate* delegate = nullptr;
};

// Nothing is stored in the profile, so the monitor's current mode replaces the 1024 x 640 the
// window was opened with.
TEST_F(AppDelegateTest, FirstStartTakesTheMonitorResolutionAndStoresIt)
{
    launch();
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    game::UserProfile* profile = game::UserProfile::getInstance();
    EXPECT_EQ(profile->getResolutionWidth(), mode->width);
    EXPECT_EQ(profile->getResolutionHeight(), mode->height);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(float(mode->width), float(mode->height))));
}

TEST_F(AppDelegateTest, LaterStartsKeepTheStoredResolution)
{
    // Set before launch: with these values present the launch leaves the monitor's mode aside.
    game::UserProfile::getInstance()->setResolutionWidth(1024);
    game::UserProfile::getInstance()->setResolutionHeight(640);
    launch(1024, 640);
    EXPECT_EQ(game::UserProfile::getInstance()->getResolutionWidth(), 1024);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(1024, 640)));
    EXPECT_TRUE(view->getDesignResolutionSize().equals(cocos2d::Size(1024, 640)));
}

TEST_F(AppDelegateTest, LaunchSetsScaleSearchPathsAndProjection)
{
    launch();
    // The first write below the save root comes with the open window.
    EXPECT_TRUE(qvutil::FilePath("framework.plist", qvutil::SaveData).exists());
    const varnholt::ImageScaleSettings& scale = varnholt::getImageScaleSettings();
    EXPECT_FLOAT_EQ(scale.contentScale, 4.0f);
    EXPECT_FLOAT_EQ(scale.interfaceScale, 1.0f);
    EXPECT_FLOAT_EQ(scale.nodeScale, 0.5f);
    EXPECT_TRUE(scale.fullColourTextures);

    const std::vector<std::string> paths = qvutil::getResourceSearchPaths();
    const std::string root = qvutil::getLocationRoot(qvutil::Resources);
    const std::vector<std::string> expected = {root + "/images-content-4x", root + "/images-ui-2x",
                                               root + "/images-2x"};
    // Comparing whole vectors also fixes the search order: content images at 4x first, then
    // interface images at 2x, then the general 2x folder.
    EXPECT_EQ(paths, expected);

    cocos2d::Director* director = cocos2d::Director::getInstance();
    EXPECT_EQ(director->getProjection(), cocos2d::Director::Projection::_2D);
    EXPECT_FALSE(director->isDisplayStats());
    // The director's own factor stays at 1; the scales above are kept in the settings instead.
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
}

// The minimum applies to display changes, not to the launch, which keeps the stored 1024 x 640. A
// change to 1024 x 600 is raised to 1280 x 720, while 1920 x 1080 is taken as it is.
TEST_F(AppDelegateTest, DisplayChangesKeepTheFrameAtLeastTheMinimum)
{
    game::UserProfile::getInstance()->setResolutionWidth(1024);
    game::UserProfile::getInstance()->setResolutionHeight(640);
    launch(1024, 640);

    raiseDisplayChange(1024, 600);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(1280, 720)));
    raiseDisplayChange(1920, 1080);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(1920, 1080)));
}

TEST_F(AppDelegateTest, WindowResizeMakesTheFrameTheDesignResolution)
{
    launch();
    // A design size unlike the frame, so that the equality below can only come from the resize
    // handler.
    view->setDesignResolutionSize(320, 200, cocos2d::ResolutionPolicy::EXACT_FIT);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        cocos2d::EVENT_GLVIEW_WINDOW_RESIZED);
    EXPECT_TRUE(view->getDesignResolutionSize().equals(view->getFrameSize()));
}

TEST_F(AppDelegateTest, FirstSceneStartsInTheFrameAfterTheLaunch)
{
    launch();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    EXPECT_EQ(director->getRunningScene(), nullptr) << "nothing starts inside the launch";
    ASSERT_NE(qvutil::MoreGamesManager::peekInstance(), nullptr);

    // One frame is enough: it makes the intro the running scene, and the MoreGamesManager that
    // existed after the launch is gone.
    director->mainLoop();
    EXPECT_NE(dynamic_cast<game::scenes::IntroScene*>(director->getRunningScene()), nullptr);
    EXPECT_EQ(qvutil::MoreGamesManager::peekInstance(), nullptr);
}

TEST_F(AppDelegateTest, BackgroundPausesAndSavesForegroundResumes)
{
    launch();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const qvutil::FilePath profileFile = game::UserProfile::getInstance()->getProfileFile();

    delegate->applicationDidEnterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(qvutil::getAudioPauseReasons(), varnholt::AppDelegate::BackgroundAudioPauseReason);
    EXPECT_TRUE(profileFile.exists());

    // A repeated background event must change nothing: the reason stays the same, and a single
    // foreground event below clears it.
    delegate->applicationDidEnterBackground();
    EXPECT_EQ(qvutil::getAudioPauseReasons(), varnholt::AppDelegate::BackgroundAudioPauseReason);

    delegate->applicationWillEnterForeground();
    EXPECT_FALSE(director->isPaused());
    // The first frame after the pause counts no elapsed time, so the stay in the background does
    // not arrive as one huge step.
    EXPECT_TRUE(director->isNextDeltaTimeZero());
    EXPECT_EQ(qvutil::getAudioPauseReasons(), 0);
}

// Each test runs in a process of its own: this is the process's first background event.
TEST_F(AppDelegateTest, TheFirstBackgroundEventRecordsTheDailyRewardDayOnce)
{
    varnholt::installModelHooks();
    launch();
    game::UserProfile* profile = game::UserProfile::getInstance();
    ASSERT_EQ(profile->getDailyRewardLastDay(), -1);
    // Taken before the event, so it is a lower bound for the recorded day.
    const std::int64_t today =
        varnholt::DailyRewardHelper::getDayIndex(varnholt::DailyRewardHelper::getCurrentTicks());

    delegate->applicationDidEnterBackground();
    // Around midnight the clock may have moved on by a day.
    EXPECT_GE(profile->getDailyRewardLastDay(), today);
    EXPECT_LE(profile->getDailyRewardLastDay(), today + 1);
    EXPECT_EQ(profile->getProperties().getString("dailyreward.lastLevel"), "0");

    // Puts the day back to -1, so that a second recording would show; the next background event
    // must leave it there.
    profile->getProperties().remove("dailyreward.lastDay");
    delegate->applicationWillEnterForeground();
    delegate->applicationDidEnterBackground();
    EXPECT_EQ(profile->getDailyRewardLastDay(), -1) << "only the first background event records";
    game::setProfilePropertiesSource(nullptr);
}

// With the setting off, the director and the audio run on, but the event still writes the profile.
TEST_F(AppDelegateTest, WithoutPauseOnBackgroundOnlyTheProfileIsSaved)
{
    launch();
    delegate->setPauseOnBackground(false);
    delegate->applicationDidEnterBackground();
    EXPECT_FALSE(cocos2d::Director::getInstance()->isPaused());
    EXPECT_EQ(qvutil::getAudioPauseReasons(), 0);
    EXPECT_TRUE(game::UserProfile::getInstance()->getProfileFile().exists());
}

TEST_F(AppDelegateTest, AProfileThatCannotBeWrittenDoesNotEscapeTheBackgroundHandler)
{
    launch();
    // A file where the save folder should be: the profile cannot be written.
    std::ofstream(qvutil::getLocationRoot(qvutil::SaveData) + "/savegames") << "in the way";
    // The stream above is a temporary, closed at the end of its statement, so the blocking file is
    // on disk before the handler tries to save.
    EXPECT_NO_THROW(delegate->applicationDidEnterBackground());
    EXPECT_FALSE(game::UserProfile::getInstance()->getProfileFile().exists());
}

// If the display listener were still there, 800 x 600 would be raised to the minimum and the frame
// would change; it has to stay at 1024 x 640.
TEST_F(AppDelegateTest, TerminationRemovesTheListeners)
{
    game::UserProfile::getInstance()->setResolutionWidth(1024);
    game::UserProfile::getInstance()->setResolutionHeight(640);
    launch(1024, 640);
    delegate->applicationWillTerminate();
    raiseDisplayChange(800, 600);
    EXPECT_TRUE(view->getFrameSize().equals(cocos2d::Size(1024, 640)));
}

// Every way out saves a used profile exactly once: a single save leaves no backup behind.
TEST_F(AppDelegateTest, EveryWayOutSavesTheProfileOnce)
{
    // TerminationHook has no branch below: it goes straight to the shutdown sequence. WindowClosed
    // saves in the background event first, and the shutdown must not save again.
    // RestoredThenPopped changes the profile after that save, so it needs a second one.
    enum class Exit { LastScenePopped, WindowClosed, TerminationHook, RestoredThenPopped };
    for (Exit exit :
         {Exit::LastScenePopped, Exit::WindowClosed, Exit::TerminationHook, Exit::RestoredThenPopped}) {
        SCOPED_TRACE(static_cast<int>(exit));
        // Removes the last round's profile and backup, and drops the instance that still holds its
        // values; otherwise an old backup would upset the check at the end.
        std::filesystem::remove_all(qvutil::getLocationRoot(qvutil::SaveData) + "/savegames");
        game::UserProfile::destroyInstance();
        launch();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        // The first frame starts the intro, the only scene: popping it quits.
        director->mainLoop();
        game::UserProfile* profile = game::UserProfile::getInstance();
        profile->setVolumeMusic(0.25f);

        if (exit == Exit::WindowClosed) {
            delegate->applicationDidEnterBackground();
        }
        if (exit == Exit::RestoredThenPopped) {
            delegate->applicationDidEnterBackground();
            delegate->applicationWillEnterForeground();
            profile->setVolumeMusic(0.5f);
        }
        if (exit == Exit::LastScenePopped || exit == Exit::RestoredThenPopped) {
            director->popScene();
            EXPECT_TRUE(view->windowShouldClose());
        }
        cocos2d::runShutdownSequence(delegate, view);
        delete delegate;
        // Cleared so that the next launch starts afresh and TearDown does not shut down or delete
        // the same objects again.
        delegate = nullptr;
        view = nullptr;

        // Forces a read from disk, so the volume proves what was saved and not what was in memory.
        // Both 0.25 and 0.5 are exact as floats, so plain equality holds.
        game::UserProfile::destroyInstance();
        EXPECT_EQ(game::UserProfile::getInstance()->getVolumeMusic(),
                  exit == Exit::RestoredThenPopped ? 0.5f : 0.25f);
        // A second save leaves a backup of the first. Only the restored round has two, 0.25 in the
        // background and 0.5 on the way out.
        EXPECT_EQ(game::UserProfile::getInstance()->getBackupFile().exists(),
                  exit == Exit::RestoredThenPopped);
    }
}

} // namespace
