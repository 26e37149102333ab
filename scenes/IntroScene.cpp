/*
 * Runs the game's start-up as a state machine driven by update, beside a second chain of views.
 * stepCounter picks one case of runStep per frame, and each case sets its own successor, so a
 * waiting step is simply entered again. Meanwhile the disclaimer's callback sets continuePressed,
 * update starts the fade, showLogo swaps the views and the logo's callback sets logoFinished. The
 * two chains meet in WaitForLogo, which needs both the finished start-up steps and the finished
 * logo before the menu is created.
 */
#include "scenes/IntroScene.h"

#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "audio/PlayAmbientCommand.h"
#include "engine/2d/LayerColor.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/StartupTrace.h"
#include "engine/core/Director.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "game/quests/store/StoreAchievementPlatform.h"
#include "platform/audio/AudioCategories.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/ProfileAudioSettings.h"
#include "platform/input/InputManager.h"
#include "platform/moregames/AnalyticsManager.h"
#include "platform/profile/UserProfile.h"
#include "platform/social/SocialGamingManager.h"
#include "scenes/QVIntroSceneView.h"
#include "scenes/SavingDisclaimerSceneView.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "ui/toolkit/VHControllerInput.h"

#include <new>

namespace game::scenes {

namespace {

using Trace = cocos2d::StartupTrace;

// The start-up work behind the disclaimer, from the scene's creation to the continue prompt.
constexpr const char* StartUpPhase = "disclaimer: start-up work";
constexpr const char* PromptPhase = "disclaimer: prompt (player)";
constexpr const char* FadePhase = "fade to the logo";
constexpr const char* LogoPhase = "maker logo";

} // namespace

IntroScene* IntroScene::create()
{
    auto* scene = new (std::nothrow) IntroScene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

// nextScene is still set here only if the intro goes away between CreateMenu, which retains the
// menu, and ReplaceScene, which gives it up.
IntroScene::~IntroScene()
{
    if (nextScene) {
        nextScene->release();
        nextScene = nullptr;
    }
}

// Called by LoadingScene::init, so the list is complete before the first runStep starts preloading
// and counts its entries.
void IntroScene::fillPreloadList()
{
    preloadTraceName = "menu preload";
    preloadList = util::getMenuPreloadList();
    ::audio::AudioController& controller = ::audio::AudioController::getInstance();
    if (!controller.isEnvironmentLoaded()) {
        controller.loadEnvironmentList();
    }
}

bool IntroScene::init()
{
    if (!LoadingScene::init()) {
        return false;
    }
    stepCounter = StartPreload;
    Trace::begin(StartUpPhase);
    vhui::SavingDisclaimerSceneView* view = vhui::SavingDisclaimerSceneView::create();
    if (!view) {
        return false;
    }
    // Takes the place of whatever view the base init has installed; setLoadingView retains the new
    // one before it lets go of the old.
    setLoadingView(view);
    view->setContinueCallback([this]() { continuePressed = true; });
    scheduleUpdate();
    return true;
}

void IntroScene::update(float)
{
    if (!fadeStarted && continuePressed) {
        fadeStarted = true;
        Trace::nextFixed(PromptPhase, FadePhase, fadeDuration);
        // Opacity 0 overrides the colour's alpha of 255, so the picture darkens gradually instead
        // of turning black at once. showLogo removes the layer when the fade ends.
        fadeLayer = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255));
        if (fadeLayer) {
            fadeLayer->setOpacity(0);
            fadeLayer->setAnchorPoint(cocos2d::Vec2::ZERO);
            fadeLayer->setPosition(cocos2d::Vec2::ZERO);
            fadeLayer->setContentSize(getContentSize());
            fadeLayer->runAction(cocos2d::Sequence::createWithTwoActions(
                cocos2d::FadeIn::create(fadeDuration), cocos2d::CallFunc::create([this]() { showLogo(); })));
            addChild(fadeLayer, 1);
        } else {
            // Without a layer there is no action that calls showLogo, and the start-up would stay
            // in WaitForLogo for good.
            showLogo();
        }
    }
    runStep();
    // The check for an empty list prevents a division by zero. With 3 of 12 entries done the bar
    // stands at 0.25.
    if (loadingView && !preloadList.empty()) {
        loadingView->setProgress(float(unsigned(loadedImageCount.load())) /
                                 float(unsigned(preloadList.size())));
    }
}

void IntroScene::runStep()
{
    switch (stepCounter) {
    case StartPreload: {
        const Trace::Scope trace("disclaimer step: texts, profile, input; preload starts");
        Trace::begin("disclaimer step 0: preload starts");
        // Comes first in the step, so that the worker is already decoding while this thread loads
        // the texts and the profile.
        startPreloading();
        Trace::next("disclaimer step 0: preload starts", "disclaimer step 0: texts");
        // The texts have to be loaded before setLoadingStarted, which lets the disclaimer show
        // them.
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
        glimmerix::NumberFormatter::getInstance()->loadSeparators();
        Trace::next("disclaimer step 0: texts", "disclaimer step 0: disclaimer shows its texts");
        if (loadingView) {
            loadingView->setLoadingStarted();
        }
        Trace::next("disclaimer step 0: disclaimer shows its texts", "disclaimer step 0: profile and input");
        game::UserProfile* profile = game::UserProfile::getInstance();
        if (profile->isAnalyticsAccepted()) {
            qvutil::AnalyticsManager::getInstance()->init();
        }
        profile->incrementNumberOfStarts();
        // The gamepads are heard from the first frame on, so the disclaimer can be left with one.
        qvutil::InputManager::getInstance()->init();
        vhui::VHControllerInput::getInstance();
        Trace::end("disclaimer step 0: profile and input");
        stepCounter = StartAudio;
        break;
    }
    case StartAudio: {
        const Trace::Scope trace("disclaimer step: audio engine");
        qvutil::AudioEngine::getInstance()->init();
        qvutil::createGameSoundPools();
        qvutil::applyAudioVolumes(qvutil::audioVolumeSettingsFromProfile(*game::UserProfile::getInstance()));
        stepCounter = RegisterSounds;
        break;
    }
    case RegisterSounds: {
        const Trace::Scope trace("disclaimer step: sounds registered");
        qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
        for (const auto& [name, entry] : ::audio::AudioList::getInstance()->getEntries()) {
            // Entries whose file does not exist are left out, so they do not hold up the start-up.
            if (entry.path.exists()) {
                engine->registerSound(entry.id, entry.channel, entry.path, !entry.preload, !entry.preload);
            }
        }
        stepCounter = WaitForTextures;
        Trace::begin("disclaimer step: wait for the menu textures");
        break;
    }
    case WaitForTextures:
        // updatePreload uploads at most one texture per call, so this case is entered frame after
        // frame until each list entry is counted.
        if (updatePreload()) {
            Trace::end("disclaimer step: wait for the menu textures");
            stepCounter = StartPlatform;
        }
        break;
    case StartPlatform: {
        const Trace::Scope trace("disclaimer step: platform and achievements");
        qvutil::SocialGamingManager::getInstance()->init();
        varnholt::startAchievements();
        stepCounter = RegisterCommands;
        break;
    }
    case RegisterCommands:
        game::audio::PlayAmbientCommand::registerCommands();
        if (loadingView) {
            loadingView->setLoadingFinished();
        }
        Trace::next(StartUpPhase, PromptPhase, Trace::Kind::Input);
        stepCounter = WaitForLogo;
        break;
    case WaitForLogo:
        // logoFinished stays true once set, so a logo that ends before this step is reached is not
        // missed.
        if (logoFinished) {
            Trace::next(LogoPhase, varnholt::MainMenuScene::StartUpPhase);
            stepCounter = CreateMenu;
        }
        break;
    case CreateMenu: {
        const Trace::Scope trace("main menu: scene created");
        // Without a main menu there is nothing to go to: the intro stays and asks again.
        if (cocos2d::Scene* menu = varnholt::MainMenuScene::createScene(0)) {
            // Keeps the menu alive until ReplaceScene runs in the next frame; without this
            // reference the autorelease pool could free it in between.
            menu->retain();
            nextScene = menu;
            stepCounter = ReplaceScene;
        }
        break;
    }
    case ReplaceScene:
        if (nextScene) {
            cocos2d::Director::getInstance()->replaceScene(nextScene);
            // The director holds its own reference by now, so the one taken in CreateMenu can go.
            nextScene->release();
            nextScene = nullptr;
        }
        stepCounter = Done;
        break;
    default:
        break;
    }
}

void IntroScene::showLogo()
{
    Trace::nextFixed(FadePhase, LogoPhase, vhui::QVIntroSceneView::Duration);
    vhui::QVIntroSceneView* logo = vhui::QVIntroSceneView::create();
    if (logo) {
        logo->setFinishedCallback([this]() { logoFinished = true; });
        setLoadingView(logo);
    } else {
        // A missing logo counts as a finished one, so the menu still follows.
        logoFinished = true;
    }
    // The layer goes only after the views have changed, so the disclaimer does not show again for
    // a moment.
    if (fadeLayer) {
        fadeLayer->removeFromParentAndCleanup(true);
        fadeLayer = nullptr;
    }
}

} // namespace game::scenes
