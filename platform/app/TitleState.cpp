#include "platform/app/TitleState.h"

#include "engine-ext/text/BitmapLabel.h"
#include "engine-ext/text/FontStyle.h"
#include "engine/2d/Sprite.h"
#include "framework/animation/AnimationScript.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/format/TextFormatter.h"
#include "framework/l10n/Localization.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/app/IntroServices.h"
#include "platform/device/DeviceInfo.h"
#include "platform/files/FilePath.h"
#include "ui/framework/ColorAreaWidget.h"

#include <algorithm>

namespace varnholt {

namespace {

// The layout is drawn for 1280 x 720 units and scaled with the smaller of the two ratios.
constexpr float ReferenceWidth = 1280.0f;
constexpr float ReferenceHeight = 720.0f;
constexpr float LogoHeightShare = 0.5f;
constexpr float LogoScale = 2.2f;
// The logo's banner: its bone sits this far above the skeleton's origin; the banner's half size.
constexpr float LogoBannerOffset = 50.0f;
constexpr float LogoBannerHalfWidth = 100.0f;
constexpr float LogoBannerHalfHeight = 40.0f;
constexpr float TitleSize = 76.0f;
constexpr float SmallTextSize = 22.0f;
constexpr float TextMargin = 16.0f;
constexpr float SparkleScale = 4.0f;
constexpr const char* FirstSparkleFrame = "sparkle_0.png";
// The grid cell of a label's alignment: row * 3 + column.
constexpr int AlignCentre = 4;
constexpr int AlignBottomLeft = 6;
constexpr int AlignBottomRight = 8;
// Engine z-orders: the two colour areas lie below everything else.
constexpr int LogoZ = 2;
constexpr int TextZ = 4;
constexpr int SparkleZ = 5;

const cocos2d::Color4B SkyColour(120, 171, 219, 255);
const cocos2d::Color4B GrassColour(89, 150, 69, 255);

cocos2d::FontStyle titleFontStyle(float size)
{
    cocos2d::FontStyle style(qvutil::FilePath(TitleState::FontFile, qvutil::Resources),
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

TitleState* TitleState::create()
{
    return glimmerix::ui::Widget::create<TitleState>();
}

void TitleState::build()
{
    sky = glimmerix::ui::ColorAreaWidget::create();
    if (sky) {
        sky->setBackgroundColor(SkyColour);
        attachChild(sky, this);
    }
    grass = glimmerix::ui::ColorAreaWidget::create();
    if (grass) {
        grass->setBackgroundColor(GrassColour);
        attachChild(grass, this);
    }
    addLogo();
    addSparkle();

    title = cocos2d::BitmapLabel::create(titleFontStyle(TitleSize),
                                         qvutil::Localization::getTextRef("T_APPNAME"), AlignCentre);
    if (title) {
        addChild(title, TextZ);
    }
    version = cocos2d::BitmapLabel::create(titleFontStyle(SmallTextSize), versionText(), AlignBottomRight);
    if (version) {
        version->setAnchorPoint(cocos2d::Vec2(1.0f, 0.0f));
        addChild(version, TextZ);
    }
    quitHint = cocos2d::BitmapLabel::create(titleFontStyle(SmallTextSize),
                                            qvutil::Localization::getTextRef(QuitHintKey), AlignBottomLeft);
    if (quitHint) {
        quitHint->setAnchorPoint(cocos2d::Vec2(0.0f, 0.0f));
        addChild(quitHint, TextZ);
    }
}

void TitleState::addLogo()
{
    spine::CCSpineSkeletonData* data = util::ResourceManager::getInstance()->getSkeletonData(LogoSkeleton);
    logo = data ? data->createNode() : nullptr;
    if (!logo) {
        return;
    }
    logo->playAnimation("start", false);
    logo->queueAnimation("idle", 0.0f);
    addChild(logo, LogoZ);
}

void TitleState::addSparkle()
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
    sparkle = cocos2d::Sprite::createWithSpriteFrameName(FirstSparkleFrame);
    if (!sparkle) {
        return;
    }
    sparkle->runAction(script->getFirstSequence()->createRunner(true));
    addChild(sparkle, SparkleZ);
}

void TitleState::onLayout(const cocos2d::Rect& rect)
{
    const cocos2d::Size size = rect.size;
    const float unit = std::min(size.width / ReferenceWidth, size.height / ReferenceHeight);

    if (sky) {
        sky->layout(rect);
    }
    if (grass) {
        grass->layout(cocos2d::Rect(rect.origin.x, rect.origin.y, size.width, size.height * GrassShare));
    }

    const cocos2d::Vec2 logoOrigin(size.width * 0.5f, size.height * LogoHeightShare);
    const float logoScale = LogoScale * unit;
    const cocos2d::Vec2 bannerCentre(logoOrigin.x, logoOrigin.y + LogoBannerOffset * logoScale);
    if (logo) {
        logo->setPosition(logoOrigin);
        logo->setScale(logoScale);
    }
    if (title) {
        title->setFontStyle(titleFontStyle(TitleSize * unit));
        title->setPosition(bannerCentre);
    }
    if (sparkle) {
        sparkle->setScale(SparkleScale * unit);
        sparkle->setPosition(cocos2d::Vec2(bannerCentre.x + LogoBannerHalfWidth * logoScale,
                                           bannerCentre.y + LogoBannerHalfHeight * logoScale));
    }
    if (version) {
        version->setFontStyle(titleFontStyle(SmallTextSize * unit));
        version->setPosition(cocos2d::Vec2(size.width - TextMargin * unit, TextMargin * unit));
    }
    if (quitHint) {
        quitHint->setFontStyle(titleFontStyle(SmallTextSize * unit));
        quitHint->setPosition(cocos2d::Vec2(TextMargin * unit, TextMargin * unit));
    }
}

glimmerix::ui::Command::Result TitleState::onBackCommand(const std::string&)
{
    if (!onBack) {
        return glimmerix::ui::Command::NotHandled;
    }
    // A copy: the handler may end the scene that holds this state.
    std::function<void()> handler = onBack;
    handler();
    return glimmerix::ui::Command::HandledNoRepeat;
}

TitleState::Result TitleState::onClickInside(glimmerix::ui::PointerEvent&)
{
    playButtonClick();
    return Taken;
}

} // namespace varnholt
