/*
 * Turns gamepad events into motion of the map cursor and the camera. The axis callbacks only store
 * each stick's input; the frame update integrates it into a velocity and moves the cursor or
 * scrolls the layer by it. The button callbacks set a held flag and a timer that the same update
 * counts down to the quick menu, so buttons and sticks meet there. Nothing moves until setScene
 * has given a layer. The build marker is pulled along whenever the sticks shift the cursor.
 */
#include "scenes/mapscene/ControllerHandlerMap.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "platform/profile/UserProfile.h"
#include "scenes/mapscene/GameController.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/BuildingQuestions.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/PlacementMarker.h"
#include "ui/framework/RootLayer.h"
#include "ui/hud/VarnholtGameUi.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game::scenes::mapscene {

namespace {

// Names the callback within the scheduler; the destructor removes it by target, so the key is
// needed only for scheduling.
constexpr const char* kUpdateKey = "update_selector";

} // namespace

// The boosted values equal the plain ones, so holding the stick longer changes nothing here: at
// 1400 per second squared the full 800 is reached after about 0.57 s and stays. The two extras are
// the shares of the viewport's width and height that moveSelector uses for its free box.
vhui::VHControllerManager::StickSettings ControllerHandlerMap::eraseModeSettings()
{
    vhui::VHControllerManager::StickSettings set;
    set.maxSpeed = 800.0f;
    set.acceleration = 1400.0f;
    set.boostDelay = 1.4f;
    set.boostedMaxSpeed = 800.0f;
    set.boostedAcceleration = 1400.0f;
    set.extra1 = 0.3f;
    set.extra2 = 0.3f;
    return set;
}

ControllerHandlerMap::ControllerHandlerMap()
{
    // Both the listener entry and the scheduled lambda hold this object's raw pointer, so the
    // destructor has to undo both.
    vhui::VHControllerManager::getInstance()->addListener(this);
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this, 0.0f,
                                                               false, kUpdateKey);
    // No scene is set yet, so this loads the manager's own settings for both sticks.
    reloadStickSettings();
}

ControllerHandlerMap::~ControllerHandlerMap()
{
    vhui::VHControllerManager::getInstance()->removeListener(this);
    // Without a director there is no scheduler left to unschedule from, and none is created for
    // it.
    if (cocos2d::Director* director = cocos2d::Director::peekInstance()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

// Keeps plain pointers without retaining them, so both objects must outlive their use here or be
// replaced by null. The stick settings are not reloaded; a scene in erase mode takes effect at the
// next reloadStickSettings.
void ControllerHandlerMap::setScene(MapScene* value, TileMapLayer* tileMapLayer)
{
    scene = value;
    layer = tileMapLayer;
}

// Erase mode replaces the left stick's settings only. The reset at the end is needed because
// maxSpeed and acceleration are working copies that would otherwise keep the old settings' values.
void ControllerHandlerMap::reloadStickSettings()
{
    const vhui::VHControllerManager* manager = vhui::VHControllerManager::getInstance();
    const VarnholtGameUi* ui = scene ? scene->getGameUi() : nullptr;
    left.settings = ui && ui->getEraseMode() ? eraseModeSettings() : manager->getLeftStickSettings();
    right.settings = manager->getRightStickSettings();
    resetStickStates();
}

// The input is cleared too, so a stick that is still tilted counts as resting until its next axis
// event. State 0 means that the plain speed and acceleration are loaded, 1 the boosted ones.
void ControllerHandlerMap::resetStickStates()
{
    for (Stick* stick : {&left, &right}) {
        stick->input = cocos2d::Vec2::ZERO;
        stick->velocity = cocos2d::Vec2::ZERO;
        stick->heldTime = 0.0f;
        stick->boostState = 0;
        stick->maxSpeed = stick->settings.maxSpeed;
        stick->acceleration = stick->settings.acceleration;
    }
}

// The tilt sets only the speed limit, while the acceleration is the same for each tilt. With a
// maximum of 800 and an acceleration of 1400, a full tilt gives 140 after a first step of 0.1 s; a
// half tilt speeds up equally but stops at 400.
void ControllerHandlerMap::integrate(Stick& stick, float s)
{
    const bool resting = stick.input.x == 0.0f && stick.input.y == 0.0f;
    if (!resting) {
        stick.heldTime += s;
        // The state check loads the boosted values once per hold, although the held time goes on
        // growing.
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
    // Each axis stops by itself: when x returns to zero while y is held, only the x velocity is
    // dropped.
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
        // A reversed stick starts from rest instead of braking first: at velocity 140 an input of
        // -1 gives -140 after the next 0.1 s step, not 0.
        if (input * velocity < 0.0f) {
            velocity = 0.0f;
        }
        velocity += (input < 0.0f ? -1.0f : 1.0f) * stick.acceleration * s;
        const float limit = std::fabs(input) * stick.maxSpeed;
        // The clamp also slows down at once: at 800, easing the tilt to 0.5 brings the velocity to
        // 400 in the same step.
        velocity = std::clamp(velocity, -limit, limit);
    };
    component(stick.input.x, stick.velocity.x);
    component(stick.input.y, stick.velocity.y);
}

// With the fixed speed enabled only the direction of the stick's velocity counts. A velocity of
// (30, 40) has length 50; with a maximum of 800 and the default share of 0.5 it becomes (240,
// 320), of length 400.
cocos2d::Vec2 ControllerHandlerMap::cameraVelocity() const
{
    // The keys made once: the frame allocates nothing.
    static const std::string enabledKey(FixedSpeedEnabledKey);
    static const std::string valueKey(FixedSpeedValueKey);
    cocos2d::Vec2 v = right.velocity;
    const game::UserProfile* profile = game::UserProfile::getInstance();
    if (profile && profile->getProperties().get<bool>(enabledKey, false)) {
        const float length = v.length();
        // A resting stick has length zero; the check avoids the division and keeps the camera
        // still.
        if (length > 0.0f) {
            v = v / length * profile->getProperties().get<float>(valueKey, 0.5f) * right.maxSpeed;
        }
    }
    return v;
}

void ControllerHandlerMap::update(float dt)
{
    if (!active || !layer) {
        return;
    }
    const GameController* controller = scene ? scene->getGameController() : nullptr;
    // The scheduler's dt is scaled by the root of the game speed. Dividing by it gives real
    // seconds, so the cursor moves equally fast at each speed: at speed 4 a dt of 0.032 becomes
    // 0.016.
    const float root = controller && controller->getSpeedRoot() > 0.0f ? controller->getSpeedRoot() : 1.0f;
    const float s = dt / root;
    if (vhui::VHControllerManager::getInstance()->getControlMode() ==
        vhui::VHControllerManager::ModeController) {
        integrate(left, s);
        moveSelector(left.velocity * s);
        // The right stick is integrated only while the left one rests; during a left-stick move
        // its velocity and held time stay as they were.
        if (left.input.x == 0.0f && left.input.y == 0.0f) {
            integrate(right, s);
            layer->scrollBy(cameraVelocity() * s * CameraFactor);
            // The view has just moved under the cursor, so the cursor is checked against the new
            // view.
            clampSelectorIntoView();
        }
    }
    // The hold is timed in every control mode, not just with the gamepad in charge.
    if (actionHeld) {
        holdTimer -= s;
        if (holdTimer <= 0.0f) {
            // The timer starts over even with nothing outlined, so a building outlined later
            // during the same hold is found when the running quarter second ends.
            holdTimer = HoldDelay;
            if (layer->getOutlinedObject()) {
                openQuickMenu();
            }
        }
    }
}

void ControllerHandlerMap::openQuickMenu()
{
    // Cleared first, so that update stops timing and the later release of the button no longer
    // counts as the end of a click.
    actionHeld = false;
    layer->setClicked(false);
    if (MapSelector* selector = layer->getMapSelector()) {
        layer->openQuickMenuAt(layer->layerToView(selector->getPosition()));
    }
}

void ControllerHandlerMap::clampSelectorIntoView()
{
    MapSelector* selector = layer->getMapSelector();
    if (!selector) {
        return;
    }
    const cocos2d::Rect& visible = layer->getViewport();
    const cocos2d::Vec2 a = layer->viewToLayer(visible.origin);
    const cocos2d::Vec2 b =
        layer->viewToLayer(visible.origin + cocos2d::Vec2(visible.size.width, visible.size.height));
    // The two corners may swap order on the way into layer coordinates, hence min and max. A view
    // spanning 0 to 1000 leaves the cursor 25 to 975.
    const float minX = std::min(a.x, b.x) + SelectorMargin;
    const float maxX = std::max(a.x, b.x) - SelectorMargin;
    const float minY = std::min(a.y, b.y) + SelectorMargin;
    const float maxY = std::max(a.y, b.y) - SelectorMargin;
    const cocos2d::Vec2 before = selector->getPosition();
    cocos2d::Vec2 p = before;
    // In a view narrower than twice the margin the bounds cross, which std::clamp does not allow;
    // that axis is then left as it is.
    if (minX <= maxX) {
        p.x = std::clamp(p.x, minX, maxX);
    }
    if (minY <= maxY) {
        p.y = std::clamp(p.y, minY, maxY);
    }
    selector->setPosition(p);
    // The cursor stays on its place of the map while the camera scrolls, and so does the marker,
    // until the view's edge pushes the cursor along.
    if (p != before) {
        markerFollowsSelector();
    }
}

// Expects a layer, which update has checked. The cursor is clamped to the map first, then the
// camera follows if the cursor is at or beyond the box's edge, and the marker comes last, once the
// cursor's position is final.
void ControllerHandlerMap::moveSelector(const cocos2d::Vec2& delta)
{
    MapSelector* selector = layer->getMapSelector();
    if (!selector || (delta.x == 0.0f && delta.y == 0.0f) || layer->isCameraLocked()) {
        return;
    }
    // The step shrinks as the zoom value grows: at 0 it is the whole delta, at 1 half of it.
    const cocos2d::Vec2 step = delta / (layer->getZoom() + 1.0f);
    const MapExtent& extent = layer->getExtent();
    cocos2d::Vec2 p = selector->getPosition() + step;
    // Keeps the cursor 25 units inside the map on each side; the bounds are in order only for an
    // extent of at least 50 units each way.
    p.x = std::clamp(p.x, extent.offset.x + SelectorMargin,
                     extent.offset.x + SelectorMargin + extent.size.width - 2.0f * SelectorMargin);
    p.y = std::clamp(p.y, extent.offset.y + SelectorMargin,
                     extent.offset.y + SelectorMargin + extent.size.height - 2.0f * SelectorMargin);

    // The box in the middle of the view the cursor moves in freely; beyond its edges the camera
    // moves along.
    const cocos2d::Rect& visible = layer->getViewport();
    // With a share of 0.3 and a viewport 1280 wide from 0, the box is 384 wide and reaches from
    // 448 to 832.
    const float boxWidth = left.settings.extra1 * visible.size.width;
    const float boxHeight = left.settings.extra2 * visible.size.height;
    const float e = visible.origin.x + visible.size.width / 2.0f - boxWidth / 2.0f;
    const float f = visible.origin.y + visible.size.height / 2.0f - boxHeight / 2.0f;
    const cocos2d::Vec2 q = layer->layerToView(p);
    cocos2d::Vec2 camera;
    // The step's sign matters: a cursor outside the box that is heading back towards the middle
    // does not drag the camera.
    if ((step.x > 0.0f && q.x >= e + boxWidth) || (step.x < 0.0f && q.x <= e)) {
        camera.x = step.x;
    }
    if ((step.y > 0.0f && q.y >= f + boxHeight) || (step.y < 0.0f && q.y <= f)) {
        camera.y = step.y;
    }
    if (camera.x != 0.0f || camera.y != 0.0f) {
        const cocos2d::Vec2 before = layer->getPosition();
        // The layer moves against the camera, and its scale turns the step from layer units into
        // those of its position.
        layer->setPosition(before - camera * layer->getScale());
        // The position is read back because only an axis on which the layer really moved may pin
        // the cursor to the box's edge.
        const cocos2d::Vec2 after = layer->getPosition();
        // While the camera moves, the cursor stays on the box's edge it reached.
        if (camera.x != 0.0f && after.x != before.x) {
            // Only a cursor less than one unit past the edge is put back on it: with the edge at
            // 832, 832.6 becomes 832 while 840 is left alone, so a cursor farther out does not
            // jump. The conversion uses the layer's new position.
            if (step.x > 0.0f && q.x > e + boxWidth && q.x < e + boxWidth + 1.0f) {
                p.x = layer->viewToLayer(cocos2d::Vec2(e + boxWidth, q.y)).x;
            } else if (step.x < 0.0f && q.x > e - 1.0f && q.x < e) {
                p.x = layer->viewToLayer(cocos2d::Vec2(e, q.y)).x;
            }
        }
        if (camera.y != 0.0f && after.y != before.y) {
            if (step.y > 0.0f && q.y > f + boxHeight && q.y < f + boxHeight + 1.0f) {
                p.y = layer->viewToLayer(cocos2d::Vec2(q.x, f + boxHeight)).y;
            } else if (step.y < 0.0f && q.y > f - 1.0f && q.y < f) {
                p.y = layer->viewToLayer(cocos2d::Vec2(q.x, f)).y;
            }
        }
    }
    selector->setPosition(p);
    markerFollowsSelector();
}

// Reads the cursor's position, so it must be called after the cursor has been set. Outside build
// mode there is no marker and nothing happens.
void ControllerHandlerMap::markerFollowsSelector()
{
    // The build mode's marker follows the cursor and snaps onto a tile once it rests.
    MapSelector* selector = layer->getMapSelector();
    PlacementMarker* marker = layer->getBuildMarker();
    if (!selector || !marker) {
        return;
    }
    const cocos2d::Vec2 p = selector->getPosition();
    marker->moveTo(p.x, p.y, false);
    marker->requestSnap(PlacementMarker::GamepadSnapDelay);
}

// Without a scene there is no root layer to look up bindings in, so no button triggers a command.
bool ControllerHandlerMap::bound(int button, const char* command) const
{
    const glimmerix::ui::RootLayer* root = scene ? scene->getRootLayer() : nullptr;
    return root && questions::bindsCommand(root->getKeyBinding(button), command);
}

void ControllerHandlerMap::onControllerButtonDown(int button)
{
    if (!active || !layer) {
        return;
    }
    if (bound(button, "command.action")) {
        actionHeld = true;
        layer->setClicked(true);
        // The countdown starts afresh only if something is outlined at the press; the held flag is
        // set either way.
        if (layer->getOutlinedObject()) {
            holdTimer = HoldDelay;
        }
    }
    // Tested separately from the action command, so one button bound to both does both.
    if (bound(button, CursorCommand)) {
        if (MapSelector* selector = layer->getMapSelector()) {
            const cocos2d::Rect& visible = layer->getViewport();
            selector->setPosition(layer->viewToLayer(
                visible.origin + cocos2d::Vec2(visible.size.width / 2.0f, visible.size.height / 2.0f)));
        }
    }
}

void ControllerHandlerMap::onControllerButtonUp(int button)
{
    // While inactive any release ends the hold, without asking which button it was.
    if (!active) {
        actionHeld = false;
        return;
    }
    // If the quick menu has opened during the hold, the flag is already down and the release does
    // nothing more.
    if (actionHeld && bound(button, "command.action")) {
        actionHeld = false;
        if (layer) {
            layer->setClicked(false);
        }
    }
}

void ControllerHandlerMap::onControllerAxis(int axis, float value, float)
{
    if (!active) {
        return;
    }
    // Axes 1 and 2 are the left stick's x and y, 3 and 4 the right one's; others are ignored. The
    // value is only stored here and takes effect in the next update.
    switch (axis) {
    case 1:
        left.input.x = value;
        break;
    case 2:
        left.input.y = value;
        break;
    case 3:
        right.input.x = value;
        break;
    case 4:
        right.input.y = value;
        break;
    default:
        return;
    }
    if ((axis == 1 || axis == 2) && actionHeld && layer && layer->getOutlinedObject()) {
        // Dropping the flag ends the countdown in update, so the same hold does not open the menu
        // a second time.
        actionHeld = false;
        if (MapSelector* selector = layer->getMapSelector()) {
            layer->openQuickMenuAt(layer->layerToView(selector->getPosition()));
        }
    }
}

void ControllerHandlerMap::onControlModeChanged(int mode)
{
    MapSelector* selector = layer ? layer->getMapSelector() : nullptr;
    if (!selector) {
        return;
    }
    // The visibility is refreshed at each change of mode, also when the gamepad is put down; the
    // move onto the marker below is for the gamepad alone.
    selector->refreshVisibility();
    // Taking up the gamepad while placing: the cursor starts on the marker.
    if (mode == vhui::VHControllerManager::ModeController && layer->getBuildMarker()) {
        selector->setPosition(layer->getBuildMarker()->getPosition());
    }
}

} // namespace game::scenes::mapscene
