// The map's gamepad handling. The left stick moves the map cursor and drags the camera along once
// the cursor leaves a box in the middle of the view; the right stick scrolls the camera while the
// left one rests; both accelerate and switch to a faster setting after being held a while, and
// stop at once when released. Holding the action button on the outlined building opens its quick
// menu after a quarter of a second (at once when the left stick moves meanwhile); the left stick's
// button brings the cursor back to the middle of the view. The map scene makes one and owns it;
// it reacts only while active, which the map widget switches. Without the scene (a benchmark's
// bare layer) it runs at the game's normal speed.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "framework/controller/VHControllerManager.h"

namespace game::scenes::mapscene {

class MapScene;
class TileMapLayer;

class ControllerHandlerMap : public cocos2d::Ref, public vhui::VHControllerListener {
public:
    static constexpr float HoldDelay = 0.25f;
    static constexpr float SelectorMargin = 25.0f;
    static constexpr float CameraFactor = 0.5f;
    static constexpr const char* CursorCommand = "cursor.l";
    static constexpr const char* FixedSpeedEnabledKey = "fixed_camera_speed.enabled";
    static constexpr const char* FixedSpeedValueKey = "fixed_camera_speed.value";

    struct Stick {
        cocos2d::Vec2 input;
        cocos2d::Vec2 velocity;
        float maxSpeed = 0.0f;
        float acceleration = 0.0f;
        int boostState = -1;
        float heldTime = 0.0f;
        vhui::VHControllerManager::StickSettings settings;
    };

    // The left stick's set while the erase mode is active.
    static vhui::VHControllerManager::StickSettings eraseModeSettings();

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

    void onControllerButtonDown(int button) override;
    void onControllerButtonUp(int button) override;
    void onControllerAxis(int axis, float value, float previous) override;
    void onControlModeChanged(int mode) override;

    const Stick& getLeftStick() const { return left; }
    const Stick& getRightStick() const { return right; }
    bool isActionHeld() const { return actionHeld; }
    float getHoldTimer() const { return holdTimer; }
    // The camera velocity the right stick gives now (after the fixed-speed setting).
    cocos2d::Vec2 cameraVelocity() const;

private:
    void moveSelector(const cocos2d::Vec2& delta);
    void clampSelectorIntoView();
    void markerFollowsSelector();
    bool bound(int button, const char* command) const;
    void openQuickMenu();

    bool active = true;
    MapScene* scene = nullptr;
    TileMapLayer* layer = nullptr;
    Stick left;
    Stick right;
    bool actionHeld = false;
    float holdTimer = 0.0f;
};

} // namespace game::scenes::mapscene
