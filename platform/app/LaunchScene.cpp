#include "platform/app/LaunchScene.h"

#include "engine-ext/app/ViewEvents.h"
#include "engine-ext/text/BitmapLabel.h"
#include "engine-ext/text/FontStyle.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListeners.h"
#include "framework/animation/AnimationScript.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/format/NumberFormatter.h"
#include "framework/format/TextFormatter.h"
#include "framework/l10n/LanguageList.h"
#include "framework/l10n/LanguageParser.h"
#include "framework/l10n/Localization.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/app/GamepadBackListener.h"
#include "platform/app/IntroServices.h"
#include "platform/device/DeviceInfo.h"
#include "platform/files/FilePath.h"
#include "platform/input/InputManager.h"

#include <algorithm>
#include <new>

namespace varnholt {

namespace {

// The layout is drawn for a 1280 x 720 window and scaled with the smaller of the two ratios.
constexpr float ReferenceWidth = 1280.0f;
constexpr float ReferenceHeight = 720.0f;
constexpr float GrassShare = 0.28f;
constexpr float LogoHeightShare = 0.5f;
constexpr float LogoScale = 2.2f;
// The logo's banner: its bone sits this far above the skeleton's origin; the banner's half size.
constexpr float LogoBannerOffset = 50.0f;
constexpr float LogoBannerHalfWidth = 100.0f;
constexpr float LogoBannerHalfHeight = 40.0f;
constexpr float TitleSize = 76.0f;
constexpr float VersionSize = 22.0f;
constexpr float VersionMargin = 16.0f;
constexpr float SparkleScale = 4.0f;
constexpr const char* FirstSparkleFrame = "sparkle_0.png";
// The grid cell of a label's alignment: row * 3 + column.
constexpr int AlignCentre = 4;
constexpr int AlignBottomRight = 8;
// A separate listener for resizes runs after the launch's own, which sets the new design size.
constexpr int ResizedListenerPriority = 2;

cocos2d::FontStyle titleFontStyle(float size)
{
    cocos2d::FontStyle style(qvutil::FilePath(LaunchScene::FontFile, qvutil::Resources),
                             std::max(1, int(size + 0.5f)), true);
    style.color = cocos2d::Color3B(255, 246, 222);
    style.outlineColor = cocos2d::Color3B(34, 40, 66);
    return style;
}

std::string versionText()
{
    glimmerix::TextFormatter formatter;
    formatter.setVariable("version", qvutil::getAppVersion());
    formatter.addResolver(&glimmerix::TextFormatter::textTableResolver);
    return formatter.format("{T_INFO_VENDOR} - v{version}");
}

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

LaunchScene::~LaunchScene()
{
    if (m_gamepad) {
        m_gamepad->setCallback(nullptr);
        m_gamepad->release();
    }
}

bool LaunchScene::init()
{
    if (!cocos2d::Scene::init()) {
        return false;
    }
    const cocos2d::Size size = cocos2d::Director::getInstance()->getWinSize();

    m_sky = cocos2d::LayerColor::create(cocos2d::Color4B(120, 171, 219, 255), size.width, size.height);
    if (m_sky) {
        addChild(m_sky, 0);
    }
    m_grass =
        cocos2d::LayerColor::create(cocos2d::Color4B(89, 150, 69, 255), size.width, size.height * GrassShare);
    if (m_grass) {
        addChild(m_grass, 1);
    }
    addLogo();
    addSparkle();

    m_title = cocos2d::BitmapLabel::create(titleFontStyle(TitleSize),
                                           qvutil::Localization::getTextRef("T_APPNAME"), AlignCentre);
    if (m_title) {
        addChild(m_title, 4);
    }
    m_version = cocos2d::BitmapLabel::create(titleFontStyle(VersionSize), versionText(), AlignBottomRight);
    if (m_version) {
        m_version->setAnchorPoint(cocos2d::Vec2(1.0f, 0.0f));
        addChild(m_version, 4);
    }

    m_gamepad = GamepadBackListener::create();
    if (m_gamepad) {
        m_gamepad->retain();
    }
    addInputListeners();
    layout();
    return true;
}

void LaunchScene::addLogo()
{
    spine::CCSpineSkeletonData* data = util::ResourceManager::getInstance()->getSkeletonData(LogoSkeleton);
    m_logo = data ? data->createNode() : nullptr;
    if (!m_logo) {
        return;
    }
    m_logo->playAnimation("start", false);
    m_logo->queueAnimation("idle", 0.0f);
    addChild(m_logo, 2);
}

void LaunchScene::addSparkle()
{
    // The director's reset empties the frame cache, so each title screen loads the sheet anew.
    const qvutil::FilePath sheet(SparkleSheet, qvutil::Resources);
    if (!qvutil::loadSpriteSheet(qvutil::SpriteSheetRequest(sheet, nullptr))) {
        return;
    }
    util::AnimationScript* script = util::AnimationScriptCache::get(SparkleScript);
    if (!script || !script->getFirstSequence()) {
        return;
    }
    m_sparkle = cocos2d::Sprite::createWithSpriteFrameName(FirstSparkleFrame);
    if (!m_sparkle) {
        return;
    }
    m_sparkle->runAction(script->getFirstSequence()->createRunner(true));
    addChild(m_sparkle, 5);
}

void LaunchScene::addInputListeners()
{
    cocos2d::EventDispatcher* dispatcher = getEventDispatcher();

    auto* click = cocos2d::EventListenerTouchOneByOne::create();
    click->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) {
        playButtonClick();
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(click, this);

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event*) {
        if (key == cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE) {
            leave();
        }
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

void LaunchScene::onEnter()
{
    cocos2d::Scene::onEnter();
    playMenuMusic();

    if (!m_resizedListener) {
        m_resizedListener = cocos2d::EventListenerCustom::create(cocos2d::EVENT_GLVIEW_WINDOW_RESIZED,
                                                                 [this](cocos2d::EventCustom*) { layout(); });
        m_resizedListener->retain();
        getEventDispatcher()->addEventListenerWithFixedPriority(m_resizedListener, ResizedListenerPriority);
    }
    if (m_gamepad) {
        m_gamepad->setCallback([this]() { leave(); });
        qvutil::InputManager::getInstance()->addDelegate(m_gamepad);
    }
}

void LaunchScene::onExit()
{
    if (m_gamepad) {
        m_gamepad->setCallback(nullptr);
    }
    if (m_resizedListener) {
        getEventDispatcher()->removeEventListener(m_resizedListener);
        m_resizedListener->release();
        m_resizedListener = nullptr;
    }
    cocos2d::Scene::onExit();
}

void LaunchScene::layout()
{
    const cocos2d::Size size = cocos2d::Director::getInstance()->getWinSize();
    const float unit = std::min(size.width / ReferenceWidth, size.height / ReferenceHeight);
    setContentSize(size);

    if (m_sky) {
        m_sky->setContentSize(size);
    }
    if (m_grass) {
        m_grass->setContentSize(cocos2d::Size(size.width, size.height * GrassShare));
    }

    const cocos2d::Vec2 logoOrigin(size.width * 0.5f, size.height * LogoHeightShare);
    const float logoScale = LogoScale * unit;
    const cocos2d::Vec2 bannerCentre(logoOrigin.x, logoOrigin.y + LogoBannerOffset * logoScale);
    if (m_logo) {
        m_logo->setPosition(logoOrigin);
        m_logo->setScale(logoScale);
    }
    if (m_title) {
        m_title->setFontStyle(titleFontStyle(TitleSize * unit));
        m_title->setPosition(bannerCentre);
    }
    if (m_sparkle) {
        m_sparkle->setScale(SparkleScale * unit);
        m_sparkle->setPosition(cocos2d::Vec2(bannerCentre.x + LogoBannerHalfWidth * logoScale,
                                             bannerCentre.y + LogoBannerHalfHeight * logoScale));
    }
    if (m_version) {
        m_version->setFontStyle(titleFontStyle(VersionSize * unit));
        m_version->setPosition(cocos2d::Vec2(size.width - VersionMargin * unit, VersionMargin * unit));
    }
}

void LaunchScene::leave()
{
    cocos2d::Director::getInstance()->popScene();
}

void loadLocalisedTexts()
{
    qvutil::LanguageParserOSXStrings parser;
    qvutil::Localization::load(parser, game::LanguageFolder, game::getSelectedLocale());
    glimmerix::NumberFormatter::getInstance()->loadSeparators();
}

cocos2d::Scene* createFirstScene()
{
    loadLocalisedTexts();
    startIntroAudio();
    startIntroInput();
    return LaunchScene::create();
}

} // namespace varnholt
