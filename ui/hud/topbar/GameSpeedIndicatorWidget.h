// The game-speed indicator at the right end of the top bar: paused, normal and fast-forward images
// side by side, the one of the current speed mode highlighted, the fast-forward image pulsing while
// fast forward is on. A click switches between normal speed and fast forward while the game runs.
//
// The map scene's game controller is reached through IGameSpeedControl, the three operations the
// indicator needs of it; the controller reports speed changes to onGameSpeedChanged.
#pragma once

#include "ui/framework/ContentWidget.h"

#include <array>

namespace cocos2d {
class FiniteTimeAction;
}
namespace glimmerix::ui {
class AnimatedFrameWidget;
}
namespace game {
class SoundComponent;
}

namespace game::scenes::mapscene {

class IGameSpeedControl {
public:
    virtual ~IGameSpeedControl() = default;
    virtual bool isRunning() const = 0;
    virtual float getSpeed() const = 0;
    virtual void setGameSpeed(float speed) = 0;
};

class GameSpeedIndicatorWidget : public glimmerix::ui::ContentWidget {
public:
    enum Mode { Paused = 0, Normal = 1, FastForward = 2 };
    static constexpr float FastSpeed = 5.0f;
    static constexpr const char* ClickSound = "sfx_ui_ffwd";

    // Keeps the controller (not owned) and shows normal speed.
    void setGameController(IGameSpeedControl* controller);
    IGameSpeedControl* getGameController() const { return controller; }
    // Where the click sound plays; none keeps the click silent.
    void setSoundComponent(game::SoundComponent* sounds) { soundComponent = sounds; }

    void build() override;
    // Mode 0 paused, 1 normal speed, 2 any other speed.
    void onGameSpeedChanged(int mode, float speed);
    Result onClick(glimmerix::ui::PointerEvent& event) override;

    int getShownMode() const { return shownMode; }
    glimmerix::ui::AnimatedFrameWidget* getFrame(int mode) const { return frames[size_t(mode)]; }

protected:
    friend class glimmerix::ui::Widget;
    GameSpeedIndicatorWidget() = default;
    ~GameSpeedIndicatorWidget() override;

private:
    IGameSpeedControl* controller = nullptr;
    game::SoundComponent* soundComponent = nullptr;
    int shownMode = Normal;
    std::array<glimmerix::ui::AnimatedFrameWidget*, 3> frames{};
    cocos2d::FiniteTimeAction* pulse = nullptr;
};

} // namespace game::scenes::mapscene
