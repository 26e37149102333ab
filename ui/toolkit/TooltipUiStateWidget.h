// A modal tooltip: one tooltip made a UI state of its own, for the hints the game model asks for in
// "modal" mode. It takes every command: the back command (and any click) closes it, the action
// command too, but none of them within the first half second, so a click that was meant for what
// lay below does not dismiss it unread; every other command is refused. It is transient (the
// next window replaces it) and covers nothing. Its hide transition waits a second so that the
// tooltip's own fade-out plays while it is still on screen.
#pragma once

#include "ui/framework/RefPtr.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/toolkit/UiStates.h"

namespace vhui {

class TooltipUiStateWidget : public UiStates::TooltipUiState {
public:
    static constexpr const char* WidgetId = "modal-tooltip-state";
    static constexpr float DismissBlockSeconds = 0.5f;
    static constexpr float HideSeconds = 1.0f;

    // The state showing the tooltip; autoreleased.
    static TooltipUiStateWidget* create(glimmerix::ui::TooltipWidget* tooltip);

    void build() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    void onHide() override;
    cocos2d::FiniteTimeAction* createTransitionAction(int kind) override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    glimmerix::ui::Command::Result onActionCommand(const std::string& command) override;

    bool isDismissBlocked() const { return dismissBlocked; }
    glimmerix::ui::TooltipContainerWidget* getContainer() const { return container.get(); }

protected:
    friend class glimmerix::ui::Widget;
    TooltipUiStateWidget() = default;

private:
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipContainerWidget> container;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipWidget> tooltip;
    bool dismissBlocked = true;
};

} // namespace vhui
