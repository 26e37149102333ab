/*
 * Moves a placement marker over the tile map, tracks whether its tile accepts a building, and
 * reports placing, refusal and cancelling through callbacks. Dragging goes through moveTo without
 * snapping, so the node follows the pointer freely; letting go, or a snap requested earlier and
 * run by update, settles it on a tile. A change of tile or of the enabled state ends in
 * recomputePlaceable, which refreshes the cached placeable flag. confirm and tryPlace test the
 * tile again instead of relying on that flag.
 */
#include "scenes/mapscene/modes/PlacementMarker.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "platform/util/CCActionFlicker.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "ui/framework/PointerEvent.h"

#include <algorithm>
#include <cmath>

namespace game::scenes::mapscene {

PlacementMarker::PlacementMarker(TileMapLayer* layer) : tileMapLayer(layer) {}

PlacementMarker::~PlacementMarker() = default;

bool PlacementMarker::initMarker()
{
    // Without a layer and a tile map the marker fails to initialise; tileAnchor, getAllowedRect
    // and the drag methods then use the layer without a null check.
    if (!cocos2d::Node::init() || !tileMapLayer || !tileMapLayer->getTileMap()) {
        return false;
    }
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    return true;
}

game::map::TileMap* PlacementMarker::getTileMap() const
{
    return tileMapLayer ? tileMapLayer->getTileMap() : nullptr;
}

void PlacementMarker::onEnter()
{
    cocos2d::Node::onEnter();
    scheduleUpdate();
    if (tileMapLayer) {
        tileMapLayer->setBuildMarker(this);
    }
}

void PlacementMarker::onExit()
{
    // Another marker may have registered itself since; its entry must not be cleared by this one
    // leaving.
    if (tileMapLayer && tileMapLayer->getBuildMarker() == this) {
        tileMapLayer->setBuildMarker(nullptr);
    }
    unscheduleUpdate();
    cocos2d::Node::onExit();
}

bool PlacementMarker::isInPlayArea(int x, int y) const
{
    const game::map::TileMap* map = getTileMap();
    return map && map->isInPlayArea(x, y);
}

bool PlacementMarker::isTileUsable(int x, int y) const
{
    const game::map::TileMap* map = getTileMap();
    const game::map::Tile* t = map ? map->getTile(x, y) : nullptr;
    if (!t || !map->isInPlayArea(x, y) || !t->isBuildable()) {
        return false;
    }
    // A building whose class has the Volatile flag does not block the tile.
    if (t->building && !t->building->getBuildingClass()->hasFlag(game::map::BuildingClass::Volatile)) {
        return false;
    }
    // A street, or a border that forbids buildings, keeps the tile free.
    if (t->street) {
        return false;
    }
    return t->border.buildingAllowed;
}

// Judges the tile alone; whether the marker is enabled is added by recomputePlaceable and confirm.
bool PlacementMarker::isPlaceable(const TileCoord& t)
{
    return isTileUsable(t.x, t.y);
}

void PlacementMarker::flicker()
{
    // A flicker still running is replaced, not doubled. The closing Show leaves the marker visible
    // whatever phase the flicker ended in.
    stopActionByTag(0x5f1c);
    cocos2d::Action* action =
        cocos2d::Sequence::create(qvutil::CCActionFlicker::create(0.2f), cocos2d::Show::create(), nullptr);
    action->setTag(0x5f1c);
    runAction(action);
}

float PlacementMarker::tileRaise() const
{
    // A quarter of the tile height: 32 gives a raise of 8.
    const int th = tileMapLayer ? tileMapLayer->getProjection().tileHeight() : 32;
    return static_cast<float>(th) / 4.0f;
}

cocos2d::Vec2 PlacementMarker::tileAnchor(const TileCoord& t) const
{
    return tileMapLayer->getTilePosition(t.x, t.y) + cocos2d::Vec2(0.0f, tileRaise());
}

void PlacementMarker::moveTo(float x, float y, bool snap)
{
    game::map::TileMap* map = getTileMap();
    if (!map) {
        return;
    }
    TileCoord t = tileMapLayer->positionToTile(cocos2d::Vec2(x, y), true);
    // Pulled towards the middle of the map; a coordinate on the middle stays, so the walk ends
    // there even on a map without a single tile in its play area.
    const int cx = map->getWidth() / 2;
    const int cy = map->getHeight() / 2;
    // Both coordinates move one step per round until the tile is in the play area. If that area
    // begins at x = 0, the tile (-2, 10) on a map with its middle at (32, 32) goes over (-1, 11)
    // to (0, 12).
    while (!map->isInPlayArea(t.x, t.y) && (t.x != cx || t.y != cy)) {
        if (t.x != cx) {
            t.x += t.x > cx ? -1 : 1;
        }
        if (t.y != cy) {
            t.y += t.y > cy ? -1 : 1;
        }
    }
    cocos2d::Vec2 position(x, y);
    if (snap) {
        bool ok = isPlaceable(t);
        if (!ok) {
            const cocos2d::Rect allowed = getAllowedRect();
            bool found = false;
            // The search takes the first usable neighbour, not the nearest: from (10, 10) it tries
            // (11, 11), (10, 11), (9, 11), then (11, 10) and so on. Both loops must stop at a hit,
            // because t is overwritten and later candidates would be counted from the new tile.
            // Without a hit t stays, and the marker settles on a tile that is not placeable.
            for (int dy = 1; dy >= -1 && !found; --dy) {
                for (int dx = 1; dx >= -1 && !found; --dx) {
                    const TileCoord candidate{t.x + dx, t.y + dy};
                    const cocos2d::Vec2 p = tileMapLayer->getTilePosition(candidate.x, candidate.y);
                    const bool inside = p.x >= allowed.getMinX() && p.x <= allowed.getMaxX() &&
                                        p.y >= allowed.getMinY() && p.y <= allowed.getMaxY();
                    if (inside && isPlaceable(candidate)) {
                        t = candidate;
                        found = true;
                    }
                }
            }
        }
        t = adjustTile(t);
        isPlaceable(t);
        position = tileAnchor(t);
    }
    setPosition(position);
    if (!(t == tile)) {
        const TileCoord old = tile;
        // The member is updated before the notification, so code called from it already reads the
        // new tile.
        tile = t;
        onTileChanged(old, t);
    }
    // Runs even when the tile is the same, since the map around it or on it may have changed.
    recomputePlaceable();
}

void PlacementMarker::recomputePlaceable()
{
    placeable = isPlaceable(tile) && enabled;
}

cocos2d::Rect PlacementMarker::getAllowedRect() const
{
    cocos2d::Rect rect = tileMapLayer->getVisibleRect();
    if (bottomMarginEnabled) {
        // The margin is divided by the layer's scale to bring it into map units: at scale 0.5 it
        // takes twice as much of the map. A scale of zero or less counts as 1.
        const float zoom = tileMapLayer->getScale() > 0.0f ? tileMapLayer->getScale() : 1.0f;
        rect.origin.y += BottomMargin / zoom;
        rect.size.height -= BottomMargin / zoom;
    }
    // A footprint of 2 takes 32 off the left and the right and 32 off the top. In a small view the
    // size can turn negative, which the callers that clamp must allow for.
    const float n = static_cast<float>(const_cast<PlacementMarker*>(this)->getFootprintSize());
    rect.origin.x += 16.0f * n;
    rect.size.width -= 32.0f * n;
    rect.size.height -= 16.0f * n;
    return rect;
}

// Sets the tile without repositioning the node itself; moveTo is the way to change both.
void PlacementMarker::setTile(const TileCoord& value)
{
    if (value == tile) {
        return;
    }
    const TileCoord old = tile;
    tile = value;
    onTileChanged(old, value);
    recomputePlaceable();
}

void PlacementMarker::setEnabled(bool value)
{
    if (value == enabled) {
        return;
    }
    enabled = value;
    recomputePlaceable();
}

// A further request restarts the timer, so the snap comes the given delay after the last one.
void PlacementMarker::requestSnap(float delay)
{
    snapDelay = delay;
    snapTimer = 0.0f;
    snapPending = true;
}

bool PlacementMarker::tryPlace()
{
    // place() is attempted only on a tile that passes the test now; a failure of either leads to
    // the same flicker and refusal. The enabled flag is not looked at here, but in confirm.
    if (isPlaceable(tile) && place()) {
        firePlaced();
        return true;
    }
    flicker();
    fireRefused();
    return false;
}

void PlacementMarker::confirm()
{
    if (isPlaceable(tile) && enabled) {
        // tryPlace reports its own refusal, so returning here keeps onRefused from firing twice.
        tryPlace();
        return;
    }
    // Refused before anything was tried: the marker goes back onto its tile and flickers, as a
    // refusal by the map does, so a click that places nothing never passes unnoticed.
    setPosition(tileAnchor(tile));
    recomputePlaceable();
    flicker();
    fireRefused();
}

// Only reports the wish to cancel; the marker itself stays as it is.
void PlacementMarker::cancel()
{
    fireCancelled();
}

void PlacementMarker::update(float dt)
{
    if (!snapPending) {
        return;
    }
    snapTimer += dt;
    if (snapTimer < snapDelay) {
        return;
    }
    // Mode 0 only centres the node on the tile beneath it; the other modes also clamp to the
    // allowed area and search for a usable neighbour.
    if (snapMode == 0) {
        setPosition(tileAnchor(tileMapLayer->positionToTile(getPosition(), true)));
    } else {
        const cocos2d::Rect r = getAllowedRect();
        const cocos2d::Vec2 p = getPosition();
        // The upper bound is raised to at least the lower one because std::clamp is undefined when
        // they are reversed, as they are when the allowed rectangle has a negative size.
        moveTo(std::clamp(p.x, r.getMinX(), std::max(r.getMinX(), r.getMaxX())),
               std::clamp(p.y, r.getMinY(), std::max(r.getMinY(), r.getMaxY())), true);
    }
    recomputePlaceable();
    snapPending = false;
    snapTimer = 0.0f;
}

// The callbacks are optional. tryPlace and confirm call them as their last step, after the
// marker's own state is settled.
void PlacementMarker::firePlaced()
{
    if (onPlaced) {
        onPlaced(this);
    }
}

void PlacementMarker::fireCancelled()
{
    if (onCancelled) {
        onCancelled(this);
    }
}

void PlacementMarker::fireRefused()
{
    if (onRefused) {
        onRefused(this);
    }
}

void PlacementMarker::fireTileChanged()
{
    if (onTileChangedCallback) {
        onTileChangedCallback(this);
    }
}

void PlacementMarker::applyPageContext(game::map::Building* object, game::map::TileMap*, int, int)
{
    if (!object) {
        return;
    }
    // An empty id or parameter set leaves the building's own values in place.
    if (!request.id.empty()) {
        object->setName(request.id);
    }
    if (!request.parameters.empty()) {
        // A copy is moved into the building so that the request keeps its parameters.
        glimmerix::Properties copy = request.parameters;
        object->setProperties(std::move(copy));
    }
}

bool PlacementMarker::hitTest(const cocos2d::Vec2& worldPoint)
{
    // The marker's position is in layer coordinates, so the point is converted before the two are
    // subtracted.
    const cocos2d::Vec2 p = tileMapLayer->viewToLayer(worldPoint) - getPosition();
    return isOnMarker(p.x, p.y);
}

PlacementMarker::Result PlacementMarker::onDragBegin(glimmerix::ui::PointerEvent& event)
{
    const cocos2d::Vec2 relative = tileMapLayer->viewToLayer(event.location) - getPosition();
    if (!isOnMarker(relative.x, relative.y)) {
        return NotTaken;
    }
    // Remembering where the marker was gripped keeps it from jumping under the pointer: gripped 5
    // to the right of its position, it stays 5 to the left of the pointer throughout the drag.
    grabOffset = relative;
    dragging = true;
    recomputePlaceable();
    return Taken;
}

void PlacementMarker::onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2&)
{
    if (!dragging) {
        return;
    }
    const cocos2d::Vec2 p = tileMapLayer->viewToLayer(event.location) - grabOffset;
    moveTo(p.x, p.y, false);
    if (MapSelector* selector = tileMapLayer->getMapSelector()) {
        // The map cursor is taken along to the position the marker really got, so the two stay
        // together during the drag.
        selector->setPosition(getPosition());
    }
}

void PlacementMarker::onDragEnd(glimmerix::ui::PointerEvent&)
{
    dragging = false;
    const cocos2d::Rect r = getAllowedRect();
    const cocos2d::Vec2 p = getPosition();
    // The free position is first brought into the allowed area and then snapped, so a marker
    // dropped beyond the edge of the view comes back to a tile near that edge.
    moveTo(std::clamp(p.x, r.getMinX(), std::max(r.getMinX(), r.getMaxX())),
           std::clamp(p.y, r.getMinY(), std::max(r.getMinY(), r.getMaxY())), true);
}

} // namespace game::scenes::mapscene
