// The director's cache of textures by key (the file path the platform layer gives, or any key a
// caller chooses for an image it decoded itself). A cached texture is retained by the cache; it
// stays until removed or until removeUnusedTextures finds no other holder.
#pragma once

#include "engine/base/Ref.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

#include <string>
#include <unordered_map>

namespace cocos2d {

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;

    // The cached texture of `path`, else the file read whole through the FileDelegate, decoded
    // and uploaded in the default pixel format; null when any step fails, also for a picture
    // whose side is longer than `maxSide` (see Image::initWithImageData).
    Texture2D* addImage(const std::string& path, int maxSide = Image::DefaultMaxSide);
    // The texture cached under `key`, else one made from `image` and cached under `key`.
    Texture2D* addImage(Image* image, const std::string& key);
    // As above; when `source` is given the pixels are read from that bound pixel-unpack buffer
    // instead of the image's memory (see Texture2D::initWithImage).
    Texture2D* addImage(Image* image, const std::string& key, PixelUnpackSource* source);

    Texture2D* getTextureForKey(const std::string& key) const;
    // The key a texture is cached under, or empty; valid until the texture leaves the cache. A
    // reference, since pickers ask for it every frame.
    const std::string& getTextureFilePath(Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture only the cache holds (reference count 1).
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }
    std::string getCachedTextureInfo() const;

private:
    Texture2D* cacheNewTexture(Image* image, const std::string& key, PixelUnpackSource* source);

    std::unordered_map<std::string, Texture2D*> _textures;
};

} // namespace cocos2d
