/*
 * Keeps four preview buildings as child nodes of the marker and plants real fields where the map
 * accepts them. The block's tiles, the previews and the two flag arrays share one index, so the
 * order given by blockTiles has to match the offsets in setup. isPlaceable tests the tiles, stores
 * the flags and colours the previews; computeCosts then reads those flags, so its result belongs
 * to the last test. place does not read them: it asks the map again for each tile. The previews
 * belong to the marker, while a planted field stays with the map.
 */
#include "scenes/mapscene/modes/PlacementMarkerField.h"

#include "game/drawables/IDrawable.h"
#include "game/drawables/NodeUtils.h"
#include "game/eco/Stock.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/world/Building.h"
#include "game/world/BuildingClass.h"
#include "game/world/ResourceSlot.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/TileMapLayer.h"

#include <cmath>
#include <new>

namespace game::scenes::mapscene {

PlacementMarkerField::PlacementMarkerField(TileMapLayer* layer, const game::eco::Resource* crop)
    : PlacementMarker(layer), cropResource(crop)
{
}

PlacementMarkerField* PlacementMarkerField::create(TileMapLayer* layer,
                                                   game::map::BuildingClass* buildingClass,
                                                   const game::eco::Resource* cropResource)
{
    auto* marker = new (std::nothrow) PlacementMarkerField(layer, cropResource);
    if (!marker) {
        return nullptr;
    }
    // init comes first because setup attaches the preview nodes to the marker. A failed marker is
    // not yet autoreleased, so it is deleted directly, and its destructor frees the previews setup
    // had already made.
    if (!marker->init() || !marker->setup(buildingClass, std::string())) {
        delete marker;
        return nullptr;
    }
    marker->recomputePlaceable();
    marker->autorelease();
    return marker;
}

PlacementMarkerField::~PlacementMarkerField()
{
    dropPreviews();
}

bool PlacementMarkerField::init()
{
    if (!initMarker()) {
        return false;
    }
    setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
    return true;
}

void PlacementMarkerField::dropPreviews()
{
    // The loop variable is a reference to the array slot, so the null written at the end lands in
    // previews and setup can fill the slot again. The node leaves the marker before its building
    // is deleted.
    for (game::map::Building*& preview : previews) {
        if (!preview) {
            continue;
        }
        if (game::drawables::IDrawable* drawable = preview->peekDrawable()) {
            if (cocos2d::Node* node = drawable->peekNode()) {
                node->removeFromParentAndCleanup(true);
            }
        }
        delete preview;
        preview = nullptr;
    }
}

std::array<TileCoord, 4> PlacementMarkerField::blockTiles(const TileCoord& t)
{
    // Marker tile (10, 7) gives (10, 7), (10, 6), (9, 7), (9, 6), from the front tile to the back
    // one.
    return {TileCoord{t.x, t.y}, TileCoord{t.x, t.y - 1}, TileCoord{t.x - 1, t.y},
            TileCoord{t.x - 1, t.y - 1}};
}

bool PlacementMarkerField::setup(game::map::BuildingClass* value, const std::string&)
{
    game::map::TileMap* map = getTileMap();
    if (!value || !map) {
        return false;
    }
    // Compared before buildingClass is overwritten: another class needs new previews, the same
    // class keeps the existing ones.
    if (value != buildingClass) {
        dropPreviews();
    }
    buildingClass = value;
    // Tile size used when the map has no game or the game no theme.
    float tw = 64.0f;
    float th = 32.0f;
    if (const game::Theme* theme = map->getGame() ? map->getGame()->getTheme() : nullptr) {
        tw = theme->tileWidth;
        th = theme->tileHeight;
    }
    const float lift = tileRaise();
    // With 64 x 32 tiles and a lift of 0 the offsets are (0, 0), (16, 8), (-16, 8) and (0, 16):
    // front, right, left and back of the diamond.
    const cocos2d::Vec2 offsets[4] = {{0.0f, -lift},
                                      {tw / 4.0f, th / 4.0f - lift},
                                      {-tw / 4.0f, th / 4.0f - lift},
                                      {0.0f, th / 2.0f - lift}};
    for (int i = 0; i < 4; ++i) {
        game::map::Building*& preview = previews[static_cast<std::size_t>(i)];
        if (!preview) {
            preview = value->createPreviewBuilding(map->getGame(), std::string());
            // Previews made in earlier rounds stay in the array, where dropPreviews finds them.
            if (!preview) {
                return false;
            }
            preview->setPosition(0.0f, 0.0f);
            preview->setMap(map);
        }
        game::drawables::IDrawable* drawable = preview->getDrawable();
        cocos2d::Node* node = drawable ? drawable->getNode() : nullptr;
        if (node && node->getParent() != this) {
            if (node->getParent()) {
                node->removeFromParent();
            }
            drawable->setPreviewMode(true);
            // Order 4 for the front tile down to 1 for the back one, so nearer fields cover
            // farther ones.
            addChild(node, 4 - i);
            util::enableCascadeRecursively(node);
        }
        if (node) {
            node->setPosition(offsets[i]);
        }
    }
    const int w = previews[0]->getWidth();
    const int h = previews[0]->getHeight();
    setContentSize(cocos2d::Size(static_cast<float>((w + h) * 8), static_cast<float>(h)));
    recomputePlaceable();
    return true;
}

bool PlacementMarkerField::isPlaceable(const TileCoord& t)
{
    const std::array<TileCoord, 4> block = blockTiles(t);
    bool any = false;
    for (std::size_t i = 0; i < 4; ++i) {
        // tileUsable leaves enabled out. A disabled marker therefore shows four red previews, yet
        // computeCosts still counts its usable tiles.
        tileUsable[i] = isTileUsable(block[i].x, block[i].y);
        tilePlaceable[i] = tileUsable[i] && enabled;
        any = any || tilePlaceable[i];
        game::drawables::IDrawable* drawable = previews[i] ? previews[i]->peekDrawable() : nullptr;
        if (cocos2d::Node* node = drawable ? drawable->peekNode() : nullptr) {
            const cocos2d::Color3B colour =
                tilePlaceable[i] ? cocos2d::Color3B(255, 255, 255) : cocos2d::Color3B(255, 0, 0);
            util::forEachNode(node, [&colour](cocos2d::Node* n) { n->setColor(colour); });
        }
    }
    // One plantable tile is enough; place skips those the map refuses.
    return any;
}

bool PlacementMarkerField::isOnMarker(float dx, float dy)
{
    for (game::map::Building* preview : previews) {
        game::drawables::IDrawable* drawable = preview ? preview->getDrawable() : nullptr;
        cocos2d::Node* node = drawable ? drawable->getNode() : nullptr;
        // The point is raised by 40 and then made relative to the preview's node, since the four
        // nodes sit at different offsets.
        if (node && drawable->hitTest(cocos2d::Vec2(dx, dy + 40.0f) - node->getPosition())) {
            return true;
        }
    }
    return false;
}

game::eco::ResourceList PlacementMarkerField::computeCosts(const game::eco::ResourceList& costs)
{
    // Three usable tiles turn a price of 5 into 15; with none, the amounts become 0.
    int usable = 0;
    for (bool b : tileUsable) {
        usable += b ? 1 : 0;
    }
    game::eco::ResourceList result;
    for (const auto& amount : costs) {
        result.add(amount.resource, amount.amount * static_cast<float>(usable));
    }
    return result;
}

bool PlacementMarkerField::place()
{
    game::map::TileMap* map = getTileMap();
    if (!map || !buildingClass) {
        return false;
    }
    bool any = false;
    for (const TileCoord& t : blockTiles(tile)) {
        game::map::Building* field = buildingClass->createBuilding(map->getGame(), std::string());
        if (!field) {
            continue;
        }
        // A refused field was not taken over by the map, so it is deleted here and the loop goes
        // on with the next tile.
        if (!map->placeBuilding(t.x, t.y, field)) {
            delete field;
            continue;
        }
        any = true;
        applyPageContext(field, map, t.x, t.y);
        if (game::map::ResourceSlot* slot =
                cropResource ? field->findResourceSlot(cropResource, game::map::ResourceSlotInfo::Harvest)
                             : nullptr) {
            game::eco::Stock* stock = slot->getStock();
            const float before = stock->getAmount();
            stock->setClamped(SeedAmount);
            // Listeners hear of the seed only when the rounded-up amount changes: from 0 to 2 they
            // are told, from 1.5 to 2 they are not, as both round up to 2.
            if (std::ceil(stock->getAmount()) != std::ceil(before)) {
                stock->notifyChanged(before, stock->getAmount());
            }
        }
        // Also reached without a crop or a harvest slot; such a field regrows without a seed.
        field->setState(game::map::Building::StateRegrow);
    }
    return any;
}

bool PlacementMarkerField::refresh()
{
    recomputePlaceable();
    fireTileChanged();
    return true;
}

void PlacementMarkerField::onTileChanged(const TileCoord&, const TileCoord&)
{
    fireTileChanged();
    recomputePlaceable();
}

} // namespace game::scenes::mapscene
