// The engine node that shows the tile map of a running game: it builds and owns the drawing of
// the ground (super tiles of 16 x 16 tiles with their tile batches), the streets, the map objects
// and the map's effect nodes; it is the camera (its position and scale are the view onto the
// map); and it converts between tiles and layer points. Layer points are the node's own space;
// view points are its parent's, where the viewport lies.
//
// Drawing goes in passes over the visible super tiles: every ground layer in turn, then the
// ambient sprites, then the streets, then the children (objects, effects, weather). Streets are
// rebuilt at most once per frame, after a street tile changed.
#pragma once

#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "game/instance/GameListeners.h"
#include "game/world/TileMapListener.h"
#include "scenes/mapscene/TileMapCamera.h"
#include "scenes/mapscene/TileMapProjection.h"
#include "scenes/mapscene/render/TileFrameList.h"
#include "scenes/mapscene/render/TileMapBatchNode.h"
#include "scenes/mapscene/render/TileMapShaders.h"

#include <functional>
#include <vector>

namespace game::map {
class MapObject;
class TileMap;
} // namespace game::map

namespace game::scenes::mapscene {

class MapObjectsLayer;
class MapScene;
class SuperTile;
class WeatherLayer;

class TileMapLayer : public cocos2d::Node, public game::GameListener, public game::map::TileMapListener {
public:
    // The layout is the ground layout of the tile frame table (TileFrameList::createTileLayout).
    static TileMapLayer* create(MapScene* scene, game::map::TileMap* map,
                                const std::vector<TileLayoutEntry>& layout);
    ~TileMapLayer() override;

    // Ground.
    void buildGround(const std::vector<TileLayoutEntry>& layout);
    void clearGround();
    void rebuildStreets();
    // Removes the weather's particles and flash.
    void clearWeather();
    // Covers the map in black and fades the cover out over a second, after a theme switch.
    void fadeInAfterThemeSwitch();
    cocos2d::Node* getThemeSwitchCover() const { return themeSwitchCover; }
    void setViewport(const cocos2d::Rect& viewport);

    // Coordinates.
    cocos2d::Vec2 tileToPosition(float x, float y, float height) const;
    cocos2d::Vec2 getTilePosition(int x, int y) const;
    TileCoord positionToTile(const cocos2d::Vec2& point, bool clamp) const;
    cocos2d::Vec2 viewToLayer(const cocos2d::Vec2& viewPoint) const;
    cocos2d::Vec2 layerToView(const cocos2d::Vec2& layerPoint) const;
    cocos2d::Vec2 getViewCentre() const;

    // Camera.
    void setZoom(float zoom);
    void setZoomAround(float zoom, const cocos2d::Vec2& viewPoint);
    void moveCameraBy(const cocos2d::Vec2& delta);
    void scrollBy(const cocos2d::Vec2& delta);
    void centerOnMapObject(float zoom, game::map::MapObject* object, bool placeSelector);
    void flyTo(float zoom, bool placeSelector, bool moveBuildMarker, const cocos2d::Vec2& target);
    void restoreCamera();
    void setPosition(float x, float y) override;
    using cocos2d::Node::setPosition;

    // Input the map widget passes on.
    void addPendingDrag(const cocos2d::Vec2& delta) { scroll.pendingDrag += delta; }
    // Directions 0 up, 1 down, 2 left, 3 right (the actions "ingame.camera.up" ... "right").
    void scrollWithKey(int direction);
    void setPointer(const cocos2d::Vec2& viewPoint, bool inside);
    void setFollowedObject(game::map::MapObject* object) { followedObject = object; }
    game::map::MapObject* getFollowedObject() const { return followedObject; }
    // What the map scene tells the layer until it exists as a whole: the game controller's
    // speed root, and whether the erase mode or the build mode is active.
    void setSpeedRoot(float root) { speedRoot = root > 0.0f ? root : 1.0f; }
    void setEraseModeActive(bool on) { eraseModeActive = on; }
    void setBuildModeActive(bool on) { buildModeActive = on; }

    // Engine.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;

    // Listeners.
    void onThemeChanged(const game::Theme* previous, const game::Theme* current) override;
    void onTileChanged(game::map::Tile* tile) override;
    void onObjectAdded(game::map::MapObject* object) override;
    void onObjectRemoved(game::map::MapObject* object) override;

    // State read by the map's other parts.
    float getZoom() const { return zoom; }
    const ZoomLimits& getZoomLimits() const { return limits; }
    const ClampRect& getClampRect() const { return clampRect; }
    const cocos2d::Rect& getVisibleRect() const { return visibleRect; }
    const cocos2d::Rect& getViewport() const { return viewport; }
    TileCoord getCentreTile() const { return centreTile; }
    const MapExtent& getExtent() const { return extent; }
    bool isCameraLocked() const { return cameraLocked; }
    bool isCameraReady() const { return cameraReady; }
    const ScrollState& getScrollState() const { return scroll; }
    MapObjectsLayer* getObjectsLayer() const { return objectsLayer; }
    TileMapShaders& getTileShaders() { return tileShaders; }
    game::map::TileMap* getTileMap() const { return tileMap; }
    const std::vector<SuperTile*>& getSuperTiles() const { return superTiles; }
    int getSuperTileColumns() const { return columns; }
    int getGroundLayerCount() const { return groundLayerCount; }
    bool areStreetsDirty() const { return streetsDirty; }
    int getStreetRebuilds() const { return streetRebuilds; }
    WeatherLayer* getWeatherLayer() const { return weatherLayer; }
    cocos2d::Node* getMapSelector() const { return mapSelector; }
    cocos2d::Node* getEffectsNode() const { return effectsNode; }
    const TileMapProjection& getProjection() const { return projection; }
    // The super tiles drawn by the last visit.
    int countVisibleSuperTiles() const;

private:
    TileMapLayer() = default;
    bool init(MapScene* scene, game::map::TileMap* map, const std::vector<TileLayoutEntry>& layout);
    void applyScale(float scale, const cocos2d::Vec2& viewPoint);
    void updateVisibleArea();
    void updateZoomLimits();
    void followObject();
    float currentScale() const { return limits.scaleOf(zoom); }

    MapScene* scene = nullptr;
    cocos2d::Rect viewport;
    bool cameraReady = false;
    float zoom = 0.0f;
    ZoomLimits limits;
    MapExtent extent;
    ClampRect clampRect;
    cocos2d::Rect visibleRect;
    TileCoord centreTile;
    ScrollState scroll;
    bool cameraLocked = false;
    bool streetsDirty = false;
    int streetRebuilds = 0;
    WeatherLayer* weatherLayer = nullptr;
    cocos2d::Node* effectsNode = nullptr;
    cocos2d::Node* topEffectsNode = nullptr;
    cocos2d::Node* lowEffectsNode = nullptr;
    cocos2d::Node* mapSelector = nullptr;
    cocos2d::Node* themeSwitchCover = nullptr;
    game::map::TileMap* tileMap = nullptr;
    int mapWidth = 0;
    int mapHeight = 0;
    TileMapProjection projection;
    TileMapShaders tileShaders;
    TileQuadCache quadCache;
    std::vector<SuperTile*> superTiles;
    int columns = 0;
    int rows = 0;
    int groundLayerCount = 0;
    MapObjectsLayer* objectsLayer = nullptr;
    game::map::MapObject* followedObject = nullptr;
    EdgeScroll edge;
    float keyScrollTimer = 0.0f;
    int keyScrollDirection = 0;
    float zoomVelocity = 0.0f;
    float zoomTimer = 0.0f;
    cocos2d::Vec2 zoomPivot;
    cocos2d::Vec2 shakeOffset;
    bool pointerInside = false;
    cocos2d::Vec2 pointerPosition;
    float speedRoot = 1.0f;
    bool eraseModeActive = false;
    bool buildModeActive = false;
    std::vector<TileFrame*> streetPieces;
};

} // namespace game::scenes::mapscene
