/*
 * Turns a rectangle of a texture into local-space triangles and queues them for the renderer.
 * Changes to the texture, rect, flips, stretching or content size lead to updatePoly, which
 * rebuilds _drawVerts and _drawIndices from the current fields, so draw only hands over finished
 * geometry. What updatePoly reads, such as the stretch factor and the frame's offset, must
 * therefore be set before it runs. Rects are kept in points, and texelScale converts them to
 * texels when texture coordinates are computed. Colour changes skip the rebuild and only rewrite
 * the vertex colours.
 */
#include "engine/2d/Sprite.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/SpriteBatchNode.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/core/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLProgramCache.h"
#include "engine/gl/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

namespace {

// The tolerance lets a rect that is zero up to rounding count as unset, which setCenterRect takes
// as the request to leave nine-slice mode.
bool isZeroRect(const Rect& r)
{
    const float eps = 1.0f / 8388608.0f;
    return std::fabs(r.origin.x) < eps && std::fabs(r.origin.y) < eps && std::fabs(r.size.width) < eps &&
           std::fabs(r.size.height) < eps;
}

bool isWholeRect(const Rect& r)
{
    return r.equals(Rect(0.0f, 0.0f, 1.0f, 1.0f));
}

} // namespace

// Like the other factories, this puts the new sprite in the autorelease pool, so the caller must
// retain it or add it to a parent to keep it. A failed init deletes the object at once and gives
// null.
Sprite* Sprite::create()
{
    auto* sprite = new Sprite();
    if (sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename)
{
    auto* sprite = new Sprite();
    if (sprite->initWithFile(filename)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    auto* sprite = new Sprite();
    if (sprite->initWithFile(filename, rect)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    auto* sprite = new Sprite();
    if (sprite->initWithTexture(texture)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    auto* sprite = new Sprite();
    if (sprite->initWithTexture(texture, rect, rotated)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    auto* sprite = new Sprite();
    if (spriteFrame && sprite->initWithSpriteFrame(spriteFrame)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    CC_SAFE_RELEASE(_spriteFrame);
    CC_SAFE_RELEASE(_texture);
}

// Succeeds without a texture, whereas the one-argument initWithTexture refuses null. The empty
// rect leaves no triangles, so nothing is drawn until a texture and a rect are set.
bool Sprite::init()
{
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture) {
        return false;
    }
    const Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0.0f, 0.0f, size.width, size.height), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect)
{
    return initWithTexture(texture, rect, false);
}

// The other init methods funnel into this one, which restores the defaults before building any
// geometry. It takes the rect's own size as the untrimmed size; initWithSpriteFrame corrects that
// afterwards through setSpriteFrame.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    // The call names Node explicitly: a virtual init() would reach Sprite::init, which calls this
    // method again without end.
    if (!Node::init()) {
        return false;
    }
    _flippedX = false;
    _flippedY = false;
    _renderMode = RenderMode::QUAD;
    _centerRectNormalized = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    _stretchEnabled = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _opacityModifyRGB = true;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    // On a new sprite a null texture is no change, so setTexture returns early and the blend
    // settings assigned above stay in force. For a real texture it replaces them to suit the
    // texture's alpha.
    setTexture(texture);
    // Must be zero before setTextureRect, so that texelScale uses the content scale factor for a
    // rect given without a frame.
    _frameTexelScale = 0.0f;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame) {
        return false;
    }
    if (!initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated())) {
        return false;
    }
    // Adds what the plain rect lacks: the trim offset, the untrimmed size, the frame's texel
    // scale, and its polygon, centre rect or anchor if it has them.
    setSpriteFrame(spriteFrame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    if (spriteFrameName.empty()) {
        return false;
    }
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename)
{
    if (filename.empty()) {
        return false;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        return false;
    }
    const Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0.0f, 0.0f, size.width, size.height), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    if (filename.empty()) {
        return false;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture && initWithTexture(texture, rect, false);
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    // Null is passed on as well, so a file that cannot be loaded clears the current texture while
    // the rect stays as it was.
    setTexture(texture);
    if (texture) {
        const Size size = texture->getContentSize();
        setTextureRect(Rect(0.0f, 0.0f, size.width, size.height));
    }
}

void Sprite::setTexture(Texture2D* texture)
{
    // Setting the same texture again is a no-op, which also keeps a blend function chosen by the
    // caller. A different texture resets it through updateBlendFunc.
    if (_texture != texture) {
        // The new texture is retained before the old one is released, so it is already held if the
        // release destroys something that owned it.
        CC_SAFE_RETAIN(texture);
        CC_SAFE_RELEASE(_texture);
        _texture = texture;
        updateBlendFunc();
        updatePoly();
    }
}

// Keeps the blend function and the vertex colours in step: with premultiplied texels the colour
// must be multiplied by the opacity too, while otherwise the blend applies the alpha itself. A
// missing texture counts as premultiplied.
void Sprite::updateBlendFunc()
{
    if (!_texture || _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

// Resets the content size to the untrimmed size, so a size set earlier through setContentSize is
// lost and the stretch factor returns to 1 where there is anything to stretch.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rectRotated = rotated;
    _originalContentSize = untrimmedSize;
    setVertexRect(rect);
    // Calls the Node version because Sprite::setContentSize would rebuild the triangles, which
    // happens below anyway. It has to precede updateStretchFactor, which reads the content size.
    Node::setContentSize(untrimmedSize);
    updateStretchFactor();
    updatePoly();
}

void Sprite::setVertexRect(const Rect& rect)
{
    _rect = rect;
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (frame) {
        setSpriteFrame(frame);
    }
}

// Copies the frame's data into the sprite's fields and then rebuilds once they agree. The offset,
// texel scale and polygon are stored before setTextureRect because its updatePoly reads them. Null
// leaves the sprite unchanged.
void Sprite::setSpriteFrame(SpriteFrame* newFrame)
{
    if (!newFrame) {
        return;
    }
    if (_spriteFrame != newFrame) {
        newFrame->retain();
        CC_SAFE_RELEASE(_spriteFrame);
        _spriteFrame = newFrame;
    }
    _unflippedOffsetPositionFromCenter = newFrame->getOffset();
    Texture2D* texture = newFrame->getTexture();
    if (texture != _texture) {
        setTexture(texture);
    }
    _rectRotated = newFrame->isRotated();
    const float pointWidth = newFrame->getRect().size.width;
    // Texels per point of this frame: 200 pixels across 100 points give 2. An empty rect gives 0,
    // which makes texelScale fall back to the content scale factor.
    _frameTexelScale = pointWidth > 0.0f ? newFrame->getRectInPixels().size.width / pointWidth : 0.0f;
    if (newFrame->hasPolygonInfo()) {
        _renderMode = RenderMode::POLYGON;
        _polyInfo = newFrame->getPolygonInfo();
    } else if (_renderMode == RenderMode::POLYGON) {
        // Only polygon mode is dropped here. A nine-slice sprite stays sliced, with the same
        // centre fractions applied to the new rect unless the frame brings its own centre.
        _renderMode = RenderMode::QUAD;
    }
    setTextureRect(newFrame->getRect(), _rectRotated, newFrame->getOriginalSize());
    // Has to follow setTextureRect, since setCenterRect divides by the size of the current rect.
    // In polygon mode it has no effect.
    if (newFrame->hasCenterRect()) {
        setCenterRect(newFrame->getCenterRect());
    }
    if (newFrame->hasAnchorPoint()) {
        setAnchorPoint(newFrame->getAnchorPoint());
    }
}

float Sprite::texelScale() const
{
    return _frameTexelScale > 0.0f ? _frameTexelScale : Director::getInstance()->getContentScaleFactor();
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    if (_spriteFrame) {
        return _spriteFrame;
    }
    if (!_texture) {
        return nullptr;
    }
    const float s = texelScale();
    // Multiplying by texelScale turns the stored points back into texels: with a scale of 2, a
    // rect 50 points wide is passed as 100.
    return SpriteFrame::createWithTexture(
        _texture, Rect(_rect.origin.x * s, _rect.origin.y * s, _rect.size.width * s, _rect.size.height * s),
        _rectRotated, _unflippedOffsetPositionFromCenter * s,
        Size(_originalContentSize.width * s, _originalContentSize.height * s));
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    // Compares texture and rect only; two frames that differ just in offset or untrimmed size
    // count as the same.
    return frame && frame->getTexture() == _texture && frame->getRect().equals(_rect);
}

void Sprite::setPolygonInfo(const PolygonInfo& info)
{
    _polyInfo = info;
    // Empty info returns to a plain quad, and this also ends nine-slice mode.
    _renderMode = info.empty() ? RenderMode::QUAD : RenderMode::POLYGON;
    updatePoly();
}

void Sprite::setFlippedX(bool flippedX)
{
    if (_flippedX != flippedX) {
        _flippedX = flippedX;
        updatePoly();
    }
}

void Sprite::setFlippedY(bool flippedY)
{
    if (_flippedY != flippedY) {
        _flippedY = flippedY;
        updatePoly();
    }
}

// Has no effect on a polygon sprite. Storing fractions rather than points lets the centre follow a
// later change of the texture rect.
void Sprite::setCenterRectNormalized(const Rect& rect)
{
    if (_renderMode == RenderMode::POLYGON) {
        return;
    }
    _centerRectNormalized = rect;
    _renderMode = isWholeRect(rect) ? RenderMode::QUAD : RenderMode::SLICE9;
    // The mode must be set first, because the factor is computed differently for slices than for a
    // quad.
    updateStretchFactor();
    updatePoly();
}

void Sprite::setCenterRect(const Rect& rect)
{
    if (_renderMode == RenderMode::POLYGON) {
        return;
    }
    // The size test also guards the divisions below; with an empty rect the sprite returns to quad
    // mode.
    if (isZeroRect(rect) || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f) {
        setCenterRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
        return;
    }
    const float w = _rect.size.width;
    const float h = _rect.size.height;
    // For a 30 by 30 rect, a centre of (10, 10, 10, 10) is stored as thirds, and getCenterRect
    // multiplies it back.
    setCenterRectNormalized(
        Rect(rect.origin.x / w, rect.origin.y / h, rect.size.width / w, rect.size.height / h));
}

Rect Sprite::getCenterRect() const
{
    const float w = _rect.size.width;
    const float h = _rect.size.height;
    return Rect(_centerRectNormalized.origin.x * w, _centerRectNormalized.origin.y * h,
                _centerRectNormalized.size.width * w, _centerRectNormalized.size.height * h);
}

void Sprite::setStretchEnabled(bool enabled)
{
    if (_stretchEnabled != enabled) {
        _stretchEnabled = enabled;
        updateStretchFactor();
        updatePoly();
    }
}

void Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    updateStretchFactor();
    updatePoly();
}

// Must run after any change to the content size, rect, centre or mode and before updatePoly, which
// scales quads and polygons by the result. The sliced geometry is computed from sizes instead.
void Sprite::updateStretchFactor()
{
    const Size& size = getContentSize();
    if (!_stretchEnabled) {
        _stretchFactor = Vec2(1.0f, 1.0f);
        return;
    }
    if (_renderMode == RenderMode::SLICE9) {
        // Only the centre stretches: the factor is the centre's growth.
        const Rect c = getCenterRect();
        const float capsW = _rect.size.width - c.size.width;
        const float capsH = _rect.size.height - c.size.height;
        // What remains for the centre once the trimmed margins and the fixed caps are taken off.
        // An untrimmed rect 30 wide with a centre of 10 has caps of 20; at content width 50 the
        // centre gets 30, a factor of 3.
        const float growW = size.width - (_originalContentSize.width - _rect.size.width) - capsW;
        const float growH = size.height - (_originalContentSize.height - _rect.size.height) - capsH;
        // The clamp stops the centre from turning negative when the content size is smaller than
        // the caps, and a centre without extent reports 1 instead of dividing by zero.
        _stretchFactor = Vec2(c.size.width > 0.0f ? std::max(0.0f, growW) / c.size.width : 1.0f,
                              c.size.height > 0.0f ? std::max(0.0f, growH) / c.size.height : 1.0f);
        return;
    }
    // The whole untrimmed area scales, margins included: 100 points shown at 150 give 1.5. An
    // empty original size gives 1 to avoid dividing by zero.
    _stretchFactor =
        Vec2(_originalContentSize.width > 0.0f ? size.width / _originalContentSize.width : 1.0f,
             _originalContentSize.height > 0.0f ? size.height / _originalContentSize.height : 1.0f);
}

void Sprite::setTextureCoords(const Rect& rectInPoints, V3F_C4B_T2F_Quad* outQuad)
{
    if (!_texture || !outQuad) {
        return;
    }
    const float s = texelScale();
    const Rect rect(rectInPoints.origin.x * s, rectInPoints.origin.y * s, rectInPoints.size.width * s,
                    rectInPoints.size.height * s);
    const float atlasW = float(_texture->getPixelsWide());
    const float atlasH = float(_texture->getPixelsHigh());
    // A rotated frame lies turned clockwise in the texture, so its height runs along u and its
    // width along v. At scale 1, a frame 60 wide and 40 high at (100, 200) covers 100 to 140
    // across and 200 to 260 down, and its top-left corner is found at (140, 200).
    if (_rectRotated) {
        const float left = rect.origin.x / atlasW;
        const float right = (rect.origin.x + rect.size.height) / atlasW;
        const float top = rect.origin.y / atlasH;
        const float bottom = (rect.origin.y + rect.size.width) / atlasH;
        outQuad->tl.texCoords = Tex2F(right, top);
        outQuad->bl.texCoords = Tex2F(left, top);
        outQuad->tr.texCoords = Tex2F(right, bottom);
        outQuad->br.texCoords = Tex2F(left, bottom);
    } else {
        const float left = rect.origin.x / atlasW;
        const float right = (rect.origin.x + rect.size.width) / atlasW;
        const float top = rect.origin.y / atlasH;
        const float bottom = (rect.origin.y + rect.size.height) / atlasH;
        outQuad->tl.texCoords = Tex2F(left, top);
        outQuad->bl.texCoords = Tex2F(left, bottom);
        outQuad->tr.texCoords = Tex2F(right, top);
        outQuad->br.texCoords = Tex2F(right, bottom);
    }
}

// Starts from empty lists, so an early return leaves no indices and draw skips the sprite.
void Sprite::updatePoly()
{
    _drawVerts.clear();
    _drawIndices.clear();
    // An empty rect has nothing to show as a quad or slices. A polygon goes on, because its
    // vertices come from _polyInfo rather than from the rect.
    if (_rect.size.width <= 0.0f || _rect.size.height <= 0.0f) {
        if (_renderMode != RenderMode::POLYGON) {
            _quad = V3F_C4B_T2F_Quad();
            return;
        }
    }
    const Vec2 stretch = _stretchFactor;
    if (_renderMode == RenderMode::SLICE9) {
        buildSlices();
    } else if (_renderMode == RenderMode::POLYGON) {
        _drawVerts = _polyInfo.verts;
        _drawIndices = _polyInfo.indices;
        // Scales the copy, so _polyInfo keeps the unstretched vertices and repeated rebuilds do
        // not accumulate.
        for (auto& v : _drawVerts) {
            v.vertices.x *= stretch.x;
            v.vertices.y *= stretch.y;
        }
    } else {
        // Quad: the trimmed rect sits at its offset inside the untrimmed size.
        Vec2 relativeOffset = _unflippedOffsetPositionFromCenter;
        if (_flippedX) {
            relativeOffset.x = -relativeOffset.x;
        }
        if (_flippedY) {
            relativeOffset.y = -relativeOffset.y;
        }
        // Converts the offset between centres into a lower-left corner. With 60 of 100 points kept
        // and an offset of 10, the image starts at 30 and ends at 90; flipped, the offset is -10
        // and it spans 10 to 70, the mirror image.
        _offsetPosition.x = relativeOffset.x + (_originalContentSize.width - _rect.size.width) / 2.0f;
        _offsetPosition.y = relativeOffset.y + (_originalContentSize.height - _rect.size.height) / 2.0f;
        setTextureCoords(_rect, &_quad);
        // Swapping texture coordinates mirrors the picture while the corners stay in place; the
        // negated offset above has already mirrored the position.
        if (_flippedX) {
            std::swap(_quad.tl.texCoords, _quad.tr.texCoords);
            std::swap(_quad.bl.texCoords, _quad.br.texCoords);
        }
        if (_flippedY) {
            std::swap(_quad.tl.texCoords, _quad.bl.texCoords);
            std::swap(_quad.tr.texCoords, _quad.br.texCoords);
        }
        const float x1 = _offsetPosition.x * stretch.x;
        const float y1 = _offsetPosition.y * stretch.y;
        const float x2 = x1 + _rect.size.width * stretch.x;
        const float y2 = y1 + _rect.size.height * stretch.y;
        _quad.bl.vertices = Vec3(x1, y1, 0.0f);
        _quad.br.vertices = Vec3(x2, y1, 0.0f);
        _quad.tl.vertices = Vec3(x1, y2, 0.0f);
        _quad.tr.vertices = Vec3(x2, y2, 0.0f);
        _drawVerts = {_quad.tl, _quad.bl, _quad.tr, _quad.br};
        // The triangles are tl, bl, tr and br, tr, bl, the same pattern buildSlices uses for each
        // cell.
        _drawIndices = {0, 1, 2, 3, 2, 1};
    }
    if (_renderMode != RenderMode::QUAD) {
        // Mirror the geometry inside the drawn area.
        const Size& size = getContentSize();
        const float width = _stretchEnabled ? size.width : _originalContentSize.width;
        const float height = _stretchEnabled ? size.height : _originalContentSize.height;
        // Quads were flipped through their texture coordinates, so only polygons and slices are
        // mirrored here. In a drawn width of 100, a vertex at x 30 moves to 70.
        for (auto& v : _drawVerts) {
            if (_flippedX) {
                v.vertices.x = width - v.vertices.x;
            }
            if (_flippedY) {
                v.vertices.y = height - v.vertices.y;
            }
        }
    }
    // Comes last because vertices just built from slices or a polygon do not yet carry the node's
    // colour.
    applyColorToVertices();
}

// Builds a 4 by 4 grid of vertices whose inner lines follow the centre rect, giving nine cells.
// Flips are ignored here because updatePoly mirrors the finished grid, offset included.
void Sprite::buildSlices()
{
    if (!_texture) {
        return;
    }
    _offsetPosition.x =
        _unflippedOffsetPositionFromCenter.x + (_originalContentSize.width - _rect.size.width) / 2.0f;
    _offsetPosition.y =
        _unflippedOffsetPositionFromCenter.y + (_originalContentSize.height - _rect.size.height) / 2.0f;

    const float w = _rect.size.width;
    const float h = _rect.size.height;
    const Rect c = getCenterRect();
    float left = c.origin.x;
    float right = w - c.origin.x - c.size.width;
    float top = c.origin.y;
    float bottom = h - c.origin.y - c.size.height;

    // The trimmed area grows by what the content size adds to the untrimmed size.
    const Size& size = getContentSize();
    float drawW = w;
    float drawH = h;
    if (_stretchEnabled) {
        // Trimmed margins keep their size: a rect 30 wide from an untrimmed 40, shown at 60, is
        // drawn 50 wide.
        drawW = std::max(0.0f, w + size.width - _originalContentSize.width);
        drawH = std::max(0.0f, h + size.height - _originalContentSize.height);
    }
    // Too small for the corners: they shrink in proportion and the centre vanishes.
    float drawLeft = left;
    float drawRight = right;
    // With caps of 10 and 30 in a width of 20, the left gets 5 and the right 15. Both inner grid
    // lines then fall on 5, so the middle column has no width. The second test avoids dividing by
    // zero.
    if (left + right > drawW && left + right > 0.0f) {
        drawLeft = left * drawW / (left + right);
        drawRight = drawW - drawLeft;
    }
    float drawBottom = bottom;
    float drawTop = top;
    if (top + bottom > drawH && top + bottom > 0.0f) {
        drawBottom = bottom * drawH / (top + bottom);
        drawTop = drawH - drawBottom;
    }
    const float ox = _offsetPosition.x;
    const float oy = _offsetPosition.y;
    // Positions run left to right and bottom to top. The texture rows in vs are measured
    // downwards, so that list starts at h to pair the bottom vertices with the bottom of the
    // image.
    const float xs[4] = {ox, ox + drawLeft, ox + drawW - drawRight, ox + drawW};
    const float ys[4] = {oy, oy + drawBottom, oy + drawH - drawTop, oy + drawH};
    // Texture points measured from the rect's top-left corner.
    const float us[4] = {0.0f, left, w - right, w};
    const float vs[4] = {h, h - bottom, top, 0.0f};

    const float s = texelScale();
    const float atlasW = float(_texture->getPixelsWide());
    const float atlasH = float(_texture->getPixelsHigh());
    auto uv = [&](float px, float py) {
        if (_rectRotated) {
            // Same clockwise turn as in setTextureCoords: the distance from the image's top counts
            // back from the right edge of the area, and the distance from its left runs down the
            // texture.
            return Tex2F((_rect.origin.x + h - py) * s / atlasW, (_rect.origin.y + px) * s / atlasH);
        }
        return Tex2F((_rect.origin.x + px) * s / atlasW, (_rect.origin.y + py) * s / atlasH);
    };
    _drawVerts.resize(16);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            V3F_C4B_T2F& v = _drawVerts[size_t(j * 4 + i)];
            v.vertices = Vec3(xs[i], ys[j], 0.0f);
            v.texCoords = uv(us[i], vs[j]);
        }
    }
    _drawIndices.clear();
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Vertices are stored in rows of four from the bottom left, so +1 is the neighbour to
            // the right and +4 the one above. Nine cells of six indices make 54.
            const auto bl = static_cast<unsigned short>(j * 4 + i);
            const auto br = static_cast<unsigned short>(bl + 1);
            const auto tl = static_cast<unsigned short>(bl + 4);
            const auto tr = static_cast<unsigned short>(bl + 5);
            _drawIndices.insert(_drawIndices.end(), {tl, bl, tr, br, tr, bl});
        }
    }
    // The quad keeps the outer corners, for callers that read it.
    _quad.bl = _drawVerts[0];
    _quad.br = _drawVerts[3];
    _quad.tl = _drawVerts[12];
    _quad.tr = _drawVerts[15];
}

void Sprite::applyColorToVertices()
{
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        // The product is computed as int, so it cannot overflow a byte, and the division
        // truncates: 200 at opacity 128 becomes 100.
        color.r = uint8_t(color.r * _displayedOpacity / 255);
        color.g = uint8_t(color.g * _displayedOpacity / 255);
        color.b = uint8_t(color.b * _displayedOpacity / 255);
    }
    _quad.tl.colors = color;
    _quad.bl.colors = color;
    _quad.tr.colors = color;
    _quad.br.colors = color;
    for (auto& v : _drawVerts) {
        v.colors = color;
    }
}

void Sprite::updateColor()
{
    applyColorToVertices();
}

void Sprite::setOpacityModifyRGB(bool modify)
{
    // Rewrites the colours only on a real change, since premultiplied and plain vertex colours
    // differ whenever the opacity is below 255.
    if (_opacityModifyRGB != modify) {
        _opacityModifyRGB = modify;
        updateColor();
    }
}

// Stores a plain pointer without retaining it, so the batch node has to clear it before the sprite
// leaves or the batch is destroyed.
void Sprite::setBatchNode(SpriteBatchNode* batchNode)
{
    _batchNode = batchNode;
}

bool Sprite::drawsNothing() const
{
    // A fully transparent sprite leaves the frame as it was when its colour scales its texels to
    // zero alpha (and to zero colour where the blend adds the colour whole). Only the engine's own
    // program is known to do that; a stencil marks the stencil buffer whatever its alpha.
    if (_displayedOpacity != 0 || _blendFunc.dst != GL_ONE_MINUS_SRC_ALPHA) {
        return false;
    }
    // GL_ONE adds the source colour unscaled, so it qualifies only if applyColorToVertices has
    // already brought the colour to zero.
    if (_blendFunc.src != GL_SRC_ALPHA && !(_blendFunc.src == GL_ONE && _opacityModifyRGB)) {
        return false;
    }
    // Asked by every transparent sprite of every frame: the name as a string of its own, since a
    // temporary of it is an allocation each time.
    static const std::string engineProgram = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    GLProgramState* state = getGLProgramState();
    return state && !ClippingNode::isVisitingStencil() &&
           state->getGLProgram() == GLProgramCache::getInstance()->getGLProgram(engineProgram);
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // A sprite with a batch node is left out because the batch draws its quad; drawing it here too
    // would show it twice.
    if (!_texture || _drawIndices.empty() || _batchNode || drawsNothing()) {
        return;
    }
    TrianglesCommand::Triangles triangles;
    // These are pointers into the sprite's own vectors, not copies, and a later updatePoly can
    // reallocate that storage.
    triangles.verts = _drawVerts.data();
    triangles.indices = _drawIndices.data();
    triangles.vertCount = int(_drawVerts.size());
    triangles.indexCount = int(_drawIndices.size());
    // Each sprite has a single command object, so another draw overwrites the values of the
    // previous one.
    _trianglesCommand.init(_globalZOrder, _texture, getGLProgramState(), _blendFunc, triangles, transform,
                           flags);
    renderer->addCommand(&_trianglesCommand);
}

} // namespace cocos2d
