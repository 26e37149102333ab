// An offscreen target: nodes visited between begin and end draw into a texture instead of the
// window. Its sprite (flipped vertically, as GL textures are stored bottom-up) shows the result,
// and newImage reads it back, e.g. for the save thumbnail.
#pragma once

#include "engine/2d/Sprite.h"
#include "engine/core/Node.h"
#include "engine/renderer/CustomCommand.h"
#include "engine/renderer/GroupCommand.h"
#include "engine/textures/Texture2D.h"

#include <GL/glew.h>

namespace cocos2d {

class Image;

class RenderTexture : public Node {
public:
    // `depthStencilFormat` 0 for none, or GL_DEPTH24_STENCIL8.
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat);
    static RenderTexture* create(int w, int h, Texture2D::PixelFormat format);
    static RenderTexture* create(int w, int h);

    // Sizes in points; the texture holds them times the content scale factor in pixels.
    bool initWithWidthAndHeight(int w, int h, Texture2D::PixelFormat format, GLuint depthStencilFormat = 0);

    // Everything added to the renderer until end() draws into the texture.
    virtual void begin();
    virtual void beginWithClear(float r, float g, float b, float a);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue);
    virtual void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    virtual void end();
    // Clears now (queued like a draw).
    void clear(float r, float g, float b, float a);

    // Reads the texture back, rows top first (as drawn on screen); the caller owns the result.
    Image* newImage(bool flipImage = true);
    // Writes a PNG or JPEG through Image::saveToFile.
    bool saveToFile(const std::string& fileName, bool isRGBA = true);

    Sprite* getSprite() const { return _sprite; }
    void setSprite(Sprite* sprite);
    // With the matrix kept, begin() keeps the director's projection and only moves the viewport
    // (see setVirtualViewport).
    void setKeepMatrix(bool keepMatrix) { _keepMatrix = keepMatrix; }
    bool isKeepMatrix() const { return _keepMatrix; }
    // The texture stands for `rtBegin` (its lower-left corner in window points) of a window area
    // `fullRect` drawn into a viewport of `fullViewport` pixels.
    void setVirtualViewport(const Vec2& rtBegin, const Rect& fullRect, const Rect& fullViewport);
    void setClearColor(const Color4F& clearColor) { _clearColor = clearColor; }
    const Color4F& getClearColor() const { return _clearColor; }
    GLuint getFramebuffer() const { return _FBO; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;

    void onBegin();
    void onEnd();
    void onClear();

    GLuint _FBO = 0;
    GLuint _depthRenderBuffer = 0;
    GLint _oldFBO = 0;
    GLint _oldViewport[4] = {0, 0, 0, 0};
    GLuint _depthStencilFormat = 0;
    Texture2D* _texture = nullptr;
    Sprite* _sprite = nullptr;
    Texture2D::PixelFormat _pixelFormat = Texture2D::PixelFormat::RGBA8888;
    Color4F _clearColor;
    float _clearDepth = 1.0f;
    int _clearStencil = 0;
    GLbitfield _clearFlags = 0;
    bool _keepMatrix = false;
    bool _hasVirtualViewport = false;
    Rect _rtTextureRect;
    Rect _fullRect;
    Rect _fullviewPort;
    Mat4 _oldProjection;

    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _clearCommand;
    CustomCommand _endCommand;
};

} // namespace cocos2d
