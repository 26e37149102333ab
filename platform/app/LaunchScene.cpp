/*
 * Sets up the title screen as a scene and rebuilds it when the player picks another language.
 * create() runs init(), which puts a TitleState at the base of the UI stack and ties its two
 * handlers to leave() and restartInLanguage(). Entering the scene starts the menu music. A
 * language change goes through the profile and the loaded texts first and ends with a new scene,
 * so its widgets are built from the new texts.
 */
#include "platform/app/LaunchScene.h"

#include "engine/core/Director.h"
#include "framework/audio/BackgroundAudioController.h"
#include "framework/format/NumberFormatter.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/l10n/choice/LanguageList.h"
#include "platform/app/TitleState.h"
#include "platform/audio/AudioCategories.h"
#include "platform/profile/UserProfile.h"
#include "scenes/IntroScene.h"
#include "scenes/audio/AudioList.h"
#include "scenes/mainmenu/MainMenuScene.h"
#include "ui/framework/PostProcessWidget.h"
#include "ui/framework/UiStack.h"

#include <new>

namespace varnholt {

namespace {

constexpr const char* MenuMusic = "bgm_menu";

} // namespace

LaunchScene* LaunchScene::create()
{
    auto* scene = new (std::nothrow) LaunchScene();
    if (scene && scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

LaunchScene::~LaunchScene() = default;

bool LaunchScene::init()
{
    // When the base or the title state fails, create() deletes the half-built scene and returns
    // null.
    if (!SceneBase::init()) {
        return false;
    }
    titleState = TitleState::create();
    if (!titleState) {
        return false;
    }
    uiStack->setBaseState(titleState);
    titleState->setOnBack([this]() { leave(); });
    // This handler captures nothing of the scene, because the call replaces it.
    titleState->setOnLanguageChosen([](const qvutil::Locale& locale) { restartInLanguage(locale); });
    return true;
}

glimmerix::ui::PostProcessRendererWidget* LaunchScene::getBlurRenderer() const
{
    return uiStack
               ? dynamic_cast<glimmerix::ui::PostProcessRendererWidget*>(uiStack->getBackgroundRenderTarget())
               : nullptr;
}

glimmerix::ui::PostProcessWidget* LaunchScene::getBlurWidget() const
{
    return uiStack ? dynamic_cast<glimmerix::ui::PostProcessWidget*>(uiStack->getDimmerWidget()) : nullptr;
}

void LaunchScene::onEnter()
{
    SceneBase::onEnter();
    playMenuMusic();
}

void LaunchScene::leave()
{
    cocos2d::Director::getInstance()->popScene();
}

void playMenuMusic()
{
    // An unknown name returns before the controller is touched, so its earlier settings stay.
    const audio::SoundEntry* entry = audio::AudioList::getInstance()->findEntry(MenuMusic);
    if (!entry) {
        return;
    }
    std::shared_ptr<glimmerix::BackgroundAudioController> music =
        glimmerix::BackgroundAudioController::getInstance();
    // Pool and active states are set even when the music stays silent; the conditions below only
    // decide about starting it.
    music->poolId = qvutil::MusicCategory;
    music->setActiveStates({entry->id});
    const game::UserProfile* profile = game::UserProfile::getInstance();
    if (profile->getVolumeMusic() > 0.0f && profile->isAudioEnabled() && music->getPlaying().empty()) {
        music->refresh();
    }
}

void restartInLanguage(const qvutil::Locale& locale)
{
    // The locale is stored first because loadLocalisedTexts() reads it back through
    // getSelectedLocale(). If no new scene can be made, the old one stays although the language
    // has already changed.
    game::storeSelectedLocale(locale);
    game::UserProfile::getInstance()->save();
    loadLocalisedTexts();
    if (LaunchScene* scene = LaunchScene::create()) {
        cocos2d::Director::getInstance()->replaceScene(scene);
    }
}

void loadLocalisedTexts()
{
    qvutil::LanguageParserOSXStrings parser;
    qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
    glimmerix::NumberFormatter::getInstance()->loadSeparators();
}

cocos2d::Scene* createFirstScene()
{
    return game::scenes::IntroScene::create();
}

} // namespace varnholt
