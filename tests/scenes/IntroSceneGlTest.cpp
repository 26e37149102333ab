/*
 * Runs the intro scene through the director frame by frame, from its loading steps over the saving
 * notice and the logo to the main menu. The fixture supplies its own audio list and menu factory,
 * starts from a fresh profile and holds a reference to the intro, so the tests can read it after
 * it leaves the stage. Images are decoded on a worker in real time, so the loops that wait for
 * loading sleep between frames and have a deadline. Fades and the logo follow the frame time
 * passed to the main loop instead, which lets the tests skip seconds at once.
 */
#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/animation/AnimationScriptCache.h"
#include "platform/audio/AudioEngine.h"
#include "platform/profile/UserProfile.h"
#include "scenes/IntroScene.h"
#include "scenes/QVIntroSceneView.h"
#include "scenes/SavingDisclaimerSceneView.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "tests/scenes/ScenesTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using game::scenes::IntroScene;

class IntroSceneGlTest : public scenestest::ScenesGlTest {
protected:
    void SetUp() override
    {
        ScenesGlTest::SetUp();
        game::UserProfile::destroyInstance();
        // One sound whose file exists and one whose file is missing.
        audio::AudioList::setInstance(
            std::make_shared<audio::AudioList>("bgm_menu;music;music;0;0;1\n"
                                               "sfx_ui_button_click;ui;interface;1;0;1\n"
                                               "sfx_missing;ui;interface;0;0;1\n"));
        menusMade = 0;
        // Stands in for the real menu: it counts the requests and returns null when a test wants
        // no menu.
        varnholt::MainMenuScene::setFactory([this](int flag) -> cocos2d::Scene* {
            ++menusMade;
            EXPECT_EQ(flag, 0);
            return withMenu ? cocos2d::Scene::create() : nullptr;
        });
    }
    // Global state is undone before the base fixture goes. An empty scene replaces the intro and
    // one frame lets the change happen before the last reference is dropped.
    void TearDown() override
    {
        if (held) {
            director()->replaceScene(cocos2d::Scene::create());
            director()->mainLoop(0.0f);
            held->release();
        }
        // The factory captures this fixture, so it must not outlive it.
        varnholt::MainMenuScene::setFactory(nullptr);
        audio::AudioController::destroyInstance();
        audio::AudioList::setInstance(nullptr);
        game::UserProfile::destroyInstance();
        ScenesGlTest::TearDown();
    }

    // Puts the intro on stage and runs its first frame. The test holds it, so that it can read it
    // after the director has replaced it.
    IntroScene* start()
    {
        IntroScene* intro = IntroScene::create();
        if (!intro) {
            return nullptr;
        }
        intro->retain();
        held = intro;
        director()->runWithScene(intro);
        director()->mainLoop(0.0f);
        return intro;
    }
    // At the default step, 60 frames are one second of scene time, however fast they run.
    void frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i) {
            director()->mainLoop(dt);
        }
    }
    // Sends a command to whichever view the intro shows at that moment, so the same call tests the
    // notice first and the logo later.
    static bool command(IntroScene* intro, const std::string& name)
    {
        return intro->getLoadingView()->processCommand(name, glimmerix::ui::Event::shared()) !=
               glimmerix::ui::Command::NotHandled;
    }

    int menusMade = 0;
    // Read when the factory is called, so a test sets it before the intro gets that far.
    bool withMenu = true;
    IntroScene* held = nullptr;
};

TEST_F(IntroSceneGlTest, RunsItsStepsInOrderAndTakesAKeyOnlyOnceThePromptShows)
{
    game::UserProfile* profile = game::UserProfile::getInstance();
    profile->getProperties().set("number_of_starts", 4);
    IntroScene* intro = start();
    ASSERT_NE(intro, nullptr);
    EXPECT_NE(dynamic_cast<vhui::SavingDisclaimerSceneView*>(intro->getLoadingView()), nullptr);

    // One step a frame, each in turn; the texture step waits for the menu's atlases, one a frame.
    std::vector<int> steps{intro->getStepCounter()};
    // The worker decodes in its own time: frames go on for up to a minute of wall time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && steps.back() < IntroScene::WaitForLogo) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (steps.back() < IntroScene::RegisterCommands) {
            EXPECT_FALSE(intro->getLoadingView()->isLoadingFinished());
            EXPECT_FALSE(command(intro, "cursor.l.up")) << "before the prompt, at step " << steps.back();
        }
        frames(1);
        if (intro->getStepCounter() != steps.back()) {
            steps.push_back(intro->getStepCounter());
        }
        // The counter names the step that runs next: at StartAudio the start count has already
        // gone from 4 to 5, but the audio engine is not running yet.
        if (intro->getStepCounter() == IntroScene::StartAudio) {
            EXPECT_TRUE(intro->getLoadingView()->isLoadingStarted());
            EXPECT_EQ(profile->getProperties().get<int>("number_of_starts", -1), 5);
            EXPECT_FALSE(qvutil::AudioEngine::getInstance()->isStarted());
        }
        if (intro->getStepCounter() == IntroScene::WaitForTextures) {
            // A sound whose file is missing is not registered.
            const auto list = audio::AudioList::getInstance();
            qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
            EXPECT_TRUE(engine->isStarted());
            EXPECT_NE(engine->getSound(list->findEntry("sfx_ui_button_click")->id), nullptr);
            EXPECT_EQ(engine->getSound(list->findEntry("sfx_missing")->id), nullptr);
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(intro->getStepCounter(), IntroScene::WaitForLogo);
    EXPECT_EQ(intro->getLoadedImageCount(), int(intro->getPreloadList().size()));
    EXPECT_EQ(util::AnimationScriptCache::getCommands().count("play_ambient_chance:"), 1u);
    EXPECT_TRUE(intro->getLoadingView()->isLoadingFinished());
    EXPECT_FALSE(intro->isContinuePressed());

    // A key: the fade starts once, the logo follows after 1 s, the menu only after the logo.
    EXPECT_TRUE(command(intro, "cursor.l.up"));
    frames(1);
    EXPECT_TRUE(intro->isFadeStarted());
    EXPECT_TRUE(command(intro, "command.action"));
    // With the frame above this makes 31 frames, about half a second into the fade, so the notice
    // is still up. The next 35 bring it to 1.1 s and the logo has taken over.
    frames(30);
    EXPECT_NE(dynamic_cast<vhui::SavingDisclaimerSceneView*>(intro->getLoadingView()), nullptr);
    frames(35);
    ASSERT_NE(dynamic_cast<vhui::QVIntroSceneView*>(intro->getLoadingView()), nullptr);
    EXPECT_FALSE(command(intro, "command.action")) << "the logo cannot be skipped";
    // Four seconds on, the logo is still running and no menu has been asked for. One more second
    // finishes it.
    frames(60 * 4);
    EXPECT_EQ(menusMade, 0);
    EXPECT_EQ(intro->getStepCounter(), IntroScene::WaitForLogo);
    frames(60);
    EXPECT_TRUE(intro->isLogoFinished());
    // A few spare frames for the remaining steps: making the menu and swapping the scenes. The
    // factory must have been called exactly once.
    frames(3);
    EXPECT_EQ(menusMade, 1);
    EXPECT_NE(director()->getRunningScene(), intro);
}

TEST_F(IntroSceneGlTest, WithoutAMainMenuTheIntroStays)
{
    withMenu = false;
    IntroScene* intro = start();
    ASSERT_NE(intro, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && intro->getStepCounter() < IntroScene::WaitForLogo) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        frames(1);
    }
    // Goes straight to the logo without a key press, as the fade is not under test here.
    intro->showLogo();
    frames(60 * 6);
    EXPECT_TRUE(intro->isLogoFinished());
    // Without a menu the intro stays on this step and asks the factory again, instead of leaving
    // the stage empty.
    EXPECT_EQ(intro->getStepCounter(), IntroScene::CreateMenu);
    EXPECT_GT(menusMade, 1) << "it keeps asking";
    EXPECT_EQ(director()->getRunningScene(), intro);
}

// The profile settings of one run; the expected volumes and mutes are worked out from them.
struct VolumeCase {
    bool audio;
    float music, ui, objects;
};

class IntroVolumesGlTest : public IntroSceneGlTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(IntroVolumesGlTest, CategoryVolumesFollowTheProfile)
{
    const VolumeCase c = GetParam();
    game::UserProfile* profile = game::UserProfile::getInstance();
    // The profile has to be filled in before the intro starts, since the audio step takes the
    // volumes from it.
    profile->setAudioEnabled(c.audio);
    profile->setVolumeMusic(c.music);
    profile->setVolumeUi(c.ui);
    profile->setVolumeObjects(c.objects);
    IntroScene* intro = start();
    ASSERT_NE(intro, nullptr);
    // Stops as soon as the audio step has run. It comes before the wait for textures, so ten
    // frames are enough and no sleep is needed.
    for (int i = 0; i < 10 && intro->getStepCounter() <= IntroScene::StartAudio; ++i) {
        frames(1);
    }
    qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
    // Music and interface volumes are capped at 1, so 1.5 arrives as 1.0.
    EXPECT_FLOAT_EQ(engine->getCategoryVolume(0), std::min(c.music, 1.0f));
    EXPECT_FLOAT_EQ(engine->getCategoryVolume(1), std::min(c.ui, 1.0f));
    EXPECT_FLOAT_EQ(engine->getCategoryVolume(5), c.objects);
    EXPECT_FLOAT_EQ(engine->getCategoryVolume(6), c.objects) << "object events follow the objects";
    // Muting is kept apart from volume. The first case mutes music alone, because its volume is 0;
    // the second has audio off, which mutes the categories while their volumes of 0.8, 0.5 and 0.6
    // are still set.
    EXPECT_EQ(engine->isCategoryMuted(0), !c.audio || c.music <= 0.0f);
    EXPECT_EQ(engine->isCategoryMuted(1), !c.audio || c.ui <= 0.0f);
    EXPECT_EQ(engine->isCategoryMuted(6), !c.audio || c.objects <= 0.0f);
}

// Each case starts the audio engine, which runs once per process: CTest runs each case alone.
INSTANTIATE_TEST_SUITE_P(Profiles, IntroVolumesGlTest,
                         ::testing::Values(VolumeCase{true, 0.0f, 1.5f, 0.4f},
                                           VolumeCase{false, 0.8f, 0.5f, 0.6f}));

} // namespace
