/*
 * Works on engine objects handed in by the caller and keeps no state of its own beyond the cached
 * suffix list. The tree walk carries a function through a subtree, and the cascade helper is one
 * use of it. The quad builder turns a frame's trimming, rotation and place in the texture into
 * four vertices. The texture look-up tries the suffix list in order against the engine's cache.
 */
#include "game/drawables/NodeUtils.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/textures/Configuration.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/files/FilePath.h"

#include <cassert>

namespace util {

void forEachNode(cocos2d::Node* node, const std::function<void(cocos2d::Node*)>& function)
{
    assert(function && "forEachNode needs a function");
    if (!node || !function) {
        return;
    }
    // The loop relies on ascending local z: the first child at 0 or above marks the node's own
    // turn. Children at -1, 0 and 2 give the order child -1, node, child 0, child 2. The function
    // must not add or remove children of a node whose list is being walked.
    node->sortAllChildren();
    bool visited = false;
    for (cocos2d::Node* child : node->getChildren()) {
        if (!visited && child->getLocalZOrder() >= 0) {
            function(node);
            visited = true;
        }
        // Each subtree gets its own copy of the function.
        forEachNode(child, std::function<void(cocos2d::Node*)>(function));
    }
    // Reached by a leaf, or when every child lies below the node.
    if (!visited) {
        function(node);
    }
}

void enableCascadeRecursively(cocos2d::Node* node)
{
    forEachNode(node, [](cocos2d::Node* n) {
        n->setCascadeOpacityEnabled(true);
        n->setCascadeColorEnabled(true);
    });
}

void makeSpriteFrameQuad(const cocos2d::SpriteFrame* frame, cocos2d::V3F_C4B_T2F_Quad& quad, float scale,
                         const cocos2d::Vec2& position, const cocos2d::Color4B& colour)
{
    const cocos2d::Vec2 offset = frame->getOffset();
    const cocos2d::Size original = frame->getOriginalSize();
    const cocos2d::Size size = frame->getRect().size;
    // The offset runs between the centres of the untrimmed and trimmed frames. An original width
    // of 100, a trimmed width of 60 and an offset of 5 give x0 = 20 + 5 = 25 and x1 = 85.
    const float x0 = (original.width - size.width) * 0.5f + offset.x;
    const float y0 = (original.height - size.height) * 0.5f + offset.y;
    const float x1 = x0 + size.width;
    const float y1 = y0 + size.height;
    auto place = [&](cocos2d::V3F_C4B_T2F& v, float lx, float ly) {
        v.vertices =
            cocos2d::Vec3(scale * lx + position.x - original.width * 0.5f, scale * ly + position.y, 0.0f);
        v.colors = colour;
    };
    place(quad.bl, x0, y0);
    place(quad.br, x1, y0);
    place(quad.tl, x0, y1);
    place(quad.tr, x1, y1);

    const cocos2d::Rect& px = frame->getRectInPixels();
    cocos2d::Texture2D* texture = frame->getTexture();
    // Without a texture, or with a size of 0, the divisor is 1, so the division stays defined.
    const float tw =
        texture && texture->getPixelsWide() > 0 ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    const float th =
        texture && texture->getPixelsHigh() > 0 ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    auto uv = [&](cocos2d::V3F_C4B_T2F& v, float x, float y) {
        v.texCoords.u = x / tw;
        v.texCoords.v = y / th;
    };
    const float l = px.origin.x;
    const float t = px.origin.y;
    const float w = px.size.width;
    const float h = px.size.height;
    // A rotated frame keeps its upright width and height but takes h across and w down in the
    // texture, so going right in the frame means going down the texture. With w 60 and h 20 at (0,
    // 0), br reads (0, 60) and tl reads (20, 0).
    if (frame->isRotated()) {
        uv(quad.bl, l, t);
        uv(quad.br, l, t + w);
        uv(quad.tl, l + h, t);
        uv(quad.tr, l + h, t + w);
    } else {
        uv(quad.bl, l, t + h);
        uv(quad.br, l + w, t + h);
        uv(quad.tl, l, t);
        uv(quad.tr, l + w, t);
    }
}

const std::vector<std::string>& getTextureSuffixes()
{
    // Built once, so the GL configuration has to be known before the first call; later changes to
    // it have no effect here.
    static const std::vector<std::string> suffixes = [] {
        std::vector<std::string> list;
        const cocos2d::Configuration* gl = cocos2d::Configuration::getInstance();
        if (gl->supportsPVRTC()) {
            list.insert(list.end(), {".pvr.gz", ".pvr"});
        }
        if (gl->supportsS3TC()) {
            list.push_back(".dds");
        }
        list.insert(list.end(), {".png", ".jpg", ".jpeg"});
        return list;
    }();
    return suffixes;
}

cocos2d::Texture2D* loadTextureAnySuffix(const std::string& baseName)
{
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    for (const std::string& suffix : getTextureSuffixes()) {
        const std::string key =
            qvutil::engineFileName(qvutil::FilePath(baseName + suffix, qvutil::Resources));
        // The first hit wins: a cached .png hides a .jpg of the same base name.
        if (cocos2d::Texture2D* texture = cache->getTextureForKey(key)) {
            return texture;
        }
    }
    return nullptr;
}

} // namespace util
