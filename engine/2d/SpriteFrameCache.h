// Sprite frames by name, filled from property-list sprite sheets (formats 0 to 3, with aliases)
// or frame by frame. The shared cache is created on first use; the framework's bitmap fonts keep
// caches of their own, so the class can be instantiated and subclassed. Not thread-safe: callers
// that fill a cache from a worker lock around it.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace cocos2d {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    SpriteFrameCache();
    virtual ~SpriteFrameCache();
    virtual bool init() { return true; }

    // Reads the sheet through the FileDelegate; its texture is the one named in its metadata,
    // else the plist path with ".png" in place of ".plist".
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Adds or replaces the frame under `frameName`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);
    // The frame of a name or alias; logs a warning and gives null when there is none.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // The same without the warning.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    // Whether a frame (not an alias) has that name; quiet.
    bool hasSpriteFrame(const std::string& name) const { return _spriteFrames.count(name) != 0; }
    bool hasAlias(const std::string& name) const { return _aliases.count(name) != 0; }

    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromFileContent(const std::string& plistContent);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    size_t getSpriteFrameCount() const { return _spriteFrames.size(); }
    // The textures that at least one frame shows.
    std::unordered_set<Texture2D*> getFrameTextures() const;

protected:
    void removeSpriteFramesFromDictionary(const ValueMap& dictionary);

    std::unordered_map<std::string, SpriteFrame*> _spriteFrames;
    std::unordered_map<std::string, std::string> _aliases;
    std::unordered_set<std::string> _loadedFileNames;
};

} // namespace cocos2d
