/*
 * Draws the tile map as a grid of supertiles under stacked child nodes and runs the camera by
 * scaling and moving this one node. The ground is filled from the layout, followed by the streets,
 * which are chosen again whenever a tile changes. Camera moves end in setPosition, which clamps
 * against clampRect and then refreshes the visible supertiles, the objects, the audio view and the
 * weather. The camera needs setViewport first, since the zoom limits, the clamp rectangle and the
 * opening view depend on it. After that, update runs animations, timed zooming, following and
 * scrolling once a frame, and draw paints the supertiles part by part.
 */
#include "scenes/mapscene/TileMapLayer.h"

#include "audio/AudioController.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/Transition.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/gl/GLProgramState.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/QuadCommand.h"
#include "engine/textures/Texture2D.h"
#include "framework/controller/VHControllerManager.h"
#include "framework/core/Properties.h"
#include "game/drawables/DecoGoose.h"
#include "game/drawables/IDrawable.h"
#include "game/drawables/ViewNodes.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/instance/ThemeTileFrames.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/GroundType.h"
#include "game/world/MapObject.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "platform/profile/UserProfile.h"
#include "platform/util/Random.h"
#include "scenes/core/SceneStarts.h"
#include "scenes/mapscene/MapObjectSelectionRenderer.h"
#include "scenes/mapscene/modes/MapSelector.h"
#include "scenes/mapscene/modes/PlacementMarker.h"
#include "scenes/mapscene/render/MapObjectsLayer.h"
#include "scenes/mapscene/render/SuperTile.h"
#include "scenes/mapscene/render/WeatherLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::scenes::mapscene {

namespace {

// The tag of the camera's flights.
constexpr int kFlightTag = 0x7A3E;
// Z orders of the layer's children. Supertiles are added at lastX + lastY, so the ground stays
// beneath these nodes as long as that sum is below kObjectsZ.
constexpr int kSelectorZ = 30000;
constexpr int kObjectsZ = 5000;
constexpr int kWeatherZ = 10000;
constexpr int kEffectsZ = 9999;
constexpr int kTopEffectsZ = 50000;
constexpr int kLowEffectsZ = 6000;
constexpr int kThemeCoverZ = 40000;
constexpr int kLongPressZ = 50000;
constexpr const char* kLongPressFrame = "map_delete_selector.png";
constexpr const char* kSparkleFrames = "sparcles_01";
constexpr float kSparkleDelay = 0.2f;
// Class flags read here.
constexpr std::uint32_t kSelectableClass = 0x100;
constexpr std::uint32_t kBridgeClass = 0x10;

// True also when the rectangles merely touch: one spanning x from 0 to 10 overlaps one that starts
// at x = 10, as long as their y ranges meet too.
bool overlaps(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    return !(a.origin.x > b.origin.x + b.size.width || b.origin.x > a.origin.x + a.size.width ||
             a.origin.y > b.origin.y + b.size.height || b.origin.y > a.origin.y + a.size.height);
}

} // namespace

// Gives back an autoreleased layer, which the caller has to add to a parent or retain, or null
// when init fails.
TileMapLayer* TileMapLayer::create(MapScene* scene, game::map::TileMap* map,
                                   const std::vector<TileLayoutEntry>& layout)
{
    auto* layer = new TileMapLayer();
    // A failing init may already have retained some children; the destructor run by delete lets go
    // of them.
    if (!layer->init(scene, map, layout)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The order matters: the projection comes before the ground, which is placed with it, and the
// objects layer exists before the map's objects are handed to it. A null map or a child that can't
// be created ends in false.
bool TileMapLayer::init(MapScene* owner, game::map::TileMap* map, const std::vector<TileLayoutEntry>& layout)
{
    if (!cocos2d::Node::init() || !map) {
        return false;
    }
    scene = owner;
    tileMap = map;
    objectsLayer = nullptr;
    weatherLayer = nullptr;
    topEffectsNode = nullptr;
    followedObject = nullptr;
    outlinedObject = nullptr;
    clicked = false;
    gooseTimer = 0.0f;
    cameraLocked = false;
    groundLayerCount = 0;
    mapWidth = map->getWidth();
    mapHeight = map->getHeight();
    // These metrics hold when the map has no game or the game has no theme; otherwise all three
    // are replaced by the theme's values, truncated to whole numbers.
    int tw = varnholt::getTileMetrics().tileWidth;
    int th = varnholt::getTileMetrics().tileHeight;
    int hs = varnholt::getTileMetrics().heightStep;
    if (const game::GameInstance* game = map->getGame()) {
        if (const game::Theme* theme = game->getTheme()) {
            tw = static_cast<int>(theme->tileWidth);
            th = static_cast<int>(theme->tileHeight);
            hs = static_cast<int>(theme->heightStep);
        }
    }
    projection = TileMapProjection(mapWidth, mapHeight, tw, th, hs);
    buildGround(layout);

    extent = computeMapExtent(mapWidth, mapHeight, tw, th);
    // NaN marks the limits as not yet known: they depend on the view's size, which arrives with
    // setViewport.
    limits.baseScale = std::numeric_limits<float>::quiet_NaN();
    limits.minZoom = std::numeric_limits<float>::quiet_NaN();
    limits.maxZoom = std::numeric_limits<float>::quiet_NaN();
    scroll = ScrollState();
    pinchDistance = 0.0;
    zoomTimer = 0.0f;
    zoomVelocity = 0.0f;

    // The weather layer is a plain node until the weather exists.
    mapSelector = MapSelector::create(this);
    if (!mapSelector) {
        return false;
    }
    // Retained on top of the parent's own reference, so that the member stays valid if the node is
    // detached. The destructor gives this reference back; the same holds for the nodes below.
    mapSelector->retain();
    addChild(mapSelector, kSelectorZ);
    objectsLayer = MapObjectsLayer::create(this);
    if (!objectsLayer) {
        return false;
    }
    objectsLayer->retain();
    objectsLayer->setAnchorPoint(cocos2d::Vec2::ZERO);
    objectsLayer->setPosition(cocos2d::Vec2::ZERO);
    addChild(objectsLayer, kObjectsZ);
    weatherLayer = WeatherLayer::create(this);
    if (!weatherLayer) {
        return false;
    }
    weatherLayer->retain();
    weatherLayer->setAnchorPoint(cocos2d::Vec2::ZERO);
    weatherLayer->setPosition(cocos2d::Vec2::ZERO);
    addChild(weatherLayer, kWeatherZ);
    effectsNode = cocos2d::Node::create();
    effectsNode->retain();
    effectsNode->setAnchorPoint(cocos2d::Vec2::ZERO);
    effectsNode->setPosition(cocos2d::Vec2::ZERO);
    effectsNode->setCascadeOpacityEnabled(true);
    addChild(effectsNode, kEffectsZ);
    topEffectsNode = cocos2d::Node::create();
    topEffectsNode->retain();
    // The wrapper becomes the child while the member points to the node inside it, so effects are
    // added to topEffectsNode and drawn through the wrapper.
    addChild(game::RenderSwitchNode::create(topEffectsNode), kTopEffectsZ);
    lowEffectsNode = cocos2d::Node::create();
    lowEffectsNode->retain();
    addChild(game::RenderSwitchNode::create(lowEffectsNode), kLowEffectsZ);
    if (cocos2d::SpriteFrame* frame =
            cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kLongPressFrame)) {
        longPressSprite = cocos2d::Sprite::createWithSpriteFrame(frame);
    } else {
        // Without the frame an empty sprite takes its place, so the calls below need no null
        // check.
        longPressSprite = cocos2d::Sprite::create();
    }
    longPressSprite->retain();
    longPressSprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    longPressSprite->setVisible(false);
    addChild(game::RenderSwitchNode::create(longPressSprite), kLongPressZ);

    // Objects already on the map are added here; later ones arrive through onObjectAdded once
    // onEnter has registered the layer as a listener.
    for (game::map::MapObject* object : map->getObjects()) {
        objectsLayer->addMapObject(object);
    }
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    // Until setPointer is called the pointer counts as resting in the middle of the screen, away
    // from the borders that start scrolling.
    pointerPosition = cocos2d::Vec2(visible.width / 2.0f, visible.height / 2.0f);
    audio::AudioController::getInstance().setTileMap(map);
    audio::AudioController::getInstance().setWeatherLayer(weatherLayer);
    return true;
}

// Gives back the references this class holds on its nodes. Members that were never set are null
// and are passed over.
TileMapLayer::~TileMapLayer()
{
    if (mapSelector) {
        mapSelector->removeFromParentAndCleanup(true);
        mapSelector->release();
    }
    overlayQuads.clear();
    clearGround();
    for (cocos2d::Node* node :
         {static_cast<cocos2d::Node*>(objectsLayer), static_cast<cocos2d::Node*>(weatherLayer), effectsNode,
          topEffectsNode, lowEffectsNode, themeSwitchCover, static_cast<cocos2d::Node*>(longPressSprite),
          signLayer, static_cast<cocos2d::Node*>(selectionRenderer)}) {
        if (node) {
            node->release();
        }
    }
    if (overlayProgram) {
        overlayProgram->release();
    }
}

// Ground

void TileMapLayer::clearGround()
{
    for (SuperTile* tile : superTiles) {
        // A supertile outside the view has been detached by updateVisibleArea and has no parent,
        // but the layer still holds its reference, which is released either way.
        if (tile->getParent()) {
            tile->removeFromParentAndCleanup(true);
        }
        tile->release();
    }
    superTiles.clear();
    quadCache.clear();
    // The batches were given plain pointers to these records, so the records go only after the
    // supertiles have been released.
    sparkleFrames.clear();
    // Lets the next ground look its sparkle frames up again instead of relying on the result for
    // the old one.
    sparklesLooked = false;
    sparkleCount = 0;
    groundLayerCount = 0;
}

// Creates the supertiles first and then deals the layout's frames out to their batches, since each
// frame is placed relative to the supertile that owns it. Streets come last because they need the
// same supertiles.
void TileMapLayer::buildGround(const std::vector<TileLayoutEntry>& layout)
{
    clearGround();
    // Rounds up, so that a partly filled supertile covers the remainder: a map 2 * Size + 1 tiles
    // wide gets 3 columns.
    columns = (mapWidth + SuperTile::Size - 1) / SuperTile::Size;
    rows = (mapHeight + SuperTile::Size - 1) / SuperTile::Size;
    groundLayerCount = 0;
    const game::GameInstance* game = tileMap->getGame();
    tileShaders.setTheme(game ? game->getTheme() : nullptr);
    // The theme's ground textures, in the order of its sheets.
    std::vector<cocos2d::Texture2D*> textures;
    for (const TileFrame* group : TileFrameList::getInstance().getTiles()) {
        cocos2d::SpriteFrame* frame = group->getFrame(0);
        cocos2d::Texture2D* texture = frame ? frame->getTexture() : nullptr;
        // Many frames share a sheet, so each texture is taken once, at its first appearance. Every
        // supertile gets the same list in the same order.
        if (texture && std::find(textures.begin(), textures.end(), texture) == textures.end()) {
            textures.push_back(texture);
        }
    }
    // A supertile that can't be created leaves its slot null, which is why the loops over
    // superTiles test each entry.
    superTiles.assign(static_cast<std::size_t>(columns * rows), nullptr);
    const float tw = static_cast<float>(projection.tileWidth());
    const float th = static_cast<float>(projection.tileHeight());
    for (int column = columns - 1; column >= 0; --column) {
        for (int row = rows - 1; row >= 0; --row) {
            SuperTile* tile = SuperTile::create(column, row, this, *tileMap);
            if (!tile) {
                continue;
            }
            tile->retain();
            for (cocos2d::Texture2D* texture : textures) {
                tile->addTexture(texture);
            }
            // A supertile sits at the position of its last tile, the one with the highest x and y.
            // Its contents are given relative to this point.
            tile->setPosition(getTilePosition(tile->lastX, tile->lastY));
            tile->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            tile->setQuadCache(&quadCache);
            // updateVisibleArea uses the same z when it adds a supertile back; the two must agree.
            addChild(tile, tile->lastX + tile->lastY);
            tile->addAmbientObjects(this, *tileMap);
            const cocos2d::Vec2& p = tile->getPosition();
            // The area tested against the view, in layer coordinates. With 64 by 32 tiles and p at
            // (1000, 500) it runs from x 680 to 1320 and from y 436 to 884, reaching much further
            // up than down.
            tile->bounds = cocos2d::Rect(p.x - 5.0f * tw, p.y - 2.0f * th, 10.0f * tw, 14.0f * th);
            superTiles[static_cast<std::size_t>(column + row * columns)] = tile;
        }
    }
    for (const TileLayoutEntry& entry : layout) {
        TileFrame* frame = entry.frame;
        // Entries without a frame, outside the map or away from the play area are dropped. The
        // bounds test also keeps the index into superTiles valid.
        if (!frame || entry.x < 0 || entry.y < 0 || entry.x >= mapWidth || entry.y >= mapHeight ||
            !tileMap->isAreaNearPlayArea(entry.x, entry.y, frame->width, frame->height)) {
            continue;
        }
        // A frame over several tiles stands on the lowest height found under its footprint, raised
        // by its own offset.
        const float height =
            tileMap->getMinHeight(entry.x, entry.y, frame->width, frame->height) + frame->heightOffset;
        // The point belongs to the footprint's last tile: a 2 by 2 frame at (4, 6) is placed at
        // the position of (5, 7).
        const cocos2d::Vec2 point = tileToPosition(static_cast<float>(entry.x + frame->width - 1),
                                                   static_cast<float>(entry.y + frame->height - 1), height);
        // The tile at the entry's own x and y decides the owner, even if the frame reaches into
        // the next supertile. With 3 columns, an entry at x = Size, y = 2 * Size goes to index 1 +
        // 2 * 3 = 7.
        SuperTile* tile = superTiles[static_cast<std::size_t>(entry.x / SuperTile::Size +
                                                              (entry.y / SuperTile::Size) * columns)];
        if (!tile) {
            continue;
        }
        const int layerIndex = entry.overlay ? 1 : 0;
        if (TileMapBatchNode* batch = tile->getBatchNode(layerIndex)) {
            batch->addTile(frame, point - tile->getPosition());
        }
        if (frame->width == 2 && frame->height == 2) {
            addSparkle(entry, tile, point);
        }
        // Holds the highest layer index in use and not a count, so draw loops up to and including
        // it.
        groundLayerCount = std::max(groundLayerCount, layerIndex);
    }
    rebuildStreets();
}

// Looks the frames up once per ground and builds one animation record per frame. Finding none is
// remembered too, so the search isn't repeated for each tile.
void TileMapLayer::prepareSparkles()
{
    if (sparklesLooked) {
        return;
    }
    sparklesLooked = true;
    // The frames "sparcles_01.0.png", "sparcles_01.1.png", ... as far as they go (the first
    // missing one ends the run and is no fault).
    std::vector<cocos2d::SpriteFrame*> frames;
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    for (int k = 0;; ++k) {
        cocos2d::SpriteFrame* frame =
            cache->findSpriteFrame(std::string(kSparkleFrames) + "." + std::to_string(k) + ".png");
        if (!frame) {
            break;
        }
        frames.push_back(frame);
    }
    const std::size_t n = frames.size();
    // Record k starts at frame k, so that sparkles of different records blink out of step.
    for (std::size_t k = 0; k < n; ++k) {
        auto record = std::make_unique<TileFrame>();
        record->name = "sparcles";
        record->width = 2;
        record->height = 2;
        record->frameDelay = kSparkleDelay;
        for (std::size_t i = 0; i < n; ++i) {
            // With three frames, record 1 shows frames 1, 2, 0 and record 2 shows frames 2, 0, 1.
            record->setFrame(static_cast<int>(i), frames[(i + k) % n]);
        }
        sparkleFrames.push_back(std::move(record));
    }
}

// Puts a sparkle over a 2 by 2 ground frame, but only where all nine corners of its four tiles
// carry the ground with key 'w'. One missing or different corner is enough to leave it out, so
// shores stay without sparkles.
void TileMapLayer::addSparkle(const TileLayoutEntry& entry, SuperTile* tile, const cocos2d::Vec2& point)
{
    const game::map::GroundType* water = game::map::GroundType::getBuiltIn('w');
    if (!water) {
        return;
    }
    for (int dy = 0; dy <= 2; ++dy) {
        for (int dx = 0; dx <= 2; ++dx) {
            const game::map::TileVertex* corner = tileMap->getVertex(entry.x + dx, entry.y + dy);
            if (!corner || !corner->ground || corner->ground->getKey() != water->getKey()) {
                return;
            }
        }
    }
    // Called only after the corner test, so a map without such an area never searches for the
    // frames.
    prepareSparkles();
    if (sparkleFrames.empty()) {
        return;
    }
    // With a single record there is nothing to choose, and no number is drawn from the global
    // random generator.
    const std::size_t pick =
        sparkleFrames.size() == 1 ? 0 : pickIndex(qvutil::globalRandom.nextUInt32(), sparkleFrames.size());
    if (TileMapBatchNode* batch = tile->getBatchNode(entry.overlay ? 1 : 0)) {
        // Only tiles that the batch accepts are counted.
        if (batch->addTile(sparkleFrames[pick].get(), point - tile->getPosition())) {
            ++sparkleCount;
        }
    }
}

// Chooses all street frames anew. There is one pass per street type over the sorted street tiles;
// a tile's links to its neighbours form a bit mask, the mask selects the frames, and the tiles
// those frames cover are closed to the rest of the passes.
void TileMapLayer::rebuildStreets()
{
    streetsDirty = false;
    ++streetRebuilds;
    // One byte per map tile, shared by all passes: 1 means a chosen frame already covers the tile.
    std::vector<std::uint8_t> occupied(
        static_cast<std::size_t>(mapWidth) * static_cast<std::size_t>(mapHeight), 0);
    // The old streets are cleared before the early return below, so that an empty street table
    // leaves no stale pieces on the ground.
    for (SuperTile* tile : superTiles) {
        if (tile && tile->getStreetBatch()) {
            tile->getStreetBatch()->clear();
            tile->getStreetBatch()->markForRefill();
        }
    }
    TileFrameList& table = TileFrameList::getInstance();
    if (table.getStreets().empty()) {
        return;
    }
    // The street tiles in rows, each row by column.
    std::vector<game::map::Tile*> streetTiles(tileMap->getStreetTiles().begin(),
                                              tileMap->getStreetTiles().end());
    // A frame can cover tiles that come later, so the result depends on the order of visits.
    // Sorting makes it independent of the order in which the map keeps its street tiles.
    std::sort(streetTiles.begin(), streetTiles.end(), [](const game::map::Tile* a, const game::map::Tile* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    for (const game::map::StreetType* current : game::map::StreetType::getAll()) {
        for (game::map::Tile* tile : streetTiles) {
            // A tile takes part in the passes of its own type and of types at least as fast: a
            // tile with speed factor 1 is tried in a pass with factor 2, but one with factor 3 is
            // not.
            if (!tile->street || occupied[static_cast<std::size_t>(tile->x + tile->y * mapWidth)] != 0 ||
                tile->street->getSpeedFactor() > current->getSpeedFactor()) {
                continue;
            }
            std::uint8_t bits = 0;
            for (int d = 0; d < 8; ++d) {
                if (!tile->hasStreetConnection(d)) {
                    continue;
                }
                // Bit d stands for the neighbour at offsets[d], so this order has to match the
                // directions of hasStreetConnection. Links at d = 3 and d = 5 alone give 8 + 32 =
                // 40.
                static const int offsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1},
                                                  {1, 1},   {1, 0},  {1, -1}, {0, -1}};
                const game::map::Tile* neighbour =
                    tileMap->getTile(tile->x + offsets[d][0], tile->y + offsets[d][1]);
                if (!neighbour) {
                    continue;
                }
                bool connect = false;
                if (neighbour->street) {
                    // A faster neighbour never links from this side. A different type that is no
                    // faster links in every pass the tile takes part in, while a neighbour of the
                    // same type links only in the pass of that type.
                    connect = neighbour->street->getSpeedFactor() <= tile->street->getSpeedFactor() &&
                              (neighbour->street != tile->street || neighbour->street == current);
                } else if (neighbour->building && neighbour->building->getBuildingClass() &&
                           (neighbour->building->getBuildingClass()->getFlags() & kBridgeClass) != 0) {
                    // A building with the kBridgeClass flag continues the street, but only in the
                    // pass of the tile's own type.
                    connect = tile->street == current;
                }
                if (connect) {
                    bits = static_cast<std::uint8_t>(bits | (1u << d));
                }
            }
            // Without links in this pass the tile stays open, and another type's pass may still
            // claim it.
            if (bits == 0) {
                continue;
            }
            // The list is a member reused from tile to tile, so the pieces of the previous tile
            // have to go first.
            streetPieces.clear();
            if (!table.chooseStreetFrames(tile->x, tile->y, tile, current, bits, *tileMap, streetPieces,
                                          occupied.data(), true)) {
                continue;
            }
            SuperTile* owner = superTiles[static_cast<std::size_t>(tile->x / SuperTile::Size +
                                                                   (tile->y / SuperTile::Size) * columns)];
            for (TileFrame* piece : streetPieces) {
                // The whole footprint is closed, even when the supertile has no street batch, so
                // that the choice for later tiles doesn't depend on it. Parts reaching past the
                // map's high edges are left out to stay inside the array.
                for (int dy = 0; dy < piece->height; ++dy) {
                    for (int dx = 0; dx < piece->width; ++dx) {
                        const int ox = tile->x + dx;
                        const int oy = tile->y + dy;
                        if (ox < mapWidth && oy < mapHeight) {
                            occupied[static_cast<std::size_t>(ox + oy * mapWidth)] = 1;
                        }
                    }
                }
                if (!owner || !owner->getStreetBatch()) {
                    continue;
                }
                // Placed by the same rule as the ground frames: lowest height under the footprint,
                // position of its last tile, relative to the owner.
                const float height = tileMap->getMinHeight(tile->x, tile->y, piece->width, piece->height) +
                                     piece->heightOffset;
                const cocos2d::Vec2 point =
                    tileToPosition(static_cast<float>(tile->x + piece->width - 1),
                                   static_cast<float>(tile->y + piece->height - 1), height);
                owner->getStreetBatch()->addTile(piece, point - owner->getPosition());
            }
        }
    }
}

void TileMapLayer::clearWeather()
{
    if (weatherLayer) {
        weatherLayer->removeAllParticles();
        weatherLayer->removeFlash();
    }
}

// Covers the map in black and fades the cover out over one second; after one more second the cover
// is removed. A call during a running fade starts over with a new cover.
void TileMapLayer::fadeInAfterThemeSwitch()
{
    if (themeSwitchCover) {
        // Stopped first, since the callback of the old sequence would otherwise remove whatever
        // cover themeSwitchCover points to by then.
        themeSwitchCover->stopAllActions();
        themeSwitchCover->removeFromParentAndCleanup(true);
        themeSwitchCover->release();
    }
    auto* cover = cocos2d::LayerColor::create(cocos2d::Color4B(0, 0, 0, 255), extent.size.width * 2.0f,
                                              extent.size.height * 2.0f);
    themeSwitchCover = cover;
    cover->retain();
    addChild(cover, kThemeCoverZ);
    cover->runAction(cocos2d::Sequence::create(
        cocos2d::FadeOut::create(1.0f), cocos2d::DelayTime::create(1.0f), cocos2d::CallFunc::create([this] {
            if (themeSwitchCover) {
                themeSwitchCover->removeFromParentAndCleanup(true);
                // This callback runs inside the cover's own action, so the reference is given up
                // through the autorelease pool instead of at once.
                themeSwitchCover->autorelease();
                themeSwitchCover = nullptr;
            }
        }),
        nullptr));
}

// Coordinates

cocos2d::Vec2 TileMapLayer::tileToPosition(float x, float y, float height) const
{
    return projection.tileToPosition(x, y, height);
}

// The position of a tile at its own height. Coordinates outside the map are allowed and count as
// height 0, since the map has no height to give there.
cocos2d::Vec2 TileMapLayer::getTilePosition(int x, int y) const
{
    float height = 0.0f;
    if (x >= 0 && y >= 0 && x < mapWidth && y < mapHeight) {
        height = tileMap->getMinHeight(x, y, 1, 1);
    }
    return tileToPosition(static_cast<float>(x), static_cast<float>(y), height);
}

// Height shifts where a tile appears, so the projection is handed a lookup for it and can find the
// tile actually seen at the point.
TileCoord TileMapLayer::positionToTile(const cocos2d::Vec2& point, bool clamp) const
{
    return projection.positionToTile(point, clamp,
                                     [this](int x, int y) { return tileMap->getMinHeight(x, y, 1, 1); });
}

::audio::AudioTile TileMapLayer::audioTileAt(const cocos2d::Vec2& layerPoint) const
{
    const TileCoord tile = positionToTile(layerPoint, false);
    return ::audio::AudioTile{tile.x, tile.y};
}

// The inverse of layerToView. With the layer at (-200, -100) and scale 2, the view point (400,
// 300) is the layer point (300, 200). A zero scale would divide by zero, so the point then comes
// back unchanged.
cocos2d::Vec2 TileMapLayer::viewToLayer(const cocos2d::Vec2& viewPoint) const
{
    const float scale = getScaleX();
    if (scale == 0.0f) {
        return viewPoint;
    }
    return (viewPoint - getPosition()) / scale;
}

// Uses the x scale for both axes, as viewToLayer does; the layer has to be scaled evenly for the
// two to match.
cocos2d::Vec2 TileMapLayer::layerToView(const cocos2d::Vec2& layerPoint) const
{
    return layerPoint * getScaleX() + getPosition();
}

// The middle of the viewport, including its origin. It can differ from the middle of the visible
// screen, which is where the map selector is put.
cocos2d::Vec2 TileMapLayer::getViewCentre() const
{
    return {viewport.origin.x + viewport.size.width / 2.0f, viewport.origin.y + viewport.size.height / 2.0f};
}

// Camera

void TileMapLayer::updateZoomLimits()
{
    limits = computeZoomLimits(viewport.size, extent.size);
}

// Takes a new view rectangle and keeps the same map point in its centre. The first call has no
// earlier view to keep and opens the camera through restoreCamera instead.
void TileMapLayer::setViewport(const cocos2d::Rect& rect)
{
    // Has to be read before the viewport, scale or position changes, as it depends on all three.
    const cocos2d::Vec2 oldCentre = cameraReady ? viewToLayer(getViewCentre()) : cocos2d::Vec2::ZERO;
    viewport = rect;
    if (weatherLayer) {
        weatherLayer->updateArea();
    }
    updateZoomLimits();
    const float previous = zoom;
    // A zoom that was never set is NaN and starts from 0. The old value is limited again because
    // the new view size can have moved the limits.
    zoom = limits.clamp(std::isnan(previous) ? 0.0f : previous);
    setScale(currentScale());
    // Follows the scale and precedes the positioning below, since setPosition clamps against this
    // rectangle.
    updateClampRect(currentScale());
    updateVisibleArea();
    if (cameraReady) {
        setPosition(getViewCentre() - oldCentre * currentScale());
    } else {
        restoreCamera();
        cameraReady = true;
    }
    const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
    mapSelector->setPosition(viewToLayer(cocos2d::Vec2(visible.width / 2.0f, visible.height / 2.0f)));
}

// Changes the scale around a fixed view point. Going from scale 1 to 2 around (100, 50) with the
// layer at (0, 0) moves it to (-100, -50), so the same map point stays under (100, 50) unless the
// clamping shifts it.
void TileMapLayer::applyScale(float scale, const cocos2d::Vec2& viewPoint)
{
    if (scale == getScaleX()) {
        return;
    }
    // The map point under viewPoint, read while the old scale still applies.
    const cocos2d::Vec2 anchor = viewToLayer(viewPoint);
    setScale(scale);
    updateClampRect(scale);
    setPosition(viewPoint - anchor * scale);
    if (mapSelector) {
        mapSelector->updateScale();
    }
    bringMarkerIntoView();
}

// Tells the camera which part of the view the HUD leaves clear, which changes how far the map may
// be moved.
void TileMapLayer::setOpenArea(const cocos2d::Rect& area)
{
    if (area.equals(openArea)) {
        return;
    }
    openArea = area;
    const float scale = getScaleX();
    // Written as a negation so that a NaN scale also returns. The area is already stored and takes
    // effect when the clamp rectangle is next computed.
    if (!(scale > 0.0f) || viewport.size.width <= 0.0f || viewport.size.height <= 0.0f) {
        return;
    }
    updateClampRect(scale);
    if (restorePending) {
        // The HUD is laid out after the map: the saved view may reach further now.
        setPosition(getViewCentre() - restoredCentre * scale);
    } else {
        // Looks like no change, but passes the current position through the new clamp rectangle.
        setPosition(getPosition());
    }
}

// computeClampRect wants the open part relative to the viewport: an area at (100, 50) with the
// viewport at (20, 0) becomes (80, 50). Without an area set, the whole viewport counts as open.
void TileMapLayer::updateClampRect(float scale)
{
    cocos2d::Rect open(0.0f, 0.0f, viewport.size.width, viewport.size.height);
    if (openArea.size.width > 0.0f && openArea.size.height > 0.0f) {
        open = cocos2d::Rect(openArea.origin - viewport.origin, openArea.size);
    }
    clampRect = computeClampRect(extent, scale, viewport.size, open);
}

void TileMapLayer::setZoom(float value)
{
    setZoomAround(value, getViewCentre());
}

// Zooms while keeping the map point under viewPoint in place. Audio hears only of real changes of
// the zoom.
void TileMapLayer::setZoomAround(float value, const cocos2d::Vec2& viewPoint)
{
    const float clamped = limits.clamp(value);
    if (clamped != zoom) {
        zoom = clamped;
        audio::AudioController::getInstance().setZoom(zoom);
    }
    // Also called when the zoom stayed the same, as the scale can still differ from it; applyScale
    // returns at once if it doesn't.
    applyScale(currentScale(), viewPoint);
}

// Limits the position to clampRect, so callers may pass any target and should read getPosition to
// learn how far the layer really went.
void TileMapLayer::setPosition(float x, float y)
{
    const cocos2d::Vec2 clamped = clampRect.clamp(cocos2d::Vec2(x, y));
    if (clamped != getPosition()) {
        cocos2d::Node::setPosition(clamped.x, clamped.y);
    }
    // Runs even if the position is unchanged, because the scale or the view size may have changed
    // before the call.
    updateVisibleArea();
}

// Works out what the view shows and passes it on to everything that depends on it. Nothing happens
// until the layer has a positive scale.
void TileMapLayer::updateVisibleArea()
{
    const float scale = getScaleX();
    if (scale <= 0.0f || std::isnan(scale)) {
        return;
    }
    // The view turned into layer coordinates: at position (-200, -100), scale 2 and a view of 800
    // by 600 it starts at (100, 50) and is 400 by 300 large.
    visibleRect = cocos2d::Rect(-getPosition().x / scale, -getPosition().y / scale,
                                viewport.size.width / scale, viewport.size.height / scale);
    for (SuperTile* tile : superTiles) {
        if (!tile) {
            continue;
        }
        if (overlaps(tile->bounds, visibleRect)) {
            tile->setVisible(true);
            if (!tile->getParent()) {
                addChild(tile, tile->lastX + tile->lastY);
            }
        } else {
            tile->setVisible(false);
            if (tile->getParent()) {
                // Detached without cleanup, so that its actions and schedules survive until it is
                // added back. The reference taken in buildGround keeps it alive meanwhile.
                tile->removeFromParentAndCleanup(false);
                tile->markBatchesForRefill();
            }
        }
    }
    if (objectsLayer) {
        objectsLayer->updateOnScreen(visibleRect);
    }
    centreTile = positionToTile(viewToLayer(getViewCentre()), true);
    audio::AudioController::getInstance().setView(visibleRect.origin.x, visibleRect.origin.y,
                                                  visibleRect.size.width, visibleRect.size.height,
                                                  centreTile.x, centreTile.y);
    if (weatherLayer) {
        const cocos2d::Vec2 camera = viewToLayer(getViewCentre());
        // The weather layer is a child and would move along with the map, so it is put back at the
        // point under the view's centre each time.
        weatherLayer->setPosition(camera);
        weatherLayer->onCameraMoved(camera);
    }
}

// Picks the opening view: the saved tile if it lies in the play area, else the "building_hq"
// building, else the mean position of the buildings with kSelectableClass. With none of these the
// target stays at the layer's origin plus the lift.
void TileMapLayer::restoreCamera()
{
    cocos2d::Vec2 target;
    // The town is looked at a little above its centre tile.
    float lift = 32.0f;
    bool found = false;
    bool savedView = false;
    game::GameInstance* game = tileMap->getGame();
    if (game) {
        const glimmerix::Properties& properties = game->getProperties();
        // A missing key reads as 0, and the tile must lie both on the map and in the play area to
        // be taken.
        const int cx = properties.get<int>("camera.center.x", 0);
        const int cy = properties.get<int>("camera.center.y", 0);
        if (cx >= 0 && cy >= 0 && cx < mapWidth && cy < mapHeight && tileMap->isInPlayArea(cx, cy, 0)) {
            // The saved tile is the one under the centre: its middle goes back there, so that the
            // view opens where it was saved and saving again keeps the same tile.
            target = getTilePosition(cx, cy);
            // Replaces the larger lift used for a town: with a tile height of 32 the view aims 8
            // above the tile's position.
            lift = static_cast<float>(projection.tileHeight()) / 4.0f;
            found = true;
            savedView = true;
        }
    }
    if (!found) {
        cocos2d::Vec2 sum;
        int count = 0;
        for (game::map::Building* building : tileMap->getBuildings()) {
            const game::map::BuildingClass* buildingClass = building->getBuildingClass();
            if (!buildingClass) {
                continue;
            }
            // The nearest whole tile plus half the width rounded down: at 9.6 with width 3 this is
            // 10 + 1 = 11.
            const int x = static_cast<int>(building->getX() + 0.5f) + building->getWidth() / 2;
            const int y = static_cast<int>(building->getY() + 0.5f) + building->getHeight() / 2;
            // Ends the search at once; the sum gathered so far is then not used.
            if (buildingClass->getId() == "building_hq" || buildingClass->getBaseId() == "building_hq") {
                target = getTilePosition(x, y);
                found = true;
                break;
            }
            if (buildingClass->getFlags() & kSelectableClass) {
                sum += getTilePosition(x, y);
                ++count;
            }
        }
        if (!found && count > 0) {
            target = sum / static_cast<float>(count);
        }
    }
    target.y += lift;
    const bool saved = game && game->getProperties().contains("camera.zoom");
    const float savedZoom = saved ? game->getProperties().get<float>("camera.zoom", 0.25f) : 0.25f;
    const float wanted = restoredZoom(saved, savedZoom, limits);
    zoom = std::isnan(zoom) ? 0.0f : zoom;
    // The zoom goes first, because the position on the next line is computed with the resulting
    // scale.
    setZoomAround(wanted, getViewCentre());
    setPosition(getViewCentre() - target * currentScale());
    // A saved view is what the player saw: once the HUD has said how far the camera may reach
    // past its bars, the view goes back there. The town opens within the map's own edges.
    restoredCentre = target;
    // Set only for a saved view. Until the next update clears it, setOpenArea aims at
    // restoredCentre again instead of merely clamping the current position.
    restorePending = savedView;
}

// Moves the camera by a scroll step; the layer goes the opposite way. A delta of (20, 0) at scale
// 2 shifts it 10 to the left. Ignored while a flight holds the camera locked.
void TileMapLayer::moveCameraBy(const cocos2d::Vec2& delta)
{
    if (cameraLocked || (delta.x == 0.0f && delta.y == 0.0f)) {
        return;
    }
    const float scale = currentScale();
    const cocos2d::Vec2 before = getPosition();
    setPosition(before - delta / scale);
    if (mapSelector) {
        const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
        // The map has moved under the screen, so the selector is put back in the middle of it.
        mapSelector->setPosition(viewToLayer(cocos2d::Vec2(visible.width / 2.0f, visible.height / 2.0f)));
    }
    // Given the earlier position and not the delta, since clamping may have shortened the move.
    markerFollowsCamera(before);
}

// Keeps the build marker at the same place on the screen while the map moves beneath it. If the
// layer moved by -10 at scale 2, the marker moves by +5 in layer coordinates, and the two cancel
// out. A marker being dragged is left to the drag.
void TileMapLayer::markerFollowsCamera(const cocos2d::Vec2& before)
{
    const float scale = getScaleX();
    if (!buildMarker || buildMarker->isDragging() || !(scale > 0.0f)) {
        return;
    }
    const cocos2d::Vec2 moved = getPosition() - before;
    if (moved.x == 0.0f && moved.y == 0.0f) {
        return;
    }
    const cocos2d::Vec2 p = buildMarker->getPosition() - moved / scale;
    buildMarker->moveTo(p.x, p.y, false);
}

// Moves the marker into its allowed rectangle once the camera is at rest. During scrolling, a
// flight, following or a drag only the selector is put on the marker, as the view is still
// changing.
void TileMapLayer::bringMarkerIntoView()
{
    if (!buildMarker) {
        return;
    }
    if (mapSelector) {
        mapSelector->setPosition(buildMarker->getPosition());
    }
    const bool resting = scroll.velocity.x == 0.0f && scroll.velocity.y == 0.0f;
    const bool flying = cameraLocked || getActionByTag(kFlightTag) != nullptr;
    if (!resting || flying || followedObject || buildMarker->isDragging()) {
        return;
    }
    const cocos2d::Rect r = buildMarker->getAllowedRect();
    const cocos2d::Vec2 p = buildMarker->getPosition();
    // std::clamp needs a lower bound no greater than the upper one. If the rectangle is inverted,
    // say from 100 to 80, both bounds become 100.
    buildMarker->moveTo(std::clamp(p.x, r.getMinX(), std::max(r.getMinX(), r.getMaxX())),
                        std::clamp(p.y, r.getMinY(), std::max(r.getMinY(), r.getMaxY())), true);
}

// Shifts the layer by the delta as it stands, without dividing by the scale as moveCameraBy does.
// While an object is followed the call is ignored.
void TileMapLayer::scrollBy(const cocos2d::Vec2& delta)
{
    if (followedObject || (delta.x == 0.0f && delta.y == 0.0f)) {
        return;
    }
    setPosition(getPosition() - delta);
}

// Flies to a target in layer coordinates in one second, slowing towards the end, and changes the
// zoom along the way. The camera is locked meanwhile, so scroll steps can't pull it off its path.
void TileMapLayer::flyTo(float endZoom, bool placeSelector, bool moveBuildMarker, const cocos2d::Vec2& target)
{
    const float end = limits.clamp(endZoom);
    const float start = zoom;
    const cocos2d::Vec2 startPoint = viewToLayer(getViewCentre());
    cameraLocked = true;
    followedObject = nullptr;
    // Stopping an earlier flight also drops its finishing step, so the lock set above isn't lifted
    // too early.
    stopActionByTag(kFlightTag);
    auto* step =
        cocos2d::ActionFloat::create(1.0f, 0.0f, 1.0f, [this, start, end, startPoint, target](float t) {
            // The zoom comes first in each step, since the position needs the new scale. At t =
            // 0.5 both the zoom and the centre are halfway.
            setZoom(start + (end - start) * t);
            const cocos2d::Vec2 point = startPoint + (target - startPoint) * t;
            setPosition(getViewCentre() - point * currentScale());
        });
    auto* finish = cocos2d::CallFunc::create([this, placeSelector] {
        if (placeSelector && mapSelector) {
            const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
            mapSelector->setPosition(viewToLayer(cocos2d::Vec2(visible.width / 2.0f, visible.height / 2.0f)));
        }
        cameraLocked = false;
    });
    cocos2d::Action* flight =
        cocos2d::Sequence::createWithTwoActions(cocos2d::EaseSineOut::create(step), finish);
    // The tag belongs on the outermost action, the one actually run, or stopActionByTag wouldn't
    // find the flight.
    flight->setTag(kFlightTag);
    runAction(flight);
}

// Flies to the object's middle tile and aims 32 above it, the same lift that restoreCamera uses
// for a town. A null object is ignored.
void TileMapLayer::centerOnMapObject(float zoomValue, game::map::MapObject* object, bool placeSelector)
{
    if (!object) {
        return;
    }
    const int x = static_cast<int>(object->getX() + 0.5f) + object->getWidth() / 2;
    const int y = static_cast<int>(object->getY() + 0.5f) + object->getHeight() / 2;
    cocos2d::Vec2 target = getTilePosition(x, y);
    target.y += 32.0f;
    flyTo(zoomValue, placeSelector, true, target);
}

// Moves to the object at the current zoom without locking the camera, and ends any following. The
// map must not lose the object before the call returns; after that only its position is used.
void TileMapLayer::moveCameraToObject(game::map::MapObject* object, float duration)
{
    if (!object) {
        return;
    }
    // Truncates the exact middle instead of rounding the corner first: at 10 with width 3 it is
    // 11.5, so tile 11.
    const int x = static_cast<int>(object->getX() + object->getWidth() / 2.0f);
    const int y = static_cast<int>(object->getY() + object->getHeight() / 2.0f);
    const cocos2d::Vec2 target = getTilePosition(x, y);
    const cocos2d::Vec2 start = viewToLayer(getViewCentre());
    followedObject = nullptr;
    stopActionByTag(kFlightTag);
    // A zero, negative or NaN duration jumps straight to the target.
    if (!(duration > 0.0f)) {
        setPosition(getViewCentre() - target * currentScale());
        return;
    }
    auto* step = cocos2d::ActionFloat::create(duration, 0.0f, 1.0f, [this, start, target](float t) {
        const cocos2d::Vec2 point = start + (target - start) * t;
        setPosition(getViewCentre() - point * currentScale());
    });
    cocos2d::Action* flight = cocos2d::EaseSineOut::create(step);
    flight->setTag(kFlightTag);
    runAction(flight);
}

void TileMapLayer::requestZoom(float rate, float time, const cocos2d::Vec2& worldFocus)
{
    zoomVelocity = rate;
    zoomTimer = time;
    // The layer's position is in its parent's coordinates, so the point to zoom around has to be
    // as well.
    zoomPivot = getParent() ? getParent()->convertToNodeSpace(worldFocus) : worldFocus;
}

void TileMapLayer::clearScrollState()
{
    scroll = ScrollState();
    keyScrollTimer = 0.0f;
}

void TileMapLayer::scrollWithKey(int direction)
{
    // Each call renews the timer, so scrolling goes on while the key repeats and ends 0.15 seconds
    // after the last call.
    keyScrollTimer = 0.15f;
    keyScrollDirection = direction;
}

void TileMapLayer::setPointer(const cocos2d::Vec2& viewPoint, bool inside)
{
    pointerPosition = viewPoint;
    pointerInside = inside;
}

// Draws the camera towards the followed object. followedObject must be set; an object without a
// drawable or node leaves the camera alone.
void TileMapLayer::followObject()
{
    game::drawables::IDrawable* drawable = followedObject->peekDrawable();
    cocos2d::Node* main = drawable ? drawable->peekNode() : nullptr;
    if (!main) {
        return;
    }
    cocos2d::Vec2 centre = main->getPosition();
    if (cocos2d::Node* wrapper = drawable->getWrapperNode()) {
        // The main node's position is relative to the wrapper, so both are added to get the place
        // on the map.
        centre += wrapper->getPosition();
    }
    const cocos2d::Rect box = main->getBoundingBox();
    centre.y += box.size.height / 2.0f;
    const cocos2d::Vec2 wanted = getViewCentre() - centre * currentScale();
    // Covers a quarter of the remaining way per call: a distance of 100 shrinks to 75, then to
    // 56.25, so the camera eases in.
    setPosition(getPosition() + (wanted - getPosition()) * 0.25f);
    // Leftover drag or inertia would pull against the following, so both are dropped.
    scroll.pendingDrag = cocos2d::Vec2::ZERO;
    scroll.velocity = cocos2d::Vec2::ZERO;
    scroll.dragging = false;
}

// One frame of the layer. Following comes after zooming, so that it aims with the new scale, and
// the scrolling step comes last.
void TileMapLayer::update(float dt)
{
    // The first frame ends the wait for the HUD; from here on setOpenArea leaves the view where it
    // is.
    restorePending = false;
    // A long pause counts as at most 0.1 seconds, so animations and scrolling don't leap after a
    // stall.
    const float step = std::min(0.1f, dt);
    const float real = step / speedRoot;
    // Elapsed time in frames of a sixtieth of a second: 0.05 seconds are 3 frames.
    const float frames = real * 60.0f;
    for (SuperTile* tile : superTiles) {
        if (!tile) {
            continue;
        }
        // Hidden supertiles are advanced too, so their animations are in step with the others when
        // they come back into view.
        for (TileMapBatchNode* batch : tile->getGroundBatches()) {
            if (batch) {
                batch->updateAnimations(step);
            }
        }
    }
    // Tile changes only set the flag, so many changes within a frame cost a single rebuild.
    if (streetsDirty) {
        rebuildStreets();
    }
    if (zoomTimer > 0.0f) {
        zoomTimer = std::max(0.0f, zoomTimer - real);
    } else {
        // The velocity is cleared one frame after the timer reaches zero, so the frame in which it
        // runs out still zooms.
        zoomVelocity = 0.0f;
    }
    if (zoomVelocity != 0.0f) {
        setZoomAround(limits.clamp(zoom + zoomVelocity * real), zoomPivot);
    }
    if (followedObject) {
        followObject();
    }
    updateEffects(step);
    const bool mouseMode =
        vhui::VHControllerManager::getInstance()->getControlMode() == vhui::VHControllerManager::ModeDesktop;
    // Outside desktop control mode the scrolling below runs only while an object is followed.
    if (!followedObject && !mouseMode) {
        return;
    }
    const float scale = currentScale();
    const game::UserProfile* profile = game::UserProfile::getInstance();
    // Without a profile, border scrolling counts as enabled.
    const bool borderScrolling = profile ? profile->isBorderScrollingEnabled() : true;
    if (borderScrolling && (pointerInside || buildModeActive)) {
        const cocos2d::Size visible = cocos2d::Director::getInstance()->getVisibleSize();
        scroll.edgeVelocity = borderScrollVelocity(edge, pointerPosition, visible, scale, frames, step);
    }
    const cocos2d::Vec2 keys = keyScrollVelocity(keyScrollTimer, keyScrollDirection, scale, frames, step);
    // A key overrides border scrolling on its own axis only, so the other component stays as the
    // pointer set it.
    if (keys.x != 0.0f) {
        scroll.edgeVelocity.x = keys.x;
    }
    if (keys.y != 0.0f) {
        scroll.edgeVelocity.y = keys.y;
    }
    bool settled = false;
    const cocos2d::Vec2 move = stepScroll(scroll, clampRect, getPosition(), eraseModeActive, &settled);
    moveCameraBy(move);
    // Only now is the camera at rest, which is the condition bringMarkerIntoView needs to move the
    // marker.
    if (settled) {
        bringMarkerIntoView();
    }
}

int TileMapLayer::countVisibleSuperTiles() const
{
    int count = 0;
    for (const SuperTile* tile : superTiles) {
        // The conditional applies to the whole && chain: a supertile counts as 1 only if it
        // exists, is visible and has a parent, the same test that draw uses.
        count += tile && tile->isVisible() && tile->getParent() ? 1 : 0;
    }
    return count;
}

// Paints one kind of content across all visible supertiles before the next: ground layers, ambient
// objects, streets, overlay. Drawing each supertile whole would let a neighbour's ground cover
// frames that reach over the border.
void TileMapLayer::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags)
{
    auto visible = [](const SuperTile* tile) { return tile && tile->isVisible() && tile->getParent(); };
    // Includes groundLayerCount itself, as it is the highest index: a value of 1 draws layers 0
    // and 1.
    for (int i = 0; i <= groundLayerCount; ++i) {
        for (SuperTile* tile : superTiles) {
            if (visible(tile)) {
                tile->visitPart(tile->peekBatchNode(i), renderer, transform, flags);
            }
        }
    }
    for (SuperTile* tile : superTiles) {
        if (visible(tile)) {
            tile->visitPart(tile->getAmbientContainer(), renderer, transform, flags);
        }
    }
    for (SuperTile* tile : superTiles) {
        if (visible(tile)) {
            tile->visitPart(tile->getStreetBatch(), renderer, transform, flags);
        }
    }
    drawOverlay(renderer, transform, flags);
}

// The regular scene pass draws only while shownOnScreen is set; drawMap works without regard to
// it.
void TileMapLayer::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                         uint32_t parentFlags)
{
    if (shownOnScreen) {
        drawMap(renderer, parentTransform, parentFlags);
    }
}

void TileMapLayer::drawMap(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                           uint32_t parentFlags)
{
    cocos2d::Mat4 shake;
    cocos2d::Mat4::createTranslation(shakeOffset.x, shakeOffset.y, 0.0f, &shake);
    // The shake goes between the parent's transform and the layer's own, so the stored position
    // and the clamping never see it. The flag forces the children to recompute, since the layer
    // itself hasn't changed.
    cocos2d::Node::visit(renderer, parentTransform * shake, parentFlags | FLAGS_TRANSFORM_DIRTY);
    // An offset lasts for one drawing and has to be set anew for the next.
    shakeOffset = cocos2d::Vec2::ZERO;
}

// Starts listening and updating while the layer is in a running scene; onExit undoes each step.
// Drag and velocity are zeroed so that no motion from before carries over.
void TileMapLayer::onEnter()
{
    tileMap->addListener(this);
    if (game::GameInstance* game = tileMap->getGame()) {
        // The cast names the base whose addListener is meant, the one for GameListener; onExit has
        // to use the same.
        static_cast<glimmerix::ListenerSupport<game::GameListener>*>(game)->addListener(this);
    }
    scheduleUpdate();
    scroll.pendingDrag = cocos2d::Vec2::ZERO;
    scroll.velocity = cocos2d::Vec2::ZERO;
    cocos2d::Node::onEnter();
}

void TileMapLayer::onExit()
{
    tileMap->removeListener(this);
    if (game::GameInstance* game = tileMap->getGame()) {
        static_cast<glimmerix::ListenerSupport<game::GameListener>*>(game)->removeListener(this);
    }
    unscheduleUpdate();
    scroll.pendingDrag = cocos2d::Vec2::ZERO;
    scroll.velocity = cocos2d::Vec2::ZERO;
    cocos2d::Node::onExit();
}

void TileMapLayer::onThemeChanged(const game::Theme* previous, const game::Theme* current)
{
    // Only a layer on screen in a map scene switches; the switch scene rebuilds the ground.
    if (!scene || !isRunning()) {
        return;
    }
    // Keeps the layer still while the other scene is in front; if no switch scene is made, it is
    // resumed below.
    pause();
    const SceneStarts& starts = SceneStarts::get();
    cocos2d::Scene* themeSwitch =
        starts.themeSwitch ? starts.themeSwitch(previous, current, tileMap->getGame(), scene) : nullptr;
    if (!themeSwitch) {
        // The map keeps its old look and goes on.
        resume();
        return;
    }
    // Pushed and not replaced, so the map scene stays on the stack beneath the switch scene.
    cocos2d::Director::getInstance()->pushScene(
        cocos2d::TransitionFade::create(starts.themeSwitchFadeDuration, themeSwitch));
}

void TileMapLayer::onTileChanged(game::map::Tile*)
{
    // The streets are rebuilt in the next update, not here.
    streetsDirty = true;
}

void TileMapLayer::onObjectAdded(game::map::MapObject* object)
{
    if (objectsLayer) {
        objectsLayer->addMapObject(object);
    }
}

// Drops each pointer to the object before its picture is removed, as the object may not outlive
// this call.
void TileMapLayer::onObjectRemoved(game::map::MapObject* object)
{
    // While something is followed the outline is left until followedObject has been dealt with,
    // and the second test below then clears it.
    if (object == outlinedObject && !followedObject) {
        setOutlinedObject(nullptr);
    }
    if (object == longPressObject) {
        longPressObject = nullptr;
    }
    if (object == followedObject) {
        followedObject = nullptr;
    }
    if (object == outlinedObject) {
        // Followed until now: its outline goes with it.
        setOutlinedObject(nullptr);
    }
    if (objectsLayer) {
        objectsLayer->removeMapObject(object);
    }
}

cocos2d::Node* TileMapLayer::getCursorNode() const
{
    return mapSelector;
}

void TileMapLayer::setCursorMode(int mode)
{
    if (mapSelector) {
        mapSelector->setMode(mode);
    }
}

void TileMapLayer::toggleObjectIcons()
{
    if (objectsLayer) {
        objectsLayer->showIcons = !objectsLayer->showIcons;
    }
}

} // namespace game::scenes::mapscene
