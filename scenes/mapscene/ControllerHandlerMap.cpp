#include "scenes/mapscene/ControllerHandlerMap.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapBuildMode.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/PlacementMarker.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

namespace {

constexpr const char* kUpdateKey = "update_selector";
constexpr float kSelectorMargin = 25.0f;

} // namespace

ControllerHandlerMap::ControllerHandlerMap()
{
    vhui::VHControllerManager::getInstance()->addListener(this);
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this, 0.0f,
                                                               false, kUpdateKey);
    reloadStickSettings();
}

ControllerHandlerMap::~ControllerHandlerMap()
{
    vhui::VHControllerManager::getInstance()->removeListener(this);
    if (cocos2d::Director* director = cocos2d::Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

void ControllerHandlerMap::setScene(MapScene* value, TileMapLayer* tileMapLayer)
{
    scene = value;
    layer = tileMapLayer;
}

void ControllerHandlerMap::reloadStickSettings()
{
    left.settings = vhui::VHControllerManager::getInstance()->getLeftStickSettings();
    resetStickStates();
}

void ControllerHandlerMap::resetStickStates()
{
    left.input = cocos2d::Vec2::ZERO;
    left.velocity = cocos2d::Vec2::ZERO;
    left.heldTime = 0.0f;
    left.boostState = 0;
    left.maxSpeed = left.settings.maxSpeed;
    left.acceleration = left.settings.acceleration;
}

void ControllerHandlerMap::integrate(Stick& stick, float s)
{
    const bool resting = stick.input.x == 0.0f && stick.input.y == 0.0f;
    if (!resting) {
        stick.heldTime += s;
        if (stick.heldTime >= stick.settings.boostDelay && stick.boostState != 1) {
            stick.maxSpeed = stick.settings.boostedMaxSpeed;
            stick.acceleration = stick.settings.boostedAcceleration;
            stick.boostState = 1;
        }
    } else {
        stick.heldTime = 0.0f;
        if (stick.boostState != 0) {
            stick.maxSpeed = stick.settings.maxSpeed;
            stick.acceleration = stick.settings.acceleration;
            stick.boostState = 0;
        }
    }
    if (stick.input.x == 0.0f) {
        stick.velocity.x = 0.0f;
    }
    if (stick.input.y == 0.0f) {
        stick.velocity.y = 0.0f;
    }
    if (resting) {
        stick.velocity = cocos2d::Vec2::ZERO;
        return;
    }
    auto component = [&](float input, float& velocity) {
        if (input == 0.0f) {
            return;
        }
        if (input * velocity < 0.0f) {
            velocity = 0.0f;
        }
        velocity += (input < 0.0f ? -1.0f : 1.0f) * stick.acceleration * s;
        const float limit = std::fabs(input) * stick.maxSpeed;
        velocity = std::clamp(velocity, -limit, limit);
    };
    component(stick.input.x, stick.velocity.x);
    component(stick.input.y, stick.velocity.y);
}

void ControllerHandlerMap::update(float dt)
{
    if (!active || !scene || !layer) {
        return;
    }
    const GameController* controller = scene->getGameController();
    const float root = controller && controller->getSpeedRoot() > 0.0f ? controller->getSpeedRoot() : 1.0f;
    const float s = dt / root;
    if (vhui::VHControllerManager::getInstance()->getControlMode() !=
        vhui::VHControllerManager::ModeController) {
        return;
    }
    integrate(left, s);
    moveSelector(left.velocity * s);
}

void ControllerHandlerMap::moveSelector(const cocos2d::Vec2& delta)
{
    MapSelector* selector = layer->getMapSelector();
    if (!selector || (delta.x == 0.0f && delta.y == 0.0f) || layer->isCameraLocked()) {
        return;
    }
    const cocos2d::Vec2 step = delta / (layer->getZoom() + 1.0f);
    const MapExtent& extent = layer->getExtent();
    cocos2d::Vec2 p = selector->getPosition() + step;
    p.x = std::clamp(p.x, extent.offset.x + kSelectorMargin,
                     extent.offset.x + kSelectorMargin + extent.size.width - 2.0f * kSelectorMargin);
    p.y = std::clamp(p.y, extent.offset.y + kSelectorMargin,
                     extent.offset.y + kSelectorMargin + extent.size.height - 2.0f * kSelectorMargin);
    selector->setPosition(p);
    // The build mode's marker follows the cursor and snaps onto a tile once it rests.
    MapBuildMode* build = scene ? scene->getActiveBuildMode() : nullptr;
    if (PlacementMarker* marker = build ? build->getMarker() : nullptr) {
        marker->moveTo(p.x, p.y, false);
        marker->requestSnap(PlacementMarker::GamepadSnapDelay);
    }
}

void ControllerHandlerMap::onControllerAxis(int axis, float value, float)
{
    if (!active) {
        return;
    }
    if (axis == 1) {
        left.input.x = value;
    } else if (axis == 2) {
        left.input.y = value;
    }
}

void ControllerHandlerMap::onControlModeChanged(int)
{
    if (layer && layer->getMapSelector()) {
        layer->getMapSelector()->refreshVisibility();
    }
}

} // namespace game::scenes::mapscene
