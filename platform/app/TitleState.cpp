/*
 * Builds the title screen, starts its animations and turns its buttons into calls to the owner's
 * handlers. build() loads the images first, makes the widgets with the declarative builder, joins
 * them in one stack of layers and then keeps pointers to the parts that are needed later.
 * onLayout() fits the grass to the screen height before it lays out the whole tree. The close
 * button and the back command both end in leave(), while the language button opens a list on the
 * UI stack that reports to the language handler.
 */
#include "platform/app/TitleState.h"

#include "engine-ext/text/BitmapLabel.h"
#include "engine-ext/text/FontStyle.h"
#include "engine/2d/Sprite.h"
#include "framework/animation/AnimationScript.h"
#include "framework/animation/AnimationScriptCache.h"
#include "framework/format/TextFormatter.h"
#include "framework/l10n/choice/LanguageList.h"
#include "framework/resources/ResourceManager.h"
#include "framework/skeleton/CCSpine.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/app/TitleMenu.h"
#include "platform/device/DeviceInfo.h"
#include "platform/files/FilePath.h"
#include "scenes/audio/AudioController.h"
#include "ui/framework/AreaWidgets.h"
#include "ui/framework/ColorAreaWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/UiManager.h"
#include "ui/framework/UiStack.h"

#include <algorithm>

namespace varnholt {

namespace dk = glimmerix::ui::declarative;
using namespace glimmerix::ui;

namespace {

// The logo's node is drawn at this scale. The banner measures below are in the skeleton's own
// units, so they are multiplied by it wherever they place a widget.
constexpr float LogoScale = 2.2f;
// The logo's banner: its bone sits this far above the skeleton's origin; the banner's half size.
constexpr float LogoBannerOffset = 50.0f;
constexpr float LogoBannerHalfWidth = 100.0f;
constexpr float LogoBannerHalfHeight = 40.0f;
constexpr float TitleSize = 76.0f;
constexpr float SmallTextSize = 22.0f;
constexpr float TextMargin = 16.0f;
constexpr float SparkleScale = 4.0f;
constexpr float MenuGap = 16.0f;
constexpr float MenuBottom = 48.0f;
constexpr const char* FirstSparkleFrame = "sparkle_0.png";

const cocos2d::Color4B SkyColour(120, 171, 219, 255);
const cocos2d::Color4B GrassColour(89, 150, 69, 255);

cocos2d::FontStyle titleFontStyle(float size)
{
    // Rounds to the nearest whole size and never goes below 1: 22.4 gives 22, 22.5 gives 23 and 0
    // gives 1.
    cocos2d::FontStyle style(qvutil::FilePath(TitleState::FontFile, qvutil::Resources),
                             std::max(1, int(size + 0.5f)), true);
    style.color = cocos2d::Color3B(255, 246, 222);
    style.outlineColor = cocos2d::Color3B(34, 40, 66);
    return style;
}

// Centring a widget with a margin on one side moves its centre by half that margin.
Borders offsetBy(float dx, float dy)
{
    // Positive dx moves right through the left margin, positive dy moves up through the bottom
    // margin. offsetBy(0, 110) gives a bottom margin of 220 and so lifts the centre by 110.
    // Negative values go to the opposite side, because a margin here is never below 0.
    return Borders{std::max(0.0f, 2 * dx), std::max(0.0f, -2 * dx), std::max(0.0f, -2 * dy),
                   std::max(0.0f, 2 * dy)};
}

// The sparkle's sheet and script; false when either is missing.
bool loadSparkle()
{
    // The director's reset empties the frame cache, so each title screen loads the sheet anew.
    const qvutil::FilePath sheet(TitleState::SparkleSheet, qvutil::Resources);
    if (!qvutil::loadSpriteSheet(qvutil::SpriteSheetRequest(sheet, nullptr))) {
        return false;
    }
    util::AnimationScript* script = util::AnimationScriptCache::get(TitleState::SparkleScript);
    // build() later uses the script and its first sequence without asking again, so true must
    // vouch for both.
    return script && script->getFirstSequence();
}

} // namespace

TitleState* TitleState::create()
{
    return Widget::create<TitleState>();
}

void TitleState::build()
{
    UiState::build();
    // Set before the version text is built, since that text contains {version}.
    UiManager::getInstance()->getFormatter()->setVariable("version", qvutil::getAppVersion());
    // The result is not needed here: a missing image leaves the menu without that picture, but the
    // screen is still built.
    loadTitleMenuImages();
    const bool withSparkle = loadSparkle();

    dk::WidgetBuilder<ColorAreaWidget> skyArea(dk::backgroundColor = SkyColour);
    dk::WidgetBuilder<ColorAreaWidget> grassArea(dk::backgroundColor = GrassColour);
    // The band has no height of its own yet; onLayout() sets it from the screen's height.
    dk::WidgetBuilder<FrameWidget> grassBand(dk::verticalAlignment = AlignBottom, dk::content = grassArea);
    dk::WidgetBuilder<SpineAnimationWidget> logoWidget(
        dk::spineData = util::ResourceManager::getInstance()->getSkeletonData(LogoSkeleton));
    // Raised by 50 * 2.2 = 110 from the centre, which puts the name on the logo's banner.
    dk::WidgetBuilder<TextWidget> title(dk::horizontalAlignment = AlignCentre,
                                        dk::verticalAlignment = AlignCentre,
                                        dk::margins = offsetBy(0, LogoBannerOffset * LogoScale),
                                        dk::fontStyle = titleFontStyle(TitleSize), dk::text = "{T_APPNAME}");
    // Sits at the banner's upper right corner: 100 * 2.2 = 220 to the right and (50 + 40) * 2.2 =
    // 198 up. Without the sparkle the widget stays in the stack, only with an empty image name.
    dk::WidgetBuilder<ImageWidget> sparkleImage(
        dk::horizontalAlignment = AlignCentre, dk::verticalAlignment = AlignCentre,
        dk::margins =
            offsetBy(LogoBannerHalfWidth * LogoScale, (LogoBannerOffset + LogoBannerHalfHeight) * LogoScale),
        dk::image = withSparkle ? FirstSparkleFrame : "");
    dk::WidgetBuilder<TextWidget> version(
        dk::horizontalAlignment = AlignRight, dk::verticalAlignment = AlignBottom,
        dk::margins = Borders{TextMargin, TextMargin, TextMargin, TextMargin},
        dk::fontStyle = titleFontStyle(SmallTextSize), dk::text = "{T_INFO_VENDOR} - v{version}");
    dk::WidgetBuilder<TextWidget> hint(
        dk::horizontalAlignment = AlignLeft, dk::verticalAlignment = AlignBottom,
        dk::margins = Borders{TextMargin, TextMargin, TextMargin, TextMargin},
        dk::fontStyle = titleFontStyle(SmallTextSize), dk::text = std::string("{") + QuitHintKey + "}");
    // Both handlers capture this state, which is the one that holds the buttons through root.
    auto language = titleButton(LanguageButtonKey, [this]() { openLanguageList(); });
    auto close = titleButton(CloseButtonKey, [this]() { leave(); });
    dk::WidgetBuilder<TitleMenuSelector> menuSelector(
        dk::horizontalAlignment = AlignCentre, dk::verticalAlignment = AlignBottom,
        dk::margins = Borders{0, 0, 0, MenuBottom},
        dk::WidgetBuilder<LinearLayoutWidget>(dk::gap = MenuGap, language, close));

    // Listed from back to front: the grass covers part of the sky, and the menu comes last, above
    // everything else.
    dk::WidgetBuilder<StackLayoutWidget> screen(skyArea, grassBand, logoWidget, title, sparkleImage, version,
                                                hint, menuSelector);

    // The other pointers lead into the tree under root and are valid only as long as it is.
    root = screen.widgetPtr();
    attachChild(root.get(), this);
    sky = skyArea.widgetPtr();
    grass = grassArea.widgetPtr();
    grassFrame = grassBand.widgetPtr();
    logo = logoWidget.widgetPtr();
    titleText = title.widgetPtr();
    versionText = version.widgetPtr();
    quitHint = hint.widgetPtr();
    menu = menuSelector.widgetPtr();
    languageButton = language.widgetPtr();
    closeButton = close.widgetPtr();

    // getLogo() reads the logo pointer, so this has to follow the assignments above. "start" plays
    // once, and "idle" is queued to follow it without a delay.
    if (spine::CCSpineSkeletonNode* node = getLogo()) {
        node->setScale(LogoScale);
        node->playAnimation("start", false);
        node->queueAnimation("idle", 0.0f);
    }
    if (withSparkle) {
        // Scale and animation go to the sprite inside the widget, so the layout's own margins are
        // not involved.
        sparkle = sparkleImage.widgetPtr()->getSprite();
        sparkle->setScale(SparkleScale);
        sparkle->runAction(
            util::AnimationScriptCache::get(SparkleScript)->getFirstSequence()->createRunner(true));
    }
}

cocos2d::BitmapLabel* TitleState::getTitleLabel() const
{
    return titleText ? titleText->getLabel() : nullptr;
}

cocos2d::BitmapLabel* TitleState::getVersionLabel() const
{
    return versionText ? versionText->getLabel() : nullptr;
}

cocos2d::BitmapLabel* TitleState::getQuitHint() const
{
    return quitHint ? quitHint->getLabel() : nullptr;
}

spine::CCSpineSkeletonNode* TitleState::getLogo() const
{
    // The cast is unchecked and relies on build() storing a SpineAnimationWidget here; keep the
    // two in step.
    auto* widget = static_cast<SpineAnimationWidget*>(logo);
    return widget ? widget->getNode() : nullptr;
}

void TitleState::onLayout(const cocos2d::Rect& rect)
{
    if (grassFrame) {
        // Must come before the measuring below, which would otherwise use the band height of the
        // previous layout. The width of 0 sets no minimum.
        grassFrame->setMinSize(0.0f, rect.size.height * GrassShare);
    }
    if (root) {
        root->measure(rect.size.width, rect.size.height);
        root->layout(rect);
    }
}

Widget* TitleState::findEntryFocus(int direction)
{
    // As in the language list, the root stands for its buttons, and null says that none can take
    // focus.
    return root && root->canTakeFocus(direction) ? root.get() : nullptr;
}

void TitleState::openLanguageList()
{
    UiStack* stack = getStack();
    if (!stack) {
        return;
    }
    // The list's lambda holds a copy of the handler and not this state, because choosing a
    // language replaces the scene that the state belongs to.
    std::function<void(const qvutil::Locale&)> chosen = onLanguageChosen;
    if (LanguageListState* list = LanguageListState::create(
            [chosen](const qvutil::Locale& locale) {
                if (chosen) {
                    chosen(locale);
                }
            },
            game::getSelectedLocale())) {
        stack->push(list);
        list->focusCurrentEntry();
    }
}

void TitleState::leave()
{
    // Without a handler, the close button does nothing.
    if (!onBack) {
        return;
    }
    // A copy: the handler may end the scene that holds this state.
    std::function<void()> handler = onBack;
    handler();
}

glimmerix::ui::Command::Result TitleState::onBackCommand(const std::string&)
{
    // leave() makes the same test, but the result depends on it here: with no handler, the command
    // is reported as not handled and not silently swallowed.
    if (!onBack) {
        return glimmerix::ui::Command::NotHandled;
    }
    leave();
    return glimmerix::ui::Command::HandledNoRepeat;
}

TitleState::Result TitleState::onClickInside(glimmerix::ui::PointerEvent&)
{
    // A click that arrives here gives the click sound and counts as taken, even though it triggers
    // no action.
    audio::AudioController::getInstance().playSound(ClickSound);
    return Taken;
}

} // namespace varnholt
