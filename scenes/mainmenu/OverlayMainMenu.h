// The main menu's overlay state: the gamepad's button-hint bar along the bottom of the screen. It
// shows while a gamepad is the active input and the focused view has actions for its buttons (and
// the profile's hint-bar setting is on); mouse, keyboard and touch hide it. It takes no input.
#pragma once

#include "framework/controller/VHControllerManager.h"
#include "scenes/core/SceneBase.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiState.h"

namespace vhui {
class ActionInfoBarControllerWidget;
}

namespace varnholt {

class OverlayMainMenu : public glimmerix::ui::UiState, public vhui::VHControllerListener {
public:
    static OverlayMainMenu* create();
    ~OverlayMainMenu() override;

    void setActions(const game::scenes::SceneBase::ActionSet& actions);
    void onControlModeChanged(int mode) override;
    bool hitTest(const cocos2d::Vec2& worldPoint) override { return false; }
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;

    vhui::ActionInfoBarControllerWidget* getBar() const;

protected:
    friend class glimmerix::ui::Widget;
    OverlayMainMenu();

private:
    void buildBar();

    glimmerix::ui::RefPtr<glimmerix::ui::Widget> bar;
};

} // namespace varnholt
