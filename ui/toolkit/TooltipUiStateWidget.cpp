/*
 * Shows one tooltip as a UI state of its own and decides when it may be dismissed. create() stores
 * the tooltip, and build() puts it into a container that fills the state and starts a timer. Until
 * that timer clears dismissBlocked, neither the back action nor the action command closes the
 * state. On closing, onHide() starts hiding the tooltip while the close transition keeps the state
 * alive long enough to see it.
 */
#include "ui/toolkit/TooltipUiStateWidget.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "ui/framework/Action.h"
#include "ui/framework/UiView.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SimpleTooltipWidget.h"

namespace vhui {

TooltipUiStateWidget* TooltipUiStateWidget::create(glimmerix::ui::TooltipWidget* tooltip)
{
    auto* state = new TooltipUiStateWidget();
    // Stored before init() so that it is in place whenever build() runs; build() shows nothing for
    // a null tooltip.
    state->tooltip = tooltip;
    if (!state->init()) {
        // Deleted directly, as the object has not been handed to the autorelease pool yet.
        delete state;
        return nullptr;
    }
    state->autorelease();
    return state;
}

void TooltipUiStateWidget::build()
{
    TooltipUiState::build();
    setId(WidgetId);
    glimmerix::ui::Action dismiss(glimmerix::ui::Command::Back);
    dismiss.setText(SimpleTooltipWidget::DismissText);
    dismiss.setHandler([this]() -> glimmerix::ui::Command::Result {
        if (!dismissBlocked) {
            close();
        }
        // Reported as handled even while blocked, so an early back command is used up here.
        return glimmerix::ui::Command::HandledNoRepeat;
    });
    addAction(dismiss);
    container = vhui::makeWidget<glimmerix::ui::TooltipContainerWidget>();
    attachChild(container.get(), this);
    if (tooltip) {
        container->showTooltip(tooltip.get());
    }
    // The one place that lifts the block. The action belongs to this node and is dropped with it,
    // so the captured pointer cannot outlive the state.
    runAction(cocos2d::Sequence::createWithTwoActions(
        cocos2d::DelayTime::create(DismissBlockSeconds),
        cocos2d::CallFunc::create([this]() { dismissBlocked = false; })));
}

cocos2d::Size TooltipUiStateWidget::computeSize(float maxWidth, float maxHeight)
{
    if (container) {
        container->measure(maxWidth, maxHeight);
    }
    // Claims the whole area offered, whatever the container measured, so the tooltip can be placed
    // anywhere in it.
    return cocos2d::Size(maxWidth, maxHeight);
}

void TooltipUiStateWidget::onLayout(const cocos2d::Rect& rect)
{
    if (container) {
        container->layout(rect);
    }
}

void TooltipUiStateWidget::onHide()
{
    if (container) {
        container->hideAllTooltips();
    }
}

cocos2d::FiniteTimeAction* TooltipUiStateWidget::createTransitionAction(int kind)
{
    return kind == glimmerix::ui::UiView::CloseTransition ? cocos2d::DelayTime::create(HideSeconds) : nullptr;
}

glimmerix::ui::Command::Result TooltipUiStateWidget::onActionCommand(const std::string&)
{
    if (dismissBlocked) {
        return glimmerix::ui::Command::Refused;
    }
    close();
    return glimmerix::ui::Command::HandledNoRepeat;
}

glimmerix::ui::Command::Result TooltipUiStateWidget::handleCommand(const std::string&, glimmerix::ui::Event&)
{
    return glimmerix::ui::Command::Refused;
}

} // namespace vhui
