/*
 * Turns action commands, clicks and holds into calls of a widget's handler. A button checks its
 * enabled flag, then lets the UI manager's notification reject the press, and only then runs the
 * handler. A clickable widget calls its handler directly; without one, a click focuses the widget
 * and sends it the action command.
 */
#include "ui/framework/ButtonWidget.h"
#include "ui/framework/PointerEvent.h"

#include "ui/framework/UiManager.h"

namespace glimmerix::ui {

ButtonWidget::ButtonWidget()
{
    setFocusable(true);
}

void ButtonWidget::setEnabled(bool value)
{
    // Setting the same value again does nothing, so onEnabledChanged runs only on a real change.
    if (value != enabled) {
        enabled = value;
        onEnabledChanged(value);
    }
}

Command::Result ButtonWidget::onActionCommand(const std::string&)
{
    if (!enabled) {
        if (refusedHandler) {
            // A copy, and the button held: the owner's answer may change or end it.
            RefPtr<Widget> hold(this);
            ActionHandler handler = refusedHandler;
            handler();
        }
        return Command::Refused;
    }
    // A button without an id is not announced, so its press cannot be rejected here.
    if (!getId().empty()) {
        bool rejected = false;
        UiManager::getInstance()->notifyButtonPressed(getId(), this, rejected);
        if (rejected) {
            return Command::Refused;
        }
    }
    if (!getOnAction()) {
        return Command::NotHandled;
    }
    // A copy: the handler may replace itself or end the button.
    RefPtr<Widget> hold(this);
    ActionHandler handler = getOnAction();
    handler();
    return Command::Handled;
}

void ClickableWidget::runHandler()
{
    // The handler may drop the last reference to this widget or set a new handler, so both are
    // held for the call.
    RefPtr<Widget> hold(this);
    ActionHandler handler = getOnAction();
    handler();
}

ClickableWidget::Result ClickableWidget::onClick(PointerEvent&)
{
    // The focus moves before the handler runs, so a handler that asks for it sees the new state.
    if (Widget* target = findFocusableAncestor()) {
        target->focusAncestors();
        target->focus(FocusNone);
    }
    if (getOnAction()) {
        runHandler();
        return Taken;
    }
    if (!isFocusable() || isFocusContainer()) {
        return NotTaken;
    }
    focusAncestors();
    focus(FocusNone);
    processCommand(Command::Action, Event::shared());
    return Taken;
}

ClickableWidget::Result ClickableWidget::onHoldBegin(PointerEvent& event)
{
    if (getRepeatable() && getOnAction()) {
        event.holdActed = true;
        runHandler();
        return Taken;
    }
    return NotTaken;
}

bool ClickableWidget::onHold(PointerEvent&, float)
{
    if (getRepeatable() && getOnAction()) {
        runHandler();
        return true;
    }
    return false;
}

} // namespace glimmerix::ui
