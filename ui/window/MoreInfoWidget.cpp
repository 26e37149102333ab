/*
 * Shows a title and a text as a tooltip, either on hover or as a modal state; both get their
 * content from createContent and their place from findWindow. On hover, onPointerEnter starts a
 * timer, showHoverTooltip puts the tooltip into the window's container, onPointerHover moves its
 * anchor and onPointerLeave ends it all. hoverTooltip and hoverController are set and cleared
 * together.
 */
#include "ui/window/MoreInfoWidget.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "framework/controller/VHControllerManager.h"
#include "ui/framework/Action.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/TooltipControllerWidget.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/toolkit/SimpleTooltipWidget.h"
#include "ui/toolkit/TooltipUiStateWidget.h"
#include "ui/window/WindowBaseWidget.h"

namespace vhui {

MoreInfoWidget::~MoreInfoWidget()
{
    // The window's container shows the hover tooltip, not this widget, so it has to be taken down
    // explicitly.
    removeHoverTooltip();
}

void MoreInfoWidget::build()
{
    ContentWidget::build();
    glimmerix::ui::Action action(ActionCommand);
    action.setText(ActionText);
    action.setHandler([this]() { openModalTooltip(); });
    addAction(action);
}

window::WindowBaseWidget* MoreInfoWidget::findWindow() const
{
    for (glimmerix::ui::Widget* parent = getParentWidget(); parent; parent = parent->getParentWidget()) {
        if (auto* window = dynamic_cast<window::WindowBaseWidget*>(parent)) {
            return window;
        }
    }
    return nullptr;
}

glimmerix::ui::Widget* MoreInfoWidget::createContent(int mode)
{
    auto* content = vhui::makeWidget<SimpleTooltipWidget>();
    // A title "Iron" is passed on as "{Iron}"; an empty one stays empty instead of becoming "{}".
    content->setTitle(getTitle().empty() ? std::string() : "{" + getTitle() + "}");
    content->setText(getText().empty() ? std::string() : "{" + getText() + "}");
    if (mode == 1) {
        content->showDismissHints();
    }
    if (extra) {
        content->getTextBlock()->addChild(extra.get());
    }
    return content;
}

bool MoreInfoWidget::openModalTooltip()
{
    window::WindowBaseWidget* window = findWindow();
    // A window that is on no stack counts as none, since the tooltip is pushed there.
    if (!window || !window->getStack()) {
        return false;
    }
    auto* controller = vhui::makeWidget<glimmerix::ui::TooltipControllerUiWidget>();
    controller->setTarget(this);
    auto* tooltip = vhui::makeWidget<glimmerix::ui::TooltipWidget>();
    tooltip->setContent(static_cast<glimmerix::ui::TooltipContentWidget*>(createContent(1)));
    tooltip->setController(controller);
    if (TooltipUiStateWidget* state = TooltipUiStateWidget::create(tooltip)) {
        window->getStack()->push(state);
        return true;
    }
    return false;
}

void MoreInfoWidget::showHoverTooltip(const cocos2d::Vec2& worldPoint)
{
    window::WindowBaseWidget* window = findWindow();
    if (!window || !window->getTooltipContainer()) {
        return;
    }
    // Drops this element's own tooltip and its references first; the next call then clears those
    // of other elements.
    removeHoverTooltip();
    window->getTooltipContainer()->hideAllTooltips();
    hoverController = vhui::makeWidget<glimmerix::ui::TooltipControllerFixedWidget>();
    hoverController->setAnchorRect(worldPoint.x, worldPoint.y, 1.0f, 1.0f);
    hoverTooltip = vhui::makeWidget<glimmerix::ui::TooltipWidget>();
    hoverTooltip->setContent(static_cast<glimmerix::ui::TooltipContentWidget*>(createContent(0)));
    hoverTooltip->setController(hoverController.get());
    window->getTooltipContainer()->showTooltip(hoverTooltip.get());
}

void MoreInfoWidget::removeHoverTooltip()
{
    // A tooltip without a container is not on show, so only the references are dropped.
    if (hoverTooltip && hoverTooltip->getContainer()) {
        hoverTooltip->getContainer()->hideTooltip(hoverTooltip.get());
    }
    hoverTooltip = nullptr;
    hoverController = nullptr;
}

bool MoreInfoWidget::hitTest(const cocos2d::Vec2& worldPoint)
{
    // The open tooltip counts as part of the element, so a pointer over it still hits this widget.
    if (hoverTooltip && hoverTooltip->getWorldBounds().containsPoint(worldPoint)) {
        return true;
    }
    return ContentWidget::hitTest(worldPoint);
}

glimmerix::ui::PointerEventHandler::Result MoreInfoWidget::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    window::WindowBaseWidget* window = findWindow();
    glimmerix::ui::UiStack* stack = window ? window->getStack() : nullptr;
    // The timer starts only while the window is the top state; under a modal tooltip or another
    // window the element stays quiet.
    if (stack && !stack->getStates().empty() && stack->getStates().back().get() == window) {
        // Copied because the callback runs after the event is gone. Moves during the delay are not
        // tracked, as there is no controller yet, so the tooltip opens where the pointer entered.
        const cocos2d::Vec2 at = event.location;
        runAction(cocos2d::Sequence::createWithTwoActions(
            cocos2d::DelayTime::create(HoverDelay),
            cocos2d::CallFunc::create([this, at]() { showHoverTooltip(at); })));
    }
    return ContentWidget::onPointerEnter(event);
}

void MoreInfoWidget::onPointerHover(glimmerix::ui::PointerEvent& event)
{
    if (hoverController) {
        hoverController->moveAnchorRect(event.location.x, event.location.y, 1.0f, 1.0f);
    }
}

void MoreInfoWidget::onPointerLeave(glimmerix::ui::PointerEvent& event)
{
    // Cancels a pending hover timer, which would otherwise open the tooltip after the pointer has
    // left. Any other action run on this widget stops too.
    stopAllActions();
    removeHoverTooltip();
    ContentWidget::onPointerLeave(event);
}

glimmerix::ui::PointerEventHandler::Result MoreInfoWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    // In touch mode a click opens the modal tooltip and is taken even if none could be opened.
    if (VHControllerManager::getInstance()->getControlMode() == VHControllerManager::ModeTouch) {
        removeHoverTooltip();
        openModalTooltip();
        return Taken;
    }
    return ContentWidget::onClick(event);
}

} // namespace vhui
