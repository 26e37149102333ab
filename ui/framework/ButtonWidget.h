// Interactive content widgets. ButtonWidget is focusable and runs its handler on the action
// command (a key or a click), after the UI-wide listeners had the chance to veto the press; a
// disabled button refuses the command (telling its owner, when the owner asks to be told) but
// still takes the focus. ClickableWidget runs its
// handler on a click directly and, when repeatable, once per frame while it is held.
#pragma once

#include "ui/framework/ContentWidget.h"

namespace glimmerix::ui {

class ButtonWidget : public ContentWidget, public IOnActionProperty {
public:
    void setEnabled(bool value);
    bool isEnabled() const { return enabled; }
    virtual void onEnabledChanged(bool value) {}
    // Runs when the button refuses a press because it is disabled: the owner's own answer to it
    // (a sound, a message). The press stays refused.
    void setOnRefused(ActionHandler handler) { refusedHandler = std::move(handler); }

    Command::Result onActionCommand(const std::string& command) override;

protected:
    ButtonWidget();

private:
    bool enabled = true;
    ActionHandler refusedHandler;
};

class ClickableWidget : public ContentWidget, public IRepeatableProperty, public IOnActionProperty {
public:
    Result onClick(PointerEvent& event) override;
    Result onHoldBegin(PointerEvent& event) override;
    bool onHold(PointerEvent& event, float secondsHeld) override;

protected:
    ClickableWidget() = default;

private:
    void runHandler();
};

} // namespace glimmerix::ui
