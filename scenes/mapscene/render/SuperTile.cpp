/*
 * Sets up one square of the tile map and hands its parts out for drawing. Creation fixes the tile
 * range and makes the street batch; ground batches follow on demand, taking the textures and quad
 * cache known at that moment, so both have to be set first. The batches are held by a reference of
 * their own and point back to the super tile as parent, which the destructor undoes. Ambient
 * sprites go into a container made with the first of them.
 */
#include "scenes/mapscene/render/SuperTile.h"

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/gl/GLProgramState.h"
#include "framework/resources/ResourceManager.h"
#include "game/drawables/DrawableFrames.h"
#include "game/drawables/tiles/TileFrameList.h"
#include "game/instance/GameInstance.h"
#include "game/instance/Theme.h"
#include "game/world/AmbientObject.h"
#include "game/world/Tile.h"
#include "game/world/TileMap.h"
#include "scenes/mapscene/TileMapLayer.h"

#include <algorithm>

namespace game::scenes::mapscene {

SuperTile* SuperTile::create(int column, int row, TileMapLayer* layer, const game::map::TileMap& map)
{
    auto* tile = new SuperTile();
    if (!tile->initSuperTile(column, row, layer, map)) {
        delete tile;
        return nullptr;
    }
    tile->autorelease();
    return tile;
}

bool SuperTile::initSuperTile(int columnIndex, int rowIndex, TileMapLayer* owner,
                              const game::map::TileMap& map)
{
    if (!init()) {
        return false;
    }
    column = columnIndex;
    row = rowIndex;
    firstX = column * Size;
    firstY = row * Size;
    // The last tile is inclusive and cut at the map's edge: column 2 on a map 40 tiles wide covers
    // x 32 to 39, not 47. A square wholly past the edge ends before it starts, so loops over it do
    // nothing.
    lastX = std::min(firstX + Size - 1, map.getWidth() - 1);
    lastY = std::min(firstY + Size - 1, map.getHeight() - 1);
    layer = owner;
    // Every street and bridge frame of a theme lies on the sheet of this frame.
    cocos2d::SpriteFrameCache* cache = cocos2d::SpriteFrameCache::getInstance();
    cocos2d::SpriteFrame* streetFrame = cache->hasSpriteFrame(TileFrameList::StreetSheetFrame)
                                            ? cache->getSpriteFrameByName(TileFrameList::StreetSheetFrame)
                                            : nullptr;
    // Without the frame or its texture the street batch stays null and creation still succeeds, so
    // users of the batch must check for null.
    if (streetFrame && streetFrame->getTexture()) {
        streetBatch = TileMapBatchNode::create(this, {streetFrame->getTexture()}, StreetCapacity);
        if (streetBatch) {
            // The batch is not in the child list, so this reference is what keeps it alive until
            // the destructor releases it.
            streetBatch->retain();
            streetBatch->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            streetBatch->setPosition(cocos2d::Vec2::ZERO);
            streetBatch->setParent(this);
        }
    }
    return true;
}

SuperTile::~SuperTile()
{
    // The container has two references, one from the child list and one from the retain in
    // addAmbientObjects; both are given up here.
    if (ambientContainer) {
        cocos2d::Node::removeChild(ambientContainer, true);
        ambientContainer->release();
    }
    if (streetBatch) {
        // The parent is a plain back pointer, so it is cleared first in case someone else still
        // holds the batch.
        streetBatch->setParent(nullptr);
        streetBatch->release();
    }
    for (TileMapBatchNode* batch : groundBatches) {
        if (batch) {
            batch->setParent(nullptr);
            batch->release();
        }
    }
}

// Shaders given through setShaders win over the layer's; with neither the result is null.
TileMapShaders* SuperTile::getShaders() const
{
    if (shaders) {
        return shaders;
    }
    return layer ? &layer->getTileShaders() : nullptr;
}

// Keeps each texture once, in order of first arrival, and ignores null. The list holds plain
// pointers and takes no reference.
void SuperTile::addTexture(cocos2d::Texture2D* texture)
{
    if (texture && std::find(textures.begin(), textures.end(), texture) == textures.end()) {
        textures.push_back(texture);
    }
}

TileMapBatchNode* SuperTile::peekBatchNode(int layerIndex) const
{
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= groundBatches.size()) {
        return nullptr;
    }
    return groundBatches[static_cast<std::size_t>(layerIndex)];
}

TileMapBatchNode* SuperTile::getBatchNode(int layerIndex)
{
    if (layerIndex < 0) {
        return nullptr;
    }
    const auto index = static_cast<std::size_t>(layerIndex);
    if (groundBatches.size() <= index) {
        // Asking for layer 1 first leaves a null in slot 0, which is why loops over the batches
        // test each entry.
        groundBatches.resize(index + 1, nullptr);
    }
    if (!groundBatches[index]) {
        TileMapBatchNode* batch = TileMapBatchNode::create(this, textures, GroundCapacity);
        if (!batch) {
            // The slot stays null after a failure, so the next call tries again.
            return nullptr;
        }
        batch->retain();
        batch->setQuadCache(quadCache);
        batch->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
        batch->setPosition(cocos2d::Vec2::ZERO);
        batch->setParent(this);
        groundBatches[index] = batch;
    }
    return groundBatches[index];
}

void SuperTile::markBatchesForRefill()
{
    for (TileMapBatchNode* batch : groundBatches) {
        if (batch) {
            batch->markForRefill();
        }
    }
    if (streetBatch) {
        streetBatch->markForRefill();
    }
}

void SuperTile::visitPart(cocos2d::Node* part, cocos2d::Renderer* renderer,
                          const cocos2d::Mat4& parentTransform, uint32_t parentFlags)
{
    if (!part) {
        return;
    }
    // The super tile's own visit is empty, so its model view transform is brought up to date here,
    // before it is read for the part.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    part->visit(renderer, getModelViewTransform(), flags);
}

void SuperTile::addAmbientObjects(TileMapLayer* owner, const game::map::TileMap& map)
{
    const game::GameInstance* game = map.getGame();
    const game::Theme* theme = game ? game->getTheme() : nullptr;
    cocos2d::GLProgramState* state = theme ? util::ResourceManager::getInstance()->getGLProgramState(
                                                 theme->getMapTextureKey(), util::SHADER_NO_MODELVIEW)
                                           : nullptr;
    auto& tiles = const_cast<game::map::TileMap&>(map);
    for (int x = firstX; x <= lastX; ++x) {
        for (int y = firstY; y <= lastY; ++y) {
            const game::map::Tile* tile = tiles.getTile(x, y);
            const game::map::AmbientObject* object = tile ? tile->ambient : nullptr;
            // An object is placed only where the tile's own coordinates match the loop's, so a
            // tile reached under other coordinates adds no second sprite.
            if (!object || tile->x != x || tile->y != y) {
                continue;
            }
            std::string name = object->getFrame();
            // A frame listed for the current theme replaces the object's default one; an empty
            // name means nothing is drawn.
            auto themed = object->getFrames().find(theme);
            if (themed != object->getFrames().end()) {
                name = themed->second;
            }
            if (name.empty()) {
                continue;
            }
            cocos2d::Sprite* sprite = game::drawables::createSprite(name);
            if (!sprite) {
                continue;
            }
            if (cocos2d::Action* animation = game::drawables::createFrameAnimation(name, true, 0.05f)) {
                sprite->runAction(animation);
            }
            if (state) {
                sprite->setGLProgramState(state);
            }
            // The sprite stands on the object's far corner tile: a 2 x 2 object at (5, 7) takes
            // the position of tile (6, 8). Subtracting the super tile's position turns that into
            // local coordinates, so the super tile must be placed before this runs.
            cocos2d::Vec2 point =
                owner ? owner->getTilePosition(x + object->getWidth() - 1, y + object->getHeight() - 1)
                      : cocos2d::Vec2::ZERO;
            sprite->setPosition(point - getPosition());
            sprite->setAnchorPoint(cocos2d::Vec2(0.5f, 0.0f));
            if (!ambientContainer) {
                ambientContainer = cocos2d::Node::create();
                ambientContainer->retain();
                addChild(ambientContainer, 1);
            }
            // The order comes from the anchor tile, not the far corner: the object at (5, 7) gets
            // 12, and higher sums are drawn later.
            ambientContainer->addChild(sprite, x + y);
        }
    }
}

} // namespace game::scenes::mapscene
