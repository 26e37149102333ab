// The title screen as the launch starts it on a real window with the build's resources: what it
// shows, how it follows the window, and that its sound and input reach the services they use.
#include "engine-ext/app/ApplicationShutdown.h"
#include "engine-ext/app/OpenGLView.h"
#include "engine-ext/app/ViewEvents.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/l10n/LanguageList.h"
#include "framework/l10n/Locale.h"
#include "framework/skeleton/CCSpine.h"
#include "platform/app/AppDelegate.h"
#include "platform/app/GamepadBackListener.h"
#include "platform/app/IntroServices.h"
#include "platform/app/LaunchScene.h"
#include "platform/app/PlatformInit.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/NativeAudioPlayer.h"
#include "platform/device/DeviceInfo.h"
#include "platform/files/FileRoots.h"
#include "platform/input/InputManager.h"
#include "platform/mainthread/MainThreadQueue.h"
#include "platform/profile/UserProfile.h"
#include "tests/support/TempSaveRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

// The launch on a 1024 x 640 window in English, run up to the first frame, which starts the title
// screen.
class LaunchSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qvutil::initPlatform();
        qvutil::initPlatformDirectories();
        qvutil::clearResourceSearchPaths();
        game::UserProfile::destroyInstance();
        game::UserProfile* profile = game::UserProfile::getInstance();
        profile->setResolutionWidth(1024);
        profile->setResolutionHeight(640);
        game::storeSelectedLocale(qvutil::Locale("en", ""));
        // Whether an earlier test of this process already ran (and shut down) the audio engine,
        // which cannot start a second time.
        audioUsedBefore = qvutil::AudioEngine::getInstance()->isStarted();
    }

    void TearDown() override
    {
        cocos2d::runShutdownSequence(delegate, view);
        delete delegate;
        game::UserProfile::destroyInstance();
    }

    // Launches and runs the first frame; the title screen is then the running scene.
    varnholt::LaunchScene* start()
    {
        cocos2d::ApplicationConfig config;
        config.title = "Varnholt";
        config.width = 1024;
        config.height = 640;
        config.redBits = config.greenBits = config.blueBits = config.alphaBits = 8;
        config.depthBits = 24;
        config.stencilBits = 8;
        view = cocos2d::OpenGLView::create(config);
        if (!view || !view->isOpenGLReady()) {
            return nullptr;
        }
        view->retain();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->setOpenGLView(view);
        qvutil::installMainThreadPump();
        director->startAnimation();
        delegate = new varnholt::AppDelegate();
        delegate->applicationDidFinishLaunching();
        director->mainLoop();
        return dynamic_cast<varnholt::LaunchScene*>(director->getRunningScene());
    }

    // Runs a command on the audio thread and waits for it: the thread works through its commands
    // in order, so everything posted before has been carried out.
    template <typename T> T onAudioThread(std::function<T()> command)
    {
        auto promise = std::make_shared<std::promise<T>>();
        std::future<T> result = promise->get_future();
        qvutil::AudioEngine::getInstance()->runOnAudioThread(
            [promise, command]() { promise->set_value(command()); });
        EXPECT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return result.get();
    }

    vhtest::TempSaveRoot saveRoot;
    cocos2d::OpenGLView* view = nullptr;
    varnholt::AppDelegate* delegate = nullptr;
    bool audioUsedBefore = false;
};

TEST_F(LaunchSceneTest, ShowsTheTitleTheVersionTheLogoAndARunningSparkle)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);

    cocos2d::BitmapLabel* title = scene->getTitleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParent(), scene);
    // The English text of "T_APPNAME".
    EXPECT_EQ(title->getString(), "Varnholt");
    EXPECT_EQ(title->getGlyphCount(), 8);
    EXPECT_TRUE(title->getFontStyle().useOutline);

    ASSERT_NE(scene->getVersionLabel(), nullptr);
    EXPECT_NE(scene->getVersionLabel()->getString().find(qvutil::getAppVersion()), std::string::npos)
        << scene->getVersionLabel()->getString();

    spine::CCSpineSkeletonNode* logo = scene->getLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getParent(), scene);

    cocos2d::Sprite* sparkle = scene->getSparkle();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getParent(), scene);
    ASSERT_EQ(sparkle->getNumberOfRunningActions(), 1);
    // The script's frames follow one another at 0.08 s.
    cocos2d::ActionManager* actions = cocos2d::Director::getInstance()->getActionManager();
    actions->update(0.0f);
    actions->update(0.1f);
    cocos2d::SpriteFrame* second =
        cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("sparkle_1.png");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(sparkle->isFrameDisplayed(second));
}

TEST_F(LaunchSceneTest, AWindowResizeLaysTheScreenOutAgain)
{
    varnholt::LaunchScene* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getTitleLabel(), nullptr);
    EXPECT_FLOAT_EQ(scene->getTitleLabel()->getPosition().x, 512.0f);
    const int titleSize = scene->getTitleLabel()->getFontStyle().size;

    view->setFrameSize(1600, 900);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        cocos2d::EVENT_GLVIEW_WINDOW_RESIZED);

    EXPECT_FLOAT_EQ(scene->getTitleLabel()->getPosition().x, 800.0f);
    EXPECT_GT(scene->getTitleLabel()->getFontStyle().size, titleSize);
    EXPECT_TRUE(scene->getContentSize().equals(cocos2d::Size(1600, 900)));
    ASSERT_NE(scene->getVersionLabel(), nullptr);
    EXPECT_GT(scene->getVersionLabel()->getPosition().x, 1500.0f);
}

TEST_F(LaunchSceneTest, EscapeLeavesTheLastSceneAndSoAsksTheWindowToClose)
{
    ASSERT_NE(start(), nullptr);
    EXPECT_FALSE(view->windowShouldClose());
    cocos2d::EventKeyboard other(cocos2d::EventKeyboard::KeyCode::KEY_SPACE, true);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&other);
    EXPECT_FALSE(view->windowShouldClose());

    cocos2d::EventKeyboard escape(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, true);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&escape);
    EXPECT_TRUE(view->windowShouldClose());
}

TEST_F(LaunchSceneTest, ControllerStartDoesAsEscapeWhileTheSceneRuns)
{
    ASSERT_NE(start(), nullptr);
    EXPECT_TRUE(qvutil::InputManager::getInstance()->isInitialized());
    varnholt::GamepadBackListener* listener = nullptr;
    for (qvutil::InputDelegate* delegate : qvutil::InputManager::getInstance()->getDelegates("")) {
        if (auto* found = dynamic_cast<varnholt::GamepadBackListener*>(delegate)) {
            listener = found;
        }
    }
    ASSERT_NE(listener, nullptr) << "the title screen listens to the controllers";
    // The face buttons do nothing here.
    listener->onButtonPressed("", nullptr, 6);
    EXPECT_FALSE(view->windowShouldClose());
    listener->onButtonPressed("", nullptr, varnholt::GamepadBackListener::StartButton);
    EXPECT_TRUE(view->windowShouldClose());

    // The manager keeps its delegates: once the title screen has left the stage, the listener
    // no longer reaches it.
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->replaceScene(cocos2d::Scene::create());
    director->mainLoop();
    EXPECT_FALSE(listener->hasCallback());
    listener->onButtonPressed("", nullptr, varnholt::GamepadBackListener::SelectButton);
}

TEST_F(LaunchSceneTest, AClickAnywherePlaysTheInterfaceClick)
{
    ASSERT_NE(start(), nullptr);
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    ASSERT_NE(audio->getSound(varnholt::ButtonClickSoundId), nullptr);
    const size_t before = audio->getLivePlayerCount();

    intptr_t id = 0;
    float x = 100.0f;
    float y = 600.0f;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    ASSERT_EQ(audio->getLivePlayerCount(), before + 1);
}

TEST_F(LaunchSceneTest, TheMenuMusicPlaysOnTheNullDevice)
{
    if (audioUsedBefore) {
        GTEST_SKIP() << "the audio engine already ran in this process; CTest runs each test alone";
    }
    ASSERT_NE(start(), nullptr);
    qvutil::AudioEngine* audio = qvutil::AudioEngine::getInstance();
    EXPECT_TRUE(audio->isStarted());

    auto music = glimmerix::BackgroundAudioController::getInstance();
    EXPECT_EQ(music->poolId, qvutil::MusicCategory);
    ASSERT_EQ(music->getPlaying().size(), 1u);
    EXPECT_EQ(music->getPlaying().front().trackId, varnholt::MenuMusicSoundId);
    qvutil::AudioPlayer* player = music->getPlaying().front().player;
    EXPECT_TRUE(player->getLoop());

    auto native = player->getNativePlayer();
    const int state = onAudioThread<int>([native]() { return native->getState(); });
    qvutil::processMainThreadQueue();
    EXPECT_EQ(state, qvinternal::AbstractNativeAudioPlayer::Playing);
    EXPECT_TRUE(audio->isLivePlayer(player)) << "the start did not fail";

    // The termination hook stops the music before the audio engine goes.
    delegate->applicationWillTerminate();
    EXPECT_TRUE(music->getPlaying().empty());
}

} // namespace
