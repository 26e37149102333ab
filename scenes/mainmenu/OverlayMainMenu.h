// The main menu's overlay state. The gamepad's button-hint bar joins it with the menus' windows;
// until then it only lies above the menu and takes no input.
#pragma once

#include "scenes/SceneBase.h"
#include "ui/framework/UiState.h"

namespace varnholt {

class OverlayMainMenu : public glimmerix::ui::UiState {
public:
    static OverlayMainMenu* create();

    void setActions(const game::scenes::SceneBase::ActionSet& actions) {}
    bool hitTest(const cocos2d::Vec2& worldPoint) override { return false; }

protected:
    friend class glimmerix::ui::Widget;
    OverlayMainMenu() { setStateFlags(TransientFlag | PersistentFlag); }
};

} // namespace varnholt
