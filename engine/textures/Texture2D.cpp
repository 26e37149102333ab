/*
 * Turns pixels in client memory or in a bound pixel buffer into an OpenGL texture and keeps the
 * size, format and filter state that goes with its name. An image first has its target format
 * settled and its pixels converted if that format differs from its own; the image, raw-data and
 * mipmap entry points then meet in upload(), which checks, creates and fills the GL texture.
 * upload() also resets the filters, flags and content size, so a caller that wants other values
 * sets them after it. The default format for AUTO is shared by the whole process. Code that
 * touches the texture name needs the GL context current on its thread.
 */
#include "engine/textures/Texture2D.h"

#include "engine/base/Macros.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/textures/Image.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace cocos2d {

namespace {

// Atomic, so a thread that reads the default while another sets it gets one whole value or the
// other.
std::atomic<Texture2D::PixelFormat> s_defaultAlphaPixelFormat{Texture2D::PixelFormat::RGBA8888};

struct GLFormat {
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};

// Maps a pixel format to the three values glTexImage2D takes. Returns false and leaves `out`
// untouched for formats without an entry, such as the compressed ones, AUTO and NONE. A format
// added here also needs its size in getBitsPerPixelForFormat, which sets the unpack alignment and
// the size of converted pixels.
bool glFormatFor(Texture2D::PixelFormat format, GLFormat* out)
{
    using PF = Texture2D::PixelFormat;
    switch (format) {
    case PF::RGBA8888:
        *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
        return true;
    case PF::BGRA8888:
        *out = {GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case PF::RGB888:
        *out = {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
        return true;
    case PF::RGB565:
        *out = {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    case PF::RGBA4444:
        *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
        return true;
    case PF::RGB5A1:
        *out = {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
        return true;
    case PF::A8:
        *out = {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    case PF::I8:
        *out = {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE};
        return true;
    case PF::AI88:
        *out = {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
        return true;
    default:
        return false;
    }
}

// Converts 8-bit RGB or RGBA pixels to `target`. Grey formats take the luminance of the colour.
std::vector<unsigned char> convertPixels(const unsigned char* src, size_t pixelCount, bool srcAlpha,
                                         Texture2D::PixelFormat target)
{
    using PF = Texture2D::PixelFormat;
    // Whole bytes per pixel: each format with a case below takes 8, 16, 24 or 32 bits.
    const unsigned bpp = Texture2D::getBitsPerPixelForFormat(target) / 8;
    std::vector<unsigned char> out(pixelCount * bpp);
    const int stride = srcAlpha ? 4 : 3;
    for (size_t i = 0; i < pixelCount; ++i) {
        const unsigned char* p = src + i * stride;
        const unsigned r = p[0];
        const unsigned g = p[1];
        const unsigned b = p[2];
        // A source without alpha counts as fully opaque, so converting RGB to A8 gives 255
        // everywhere.
        const unsigned a = srcAlpha ? p[3] : 255;
        unsigned char* d = out.data() + i * bpp;
        switch (target) {
        case PF::RGBA8888:
            d[0] = r;
            d[1] = g;
            d[2] = b;
            d[3] = a;
            break;
        case PF::RGB888:
            d[0] = r;
            d[1] = g;
            d[2] = b;
            break;
        case PF::RGB565: {
            // Keeps the top 5, 6 and 5 bits, red highest: (255, 128, 0) becomes 31, 32, 0, packed
            // as 0xFC00.
            const uint16_t v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            // GL reads packed 16-bit types in the machine's own byte order, which copying the
            // whole value preserves. memcpy also avoids writing a uint16_t through a byte pointer.
            std::memcpy(d, &v, 2);
            break;
        }
        case PF::RGBA4444: {
            // Keeps the top four bits of each channel: (255, 128, 0, 255) becomes 0xF80F.
            const uint16_t v = uint16_t(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
            std::memcpy(d, &v, 2);
            break;
        }
        case PF::RGB5A1: {
            // Alpha shrinks to its top bit, so 127 turns transparent and 128 opaque.
            const uint16_t v = uint16_t(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7));
            std::memcpy(d, &v, 2);
            break;
        }
        case PF::A8:
            d[0] = a;
            break;
        case PF::I8:
            // The weights add up to 1000 and the 500 rounds to the nearest value: white stays 255,
            // and pure red gives 76745 / 1000 = 76.
            d[0] = static_cast<unsigned char>((r * 299 + g * 587 + b * 114 + 500) / 1000);
            break;
        case PF::AI88:
            d[0] = static_cast<unsigned char>((r * 299 + g * 587 + b * 114 + 500) / 1000);
            d[1] = a;
            break;
        // BGRA8888 has no case here; initWithImage replaces it before calling.
        default:
            break;
        }
    }
    return out;
}

// Points per pixel come from the director; a texture made before there is one counts 1:1.
float textureContentScaleFactor()
{
    Director* director = Director::peekInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    // getContentSize divides by this, so a scale of zero or less is replaced by 1.
    return scale > 0.0f ? scale : 1.0f;
}

// Picks the largest alignment GL accepts that divides the row length, because GL assumes each row
// is padded to that alignment while these rows are packed tightly. Three RGB888 pixels make 9
// bytes and need 1; with GL's default of 4 the second row would be read from byte 12. Five
// RGBA8888 pixels make 20 bytes and get 4.
GLint unpackAlignmentFor(int width, unsigned bitsPerPixel)
{
    const unsigned rowBytes = unsigned(width) * bitsPerPixel / 8;
    if (rowBytes % 8 == 0) {
        return 8;
    }
    if (rowBytes % 4 == 0) {
        return 4;
    }
    if (rowBytes % 2 == 0) {
        return 2;
    }
    return 1;
}

} // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D()
{
    releaseGLTexture();
}

// Can be called repeatedly, since the name is zeroed after deletion. The size, format and content
// size fields keep their last values.
void Texture2D::releaseGLTexture()
{
    if (_name) {
        GL::deleteTexture(_name);
        _name = 0;
    }
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format)
{
    s_defaultAlphaPixelFormat.store(format);
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat.load();
}

// Returns 0 for formats that have no uncompressed layout here.
unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGBA8888:
    case PixelFormat::BGRA8888:
        return 32;
    case PixelFormat::RGB888:
        return 24;
    case PixelFormat::RGB565:
    case PixelFormat::RGBA4444:
    case PixelFormat::RGB5A1:
    case PixelFormat::AI88:
        return 16;
    case PixelFormat::A8:
    case PixelFormat::I8:
        return 8;
    default:
        return 0;
    }
}

const char* Texture2D::getStringForFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGBA8888:
        return "RGBA8888";
    case PixelFormat::BGRA8888:
        return "BGRA8888";
    case PixelFormat::RGB888:
        return "RGB888";
    case PixelFormat::RGB565:
        return "RGB565";
    case PixelFormat::RGBA4444:
        return "RGBA4444";
    case PixelFormat::RGB5A1:
        return "RGB5A1";
    case PixelFormat::AI88:
        return "AI88";
    case PixelFormat::A8:
        return "A8";
    case PixelFormat::I8:
        return "I8";
    default:
        return "unknown";
    }
}

// Converts pixels to points: 200 pixels at a scale factor of 2 give 100. The division happens on
// each call, so a changed scale factor takes effect at once.
Size Texture2D::getContentSize() const
{
    const float scale = textureContentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& contentSize)
{
    MipmapInfo mipmap;
    // The const is cast away only to fit MipmapInfo; upload() just reads the pixels.
    mipmap.address = static_cast<unsigned char*>(const_cast<void*>(data));
    mipmap.len = static_cast<int>(dataLen);
    if (!initWithMipmaps(&mipmap, 1, pixelFormat, pixelsWide, pixelsHigh)) {
        return false;
    }
    // Set after the upload, which has just stored the full pixel size. This lets a 60 x 40 picture
    // in a 64 x 64 texture report its own size.
    _contentSize = contentSize;
    return true;
}

bool Texture2D::initWithMipmaps(MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh)
{
    return upload(mipmaps, mipmapsNum, pixelFormat, pixelsWide, pixelsHigh, nullptr);
}

// Creates the GL texture and fills its levels from `mipmaps`, or from the buffer of `source` when
// that is given. glTexImage2D reads as many bytes as size and format imply, so each level must
// hold its full rows; `len` only advances the buffer offset. Without a source, a null address
// makes GL reserve storage with undefined contents.
bool Texture2D::upload(MipmapInfo* mipmaps, int mipmapsNum, PixelFormat pixelFormat, int pixelsWide,
                       int pixelsHigh, PixelUnpackSource* source)
{
    GLFormat glFormat;
    if (mipmapsNum <= 0 || pixelsWide <= 0 || pixelsHigh <= 0 || !glFormatFor(pixelFormat, &glFormat)) {
        CCLOGWARN("Texture2D: unsupported pixel format or size");
        return false;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A limit still at 0 means the query gave no answer, and the check is skipped.
    if (maxSize > 0 && (pixelsWide > maxSize || pixelsHigh > maxSize)) {
        CCLOGWARN("Texture2D: %d x %d exceeds the maximum texture size %d", pixelsWide, pixelsHigh, maxSize);
        return false;
    }

    // The refusals above leave an existing texture usable. From here on the old one is gone, and a
    // failure leaves the object without a GL name.
    releaseGLTexture();
    const unsigned bpp = getBitsPerPixelForFormat(pixelFormat);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentFor(pixelsWide, bpp));
    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);
    // GL's default minifying filter expects mipmaps, and a texture with a single level would be
    // incomplete under it, so the filter is always set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmapsNum > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // Drain stale errors so that a failed upload can be told apart.
    while (glGetError() != GL_NO_ERROR) {
    }
    bool fromBuffer = false;
    if (source) {
        if (!source->beginUpload()) {
            // The name was already generated, so it has to be given back here.
            releaseGLTexture();
            return false;
        }
        fromBuffer = true;
    }
    int width = pixelsWide;
    int height = pixelsHigh;
    size_t offset = 0;
    for (int level = 0; level < mipmapsNum; ++level) {
        // While a pixel-unpack buffer is bound, GL takes the pointer argument as a byte offset
        // into it, hence the cast. Levels lie one after another in the buffer.
        const void* pixels = fromBuffer ? reinterpret_cast<const void*>(offset) : mipmaps[level].address;
        glTexImage2D(GL_TEXTURE_2D, level, GLint(glFormat.internalFormat), width, height, 0, glFormat.format,
                     glFormat.type, pixels);
        offset += size_t(mipmaps[level].len);
        // Each side halves per level but stops at 1, as GL requires: 8 x 2 is followed by 4 x 1
        // and then 2 x 1.
        width = std::max(width >> 1, 1);
        height = std::max(height >> 1, 1);
    }
    if (fromBuffer) {
        // Runs before the error check, so the buffer is handed back even when the upload failed.
        source->endUpload();
    }
    if (glGetError() != GL_NO_ERROR) {
        CCLOGWARN("Texture2D: texture upload failed");
        releaseGLTexture();
        return false;
    }

    _contentSize = Size(float(pixelsWide), float(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = pixelFormat;
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Raw pixels carry no word on premultiplication; initWithImage sets the flag from its image
    // afterwards, and other callers use setPremultipliedAlpha.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = mipmapsNum > 1;
    _antialiasEnabled = true;
    return true;
}

bool Texture2D::initWithImage(Image* image)
{
    return initWithImage(image, PixelFormat::AUTO, nullptr);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format)
{
    return initWithImage(image, format, nullptr);
}

// Settles the target format, converts if needed and uploads a single level. `source` must already
// hold the image's pixels, as they are not copied into it here.
bool Texture2D::initWithImage(Image* image, PixelFormat format, PixelUnpackSource* source)
{
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) {
        CCLOGWARN("Texture2D: no image data");
        return false;
    }
    const PixelFormat imageFormat = image->getRenderFormat();
    const bool imageAlpha = imageFormat == PixelFormat::RGBA8888;
    PixelFormat target = format;
    // AUTO takes the default for images with alpha. Opaque images only borrow its depth: a 24- or
    // 32-bit default, or AUTO itself, gives RGB888, and any other, such as RGBA4444, gives RGB565.
    if (target == PixelFormat::AUTO) {
        const PixelFormat def = getDefaultAlphaPixelFormat();
        if (imageAlpha) {
            target = def == PixelFormat::AUTO ? PixelFormat::RGBA8888 : def;
        } else if (def == PixelFormat::RGBA8888 || def == PixelFormat::RGB888 || def == PixelFormat::AUTO ||
                   def == PixelFormat::BGRA8888) {
            target = PixelFormat::RGB888;
        } else {
            target = PixelFormat::RGB565;
        }
    }
    GLFormat unused;
    // Formats that cannot be uploaded, and BGRA8888, which convertPixels does not produce, fall
    // back to the image's own channels.
    if (!glFormatFor(target, &unused) || target == PixelFormat::BGRA8888) {
        target = imageAlpha ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
    }

    const int width = image->getWidth();
    const int height = image->getHeight();
    bool ok = false;
    if (target == imageFormat) {
        MipmapInfo mipmap;
        mipmap.address = image->getData();
        mipmap.len = static_cast<int>(image->getDataLen());
        // An image larger than the buffer goes up from client memory instead of failing.
        const bool useBuffer = source && size_t(image->getDataLen()) <= source->getUploadCapacity();
        ok = upload(&mipmap, 1, target, width, height, useBuffer ? source : nullptr);
    } else {
        std::vector<unsigned char> converted =
            convertPixels(image->getData(), size_t(width) * height, imageAlpha, target);
        MipmapInfo mipmap;
        mipmap.address = converted.data();
        mipmap.len = static_cast<int>(converted.size());
        // The buffer holds the unconverted pixels, so `source` is passed over. `converted` need
        // only live until this call returns, because GL copies client memory during glTexImage2D.
        ok = upload(&mipmap, 1, target, width, height, nullptr);
    }
    if (!ok) {
        return false;
    }
    // Has to follow upload(), which clears the flag. Conversion does not multiply or divide by
    // alpha, so the image's state still holds.
    _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    return true;
}

void Texture2D::setTexParameters(const TexParams& texParams)
{
    if (!_name) {
        return;
    }
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(texParams.wrapT));
    // Only the magnifying filter decides whether the texture counts as anti-aliased.
    _antialiasEnabled = texParams.magFilter != GL_NEAREST;
}

// Records the flag even without a GL name, but a later upload() goes back to linear filtering, so
// filter choices belong after the upload.
void Texture2D::setAntiAliasTexParameters()
{
    _antialiasEnabled = true;
    if (!_name) {
        return;
    }
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Nearest filtering within a level and, with mipmaps, from the single nearest level. As in
// setAntiAliasTexParameters, the next upload undoes it.
void Texture2D::setAliasTexParameters()
{
    _antialiasEnabled = false;
    if (!_name) {
        return;
    }
    GL::bindTexture2D(_name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Builds the smaller levels from level 0 but leaves the minifying filter alone. Calling
// setAntiAliasTexParameters or setAliasTexParameters afterwards selects a filter that uses them.
void Texture2D::generateMipmap()
{
    if (!_name) {
        return;
    }
    GL::bindTexture2D(_name);
    glGenerateMipmap(GL_TEXTURE_2D);
    _hasMipmaps = true;
}

// The frame is only a map key and no reference is taken on it, so its entry stays until
// removeSpriteFrameCapInset is called. Adding the same frame again replaces its insets.
void Texture2D::addSpriteFrameCapInset(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (spriteFrame) {
        _ninePatchInsets[spriteFrame] = capInsets;
    }
}

// The reference points into the map when the frame is known, so it must not be used after that
// frame's entry is removed.
const Rect& Texture2D::getSpriteFrameCapInset(SpriteFrame* spriteFrame) const
{
    auto it = _ninePatchInsets.find(spriteFrame);
    return it == _ninePatchInsets.end() ? Rect::ZERO : it->second;
}

void Texture2D::removeSpriteFrameCapInset(SpriteFrame* spriteFrame)
{
    _ninePatchInsets.erase(spriteFrame);
}

// Returns four bytes per pixel whatever the texture's own format: 64 x 64 gives 16384 bytes. The
// result is empty before a first upload, and zero-filled at the last size once the name has been
// released.
std::vector<unsigned char> Texture2D::readPixels() const
{
    std::vector<unsigned char> pixels(size_t(_pixelsWide) * size_t(_pixelsHigh) * 4);
    if (pixels.empty() || _name == 0) {
        return pixels;
    }
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The bind above bypassed GL::bindTexture2D, so the state cache is told that its record for
    // unit 0 no longer holds.
    GL::invalidateTexture2DN(0);
    return pixels;
}

} // namespace cocos2d
