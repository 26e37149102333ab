// What the build mode moves over the map while the player places something: a node in the tile
// map layer's objects layer that follows the pointer, a touch drag or the map cursor, keeps the
// tile it stands over, tests that tile and, when confirmed, asks its kind to place. It reports
// through four callbacks the build mode binds. Its kinds place buildings, field blocks and
// streets. The marker never leaves the play area: a tile outside is pulled inside first.
#pragma once

#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "game/eco/ResourceList.h"
#include "game/world/BuildRequest.h"
#include "scenes/mapscene/TileMapProjection.h"
#include "ui/framework/PointerEventHandler.h"

#include <functional>
#include <string>

namespace game::map {
class Building;
class BuildingClass;
class MapObject;
class TileMap;
} // namespace game::map

namespace game::scenes::mapscene {

class TileMapLayer;

class PlacementMarker : public cocos2d::Node, public glimmerix::ui::PointerEventHandler {
public:
    using Callback = std::function<void(PlacementMarker*)>;

    static constexpr int BottomMargin = 25;
    static constexpr float GamepadSnapDelay = 0.3f;

    ~PlacementMarker() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    virtual bool isPlaceable(const TileCoord& tile);
    virtual void flicker();
    virtual bool setup(game::map::BuildingClass* buildingClass, const std::string& name) { return false; }
    virtual bool refresh() { return false; }
    virtual void confirm();
    virtual void cancel();
    virtual bool isOnMarker(float dx, float dy) = 0;
    virtual int getFootprintSize() = 0;
    virtual void onTileChanged(const TileCoord& oldTile, const TileCoord& newTile) {}
    virtual TileCoord adjustTile(const TileCoord& tile) { return tile; }
    virtual bool place() { return false; }
    virtual game::eco::ResourceList computeCosts(const game::eco::ResourceList& costs) { return costs; }
    // The text that names the rule which refused the marker's tile at its last test; empty when
    // the marker names none.
    virtual std::string getRefusalTextId() const { return {}; }
    void firePlaced();
    void fireCancelled();
    void fireRefused();
    void fireTileChanged();

    // Moves the node to a layer point, the tile pulled into the play area; with snapping the
    // node stands on a placeable tile near it when there is one. The tile is the one under the
    // point, so a marker that follows the pointer shows, checks and places the pointer's tile.
    void moveTo(float x, float y, bool snap);
    // How far the node stands above its tile's layer position (the lowest corner of the tile's
    // diamond): at the diamond's middle, a quarter of the tile height. What the marker draws of
    // its tile hangs this far below the node, so the point the node stands on lies in the tile
    // it draws, snapped or not, and moving a snapped marker to where it stands keeps its tile.
    float tileRaise() const;
    // The layer rectangle the snapping search keeps to: the visible rectangle less a bottom
    // margin (when enabled) and room for the footprint at the sides and top.
    cocos2d::Rect getAllowedRect() const;
    // Changes the tile without moving the node.
    void setTile(const TileCoord& value);
    void setEnabled(bool value);
    bool isEnabled() const { return enabled; }
    bool isMarkerPlaceable() const { return placeable; }
    void recomputePlaceable();
    // Asks for a snap after the delay (the map cursor stopped).
    void requestSnap(float delay);
    // The tile, with the origin of a footprint of w x h ending on it.
    const TileCoord& getTile() const { return tile; }
    // The base tile test shared by the building and field markers.
    bool isTileUsable(int x, int y) const;
    // Whether the tile lies inside the map's play area.
    bool isInPlayArea(int x, int y) const;
    // Names the placed object after the build request and hands it its parameters, then lets the
    // object's class finish the placement.
    void applyPageContext(game::map::Building* object, game::map::TileMap* map, int x, int y);

    void setSnapMode(int value) { snapMode = value; }
    int getSnapMode() const { return snapMode; }
    bool isSnapPending() const { return snapPending; }
    bool isDragging() const { return dragging; }
    void setBuildRequest(const vhui::window::BuildRequest& value) { request = value; }
    const vhui::window::BuildRequest& getBuildRequest() const { return request; }
    game::map::BuildingClass* getBuildingClass() const { return buildingClass; }
    TileMapLayer* getTileMapLayer() const { return tileMapLayer; }
    game::map::TileMap* getTileMap() const;

    // Pointer handling for touch drags, which the build mode forwards.
    bool hitTest(const cocos2d::Vec2& worldPoint) override;
    Result onDragBegin(glimmerix::ui::PointerEvent& event) override;
    void onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta) override;
    void onDragEnd(glimmerix::ui::PointerEvent& event) override;

    Callback onPlaced;
    Callback onRefused;
    Callback onCancelled;
    Callback onTileChangedCallback;

protected:
    explicit PlacementMarker(TileMapLayer* layer);
    bool initMarker();
    // The tile's layer position raised onto the tile.
    cocos2d::Vec2 tileAnchor(const TileCoord& t) const;
    // True and the placement reported when place succeeds; else flicker and refusal.
    bool tryPlace();

    game::map::BuildingClass* buildingClass = nullptr;
    bool bottomMarginEnabled = true;
    TileMapLayer* tileMapLayer = nullptr;
    vhui::window::BuildRequest request;
    cocos2d::Vec2 grabOffset;
    TileCoord tile;
    bool placeable = true;
    bool enabled = true;
    bool dragging = false;
    int snapMode = 0;
    bool snapPending = false;
    float snapTimer = 0.0f;
    float snapDelay = 0.0f;
};

} // namespace game::scenes::mapscene
