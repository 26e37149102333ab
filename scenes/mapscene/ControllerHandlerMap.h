// The map's gamepad handling, as far as the map cursor needs it today: the cursor shows and hides
// with the input mode, and the left stick moves it over the map (accelerating, boosted after a
// while). The map scene makes one and owns it; it reacts only while active.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "ui/toolkit/controller/VHControllerManager.h"

namespace game::scenes::mapscene {

class MapScene;
class TileMapLayer;

class ControllerHandlerMap : public cocos2d::Ref, public vhui::VHControllerListener {
public:
    struct Stick {
        cocos2d::Vec2 input;
        cocos2d::Vec2 velocity;
        float maxSpeed = 0.0f;
        float acceleration = 0.0f;
        int boostState = -1;
        float heldTime = 0.0f;
        vhui::VHControllerManager::StickSettings settings;
    };

    ControllerHandlerMap();
    ~ControllerHandlerMap() override;
    ControllerHandlerMap(const ControllerHandlerMap&) = delete;
    ControllerHandlerMap& operator=(const ControllerHandlerMap&) = delete;

    void setScene(MapScene* value, TileMapLayer* tileMapLayer);
    void setActive(bool value) { active = value; }
    bool isActive() const { return active; }
    void reloadStickSettings();
    void resetStickStates();
    void update(float dt);
    // One integration step of a stick over s seconds of real time.
    static void integrate(Stick& stick, float s);

    void onControllerAxis(int axis, float value, float third) override;
    void onControlModeChanged(int mode) override;

    const Stick& getLeftStick() const { return left; }

private:
    void moveSelector(const cocos2d::Vec2& delta);

    bool active = true;
    MapScene* scene = nullptr;
    TileMapLayer* layer = nullptr;
    Stick left;
};

} // namespace game::scenes::mapscene
