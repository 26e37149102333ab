// What the HUD, the menus and the pages ask of the running map scene. The map scene implements it
// and hands itself to them (the HUD root, the overlay, the map widget and every page context hold
// it as this view): the game it runs, its UI stack and root layer, the HUD's own parts, the map
// layer's camera and cursor, the game's clock, the map modes and views the player opens, saving
// and leaving, and the game's music. Main thread only.
#pragma once

#include "game/world/BuildRequest.h"

#include <memory>
#include <vector>

namespace cocos2d {
class Node;
class Vec2;
} // namespace cocos2d

namespace glimmerix {
class BackgroundAudioController;
}

namespace glimmerix::ui {
class RootLayer;
class UiStack;
class UiState;
} // namespace glimmerix::ui

namespace game {
class GameInstance;
class TicketInfo;
struct BuildMenuEntry;
struct TicketEntry;
namespace map {
class Building;
class BuildingClass;
} // namespace map
} // namespace game

namespace varnholt {
class SaveGameHost;
}

namespace game::scenes::mapscene {

class GameSpeedControl;
class MapLayerView;
class Overlay;
class TileMapWidget;
class VarnholtGameUi;

class MapSceneView {
public:
    virtual ~MapSceneView() = default;

    virtual game::GameInstance* getGameInstance() const = 0;
    virtual glimmerix::ui::UiStack* getUiStack() const = 0;
    virtual glimmerix::ui::RootLayer* getRootLayer() const = 0;
    virtual VarnholtGameUi* getGameUi() const = 0;
    virtual TileMapWidget* getMapWidget() const = 0;
    virtual Overlay* getOverlay() const = 0;
    // What the save page saves through.
    virtual varnholt::SaveGameHost* getSaveHost() = 0;
    virtual bool isLeaving() const = 0;
    // Saves into the autosave slots and leaves; a failed save asks whether to leave anyway.
    virtual void saveGame() = 0;
    // Leaves for the main menu without saving (when the game cannot save at all).
    virtual void exitToMainMenu() = 0;

    // The tile map layer's camera, viewport and cursor; null while the scene has no layer.
    virtual MapLayerView* getMapLayer() const = 0;
    // The game's clock; null while the scene has none.
    virtual GameSpeedControl* getSpeedControl() const = 0;
    // The active build mode's placement marker; null without a build mode or a marker.
    virtual cocos2d::Node* getBuildMarker() const = 0;
    // Turns the map's own gamepad handling on or off, with its stick settings read again.
    virtual void setMapGamepadActive(bool active) = 0;
    // Turns the game's music on or off and gives its player; false (nothing changed) when the
    // scene has no music of its own.
    virtual bool setGameMusicEnabled(bool audible,
                                     std::shared_ptr<glimmerix::BackgroundAudioController>& player) = 0;

    // The map modes and views, made for the stack's caller to push: autoreleased, null when they
    // cannot be made (no map layer, nothing to show).
    virtual glimmerix::ui::UiState* createBuildMode(const game::BuildMenuEntry& entry, int kind,
                                                    vhui::window::BuildRequest request) = 0;
    virtual glimmerix::ui::UiState* createEraseMode() = 0;
    // Erases what the erase mode has selected; nothing when the state is no erase mode.
    virtual void eraseSelected(glimmerix::ui::UiState* eraseMode) = 0;
    // The coverage of the class's buildings, centred on the building when one is given.
    virtual glimmerix::ui::UiState* createCoverageView(const game::map::BuildingClass* buildingClass,
                                                       game::map::Building* building) = 0;
    virtual glimmerix::ui::UiState* createFollowMode(game::map::Building* building) = 0;
    virtual glimmerix::ui::UiState* createQuickMenuMode(game::map::Building* building,
                                                        const cocos2d::Vec2& worldPosition) = 0;
    virtual glimmerix::ui::UiState*
    createBuildingView(const std::vector<game::map::Building*>& buildings) = 0;
    // The buildings the building view shows for a building: those of its class and base class.
    virtual std::vector<game::map::Building*> buildingsOfKind(game::map::Building* building) const = 0;
    virtual glimmerix::ui::UiState* createTicketView(const std::vector<game::TicketEntry>& entries,
                                                     std::shared_ptr<game::TicketInfo> ticket) = 0;
    // The objects a ticket's view shows.
    virtual std::vector<game::TicketEntry>
    ticketEntriesOf(const std::shared_ptr<game::TicketInfo>& ticket) const = 0;
};

} // namespace game::scenes::mapscene
