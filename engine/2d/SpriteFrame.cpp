/*
 * Keeps a sprite frame's rectangle, offset and original size in both pixels and points, and holds
 * a reference to the texture the frame is cut from. The create functions allocate a frame, run one
 * of the init functions, then autorelease it or delete it on failure. Every init path ends in the
 * pixel version of initWithTexture, which fills both units. The rectangle and offset setters
 * convert with the content scale of that moment, so a later change of scale does not reach values
 * already stored.
 */
#include "engine/2d/SpriteFrame.h"

#include "engine/base/Macros.h"
#include "engine/core/Director.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <cmath>

namespace cocos2d {

namespace {

// Frames may be made on the loading worker: it must not create the director, only read it.
float contentScale()
{
    // With no director, or a scale that is not positive, the factor is 1: points then equal pixels
    // and the divisions below never divide by zero.
    Director* director = Director::peekInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// At scale 2, (10, 20, 64, 32) in pixels becomes (5, 10, 32, 16) in points.
Rect pixelsToPoints(const Rect& r)
{
    const float s = contentScale();
    return Rect(r.origin.x / s, r.origin.y / s, r.size.width / s, r.size.height / s);
}

Rect pointsToPixels(const Rect& r)
{
    const float s = contentScale();
    return Rect(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}

} // namespace

void PolygonInfo::setTriangles(const V3F_C4B_T2F* v, int vertCount, const unsigned short* idx, int indexCount)
{
    // A null pointer or a count of zero or less gives an empty range, so the old contents are
    // cleared and the pointer is not read.
    verts.assign(v, v + (v && vertCount > 0 ? vertCount : 0));
    indices.assign(idx, idx + (idx && indexCount > 0 ? indexCount : 0));
}

void PolygonInfo::setTriangles(std::vector<V3F_C4B_T2F> v, std::vector<unsigned short> idx)
{
    verts = std::move(v);
    indices = std::move(idx);
}

void PolygonInfo::setQuad(const V3F_C4B_T2F_Quad* quad)
{
    // A null quad leaves the earlier mesh as it was.
    if (!quad) {
        return;
    }
    // Quad corner order is tl, bl, tr, br.
    verts = {quad->tl, quad->bl, quad->tr, quad->br};
    // The triangles are tl-bl-tr and br-tr-bl: they share the bl-tr diagonal and wind the same
    // way.
    indices = {0, 1, 2, 3, 2, 1};
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    auto* frame = new SpriteFrame();
    // The init function takes pixels. Passing the rectangle's own size as the original size, with
    // a zero offset, is what marks the frame as untrimmed.
    const Rect inPixels = pointsToPixels(rect);
    if (frame->initWithTextureFilename(filename, inPixels, false, Vec2::ZERO, inPixels.size)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize)
{
    auto* frame = new SpriteFrame();
    if (frame->initWithTextureFilename(filename, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    auto* frame = new SpriteFrame();
    if (frame->initWithTexture(texture, rect)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize)
{
    auto* frame = new SpriteFrame();
    if (frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        frame->autorelease();
        return frame;
    }
    delete frame;
    return nullptr;
}

SpriteFrame::SpriteFrame() = default;

SpriteFrame::~SpriteFrame()
{
    // The texture may hold a cap inset keyed by this frame's pointer. It has to go while our
    // reference still keeps the texture alive, so before the release.
    if (_texture) {
        _texture->removeSpriteFrameCapInset(this);
    }
    CC_SAFE_RELEASE(_texture);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect)
{
    const Rect inPixels = pointsToPixels(rect);
    return initWithTexture(texture, inPixels, false, Vec2::ZERO, inPixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    // A null texture is accepted here and the result is still true; only the filename version can
    // fail.
    setTexture(texture);
    const float s = contentScale();
    _rectInPixels = rectInPixels;
    _rect = pixelsToPoints(rectInPixels);
    _offsetInPixels = offsetInPixels;
    _offset = Vec2(offsetInPixels.x / s, offsetInPixels.y / s);
    _originalSizeInPixels = originalSizeInPixels;
    _originalSize = Size(originalSizeInPixels.width / s, originalSizeInPixels.height / s);
    _rotated = rotated;
    // Initialising again drops an earlier anchor and centre rectangle but keeps the polygon mesh.
    // Test hasAnchorPoint, not the value, because NaN compares unequal even to itself.
    _anchorPoint = Vec2(NAN, NAN);
    _hasAnchorPoint = false;
    _centerRect = Rect::ZERO;
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& filename, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        return false;
    }
    _textureFilename = filename;
    return initWithTexture(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
}

void SpriteFrame::setRectInPixels(const Rect& rectInPixels)
{
    _rectInPixels = rectInPixels;
    _rect = pixelsToPoints(rectInPixels);
}

void SpriteFrame::setRect(const Rect& rect)
{
    _rect = rect;
    _rectInPixels = pointsToPixels(rect);
}

void SpriteFrame::setCenterRectInPixels(const Rect& centerRect)
{
    _centerRect = pixelsToPoints(centerRect);
}

void SpriteFrame::setOffsetInPixels(const Vec2& offsetInPixels)
{
    _offsetInPixels = offsetInPixels;
    const float s = contentScale();
    _offset = Vec2(offsetInPixels.x / s, offsetInPixels.y / s);
}

void SpriteFrame::setOffset(const Vec2& offset)
{
    _offset = offset;
    const float s = contentScale();
    _offsetInPixels = Vec2(offset.x * s, offset.y * s);
}

Texture2D* SpriteFrame::getTexture() const
{
    return _texture;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (_texture == texture) {
        return;
    }
    // The new texture is retained first, in case releasing the old one would drop the last
    // reference to the new one.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const
{
    auto* copy = new SpriteFrame();
    copy->_textureFilename = _textureFilename;
    // Goes through setTexture so that the copy owns its own reference; a plain assignment would
    // make both destructors release the same one.
    copy->setTexture(_texture);
    // Both units are copied, not recomputed, so the clone matches even if the content scale has
    // changed since.
    copy->_rectInPixels = _rectInPixels;
    copy->_rect = _rect;
    copy->_centerRect = _centerRect;
    copy->_rotated = _rotated;
    copy->_offsetInPixels = _offsetInPixels;
    copy->_offset = _offset;
    copy->_originalSizeInPixels = _originalSizeInPixels;
    copy->_originalSize = _originalSize;
    copy->_anchorPoint = _anchorPoint;
    copy->_hasAnchorPoint = _hasAnchorPoint;
    copy->_polygonInfo = _polygonInfo;
    copy->autorelease();
    return copy;
}

} // namespace cocos2d
