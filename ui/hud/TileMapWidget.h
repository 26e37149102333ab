// The map widget: the UI stack's base state of the map scene, lying under every page. It gives the
// tile map layer its viewport and forwards the pointer to it (hover, drag to scroll, wheel to
// zoom), holds the two tooltip containers of the map (markers below, tooltips at map objects
// above), and carries the 24 actions through which keyboard and gamepad commands open the menus
// and modes, change the game speed and move the camera. While any state covers it the game is
// paused, the ambience ducked, a running zoom stopped and the tooltips and markers at map objects
// hidden; uncovering resumes at speed 1 and shows them again. Hiding the HUD hides those tooltips and
// markers as well. Holding a zoom key or button zooms continuously about the map cursor.
//
// The map layer stays a child of the scene under the UI, so that the UI's scale never scales the
// map; the widget only hands it the rectangle (and the UI stack draws the map into its windows'
// blurred background).
#pragma once

#include "framework/controller/KeyBinding.h"
#include "framework/controller/VHControllerManager.h"
#include "ui/framework/Action.h"
#include "ui/framework/RefPtr.h"
#include "ui/framework/UiState.h"

#include <array>

namespace cocos2d {
class EventListenerKeyboard;
}

namespace glimmerix::ui {
class TooltipContainerWidget;
}

namespace game::scenes::mapscene {

class MapLayerView;
class MapSceneView;
class VarnholtGameUi;

class TileMapWidget : public glimmerix::ui::UiState, public vhui::VHControllerListener {
public:
    static constexpr int ActionCount = 24;
    static constexpr float ZoomRate = 1.2f;
    static constexpr float CameraScrollTime = 0.15f;
    static constexpr float FastSpeed = 5.0f;
    // Zoom change per wheel step.
    static constexpr float ZoomStep = 0.1f;
    // The band at the top of the view the HUD's bars cover: the tooltips at map objects stay
    // below it.
    static constexpr float TopBarBand = 90.0f;
    // The band at the top of the view that the windows over the map keep clear of: the top bar
    // with the game-speed buttons under the season clock, and the quarter of a window's close
    // button that sticks out above the window.
    static constexpr float WindowTopBand = 100.0f;
    static constexpr const char* ZoomInCommand = "ingame.zoom.in";
    static constexpr const char* ZoomOutCommand = "ingame.zoom.out";
    static constexpr const char* ZoomScheduleKey = "zoom";

    static TileMapWidget* create(MapSceneView* scene);

    void build() override;
    void onEnter() override;
    cocos2d::Size computeSize(float maxWidth, float maxHeight) override;
    void onLayout(const cocos2d::Rect& rect) override;
    // The rectangle (in this widget's own space) as the tile map layer's parent sees it. The layer
    // is no child of the interface's root, which is scaled to the window (by 1.5 at 1920 x 1080),
    // so the map's view is the widget's rectangle carried over into the layer's space.
    cocos2d::Rect toLayerSpace(const cocos2d::Rect& rect) const;
    void onCovered() override;
    void onUncovered() override;
    void onRefresh() override;
    glimmerix::ui::Command::Result handleCommand(const std::string& command,
                                                 glimmerix::ui::Event& event) override;
    glimmerix::ui::Command::Result onBackCommand(const std::string& command) override;

    // The pointer hooks pass the event on to the tile map layer and answer as it does.
    Result onPointerEnter(glimmerix::ui::PointerEvent& event) override;
    void onPointerHover(glimmerix::ui::PointerEvent& event) override;
    void onPointerLeave(glimmerix::ui::PointerEvent& event) override;
    Result onTouchDown(glimmerix::ui::PointerEvent& event) override;
    Result onDragBegin(glimmerix::ui::PointerEvent& event) override;
    void onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta) override;
    void onDragEnd(glimmerix::ui::PointerEvent& event) override;
    Result onHoldBegin(glimmerix::ui::PointerEvent& event) override;
    bool onHold(glimmerix::ui::PointerEvent& event, float secondsHeld) override;
    void onHoldEnd(glimmerix::ui::PointerEvent& event) override;
    Result onTouchJoin(glimmerix::ui::PointerEvent& gesture, glimmerix::ui::PointerEvent& newTouch) override;
    void onMultiTouchMove(glimmerix::ui::PointerEvent& event) override;
    Result onScroll(glimmerix::ui::PointerEvent& event, float amount) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    Result onSecondaryClick(glimmerix::ui::PointerEvent& event) override;

    // Gamepad buttons: the zoom buttons.
    void onControllerButtonDown(int button) override;
    void onControllerButtonUp(int button) override;
    // Keyboard keys (engine key codes): the zoom keys.
    void onZoomKeyPressed(int keyCode);
    void onZoomKeyReleased(int keyCode);
    // One frame of the continuous zoom.
    void zoomStep(float dt);

    glimmerix::ui::TooltipContainerWidget* getMarkerContainer() const { return markerContainer.get(); }
    glimmerix::ui::TooltipContainerWidget* getMapObjectTooltipContainer() const
    {
        return mapObjectTooltipContainer.get();
    }
    const std::array<glimmerix::ui::Action, ActionCount>& getMapActions() const { return mapActions; }
    float getZoomRate() const { return zoomRate; }

protected:
    friend class glimmerix::ui::Widget;
    TileMapWidget();
    ~TileMapWidget() override;

private:
    void createActions();
    void pressZoom(const glimmerix::ui::KeyBinding& binding);
    void releaseZoom(const glimmerix::ui::KeyBinding& binding);
    void resetZoom();
    // Shows the containers of the tooltips and markers at map objects while the map is not covered
    // and the HUD is shown; hides them otherwise.
    void showMapTooltips();
    void toggleHud();
    void pressAtCursor();
    void setSpeed(float value);
    float currentSpeed() const;
    // Keeps the map cursor in the mode the topmost map view mode asks for.
    void refreshCursor();
    VarnholtGameUi* gameUi() const;
    MapLayerView* layer() const;

    MapSceneView* scene = nullptr;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipContainerWidget> markerContainer;
    glimmerix::ui::RefPtr<glimmerix::ui::TooltipContainerWidget> mapObjectTooltipContainer;
    std::array<glimmerix::ui::Action, ActionCount> mapActions;
    cocos2d::EventListenerKeyboard* keyboardListener = nullptr;
    float zoomRate = 0.0f;
    // The map cursor's mode the UI stack asked for last.
    int cursorMode = -1;
    bool covered = false;
    // The HUD is hidden (for a picture of the town).
    bool hudHidden = false;
};

} // namespace game::scenes::mapscene
