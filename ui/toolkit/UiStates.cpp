/*
 * Defines how the kinds of UI state react to clicks, the back command and transitions. Clicks that
 * should dismiss a state are turned into the back command by backReaction(), so the state's own
 * back action decides what happens. Dialog states add such an action, which closes them, and share
 * a fade; their onFirstShow() must first make them transparent for the opening fade to be seen.
 */
#include "ui/toolkit/UiStates.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "ui/framework/Command.h"

namespace vhui::UiStates {

using glimmerix::ui::PointerEvent;
using glimmerix::ui::UiState;
using glimmerix::ui::Command::Result;

namespace {

void enableCascading(cocos2d::Node* node)
{
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    // Cascading is set node by node, so one child without it would stay fully opaque during a
    // fade. Children added after this walk are not covered.
    for (cocos2d::Node* child : node->getChildren()) {
        enableCascading(child);
    }
}

} // namespace

glimmerix::ui::PointerEventHandler::Result backReaction(UiState* state)
{
    glimmerix::ui::Event event;
    const int result = state->processCommand(glimmerix::ui::Command::Back, event);
    // Everything except NotHandled counts as taken, a refusal included, so a click on a state that
    // refuses to close does not reach what lies below.
    return result == glimmerix::ui::Command::NotHandled ? glimmerix::ui::PointerEventHandler::NotTaken
                                                        : glimmerix::ui::PointerEventHandler::Taken;
}

// --- ViewUiState ---

ViewUiState::ViewUiState()
{
    setStateFlags(0);
}

Result ViewUiState::handleCommand(const std::string& command, glimmerix::ui::Event& event)
{
    // Calls Widget's version by name, which skips overrides in the classes between.
    return Widget::handleCommand(command, event);
}

glimmerix::ui::PointerEventHandler::Result ViewUiState::onSecondaryClickInside(PointerEvent&)
{
    return backReaction(this);
}

// --- windows and popups ---

DialogUiStateBase::DialogUiStateBase(uint8_t flags, float duration)
    : backAction(glimmerix::ui::Command::Back), fadeDuration(duration)
{
    setStateFlags(flags);
    backAction.setText(BackText);
    // The handler captures this, which is why the destructor removes the action again.
    backAction.setHandler([this]() { close(); });
    addAction(backAction);
}

DialogUiStateBase::~DialogUiStateBase()
{
    removeAction(backAction);
}

cocos2d::FiniteTimeAction* DialogUiStateBase::createTransitionAction(int kind)
{
    if (kind != OpenTransition && kind != CloseTransition) {
        return nullptr;
    }
    // Fades to full opacity on opening and to zero on closing. The scale target is 1 both ways,
    // and onFirstShow() sets the scale to 1 as well, so normally just the opacity changes.
    const uint8_t opacity = kind == OpenTransition ? 255 : 0;
    cocos2d::Spawn* both = cocos2d::Spawn::createWithTwoActions(
        cocos2d::ScaleTo::create(fadeDuration, 1.0f), cocos2d::FadeTo::create(fadeDuration, opacity));
    return both ? cocos2d::EaseSineOut::create(both) : nullptr;
}

glimmerix::ui::PointerEventHandler::Result DialogUiStateBase::onClickOutside(PointerEvent&)
{
    return backReaction(this);
}

glimmerix::ui::PointerEventHandler::Result DialogUiStateBase::onSecondaryClickOutside(PointerEvent&)
{
    return backReaction(this);
}

void DialogUiStateBase::prepareFade()
{
    setScale(1.0f);
    setOpacity(0);
    // Needed because the fade acts on this node's opacity alone; the children follow through
    // cascading.
    enableCascading(this);
}

// Modal and covering, whereas the popup below is modal only and leaves what is behind it
// uncovered.
WindowUiState::WindowUiState() : DialogUiStateBase(ModalFlag | CoveringFlag, FadeDuration) {}

void WindowUiState::onFirstShow()
{
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    const cocos2d::Size& content = getContentSize();
    setScale(1.0f);
    setOpacity(0);
    // Centres the window using its current content size, which must therefore be known by now: 800
    // wide in a visible width of 1280 gives x = 240. A window larger than the screen gets a
    // negative position and overhangs equally on both sides. The popup's version sets no position.
    setPosition(
        cocos2d::Vec2((visible.width - content.width) / 2.0f, (visible.height - content.height) / 2.0f));
    enableCascading(this);
}

PopupDialogUiState::PopupDialogUiState() : DialogUiStateBase(ModalFlag, FadeDuration) {}

void PopupDialogUiState::onFirstShow()
{
    prepareFade();
}

// --- TooltipUiState ---

TooltipUiState::TooltipUiState()
{
    setStateFlags(TransientFlag);
}

// All four click handlers of this state send the back command, so a click anywhere acts as a
// dismissal, subject to whatever the derived state's back action allows.
glimmerix::ui::PointerEventHandler::Result TooltipUiState::onClickInside(PointerEvent&)
{
    return backReaction(this);
}

glimmerix::ui::PointerEventHandler::Result TooltipUiState::onClickOutside(PointerEvent&)
{
    return backReaction(this);
}

glimmerix::ui::PointerEventHandler::Result TooltipUiState::onSecondaryClickInside(PointerEvent&)
{
    return backReaction(this);
}

glimmerix::ui::PointerEventHandler::Result TooltipUiState::onSecondaryClickOutside(PointerEvent&)
{
    return backReaction(this);
}

} // namespace vhui::UiStates
