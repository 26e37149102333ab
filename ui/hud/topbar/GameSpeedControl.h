// What the HUD asks of the game's clock (the map scene's game controller, which implements it):
// its speed, pausing and resuming, and the notice of every change of speed to the displays that
// show it. Main thread only.
#pragma once

#include "framework/core/ListenerSupport.h"

namespace game::scenes::mapscene {

class GameControllerListener {
public:
    virtual ~GameControllerListener() = default;
    // Mode 0 paused (speed 0), 1 normal speed, 2 any other speed.
    virtual void onGameSpeedChanged(int mode, float speed) = 0;
};

class GameSpeedControl : public glimmerix::ListenerSupport<GameControllerListener> {
public:
    virtual void setGameSpeed(float speed) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isRunning() const = 0;
    virtual float getSpeed() const = 0;
};

} // namespace game::scenes::mapscene
