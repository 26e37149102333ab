/*
 * Maps string keys to textures and owns one reference to each, so a repeated request returns the
 * texture already made. Both ways in, by file path or by decoded image, look up the key first and
 * then go through cacheNewTexture, which uploads and stores. Returned pointers carry no reference
 * for the caller, who must retain a texture that has to outlive its cache entry. The removal
 * methods give back the cache's reference and drop the entry together.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/Macros.h"
#include "engine/textures/Image.h"

#include <cstdio>

namespace cocos2d {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& path, int maxSide)
{
    if (path.empty()) {
        return nullptr;
    }
    if (Texture2D* cached = getTextureForKey(path)) {
        return cached;
    }
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithImageFile(path, maxSide)) {
        texture = cacheNewTexture(image, path, nullptr);
    } else {
        // A failed load leaves no entry behind, so the next request for the path tries the file
        // again.
        CCLOGWARN("TextureCache: cannot load image \"%s\"", path.c_str());
    }
    // Reached on success and failure alike, to give up the reference from new.
    image->release();
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    return addImage(image, key, nullptr);
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key, PixelUnpackSource* source)
{
    // The lookup comes before the argument checks, so a cached key succeeds even with a null
    // image. A different image under a cached key is ignored; remove the key first to replace its
    // texture.
    if (Texture2D* cached = getTextureForKey(key)) {
        return cached;
    }
    if (!image || key.empty()) {
        return nullptr;
    }
    return cacheNewTexture(image, key, source);
}

// Callers must have found the key absent: the assignment into the map would overwrite an existing
// pointer without releasing it.
Texture2D* TextureCache::cacheNewTexture(Image* image, const std::string& key, PixelUnpackSource* source)
{
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image, Texture2D::PixelFormat::AUTO, source)) {
        texture->release();
        return nullptr;
    }
    // The reference from new passes to the map, which is why there is no retain here.
    _textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

const std::string& TextureCache::getTextureFilePath(Texture2D* texture) const
{
    // Static, so that the reference returned for an unknown texture stays valid.
    static const std::string none;
    // A linear search, as the map is ordered by neither texture nor key. The key reference
    // survives later insertions because unordered_map does not move its elements when it rehashes.
    for (const auto& entry : _textures) {
        if (entry.second == texture) {
            return entry.first;
        }
    }
    return none;
}

void TextureCache::removeTexture(Texture2D* texture)
{
    if (!texture) {
        return;
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    auto it = _textures.find(key);
    if (it != _textures.end()) {
        it->second->release();
        _textures.erase(it);
    }
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference; a texture that a sprite also retains has at
        // least 2 and stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures()
{
    // Textures retained elsewhere live on after this, but the cache no longer knows them, so
    // asking for the same key makes a second texture.
    for (auto& entry : _textures) {
        entry.second->release();
    }
    _textures.clear();
}

std::string TextureCache::getCachedTextureInfo() const
{
    std::string info;
    size_t totalBytes = 0;
    char line[512];
    for (const auto& entry : _textures) {
        const Texture2D* t = entry.second;
        // The cast widens the product to size_t: 256 x 256 at 32 bits per pixel is 262144 bytes,
        // shown as 256 KB.
        const size_t bytes =
            size_t(t->getPixelsWide()) * t->getPixelsHigh() * t->getBitsPerPixelForFormat() / 8;
        // Sums bytes rather than rounded KB: two textures of 512 bytes each show 0 KB but add 1 KB
        // to the total.
        totalBytes += bytes;
        // snprintf cuts a line at 511 characters, so a very long key loses the end of its line.
        std::snprintf(line, sizeof(line), "\"%s\" rc=%u id=%u %d x %d @ %u bpp => %zu KB\n",
                      entry.first.c_str(), t->getReferenceCount(), t->getName(), t->getPixelsWide(),
                      t->getPixelsHigh(), t->getBitsPerPixelForFormat(), bytes / 1024);
        info += line;
    }
    std::snprintf(line, sizeof(line), "TextureCache: %zu textures, %zu KB\n", _textures.size(),
                  totalBytes / 1024);
    info += line;
    return info;
}

} // namespace cocos2d
