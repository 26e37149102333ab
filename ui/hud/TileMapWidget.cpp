/*
 * Runs the map as a UI state: it turns commands, zoom keys and pointer events into calls on the
 * map layer, the game UI and the speed control. Commands arrive through the actions made in
 * createActions(), held zoom keys through pressZoom() and releaseZoom(), which start and stop a
 * scheduled zoomStep(), and pointer events are passed on to the map layer's handler. When another
 * state covers the map, onCovered() pauses and dims what runs here, and onUncovered() takes that
 * back. The covered and HUD flags together decide whether the tooltips at map objects show.
 */
#include "ui/hud/TileMapWidget.h"

#include "audio/AudioController.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/RootLayer.h"
#include "ui/framework/TooltipWidget.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/Overlay.h"
#include "ui/hud/VarnholtGameUi.h"
#include "ui/hud/topbar/GameSpeedControl.h"
#include "ui/toolkit/MakeWidget.h"
#include "ui/window/HudViewUiState.h"
#include "ui/window/MapLayerView.h"
#include "ui/window/MapSceneView.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

using glimmerix::ui::Action;

namespace {

// One row per action: the command that triggers it, its label key, whether it is shown as a hint
// and whether it repeats. An empty text means that no label is set. Rows are matched to the
// handlers in createActions() by index alone.
struct ActionRow {
    const char* command;
    const char* text;
    bool hint;
    bool repeat;
};

// In the order they are created.
constexpr ActionRow ActionTable[TileMapWidget::ActionCount] = {
    {"special.ui.disable", "", false, false},
    {"menu.ingame", "T_MENU_ACTIONS_MENU", true, false},
    {"menu.ingame.quests", "", false, false},
    {"menu.ingame.trade", "", false, false},
    {"menu.ingame.research", "", false, false},
    {"menu.ingame.towninfo", "", false, false},
    {"menu.ingame.happiness", "", false, false},
    {"menu.ingame.military", "", false, false},
    {"menu.options", "T_ACTIONS_OPTIONS_MENU", true, false},
    {"menu.options.settings", "", false, false},
    {"menu.options.achievements", "", false, false},
    {"menu.buildmenu", "T_MENU_ACTIONS_BUILDMENU", true, false},
    {"menu.eventsmenu", "T_MENU_ACTIONS_EVENTS", true, false},
    {"ingame.erasemode", "T_MENU_ACTIONS_ERASE", true, false},
    {"ingame.coverage", "T_MENU_ACTIONS_COVERAGE", true, false},
    {"ingame.ffwd.stop", "T_MENU_ACTIONS_FF_MINUS", false, false},
    {"ingame.ffwd.start", "T_MENU_ACTIONS_FF_PLUS", false, false},
    {"ingame.ffwd.toggle", "", false, false},
    {"ingame.camera.up", "", false, true},
    {"ingame.camera.down", "", false, true},
    {"ingame.camera.left", "", false, true},
    {"ingame.camera.right", "", false, true},
    {"ingame.street.build", "", false, false},
    {"command.action", "", false, false},
};

} // namespace

TileMapWidget::TileMapWidget()
{
    // The map lies under everything and blocks nothing.
    setStateFlags(0);
}

// The input manager and the event dispatcher both hold ways to call into this widget, so both are
// cut off here. A widget that was never built has no keyboard listener, hence the check.
TileMapWidget::~TileMapWidget()
{
    vhui::VHControllerManager::getInstance()->removeListener(this);
    if (keyboardListener) {
        cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(keyboardListener);
        keyboardListener->release();
        keyboardListener = nullptr;
    }
}

// The scene is set only after Widget::create() has returned, so anything that runs during creation
// sees a null scene. Handlers and helpers therefore look it up at the time of the call.
TileMapWidget* TileMapWidget::create(MapSceneView* scene)
{
    TileMapWidget* widget = glimmerix::ui::Widget::create<TileMapWidget>();
    if (widget) {
        widget->scene = scene;
    }
    return widget;
}

VarnholtGameUi* TileMapWidget::gameUi() const
{
    return scene ? scene->getGameUi() : nullptr;
}

void TileMapWidget::build()
{
    UiState::build();
    vhui::VHControllerManager* input = vhui::VHControllerManager::getInstance();
    if (!input->hasListener(this)) {
        input->addListener(this);
    }
    keyboardListener = cocos2d::EventListenerKeyboard::create();
    // The member is a raw pointer and the destructor still needs it to remove the listener, hence
    // the extra reference.
    keyboardListener->retain();
    keyboardListener->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event*) {
        onZoomKeyPressed(static_cast<int>(key));
    };
    keyboardListener->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode key, cocos2d::Event*) {
        onZoomKeyReleased(static_cast<int>(key));
    };
    // Zooming lasts while a key is held, so the widget has to see the release as well as the
    // press.
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keyboardListener, this);
    markerContainer = vhui::makeWidget<glimmerix::ui::TooltipContainerWidget>();
    mapObjectTooltipContainer = vhui::makeWidget<glimmerix::ui::TooltipContainerWidget>();
    attachChild(markerContainer.get(), this);
    attachChild(mapObjectTooltipContainer.get(), this);
    createActions();
}

// handlers[i] belongs to ActionTable[i], and only the order ties them together: entry 15, counted
// from 0, is ingame.ffwd.stop in the table and the function that drops the speed to 1 here. An
// action inserted in one list but not at the same place in the other shifts the commands after it
// onto the wrong functions.
void TileMapWidget::createActions()
{
    const std::function<void()> handlers[ActionCount] = {
        [this]() { toggleHud(); },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->toggleIngameMenu();
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->openIngameMenu({"cat_quests"});
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->openIngameMenu({"cat_stock"});
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->openIngameMenu({"cat_research"});
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->openIngameMenu({"cat_statistics"});
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->openIngameMenu({"cat_happiness_finances"});
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->openIngameMenu({"cat_military"});
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->toggleOptionsMenu();
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->openOptionsMenu({"cat_settings"});
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->openOptionsMenu({"cat_achievements"});
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->toggleBuildMenu();
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->toggleEventsMenu();
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->toggleEraseMode();
            }
        },
        [this]() {
            // Only on the bare map.
            VarnholtGameUi* ui = gameUi();
            if (ui && getStack() && getStack()->getStates().empty()) {
                ui->toggleCoverageView();
            }
        },
        [this]() {
            // Stop and start each work one way only, so sending either twice changes nothing the
            // second time; the toggle below picks whichever applies.
            if (currentSpeed() > 1.0f) {
                setSpeed(1.0f);
            }
        },
        [this]() {
            if (!(currentSpeed() > 1.0f)) {
                setSpeed(FastSpeed);
            }
        },
        [this]() { setSpeed(currentSpeed() > 1.0f ? 1.0f : FastSpeed); },
        [this]() {
            if (scene && scene->getMapLayer()) {
                // The numbers 0 to 3 follow the table's camera rows: up, down, left, right.
                scene->getMapLayer()->scrollWithKey(0);
            }
        },
        [this]() {
            if (scene && scene->getMapLayer()) {
                scene->getMapLayer()->scrollWithKey(1);
            }
        },
        [this]() {
            if (scene && scene->getMapLayer()) {
                scene->getMapLayer()->scrollWithKey(2);
            }
        },
        [this]() {
            if (scene && scene->getMapLayer()) {
                scene->getMapLayer()->scrollWithKey(3);
            }
        },
        [this]() {
            if (VarnholtGameUi* ui = gameUi()) {
                ui->toggleStreetBuildMode();
            }
        },
        [this]() { pressAtCursor(); },
    };
    for (int i = 0; i < ActionCount; ++i) {
        const ActionRow& row = ActionTable[i];
        Action action(row.command);
        action.setRepeatable(row.repeat);
        action.setHandler(handlers[i]);
        // A hidden action is still added below, handler included.
        if (!row.hint) {
            action.hide();
        }
        if (row.text[0] != '\0') {
            action.setText(row.text);
        }
        addAction(action);
        mapActions[size_t(i)] = action;
    }
}

void TileMapWidget::onEnter()
{
    UiState::onEnter();
    refreshCursor();
}

// Asks for no space of its own, yet measures both tooltip containers with the full size offered,
// because onLayout() lays them out afterwards.
cocos2d::Size TileMapWidget::computeSize(float maxWidth, float maxHeight)
{
    for (glimmerix::ui::Widget* container : {markerContainer.get(), mapObjectTooltipContainer.get()}) {
        if (container) {
            container->measure(maxWidth, maxHeight);
        }
    }
    return cocos2d::Size::ZERO;
}

// Carries two opposite corners from the widget to world space and on into the space of the map
// layer's parent, then rebuilds the rectangle with min and fabs in case the corners swap. For a
// parent at the origin scaled by 0.5, world corners (0, 0) and (1000, 600) become (0, 0) and
// (2000, 1200). Without a map or a parent the result stays in world space.
cocos2d::Rect TileMapWidget::toLayerSpace(const cocos2d::Rect& rect) const
{
    MapLayerView* map = layer();
    cocos2d::Vec2 a = convertToWorldSpace(rect.origin);
    cocos2d::Vec2 b = convertToWorldSpace(rect.origin + cocos2d::Vec2(rect.size.width, rect.size.height));
    if (cocos2d::Node* space = map ? map->getLayerNode()->getParent() : nullptr) {
        a = space->convertToNodeSpace(a);
        b = space->convertToNodeSpace(b);
    }
    return cocos2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

void TileMapWidget::onLayout(const cocos2d::Rect& rect)
{
    if (scene && scene->getMapLayer()) {
        scene->getMapLayer()->setViewport(toLayerSpace(rect));
    }
    if (markerContainer) {
        markerContainer->layout(rect);
    }
    if (mapObjectTooltipContainer) {
        // Object tooltips keep clear of the top: with y pointing up, the cut in height comes off
        // the upper edge. The cap stops a low window from losing everything; at a height of 100
        // the band is at most 50, so at least half remains.
        const float band = std::min(TopBarBand, rect.size.height / 2.0f);
        mapObjectTooltipContainer->layout(
            cocos2d::Rect(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height - band));
    }
}

// Without a speed control the game counts as running at 1, so the toggle asks for FastSpeed and
// setSpeed() then does nothing.
float TileMapWidget::currentSpeed() const
{
    return scene && scene->getSpeedControl() ? scene->getSpeedControl()->getSpeed() : 1.0f;
}

void TileMapWidget::setSpeed(float value)
{
    if (scene && scene->getSpeedControl()) {
        scene->getSpeedControl()->setGameSpeed(value);
    }
}

// Ends a held zoom, then sends the layer a request of rate 0 and duration 0 about the view's
// centre, converted to world coordinates as in zoomStep(). It runs on both covering and
// uncovering, so a key held across the change zooms again only after a new pressZoom().
void TileMapWidget::resetZoom()
{
    zoomRate = 0.0f;
    unschedule(ZoomScheduleKey);
    if (MapLayerView* layer = scene ? scene->getMapLayer() : nullptr) {
        const cocos2d::Vec2 centre = layer->getViewCentre();
        cocos2d::Node* parent = layer->getLayerNode()->getParent();
        layer->requestZoom(0.0f, 0.0f, parent ? parent->convertToWorldSpace(centre) : centre);
    }
}

// Pauses the game, quiets the HUD and the sound, and stops zooming. onUncovered() is the
// counterpart, so a lasting change added here needs its reversal there.
void TileMapWidget::onCovered()
{
    if (scene && scene->getSpeedControl()) {
        scene->getSpeedControl()->pause();
    }
    if (Overlay* overlay = scene ? scene->getOverlay() : nullptr) {
        overlay->onMapCovered();
    }
    audio::AudioController::getInstance().dimForOverlay();
    // showMapTooltips() reads the flag, so it is set first; onUncovered() and toggleHud() keep the
    // same order.
    covered = true;
    showMapTooltips();
    resetZoom();
    if (scene) {
        scene->setMapGamepadActive(false);
    }
}

void TileMapWidget::onUncovered()
{
    if (scene && scene->getSpeedControl() && !scene->getSpeedControl()->isRunning()) {
        // A fast-forward from before the cover is not restored.
        scene->getSpeedControl()->resume();
    }
    if (scene && scene->getMapLayer()) {
        scene->getMapLayer()->clearScrollState();
    }
    audio::AudioController::getInstance().restoreFromOverlay();
    if (Overlay* overlay = scene ? scene->getOverlay() : nullptr) {
        overlay->onMapUncovered();
    }
    covered = false;
    showMapTooltips();
    resetZoom();
    if (scene) {
        scene->setMapGamepadActive(true);
    }
}

void TileMapWidget::showMapTooltips()
{
    // Behind a window the map shows blurred; a tooltip or marker at an object would show there as
    // a faint box, or beside a conversation's panel as if it belonged to it. With the HUD hidden
    // for a picture of the town they go too. They stay open and come back with the map. (While the
    // player places something they stay, each giving way where the placement marker comes.)
    const bool shown = !covered && !hudHidden;
    for (glimmerix::ui::Widget* container : {markerContainer.get(), mapObjectTooltipContainer.get()}) {
        if (container) {
            container->setVisibility(shown ? glimmerix::ui::Visible : glimmerix::ui::Hidden);
        }
    }
}

void TileMapWidget::onRefresh()
{
    refreshCursor();
    showMapTooltips();
}

void TileMapWidget::refreshCursor()
{
    // The map selector follows the topmost map view mode (3 with none), switched only when that
    // changes: the selector changes its own mode as it moves over the map.
    const int wanted = HudViewUiState::selectorModeOf(getStack());
    // cursorMode is updated only together with the layer, so while there is no map or cursor node
    // the change stays pending and the next refresh tries again.
    if (wanted != cursorMode && layer() && layer()->getCursorNode()) {
        cursorMode = wanted;
        layer()->setCursorMode(wanted);
    }
}

glimmerix::ui::Command::Result TileMapWidget::handleCommand(const std::string& command,
                                                            glimmerix::ui::Event& event)
{
    // The base state never moves focus by cursor and refuses nothing.
    return glimmerix::ui::Command::NotHandled;
}

glimmerix::ui::Command::Result TileMapWidget::onBackCommand(const std::string& command)
{
    // Escape on the bare map opens the options window: the settings and the way back to the main
    // menu, which the keyboard has no other key for.
    if (VarnholtGameUi* ui = gameUi()) {
        ui->toggleOptionsMenu();
        return glimmerix::ui::Command::HandledNoRepeat;
    }
    // Without a game UI there is no menu to open, so the command is reported as not handled.
    return glimmerix::ui::Command::NotHandled;
}

// The sign of zoomRate is the direction: negative for out, positive for in. A binding with neither
// command changes nothing, and one that carried both would zoom out. The step is scheduled only
// once, so pressing the other key during a zoom just turns the rate round.
void TileMapWidget::pressZoom(const glimmerix::ui::KeyBinding& binding)
{
    if (!binding || !binding.getData()) {
        return;
    }
    if (binding.getData()->findCommand(ZoomOutCommand)) {
        zoomRate = -ZoomRate;
    } else if (binding.getData()->findCommand(ZoomInCommand)) {
        zoomRate = ZoomRate;
    } else {
        return;
    }
    if (!isScheduled(ZoomScheduleKey)) {
        schedule([this](float dt) { zoomStep(dt); }, ZoomScheduleKey);
    }
}

void TileMapWidget::releaseZoom(const glimmerix::ui::KeyBinding& binding)
{
    if (!binding || !binding.getData()) {
        return;
    }
    // With in held and then out pressed, the rate is negative: releasing in fails its test and the
    // zoom out goes on, while releasing out passes its own and ends it.
    const bool out = binding.getData()->findCommand(ZoomOutCommand) != nullptr;
    const bool in = binding.getData()->findCommand(ZoomInCommand) != nullptr;
    // Releasing the opposite key leaves the running zoom alone.
    if ((out && !(zoomRate > 0.0f)) || (in && !(zoomRate < 0.0f))) {
        zoomRate = 0.0f;
        unschedule(ZoomScheduleKey);
    }
}

void TileMapWidget::onZoomKeyPressed(int keyCode)
{
    if (scene && scene->getRootLayer()) {
        pressZoom(scene->getRootLayer()->getKeyboardBinding(keyCode));
    }
}

void TileMapWidget::onZoomKeyReleased(int keyCode)
{
    if (scene && scene->getRootLayer()) {
        releaseZoom(scene->getRootLayer()->getKeyboardBinding(keyCode));
    }
}

// Controller buttons and keyboard keys differ only in the lookup they use on the root layer; both
// end in pressZoom() and releaseZoom().
void TileMapWidget::onControllerButtonDown(int button)
{
    if (scene && scene->getRootLayer()) {
        pressZoom(scene->getRootLayer()->getKeyBinding(button));
    }
}

void TileMapWidget::onControllerButtonUp(int button)
{
    if (scene && scene->getRootLayer()) {
        releaseZoom(scene->getRootLayer()->getKeyBinding(button));
    }
}

void TileMapWidget::zoomStep(float dt)
{
    MapLayerView* layer = scene ? scene->getMapLayer() : nullptr;
    if (!layer) {
        return;
    }
    // The focus is the map cursor: the build mode's placement marker while it has one on the
    // map, else the selector (which is the erase mode's cursor too).
    cocos2d::Node* focus = layer->getCursorNode();
    // A marker without a parent is not in the scene, so it has no place on the map to zoom about.
    if (cocos2d::Node* marker = scene->getBuildMarker(); marker && marker->getParent()) {
        focus = marker;
    }
    // requestZoom() gets its point in world coordinates. A node's own origin converts directly,
    // but the view's centre has to go through the layer node's parent.
    const cocos2d::Vec2 point =
        focus ? focus->convertToWorldSpace(cocos2d::Vec2::ZERO)
              : layer->getLayerNode()->getParent()->convertToWorldSpace(layer->getViewCentre());
    layer->requestZoom(zoomRate, dt, point);
}

// Reads the present state once, from the HUD node if there is one and otherwise from the overlay,
// and sets both to the opposite, so the two cannot drift apart. The object icons get a toggle
// instead of a value, so it has to be called exactly once per switch.
void TileMapWidget::toggleHud()
{
    MapLayerView* layer = scene ? scene->getMapLayer() : nullptr;
    Overlay* overlay = scene ? scene->getOverlay() : nullptr;
    if (!layer) {
        return;
    }
    cocos2d::Node* hudNode = layer->getHudNode();
    const bool visible =
        hudNode ? hudNode->isVisible() : overlay && overlay->getVisibility() == glimmerix::ui::Visible;
    if (hudNode) {
        hudNode->setVisible(!visible);
    }
    if (overlay) {
        overlay->setVisibility(visible ? glimmerix::ui::Hidden : glimmerix::ui::Visible);
    }
    layer->toggleObjectIcons();
    // The quest's tip and markers at the map's objects go with the HUD and come back with it.
    hudHidden = visible;
    showMapTooltips();
}

void TileMapWidget::pressAtCursor()
{
    // Pressing at the map cursor does what a tap there does.
    if (layer() && layer()->getCursorNode()) {
        // The cursor node's position goes through layerToView() before it is used as the place of
        // the tap.
        layer()->handleTap(layer()->layerToView(layer()->getCursorNode()->getPosition()));
    }
}

// The pointer goes on to the map layer unchanged; the layer's answer is the widget's.

MapLayerView* TileMapWidget::layer() const
{
    return scene ? scene->getMapLayer() : nullptr;
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    // With no map the answer is NotTaken. The forwarding methods below do the same, and those
    // without a result drop the event.
    return layer() ? layer()->getPointerHandler()->onPointerEnter(event) : NotTaken;
}

void TileMapWidget::onPointerHover(glimmerix::ui::PointerEvent& event)
{
    if (layer()) {
        layer()->getPointerHandler()->onPointerHover(event);
    }
}

void TileMapWidget::onPointerLeave(glimmerix::ui::PointerEvent& event)
{
    if (layer()) {
        layer()->getPointerHandler()->onPointerLeave(event);
    }
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onTouchDown(glimmerix::ui::PointerEvent& event)
{
    return layer() ? layer()->getPointerHandler()->onTouchDown(event) : NotTaken;
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onDragBegin(glimmerix::ui::PointerEvent& event)
{
    return layer() ? layer()->getPointerHandler()->onDragBegin(event) : NotTaken;
}

void TileMapWidget::onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta)
{
    if (layer()) {
        layer()->getPointerHandler()->onDrag(event, delta);
    }
}

void TileMapWidget::onDragEnd(glimmerix::ui::PointerEvent& event)
{
    if (layer()) {
        layer()->getPointerHandler()->onDragEnd(event);
    }
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onHoldBegin(glimmerix::ui::PointerEvent& event)
{
    return layer() ? layer()->getPointerHandler()->onHoldBegin(event) : NotTaken;
}

bool TileMapWidget::onHold(glimmerix::ui::PointerEvent& event, float secondsHeld)
{
    return layer() && layer()->getPointerHandler()->onHold(event, secondsHeld);
}

void TileMapWidget::onHoldEnd(glimmerix::ui::PointerEvent& event)
{
    if (layer()) {
        layer()->getPointerHandler()->onHoldEnd(event);
    }
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onTouchJoin(glimmerix::ui::PointerEvent& gesture,
                                                                      glimmerix::ui::PointerEvent& newTouch)
{
    // The map takes the second touch: a pinch.
    return Taken;
}

void TileMapWidget::onMultiTouchMove(glimmerix::ui::PointerEvent& event)
{
    // onTouchJoin() accepts the second touch without asking for a map, so the moves that follow
    // can arrive when there is none.
    if (layer()) {
        layer()->getPointerHandler()->onMultiTouchMove(event);
    }
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onScroll(glimmerix::ui::PointerEvent& event,
                                                                   float amount)
{
    return layer() ? layer()->getPointerHandler()->onScroll(event, amount) : NotTaken;
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onClick(glimmerix::ui::PointerEvent& event)
{
    return layer() ? layer()->getPointerHandler()->onClick(event) : NotTaken;
}

glimmerix::ui::PointerEventHandler::Result TileMapWidget::onSecondaryClick(glimmerix::ui::PointerEvent& event)
{
    return layer() ? layer()->getPointerHandler()->onSecondaryClick(event) : NotTaken;
}

} // namespace game::scenes::mapscene
