// One square of 16 x 16 tiles of the map: a tile batch per ground layer (base pieces on layer 0,
// overlays on 1), a batch for the street and bridge pieces, and the sprites of the ambient
// objects anchored in its tiles, in one container. The super tile does not draw itself: the tile
// map layer visits its parts in passes over all visible super tiles, so that pieces reaching
// over a square's border are drawn in the right order. The batches have the super tile as their
// parent (for the transform) without being in its child list.
#pragma once

#include "engine/core/Node.h"
#include "engine/math/Geometry.h"
#include "scenes/mapscene/render/TileMapBatchNode.h"

#include <vector>

namespace cocos2d {
class Texture2D;
}

namespace game::map {
class TileMap;
}

namespace game::scenes::mapscene {

class TileMapLayer;
class TileMapShaders;

class SuperTile : public cocos2d::Node {
public:
    static constexpr int Size = 16;
    static constexpr std::size_t GroundCapacity = 1000;
    static constexpr std::size_t StreetCapacity = 256;

    // `layer` may be null (tests); then the shaders come from setShaders.
    static SuperTile* create(int column, int row, TileMapLayer* layer, const game::map::TileMap& map);
    ~SuperTile() override;

    // Drawn in passes by the tile map layer.
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
               uint32_t parentFlags) override
    {
    }

    void addTexture(cocos2d::Texture2D* texture);
    // The ground batch of the layer index, made on first use.
    TileMapBatchNode* getBatchNode(int layerIndex);
    // The batch of the index or null, without making one.
    TileMapBatchNode* peekBatchNode(int layerIndex) const;
    // Null when the street frame is missing from the sprite frame cache.
    TileMapBatchNode* getStreetBatch() const { return streetBatch; }
    cocos2d::Node* getAmbientContainer() const { return ambientContainer; }
    const std::vector<TileMapBatchNode*>& getGroundBatches() const { return groundBatches; }
    virtual void addAmbientObjects(TileMapLayer* layer, const game::map::TileMap& map);

    void setQuadCache(TileQuadCache* cache) { quadCache = cache; }
    TileMapShaders* getShaders() const;
    void setShaders(TileMapShaders* value) { shaders = value; }
    // Marks every batch for upload at its next draw.
    void markBatchesForRefill();
    // Visits (draws) one part with this super tile's transform.
    void visitPart(cocos2d::Node* part, cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform,
                   uint32_t parentFlags);

    int column = 0;
    int row = 0;
    int firstX = 0;
    int firstY = 0;
    int lastX = 0;
    int lastY = 0;
    cocos2d::Rect bounds;

protected:
    SuperTile() = default;
    bool initSuperTile(int column, int row, TileMapLayer* layer, const game::map::TileMap& map);

private:
    TileMapLayer* layer = nullptr;
    TileMapShaders* shaders = nullptr;
    std::vector<cocos2d::Texture2D*> textures;
    cocos2d::Node* ambientContainer = nullptr;
    TileQuadCache* quadCache = nullptr;
    std::vector<TileMapBatchNode*> groundBatches;
    TileMapBatchNode* streetBatch = nullptr;
};

} // namespace game::scenes::mapscene
