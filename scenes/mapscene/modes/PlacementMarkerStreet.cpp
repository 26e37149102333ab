/*
 * Runs a two-step street tool on streetStage. At stage 0 the cursor just shows whether its tile
 * can take a street; confirm then stores the start, sets the lock sprite and moves to stage 1.
 * From there a tile change goes through rebuildPath, which refills path, pathValid and the row of
 * points, and the price is computed from that same path. The second confirm reports the placement
 * while the path still exists, then resets to stage 0; cancel at stage 1 returns to the start
 * instead. Points and lock hang in the objects layer, not under the marker, so the marker retains
 * them and must remove them itself.
 */
#include "scenes/mapscene/modes/PlacementMarkerStreet.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteBatchNode.h"
#include "engine/2d/SpriteFrameCache.h"
#include "game/drawables/ViewNodes.h"
#include "game/eco/Resource.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/FindPathTo.h"
#include "game/world/GroundType.h"
#include "game/world/TileMap.h"
#include "game/world/pathfinding/PathFinder.h"
#include "scenes/mapscene/TileMapLayer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace game::scenes::mapscene {

namespace {

constexpr float kIconScale = 0.5f;
// Shared by the cursor and the start lock, so both sit at the same height over their tiles.
constexpr float kCursorLift = -8.0f;

// An unknown frame name yields an empty sprite instead of null, so callers can add and colour the
// result without a check.
cocos2d::Sprite* streetSprite(const char* frameName)
{
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    return frame ? cocos2d::Sprite::createWithSpriteFrame(frame) : cocos2d::Sprite::create();
}

// The step direction from one tile to the next by the signs of the difference; -1 for none.
int stepDirection(int dx, int dy)
{
    // Each sign is -1, 0 or 1, and adding 1 makes it a table index. A step of (1, 0) reads
    // table[2][1], direction 5; no step reads the centre, -1.
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    static const int table[3][3] = {
        // sy = -1, 0, +1
        {0, 1, 2},  // sx = -1
        {7, -1, 3}, // sx = 0
        {6, 5, 4},  // sx = +1
    };
    return table[sx + 1][sy + 1];
}

TileCoord pointTile(const game::map::Path::Point& p)
{
    // Path points are floats. Adding a half before the cast rounds to the nearest tile, so 3.9
    // becomes 4 and not 3; this holds for coordinates from zero up, because the cast cuts towards
    // zero.
    return {static_cast<int>(p.first + 0.5f), static_cast<int>(p.second + 0.5f)};
}

// Decides in pathPrice between the ground price and the bridge price. A missing corner or one
// without ground counts as not walkable.
bool allCornersWalkable(const game::map::Tile& t)
{
    for (const game::map::TileVertex* corner : t.corners) {
        if (!corner || !corner->ground || !corner->ground->hasFlag(game::map::GroundType::Walkable)) {
            return false;
        }
    }
    return true;
}

} // namespace

PlacementMarkerStreet::PlacementMarkerStreet(TileMapLayer* layer, const game::map::StreetType* type)
    : PlacementMarker(layer), streetType(type)
{
    bottomMarginEnabled = false;
}

PlacementMarkerStreet* PlacementMarkerStreet::create(TileMapLayer* layer, const game::map::StreetType* type)
{
    auto* marker = new (std::nothrow) PlacementMarkerStreet(layer, type);
    if (!marker) {
        return nullptr;
    }
    if (!marker->init()) {
        delete marker;
        return nullptr;
    }
    marker->recomputePlaceable();
    marker->autorelease();
    return marker;
}

PlacementMarkerStreet::~PlacementMarkerStreet()
{
    // The points and the lock are children of the objects layer and would stay on the map after
    // the marker is gone.
    clearPath();
    removeStartLock();
    if (cursorHolder) {
        cursorHolder->removeAllChildren();
    }
}

bool PlacementMarkerStreet::init()
{
    if (!initMarker()) {
        return false;
    }
    cursorHolder = cocos2d::Node::create();
    cursorHolder->setPosition(0.0f, kCursorLift);
    game::ReverseScaleNode* scale = game::ReverseScaleNode::create();
    cursorSprite = streetSprite(CursorFrame);
    scale->addChild(cursorSprite);
    cursorHolder->addChild(scale);
    addChild(cursorHolder);
    return true;
}

bool PlacementMarkerStreet::hasStreet(int x, int y) const
{
    // A missing map or a tile outside it counts as having no street, so adjustTile can probe
    // neighbours across the map's edge.
    const game::map::TileMap* map = getTileMap();
    const game::map::Tile* t = map ? map->getTile(x, y) : nullptr;
    return t && t->street;
}

bool PlacementMarkerStreet::isPlaceable(const TileCoord& t)
{
    const game::map::TileMap* map = getTileMap();
    const game::map::Tile* cell = map ? map->getTile(t.x, t.y) : nullptr;
    // The cell is tested first: it is null when there is no map, which keeps the map call after it
    // from running on null.
    if (!cell || !map->isInPlayArea(t.x, t.y) || !cell->isBuildable()) {
        return false;
    }
    // A building of a Volatile class does not block a street; rebuildPath applies the same
    // exception along the path.
    if (cell->building && !cell->building->getBuildingClass()->hasFlag(game::map::BuildingClass::Volatile)) {
        return false;
    }
    return cell->border.streetAllowed && enabled;
}

std::string PlacementMarkerStreet::getRefusalTextId() const
{
    if (isMarkerPlaceable()) {
        return {};
    }
    const game::map::TileMap* map = getTileMap();
    // Only a tile outside the play area has a text of its own; other refusals share RefusalText.
    if (map && !map->isInPlayArea(tile.x, tile.y)) {
        return "T_GAME_CONSTRUCT_OUTSIDE_MAP";
    }
    return RefusalText;
}

TileCoord PlacementMarkerStreet::adjustTile(const TileCoord& t)
{
    // Snaps to a nearby street so that a new one joins it: first the tile itself, then its four
    // direct neighbours, then the diagonals. With streets at (4, 5) and (5, 4), tile (5, 5) moves
    // to (4, 5), as {-1, 0} is tried first.
    if (hasStreet(t.x, t.y)) {
        return t;
    }
    static const int orthogonal[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    for (const auto& d : orthogonal) {
        if (hasStreet(t.x + d[0], t.y + d[1])) {
            return {t.x + d[0], t.y + d[1]};
        }
    }
    // The direct neighbours have already failed, so a match in this ring can only be a diagonal
    // one.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if ((dx != 0 || dy != 0) && hasStreet(t.x + dx, t.y + dy)) {
                return {t.x + dx, t.y + dy};
            }
        }
    }
    return t;
}

bool PlacementMarkerStreet::isOnMarker(float dx, float dy)
{
    if (!cursorSprite) {
        return false;
    }
    const float ay = cursorSprite->getAnchorPoint().y;
    const cocos2d::Size size = cursorSprite->getContentSize();
    // The area is wider than the sprite: the full width counts on either side, and at least 32
    // below the anchor. A height of 40 with anchor 0.5 gives dy from -32 to 20.
    return std::fabs(dx) <= size.width && dy >= -std::max(32.0f, size.height * ay) &&
           dy <= (1.0f - ay) * size.height;
}

void PlacementMarkerStreet::setCursorColour(bool ok)
{
    // White leaves the sprite's own colours as they are. The lock takes the cursor's colour, so
    // both ends of the path turn red together.
    const cocos2d::Color3B colour = ok ? cocos2d::Color3B(255, 255, 255) : cocos2d::Color3B(255, 0, 0);
    if (cursorSprite) {
        cursorSprite->setColor(colour);
    }
    if (lockHolder && lockSprite) {
        lockSprite->setColor(colour);
    }
}

void PlacementMarkerStreet::onTileChanged(const TileCoord&, const TileCoord&)
{
    if (streetStage == 0) {
        setCursorColour(isPlaceable(tile));
    } else {
        // The path must be rebuilt before the colour is set, because pathValid would otherwise
        // still describe the previous tile.
        rebuildPath();
        setCursorColour(isPlaceable(tile) && pathValid);
    }
    recomputePlaceable();
    fireTileChanged();
}

void PlacementMarkerStreet::setStreetType(const game::map::StreetType* type)
{
    streetType = type;
    // The handler ignores its arguments, so passing the same tile twice simply runs the whole
    // update again with the new type.
    onTileChanged(tile, tile);
}

TileCoord PlacementMarkerStreet::startTile() const
{
    return start;
}

void PlacementMarkerStreet::rebuildPath()
{
    // Starts as false; only the single-tile case and a found path whose tiles pass the check below
    // set it to true.
    pathValid = false;
    game::map::TileMap* map = getTileMap();
    const TileCoord start = startTile();
    const bool same = start == tile;
    if (isPlaceable(tile)) {
        if (same) {
            // The start tile alone: confirming there lays that one tile.
            path.clear();
            path.append(static_cast<float>(start.x), static_cast<float>(start.y));
            pathValid = true;
        } else {
            game::map::BuildStreetTo goal({tile.x, tile.y}, SearchFlags);
            // Caps the search, so a distant or unreachable tile cannot keep it running; reaching
            // no goal ends in the red straight line.
            goal.maxSteps = SearchStepLimit;
            game::map::pathfinding::PathFinder finder(*map);
            const game::map::PathFinderResult result = finder.findPath({start.x, start.y}, goal, &path);
            if (result == game::map::PathFound && !path.empty()) {
                pathValid = true;
                // The found path is checked tile by tile against the border and building rules of
                // isPlaceable. One failing tile makes the whole path invalid.
                for (const auto& point : path.getPoints()) {
                    const TileCoord c = pointTile(point);
                    const game::map::Tile* cell = map->getTile(c.x, c.y);
                    if (!cell || !cell->border.streetAllowed ||
                        (cell->building &&
                         !cell->building->getBuildingClass()->hasFlag(game::map::BuildingClass::Volatile))) {
                        pathValid = false;
                        break;
                    }
                }
            }
        }
    }
    if (!pathValid && !same) {
        // Replaces whatever the search left, including a path that was found but then refused, so
        // the player still sees a line to the cursor.
        path = game::map::Path({start.x, start.y}, {tile.x, tile.y});
    }
    // The points, nearer ones over farther ones.
    if (pointBatch) {
        // The batch node is kept for the next path; just its sprites are replaced.
        pointBatch->removeAllChildrenWithCleanup(true);
    }
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(PointFrame);
    // Without the frame no points are drawn, but path and pathValid are already set and confirming
    // still works.
    if (!frame) {
        return;
    }
    for (const auto& point : path.getPoints()) {
        const TileCoord c = pointTile(point);
        cocos2d::Sprite* sprite = cocos2d::Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(tileMapLayer->getTilePosition(c.x, c.y));
        sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        sprite->setScale(kIconScale);
        if (!pathValid) {
            sprite->setColor(cocos2d::Color3B(255, 0, 0));
        }
        // Created with the first point, whose texture it needs; a batch node draws one texture,
        // and the points all use the same frame. The retain is paired with the release in
        // clearPath.
        if (!pointBatch) {
            pointBatch = cocos2d::SpriteBatchNode::createWithTexture(sprite->getTexture());
            pointBatch->retain();
            tileMapLayer->getObjectsLayer()->addChild(pointBatch, -1);
        }
        // Tile (3, 4) gets order 8 and tile (2, 4) order 7, so the point with the larger x + y is
        // drawn on top.
        pointBatch->addChild(sprite, c.x + c.y + 1);
    }
}

float PlacementMarkerStreet::pathPrice(const game::map::TileMap& map, const game::map::Path& path,
                                       const game::map::StreetType* type)
{
    if (!type) {
        return 0.0f;
    }
    float total = 0.0f;
    TileCoord previous;
    for (int i = 0; i < path.size(); ++i) {
        const TileCoord c = pointTile(path[i]);
        // The first tile has no predecessor and is compared with itself, which gives direction -1.
        // The later ones use the step from the tile before, even if that one was skipped.
        const TileCoord reference = i == 0 ? c : previous;
        previous = c;
        const game::map::Tile* cell = map.getTile(c.x, c.y);
        if (!cell) {
            continue;
        }
        const game::map::StreetType* old = cell->street;
        float p = 0.0f;
        float q = 0.0f;
        // A tile that is neither walkable at its corners nor fit for a bridge in this direction
        // keeps p and q at 0 and adds nothing.
        if (allCornersWalkable(*cell)) {
            p = type->getGroundCost();
            q = old ? old->getGroundCost() : 0.0f;
        } else if (cell->canCarryBridge(stepDirection(c.x - reference.x, c.y - reference.y))) {
            p = type->getBridgeCost();
            q = old ? old->getBridgeCost() : 0.0f;
        }
        // With a ground price of 5, three walkable tiles whose middle one has a street of price 2
        // cost 5 + 3 + 5 = 13. An old street of equal or higher ground price adds nothing. The
        // ground prices decide this on bridge tiles too, where p - q is then the difference of the
        // bridge prices.
        if (!old) {
            total += p;
        } else if (old->getGroundCost() < type->getGroundCost()) {
            // The better street costs more: an upgrade pays the difference.
            total += p - q;
        }
    }
    return total;
}

game::eco::ResourceList PlacementMarkerStreet::computeCosts(const game::eco::ResourceList&)
{
    // The argument is ignored: the price comes from the current path, so it is 0 while the path
    // has no tiles.
    game::eco::ResourceList costs;
    const game::eco::Resource* coins = game::eco::Resource::findByName("coins");
    if (coins) {
        costs.add(coins, pathPrice(*getTileMap(), path, streetType));
    }
    return costs;
}

void PlacementMarkerStreet::showStartLock()
{
    // Drops an earlier lock first, since overwriting lockHolder would leave the old node retained
    // and on the map.
    removeStartLock();
    lockHolder = cocos2d::Node::create();
    lockHolder->retain();
    const cocos2d::Vec2 at = tileAnchor(start);
    lockHolder->setPosition(at.x, at.y + kCursorLift);
    game::ReverseScaleNode* scale = game::ReverseScaleNode::create();
    lockSprite = streetSprite(LockFrame);
    scale->addChild(lockSprite);
    lockHolder->addChild(scale);
    tileMapLayer->getObjectsLayer()->addChild(lockHolder, 0);
}

void PlacementMarkerStreet::removeStartLock()
{
    // Kept by the marker: the objects layer may go first.
    if (lockHolder) {
        if (lockHolder->getParent()) {
            lockHolder->removeFromParentAndCleanup(true);
        }
        // Pairs with the retain in showStartLock. lockSprite lives below the holder and may go
        // with it, so both pointers are reset.
        lockHolder->release();
    }
    lockHolder = nullptr;
    lockSprite = nullptr;
}

void PlacementMarkerStreet::clearPath()
{
    // Safe to call repeatedly: the batch pointer is nulled after its release, and rebuildPath
    // makes a new batch when needed.
    if (pointBatch) {
        if (pointBatch->getParent()) {
            pointBatch->removeFromParentAndCleanup(true);
        }
        pointBatch->release();
    }
    pointBatch = nullptr;
    path.clear();
}

void PlacementMarkerStreet::confirm()
{
    const TileCoord here = tile;
    if (streetStage == 0) {
        // A refused first confirmation changes nothing and the tool stays at stage 0.
        if (!isPlaceable(here)) {
            fireRefused();
            return;
        }
        // Set before the next calls, because showStartLock places the lock at start and
        // rebuildPath searches from it.
        start = here;
        startPosition = getPosition();
        showStartLock();
        streetStage = 1;
        // Searched at once, so a confirmation before the marker moves sees the start tile.
        rebuildPath();
        setCursorColour(isPlaceable(tile) && pathValid);
        fireTileChanged();
        return;
    }
    // A second confirmation on the start tile passes, as rebuildPath has stored that one tile as a
    // valid path. A refusal keeps the start, the lock and stage 1.
    if (!isPlaceable(here) || !pathValid || path.empty()) {
        fireRefused();
        return;
    }
    // Has to come before clearPath, which empties the path that a listener reads through getPath
    // or computeCosts.
    firePlaced();
    clearPath();
    removeStartLock();
    streetStage = 0;
    pathValid = false;
    fireTileChanged();
    setCursorColour(isPlaceable(tile));
}

void PlacementMarkerStreet::cancel()
{
    // With no start fixed, cancelling ends the placement; otherwise it takes back just the first
    // confirmation and the marker stays in use.
    if (streetStage == 0) {
        fireCancelled();
        return;
    }
    // The marker and the map selector both go back to where the start was confirmed, so the two do
    // not drift apart.
    setPosition(startPosition);
    if (MapSelector* selector = tileMapLayer->getMapSelector()) {
        selector->setPosition(getPosition());
    }
    clearPath();
    removeStartLock();
    // streetStage is still 1 here, so a tile change handled during this call would search and draw
    // a path again. The second clearing below removes it before the stage drops to 0.
    setTile(startTile());
    path.clear();
    clearPath();
    streetStage = 0;
    pathValid = false;
    setCursorColour(isPlaceable(tile));
    fireTileChanged();
}

} // namespace game::scenes::mapscene
