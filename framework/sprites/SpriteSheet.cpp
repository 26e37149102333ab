/*
 * Turns a sheet request into named frames in a sprite-frame cache. The texture and the cache are
 * settled first, because the description readers build their frames on them; the readers then run
 * in turn until one accepts its file. Only the XML form goes through makeFrame, so the request's
 * scale and its ".png" setting act there and not on text atlases or property lists. Building a
 * frame briefly changes the director's content scale factor, which the whole engine shares.
 */
#include "framework/sprites/SpriteSheet.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/SpriteSheetParser.h"

#include <algorithm>

namespace qvutil {

namespace {

// The frame of one simple XML sprite, or null when the sprite describes none.
cocos2d::SpriteFrame* makeFrame(const SpriteSheetParser_SimpleXml::SpriteData& sprite,
                                cocos2d::Texture2D* texture, float scale)
{
    // Position 0 is valid, but a size of 0 is not; the sprite callback skips a null frame.
    if (sprite.name.empty() || sprite.x < 0 || sprite.y < 0 || sprite.w <= 0 || sprite.h <= 0) {
        return nullptr;
    }
    float w = sprite.w;
    float h = sprite.h;
    // The sizes of a rotated sprite are swapped before the offset and the frame rectangle are
    // worked out from them.
    if (sprite.rotated) {
        std::swap(w, h);
    }
    // An original size of 0 stands for an untrimmed sprite. The offset runs from the original
    // image's centre to the trimmed part's centre, with y turned upwards: w 10, oX 2, oW 20 gives
    // 5 + 2 - 10 = -3.
    const float oW = sprite.oW == 0 ? w : sprite.oW;
    const float oH = sprite.oH == 0 ? h : sprite.oH;
    const cocos2d::Vec2 offset(w / 2 + sprite.oX - oW / 2, -(h / 2 + sprite.oY - oH / 2));

    // The frame's point sizes come from the content scale factor at initialisation, so the
    // sheet's own scale is folded into it for that one call.
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const float contentScale = director->getContentScaleFactor();
    // With content scale 2 and sheet scale 2 the factor is 4, so 64 pixels become 16 points. It
    // must be put back right after the call, or later size conversions would use it.
    director->setContentScaleFactor(contentScale * scale);
    auto* frame = new cocos2d::SpriteFrame();
    frame->initWithTexture(texture, cocos2d::Rect(sprite.x, sprite.y, w, h), sprite.rotated, offset,
                           cocos2d::Size(oW, oH));
    director->setContentScaleFactor(contentScale);

    if (!sprite.vertices.empty() && !sprite.verticesUV.empty() && !sprite.triangles.empty()) {
        // Two integers make one vertex, and the shorter list decides: 8 positions and 6 texture
        // numbers give 3 vertices.
        const size_t count = std::min(sprite.vertices.size(), sprite.verticesUV.size()) / 2;
        const float pixelScale = scale * contentScale;
        const float texW = float(texture->getPixelsWide());
        const float texH = float(texture->getPixelsHigh());
        std::vector<cocos2d::V3F_C4B_T2F> verts(count);
        for (size_t i = 0; i < count; ++i) {
            // Sheet positions count y downwards from the top, so y is subtracted from the original
            // height.
            verts[i].vertices = cocos2d::Vec3(float(sprite.vertices[2 * i]) / pixelScale,
                                              (oH - float(sprite.vertices[2 * i + 1])) / pixelScale, 0.0f);
            verts[i].colors = cocos2d::Color4B(255, 255, 255, 255);
            verts[i].texCoords.u = texW > 0 ? float(sprite.verticesUV[2 * i]) / texW : 0.0f;
            verts[i].texCoords.v = texH > 0 ? float(sprite.verticesUV[2 * i + 1]) / texH : 0.0f;
        }
        std::vector<unsigned short> indices;
        indices.reserve(sprite.triangles.size());
        bool valid = sprite.triangles.size() % 3 == 0;
        for (int index : sprite.triangles) {
            const auto value = static_cast<unsigned short>(index);
            // An index past the vertices would make the renderer read outside them: such a
            // sheet keeps the plain quad.
            valid = valid && size_t(value) < count;
            indices.push_back(value);
        }
        if (!valid) {
            return frame;
        }
        cocos2d::PolygonInfo polygon;
        polygon.setTriangles(std::move(verts), std::move(indices));
        polygon.rect = cocos2d::Rect(0, 0, oW / scale, oH / scale);
        frame->setPolygonInfo(polygon);
    }
    return frame;
}

} // namespace

std::string engineFileName(const FilePath& path)
{
    return path.getLocation() == SaveData ? "savedata:" + path.getPath() : path.getPath();
}

bool loadSpriteSheet(SpriteSheetRequest request)
{
    const std::string base = request.file.getPath();
    const int location = request.file.getLocation();
    if (!request.texture) {
        const FilePath image(base + ".png", location);
        if (!image.isValid()) {
            return false;
        }
        request.texture =
            cocos2d::Director::getInstance()->getTextureCache()->addImage(engineFileName(image));
        if (!request.texture) {
            return false;
        }
    }
    if (!request.frameCache) {
        request.frameCache = cocos2d::SpriteFrameCache::getInstance();
    }

    {
        SpriteSheetParser_LibGDX atlas(request.frameCache, request.texture);
        if (atlas.parse(FilePath(base + ".atlas", location))) {
            return true;
        }
    }

    cocos2d::SpriteFrameCache* cache = request.frameCache;
    cocos2d::Texture2D* texture = request.texture;
    const float scale = request.scale;
    SpriteSheetParser_SimpleXml xml(
        request.keepPngExtension != 0, nullptr,
        [cache, texture, scale](const SpriteSheetParser_SimpleXml::SpriteData& sprite) {
            // The first frame under a name wins; a later sprite with that name or alias is
            // dropped.
            if (cache->hasSpriteFrame(sprite.name) || cache->hasAlias(sprite.name)) {
                return;
            }
            cocos2d::SpriteFrame* frame = makeFrame(sprite, texture, scale);
            if (frame) {
                cache->addSpriteFrame(frame, sprite.name);
                frame->release();
            }
        });
    if (xml.parse(base, location)) {
        return true;
    }

    request.frameCache->addSpriteFramesWithFile(engineFileName(FilePath(base + ".plist", location)),
                                                request.texture);
    return true;
}

} // namespace qvutil
