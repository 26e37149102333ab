// A GL texture made from pixels in client memory or from a pixel-unpack buffer: its pixel
// format, size in pixels and points, filtering, and the nine-patch insets of sprite frames that
// use it. Textures are created and destroyed on the main thread (they own a GL name).
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

#include <GL/glew.h>

#include <sys/types.h>

#include <unordered_map>
#include <vector>

namespace cocos2d {

class Image;
class SpriteFrame;
class GLProgram;

// A source of pixels already in a GL buffer object (the loading scenes' mapped pixel buffer).
// The texture upload calls beginUpload, reads every mipmap level from offset 0 of the bound
// GL_PIXEL_UNPACK_BUFFER, and then calls endUpload.
class PixelUnpackSource {
public:
    virtual ~PixelUnpackSource() = default;
    // Binds the buffer as GL_PIXEL_UNPACK_BUFFER and unmaps it; false when that fails.
    virtual bool beginUpload() = 0;
    // Maps the buffer again write-only (refreshing its pointer) and unbinds it.
    virtual void endUpload() = 0;
    // Bytes the buffer holds; images larger than this are uploaded from client memory.
    virtual size_t getUploadCapacity() const = 0;
};

struct MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

class Texture2D : public Ref {
public:
    enum class PixelFormat {
        AUTO,
        BGRA8888,
        RGBA8888,
        RGB888,
        RGB565,
        A8,
        I8,
        AI88,
        RGBA4444,
        RGB5A1,
        PVRTC4,
        PVRTC4A,
        PVRTC2,
        PVRTC2A,
        ETC,
        S3TC_DXT1,
        S3TC_DXT3,
        S3TC_DXT5,
        ATC_RGB,
        ATC_EXPLICIT_ALPHA,
        ATC_INTERPOLATED_ALPHA,
        DEFAULT = AUTO,
        NONE = -1
    };

    struct TexParams {
        GLuint minFilter;
        GLuint magFilter;
        GLuint wrapS;
        GLuint wrapT;
    };

    Texture2D();
    ~Texture2D() override;

    // The format that AUTO resolves to for images with alpha (RGBA8888 at start).
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    static unsigned int getBitsPerPixelForFormat(PixelFormat format);
    static const char* getStringForFormat(PixelFormat format);

    // Uploads `data` (already in `pixelFormat`, rows bottom-up as GL reads them).
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                      int pixelsHigh, const Size& contentSize);
    bool initWithMipmaps(MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                         int pixelsHigh);
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // Uploads from `source` instead of the image's memory when the image needs no conversion to
    // `format` and fits the buffer; otherwise from the image's memory.
    bool initWithImage(Image* image, PixelFormat format, PixelUnpackSource* source);

    void setTexParameters(const TexParams& texParams);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    // True while the texture filters linearly (anti-aliased).
    bool isAntialiased() const { return _antialiasEnabled; }
    void generateMipmap();
    bool hasMipmaps() const { return _hasMipmaps; }
    // The texture's pixels as RGBA bytes, rows in the order they were uploaded (the image's top
    // row first), read back from the GL.
    std::vector<unsigned char> readPixels() const;

    PixelFormat getPixelFormat() const { return _pixelFormat; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    GLfloat getMaxS() const { return _maxS; }
    GLfloat getMaxT() const { return _maxT; }
    void setMaxS(GLfloat maxS) { _maxS = maxS; }
    void setMaxT(GLfloat maxT) { _maxT = maxT; }
    Size getContentSize() const;
    const Size& getContentSizeInPixels() const { return _contentSize; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    void setPremultipliedAlpha(bool premultiplied) { _hasPremultipliedAlpha = premultiplied; }
    unsigned int getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(_pixelFormat); }
    const char* getStringForFormat() const { return getStringForFormat(_pixelFormat); }

    // Nine-patch insets of the sprite frames of this texture, in points of the frame.
    void addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets);
    bool isContain9PatchInfo() const { return !_ninePatchInsets.empty(); }
    // Rect::ZERO when the frame has no nine-patch information.
    const Rect& getSpriteFrameCapInset(SpriteFrame* spriteFrame) const;
    void removeSpriteFrameCapInset(SpriteFrame* spriteFrame);

    // Releases the GL name; the texture is empty afterwards.
    void releaseGLTexture();

private:
    bool upload(MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                PixelUnpackSource* source);

    PixelFormat _pixelFormat = PixelFormat::NONE;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    GLuint _name = 0;
    GLfloat _maxS = 0.0f;
    GLfloat _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    bool _antialiasEnabled = true;
    std::unordered_map<SpriteFrame*, Rect> _ninePatchInsets;
};

} // namespace cocos2d
