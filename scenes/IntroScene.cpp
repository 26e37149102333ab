#include "scenes/IntroScene.h"

#include "engine/2d/LayerColor.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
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
#include "scenes/audio/AudioController.h"
#include "scenes/audio/AudioList.h"
#include "scenes/audio/PlayAmbientCommand.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "ui/toolkit/VHControllerInput.h"

#include <new>

namespace game::scenes {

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

IntroScene::~IntroScene()
{
    if (nextScene) {
        nextScene->release();
        nextScene = nullptr;
    }
}

void IntroScene::fillPreloadList()
{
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
    vhui::SavingDisclaimerSceneView* view = vhui::SavingDisclaimerSceneView::create();
    if (!view) {
        return false;
    }
    setLoadingView(view);
    view->setContinueCallback([this]() { continuePressed = true; });
    scheduleUpdate();
    return true;
}

void IntroScene::update(float)
{
    if (!fadeStarted && continuePressed) {
        fadeStarted = true;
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
            showLogo();
        }
    }
    runStep();
    if (loadingView && !preloadList.empty()) {
        loadingView->setProgress(float(unsigned(loadedImageCount.load())) /
                                 float(unsigned(preloadList.size())));
    }
}

void IntroScene::runStep()
{
    switch (stepCounter) {
    case StartPreload: {
        startPreloading();
        qvutil::LanguageParserOSXStrings parser;
        qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
        glimmerix::NumberFormatter::getInstance()->loadSeparators();
        if (loadingView) {
            loadingView->setLoadingStarted();
        }
        game::UserProfile* profile = game::UserProfile::getInstance();
        if (profile->isAnalyticsAccepted()) {
            qvutil::AnalyticsManager::getInstance()->init();
        }
        profile->incrementNumberOfStarts();
        // The gamepads are heard from the first frame on, so the disclaimer can be left with one.
        qvutil::InputManager::getInstance()->init();
        vhui::VHControllerInput::getInstance();
        stepCounter = StartAudio;
        break;
    }
    case StartAudio: {
        qvutil::AudioEngine::getInstance()->init();
        qvutil::createGameSoundPools();
        qvutil::applyAudioVolumes(qvutil::audioVolumeSettingsFromProfile(*game::UserProfile::getInstance()));
        stepCounter = RegisterSounds;
        break;
    }
    case RegisterSounds: {
        qvutil::AudioEngine* engine = qvutil::AudioEngine::getInstance();
        for (const auto& [name, entry] : ::audio::AudioList::getInstance()->getEntries()) {
            if (entry.path.exists()) {
                engine->registerSound(entry.id, entry.channel, entry.path, !entry.preload, !entry.preload);
            }
        }
        stepCounter = WaitForTextures;
        break;
    }
    case WaitForTextures:
        if (updatePreload()) {
            stepCounter = StartPlatform;
        }
        break;
    case StartPlatform:
        qvutil::SocialGamingManager::getInstance()->init();
        varnholt::startAchievements();
        stepCounter = RegisterCommands;
        break;
    case RegisterCommands:
        game::audio::PlayAmbientCommand::registerCommands();
        if (loadingView) {
            loadingView->setLoadingFinished();
        }
        stepCounter = WaitForLogo;
        break;
    case WaitForLogo:
        if (logoFinished) {
            stepCounter = CreateMenu;
        }
        break;
    case CreateMenu:
        // Without a main menu there is nothing to go to: the intro stays and asks again.
        if (cocos2d::Scene* menu = varnholt::MainMenuScene::createScene(0)) {
            menu->retain();
            nextScene = menu;
            stepCounter = ReplaceScene;
        }
        break;
    case ReplaceScene:
        if (nextScene) {
            cocos2d::Director::getInstance()->replaceScene(nextScene);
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
    vhui::QVIntroSceneView* logo = vhui::QVIntroSceneView::create();
    if (logo) {
        logo->setFinishedCallback([this]() { logoFinished = true; });
        setLoadingView(logo);
    } else {
        logoFinished = true;
    }
    if (fadeLayer) {
        fadeLayer->removeFromParentAndCleanup(true);
        fadeLayer = nullptr;
    }
}

} // namespace game::scenes
