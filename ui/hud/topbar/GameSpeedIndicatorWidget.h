// The game-speed indicator at the right end of the top bar: paused, normal and fast-forward images
// side by side, the one of the current speed mode highlighted, the fast-forward image pulsing while
// fast forward is on. A click switches between normal speed and fast forward while the game runs;
// the controller's report of the new speed then moves the highlight.
#pragma once

#include "ui/framework/ContentWidget.h"
#include "ui/hud/topbar/GameSpeedControl.h"

#include <array>

namespace cocos2d {
class FiniteTimeAction;
}
namespace glimmerix::ui {
class AnimatedFrameWidget;
}
namespace game::scenes::mapscene {

class GameSpeedIndicatorWidget : public glimmerix::ui::ContentWidget, public GameControllerListener {
public:
    enum Mode { Paused = 0, Normal = 1, FastForward = 2 };
    static constexpr float FastSpeed = 5.0f;
    static constexpr const char* ClickSound = "sfx_ui_ffwd";

    // Keeps the controller (not owned; it must outlive the indicator), joins its listeners and
    // shows normal speed.
    void setGameController(GameSpeedControl* controller);
    GameSpeedControl* getGameController() const { return controller; }

    void build() override;
    // Mode 0 paused, 1 normal speed, 2 any other speed.
    void onGameSpeedChanged(int mode, float speed) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    // The pointer over the indicator is the indicator's: a map mode under it (the build mode's
    // marker) does not follow it there.
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;

    int getShownMode() const { return shownMode; }
    glimmerix::ui::AnimatedFrameWidget* getFrame(int mode) const { return frames[size_t(mode)]; }

protected:
    friend class glimmerix::ui::Widget;
    GameSpeedIndicatorWidget() = default;
    ~GameSpeedIndicatorWidget() override;

private:
    GameSpeedControl* controller = nullptr;
    int shownMode = Normal;
    std::array<glimmerix::ui::AnimatedFrameWidget*, 3> frames{};
    cocos2d::FiniteTimeAction* pulse = nullptr;
};

} // namespace game::scenes::mapscene
