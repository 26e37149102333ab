// The quads of one drawing layer of one super tile (ground base pieces, overlays or streets) in
// their own vertex and index buffers, drawn with one indexed draw call in the theme's map shader.
// Vertices carry no colour: a position and two texture-coordinate pairs, one per texture layer
// (a frame in texture 0 fills the first pair, in texture 1 the second). Pieces whose group has
// several frames are animated by rewriting their four vertices from quads prepared once per
// group and shared by every node of the layer. The buffers are uploaded only when something
// changed.
#pragma once

#include "engine/core/Node.h"
#include "engine/renderer/CustomCommand.h"

#include <GL/glew.h>

#include <cstdint>
#include <map>
#include <vector>

namespace cocos2d {
class Animation;
class SpriteFrame;
class Texture2D;
} // namespace cocos2d

namespace game::scenes::mapscene {

class SuperTile;
class TileFrame;

struct TileMapVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

// Bottom-left, bottom-right, top-left, top-right.
struct TileMapQuad {
    TileMapVertex vertices[4];
};

static_assert(sizeof(TileMapVertex) == 24, "tile vertices are 24 bytes");
static_assert(sizeof(TileMapQuad) == 96, "tile quads are 96 bytes");

using TileQuadCache = std::map<const TileFrame*, std::vector<TileMapQuad>>;

struct TileAnimation {
    TileFrame* group = nullptr;
    const std::vector<TileMapQuad>* quads = nullptr;
    cocos2d::Animation* animation = nullptr;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float delay = 0.1f;
    std::uint32_t currentFrame = 0;
    std::int32_t quadIndex = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The quad of a frame whose untrimmed picture stands centred on (px, py) with its bottom there,
// with its texture coordinates in the pair of `layer` (none for layers past 1). With `diamond`
// the picture is a flat piece that fills the diamond inscribed in its rectangle: the vertices
// are that diamond's corners (left, bottom, top, right), pushed out by one texel so that
// neighbouring pieces overlap, and the transparent corners of the rectangle are not drawn.
TileMapQuad makeTileMapQuad(const cocos2d::SpriteFrame& frame, float px, float py, int layer,
                            float textureWidth, float textureHeight, bool diamond = false);

// Whether the group's frames are flat diamonds: a square footprint, every corner at the same
// height, and a picture twice as wide as high that is neither trimmed nor rotated on its sheet.
bool isFlatDiamond(const TileFrame& group, const cocos2d::SpriteFrame& frame);

class TileMapBatchNode : public cocos2d::Node {
public:
    // 16-bit indices: quad index x 4 + 3 must fit.
    static constexpr std::size_t MaxQuads = 16384;

    static TileMapBatchNode* create(SuperTile* owner, const std::vector<cocos2d::Texture2D*>& textures,
                                    std::size_t capacity);
    ~TileMapBatchNode() override;

    void addTexture(cocos2d::Texture2D* texture);
    // Adds the group's piece (its variant-0 frame) at the point; false when the frame lies in no
    // texture of the node, the group has no frame, or the node is full.
    bool addTile(TileFrame* group, const cocos2d::Vec2& position);
    void updateAnimations(float dt);
    void clear();
    // The buffers are uploaded again at the next draw.
    void markForRefill()
    {
        geometryDirty = true;
        verticesDirty = true;
    }
    void setQuadCache(TileQuadCache* cache) { quadCache = cache; }

    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

    std::size_t getQuadCount() const { return quads.size(); }
    const std::vector<TileMapQuad>& getQuads() const { return quads; }
    const std::vector<std::uint16_t>& getIndices() const { return indices; }
    const std::vector<cocos2d::Texture2D*>& getTextures() const { return textures; }
    const std::vector<TileAnimation>& getAnimations() const { return animations; }
    bool isGeometryDirty() const { return geometryDirty; }
    bool isVerticesDirty() const { return verticesDirty; }
    // Statistics of the draws so far: full uploads and vertex-only uploads.
    int getGeometryUploads() const { return geometryUploads; }
    int getVertexUploads() const { return vertexUploads; }
    // True when the node's last draw used the multilayer program.
    bool usedMultiLayer() const { return lastMultiLayer; }

private:
    TileMapBatchNode() = default;
    int layerOf(const cocos2d::SpriteFrame* frame) const;
    void onDraw(const cocos2d::Mat4& transform);

    std::vector<TileAnimation> animations;
    SuperTile* owner = nullptr;
    std::vector<cocos2d::Texture2D*> textures;
    std::map<const cocos2d::Texture2D*, int> textureLayers;
    TileQuadCache* quadCache = nullptr;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    bool buffersCreated = false;
    bool geometryDirty = true;
    bool verticesDirty = true;
    std::vector<TileMapQuad> quads;
    std::vector<std::uint16_t> indices;
    cocos2d::CustomCommand command;
    int geometryUploads = 0;
    int vertexUploads = 0;
    bool lastMultiLayer = false;
};

} // namespace game::scenes::mapscene
