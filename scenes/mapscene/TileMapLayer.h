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

#include "audio/AudioMapView.h"
#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/GameListeners.h"
#include "game/world/TileMapListener.h"
#include "scenes/mapscene/TileMapCamera.h"
#include "scenes/mapscene/TileMapProjection.h"
#include "scenes/mapscene/render/TileMapBatchNode.h"
#include "scenes/mapscene/render/TileMapShaders.h"
#include "ui/framework/PointerEventHandler.h"
#include "ui/window/MapLayerView.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace cocos2d {
class GLProgramState;
class QuadCommand;
class Sprite;
class Texture2D;
} // namespace cocos2d

namespace game {
class GameInstance;
class GooseMapView;
} // namespace game

namespace game::drawables {
class IDrawable;
}

namespace game::map {
class Building;
class MapObject;
class Tile;
class TileMap;
} // namespace game::map

namespace game::scenes::mapscene {

class MapObjectSelectionRenderer;
class MapObjectsLayer;
class MapScene;
class MapSelector;
class PlacementMarker;
class SuperTile;
class WeatherLayer;

class TileMapLayer : public cocos2d::Node,
                     public game::GameListener,
                     public game::map::TileMapListener,
                     public glimmerix::ui::PointerEventHandler,
                     public ::audio::AudioMapView,
                     public MapLayerView {
public:
    // Class flag of buildings the player can select (outline, context menu, quick menu).
    static constexpr std::uint32_t ContextMenuClassFlag = 0x100;
    // objectAt flag: a building showing its tax coin is also hit on the coin.
    static constexpr int PickTaxCoin = 0x1;
    static constexpr float LongPressDuration = 0.4f;
    static constexpr float PinchStepLimit = 0.25f;
    static constexpr float WheelZoomFactor = 0.6f;
    static constexpr float WheelZoomTime = 0.1f;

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
    void setViewport(const cocos2d::Rect& viewport) override;
    // The part of the viewport that the HUD's bars leave clear (view coordinates; empty: all of
    // it). The camera may bring every edge of the map out from under the bars.
    void setOpenArea(const cocos2d::Rect& area) override;
    const cocos2d::Rect& getOpenArea() const { return openArea; }

    // Coordinates.
    cocos2d::Vec2 tileToPosition(float x, float y, float height) const;
    cocos2d::Vec2 getTilePosition(int x, int y) const;
    TileCoord positionToTile(const cocos2d::Vec2& point, bool clamp) const;
    // audio::AudioMapView: the same conversions for the audio controller.
    game::map::TileMap* getAudioTileMap() const override { return tileMap; }
    ::audio::AudioTile audioTileAt(const cocos2d::Vec2& layerPoint) const override;
    cocos2d::Vec2 audioTilePosition(int x, int y) const override { return getTilePosition(x, y); }
    cocos2d::Vec2 viewToLayer(const cocos2d::Vec2& viewPoint) const;
    cocos2d::Vec2 layerToView(const cocos2d::Vec2& layerPoint) const override;
    cocos2d::Vec2 getViewCentre() const override;

    // Camera.
    void setZoom(float zoom);
    void setZoomAround(float zoom, const cocos2d::Vec2& viewPoint);
    void moveCameraBy(const cocos2d::Vec2& delta);
    void scrollBy(const cocos2d::Vec2& delta);
    void centerOnMapObject(float zoom, game::map::MapObject* object, bool placeSelector);
    // Moves the camera, at the zoom it has, onto the object's centre tile (x + width / 2,
    // y + height / 2) over `duration` seconds.
    void moveCameraToObject(game::map::MapObject* object, float duration) override;
    float getDefaultMoveDuration() const override { return defaultMoveDuration; }
    void flyTo(float zoom, bool placeSelector, bool moveBuildMarker, const cocos2d::Vec2& target);
    void restoreCamera();
    void setPosition(float x, float y) override;
    using cocos2d::Node::setPosition;

    // Input the map widget passes on.
    void addPendingDrag(const cocos2d::Vec2& delta) { scroll.pendingDrag += delta; }
    // Directions 0 up, 1 down, 2 left, 3 right (the actions "ingame.camera.up" ... "right").
    void scrollWithKey(int direction) override;
    // A continuous zoom at `rate` zoom units per second for `time` seconds about a point in
    // world space (the map widget's zoom keys renew it every frame); rate 0 stops it.
    void requestZoom(float rate, float time, const cocos2d::Vec2& worldFocus) override;
    // Stops dragging, gliding and key scrolling.
    void clearScrollState() override;
    // The node over the map's objects (effects, markers) that hiding the HUD hides as well.
    cocos2d::Node* getHudNode() const override { return effectsNode; }
    // MapLayerView: the layer as the HUD sees it.
    cocos2d::Node* getLayerNode() override { return this; }
    glimmerix::ui::PointerEventHandler* getPointerHandler() override { return this; }
    cocos2d::Node* getCursorNode() const override;
    void setCursorMode(int mode) override;
    void toggleObjectIcons() override;
    void setPointer(const cocos2d::Vec2& viewPoint, bool inside);
    void setFollowedObject(game::map::MapObject* object) { followedObject = object; }
    game::map::MapObject* getFollowedObject() const { return followedObject; }
    // What the map scene tells the layer until it exists as a whole: the game controller's
    // speed root, and whether the erase mode or the build mode is active.
    void setSpeedRoot(float root) { speedRoot = root > 0.0f ? root : 1.0f; }
    void setEraseModeActive(bool on) { eraseModeActive = on; }
    void setBuildModeActive(bool on) { buildModeActive = on; }
    // The build mode's marker while it stands in the objects layer (it tells the layer itself):
    // scrolling keeps it in its place on the screen, and once the camera rests it is brought back
    // into view and onto a tile.
    void setBuildMarker(PlacementMarker* marker) { buildMarker = marker; }
    PlacementMarker* getBuildMarker() const { return buildMarker; }
    // After zooming and when scrolling comes to rest: the cursor goes to the marker and, unless
    // the camera still moves or the marker is dragged, the marker snaps within its allowed area.
    void bringMarkerIntoView();

    // Engine.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;
    // The scene's visit: draws the map unless it is hidden from the screen (setShownOnScreen).
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override;
    // Draws the map with the parent's transform, whether or not it is shown on the screen: into
    // the blurred background behind a window, or into a thumbnail.
    void drawMap(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags);
    // The scene hides the map from its own visit while a window's opaque background covers the
    // whole screen: the map is then drawn only into that background.
    void setShownOnScreen(bool shown) { shownOnScreen = shown; }
    bool isShownOnScreen() const { return shownOnScreen; }

    // Listeners.
    void onThemeChanged(const game::Theme* previous, const game::Theme* current) override;
    void onTileChanged(game::map::Tile* tile) override;
    void onObjectAdded(game::map::MapObject* object) override;
    void onObjectRemoved(game::map::MapObject* object) override;

    // Pointer hooks (the map widget passes them on unchanged).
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
    void onMultiTouchMove(glimmerix::ui::PointerEvent& event) override;
    Result onScroll(glimmerix::ui::PointerEvent& event, float amount) override;
    Result onClick(glimmerix::ui::PointerEvent& event) override;
    Result onSecondaryClick(glimmerix::ui::PointerEvent& event) override;
    // One pinch step over the touch points (view points): the first two are used.
    void pinch(const std::vector<cocos2d::Vec2>& points);
    void wheel(const cocos2d::Vec2& viewPoint, float amount);

    // Picking (view points). objectAt answers the building the player sees at the point: the
    // frontmost art of a pickable building drawn there; nothing where the art of an object nobody
    // picks shows instead; else the first selection shape, front to back, that takes it.
    game::map::Building* objectAt(const cocos2d::Vec2& viewPoint, int flags);
    std::set<game::map::Building*> objectsInBrush(const cocos2d::Vec2& viewPoint, float rx, float ry);
    std::set<game::map::Tile*> streetTilesInBrush(const cocos2d::Vec2& viewPoint, float rx, float ry);
    void setOutlinedObject(game::map::MapObject* object);
    game::map::MapObject* getOutlinedObject() const { return outlinedObject; }
    // Tints the outline of the outlined object with the current theme's selection colour (again
    // after a theme switch).
    void refreshSelectionTint();
    MapObjectSelectionRenderer* getSelectionRenderer() const { return selectionRenderer; }
    bool handleTap(const cocos2d::Vec2& viewPoint) override;
    game::map::Building* openQuickMenuAt(const cocos2d::Vec2& viewPoint);
    bool isClicked() const { return clicked; }
    void setClicked(bool value) { clicked = value; }
    game::map::Building* getLongPressObject() const { return longPressObject; }
    cocos2d::Sprite* getLongPressSprite() const { return longPressSprite; }
    double getPinchDistance() const { return pinchDistance; }
    float getZoomVelocity() const { return zoomVelocity; }
    float getZoomTimer() const { return zoomTimer; }
    // The point of the layer's parent that the requested zoom keeps in place.
    const cocos2d::Vec2& getZoomPivot() const { return zoomPivot; }
    // What opening a context menu or the quick menu does; by default the HUD root's.
    using BuildingHook = std::function<void(game::map::Building*, const cocos2d::Vec2&)>;
    void setContextMenuHook(BuildingHook hook) { contextMenuHook = std::move(hook); }
    void setQuickMenuHook(BuildingHook hook) { quickMenuHook = std::move(hook); }

    // Coverage overlay.
    void showCoverage(const std::vector<game::map::Building*>& buildings, game::map::Building* highlighted);
    void clearCoverage();
    static cocos2d::Color4B getCoverageColour(const game::GameInstance* game, bool highlighted);
    // Whether the building counts for the class on the coverage overlay and the building counts
    // of the coverage views: its class, or a construction site's target class, matches the class
    // or the class matches it.
    static bool countsForCoverage(const game::map::Building* building,
                                  const game::map::BuildingClass* buildingClass);
    // A construction site's target class (the owner of its first construction-material slot), or
    // null for any other building.
    static game::map::BuildingClass* getSiteTarget(const game::map::Building* building);
    const std::vector<cocos2d::V3F_C4B_T2F_Quad>& getOverlayQuads() const { return overlayQuads; }
    cocos2d::GLProgramState* getOverlayProgramState() const { return overlayProgram; }

    // Signs on single tiles.
    void setTileSign(int x, int y, cocos2d::Sprite* sprite);
    void removeTileSign(int x, int y);
    void clearTileSigns();
    const std::multimap<std::pair<int, int>, cocos2d::Sprite*>& getTileSigns() const { return tileSigns; }

    // Effects.
    void addShake(float duration, float amplitude, float t);
    void shake(float duration, float amplitude, float delay) override;
    const cocos2d::Vec2& getShakeOffset() const { return shakeOffset; }
    float getGooseTimer() const { return gooseTimer; }
    void setGooseTimer(float seconds) { gooseTimer = seconds; }
    std::size_t getSparkleCount() const { return sparkleCount; }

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
    MapSelector* getMapSelector() const { return mapSelector; }
    cocos2d::Node* getEffectsNode() const { return effectsNode; }
    const TileMapProjection& getProjection() const { return projection; }
    // The super tiles drawn by the last visit.
    int countVisibleSuperTiles() const;

private:
    TileMapLayer() = default;
    bool init(MapScene* scene, game::map::TileMap* map, const std::vector<TileLayoutEntry>& layout);
    void applyScale(float scale, const cocos2d::Vec2& viewPoint);
    void updateClampRect(float scale);
    void updateVisibleArea();
    void updateZoomLimits();
    void followObject();
    // The marker keeps its place on the screen while the camera moved from `before`.
    void markerFollowsCamera(const cocos2d::Vec2& before);
    float currentScale() const { return limits.scaleOf(zoom); }
    float worldScale() const;
    void moveSelectorTo(const cocos2d::Vec2& layerPoint);
    void openContextMenu(game::map::Building* building, const cocos2d::Vec2& viewPoint);
    void pushQuickMenu(game::map::Building* building, const cocos2d::Vec2& viewPoint);
    void addCoverageTile(int x, int y, float best, float alpha, bool own, bool highlightGiven,
                         std::set<std::pair<int, int>>& emitted);
    void emitCoverageQuad(int x, int y, float best, float alpha, bool own, bool highlightGiven,
                          std::set<std::pair<int, int>>& emitted);
    void drawOverlay(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags);
    void updateEffects(float step);
    void prepareSparkles();
    void addSparkle(const TileLayoutEntry& entry, SuperTile* tile, const cocos2d::Vec2& point);

    MapScene* scene = nullptr;
    bool shownOnScreen = true;
    cocos2d::Rect viewport;
    cocos2d::Rect openArea;
    bool cameraReady = false;
    // A restored saved view's centre (layer point), until the first frame after the restore.
    cocos2d::Vec2 restoredCentre;
    bool restorePending = false;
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
    MapSelector* mapSelector = nullptr;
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
    PlacementMarker* buildMarker = nullptr;
    float defaultMoveDuration = 1.0f;
    std::vector<TileFrame*> streetPieces;

    // Input, selection and effects.
    struct PickCandidate {
        game::map::Building* building;
        game::drawables::IDrawable* drawable;
        cocos2d::Vec2 offset;
    };
    std::vector<PickCandidate> pickCandidates;
    std::vector<PickCandidate> unpickableCandidates;
    double pinchDistance = 0.0;
    bool clicked = false;
    game::map::MapObject* outlinedObject = nullptr;
    MapObjectSelectionRenderer* selectionRenderer = nullptr;
    game::map::Building* longPressObject = nullptr;
    cocos2d::Sprite* longPressSprite = nullptr;
    cocos2d::Node* signLayer = nullptr;
    std::multimap<std::pair<int, int>, cocos2d::Sprite*> tileSigns;
    std::vector<cocos2d::V3F_C4B_T2F_Quad> overlayQuads;
    std::vector<std::unique_ptr<cocos2d::QuadCommand>> overlayCommands;
    cocos2d::GLProgramState* overlayProgram = nullptr;
    cocos2d::Texture2D* overlayTexture = nullptr;
    cocos2d::SpriteFrame* overlayFrame = nullptr;
    float effectTime = 0.0f;
    float gooseTimer = 0.0f;
    std::vector<std::unique_ptr<TileFrame>> sparkleFrames;
    std::size_t sparkleCount = 0;
    bool sparklesLooked = false;
    BuildingHook contextMenuHook;
    BuildingHook quickMenuHook;
    class GooseView;
    // Shared so that the view's type need not be complete where the layer is destroyed.
    std::shared_ptr<game::GooseMapView> gooseView;
};

} // namespace game::scenes::mapscene
