/*
 * Turns sprite sheet plists into named sprite frames and finds them again by name or alias. A
 * plist's bytes are parsed into a ValueMap, from which addSpriteFramesWithDictionary builds one
 * frame per new entry, following the sheet's format number. The methods share three tables: the
 * frames, on each of which the cache holds one reference; the aliases, which map to frame names;
 * and the names of loaded plists, which make a repeated file load add nothing. Removal only gives
 * up the cache's reference, so a frame still retained elsewhere lives on.
 */
#include "engine/2d/SpriteFrameCache.h"

#include "engine/2d/SpriteFrame.h"
#include "engine/base/BoundedNumber.h"
#include "engine/base/Macros.h"
#include "engine/core/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/textures/FileDelegate.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "engine/xml/PlistReader.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace cocos2d {

namespace {

// Null until the first getInstance and again after destroyInstance.
SpriteFrameCache* s_sharedCache = nullptr;

float cacheContentScale()
{
    // Same fallback to 1 as for the frames themselves, so polygon and cap inset points agree with
    // the frame's own points.
    Director* director = Director::peekInstance();
    const float scale = director ? director->getContentScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// Coordinates, sizes and vertex indices of a sheet lie within this; a number beyond it (or not
// finite) reads as 0, so that the conversions to int below are always defined.
constexpr float kMaxSheetNumber = 1 << 20;

// Numbers from "{a,b}" or "{{a,b},{c,d}}" in order.
std::vector<float> numbersIn(const std::string& text)
{
    // Nesting is ignored: "{{2,3},{40,50}}" gives 2, 3, 40, 50.
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            const char* end = nullptr;
            float value = 0.0f;
            // A rejected number is stored as 0 instead of being left out, so the numbers after it
            // keep their positions.
            if (!parseBoundedFloat(p, -kMaxSheetNumber, kMaxSheetNumber, &value, &end)) {
                value = 0.0f;
            }
            // Nothing was consumed, as with a sign that has no digits after it. Stepping over the
            // character keeps the loop from standing still.
            if (end == p) {
                ++p;
            } else {
                out.push_back(value);
                p = end;
            }
        } else {
            ++p;
        }
    }
    return out;
}

// Fewer than two numbers give zero as a whole, not a half-filled vector; numbers after the second
// are ignored.
Vec2 vec2From(const Value& value)
{
    const auto n = numbersIn(value.asString());
    return n.size() >= 2 ? Vec2(n[0], n[1]) : Vec2::ZERO;
}

Size sizeFrom(const Value& value)
{
    const auto n = numbersIn(value.asString());
    return n.size() >= 2 ? Size(n[0], n[1]) : Size::ZERO;
}

Rect rectFrom(const Value& value)
{
    const auto n = numbersIn(value.asString());
    return n.size() >= 4 ? Rect(n[0], n[1], n[2], n[3]) : Rect::ZERO;
}

// Returns a reference into the map, or to one shared null value if the key is absent, so callers
// can chain conversions without a check. The value is static because a local one would be gone on
// return; a found one is valid only as long as the map.
const Value& valueOf(const ValueMap& map, const char* key)
{
    static const Value none;
    auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

std::vector<int> intsFrom(const Value& value)
{
    std::vector<int> out;
    for (float f : numbersIn(value.asString())) {
        // The cast cuts toward zero: 7.9 becomes 7.
        out.push_back(int(f));
    }
    return out;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The length test comes first because the unsigned subtraction would wrap around for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // Keeps the slash so that a file name can be appended directly: "ui/menu.plist" gives "ui/". A
    // path without a slash gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Polygon from the sheet's "vertices", "verticesUV" and "triangles" of a format-3 frame.
void applyPolygon(SpriteFrame* frame, const ValueMap& frameDict, Texture2D* texture, const Size& sourceSize)
{
    const auto vertices = intsFrom(valueOf(frameDict, "vertices"));
    const auto uvs = intsFrom(valueOf(frameDict, "verticesUV"));
    const auto triangles = intsFrom(valueOf(frameDict, "triangles"));
    if (vertices.empty() || uvs.empty() || triangles.empty() || !texture) {
        return;
    }
    const float scale = cacheContentScale();
    // Two numbers make one vertex and the shorter list decides: 10 coordinates and 8 UV numbers
    // give 4 vertices.
    const size_t count = std::min(vertices.size(), uvs.size()) / 2;
    std::vector<V3F_C4B_T2F> verts(count);
    for (size_t i = 0; i < count; ++i) {
        // The sheet measures y downward from the top, the mesh upward from the bottom. In an image
        // 100 pixels high at scale 2, y = 30 becomes (100 - 30) / 2 = 35 points.
        verts[i].vertices =
            Vec3(vertices[i * 2] / scale, (sourceSize.height - vertices[i * 2 + 1]) / scale, 0.0f);
        verts[i].colors = Color4B::WHITE;
        // UVs come in texture pixels and are stored as fractions: 256 in a texture 1024 wide is
        // 0.25.
        verts[i].texCoords = Tex2F(uvs[i * 2] / float(texture->getPixelsWide()),
                                   uvs[i * 2 + 1] / float(texture->getPixelsHigh()));
    }
    std::vector<unsigned short> indices;
    for (int index : triangles) {
        if (index >= 0 && size_t(index) < count) {
            indices.push_back(static_cast<unsigned short>(index));
        }
    }
    // Integer division drops an incomplete last triangle: 7 indices become 6.
    indices.resize(indices.size() / 3 * 3);
    PolygonInfo info;
    info.rect = Rect(0, 0, sourceSize.width / scale, sourceSize.height / scale);
    info.setTriangles(std::move(verts), std::move(indices));
    frame->setPolygonInfo(info);
}

// Reads the one-pixel border of a "*.9.png" frame: black pixels on the top row and the left
// column mark the stretchable span. The insets are in points of the image inside the border.
void applyNinePatch(SpriteFrame* frame, Texture2D* texture, const std::vector<unsigned char>& pixels)
{
    const Rect r = frame->getRectInPixels();
    const int width = texture->getPixelsWide();
    const int height = texture->getPixelsHigh();
    // Below 3 pixels there is nothing between the two border pixels. Rotated frames are left out
    // because the scan assumes the border's top row and left column lie unrotated in the texture.
    if (frame->isRotated() || pixels.empty() || r.size.width < 3 || r.size.height < 3) {
        return;
    }
    auto isMark = [&](int x, int y) {
        // A frame rectangle may reach outside the texture; such positions count as unmarked and
        // are not read.
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        // Four bytes per pixel with alpha last. Alpha must be above 0, so transparent black is not
        // a mark, and any colour with all three channels below 128 counts as black.
        const unsigned char* p = pixels.data() + (size_t(y) * width + x) * 4;
        return p[3] > 0 && p[0] < 128 && p[1] < 128 && p[2] < 128;
    };
    const int x0 = int(r.origin.x);
    const int y0 = int(r.origin.y);
    int left = -1;
    int right = -1;
    // The corner pixels are left out. The first and last marks bound the span and gaps are
    // swallowed: marks at 3 and 9 alone give 3 to 9.
    for (int x = 1; x < int(r.size.width) - 1; ++x) {
        if (isMark(x0 + x, y0)) {
            if (left < 0) {
                left = x;
            }
            right = x;
        }
    }
    int top = -1;
    int bottom = -1;
    for (int y = 1; y < int(r.size.height) - 1; ++y) {
        if (isMark(x0, y0 + y)) {
            if (top < 0) {
                top = y;
            }
            bottom = y;
        }
    }
    // Both directions need a mark; with only one, no cap inset is registered.
    if (left < 0 || top < 0) {
        return;
    }
    const float s = cacheContentScale();
    // Subtracting 1 removes the border pixel and adding 1 counts both ends. Marks from 5 to 10 at
    // scale 2 give x = 4 / 2 = 2 and width = 6 / 2 = 3.
    texture->addSpriteFrameCapInset(
        frame, Rect((left - 1) / s, (top - 1) / s, (right - left + 1) / s, (bottom - top + 1) / s));
}

bool readPlistFromBytes(const unsigned char* data, size_t size, ValueMap& out)
{
    out = PlistReader::readValueMapFromData(reinterpret_cast<const char*>(data), size);
    // An empty map counts as failure, whether the data could not be parsed or simply held no
    // entries.
    return !out.empty();
}

bool readPlist(const std::string& path, ValueMap& out)
{
    std::vector<unsigned char> bytes;
    if (!FileDelegate::readFile(path, bytes)) {
        return false;
    }
    return readPlistFromBytes(bytes.data(), bytes.size(), out);
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    if (!s_sharedCache) {
        s_sharedCache = new SpriteFrameCache();
        s_sharedCache->init();
    }
    return s_sharedCache;
}

void SpriteFrameCache::destroyInstance()
{
    // The destructor releases the cached frames. A later getInstance builds a new, empty cache, so
    // pointers to the old one must not be kept.
    delete s_sharedCache;
    s_sharedCache = nullptr;
}

SpriteFrameCache::SpriteFrameCache() = default;

SpriteFrameCache::~SpriteFrameCache()
{
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture)
{
    auto framesIt = dictionary.find("frames");
    if (!texture || framesIt == dictionary.end() || framesIt->second.getType() != Value::Type::MAP) {
        return;
    }
    // A sheet without a metadata map is read as format 0.
    int format = 0;
    auto metaIt = dictionary.find("metadata");
    if (metaIt != dictionary.end() && metaIt->second.getType() == Value::Type::MAP) {
        format = valueOf(metaIt->second.asValueMap(), "format").asInt();
    }
    if (format < 0 || format > 3) {
        CCLOGWARN("SpriteFrameCache: unsupported sheet format %d", format);
        return;
    }
    std::vector<unsigned char> texturePixels;
    for (const auto& entry : framesIt->second.asValueMap()) {
        const std::string& name = entry.first;
        if (entry.second.getType() != Value::Type::MAP) {
            continue;
        }
        const ValueMap& f = entry.second.asValueMap();
        // The first frame under a name wins. Loading a sheet again after some frames were removed
        // thus fills only the gaps, and frames still cached stay the same objects.
        if (_spriteFrames.count(name)) {
            continue;
        }
        // The reference that comes with new is the one the cache keeps, so the frame is neither
        // retained nor autoreleased here.
        SpriteFrame* frame = new SpriteFrame();
        Size sourceSize;
        if (format == 0) {
            const float x = valueOf(f, "x").asFloat();
            const float y = valueOf(f, "y").asFloat();
            const float w = valueOf(f, "width").asFloat();
            const float h = valueOf(f, "height").asFloat();
            const float ox = valueOf(f, "offsetX").asFloat();
            const float oy = valueOf(f, "offsetY").asFloat();
            // Original sizes may be negative in the sheet; only their magnitude is used.
            const float ow = std::abs(valueOf(f, "originalWidth").asFloat());
            const float oh = std::abs(valueOf(f, "originalHeight").asFloat());
            sourceSize = Size(ow, oh);
            frame->initWithTexture(texture, Rect(x, y, w, h), false, Vec2(ox, oy), sourceSize);
        } else if (format == 1 || format == 2) {
            const Rect rect = rectFrom(valueOf(f, "frame"));
            // Formats 1 and 2 share their keys, but rotation is honoured only in format 2.
            const bool rotated = format == 2 && valueOf(f, "rotated").asBool();
            sourceSize = sizeFrom(valueOf(f, "sourceSize"));
            frame->initWithTexture(texture, rect, rotated, vec2From(valueOf(f, "offset")), sourceSize);
        } else {
            const Size spriteSize = sizeFrom(valueOf(f, "spriteSize"));
            const Vec2 offset = vec2From(valueOf(f, "spriteOffset"));
            sourceSize = sizeFrom(valueOf(f, "spriteSourceSize"));
            const Rect textureRect = rectFrom(valueOf(f, "textureRect"));
            const bool rotated = valueOf(f, "textureRotated").asBool();
            const Value& aliases = valueOf(f, "aliases");
            if (aliases.getType() == Value::Type::VECTOR) {
                for (const Value& alias : aliases.asValueVector()) {
                    const std::string key = alias.asString();
                    // A clash is only reported: the later entry then takes over the alias.
                    if (_aliases.count(key)) {
                        CCLOGWARN("SpriteFrameCache: alias \"%s\" is already in use", key.c_str());
                    }
                    _aliases[key] = name;
                }
            }
            // Only the origin is taken from the texture rectangle; width and height come from
            // spriteSize.
            frame->initWithTexture(
                texture,
                Rect(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height),
                rotated, offset, sourceSize);
            applyPolygon(frame, f, texture, sourceSize);
            const Value& anchor = valueOf(f, "anchor");
            // Has to follow initWithTexture, which resets the anchor. Without the key,
            // hasAnchorPoint stays false.
            if (!anchor.isNull()) {
                frame->setAnchorPoint(vec2From(anchor));
            }
        }
        if (endsWith(name, ".9.png")) {
            // The pixels are read when the first nine-patch frame turns up and reused for the
            // others in this call, so sheets without one skip the read.
            if (texturePixels.empty()) {
                texturePixels = texture->readPixels();
            }
            applyNinePatch(frame, texture, texturePixels);
        }
        _spriteFrames[name] = frame;
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    if (_loadedFileNames.count(plist)) {
        return;
    }
    ValueMap dictionary;
    if (!readPlist(plist, dictionary)) {
        CCLOGWARN("SpriteFrameCache: cannot read \"%s\"", plist.c_str());
        return;
    }
    addSpriteFramesWithDictionary(dictionary, texture);
    // Recorded only once the plist has been read, so an unreadable one can be tried again later.
    _loadedFileNames.insert(plist);
}

void SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture)
{
    // There is no file name to record, so each call parses the content again; names already cached
    // are still skipped.
    ValueMap dictionary;
    if (readPlistFromBytes(reinterpret_cast<const unsigned char*>(plistContent.data()), plistContent.size(),
                           dictionary)) {
        addSpriteFramesWithDictionary(dictionary, texture);
    }
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName)
{
    // The texture is fetched before the other overload checks whether the plist is already loaded.
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureFileName);
    if (!texture) {
        CCLOGWARN("SpriteFrameCache: cannot load texture \"%s\"", textureFileName.c_str());
        return;
    }
    addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    if (_loadedFileNames.count(plist)) {
        return;
    }
    ValueMap dictionary;
    if (!readPlist(plist, dictionary)) {
        CCLOGWARN("SpriteFrameCache: cannot read \"%s\"", plist.c_str());
        return;
    }
    std::string texturePath;
    auto metaIt = dictionary.find("metadata");
    if (metaIt != dictionary.end() && metaIt->second.getType() == Value::Type::MAP) {
        const ValueMap& meta = metaIt->second.asValueMap();
        texturePath = valueOf(meta, "realTextureFileName").asString();
        if (texturePath.empty()) {
            texturePath = valueOf(meta, "textureFileName").asString();
        }
    }
    // A name from the metadata is taken relative to the plist: "ui/menu.plist" naming "atlas.png"
    // loads "ui/atlas.png".
    if (!texturePath.empty()) {
        texturePath = directoryOf(plist) + texturePath;
    } else {
        // With no name in the metadata, the plist's extension is replaced: "ui/menu.plist" leads
        // to "ui/menu.png".
        texturePath = plist;
        const auto dot = texturePath.find_last_of('.');
        if (dot != std::string::npos) {
            texturePath.erase(dot);
        }
        texturePath += ".png";
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    // Returning before the plist is recorded lets a later call try the texture again.
    if (!texture) {
        CCLOGWARN("SpriteFrameCache: cannot load texture \"%s\"", texturePath.c_str());
        return;
    }
    addSpriteFramesWithDictionary(dictionary, texture);
    _loadedFileNames.insert(plist);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return _loadedFileNames.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& frameName)
{
    if (!frame) {
        return;
    }
    // Retained before the old frame is released, so putting the same frame back under its own name
    // cannot destroy it. Unlike sheet loading, this replaces an existing frame.
    frame->retain();
    auto it = _spriteFrames.find(frameName);
    if (it != _spriteFrames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        _spriteFrames[frameName] = frame;
    }
}

// Real frame names come before aliases, and an alias is followed one step only. An alias whose
// frame has been removed gives null. The returned pointer is not retained for the caller.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const
{
    auto it = _spriteFrames.find(name);
    if (it != _spriteFrames.end()) {
        return it->second;
    }
    auto alias = _aliases.find(name);
    if (alias != _aliases.end()) {
        it = _spriteFrames.find(alias->second);
        if (it != _spriteFrames.end()) {
            return it->second;
        }
    }
    return nullptr;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name)
{
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) {
        CCLOGWARN("SpriteFrameCache: frame \"%s\" not found", name.c_str());
    }
    return frame;
}

void SpriteFrameCache::removeSpriteFrames()
{
    // Released before the clear, because the map holds plain pointers and would not give up the
    // references itself.
    for (auto& entry : _spriteFrames) {
        entry.second->release();
    }
    _spriteFrames.clear();
    _aliases.clear();
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    bool removed = false;
    for (auto it = _spriteFrames.begin(); it != _spriteFrames.end();) {
        // A count of 1 means that only the cache holds the frame. Erasing returns the next
        // iterator, so the loop advances itself only when it keeps an entry.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _spriteFrames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // Frames do not record which plist they came from, so all plists are forgotten; loading one
    // again restores its missing frames and leaves the rest.
    if (removed) {
        _loadedFileNames.clear();
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    std::string key = name;
    auto alias = _aliases.find(name);
    if (alias != _aliases.end()) {
        // The target name is copied out before the erase, which destroys the string it is read
        // from.
        key = alias->second;
        _aliases.erase(alias);
    }
    auto it = _spriteFrames.find(key);
    if (it != _spriteFrames.end()) {
        it->second->release();
        _spriteFrames.erase(it);
    }
    // The frame's plist is not known, so every plist becomes loadable again, even if no frame was
    // found.
    _loadedFileNames.clear();
}

void SpriteFrameCache::removeSpriteFramesFromDictionary(const ValueMap& dictionary)
{
    auto framesIt = dictionary.find("frames");
    if (framesIt == dictionary.end() || framesIt->second.getType() != Value::Type::MAP) {
        return;
    }
    // Frames are matched by name alone; names that are not cached are passed over.
    for (const auto& entry : framesIt->second.asValueMap()) {
        auto it = _spriteFrames.find(entry.first);
        if (it != _spriteFrames.end()) {
            it->second->release();
            _spriteFrames.erase(it);
        }
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    // The plist is read again to learn its frame names. If that fails the frames stay cached, but
    // the file name is still forgotten below.
    ValueMap dictionary;
    if (readPlist(plist, dictionary)) {
        removeSpriteFramesFromDictionary(dictionary);
    }
    _loadedFileNames.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistContent)
{
    ValueMap dictionary;
    if (readPlistFromBytes(reinterpret_cast<const unsigned char*>(plistContent.data()), plistContent.size(),
                           dictionary)) {
        removeSpriteFramesFromDictionary(dictionary);
    }
}

std::unordered_set<Texture2D*> SpriteFrameCache::getFrameTextures() const
{
    // Frames of one sheet share a texture, which appears once in the set. The pointers are not
    // retained, so they are good only while something else holds the textures.
    std::unordered_set<Texture2D*> textures;
    for (const auto& entry : _spriteFrames) {
        textures.insert(entry.second->getTexture());
    }
    return textures;
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture)
{
    for (auto it = _spriteFrames.begin(); it != _spriteFrames.end();) {
        if (it->second->getTexture() == texture) {
            // Aliases of the frame go first, since the comparison needs the name in it->first,
            // which is gone once the frame's entry is erased.
            for (auto alias = _aliases.begin(); alias != _aliases.end();) {
                alias = alias->second == it->first ? _aliases.erase(alias) : std::next(alias);
            }
            it->second->release();
            it = _spriteFrames.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace cocos2d
