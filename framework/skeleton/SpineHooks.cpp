/*
 * Connects the skeletal-animation layer to the engine: file bytes come from resource streams, page
 * images from the engine's texture cache, and engine pixel formats are translated to atlas ones.
 * The hooks keep no state of their own; results pass to the caller as a malloc'd block or to the
 * page as a retained texture. Failures are silent, giving a null result or a page left as it was.
 */
#include "framework/skeleton/SpineHooks.h"

#include "engine/core/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/sprites/SpriteSheet.h"
#include "platform/files/FilePath.h"

#include <cstdlib>
#include <cstring>

namespace spine {

char* spineReadFile(const char* path, int* length)
{
    if (!path) {
        return nullptr;
    }
    const qvutil::FilePath file(path, qvutil::Resources);
    qvutil::InputStreamHandle stream = file.openInputStream();
    if (!stream.isOpen()) {
        return nullptr;
    }
    qvutil::DataBuffer data = stream.readAll();
    char* result = nullptr;
    // An empty file yields null just like one that cannot be opened. The bytes are copied because
    // the stream's buffer is freed below on either outcome.
    if (data.data && data.size > 0) {
        result = static_cast<char*>(std::malloc(size_t(data.size)));
        if (result) {
            std::memcpy(result, data.data, size_t(data.size));
            if (length) {
                *length = int(data.size);
            }
        }
    }
    qvutil::freeBuffer(data);
    return result;
}

namespace {

GLuint glFilter(AtlasFilter filter)
{
    switch (filter) {
    case ATLAS_NEAREST:
        return GL_NEAREST;
    case ATLAS_LINEAR:
        return GL_LINEAR;
    case ATLAS_MIPMAP:
        return GL_LINEAR_MIPMAP_LINEAR;
    case ATLAS_MIPMAP_NEAREST_NEAREST:
        return GL_NEAREST_MIPMAP_NEAREST;
    case ATLAS_MIPMAP_LINEAR_NEAREST:
        return GL_LINEAR_MIPMAP_NEAREST;
    case ATLAS_MIPMAP_NEAREST_LINEAR:
        return GL_NEAREST_MIPMAP_LINEAR;
    case ATLAS_MIPMAP_LINEAR_LINEAR:
        return GL_LINEAR_MIPMAP_LINEAR;
    default:
        return GL_LINEAR;
    }
}

} // namespace

void spineCreatePageTexture(AtlasPage* page, const char* path)
{
    if (!page || !path) {
        return;
    }
    const qvutil::FilePath file(path, qvutil::Resources);
    if (!file.isValid()) {
        return;
    }
    cocos2d::Texture2D* texture =
        cocos2d::Director::getInstance()->getTextureCache()->addImage(qvutil::engineFileName(file));
    if (!texture) {
        return;
    }
    // The page's own reference is taken before its old texture is released below, so giving a page
    // the texture it already holds cannot drop the last reference in between.
    texture->retain();
    // Mipmap filters need mipmaps; the placeholder pages have none, so those fall back to linear.
    GLuint minFilter = glFilter(page->minFilter);
    if (!texture->hasMipmaps() && minFilter != GL_NEAREST && minFilter != GL_LINEAR) {
        minFilter = GL_LINEAR;
    }
    // Magnification accepts only nearest or linear, so a mipmap filter there becomes linear:
    // ATLAS_MIPMAP_NEAREST_NEAREST maps to GL_NEAREST_MIPMAP_NEAREST, which is not GL_NEAREST, and
    // ends as GL_LINEAR. A wrap value other than clamp-to-edge means repeat.
    cocos2d::Texture2D::TexParams params{
        minFilter, glFilter(page->magFilter) == GL_NEAREST ? GLuint(GL_NEAREST) : GLuint(GL_LINEAR),
        page->uWrap == ATLAS_CLAMP_TO_EDGE ? GLuint(GL_CLAMP_TO_EDGE) : GLuint(GL_REPEAT),
        page->vWrap == ATLAS_CLAMP_TO_EDGE ? GLuint(GL_CLAMP_TO_EDGE) : GLuint(GL_REPEAT)};
    texture->setTexParameters(params);
    if (page->texture) {
        page->texture->release();
    }
    page->texture = texture;
    page->width = texture->getPixelsWide();
    page->height = texture->getPixelsHigh();
}

// Formats without a case here come back as ATLAS_UNKNOWN_FORMAT.
AtlasFormat toAtlasFormat(cocos2d::Texture2D::PixelFormat format)
{
    using PF = cocos2d::Texture2D::PixelFormat;
    switch (format) {
    case PF::RGBA8888:
        return ATLAS_RGBA8888;
    case PF::RGB888:
        return ATLAS_RGB888;
    case PF::RGB565:
        return ATLAS_RGB565;
    case PF::A8:
        return ATLAS_ALPHA;
    case PF::I8:
        return ATLAS_INTENSITY;
    case PF::RGBA4444:
        return ATLAS_RGBA4444;
    default:
        return ATLAS_UNKNOWN_FORMAT;
    }
}

} // namespace spine
