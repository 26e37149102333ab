// One image inside a texture: its rectangle, whether it is stored rotated, the trim offset and the
// untrimmed size, optionally a polygon mesh and a centre rectangle for nine-slice drawing. Sizes
// exist in pixels and in points (pixels divided by the director's content scale factor at the
// time the frame is initialised). Frames may be made on the loading worker: they only read the
// director's scale (never create the director) and make no GL call; the texture they refer to
// must have been made on the main thread.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"

#include <string>
#include <vector>

namespace cocos2d {

class Texture2D;

// Triangles of a sprite frame: vertices in points of the untrimmed image (y up), indices into them.
class PolygonInfo {
public:
    PolygonInfo() = default;

    // Copies the arrays; the caller keeps ownership of what it passed in.
    void setTriangles(const V3F_C4B_T2F* verts, int vertCount, const unsigned short* indices, int indexCount);
    void setTriangles(std::vector<V3F_C4B_T2F> verts, std::vector<unsigned short> indices);
    // A single quad (two triangles), as a plain sprite draws.
    void setQuad(const V3F_C4B_T2F_Quad* quad);

    int getVertCount() const { return int(verts.size()); }
    int getTrianglesCount() const { return int(indices.size() / 3); }
    bool empty() const { return indices.empty(); }

    // The untrimmed frame the vertices are laid out in.
    Rect rect;
    std::vector<V3F_C4B_T2F> verts;
    std::vector<unsigned short> indices;
    std::string filename;
};

class SpriteFrame : public Ref, public Clonable {
public:
    // Through the director's texture cache; `rect` in points.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    // `rect`, `offset` and `originalSize` in pixels.
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // `rect` in points, not rotated, untrimmed.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // `rect`, `offset` and `originalSize` in pixels.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    SpriteFrame();
    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                         const Vec2& offsetInPixels, const Size& originalSizeInPixels);
    bool initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels);

    const Rect& getRectInPixels() const { return _rectInPixels; }
    void setRectInPixels(const Rect& rectInPixels);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect);
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }

    // Nine-slice centre, in points of the trimmed rectangle.
    const Rect& getCenterRect() const { return _centerRect; }
    void setCenterRectInPixels(const Rect& centerRect);
    bool hasCenterRect() const { return !_centerRect.equals(Rect::ZERO); }

    const Vec2& getOffsetInPixels() const { return _offsetInPixels; }
    void setOffsetInPixels(const Vec2& offsetInPixels);
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset);
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    void setOriginalSizeInPixels(const Size& sizeInPixels) { _originalSizeInPixels = sizeInPixels; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint)
    {
        _anchorPoint = anchorPoint;
        _hasAnchorPoint = true;
    }
    bool hasAnchorPoint() const { return _hasAnchorPoint; }

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);

    void setPolygonInfo(const PolygonInfo& polygonInfo) { _polygonInfo = polygonInfo; }
    const PolygonInfo& getPolygonInfo() const { return _polygonInfo; }
    bool hasPolygonInfo() const { return !_polygonInfo.empty(); }

    SpriteFrame* clone() const override;

private:
    Texture2D* _texture = nullptr;
    std::string _textureFilename;
    Rect _rectInPixels;
    Rect _rect;
    Rect _centerRect;
    bool _rotated = false;
    Vec2 _offsetInPixels;
    Vec2 _offset;
    Size _originalSizeInPixels;
    Size _originalSize;
    Vec2 _anchorPoint;
    bool _hasAnchorPoint = false;
    PolygonInfo _polygonInfo;
};

} // namespace cocos2d
