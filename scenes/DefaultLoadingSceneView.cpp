/*
 * Draws the loading screen from two kinds of parts: plain engine nodes for the picture, bars and
 * ornaments, and a widget column at the bottom with the tip, the progress bar and the continue
 * prompt. build() creates both kinds, and onLayout() gives them sizes and positions whenever the
 * view's rectangle is set. While loading runs, setProgress() moves the bar and the tab commands
 * page through the tips. onLoadingFinished() then fades the bar out and starts the prompts
 * pulsing, after which input reaches continueLoading() and the callback. The plain nodes are
 * retained in a list that the destructor releases.
 */
#include "scenes/DefaultLoadingSceneView.h"

#include "audio/AudioController.h"
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/core/StringUtils.h"
#include "framework/l10n/Localization.h"
#include "game/drawables/DrawableFrames.h"
#include "game/instance/Theme.h"
#include "platform/util/Random.h"
#include "ui/framework/AnimatedFrameWidget.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/FrameWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/framework/LinearLayoutWidget.h"
#include "ui/framework/PropertyKeys.h"
#include "ui/framework/StackLayoutWidget.h"
#include "ui/framework/TextWidget.h"
#include "ui/framework/WidgetBuilder.h"
#include "ui/toolkit/ControlModeWidgets.h"
#include "ui/toolkit/ProgressBarWidget.h"
#include "ui/toolkit/TextStyles.h"

#include <algorithm>
#include <cstdio>

namespace vhui {

namespace dk = glimmerix::ui::declarative;
namespace vk = vhui::declarative;
using namespace glimmerix::ui;

namespace {

// Style numbers handed to TextStyles::getStyle(): the tip line uses the first, the prompts and the
// tip button labels the second.
constexpr int TipStyle = 0;
constexpr int PromptStyle = 1;
constexpr const char* ClickSound = "sfx_ui_button_click";
constexpr const char* FinishedSound = "sfx_ui_loadingscreen_finished";

// One cycle lasts 2.4 seconds: one second to about half opacity, a pause of 0.4, one second back
// to full. FadeTo starts from the node's current opacity, so on a prompt that begins at 0 the
// first cycle rises from 0 to 127 and then to 255, and later cycles swing between 255 and 127.
cocos2d::FiniteTimeAction* promptPulse()
{
    return cocos2d::Sequence::create(
        cocos2d::EaseSineOut::create(cocos2d::FadeTo::create(1.0f, 127)), cocos2d::DelayTime::create(0.4f),
        cocos2d::EaseSineIn::create(cocos2d::FadeTo::create(1.0f, 255)), nullptr);
}

// The key goes to the widget wrapped in braces, for example "{T_MENU_ACTIONS_CONTINUE}", so
// callers pass it bare.
dk::WidgetBuilder<TextWidget> text(const std::string& key, int style)
{
    return dk::WidgetBuilder<TextWidget>(dk::fontStyle = TextStyles::getInstance()->getStyle(style),
                                         dk::verticalAlignment = AlignCentre, dk::text = "{" + key + "}");
}

// An animated frame whose content starts transparent.
dk::WidgetBuilder<AnimatedFrameWidget> hiddenFrame(Widget* content, int horizontal = AlignCentre)
{
    dk::WidgetBuilder<AnimatedFrameWidget> frame(dk::horizontalAlignment = horizontal,
                                                 dk::verticalAlignment = AlignCentre, dk::content = content);
    // Zero opacity is used rather than setVisible(false) because promptPulse() changes opacity
    // alone and could not bring back an invisible node.
    if (frame.widgetPtr() && frame.widgetPtr()->getInnerNode()) {
        frame.widgetPtr()->getInnerNode()->setOpacity(0);
    }
    return frame;
}

} // namespace

DefaultLoadingSceneView* DefaultLoadingSceneView::create(const game::Theme* theme)
{
    return Widget::create<DefaultLoadingSceneView>(theme);
}

DefaultLoadingSceneView::~DefaultLoadingSceneView()
{
    // The picture shows only while loading: the cache lets it go with the last sprite drawing it,
    // rather than holding its pixels through the scene that follows.
    cocos2d::Director* director = cocos2d::Director::peekInstance();
    // With no director or no cache the texture step is skipped, but the nodes below are still
    // released.
    cocos2d::TextureCache* cache = director ? director->getTextureCache() : nullptr;
    // This must come before the release loop: the reference held in nodes keeps background valid,
    // and afterwards the pointer may dangle.
    if (cache && background && background->getTexture()) {
        cache->removeTexture(background->getTexture());
    }
    // Balances the one retain that addFrameSprite() or the keep helper in build() made for each
    // node in the list.
    for (cocos2d::Node* node : nodes) {
        node->release();
    }
}

// A null theme gives an empty id, which like any id other than the two seasonal ones falls through
// to the standard picture.
std::string DefaultLoadingSceneView::getBackgroundImage(const game::Theme* theme)
{
    const std::string id = theme ? theme->getId() : std::string();
    if (id == "summer") {
        return "images/menu/vh7_summer_loading.png";
    }
    if (id == "winter") {
        return "images/menu/vh7_winter_loading.png";
    }
    return "images/menu/loadingscreen_bg.png";
}

// Adds a sprite whose position means its lower left corner, and retains it so that the member
// pointer outlives a removal from the parent. A frame missing from the cache gives an empty sprite
// instead of null, so the layout goes on without that picture. Callers still have to check for
// null, as creating the sprite can itself fail.
cocos2d::Sprite* DefaultLoadingSceneView::addFrameSprite(const std::string& frame, int z, bool flipX,
                                                         bool flipY)
{
    cocos2d::Sprite* sprite = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)
                                  ? cocos2d::Sprite::createWithSpriteFrameName(frame)
                                  : cocos2d::Sprite::create();
    if (!sprite) {
        return nullptr;
    }
    sprite->retain();
    nodes.push_back(sprite);
    sprite->setAnchorPoint(cocos2d::Vec2::ZERO);
    sprite->setFlippedX(flipX);
    sprite->setFlippedY(flipY);
    addChild(sprite, z);
    return sprite;
}

void DefaultLoadingSceneView::build()
{
    LoadingSceneView::build();
    // Does for ready-made nodes what addFrameSprite() does for sprites. A null node is skipped, so
    // a failed create leaves a null member, which onLayout() checks for. The z values stack the
    // screen: picture at -1, bars at 0, gradients, lines and ornaments at 1, logo and widget
    // column at 2, save indicator at 3.
    auto keep = [this](cocos2d::Node* node, int z) {
        if (node) {
            node->retain();
            nodes.push_back(node);
            addChild(node, z);
        }
    };

    background = cocos2d::Sprite::create(getBackgroundImage(theme));
    if (background) {
        background->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    }
    keep(background, -1);
    // The bars start with no width and the separators with no line, because the window size is
    // known only in onLayout().
    topBar = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255), 0, TopBarHeight);
    keep(topBar, 0);
    // The direction points down, so the shade is darkest at the bar's edge and fades out below it;
    // the bottom gradient uses the opposite direction to fade upwards.
    topGradient = cocos2d::LayerGradient::create(cocos2d::Color4B(0, 0, 0, 127), cocos2d::Color4B(0, 0, 0, 0),
                                                 cocos2d::Vec2(0, -1));
    keep(topGradient, 1);
    topSeparator = cocos2d::DrawNode::create(2.0f);
    keep(topSeparator, 1);
    // One corner picture serves all four corners: flipped vertically for the top pair, and
    // horizontally for the right-hand ones.
    topOrnaments[0] = addFrameSprite("loadingscreen_ornament_01.png", 1, false, true);
    topOrnaments[1] = addFrameSprite("loadingscreen_ornament_01.png", 1, true, true);
    logo = addFrameSprite("menu_vh_logo.png", 2, false, false);
    if (logo) {
        logo->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    }
    bottomBar = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255), 0, BottomBarMinimumHeight);
    keep(bottomBar, 0);
    bottomGradient = cocos2d::LayerGradient::create(cocos2d::Color4B(0, 0, 0, 127),
                                                    cocos2d::Color4B(0, 0, 0, 0), cocos2d::Vec2(0, 1));
    keep(bottomGradient, 1);
    bottomSeparator = cocos2d::DrawNode::create(2.0f);
    keep(bottomSeparator, 1);
    bottomOrnaments[0] = addFrameSprite("loadingscreen_ornament_01.png", 1, false, false);
    bottomOrnaments[1] = addFrameSprite("loadingscreen_ornament_01.png", 1, true, false);
    bottomOrnaments[2] = addFrameSprite("loadingscreen_ornament_02.png", 1, false, false);
    bottomOrnaments[3] = addFrameSprite("loadingscreen_ornament_02.png", 1, true, false);
    // With a zero anchor, the positions set in onLayout() are the lower left corners of these
    // layers.
    for (cocos2d::Node* node :
         {static_cast<cocos2d::Node*>(topBar), static_cast<cocos2d::Node*>(topGradient),
          static_cast<cocos2d::Node*>(bottomBar), static_cast<cocos2d::Node*>(bottomGradient)}) {
        if (node) {
            node->setAnchorPoint(cocos2d::Vec2::ZERO);
        }
    }

    // The tips, the progress bar and the continue prompt.
    dk::WidgetBuilder<TextAreaWidget> tip(
        dk::textAlignment = AlignCentre, dk::horizontalAlignment = AlignCentre,
        dk::verticalAlignment = AlignCentre, dk::fontStyle = TextStyles::getInstance()->getStyle(TipStyle),
        dk::text = "");
    // The minimum height keeps a short tip from shrinking the column, whose height decides that of
    // the bottom bar in onLayout().
    dk::WidgetBuilder<FrameWidget> tipFrame(dk::size = cocos2d::Size(960, 0),
                                            dk::minSize = cocos2d::Size(960, 100), tip);
    dk::WidgetBuilder<ProgressBarWidget> bar(
        dk::progress = 0.0f, dk::foregroundColor = cocos2d::Color4B(255, 255, 255, 255),
        dk::horizontalAlignment = AlignFill, dk::verticalAlignment = AlignCentre);
    if (ProgressBarWidget* made = bar.widgetPtr()) {
        made->setBarHeight(24.0f);
        made->setBarImage("loadingscreen_loading_bar.png", 1.0f, 2.0f);
        // If this frame is not in the cache, the bar keeps the background it already has.
        if (cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                "loadingscreen_loading_bar_bg.png")) {
            if (made->getBackground()) {
                made->getBackground()->setSpriteFrame(frame);
            }
        }
    }
    // The outer animated frame is what onLoadingFinished() fades; the inner one gives the bar,
    // which fills its width, at least 800 units to fill.
    dk::WidgetBuilder<AnimatedFrameWidget> barFrame(
        dk::WidgetBuilder<FrameWidget>(dk::minSize = cocos2d::Size(800, 0), bar));

    dk::WidgetBuilder<LinearLayoutWidget> controllerPrompt(
        dk::orientation = 1, dk::horizontalAlignment = AlignCentre,
        dk::childHorizontalAlignment = AlignCentre, dk::childVerticalAlignment = AlignCentre, dk::gap = 5.0f,
        dk::WidgetBuilder<ControllerDependendImageWidget>(dk::image = "controller_button_command_action.png",
                                                          dk::margins = Borders{0, 0, 2, 0}),
        text("T_MENU_ACTIONS_CONTINUE", PromptStyle));
    dk::WidgetBuilder<LinearLayoutWidget> touchPrompt(dk::horizontalAlignment = AlignCentre,
                                                      dk::verticalAlignment = AlignCentre,
                                                      text("T_MAIN_MENU_TOUCH_TO_CONTINUE", PromptStyle));
    dk::WidgetBuilder<LinearLayoutWidget> mousePrompt(dk::horizontalAlignment = AlignCentre,
                                                      dk::verticalAlignment = AlignCentre,
                                                      text("T_AUTOSAVE_DISCLAIMER_CONTINUE", PromptStyle));
    // One prompt for each input mode. onLoadingFinished() starts all three, so a player who
    // changes device afterwards finds the other prompt already pulsing.
    auto controllerFrame = hiddenFrame(controllerPrompt);
    auto touchFrame = hiddenFrame(touchPrompt);
    auto mouseFrame = hiddenFrame(mousePrompt);
    dk::WidgetBuilder<ControlModeDependendWidget> prompt(vk::controllerWidget = controllerFrame.widgetPtr(),
                                                         vk::touchWidget = touchFrame.widgetPtr(),
                                                         vk::mouseKeyboardWidget = mouseFrame.widgetPtr());
    // The bar and the prompt share one stack, since the bar fades out just as the prompt fades in.
    dk::WidgetBuilder<StackLayoutWidget> centre(dk::margins = Borders{40, 40, 0, 0}, barFrame, prompt);

    // Builds one tip button. The sign of step chooses both the paging direction and the order in
    // the row: a negative step puts the glyph before the label, a positive one after it, so the
    // glyph faces the outer edge on either side. The controller slot alone is filled, which ties
    // the button to gamepad mode.
    auto tipButton = [this](int step, const char* glyph, const char* key, int side) {
        dk::WidgetBuilder<LinearLayoutWidget> row(dk::orientation = 1,
                                                  dk::childVerticalAlignment = AlignCentre, dk::gap = 5.0f);
        dk::WidgetBuilder<ControllerDependendImageWidget> image(dk::image = glyph);
        auto label = text(key, PromptStyle);
        if (step < 0) {
            row.apply(image, label);
        } else {
            row.apply(label, image);
        }
        dk::WidgetBuilder<ClickableWidget> clickable(
            dk::verticalAlignment = AlignCentre, dk::onAction = [this, step]() { showTip(step); }, row);
        dk::WidgetBuilder<AnimatedFrameWidget> frame(dk::horizontalAlignment = side,
                                                     dk::verticalAlignment = AlignCentre, clickable);
        return dk::WidgetBuilder<ControlModeDependendWidget>(vk::controllerWidget = frame.widgetPtr());
    };
    auto previous = tipButton(-1, "controller_button_lb.png", "T_MENU_ACTIONS_LAST_TIP", AlignLeft);
    auto next = tipButton(+1, "controller_button_rb.png", "T_MENU_ACTIONS_NEXT_TIP", AlignRight);
    // Both sides as wide as the wider tip button (hidden without a gamepad, yet measured), so that
    // the bar and the prompt between them stand on the window's middle.
    const auto widthOf = [](Widget* side) { return side ? side->measure(10000.0f, 10000.0f).width : 0.0f; };
    // The bounds of 10000 are large enough for each button to report its natural width, and a
    // missing one counts as 0. If the buttons measure 180 and 140, both side frames get a minimum
    // of 180.
    const float sideWidth = std::max(widthOf(previous.widgetPtr()), widthOf(next.widgetPtr()));
    dk::WidgetBuilder<FrameWidget> left(dk::minSize = cocos2d::Size(sideWidth, 0.0f), previous);
    dk::WidgetBuilder<FrameWidget> right(dk::minSize = cocos2d::Size(sideWidth, 0.0f), next);
    // The right frame can be wider than its button, and this alignment keeps the button at the
    // outer edge.
    if (next.widgetPtr()) {
        next.widgetPtr()->setHorizontalAlignment(AlignRight);
    }
    dk::WidgetBuilder<BorderLayoutWidget> tipRow(dk::horizontalAlignment = AlignFill,
                                                 dk::left = left.widgetPtr(), dk::center = centre.widgetPtr(),
                                                 dk::right = right.widgetPtr());
    dk::WidgetBuilder<LinearLayoutWidget> column(
        dk::horizontalAlignment = AlignFill, dk::verticalAlignment = AlignFill,
        dk::childHorizontalAlignment = AlignCentre, dk::childVerticalAlignment = AlignCentre, dk::gap = 12.0f,
        tipFrame, tipRow);

    // The builders end with this method, so these members are how the layout, progress, tip and
    // finish steps reach the widgets later.
    bottomColumn = column.get();
    progressFrame = barFrame.get();
    progressBar = bar.get();
    tipText = tip.get();
    prompts = {controllerFrame.widgetPtr(), touchFrame.widgetPtr(), mouseFrame.widgetPtr()};
    if (bottomColumn) {
        attachChild(bottomColumn.get(), this);
        bottomColumn->setLocalZOrder(2);
    }

    saveIndicator = addFrameSprite("save_indicator.0.png", 3, false, false);
    if (saveIndicator) {
        // Without an animation the indicator simply stays on its first frame.
        if (cocos2d::Action* spin = game::drawables::createFrameAnimation("save_indicator", true, 0.15f)) {
            saveIndicator->runAction(spin);
        }
    }
    if (tipText) {
        // The first call picks a random tip and ignores the step.
        tipText->setText(getTip(0));
    }
}

// The view takes all the space it is offered, with a negative limit counting as zero.
cocos2d::Size DefaultLoadingSceneView::computeSize(float maxWidth, float maxHeight)
{
    return cocos2d::Size(std::max(0.0f, maxWidth), std::max(0.0f, maxHeight));
}

// Places everything relative to the view's own lower left corner, so the rectangle's origin is not
// used. The column is measured first because its height fixes the top of the bottom bar, and the
// lower gradient, line and ornaments all hang on that value. Missing nodes are skipped one by one.
void DefaultLoadingSceneView::onLayout(const cocos2d::Rect& rect)
{
    const float w = rect.size.width;
    const float h = rect.size.height;
    const float t = TopBarHeight;
    cocos2d::Size column;
    if (bottomColumn) {
        column = bottomColumn->measure(w, h);
    }
    // The extra 20 is the gap under the column, which is laid out at y = 20. A column 190 high
    // asks for a bar of 210, unless the minimum height is larger.
    const float b = std::max(BottomBarMinimumHeight, column.height + 20.0f);
    if (bottomColumn) {
        bottomColumn->layout(cocos2d::Rect(w / 2 - column.width / 2, 20.0f, column.width, column.height));
    }
    // The larger of the two ratios makes the picture cover the window, cropping rather than
    // leaving borders. A 1000 by 750 picture in a 1600 by 900 window has ratios 1.2 and 1.6; at
    // 1.6 it becomes 1600 by 1200 and loses 150 at the top and the bottom. The size check also
    // prevents a division by zero for an empty picture.
    if (background && background->getContentSize().width > 0 && background->getContentSize().height > 0) {
        background->setPosition(w / 2, h / 2);
        background->setScale(
            std::max(h / background->getContentSize().height, w / background->getContentSize().width));
    }
    if (topBar) {
        topBar->setPosition(0, h - t);
        topBar->setContentSize(cocos2d::Size(w, t));
    }
    if (topGradient) {
        topGradient->setPosition(0, h - t - 50);
        topGradient->setContentSize(cocos2d::Size(w, 50));
    }
    if (topSeparator) {
        // A draw node accumulates what is drawn into it, so without clearing, the line of the
        // former size would remain after a resize.
        topSeparator->clear();
        topSeparator->drawSegment(cocos2d::Vec2(0, h - t), cocos2d::Vec2(w, h - t), 1.0f,
                                  cocos2d::Color4F(1, 1, 1, 1));
    }
    if (topOrnaments[0]) {
        topOrnaments[0]->setPosition(0, h - t - 1);
    }
    if (topOrnaments[1]) {
        topOrnaments[1]->setPosition(w - topOrnaments[1]->getContentSize().width, h - t - 1);
    }
    if (logo) {
        logo->setPosition(w / 2, h - t);
    }
    if (bottomBar) {
        bottomBar->setPosition(0, 0);
        bottomBar->setContentSize(cocos2d::Size(w, b));
    }
    if (bottomGradient) {
        bottomGradient->setPosition(0, b);
        bottomGradient->setContentSize(cocos2d::Size(w, 50));
    }
    if (bottomSeparator) {
        bottomSeparator->clear();
        bottomSeparator->drawSegment(cocos2d::Vec2(0, b), cocos2d::Vec2(w, b), 1.0f,
                                     cocos2d::Color4F(1, 1, 1, 1));
    }
    const float xs[4] = {0.0f, w, w / 2, w / 2};
    for (int i = 0; i < 4; ++i) {
        if (cocos2d::Sprite* ornament = bottomOrnaments[i]) {
            const cocos2d::Size size = ornament->getContentSize();
            // The first two ornaments sit in the corners and the last two meet at the middle. With
            // a width of 1600 and ornaments 200 wide, x is 0, 1400, 600 and 800.
            const float x = i == 0 ? 0.0f : i == 1 ? w - size.width : i == 2 ? w / 2 - size.width : xs[i];
            ornament->setPosition(x, b - size.height);
        }
    }
    if (saveIndicator) {
        saveIndicator->setPosition(w - saveIndicator->getContentSize().width - 40, 60);
    }
}

void DefaultLoadingSceneView::setProgress(float value)
{
    // An unchanged value is dropped, so callers may report progress as often as they like without
    // touching the widget.
    if (progressBar && progressBar->getProgress() != value) {
        progressBar->setProgress(value);
    }
}

// Tries the numbers 001 to 999 and skips gaps instead of stopping at the first, so tips may be
// numbered with holes. For each number the mouse-specific text wins over the plain one, and at
// most one of them is added.
void DefaultLoadingSceneView::loadTips()
{
    char digits[8];
    for (int n = 1; n <= 999; ++n) {
        std::snprintf(digits, sizeof(digits), "%03d", n);
        const std::string key = std::string(TipPrefix) + digits;
        const std::string mouseKey = key + "_" + qvutil::toUpper("mouse");
        if (qvutil::Localization::hasText(mouseKey)) {
            tips.push_back(qvutil::Localization::getTextRef(mouseKey));
        } else if (qvutil::Localization::hasText(key)) {
            tips.push_back(qvutil::Localization::getTextRef(key));
        }
    }
}

std::string DefaultLoadingSceneView::getTip(int step)
{
    // Tips are loaded on first use. If there are none, the result is an empty string and tipIndex
    // keeps its starting value.
    if (tips.empty()) {
        loadTips();
    }
    if (tips.empty()) {
        return {};
    }
    const int count = int(tips.size());
    if (tipIndex == -1) {
        // Scales a 32-bit draw to 0..count-1 by multiplying and keeping the upper half. With 10
        // tips, a draw of 2147483648 gives 5 and the largest draw gives 9. The product needs 64
        // bits, as it would overflow 32.
        const std::uint64_t draw = qvutil::globalRandom.nextUInt32();
        tipIndex = int((draw * std::uint64_t(count)) >> 32);
    } else {
        // Adding count first keeps the sum from going negative, since % in C++ keeps the sign.
        // With 10 tips, stepping back from 0 gives (0 + 10 - 1) % 10 = 9, and stepping on from 9
        // gives 20 % 10 = 0.
        tipIndex = (tipIndex + count + step) % count;
    }
    return tips[size_t(tipIndex)];
}

void DefaultLoadingSceneView::showTip(int step)
{
    const std::string tip = getTip(step);
    if (tipText) {
        tipText->setText(tip);
    }
}

Command::Result DefaultLoadingSceneView::continueLoading()
{
    // Until loading has finished the input is reported as not handled, with no sound.
    if (!loadingFinished) {
        return Command::NotHandled;
    }
    audio::AudioController::getInstance().playSound(ClickSound);
    if (!continueCallback) {
        return Command::NotHandled;
    }
    // Keep the callback last: no member is read after it, and it may end the loading scene.
    continueCallback();
    return Command::HandledNoRepeat;
}

// Tips can be paged both during and after loading. In desktop mode any other command continues
// once loading has finished; in the other modes that is left to onActionCommand().
Command::Result DefaultLoadingSceneView::handleCommand(const std::string& command, Event&)
{
    if (command == "tab.previous") {
        showTip(-1);
        return Command::HandledNoRepeat;
    }
    if (command == "tab.next") {
        showTip(+1);
        return Command::HandledNoRepeat;
    }
    if (VHControllerManager::getInstance()->getControlMode() == VHControllerManager::ModeDesktop &&
        loadingFinished) {
        return continueLoading();
    }
    return Command::NotHandled;
}

Command::Result DefaultLoadingSceneView::onActionCommand(const std::string&)
{
    return continueLoading();
}

void DefaultLoadingSceneView::onLoadingFinished(bool)
{
    audio::AudioController::getInstance().playSound(FinishedSound);
    if (progressFrame) {
        progressFrame->setAnimation(cocos2d::EaseSineOut::create(cocos2d::FadeOut::create(0.4f)));
    }
    for (AnimatedFrameWidget* prompt : prompts) {
        if (prompt) {
            // Each prompt gets an action of its own, because an action object drives one target at
            // a time.
            prompt->setRepeatingAnimation(promptPulse());
        }
    }
    if (saveIndicator) {
        // Stopping the actions ends the frame animation, which would otherwise go on changing
        // frames on a hidden sprite.
        saveIndicator->stopAllActions();
        saveIndicator->setVisible(false);
    }
}

} // namespace vhui
