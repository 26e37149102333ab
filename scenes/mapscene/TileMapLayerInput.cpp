// The tile map layer's pointer input, picking and outline, tile signs and map effects.
#include "audio/AudioController.h"
#include "audio/AudioList.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "game/drawables/DecoGoose.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/SelectionShape.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "platform/util/CCActionSuicide.h"
#include "platform/util/Random.h"
#include "scenes/mapscene/MapObjectSelectionRenderer.h"
#include "scenes/mapscene/MapObjectWrapper.h"
#include "scenes/mapscene/MapScene.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "ui/framework/PointerEvent.h"
#include "ui/framework/UiStack.h"
#include "ui/hud/VarnholtGameUi.h"

#include <cmath>
#include <vector>

namespace game::scenes::mapscene {

namespace {

constexpr int kGooseZ = 40000;
// Tile tags are y * mapWidth + x and so not negative on the map; this value cannot be mistaken for
// a tile.
constexpr int kSignTag = -1;
constexpr float kSignFade = 0.2f;
constexpr const char* kTaxIcon = "Tax";
constexpr const char* kTaxCoinFrame = "coin_tax.0.png";

// A building that passes has a non-null class, which handleTap relies on after this check.
bool hasContextMenu(const game::map::Building* building)
{
    const game::map::BuildingClass* buildingClass = building ? building->getBuildingClass() : nullptr;
    return buildingClass && (buildingClass->getFlags() & TileMapLayer::ContextMenuClassFlag) != 0;
}

// The far corner tile of a building's footprint, where its drawable is anchored.
std::pair<int, int> farCorner(const game::map::MapObject* object)
{
    // Adding 0.5 before the cast rounds the position to the nearest tile: x = 4 with width 3 gives
    // 6.
    return {static_cast<int>(object->getX() + 0.5f) + object->getWidth() - 1,
            static_cast<int>(object->getY() + 0.5f) + object->getHeight() - 1};
}

} // namespace

// What a goose flock reads of the layer.
class TileMapLayer::GooseView : public game::GooseMapView {
public:
    explicit GooseView(TileMapLayer* layer) : layer(layer) {}

    std::string getThemeId() const override
    {
        const game::GameInstance* game = layer->tileMap->getGame();
        return game && game->getTheme() ? game->getTheme()->getId() : std::string();
    }
    float getTileWidth() const override { return static_cast<float>(layer->projection.tileWidth()); }
    float getTileHeight() const override { return static_cast<float>(layer->projection.tileHeight()); }
    int getMapWidth() const override { return layer->mapWidth; }
    int getMapHeight() const override { return layer->mapHeight; }
    cocos2d::Vec2 getTilePosition(int x, int y) const override { return layer->getTilePosition(x, y); }
    cocos2d::Rect getVisibleRect() const override { return layer->visibleRect; }
    void playEnvironmentSound(const std::string& soundId) override
    {
        audio::AudioController::getInstance().playEnvironmentSound(soundId);
    }

private:
    // A plain back pointer that owns nothing. The layer itself holds this view in gooseView, so
    // the view must not be used after the layer is gone.
    TileMapLayer* layer;
};

// Multiplies the scales from this layer, its own included, up to the root. Only the X scale is
// read, so the result holds for uniformly scaled nodes.
float TileMapLayer::worldScale() const
{
    float scale = 1.0f;
    for (const cocos2d::Node* node = this; node; node = node->getParent()) {
        scale *= node->getScaleX();
    }
    return scale;
}

// Expects layer coordinates, so callers convert a view point with viewToLayer first. Without a
// selector the call does nothing.
void TileMapLayer::moveSelectorTo(const cocos2d::Vec2& layerPoint)
{
    if (mapSelector) {
        mapSelector->setPosition(layerPoint);
    }
}

// Pointer hooks

glimmerix::ui::PointerEventHandler::Result TileMapLayer::onPointerEnter(glimmerix::ui::PointerEvent& event)
{
    pointerInside = true;
    moveSelectorTo(viewToLayer(event.location));
    return Taken;
}

// A repeated event at the same position is ignored, so a resting pointer does not keep moving the
// selector.
void TileMapLayer::onPointerHover(glimmerix::ui::PointerEvent& event)
{
    if (event.location == pointerPosition) {
        return;
    }
    pointerPosition = event.location;
    // While a UI state is open the selector stays where it is, though the pointer position above
    // is still recorded.
    if (scene && scene->getUiStack() && !scene->getUiStack()->getStates().empty()) {
        return;
    }
    moveSelectorTo(viewToLayer(event.location));
}

// The outline of a followed object survives the pointer leaving the map.
void TileMapLayer::onPointerLeave(glimmerix::ui::PointerEvent&)
{
    pointerInside = false;
    if (!followedObject) {
        setOutlinedObject(nullptr);
    }
}

// A new touch halts the glide left by the last drag. Clearing pinchDistance makes the first step
// of the next pinch a mere measurement, so that it does not compare with the finger distance of an
// earlier gesture.
glimmerix::ui::PointerEventHandler::Result TileMapLayer::onTouchDown(glimmerix::ui::PointerEvent&)
{
    scroll.dragging = false;
    scroll.velocity = cocos2d::Vec2::ZERO;
    pinchDistance = 0.0;
    return NotTaken;
}

glimmerix::ui::PointerEventHandler::Result TileMapLayer::onDragBegin(glimmerix::ui::PointerEvent&)
{
    // Held for the whole drag and cleared again in onDragEnd.
    scroll.stopScrolling = true;
    return Taken;
}

void TileMapLayer::onDrag(glimmerix::ui::PointerEvent& event, const cocos2d::Vec2& delta)
{
    moveSelectorTo(viewToLayer(event.location));
    const float world = worldScale();
    // A node scaled to zero would make the division below invalid.
    if (world == 0.0f) {
        return;
    }
    const float scale = getScaleX();
    // The world scale contains the layer's own scale, so the step amounts to delta times the
    // layer's scale divided by that of its ancestors. With a layer scale of 2 under a parent of
    // 0.5, world is 1 and a delta of 10 becomes 40. Steps are summed, so several events before the
    // drag is consumed are not lost.
    scroll.pendingDrag += delta / world * scale * scale;
}

void TileMapLayer::onDragEnd(glimmerix::ui::PointerEvent&)
{
    scroll.dragging = false;
    // The map glides on with the last drag step once the pointer lets go.
    scroll.stopScrolling = false;
}

// Starts a long press only on a building with a context menu; anywhere else the hold is declined.
// A non-null longPressObject marks the press as pending for onHold and onHoldEnd.
glimmerix::ui::PointerEventHandler::Result TileMapLayer::onHoldBegin(glimmerix::ui::PointerEvent& event)
{
    game::map::Building* building = objectAt(event.location, 0);
    if (!hasContextMenu(building)) {
        return NotTaken;
    }
    longPressObject = building;
    if (longPressSprite) {
        // The fade from an earlier onHoldEnd may still be running, and its closing Hide would make
        // the sprite vanish during this press.
        longPressSprite->stopAllActions();
        longPressSprite->setVisible(true);
        longPressSprite->setPosition(viewToLayer(event.location));
    }
    // Sets the starting look at once, opacity 0 and scale 2.5, so the sprite does not show its
    // last state until the next update.
    onHold(event, 0.0f);
    return Taken;
}

// Advances the long press and opens the quick menu when it completes. Returns true while the press
// is still pending, and false once it has fired or was never started.
bool TileMapLayer::onHold(glimmerix::ui::PointerEvent& event, float secondsHeld)
{
    if (!longPressObject) {
        return false;
    }
    const float x = secondsHeld / LongPressDuration;
    // Eases in from 0 to 1 and stays at 1 after LongPressDuration. Halfway through, b is about
    // 0.29, which gives an opacity of 74 and a scale of about 1.91; at the end they are 255 and
    // 0.5.
    const float b = 1.0f - std::cos(std::min(1.0f, x) * static_cast<float>(M_PI) / 2.0f);
    if (longPressSprite) {
        longPressSprite->setOpacity(static_cast<std::uint8_t>(static_cast<int>(b * 255.0f) & 0xff));
        longPressSprite->setScale((1.0f - b) * 2.0f + 0.5f);
    }
    if (b >= 1.0f) {
        // The press is cleared before the menu opens, so a further hold event arriving from the
        // menu code or later cannot open it a second time.
        game::map::Building* building = longPressObject;
        longPressObject = nullptr;
        event.holdActed = true;
        pushQuickMenu(building, event.location);
    }
    return longPressObject != nullptr;
}

// Runs the same way for a completed and an abandoned press: the pending building is forgotten and
// the sprite fades out, then hides. onHoldBegin makes it visible again.
void TileMapLayer::onHoldEnd(glimmerix::ui::PointerEvent&)
{
    longPressObject = nullptr;
    if (longPressSprite) {
        longPressSprite->stopAllActions();
        longPressSprite->runAction(cocos2d::Sequence::createWithTwoActions(
            cocos2d::EaseSineOut::create(cocos2d::FadeOut::create(0.2f)), cocos2d::Hide::create()));
    }
}

void TileMapLayer::onMultiTouchMove(glimmerix::ui::PointerEvent& event)
{
    pinch(event.touchLocations);
}

// Zooms by the change in finger distance since the previous call, around the point midway between
// the first two touches. With fewer than two points it only ends the dragging state.
void TileMapLayer::pinch(const std::vector<cocos2d::Vec2>& points)
{
    scroll.dragging = false;
    if (points.size() < 2) {
        return;
    }
    const cocos2d::Vec2 mid = (points[0] + points[1]) / 2.0f;
    const double dx = static_cast<double>(points[0].x) - points[1].x;
    const double dy = static_cast<double>(points[0].y) - points[1].y;
    const double dist = std::sqrt(dx * dx + dy * dy);
    // Zero means there is no earlier distance to compare with, so this call only records one. It
    // also keeps two touches on the same spot from causing a division by zero in the next call.
    if (pinchDistance != 0.0) {
        // The zoom follows the ratio of the distances: at zoom 1, going from 100 to 110 gives 1.1.
        // A step beyond PinchStepLimit is dropped, but its distance is still stored below, so the
        // next step is measured from there and the zoom does not catch up with the jump.
        const auto g = static_cast<float>(dist / pinchDistance * zoom);
        if (std::fabs(zoom - g) <= PinchStepLimit) {
            setZoomAround(g, mid);
        }
    }
    // Movement gathered from the fingers as a drag is thrown away, or the map would scroll while
    // it zooms.
    scroll.pendingDrag = cocos2d::Vec2::ZERO;
    scroll.velocity = cocos2d::Vec2::ZERO;
    pinchDistance = dist;
}

glimmerix::ui::PointerEventHandler::Result TileMapLayer::onScroll(glimmerix::ui::PointerEvent& event,
                                                                  float amount)
{
    wheel(event.location, amount);
    return Taken;
}

// Does not zoom by itself: it pushes zoomVelocity and restarts zoomTimer, so quick wheel steps add
// up. A positive amount lowers the velocity.
void TileMapLayer::wheel(const cocos2d::Vec2& viewPoint, float amount)
{
    // A NaN has to be kept out, since once added to zoomVelocity it would stay there through every
    // later addition.
    if (amount == 0.0f || std::isnan(amount)) {
        return;
    }
    zoomPivot = viewPoint;
    zoomVelocity -= amount * WheelZoomFactor;
    zoomTimer = WheelZoomTime;
}

glimmerix::ui::PointerEventHandler::Result TileMapLayer::onClick(glimmerix::ui::PointerEvent& event)
{
    // Set before handleTap, which opens the context menu only when this flag is on.
    clicked = true;
    handleTap(event.location);
    scroll.dragging = false;
    return Taken;
}

// Goes straight to the quick menu without offering the tap to the building class. The click is
// taken even when there is no building under it.
glimmerix::ui::PointerEventHandler::Result TileMapLayer::onSecondaryClick(glimmerix::ui::PointerEvent& event)
{
    clicked = true;
    game::map::Building* building = objectAt(event.location, 0);
    if (hasContextMenu(building)) {
        pushQuickMenu(building, event.location);
    }
    scroll.dragging = false;
    return Taken;
}

// Picking

game::map::Building* TileMapLayer::objectAt(const cocos2d::Vec2& viewPoint, int flags)
{
    const cocos2d::Vec2 point = viewToLayer(viewPoint);
    const TileCoord tile = positionToTile(point, true);
    // The sum x + y grows towards the front of the map and the difference x - y runs across it, so
    // the search below can walk screen rows and columns.
    const int sum = tile.x + tile.y;
    const int diff = tile.x - tile.y;
    // The pickable buildings around the point, front to back, with the point in each one's space,
    // and the objects around it that nobody picks (the castle's forecourt), with their art (in
    // lists the layer keeps, so that the gamepad cursor's picking every frame allocates nothing).
    std::vector<PickCandidate>& candidates = pickCandidates;
    candidates.clear();
    std::vector<PickCandidate>& unpickable = unpickableCandidates;
    unpickable.clear();
    const game::map::Building* previous = nullptr;
    cocos2d::SpriteFrame* coin = nullptr;
    bool coinLooked = false;
    // A building's art reaches up to ten rows of tiles behind its footprint on level ground. Ground
    // raised under it above the ground behind lifts the art further (a guard tower's shaft on a
    // rise stands over tiles twice as many rows back per height step, th / 4 a row against hs / 2
    // a step), up to the highest ground the projection walks.
    const int rowsPerHeight =
        projection.tileHeight() > 0 ? 2 * projection.heightStep() / projection.tileHeight() : 0;
    const int front = 10 + rowsPerHeight * TileMapProjection::WalkedHeights;
    // Goes from the frontmost row whose art could reach the point to three rows behind it. The
    // order matters: the candidates end up sorted front to back, and the later loops let the first
    // match win.
    for (int s = sum + front; s >= sum - 3; --s) {
        const bool even = ((s - sum) % 2) == 0;
        for (int k = 0; k < 6; ++k) {
            // Neighbouring rows are offset by half a tile, so the column offsets alternate: 6, 4,
            // 2, 0, -2, -4 on even rows and 5, 3, 1, -1, -3, -5 on odd ones.
            const int d = even ? 6 - 2 * k : 5 - 2 * k;
            // x + y = s and x - y = diff + d; the parities agree by construction.
            const int x2 = s + diff + d;
            // The division is exact. From tile (10, 7), sum is 17 and diff is 3; row s = 18 with d
            // = 5 gives x2 = 26, so x = 13 and y = 5.
            const int x = x2 / 2;
            const int y = s - x;
            if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight) {
                continue;
            }
            const game::map::Tile* candidate = tileMap->getTile(x, y);
            game::map::Building* building = candidate ? candidate->building : nullptr;
            // Only direct repeats are skipped. A wide building met again in a later row is listed
            // twice, which does not change the result because its first entry is tested first.
            if (!building || building == previous) {
                continue;
            }
            previous = building;
            const auto [cx, cy] = farCorner(building);
            // Drawables measure from their far corner tile, so the point is moved into that space
            // for drawsAt, hitTest and the bounds.
            const cocos2d::Vec2 offset = point - getTilePosition(cx, cy);
            game::drawables::IDrawable* drawable = building->getDrawable();
            if (!drawable) {
                continue;
            }
            if (!drawable->isPickable()) {
                unpickable.push_back({building, drawable, offset});
                continue;
            }
            // The icons are drawn over every building: a coin takes the point first.
            if ((flags & PickTaxCoin) != 0 && drawable->hasIcon(kTaxIcon)) {
                // The frame is looked up at most once per call, and only when a building with the
                // icon turns up. The flag also remembers a failed lookup, which a null coin alone
                // could not.
                if (!coinLooked) {
                    coin = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kTaxCoinFrame);
                    coinLooked = true;
                }
                if (coin) {
                    const cocos2d::Rect& box = drawable->getBounds();
                    const float cw = coin->getOriginalSize().width;
                    const float ch = coin->getOriginalSize().height;
                    const float middle = box.origin.x + box.size.width / 2.0f;
                    const float top = box.origin.y + box.size.height;
                    // The area is larger than the coin and sits around the top centre of the
                    // bounds. A coin 40 wide and 30 high takes points up to 40 to either side,
                    // from 30 below the top to 60 above it. The frontmost matching building is
                    // returned at once, before any art is compared.
                    if (offset.x >= middle - cw && offset.x <= middle + cw && offset.y >= top - ch &&
                        offset.y <= top + 2.0f * ch) {
                        return building;
                    }
                }
            }
            candidates.push_back({building, drawable, offset});
        }
    }
    // What the player sees there: the art drawn last at the point, whichever building's selection
    // shape also covers it (a roof in front of the building behind, the walls over a flat
    // forecourt); on equal draw orders the one nearer the front.
    const PickCandidate* drawn = nullptr;
    for (const PickCandidate& c : candidates) {
        // The strict comparison is what keeps the nearer building on equal draw orders, as the
        // candidates run front to back.
        if ((!drawn || c.drawable->getDrawOrder() > drawn->drawable->getDrawOrder()) &&
            c.drawable->drawsAt(c.offset)) {
            drawn = &c;
        }
    }
    if (drawn) {
        return drawn->building;
    }
    // Where the art of an object nobody picks shows, the player sees that object and nothing
    // behind or beside it: a shape reaching over the forecourt's paving from a house below it does
    // not take the point, and the click goes to the map.
    for (const PickCandidate& c : unpickable) {
        if (c.drawable->drawsAt(c.offset)) {
            return nullptr;
        }
    }
    // Where no art is drawn, the first selection shape that takes the point.
    for (const PickCandidate& c : candidates) {
        if (c.drawable->hitTest(c.offset)) {
            return c.building;
        }
    }
    return nullptr;
}

// Finds the buildings touched by an ellipse around the point. Its radii are in layer units, and a
// radius of zero or less gives an empty set.
std::set<game::map::Building*> TileMapLayer::objectsInBrush(const cocos2d::Vec2& viewPoint, float rx,
                                                            float ry)
{
    std::set<game::map::Building*> found;
    if (rx <= 0.0f || ry <= 0.0f) {
        return found;
    }
    const cocos2d::Vec2 point = viewToLayer(viewPoint);
    for (game::map::Building* building : tileMap->getBuildings()) {
        game::drawables::IDrawable* drawable = building->getDrawable();
        const auto [cx, cy] = farCorner(building);
        const cocos2d::Vec2 offset = point - getTilePosition(cx, cy);
        game::drawables::SelectionShape* shape = drawable ? drawable->getSelectionShape() : nullptr;
        // The selection shape is tried first. A building without one, or whose shape misses the
        // ellipse, can still get in through its footprint tiles below.
        if (shape && shape->intersectsEllipse(offset, cocos2d::Size(rx, ry))) {
            found.insert(building);
            continue;
        }
        const int x0 = static_cast<int>(building->getX() + 0.5f);
        const int y0 = static_cast<int>(building->getY() + 0.5f);
        bool inside = false;
        for (int x = x0 + building->getWidth() - 1; x >= x0 && !inside; --x) {
            for (int y = y0 + building->getHeight() - 1; y >= y0 && !inside; --y) {
                const cocos2d::Vec2 p = getTilePosition(x, y);
                const float u = (p.x - point.x) / rx;
                const float v = (p.y - point.y) / ry;
                // Dividing by the radii turns the ellipse into a unit circle. With radii 40 and
                // 20, an offset of (24, 12) gives 0.36 + 0.36 = 0.72 and lies inside; one tile
                // position inside is enough and ends both loops.
                inside = u * u + v * v <= 1.0f;
            }
        }
        if (inside) {
            found.insert(building);
        }
    }
    return found;
}

// Tests each street tile of the map against the ellipse. Unlike in objectsInBrush, a tile exactly
// on the edge stays out.
std::set<game::map::Tile*> TileMapLayer::streetTilesInBrush(const cocos2d::Vec2& viewPoint, float rx,
                                                            float ry)
{
    std::set<game::map::Tile*> found;
    const cocos2d::Vec2 point = viewToLayer(viewPoint);
    const int th = projection.tileHeight();
    const float halfTile = static_cast<float>(th / 2);
    // Each radius is raised to at least half a tile height, so even a brush of size zero can pick
    // up the street tile under the pointer.
    const cocos2d::Vec2 r(std::max(rx, halfTile), std::max(ry, halfTile));
    if (r.x <= 0.0f || r.y <= 0.0f) {
        return found;
    }
    for (game::map::Tile* tile : tileMap->getStreetTiles()) {
        // The distance is taken to a point half a tile height above the tile's position.
        const cocos2d::Vec2 p = getTilePosition(tile->x, tile->y) + cocos2d::Vec2(0.0f, th / 2.0f);
        const float u = (p.x - point.x) / r.x;
        const float v = (p.y - point.y) / r.y;
        if (u * u + v * v < 1.0f) {
            found.insert(tile);
        }
    }
    return found;
}

// Moves the single selection renderer from the old object's wrapper to the new one. Passing null
// removes the outline, but is ignored while an object is followed, so followedObject has to be
// cleared first.
void TileMapLayer::setOutlinedObject(game::map::MapObject* object)
{
    if (!object && followedObject) {
        return;
    }
    if (object == outlinedObject) {
        return;
    }
    if (outlinedObject) {
        game::drawables::IDrawable* drawable = outlinedObject->peekDrawable();
        if (auto* wrapper =
                dynamic_cast<MapObjectWrapper*>(drawable ? drawable->getWrapperNode() : nullptr)) {
            // The renderer is shared, so the old wrapper gives it up before another one receives
            // it.
            wrapper->setSelectionRenderer(nullptr);
        }
        outlinedObject = nullptr;
    }
    if (!object) {
        return;
    }
    game::drawables::IDrawable* drawable = object->getDrawable();
    if (auto* wrapper = dynamic_cast<MapObjectWrapper*>(drawable ? drawable->getWrapperNode() : nullptr)) {
        // Created on first need and retained, so that it outlives the wrappers it is lent to and
        // can be used again.
        if (!selectionRenderer) {
            selectionRenderer = MapObjectSelectionRenderer::create();
            if (selectionRenderer) {
                selectionRenderer->retain();
            }
        }
        if (selectionRenderer) {
            // Has to be set before the tint call, which returns early when no object is outlined.
            outlinedObject = object;
            refreshSelectionTint();
            wrapper->setSelectionRenderer(selectionRenderer);
        }
    }
    // Recorded even when the object has no wrapper to draw an outline on. A later call with the
    // same object then returns early and does not try again.
    outlinedObject = object;
}

// Takes the outline colour from the current theme. Without a game or theme the sprite keeps the
// colour it had.
void TileMapLayer::refreshSelectionTint()
{
    if (!selectionRenderer || !outlinedObject) {
        return;
    }
    const game::GameInstance* game = tileMap->getGame();
    if (const game::Theme* theme = game ? game->getTheme() : nullptr) {
        selectionRenderer->getOutlineSprite()->setColor(
            cocos2d::Color3B(theme->selectionColor[0], theme->selectionColor[1], theme->selectionColor[2]));
    }
}

// Offers the tap to the building class first, then to the context menu, and otherwise moves the
// selector to the point. The result is false only when no building was hit.
bool TileMapLayer::handleTap(const cocos2d::Vec2& viewPoint)
{
    game::map::Building* building = objectAt(viewPoint, 0);
    if (!building) {
        return false;
    }
    building->getDrawable();
    game::map::BuildingClass* buildingClass = building->getBuildingClass();
    game::IGameUi* ui = scene ? scene->getGameUi() : nullptr;
    // A class that handles the tap ends it here, with neither menu nor selector. The ui argument
    // is null when there is no scene or no game UI.
    if (buildingClass && buildingClass->onTapped(building, ui)) {
        return true;
    }
    if (clicked && hasContextMenu(building)) {
        openContextMenu(building, viewPoint);
        // buildingClass is known to be non-null here, because hasContextMenu has checked it.
        const std::vector<std::string>& sounds = buildingClass->getTypeList(building);
        if (!sounds.empty()) {
            audio::AudioController::getInstance().playSound(audio::pickRandomSound(sounds));
        }
        return true;
    }
    moveSelectorTo(viewToLayer(viewPoint));
    return true;
}

// Returns the building under the point even when it has no menu to open, so the result does not
// tell whether a menu was shown.
game::map::Building* TileMapLayer::openQuickMenuAt(const cocos2d::Vec2& viewPoint)
{
    game::map::Building* building = objectAt(viewPoint, 0);
    if (hasContextMenu(building)) {
        pushQuickMenu(building, viewPoint);
    }
    return building;
}

// A hook, when set, replaces the game UI entirely. With neither hook nor UI the request is
// dropped.
void TileMapLayer::openContextMenu(game::map::Building* building, const cocos2d::Vec2& viewPoint)
{
    if (contextMenuHook) {
        contextMenuHook(building, viewPoint);
    } else if (VarnholtGameUi* ui = scene ? scene->getGameUi() : nullptr) {
        ui->openContextMenu(building);
    }
}

// Follows the same rule as openContextMenu, but the UI is also given the point.
void TileMapLayer::pushQuickMenu(game::map::Building* building, const cocos2d::Vec2& viewPoint)
{
    if (quickMenuHook) {
        quickMenuHook(building, viewPoint);
    } else if (VarnholtGameUi* ui = scene ? scene->getGameUi() : nullptr) {
        ui->pushQuickMenuMode(building, viewPoint);
    }
}

// Tile signs

void TileMapLayer::setTileSign(int x, int y, cocos2d::Sprite* sprite)
{
    if (!sprite) {
        return;
    }
    // The parent node for signs is made with the first sign and retained by the layer. Cascading
    // is switched on so that a colour or opacity set on it reaches the signs.
    if (!signLayer) {
        signLayer = cocos2d::Node::create();
        signLayer->setCascadeColorEnabled(true);
        signLayer->setCascadeOpacityEnabled(true);
        signLayer->retain();
        lowEffectsNode->addChild(signLayer, 1);
    }
    sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    sprite->setPosition(getTilePosition(x, y));
    // Starts invisible for the FadeIn below.
    sprite->setOpacity(0);
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
    // Gives each map tile its own number: with mapWidth 100, tile (5, 2) gets 205.
    sprite->setTag(y * mapWidth + x);
    sprite->setScale(0.5f);
    sprite->runAction(cocos2d::FadeIn::create(kSignFade));
    signLayer->addChild(sprite);
    tileSigns.emplace(std::make_pair(x, y), sprite);
}

// Takes out whatever signs are kept for the tile; with none the range is empty and nothing
// happens.
void TileMapLayer::removeTileSign(int x, int y)
{
    const auto range = tileSigns.equal_range(std::make_pair(x, y));
    for (auto it = range.first; it != range.second; ++it) {
        // The sprite stays in the node tree while it fades, so it loses its tile number now. A new
        // sign set on the same tile during the fade is then the only one with that tag.
        it->second->setTag(kSignTag);
        it->second->runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::FadeTo::create(kSignFade, 0),
                                                                      qvutil::CCActionSuicide<>::create()));
    }
    // The entries go at once and do not wait for the fade, so a second call cannot start the same
    // fade again.
    tileSigns.erase(range.first, range.second);
}

// Gives every sign the same fading exit as removeTileSign, then forgets them all together.
void TileMapLayer::clearTileSigns()
{
    for (auto& [tile, sprite] : tileSigns) {
        sprite->setTag(kSignTag);
        sprite->runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::FadeTo::create(kSignFade, 0),
                                                                  qvutil::CCActionSuicide<>::create()));
    }
    tileSigns.clear();
}

// Effects

void TileMapLayer::addShake(float duration, float amplitude, float t)
{
    // In the run started by shake, t falls from 1 to 0, so b is the time left: duration 2 at t =
    // 0.5 gives 1. The swing shrinks with t, and the different sine frequencies keep the two axes
    // from moving in step.
    const float b = duration * t;
    const float x = std::sin(299.0f * b) * amplitude * t;
    const float y = std::sin(213.0f * b) * amplitude * t;
    // An axis is replaced only by a larger swing, so overlapping shakes do not add up. With an
    // offset of 4, a new value of -6 takes over while 3 is ignored.
    if (std::fabs(x) > std::fabs(shakeOffset.x)) {
        shakeOffset.x = x;
    }
    if (std::fabs(y) > std::fabs(shakeOffset.y)) {
        shakeOffset.y = y;
    }
}

// Runs addShake on each step of an action on this layer, with the strength falling from 1 to 0.
// Several shakes can run at the same time.
void TileMapLayer::shake(float duration, float amplitude, float delay)
{
    auto* step = cocos2d::ActionFloat::create(
        duration, 1.0f, 0.0f, [this, duration, amplitude](float t) { addShake(duration, amplitude, t); });
    // A delay of zero or less starts the shake directly.
    if (delay > 0.0f) {
        runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::DelayTime::create(delay), step));
    } else {
        runAction(step);
    }
}

// Counts down to the next goose flock and advances the clock that drawOverlay hands to the
// coverage shader. The step is the time passed since the last call.
void TileMapLayer::updateEffects(float step)
{
    gooseTimer -= step;
    if (gooseTimer <= 0.0f) {
        // Scales the 32-bit random number to a fraction of 1. The next wait is a whole number from
        // 15 upwards: u = 0.5 gives 15 + trunc(15.5) = 30.
        const float u = static_cast<float>(qvutil::globalRandom.nextUInt32()) * (1.0f / 4294967296.0f);
        gooseTimer = 15.0f + std::trunc(31.0f * u);
        // One view serves all flocks. The layer keeps it alive, as a flock is handed only the raw
        // pointer.
        if (!gooseView) {
            gooseView = std::make_shared<GooseView>(this);
        }
        if (game::DecoGoose* flock = game::DecoGoose::create(gooseView.get())) {
            addChild(flock, kGooseZ);
        }
    }
    // Wraps at one full turn, so the value stays small enough for float precision and a sine of it
    // runs on without a jump.
    effectTime = std::fmod(effectTime + step, 6.283185307179586f);
}

} // namespace game::scenes::mapscene
