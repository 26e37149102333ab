/*
 * Renders queued drawing into a texture through a framebuffer object and shows the result with a
 * sprite. begin() opens a command group, the drawing issued next lands in it, and end() closes it,
 * so the two calls must be paired. The GL work happens later, when the renderer runs the group:
 * onBegin saves the state and redirects output, onClear optionally clears, and onEnd restores what
 * onBegin saved. newImage() instead reads the pixels at once, so it sees just the passes that have
 * already run.
 */
#include "engine/2d/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/textures/Image.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace cocos2d {

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat)
{
    auto* rt = new RenderTexture();
    if (rt->initWithWidthAndHeight(w, h, format, depthStencilFormat)) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

RenderTexture* RenderTexture::create(int w, int h, Texture2D::PixelFormat format)
{
    return create(w, h, format, 0);
}

// A depth-stencil format of 0 creates no renderbuffer, so later clears touch colour alone.
RenderTexture* RenderTexture::create(int w, int h)
{
    return create(w, h, Texture2D::PixelFormat::RGBA8888, 0);
}

// Also runs after a failed init, hence the tests: a GL object may not have been created yet.
RenderTexture::~RenderTexture()
{
    CC_SAFE_RELEASE(_sprite);
    CC_SAFE_RELEASE(_texture);
    if (_FBO) {
        glDeleteFramebuffers(1, &_FBO);
    }
    if (_depthRenderBuffer) {
        glDeleteRenderbuffers(1, &_depthRenderBuffer);
    }
}

bool RenderTexture::initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format,
                                           GLuint depthStencilFormat)
{
    if (!Node::init() || w <= 0 || h <= 0) {
        return false;
    }
    if (format != Texture2D::PixelFormat::RGBA8888 && format != Texture2D::PixelFormat::RGB888 &&
        format != Texture2D::PixelFormat::RGBA4444 && format != Texture2D::PixelFormat::RGB565) {
        CCLOGWARN("RenderTexture: unsupported pixel format %s", Texture2D::getStringForFormat(format));
        return false;
    }
    // w and h are in points and the texture is in pixels: 100 x 50 at a scale factor of 2 gives
    // 200 x 100. The node's content size stays in points.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const int pixelsW = int(std::lround(w * scale));
    const int pixelsH = int(std::lround(h * scale));
    _pixelFormat = format;
    _depthStencilFormat = depthStencilFormat;

    // Remembered so that the binding can be put back below; the default framebuffer is not number
    // 0 on every platform.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    // 200 x 100 pixels at 32 bits take 80000 bytes, at 16 bits 40000. Zero-filled data gives the
    // texture defined contents before the first pass.
    const size_t bytes = size_t(pixelsW) * pixelsH * Texture2D::getBitsPerPixelForFormat(format) / 8;
    std::vector<unsigned char> zeros(bytes, 0);
    _texture = new Texture2D();
    if (!_texture->initWithData(zeros.data(), ssize_t(bytes), format, pixelsW, pixelsH,
                                Size(float(pixelsW), float(pixelsH)))) {
        CC_SAFE_RELEASE_NULL(_texture);
        return false;
    }
    glGenFramebuffers(1, &_FBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &_depthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, pixelsW, pixelsH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthRenderBuffer);
        // A packed format holds both depth and stencil, so the same renderbuffer is attached a
        // second time. Other formats provide depth alone.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8 || depthStencilFormat == GL_DEPTH_STENCIL) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      _depthRenderBuffer);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // The check applies to the bound framebuffer, so it has to precede the rebind. Rebinding
    // before the test means the failure path restores the old binding too; the objects made so far
    // are left to the destructor.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLOGWARN("RenderTexture: framebuffer incomplete (0x%x)", status);
        return false;
    }
    _texture->setAntiAliasTexParameters();
    // What is drawn into the texture blends like premultiplied colour.
    _texture->setPremultipliedAlpha(true);

    _sprite = Sprite::createWithTexture(_texture);
    // The factory's result is autoreleased; this reference keeps it until setSprite() or the
    // destructor releases it.
    _sprite->retain();
    // GL stores the bottom row first, so without the flip the picture would appear upside down.
    _sprite->setFlippedY(true);
    _sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    // Premultiplied blending does not scale the source by alpha, so a fade must scale the colour
    // as well as the opacity.
    _sprite->setOpacityModifyRGB(true);
    // Not a child and no parent: visit() draws it in this node's space, and users may move it
    // into a tree of their own (remove from its parent, then addChild).
    setContentSize(Size(float(w), float(h)));
    return true;
}

// Retaining before releasing keeps the object alive when the same sprite is passed again. Null is
// allowed and makes visit() draw nothing. The flip and blend settings from init are not applied to
// a new sprite.
void RenderTexture::setSprite(Sprite* sprite)
{
    CC_SAFE_RETAIN(sprite);
    CC_SAFE_RELEASE(_sprite);
    _sprite = sprite;
}

void RenderTexture::setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport)
{
    _rtTextureRect.origin = rtBegin;
    _fullRect = fullRect;
    _fullviewPort = fullViewport;
    _hasVirtualViewport = true;
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    // Must run before the sprite is visited, as it brings _modelViewTransform up to date.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_sprite) {
        _sprite->visit(renderer, _modelViewTransform, flags);
    }
}

void RenderTexture::begin()
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    // The order matters: the group joins the current queue first, then pushGroup sends later
    // commands into the group's own queue. The begin command therefore ends up inside the group,
    // ahead of the content.
    _groupCommand.init(_globalZOrder);
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());

    _beginCommand.init(_globalZOrder);
    _beginCommand.func = [this]() { onBegin(); };
    renderer->addCommand(&_beginCommand);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a, 1.0f, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    beginWithClear(r, g, b, a, depthValue, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    // Comes first so that the clear lands inside the group, after onBegin has bound the
    // framebuffer. The values below are stored and read when onClear runs.
    begin();
    _clearColor = Color4F(r, g, b, a);
    _clearDepth = depthValue;
    _clearStencil = stencilValue;
    _clearFlags = GL_COLOR_BUFFER_BIT;
    if (_depthRenderBuffer) {
        // The stencil bit is set even for a depth-only format; GL ignores a clear of a buffer that
        // is not attached.
        _clearFlags |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    _clearCommand.init(_globalZOrder);
    _clearCommand.func = [this]() { onClear(); };
    Director::getInstance()->getRenderer()->addCommand(&_clearCommand);
}

// An empty pass: the texture changes when the renderer runs the group, not on return.
void RenderTexture::clear(float r, float g, float b, float a)
{
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::end()
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    _endCommand.init(_globalZOrder);
    _endCommand.func = [this]() { onEnd(); };
    // Added before popGroup so that the restore runs as part of the group; after the pop it would
    // go to the outer queue.
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
}

void RenderTexture::onBegin()
{
    Director* director = Director::getInstance();
    _oldProjection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    const float scale = director->getContentScaleFactor();
    const Size texSize = _texture->getContentSizeInPixels();
    // The projection spans the texture in points from its bottom left: 200 pixels at scale 2 cover
    // 100 units. With _keepMatrix the current projection stays in use.
    if (!_keepMatrix) {
        Mat4 ortho;
        Mat4::createOrthographicOffCenter(0.0f, texSize.width / scale, 0.0f, texSize.height / scale, -1024.0f,
                                          1024.0f, &ortho);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, ortho);
    }
    glGetIntegerv(GL_VIEWPORT, _oldViewport);
    // Read again for this pass, since the framebuffer bound now may differ from the one at init.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    // The size test also guards the divisions. With a full area 100 wide at origin 0, a viewport
    // 200 wide and a texture starting at 30, the ratio is 2 and x is -60, so point 30 falls on the
    // texture's left edge.
    if (_hasVirtualViewport && _fullRect.size.width > 0.0f && _fullRect.size.height > 0.0f) {
        // The texture shows part of a larger area: place that area's viewport relative to it.
        const float ratioW = _fullviewPort.size.width / _fullRect.size.width;
        const float ratioH = _fullviewPort.size.height / _fullRect.size.height;
        const float x = (_fullRect.origin.x - _rtTextureRect.origin.x) * ratioW;
        const float y = (_fullRect.origin.y - _rtTextureRect.origin.y) * ratioH;
        glViewport(GLint(std::lround(x)), GLint(std::lround(y)),
                   GLsizei(std::lround(_fullviewPort.size.width)),
                   GLsizei(std::lround(_fullviewPort.size.height)));
    } else {
        glViewport(0, 0, GLsizei(texSize.width), GLsizei(texSize.height));
    }
}

void RenderTexture::onClear()
{
    // The clear values and write masks are set for this clear only: the drawing after it (and the
    // frame around the texture) keeps its own.
    GLfloat oldColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
    GLboolean oldDepthMask = GL_TRUE;
    GLfloat oldDepth = 1.0f;
    GLint oldStencilMask = 0;
    GLint oldStencil = 0;
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        // glClear obeys the write masks, so depth writes left off by earlier drawing would keep
        // the old depth values.
        glDepthMask(GL_TRUE);
        glClearDepth(_clearDepth);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_WRITEMASK, &oldStencilMask);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        // Opens all 8 bits of the stencil buffer for the clear.
        glStencilMask(0xFF);
        glClearStencil(_clearStencil);
    }
    glClear(_clearFlags);
    glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if (_clearFlags & GL_DEPTH_BUFFER_BIT) {
        glDepthMask(oldDepthMask);
        glClearDepth(oldDepth);
    }
    if (_clearFlags & GL_STENCIL_BUFFER_BIT) {
        glStencilMask(GLuint(oldStencilMask));
        glClearStencil(oldStencil);
    }
}

// Undoes onBegin using the framebuffer, viewport and projection it saved, so it relies on that
// callback having run first.
void RenderTexture::onEnd()
{
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(_oldFBO));
    glViewport(_oldViewport[0], _oldViewport[1], _oldViewport[2], _oldViewport[3]);
    Director::getInstance()->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, _oldProjection);
}

// The caller owns the returned image and must release it. Null means there is no texture or
// framebuffer, or the image rejected the data.
Image* RenderTexture::newImage(bool flipImage)
{
    if (!_texture || !_FBO) {
        return nullptr;
    }
    const int width = _texture->getPixelsWide();
    const int height = _texture->getPixelsHigh();
    // Four bytes per pixel whatever the texture's format, because the read below asks for GL_RGBA
    // bytes.
    std::vector<unsigned char> pixels(size_t(width) * height * 4);
    GLint oldFBO = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFBO));

    std::vector<unsigned char> rows(pixels.size());
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        // glReadPixels returns the bottom row first. Flipping a height of 4 fills output row 0
        // from source row 3, which puts the top row first.
        const int source = flipImage ? height - 1 - y : y;
        std::memcpy(rows.data() + size_t(y) * rowBytes, pixels.data() + size_t(source) * rowBytes, rowBytes);
    }
    auto* image = new Image();
    if (!image->initWithRawData(rows.data(), ssize_t(rows.size()), width, height, 8, true)) {
        delete image;
        return nullptr;
    }
    return image;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA)
{
    // Flipped so that the file starts with the top row.
    Image* image = newImage(true);
    if (!image) {
        return false;
    }
    const bool saved = image->saveToFile(fileName, !isRGBA);
    // Drops the reference that newImage() handed over, whether or not the save succeeded.
    image->release();
    return saved;
}

} // namespace cocos2d
