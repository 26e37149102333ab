/*
 * Gathers tile pieces as quads in main memory and hands them to GL when the renderer runs the
 * queued command. addTile() turns a frame into four vertices and six indices and, where a quad
 * cache is set, records an animation for a group with several frames. updateAnimations() later
 * copies cached vertices over that tile's quad. Two dirty flags tell onDraw() whether to upload
 * both buffers or the vertices alone. Textures have to be added before the tiles that use them,
 * because a tile's layer is looked up at the moment it is added.
 */
#include "scenes/mapscene/render/TileMapBatchNode.h"

#include "engine/2d/Animation.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramState.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "game/drawables/tiles/TileFrame.h"
#include "scenes/mapscene/render/SuperTile.h"
#include "scenes/mapscene/render/TileMapShaders.h"

#include <cstddef>

namespace game::scenes::mapscene {

bool isFlatDiamond(const TileFrame& group, const cocos2d::SpriteFrame& frame)
{
    if (group.width != group.height || frame.isRotated()) {
        return false;
    }
    for (const TileFrameCorner& corner : group.corners) {
        if (corner.height != 0.0f) {
            return false;
        }
    }
    const cocos2d::Size& original = frame.getOriginalSize();
    const cocos2d::Size& trimmed = frame.getRect().size;
    // The comparisons are exact: an untrimmed 128 x 64 picture with no offset passes, a 128 x 70
    // one does not and is drawn as a full rectangle.
    return original.width > 0.0f && original.width == trimmed.width && original.height == trimmed.height &&
           original.width == 2.0f * original.height && frame.getOffset().isZero();
}

TileMapQuad makeTileMapQuad(const cocos2d::SpriteFrame& frame, float px, float py, int layer,
                            float textureWidth, float textureHeight, bool diamond)
{
    const cocos2d::Size& original = frame.getOriginalSize();
    const cocos2d::Size& trimmed = frame.getRect().size;
    const cocos2d::Vec2& offset = frame.getOffset();
    const cocos2d::Rect& pixels = frame.getRectInPixels();
    const bool rotated = frame.isRotated();
    float left = pixels.origin.x;
    float top = pixels.origin.y;
    float w = pixels.size.width;
    float h = pixels.size.height;
    // A rotated frame lies turned by 90 degrees on its sheet, so the area it covers there has
    // width and height exchanged.
    if (rotated) {
        std::swap(w, h);
    }
    // The offset runs from the centre of the untrimmed picture to the centre of the trimmed one,
    // which gives the trimmed rectangle's place inside the picture. Original 100 x 50, trimmed 60
    // x 30, offset (10, -5): x0 = 20 + 10 = 30 and y0 = 10 - 5 = 5, so the piece spans 30 to 90
    // and 5 to 35.
    const float x0 = (original.width - trimmed.width) / 2.0f + offset.x;
    const float y0 = (original.height - trimmed.height) / 2.0f + offset.y;
    const float x1 = x0 + trimmed.width;
    const float y1 = y0 + trimmed.height;
    float uv[4][2];
    // Both tables list the corners in the order of TileMapQuad. Sheet rows count downwards, so an
    // upright picture has its bottom at top + h; a rotated one has its bottom-left corner at
    // (left, top) and its bottom edge running down the sheet.
    if (!rotated) {
        const float t[4][2] = {{left, top + h}, {left + w, top + h}, {left, top}, {left + w, top}};
        std::copy(&t[0][0], &t[0][0] + 8, &uv[0][0]);
    } else {
        const float t[4][2] = {{left, top}, {left, top + h}, {left + w, top}, {left + w, top + h}};
        std::copy(&t[0][0], &t[0][0] + 8, &uv[0][0]);
    }
    // Points of the rectangle as fractions (fx, fy) of its width and height, from bottom-left.
    float fractions[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    if (diamond && w > 0.0f) {
        // Left, bottom, top and right corners of the diamond, pushed out by a texel sideways and
        // half a texel up and down, which moves every edge out by the same distance (the picture
        // is twice as wide as high).
        const float e = 1.0f / w;
        const float corners[4][2] = {{-e, 0.5f}, {0.5f, -e}, {0.5f, 1.0f + e}, {1.0f + e, 0.5f}};
        std::copy(&corners[0][0], &corners[0][0] + 8, &fractions[0][0]);
    }
    TileMapQuad quad;
    for (int i = 0; i < 4; ++i) {
        TileMapVertex& v = quad.vertices[i];
        const float fx = fractions[i][0];
        const float fy = fractions[i][1];
        // Half the untrimmed width is taken off, so trimming does not shift the piece: in the
        // example above with px = 0 the vertices run from -20 to 40.
        v.x = px + x0 + (x1 - x0) * fx - original.width / 2.0f;
        v.y = py + y0 + (y1 - y0) * fy;
        // The texture coordinates are affine in the rectangle's fractions.
        const float tx = uv[0][0] + (uv[1][0] - uv[0][0]) * fx + (uv[2][0] - uv[0][0]) * fy;
        const float ty = uv[0][1] + (uv[1][1] - uv[0][1]) * fx + (uv[2][1] - uv[0][1]) * fy;
        // A texture size of 0, which quadOf() passes for a frame without a texture, gives
        // coordinate 0 instead of a division by zero.
        const float u = textureWidth > 0.0f ? tx / textureWidth : 0.0f;
        const float t = textureHeight > 0.0f ? ty / textureHeight : 0.0f;
        // The pair that is not written keeps its zeros from TileMapVertex.
        if (layer == 0) {
            v.u0 = u;
            v.v0 = t;
        } else if (layer == 1) {
            v.u1 = u;
            v.v1 = t;
        }
    }
    return quad;
}

TileMapBatchNode* TileMapBatchNode::create(SuperTile* owner, const std::vector<cocos2d::Texture2D*>& textures,
                                           std::size_t capacity)
{
    auto* node = new TileMapBatchNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->owner = owner;
    // The capacity only reserves memory. Adding more tiles than that still works up to MaxQuads.
    node->quads.reserve(std::min(capacity, MaxQuads));
    node->indices.reserve(std::min(capacity, MaxQuads) * 6);
    node->autorelease();
    for (cocos2d::Texture2D* texture : textures) {
        node->addTexture(texture);
    }
    return node;
}

TileMapBatchNode::~TileMapBatchNode()
{
    // The buffers exist only after a first successful draw, so a node that was never drawn makes
    // no GL call here.
    if (buffersCreated) {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }
    for (cocos2d::Texture2D* texture : textures) {
        texture->release();
    }
}

void TileMapBatchNode::addTexture(cocos2d::Texture2D* texture)
{
    // Null and repeated textures are skipped, so each texture has one layer and one reference,
    // which the destructor gives back. Adding A, B, A yields layer 0 for A and 1 for B.
    if (!texture || textureLayers.count(texture) != 0) {
        return;
    }
    // The layer number is the texture's index in the list. onDraw() uses the same index as the
    // texture unit, so the list must not be reordered.
    textureLayers[texture] = static_cast<int>(textures.size());
    textures.push_back(texture);
    texture->retain();
}

int TileMapBatchNode::layerOf(const cocos2d::SpriteFrame* frame) const
{
    // A null frame is looked up as a null texture, which addTexture() never stores, so the result
    // is -1.
    auto it = textureLayers.find(frame ? frame->getTexture() : nullptr);
    return it == textureLayers.end() ? -1 : it->second;
}

namespace {

TileMapQuad quadOf(const TileFrame& group, const cocos2d::SpriteFrame& frame, float px, float py, int layer)
{
    // Sizes are taken in pixels because makeTileMapQuad() reads the frame's rectangle in pixels
    // too.
    const cocos2d::Texture2D* texture = frame.getTexture();
    const float w = texture ? static_cast<float>(texture->getPixelsWide()) : 0.0f;
    const float h = texture ? static_cast<float>(texture->getPixelsHigh()) : 0.0f;
    return makeTileMapQuad(frame, px, py, layer, w, h, isFlatDiamond(group, frame));
}

} // namespace

bool TileMapBatchNode::addTile(TileFrame* group, const cocos2d::Vec2& position)
{
    cocos2d::SpriteFrame* frame = group ? group->getFrame(0) : nullptr;
    // All checks come before the first change, so a false result leaves the node as it was.
    if (!frame || quads.size() >= MaxQuads) {
        return false;
    }
    const int layer = layerOf(frame);
    if (layer < 0) {
        return false;
    }
    const auto q = static_cast<std::uint16_t>(quads.size());
    quads.push_back(quadOf(*group, *frame, position.x, position.y, layer));
    // The last quad allowed has q = 16383, so its base is 65532 and its highest index 65535, the
    // largest a 16-bit index can hold.
    const std::uint16_t base = static_cast<std::uint16_t>(q * 4);
    // Two triangles, 0-1-2 and 3-2-1, share the edge between vertices 1 and 2. In a flat diamond
    // that edge is the upright line from the bottom corner to the top one.
    for (std::uint16_t i : {0, 1, 2, 3, 2, 1}) {
        indices.push_back(static_cast<std::uint16_t>(base + i));
    }
    // A street batch has no cache: its animated groups show their first frame.
    if (quadCache && group->countFrames() >= 2) {
        cocos2d::Animation* animation = group->getAnimation();
        auto cached = quadCache->find(group);
        if (cached == quadCache->end()) {
            // The variants are built around (0, 0), so that every tile of the group can use them
            // by adding its own position. Their layers come from the node that fills the entry
            // first, so nodes sharing a cache need their textures in the same order.
            std::vector<TileMapQuad> list;
            for (cocos2d::SpriteFrame* variant : group->frames) {
                if (variant) {
                    list.push_back(quadOf(*group, *variant, 0.0f, 0.0f, layerOf(variant)));
                }
            }
            cached = quadCache->emplace(group, std::move(list)).first;
        }
        TileAnimation record;
        record.group = group;
        // A std::map does not move its entries when others are inserted, so this pointer stays
        // good as the cache grows. The entry must outlive the record.
        record.quads = &cached->second;
        record.animation = animation;
        // A delay that is not positive becomes 0.1 s, since updateAnimations() divides by it.
        record.delay = group->frameDelay > 0.0f ? group->frameDelay : 0.1f;
        // The length counts the prepared quads, without the null variants: four quads at 0.25 s
        // make a cycle of 1 s. With no quads it is 0 and the record is skipped.
        record.duration = static_cast<float>(cached->second.size()) * record.delay;
        // An index is kept instead of a pointer because the quad list may move in memory as it
        // grows.
        record.quadIndex = q;
        record.x = position.x;
        record.y = position.y;
        animations.push_back(record);
    }
    geometryDirty = true;
    verticesDirty = true;
    return true;
}

void TileMapBatchNode::updateAnimations(float dt)
{
    for (TileAnimation& record : animations) {
        if (record.duration <= 0.0f || !record.quads || record.quads->empty()) {
            continue;
        }
        record.elapsed += dt;
        // At most one cycle is subtracted per call. With a cycle of 1 s and a delay of 0.25 s, a
        // first step of 2.5 s leaves 1.5 s and index 6, for which the lookup below takes the first
        // quad.
        if (record.elapsed >= record.duration) {
            record.elapsed -= record.duration;
        }
        const auto index = static_cast<std::uint32_t>(record.elapsed / record.delay);
        // While the frame stays the same, nothing is written and no upload is caused.
        if (index == record.currentFrame) {
            continue;
        }
        record.currentFrame = index;
        const TileMapQuad& source =
            index < record.quads->size() ? (*record.quads)[index] : record.quads->front();
        TileMapQuad& target = quads[static_cast<std::size_t>(record.quadIndex)];
        // The cached quad is copied before the position is added, so the shared original is never
        // moved.
        for (int i = 0; i < 4; ++i) {
            target.vertices[i] = source.vertices[i];
            target.vertices[i].x += record.x;
            target.vertices[i].y += record.y;
        }
        verticesDirty = true;
    }
}

void TileMapBatchNode::clear()
{
    // The animation records go together with the quads, because they hold indices into them.
    // Textures, their layers and the quad cache stay for the next filling.
    quads.clear();
    indices.clear();
    animations.clear();
    geometryDirty = true;
}

void TileMapBatchNode::draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags)
{
    command.init(getGlobalZOrder(), transform, flags);
    // Only the node is captured, so that the callback needs no allocation each frame; the
    // command keeps the transform.
    command.func = [this] { onDraw(command.getModelViewTransform()); };
    // The renderer gets the address of a member and runs it later in the frame, so the node has to
    // stay alive until then.
    renderer->addCommand(&command);
}

void TileMapBatchNode::onDraw(const cocos2d::Mat4& transform)
{
    // An early return here or below leaves the dirty flags set, so the pending upload happens at
    // the first draw that gets through.
    if (quads.empty()) {
        return;
    }
    TileMapShaders* shaders = owner ? owner->getShaders() : nullptr;
    const bool multi = textures.size() >= 2;
    cocos2d::GLProgramState* state = nullptr;
    if (shaders) {
        state = multi ? shaders->getMultiLayerState() : shaders->getSingleLayerState();
    }
    if (!state || !state->getGLProgram()) {
        return;
    }
    lastMultiLayer = multi;
    state->apply(transform);
    // This blend function expects colours already multiplied by their alpha.
    cocos2d::GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The index buffer binding and the attribute pointers belong to the bound vertex array object.
    // Without this they would be written into whichever one was bound before.
    cocos2d::GL::bindVAO(0);
    // The buffers are made on the first draw, and marking the geometry dirty fills them before
    // they are used.
    if (!buffersCreated) {
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        buffersCreated = true;
        geometryDirty = true;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    if (geometryDirty) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(TileMapQuad)),
                     quads.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        // A full upload includes the vertices, so it settles both flags.
        geometryDirty = false;
        verticesDirty = false;
        ++geometryUploads;
    } else if (verticesDirty) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(TileMapQuad)),
                     quads.data(), GL_DYNAMIC_DRAW);
        verticesDirty = false;
        ++vertexUploads;
    }
    // Without the second attribute only the first coordinate pair is fed to the program.
    cocos2d::VertexAttrib* second = multi && shaders ? shaders->getTexCoord1Attribute() : nullptr;
    uint32_t attributes = cocos2d::VERTEX_ATTRIB_FLAG_POSITION | cocos2d::VERTEX_ATTRIB_FLAG_TEX_COORD;
    if (second) {
        // Each attribute location has one bit: location 3 adds the value 8.
        attributes |= 1u << second->index;
    }
    cocos2d::GL::enableVertexAttribs(attributes);
    constexpr GLsizei stride = sizeof(TileMapVertex);
    // With a buffer bound, the pointer arguments are byte offsets: position at 0, first pair at 8,
    // second pair at 16, with 24 bytes from one vertex to the next.
    glVertexAttribPointer(cocos2d::GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(TileMapVertex, x)));
    glVertexAttribPointer(cocos2d::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(TileMapVertex, u0)));
    if (second) {
        glVertexAttribPointer(second->index, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const GLvoid*>(offsetof(TileMapVertex, u1)));
    }
    for (std::size_t j = 0; j < textures.size(); ++j) {
        const auto unit = static_cast<GLuint>(j);
        cocos2d::GL::invalidateTexture2DN(unit);
        // The bind has to come before the filter calls, since they act on the texture bound to the
        // active unit.
        cocos2d::GL::bindTexture2DN(unit, textures[j]->getName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    // The null pointer means the start of the bound index buffer. Six indices are drawn per quad,
    // while the statistics below count its four vertices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
    if (cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<ptrdiff_t>(quads.size() * 4));
    }
    // Unbinding keeps later code that passes plain memory pointers from having them read as
    // offsets into these buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glGetError();
}

} // namespace game::scenes::mapscene
