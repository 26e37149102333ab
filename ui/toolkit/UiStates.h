// The four kinds of UI state of the game, between the framework's UiState and every screen,
// window, popup and modal tooltip:
// - ViewUiState (flags 0): commands and pointer input reach the states below; a right-click
//   inside sends the view its back command (map view modes leave);
// - WindowUiState (modal and covering): hides what lies below, fades in and out over 0.2 s,
//   centred; a click or right-click outside runs its back action;
// - PopupDialogUiState (modal): keeps the window below visible while taking all input, fades over
//   0.25 s; a click or right-click outside runs its back action;
// - TooltipUiState (transient): goes as soon as another state is pushed; any click closes it.
// The back action of windows and popups ("command.back", "T_MENU_ACTIONS_BACK") closes the state:
// remove it from its stack, push the first queued state when the stack is empty, refresh.
// A pointer event that reaches the back reaction is consumed unless "command.back" answers "not
// handled".
#pragma once

#include "ui/framework/Action.h"
#include "ui/framework/UiState.h"

namespace vhui::UiStates {

// Runs "command.back" through the state's own command processing: consumed unless not handled.
glimmerix::ui::PointerEventHandler::Result backReaction(glimmerix::ui::UiState* state);

class ViewUiState : public glimmerix::ui::UiState {
public:
    // Commands this view does not handle pass on to the states below.
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    Result onSecondaryClickInside(glimmerix::ui::PointerEvent& event) override;

protected:
    ViewUiState();
};

// Windows and popups: the back action and the fade.
class DialogUiStateBase : public glimmerix::ui::UiState {
public:
    static constexpr const char* BackText = "T_MENU_ACTIONS_BACK";

    const glimmerix::ui::Action& getBackAction() const { return backAction; }
    cocos2d::FiniteTimeAction* createTransitionAction(int kind) override;
    Result onClickOutside(glimmerix::ui::PointerEvent& event) override;
    Result onSecondaryClickOutside(glimmerix::ui::PointerEvent& event) override;

    float getFadeDuration() const { return fadeDuration; }

protected:
    DialogUiStateBase(uint8_t flags, float fadeDuration);
    ~DialogUiStateBase() override;

    // Scale 1, opacity 0, and cascading opacity and colour over the whole subtree.
    void prepareFade();

private:
    glimmerix::ui::Action backAction;
    float fadeDuration;
};

class WindowUiState : public DialogUiStateBase {
public:
    static constexpr float FadeDuration = 0.2f;
    // Centred in the visible screen, then prepared for the fade.
    void onFirstShow() override;

protected:
    WindowUiState();
};

class PopupDialogUiState : public DialogUiStateBase {
public:
    static constexpr float FadeDuration = 0.25f;
    void onFirstShow() override;

protected:
    PopupDialogUiState();
};

class TooltipUiState : public glimmerix::ui::UiState {
public:
    Result onClickInside(glimmerix::ui::PointerEvent& event) override;
    Result onClickOutside(glimmerix::ui::PointerEvent& event) override;
    Result onSecondaryClickInside(glimmerix::ui::PointerEvent& event) override;
    Result onSecondaryClickOutside(glimmerix::ui::PointerEvent& event) override;

protected:
    TooltipUiState();
};

} // namespace vhui::UiStates
