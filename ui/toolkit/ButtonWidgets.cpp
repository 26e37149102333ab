/*
 * Implements the push button with its sounds and glowing selector, and two composite buttons that
 * place it under a content area. State changes fade the selector in or out and start or stop the
 * per-frame update, which feeds the selector shader its progress; enabling and disabling recolours
 * the parts and adds or removes the select action. Presses through that action go to the base
 * button first, and its result picks the sound. The composites hold a decoration and an inner
 * button, pass their properties on to the button, and stack the content above it.
 */
#include "ui/toolkit/ButtonWidgets.h"

#include "audio/AudioController.h"
#include "engine-ext/sprites/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/gl/GLProgramState.h"
#include "ui/framework/BorderLayoutWidget.h"
#include "ui/framework/ImageWidget.h"
#include "ui/toolkit/DividerWidgets.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SelectorShaderManager.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitImages.h"

#include <algorithm>
#include <cmath>

namespace vhui {

using namespace glimmerix::ui;

namespace {

constexpr float ButtonFadeTime = 0.2f;
constexpr float SelectorInset = 4.0f;
constexpr float LabelInset = 4.0f;
// What a disabled button's plate and icon are multiplied by.
const cocos2d::Color3B DisabledGrey(110, 110, 110);

} // namespace

// --- UiButtonWidget ---

UiButtonWidget::~UiButtonWidget()
{
    // Copies of the action (a hint bar's) must not call into a button that is gone.
    if (selectAction) {
        // The handler set in build captures a bare pointer to this button, so it has to be
        // replaced before the object goes.
        selectAction.setHandler(Action::Handler());
    }
    if (background) {
        background->release();
    }
    if (selector) {
        // The fade-out sequence ends in a callback that captures this button. Stopping it here
        // keeps that callback from running later if someone else still holds the selector.
        selector->stopAllActions();
        selector->release();
    }
    if (shaderState) {
        shaderState->release();
    }
}

void UiButtonWidget::build()
{
    ButtonWidget::build();
    background = createNinePatch(BackgroundImage);
    if (background) {
        // Each retain in this method is matched by a release in the destructor, so the raw
        // pointers stay valid even if a node is removed from its parent.
        background->retain();
        background->setAnchorPoint(cocos2d::Vec2::ZERO);
    }
    selector = createNinePatch(SelectorImage);
    if (selector) {
        selector->retain();
        selector->setColor(TextStyles::getInstance()->getColor(36));
        selector->setAnchorPoint(cocos2d::Vec2::ZERO);
        selector->setVisible(false);
    }
    shaderState = SelectorShaderManager::getInstance()->createProgramState();
    if (shaderState) {
        shaderState->retain();
        shaderState->setUniformFloat("u_fade_start", 1.0f);
        if (selector) {
            // The selector draws with this very state object, so uniforms set later on shaderState
            // reach it without further calls.
            selector->setGLProgramState(shaderState);
        }
    }
    if (background) {
        // The negative orders put the plate lowest and the selector between it and children at the
        // default order 0, such as the label.
        addChild(background, -2);
    }
    if (selector) {
        addChild(selector, -1);
    }

    label = vhui::makeWidget<IconWithTextWidget>();
    label->setMargins(8.0f, 8.0f, 0.0f, 0.0f);
    label->setHorizontalAlignment(AlignCentre);
    label->setVerticalAlignment(AlignCentre);
    label->setFontStyle(TextStyles::getInstance()->getStyle(EnabledTextStyle));
    setContent(label);

    onStateChanged(StateNormal);

    selectAction = Action(Command::Action);
    selectAction.setText(SelectText);
    selectAction.setHandler([this](Event&) { return press(); });
    addAction(selectAction);
}

Command::Result UiButtonWidget::press()
{
    // The action's handler may drop the last outside reference to the button, for example by
    // closing its page. This reference keeps the object alive until the sound has been chosen and
    // the method returns.
    RefPtr<Widget> hold(this);
    const Command::Result result = ButtonWidget::onActionCommand(Command::Action);
    if (result == Command::Handled || result == Command::HandledNoRepeat) {
        audio::AudioController::getInstance().playSound(PressSound);
    } else if (result == Command::Refused) {
        audio::AudioController::getInstance().playSound(BlockedSound);
    }
    return result;
}

// The 8 is LabelInset on both sides, taken off the limits before the content is measured and added
// back afterwards. A content of 100 by 30 gives a button of 108 by 38, and onLayout then hands the
// content 100 by 30 again. The two places must change together.
cocos2d::Size UiButtonWidget::computeSize(float maxWidth, float maxHeight)
{
    const cocos2d::Size content = ContentWidget::computeSize(maxWidth - 8.0f, maxHeight - 8.0f);
    return cocos2d::Size(content.width + 8.0f, content.height + 8.0f);
}

void UiButtonWidget::onLayout(const cocos2d::Rect& rect)
{
    if (background) {
        background->setPosition(rect.origin);
        background->setContentSize(rect.size);
    }
    // The clamps matter for rectangles narrower or lower than both insets together: a width of 6
    // would give 6 - 8 = -2 and becomes 0.
    const cocos2d::Rect selectorRect(rect.origin.x + SelectorInset, rect.origin.y + SelectorInset,
                                     std::max(0.0f, rect.size.width - 2 * SelectorInset),
                                     std::max(0.0f, rect.size.height - 2 * SelectorInset));
    if (selector) {
        selector->setPosition(selectorRect.origin);
        selector->setContentSize(selectorRect.size);
        // The shader gets the same rectangle as the node, so this has to be repeated at every
        // layout. It is given in the space of the selector's parent, where the node's position is
        // also measured.
        setSelectorBounds(shaderState, selector->getParent() ? selector->getParent() : this, selectorRect);
    }
    ContentWidget::onLayout(cocos2d::Rect(rect.origin.x + LabelInset, rect.origin.y + LabelInset,
                                          std::max(0.0f, rect.size.width - 2 * LabelInset),
                                          std::max(0.0f, rect.size.height - 2 * LabelInset)));
}

void UiButtonWidget::setPower(float value)
{
    power = value;
    if (shaderState) {
        shaderState->setUniformFloat("u_power", value);
    }
}

// Asks the scheduler instead of keeping a flag. The answer therefore stays true during a fade-out,
// until the last step of that sequence unschedules the update.
bool UiButtonWidget::isAnimating() const
{
    return getScheduler() && getScheduler()->isUpdateScheduled(this);
}

void UiButtonWidget::onStateChanged(int state)
{
    const bool shown = state == StateHovered || state == StateFocused || state == 3;
    if (selector) {
        // Whatever fade is running has to go first. A fade-out left over from the previous state
        // would otherwise hide the selector and stop the update after the button had been hovered
        // or focused again.
        selector->stopAllActions();
    }
    if (shown) {
        if (selector) {
            // The selector is invisible after build and after a finished fade-out, so it must be
            // shown before its opacity can rise.
            selector->runAction(cocos2d::Sequence::createWithTwoActions(
                cocos2d::Show::create(), cocos2d::FadeIn::create(ButtonFadeTime)));
        }
        // Of the shown states only hover gets the weaker glow; the others share the focus value.
        setPower(state == StateHovered ? HoverPower : FocusPower);
        scheduleUpdate();
        return;
    }
    // With no selector there is no fade to wait for, so the update stops at once.
    if (!selector) {
        unscheduleUpdate();
        return;
    }
    // The update is stopped last, so the glow keeps moving for the 0.2 seconds in which the
    // selector is still fading.
    selector->runAction(
        cocos2d::Sequence::create(cocos2d::FadeOut::create(ButtonFadeTime), cocos2d::Hide::create(),
                                  cocos2d::CallFunc::create([this]() { unscheduleUpdate(); }), nullptr));
}

// Advances the shader through one cycle of 10 seconds. The remainder is kept on wrapping, so the
// motion does not jump: 9.99 plus a frame of 0.03 gives 10.02, which becomes 0.02 and a progress
// of 0.002.
void UiButtonWidget::update(float dt)
{
    ButtonWidget::update(dt);
    animationTime += dt;
    if (animationTime > Cycle) {
        animationTime -= Cycle;
    }
    if (shaderState) {
        shaderState->setUniformFloat("u_progress", animationTime / Cycle);
    }
}

void UiButtonWidget::onEnabledChanged(bool enabled)
{
    TextStyles* styles = TextStyles::getInstance();
    if (selector) {
        selector->setColor(enabled ? styles->getColor(32) : styles->getColor(35));
    }
    // The plate and the icon dim as the words grey, so that the whole button reads as unavailable.
    if (background) {
        background->setColor(enabled ? cocos2d::Color3B::WHITE : DisabledGrey);
        background->setOpacity(enabled ? 255 : DisabledOpacity);
    }
    if (label) {
        const cocos2d::FontStyle& style = styles->getStyle(enabled ? EnabledTextStyle : DisabledTextStyle);
        // The style is only set when it differs, so repeated calls, such as the one made for a
        // late icon, leave the label's text alone.
        if (!(label->getFontStyle() == style)) {
            label->setFontStyle(style);
        }
        if (cocos2d::Sprite* icon = label->getIconSprite()) {
            icon->setColor(enabled ? styles->getColor(3) : DisabledGrey);
            icon->setOpacity(enabled ? 255 : DisabledOpacity);
        }
    }
    if (enabled) {
        addAction(selectAction);
    } else {
        removeAction(selectAction);
    }
}

void UiButtonWidget::onPropertyChanged(IIconProperty*, const std::string* value)
{
    if (label) {
        label->setIcon(*value);
        if (!isEnabled()) {
            // An icon that comes after the button was disabled looks disabled too.
            onEnabledChanged(false);
        }
    }
}

void UiButtonWidget::onPropertyChanged(ITextProperty*, const std::string* value)
{
    if (label) {
        label->setText(*value);
    }
}

void UiButtonWidget::onPropertyChanged(IContentProperty* property, Widget* oldContent, Widget* newContent)
{
    // The label is a plain pointer that this class does not retain. It is cleared before the base
    // handles the exchange, and the other methods test it for null before they use it.
    if (oldContent == label && newContent != label) {
        label = nullptr;
    }
    ContentWidget::onPropertyChanged(property, oldContent, newContent);
}

// --- LineButtonWidget and ContainerButtonWidget ---

Widget* LineButtonWidget::makeDecoration()
{
    auto* layout = vhui::makeWidget<BorderLayoutWidget>();
    layout->setBottom(vhui::makeWidget<DividerHorizontalSmallWidget>());
    return layout;
}

Widget* ContainerButtonWidget::makeDecoration()
{
    auto* layout = vhui::makeWidget<BorderLayoutWidget>();
    auto* fade = vhui::makeWidget<ImageNinePatchWidget>();
    fade->setImage(FadeImage);
    layout->setCenter(fade);
    layout->setTop(vhui::makeWidget<DividerHorizontalSmallWidget>());
    layout->setBottom(vhui::makeWidget<DividerHorizontalSmallWidget>());
    return layout;
}

void LineButtonWidget::build()
{
    ContentWidget::build();
    setInnerBorder(2.0f, 2.0f, 2.0f, 2.0f);
    // This is a virtual call made from build, after construction has finished, so a
    // ContainerButtonWidget gets its own decoration here.
    decoration = makeDecoration();
    button = vhui::makeWidget<UiButtonWidget>();
    button->setInnerBorder(20.0f, 20.0f, 0.0f, 0.0f);
    attachChild(decoration.get(), this);
    attachChild(button.get(), this);
}

// The heights of content and button add up, while the wider of the two sets the width. The
// decoration is measured too, but its size does not count, because it is stretched over whatever
// rectangle results.
cocos2d::Size LineButtonWidget::computeSize(float maxWidth, float maxHeight)
{
    const cocos2d::Size content = ContentWidget::computeSize(maxWidth, maxHeight);
    const cocos2d::Size buttonSize = button ? button->measure(maxWidth, maxHeight) : cocos2d::Size::ZERO;
    if (decoration) {
        decoration->measure(maxWidth, maxHeight);
    }
    return cocos2d::Size(std::max(buttonSize.width, content.width), content.height + buttonSize.height);
}

void LineButtonWidget::onLayout(const cocos2d::Rect& rect)
{
    // The y axis points up, so the button sits at the bottom edge, centred, at its measured size.
    // With a button 40 high in a rectangle 140 high, the decoration starts at 20 and is 120 high,
    // so its lower divider runs behind the button's middle, and the content starts at 40 with 100
    // left.
    const cocos2d::Size buttonSize = button ? button->getMeasuredSize() : cocos2d::Size::ZERO;
    if (button) {
        button->layout(cocos2d::Rect(rect.origin.x + (rect.size.width - buttonSize.width) / 2.0f,
                                     rect.origin.y, buttonSize.width, buttonSize.height));
    }
    const float half = std::ceil(0.5f * buttonSize.height);
    if (decoration) {
        decoration->layout(cocos2d::Rect(rect.origin.x, rect.origin.y + half, rect.size.width,
                                         std::max(0.0f, rect.size.height - half)));
    }
    // Rounded up so that the content never overlaps the button: a height of 40.5 reserves 41.
    const float whole = std::ceil(buttonSize.height);
    ContentWidget::onLayout(cocos2d::Rect(rect.origin.x, rect.origin.y + whole, rect.size.width,
                                          std::max(0.0f, rect.size.height - whole)));
}

// The button is the preferred entry, whatever the direction; the content is only asked when the
// button can neither take the focus nor already holds it in a child.
Widget* LineButtonWidget::findEntryFocus(int direction)
{
    if (button && (button->isFocusable() || button->getFocusedChild() || button->canTakeFocus(direction))) {
        return button.get();
    }
    return ContentWidget::findEntryFocus(direction);
}

void LineButtonWidget::onPropertyChanged(IIconProperty*, const std::string* value)
{
    if (button) {
        button->setIcon(*value);
    }
}

void LineButtonWidget::onPropertyChanged(ITextProperty*, const std::string* value)
{
    if (button) {
        button->setText(*value);
    }
}

void LineButtonWidget::onPropertyChanged(IOnActionProperty*, const ActionHandler* value)
{
    // The inner button is the part that is pressed, so the handler has to live there and not on
    // this outer widget.
    if (button) {
        button->setOnAction(*value);
    }
}

} // namespace vhui
